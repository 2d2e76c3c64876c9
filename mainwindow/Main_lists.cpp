// The list-entry commands of the "Ввод" menu and the hidden "gen pass" button.
#include "lists/listcommands.h"
#include "mainwindow/Main.h"

void TMainForm::N28Click() {
  EnterList(this, *Engine, QStringLiteral("p2list.dbf"));
}

void TMainForm::N29Click() {
  EnterList(this, *Engine, QStringLiteral("m2list.dbf"));
}

void TMainForm::N10Click() {
  EnterList(this, *Engine, QStringLiteral("u2list.dbf"));
}

void TMainForm::N9Click() {
  EnterList(this, *Engine, QStringLiteral("d2list.dbf"));
}

void TMainForm::nkpdoverClick() {
  EnterList(this, *Engine, QStringLiteral("kd2list.dbf"));
}

void TMainForm::N35Click() {
  EnterList(this, *Engine, QStringLiteral("ru2list.dbf"));
}

void TMainForm::Button5Click() {
  OpenEmptyListEditor(this, *Engine);
}
