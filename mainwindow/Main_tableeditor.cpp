// The main window's commands that edit a table through the table editor, and
// the dictionary administration.
#include "mainwindow/Main.h"

#include "tableeditor/tableeditor.h"

void TMainForm::edittableClick() {
  EditChosenTable(this, *Engine);
}

void TMainForm::log2Click() {
  ViewJournal(this, *Engine);
}

void TMainForm::N22Click() {
  AdministerDictionary(this, *Engine);
}

void TMainForm::N37Click() {
  EditRegionalBranches(this, *Engine);
}

void TMainForm::N55Click() {
  EditMemberList(this, *Engine, QStringLiteral("rsg"));
}

void TMainForm::N56Click() {
  EditMemberList(this, *Engine, QStringLiteral("iag"));
}
