// The built library loaded by path, its exports looked up and run.
#include "plugin/tablard.h"
#include "sign_fixture.h"
#include "support/form_driver.h"
#include "support/recording_spreadsheet.h"
#include "support/xls_reader.h"

#include "platform/core/library.h"
#include "platform/core/paths.h"
#include "platform/core/spreadsheet.h"
#include "platform/widgets/sheet_office.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The program's folder of the build as drive P:.
class Exports : public SignFixture {
protected:
  // The drive must be mapped before the load, as the library is named by a path on P:.
  void SetUp() override {
    SignFixture::SetUp();
    platform::DriveMap::instance().setDrive(u'P', QStringLiteral(ROSTERRA_BINARY_DIR "/bin"));
    ASSERT_TRUE(library.load(QStringLiteral("P:\\") + tablard::kLibraryFile))
        << library.errorString().toStdString();
  }
  // The library goes first, while the drive it was loaded from is still mapped. The drive map is
  // shared by the whole process, so P: must not stay behind for other tests.
  void TearDown() override {
    library.unload();
    platform::DriveMap::instance().removeDrive(u'P');
  }
  // The exports take the folder as bytes in code page 1251. The array is returned by value, so its
  // constData() in a call's argument is good until that call returns, and no longer.
  QByteArray folderBytes() const { return platform::toCp1251(folder); }

  platform::Library library;
};

} // namespace

TEST_F(Exports, TheThreeAreFoundByName) {
  EXPECT_NE(library.resolve(tablard::kKandSignedList), nullptr);
  EXPECT_NE(library.resolve(tablard::kCreateExcelFile), nullptr);
  EXPECT_NE(library.resolve(tablard::kSpravCreate), nullptr);
  // Names are matched by case, so callers have to use the exact spelling.
  EXPECT_EQ(library.resolve("kandsignedlist"), nullptr);
}

TEST_F(Exports, CreateExcelFileRunsTheSpreadsheet) {
  saveSigners({{"1", "Орлов", "Иван", "", "T", ""}});
  // Must be alive during the call: it records what the export asks of the spreadsheet instead of
  // writing a file.
  testsupport::RecordingSpreadsheet sheet;
  auto CreateExcelFile = library.resolveAs<tablard::CreateExcelFileProc>(tablard::kCreateExcelFile);
  CreateExcelFile(folderBytes().constData(), 4);
  EXPECT_EQ(sheet.calls("saveAs"), QStringList({"saveAs(c:\\Pelvorn\\out\\Kand_S.xls,56)"}));
}

TEST_F(Exports, NoExceptionLeavesAnExport) {
  testsupport::RecordingSpreadsheet sheet;
  // The error is raised inside the library. The export has to catch it and turn it into an error
  // box, since one that got out would fail the test.
  sheet.failAt("addWorkbook");
  // The expected box is announced before the call, because the box comes up while the call is
  // still running.
  dialogs.ok("addWorkbook failed as the test asked");
  auto CreateExcelFile = library.resolveAs<tablard::CreateExcelFileProc>(tablard::kCreateExcelFile);
  CreateExcelFile(folderBytes().constData(), 4);
  EXPECT_EQ(dialogs.boxes().value(0).icon, platform::Icon::Error);
}

TEST_F(Exports, KandSignedListWithoutTheReferencesShowsOneBoxAndNoWindow) {
  // With all three files gone, their messages must be gathered in a single box, in this order,
  // each ended by \r. The call then has to return without anyone closing a window.
  for (const char* name :
       {"base2\\list\\CLSign.dbf", "base2\\list\\DolgSign.dbf", "base2\\list\\settings.ini"})
    platform::files::removeFile(winPath(name));
  dialogs.ok(
      "Отсутствует справочник территорий\rОтсутствует справочник органов власти\rОтсутсвует файл настроек\r");
  auto KandSignedList = library.resolveAs<tablard::KandSignedListProc>(tablard::kKandSignedList);
  KandSignedList(folderBytes().constData());
  EXPECT_EQ(dialogs.boxes().size(), 1);
}

