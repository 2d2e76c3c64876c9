// The signature-sheet commands of the main window: their preconditions, the
// plug-in loaded by full path from the program's folder (present or missing),
// and the campaign folder handed over in code page 1251.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "printing/signsheets.h"
#include "support/recording_spreadsheet.h"

#include <QFile>

// Starts each test in a regional candidate's campaign and leaves the plug-in's data files and the
// plug-in's folder to separate helpers. A test picks how far a command gets by what it calls:
// without the files it stops at its precondition, with the files alone it stops at loading the
// library, and with both the plug-in runs.
class SignSheetCommands : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    // The settings have to be in place before the window opens the campaign. The name given here
    // comes back at the end of the sheet's heading in the print test.
    writeText(pelvorn("base2\\list\\settings.ini"),
              "[defaults]\r\nname=Выборы Губернатора области\r\nvtype=0\r\nurovproved=2\r\n");
    open();
    choose(1);
    ASSERT_TRUE(window->RegionalCandidateFlag);
    dialogs.verify();
  }
  // The drive map is one instance for the whole process, so a drive set by useBuiltPlugin would
  // otherwise last into later tests.
  void TearDown() override { platform::DriveMap::instance().removeDrive(u'P'); }

  // The built plug-in's folder as the program's folder.
  void useBuiltPlugin() {
    platform::DriveMap::instance().setDrive(u'P', QStringLiteral(ROSTERRA_BINARY_DIR "/bin"));
    platform::setProgramDir(QStringLiteral("P:\\"));
  }
  // What the plug-in reads besides the signers: references, card, template.
  void layOutPluginFiles() {
    copySchemaTemplate("KandSing", drive.host(pelvorn("base2\\actual\\KandSing.dbf")));
    copySchemaTemplate("KandSing", drive.host(pelvorn("base2\\clean\\KandSing.dbf")));
    copySchemaTemplate("pres", drive.host(pelvorn("base2\\actual\\pres.dbf")));
    QFile source(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/Rosterra.xlt"));
    // Checked before reading, or a missing source would leave an empty template and the failure
    // would appear far from its cause.
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    drive.writeFile(pelvorn("docs\\Rosterra.xlt"), source.readAll());
  }
};

TEST_F(SignSheetCommands, EachNeedsItsFileFirst) {
  const struct {
    QAction* TMainForm::*item;
    const char* message;
  } cases[] = {
      {&TMainForm::N78, "Не заполнен файл сведений о кандидате на должность"},
      {&TMainForm::N79, "Отсутствуют сведения о листах поддержки"},
  };
  for (const auto& c : cases) {
    dialogs.ok(c.message);
    (window.get()->*c.item)->trigger();
    dialogs.verify();
  }
}

TEST_F(SignSheetCommands, AMissingLibraryIsNamed) {
  // With the data files present both commands get past their preconditions and reach the loading
  // step.
  layOutPluginFiles();
  for (QAction* item : {window->N78, window->N79}) {
    dialogs.ok();
    item->trigger();
    // A fatal check, because the lines below index the first box.
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_EQ(dialogs.boxes()[0].caption, "Ошибка!");
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Не удалось загрузить модуль листов поддержки "
                                                   "C:\\Program\\Tablard.so"))
        << dialogs.boxes()[0].text.toStdString();
    dialogs.verify();
  }
  EXPECT_EQ(window->PluginLibrary, nullptr);
}

TEST_F(SignSheetCommands, PrintCallsThePlugInWithModeOne) {
  layOutPluginFiles();
  useBuiltPlugin();
  testsupport::RecordingSpreadsheet sheet;
  window->N79->trigger();
  EXPECT_EQ(sheet.calls().mid(0, 3),
            QStringList({"create", "setVisible(1)", "addWorkbook(c:\\Pelvorn\\docs\\Rosterra.xlt)"}));
  EXPECT_TRUE(sheet.calls().contains("setCell(2,3,Сведения о лицах, поставивших подпись в листе поддержки "
                                     "кандидата на должность Выборы Губернатора области)"));
  // The library and its entry point are both cleared once the command ends, so no pointer into an
  // unloaded library is left behind.
  EXPECT_EQ(window->PluginLibrary, nullptr);
  EXPECT_EQ(window->CreateExcelFileEntry, nullptr);
}

TEST_F(SignSheetCommands, TheWindowCommandReachesThePlugInsBoxes) {
  // The plug-in asks through the program's own dialogs service.
  layOutPluginFiles();
  useBuiltPlugin();
  // One box reports both missing references, each part ended by its own "\r".
  dialogs.ok("Отсутствует справочник территорий\rОтсутствует справочник органов власти\r");
  window->N78->trigger();
  dialogs.verify();
  EXPECT_EQ(window->KandSignedListEntry, nullptr);
}
