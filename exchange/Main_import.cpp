// The main window's import commands: the medium chosen by the folder chooser
// and imported in the import window.
#include "exchange/ximport.h"
#include "mainwindow/Main.h"
#include "mainwindow/xdrive.h"

void TMainForm::N68Click() {
  ImportOtherMachinesData(this, *Engine, ChooseMediumFolder(this, QStringLiteral("Выбор места загрузки")));
  activateWindow();
  raise();
}

void TMainForm::N47Click() {
  ImportOtherMachinesData(this, *Engine, ChooseMediumFolder(this, QStringLiteral("Выбор места загрузки")));
}

void TMainForm::N44Click() {
  // No medium: the window says that nothing is there to import.
  TForm10 form(this, *Engine);
  form.exec();
}
