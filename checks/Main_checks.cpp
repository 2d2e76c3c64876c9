// The main window's command of the data checks.
#include "checks/checkrun.h"
#include "mainwindow/Main.h"

void TMainForm::nDBCheckClick() {
  RunDataCheck(*Engine, CheckPassed);
}
