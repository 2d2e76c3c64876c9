// The signature-sheet spreadsheet by mode, through the recording spreadsheet.
#include "plugin/signreport.h"
#include "sign_fixture.h"
#include "support/recording_spreadsheet.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tablard;
using testsupport::RecordingSpreadsheet;

namespace {

// Runs CreateSignReport over a small signer table in each mode and compares what a
// RecordingSpreadsheet took down with the expected call order and cells. The fixture saves the
// signers; a test may then remove or spoil an input file and announces the boxes it expects before
// making the call. Modes 1, 2 and 3 print signed, unsigned and all signers on the template, 0
// falls back to all with a message, and 4 exports the signed ones to a file. Recorded cells read
// "row,column=value" in the order of writing, so the checks cover sequence as well as content.
const QString kTemplate = QStringLiteral("c:\\Pelvorn\\docs\\Rosterra.xlt");
const QString kExport = QStringLiteral("c:\\Pelvorn\\out\\Kand_S.xls");
const QString kTitle = QStringLiteral("2,3=Сведения о лицах, поставивших подпись в листе поддержки кандидата "
                                      "на должность Выборы Губернатора области");
const QString kCandidate = QStringLiteral("3,3=Смирнова Алексея Петровича");

// The surnames of the rows written from a first row (column A).
QStringList surnames(const QStringList& cells, int firstRow) {
  // For "9,1=Орлов" the row is 9 and the part after the first comma starts with "1=", so "Орлов"
  // is taken. Testing for "1=" with the equals sign keeps columns 10 and 11 out.
  QStringList names;
  for (const QString& cell : cells) {
    const QString row = cell.section(u',', 0, 0);
    if (row.toInt() >= firstRow && cell.section(u',', 1, 1).startsWith(QLatin1String("1=")))
      names << cell.section(u'=', 1);
  }
  return names;
}

} // namespace

class SignReport : public SignFixture {
protected:
  void SetUp() override {
    SignFixture::SetUp();
    // The values are code, surname, name, middle name, signed flag and settlement. The two Орлов
    // rows stand as Иван, then Антон, so a sort that also looked at the first name would swap them
    // and show up in the tests.
    saveSigners({{"1", "Орлов", "Иван", "", "T", ""},
                 {"2", "Белов", "Пётр", "Ильич", "F", "Тверское поселение"},
                 {"3", "Андреев", "Олег", "", "T", "Тверское поселение"},
                 {"4", "Орлов", "Антон", "", "T", ""},
                 {"5", "Яковлев", "Ян", "", "F", ""}});
  }
  RecordingSpreadsheet sheet;
};

TEST_F(SignReport, PrintModesShowTheTemplateWithHeaderAndRowsFromEight) {
  const struct {
    int mode;
    QStringList rows;
    QString message;
  } cases[] = {
      {1, {"Андреев", "Орлов", "Орлов"}, {}},
      {2, {"Белов", "Яковлев"}, {}},
      {3, {"Андреев", "Белов", "Орлов", "Орлов", "Яковлев"}, {}},
      {0,
       {"Андреев", "Белов", "Орлов", "Орлов", "Яковлев"},
       "Неверный параметр вызова. Будут открыты все значения"},
  };
  for (const auto& c : cases) {
    RecordingSpreadsheet run;
    // Only mode 0 has a message; the expected box has to be queued before the call that raises it.
    if (!c.message.isEmpty()) dialogs.ok(c.message);
    CreateSignReport(folder, c.mode);
    dialogs.verify();
    const QStringList calls = run.calls();
    EXPECT_EQ(calls.mid(0, 3), QStringList({"create", "setVisible(1)", "addWorkbook(" + kTemplate + ")"}))
        << c.mode;
    // The candidate in row 3 is written before the title in row 2, so this order is the order of
    // writing, not of the rows.
    EXPECT_EQ(run.cells().mid(0, 2), QStringList({kCandidate, kTitle})) << c.mode;
    // The third cell written is already in row 8: nothing else goes in between the heading and the
    // first signer.
    EXPECT_EQ(run.cells().value(2).section(u',', 0, 0), "8") << c.mode;
    // Same surnames keep the table's order: the sort is by surname alone.
    const QStringList rows = surnames(run.cells(), 8);
    EXPECT_EQ(rows, c.rows) << c.mode;
    // A print ends with the sheet visible and the object released, without the closing and
    // quitting that end an export.
    EXPECT_EQ(calls.mid(calls.size() - 2), QStringList({"setVisible(1)", "destroy"})) << c.mode;
    EXPECT_TRUE(run.calls("saveAs").isEmpty());
  }
}

