// The print commands of the main menu ask whether they may write into the out
// folder before they change anything: an out folder among the program's data
// or one that is no full path, however it is spelt, ends each print with one
// box naming it, and no file anywhere is written, deleted or journalled.
#include "mainwindow/forms/mainwindow_fixture.h"
#include "support/out_folders.h"

#include <QFileInfo>

namespace {

// Every print of the menu "Печать" that goes through a document template.
const struct {
  const char* name;
  QAction* TMainForm::*action;
} kPrints[] = {
    {"N3", &TMainForm::N3},   {"N4", &TMainForm::N4},   {"N18", &TMainForm::N18}, {"N19", &TMainForm::N19},
    {"N26", &TMainForm::N26}, {"N39", &TMainForm::N39}, {"N41", &TMainForm::N41}, {"N30", &TMainForm::N30},
    {"N43", &TMainForm::N43}, {"N31", &TMainForm::N31}, {"N32", &TMainForm::N32}, {"N42", &TMainForm::N42},
    {"N34", &TMainForm::N34}, {"N80", &TMainForm::N80}, {"N57", &TMainForm::N57}, {"N58", &TMainForm::N58},
    {"N60", &TMainForm::N60}, {"N81", &TMainForm::N81},
};

class OutFolderPrints : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    makeCampaign(5);
    mainIni().writeString("campaigns", "Пятая кампания", "5");
    main = readText(pelvorn("Main.ini"));
    open();
    choose(0);
    dialogs.verify();
    // The program folder among the data, as the spellings take it.
    platform::setProgramDir(layOutDataFolders(drive));
  }
  void TearDown() override { platform::setProgramDir(QStringLiteral("C:\\Program\\")); }

  void useOutFolder(const QString& folder) {
    writeText(pelvorn("Main.ini"), withOutFolder(main, folder));
    window->Engine->LoadDirectories(pelvorn("Main.ini"));
    window->Engine->SwitchCampaign(1);
  }
  // Each print with its one box; nothing under the drive changes.
  void expectEveryPrintRefused(const QString& box) {
    for (const auto& print : kPrints) {
      SCOPED_TRACE(print.name);
      const auto before = filesUnder(drive.root());
      dialogs.ok(box);
      (window.get()->*print.action)->trigger();
      dialogs.verify();
      EXPECT_EQ(filesUnder(drive.root()), before);
    }
  }

  QString main;
};

TEST_F(OutFolderPrints, AnOutFolderAmongTheDataIsRefusedAndKeepsEveryFile) {
  writeText(pelvorn("docs\\prop_mp.doc"), "template");
  writeText(pelvorn("base1\\actual\\notes.doc"), "notes");
  for (const QString& spelt : refusedOutFolders()) {
    SCOPED_TRACE(spelt.toStdString());
    const QString out = tdbengine::DirOf(spelt);
    QDir().mkpath(drive.host(out));
    drive.writeFile(out + "keep.doc", "data");
    useOutFolder(spelt);
    expectEveryPrintRefused("Папка выгрузки " + out + " — папка данных программы. Документ не сформирован.");
  }
}

TEST_F(OutFolderPrints, AnOutFolderThatIsNoFullPathIsRefused) {
  platform::DriveMap::instance().setCurrentDir(pelvorn("base1\\actual\\"));
  for (const QString spelt :
       {"", "out\\", "c:Pelvorn\\out\\", "\\\\?\\c:\\Pelvorn\\out\\", "\\Pelvorn\\out\\"}) {
    SCOPED_TRACE(spelt.toStdString());
    useOutFolder(spelt);
    expectEveryPrintRefused("Папка выгрузки «" + tdbengine::DirOf(spelt) +
                            "» не задана полным путём: проверьте ключ outdir раздела [databasedirs] главного "
                            "файла настроек. Документ не сформирован.");
  }
}

// A print writes into an out folder that is there, and tells one that is not
// instead of failing at its first copy.
TEST_F(OutFolderPrints, AMissingOutFolderIsToldAndAPresentOneIsWritten) {
  useOutFolder(pelvorn("out\\"));
  expectEveryPrintRefused("Папка выгрузки c:\\Pelvorn\\out\\ не найдена. Документ не сформирован.");
  EXPECT_FALSE(QFileInfo::exists(drive.host(pelvorn("out"))));

  QDir().mkpath(drive.host(pelvorn("out")));
  dialogs.ok("НЕ заполнен файл сведений об избирательном объединении");
  window->N41->trigger();
  dialogs.verify();
  EXPECT_TRUE(platform::files::fileExists(pelvorn("out\\settings.ini")));
}

} // namespace
