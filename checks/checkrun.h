#pragma once
// The check run: every section of the current campaign that its settings call
// for, each under its heading in one report list, the report shown through
// ShowCheckReport, and whether the data may be handed over.
#include <QString>
#include <QStringList>

class tdbengine;

struct CheckRunResult {
  bool passed = true;   // the data may be handed over
  bool checked = false; // at least one section ran
};

// Runs the sections, shows the report and returns the verdict. Settings that
// name no section (a `refer` other than 0 and 1, a referendum level that names
// no group) leave the verdict true and checked false; with `refer` other than
// 0 and 1 no report is shown at all. Only r_temp.ini of the list folder is
// written (the coverage of subjects), and the report files when printed. A
// table or ini file that cannot be read throws platform::Error naming it,
// before any report is shown.
CheckRunResult CheckEnteredData(tdbengine& engine);

// The check command: the run, its verdict into checkPassed, and on a pass the
// box "База данных проверена, ошибок нет" (or, when no section ran, that the
// settings name nothing to check). An error leaves checkPassed as it was.
void RunDataCheck(tdbengine& engine, bool& checkPassed);