TEST_F(Exports, KandSignedListOpensTheWindowUntilItIsSaved) {
  saveSigners({{"1", "Орлов", "Иван", "", "F", ""}});
  bool seen = false;
  // KandSignedList blocks until its window is closed, so the steps are queued first and run from
  // the event loop of that window.
  QTimer::singleShot(0, [&] {
    // Saving closes the window and may delete it; the QPointer then turns null, and the later
    // checks of it skip the rest.
    const QPointer<QWidget> window = QApplication::activeModalWidget();
    seen = window && window->windowTitle() == "Сведения о листах поддержки кандидата";
    // Move the one signer to the supporters and save through the menu.
    for (const char* name : {"N8", "save"})
      if (auto* action = window ? window->findChild<QAction*>(name) : nullptr) action->trigger();
    if (window) failIfLeftOpen(window, 10000, QStringLiteral("the save of the sheets' window"));
  });
  // The signer starts as "F"; the order "N8", then "save", is what brings "T" into the saved file.
  auto KandSignedList = library.resolveAs<tablard::KandSignedListProc>(tablard::kKandSignedList);
  KandSignedList(folderBytes().constData());
  EXPECT_TRUE(seen);
  EXPECT_EQ(columnInFile(saved(), "SIGN_CHECK"), QStringList({"T"}));
}

TEST_F(Exports, ExportModeWritesAnXlsFileThatAnotherReaderReads) {
  if (!xlrdAvailable()) GTEST_SKIP() << "python3-xlrd missing";
  // Saved out of alphabetical order and with one "F" signer, so the file shows both the sorting by
  // surname and the leaving out of Белов.
  saveSigners({{"1", "Яковлев", "Ян", "", "T", ""},
               {"2", "Белов", "Пётр", "Ильич", "F", ""},
               {"3", "Андреев", "Олег", "Павлович", "T", "Тверское поселение"}});
  // Uses the real engine in place of the recorder, so a file is written. The factory is cleared
  // after the call, as the fixture does not do it.
  platform::installSheetEngine();
  auto CreateExcelFile = library.resolveAs<tablard::CreateExcelFileProc>(tablard::kCreateExcelFile);
  CreateExcelFile(folderBytes().constData(), 4);
  platform::setSpreadsheetFactory(nullptr);
  const QJsonObject read = readWithXlrd(host("out\\Kand_S.xls"));
  const QJsonArray sheets = read["sheets"].toArray();
  ASSERT_EQ(sheets.size(), 1);
  QStringList rows;
  // Each cell comes as row, column and text, counted from 0, and is joined into one string:
  // Андреев in the first cell becomes "0,0=Андреев".
  for (const QJsonValue& cell : sheets[0].toObject()["cells"].toArray()) {
    const QJsonArray c = cell.toArray();
    rows << QStringLiteral("%1,%2=%3").arg(c[0].toInt()).arg(c[1].toInt()).arg(c[2].toString());
  }
  // The anchored pattern picks column 0 alone; the list it gives fixes both the number of signers
  // and their order.
  EXPECT_EQ(rows.filter(QRegularExpression("^\\d+,0=")), QStringList({"0,0=Андреев", "1,0=Яковлев"}));
  EXPECT_TRUE(rows.contains("0,2=Павлович"));
  EXPECT_TRUE(rows.contains("0,6=Тверское поселение"));
  // Андреев, with a patronymic and a territory, has no "Да" in column 7; Яковлев, with neither,
  // has it.
  EXPECT_FALSE(rows.contains("0,7=Да"));
  EXPECT_TRUE(rows.contains("1,7=Да"));
  EXPECT_TRUE(rows.contains("1,3=01.02.1970"));
  EXPECT_TRUE(rows.filter("Белов").isEmpty());
}
