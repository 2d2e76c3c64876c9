#pragma once
// A recording spreadsheet application for tests: installed as the spreadsheet
// factory while it lives, it records every call of every application object
// it makes ("create", "setVisible(1)", "addWorkbook(c:\docs\Rosterra.xlt)",
// "addWorkbook()", "setCell(2,3,text)", "saveAs(c:\out\Kand_S.xls,56)",
// "closeWorkbooks", "quit", "destroy") and throws platform::Error at the
// operations it is told to fail ("create" makes the factory itself fail).
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class RecordingSpreadsheet {
public:
  RecordingSpreadsheet();
  ~RecordingSpreadsheet();
  RecordingSpreadsheet(const RecordingSpreadsheet&) = delete;
  RecordingSpreadsheet& operator=(const RecordingSpreadsheet&) = delete;

  // Operation names as recorded, without arguments: "addWorkbook", "saveAs", ...
  void failAt(const QString& operation);

  QStringList calls() const;
  // The calls of one operation only, in order.
  QStringList calls(const QString& operation) const;
  // The cells written, "row,column=text", in order.
  QStringList cells() const;

  struct State {
    QStringList calls;
    QSet<QString> failing;
  };

private:
  std::shared_ptr<State> state_;
};

} // namespace testsupport