TEST_F(SignReport, RowsFollowTheSignerLayout) {
  CreateSignReport(folder, 1);
  const QStringList cells = sheet.cells();
  // The anchor ties the 8 to the row number; unanchored, "8," would also match a row such as 18.
  const QStringList row8 = cells.filter(QRegularExpression("^8,"));
  EXPECT_EQ(row8,
            QStringList({"8,1=Андреев", "8,2=Олег", "8,3=", "8,4=01.02.1970",
                         "8,5=Дума Калининского муниципального округа", "8,6=Калининский муниципальный округ",
                         "8,7=Тверское поселение", "8,9=Депутат", "8,10=депутат Думы", "8,11=15.06.2026"}));
  // Column 8 depends on the settlement, not on the signature: Андреев is signed but has a
  // settlement, so row 8 has no cell there, while Орлов without one gets "Да".
  EXPECT_TRUE(cells.contains("9,8=Да"));
  EXPECT_TRUE(cells.contains("9,2=Иван"));
  EXPECT_TRUE(cells.contains("10,2=Антон"));
}

TEST_F(SignReport, ExportModeSavesTheSignedFromRowOneWithoutHeader) {
  drive.writeFile(kExport, "old");
  CreateSignReport(folder, 4);
  // The export stays hidden and starts from a blank workbook, so it needs no template.
  EXPECT_EQ(sheet.calls().mid(0, 3), QStringList({"create", "setVisible(0)", "addWorkbook()"}));
  EXPECT_EQ(surnames(sheet.cells(), 1), QStringList({"Андреев", "Орлов", "Орлов"}));
  EXPECT_EQ(sheet.cells().first().section(u',', 0, 0), "1");
  const QStringList calls = sheet.calls();
  // Saving has to come before the workbooks are closed and the application quits.
  EXPECT_EQ(calls.mid(calls.size() - 4),
            QStringList({"saveAs(" + kExport + ",56)", "closeWorkbooks", "quit", "destroy"}));
  // The recording application writes nothing: the old file went first.
  EXPECT_FALSE(platform::files::fileExists(kExport));
}

TEST_F(SignReport, ExportWithoutSignersSavesAnEmptyWorkbook) {
  // Saving again replaces the five signers of SetUp. The only one left is unsigned, so mode 4
  // selects nobody, yet the file is still saved once.
  saveSigners({{"2", "Белов", "Пётр", "", "F", ""}});
  CreateSignReport(folder, 4);
  EXPECT_TRUE(sheet.cells().isEmpty());
  EXPECT_EQ(sheet.calls("saveAs").size(), 1);
}

TEST_F(SignReport, MissingSettingsAndCardAreSaidAndLeftOut) {
  platform::files::removeFile(winPath("base2\\list\\settings.ini"));
  platform::files::removeFile(winPath("base2\\actual\\Pres.dbf"));
  dialogs.ok("Отсутствует settings.ini, отчет будет не полным!")
      .ok("Таблица pres.dbf отсутствует или повреждена!");
  CreateSignReport(folder, 2);
  // With both files gone the candidate cell is not written at all, so the title comes first, and
  // it breaks off after "на должность " where the office would stand.
  EXPECT_EQ(
      sheet.cells().mid(0, 1),
      QStringList({"2,3=Сведения о лицах, поставивших подпись в листе поддержки кандидата на должность "}));
  EXPECT_EQ(surnames(sheet.cells(), 8), QStringList({"Белов", "Яковлев"}));
}

TEST_F(SignReport, UnreadableSignersEndTheRunWithoutRowsOrFile) {
  drive.writeFile(kExport, "old");
  drive.writeFile(saved(), "not a table");
  // Each mode gets its own recording, so the counts below belong to one run.
  for (int mode : {4, 1}) {
    RecordingSpreadsheet run;
    dialogs.ok("Ошибка подключения к базе");
    CreateSignReport(folder, mode);
    dialogs.verify();
    // The print has already written its two heading cells when the signers fail to open; the
    // export has no heading, so it leaves none.
    EXPECT_EQ(run.cells().size(), mode == 4 ? 0 : 2) << mode;
    EXPECT_TRUE(run.calls("saveAs").isEmpty()) << mode;
    // After a failure even the visible print is closed and quit, unlike a successful one, which
    // stays open.
    EXPECT_EQ(run.calls().mid(run.calls().size() - 3), QStringList({"closeWorkbooks", "quit", "destroy"}));
  }
  // No stale spreadsheet is left to travel.
  EXPECT_FALSE(platform::files::fileExists(kExport));
}

TEST_F(SignReport, MissingTemplateIsNamedAndNothingShown) {
  platform::files::removeFile(kTemplate);
  dialogs.ok("Не найден шаблон c:\\Pelvorn\\docs\\Rosterra.xlt");
  CreateSignReport(folder, 1);
  // Not even "create" is recorded: the template is checked before a spreadsheet is started.
  EXPECT_TRUE(sheet.calls().isEmpty());
}
