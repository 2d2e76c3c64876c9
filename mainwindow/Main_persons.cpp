// The main window's commands that enter the association record and the
// header of a referendum group.
#include "mainwindow/Main.h"

#include "persons/recordcommands.h"

void TMainForm::N7Click() {
  EnterAssociationRecord(this, *Engine);
}

void TMainForm::N52Click() {
  EnterGroupHeader(this, *Engine, QStringLiteral("unionref_rsg"));
}

void TMainForm::N54Click() {
  EnterGroupHeader(this, *Engine, QStringLiteral("unionref_iag"));
}
