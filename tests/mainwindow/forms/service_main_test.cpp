// The service commands of the main window, reached through its menu.
#include "mainwindow/xhint.h"
#include "mainwindow/xstat.h"
#include "mainwindow_fixture.h"
#include "support/form_driver.h"
#include "support/out_folders.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

class ServiceMenu : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    open();
    choose(0);
    dialogs.verify();
  }
};

TEST_F(ServiceMenu, DistributedInputHelpTurnsItsPageBackOn) {
  writeText(pelvorn("base1\\list\\hints.ini"),
            "[hints]\r\ndistributed=0\r\n[distributed]\r\nСначала подготовьте носитель.\r\n");
  QString page;
  whenModal<TForm24>([&](TForm24& hint) {
    page = hint.Memo1->toPlainText();
    hint.Button1->click();
  });
  window->N77->trigger();
  EXPECT_EQ(page, "Сначала подготовьте носитель.");
  EXPECT_EQ(platform::IniFile(pelvorn("base1\\list\\hints.ini")).readInteger("hints", "distributed", -1), 1);
}

TEST_F(ServiceMenu, ClearAllMakesTheBackupFirst) {
  writeText(pelvorn("base1\\actual\\union.dbf"), "x");
  dialogs.yes()
      .yes()
      .yes("Создать резервную копию?")
      .ok()
      .no("Сохранить персональные данные?")
      .ok("Директория с выходными файлами очищена, актуальные сведения удалены");
  window->N15->trigger();
  EXPECT_FALSE(platform::files::fileExists(pelvorn("base1\\actual\\union.dbf")));
  const QString copy = window->Engine->BackupFolder(
      platform::files::listDirs(pelvorn("base1\\backup")).value(0) + QStringLiteral("\\manual"));
  EXPECT_TRUE(platform::files::fileExists(copy + "union.dbf"));
}

// The three commands that empty the out folder, each answered up to its
// clearing (the restore with an archive first and an archive to restore).
struct OutClearing {
  const char* what;
  QAction* TMainForm::*action;
  std::function<void(ScriptedDialogs&)> answers;
  const char* consequence;
};
const OutClearing kOutClearings[] = {
    {"Очистить директорию out", &TMainForm::OUT1, [](ScriptedDialogs& d) { d.yes(); }, "Файлы не удалены."},
    {"Очистить все", &TMainForm::N15, [](ScriptedDialogs& d) { d.yes().yes(); }, "Сведения не удалены."},
    {"Восстановить сведения", &TMainForm::N21,
     [](ScriptedDialogs& d) { d.yes().yes().input("arc02").input("arc01"); }, "Сведения не изменены."},
};

// An out folder among the program's data, however it is spelt, ends each
// command with one box naming it before anything changes: no file anywhere
// is deleted, moved or written, the backup and archive copies included. The
// default out folder is still emptied.
TEST_F(ServiceMenu, EveryClearingRefusesAnOutFolderAmongTheDataAndKeepsEveryFile) {
  platform::setProgramDir(layOutDataFolders(drive));
  const auto restore = qScopeGuard([] { platform::setProgramDir(QStringLiteral("C:\\Program\\")); });
  makeCampaign(5);
  mainIni().writeString("campaigns", "Пятая кампания", "5");
  const QString main = readText(pelvorn("Main.ini"));
  writeText(pelvorn("base1\\actual\\persons.dbf"), "x");
  writeText(pelvorn("base1\\arc\\arc01\\union.dbf"), "y");
  const auto useOutFolder = [&](const QString& folder) {
    writeText(pelvorn("Main.ini"), withOutFolder(main, folder));
    window->Engine->LoadDirectories(pelvorn("Main.ini"));
    window->Engine->SwitchCampaign(1);
  };
  for (const QString& spelt : refusedOutFolders()) {
    const QString out = tdbengine::DirOf(spelt);
    QDir().mkpath(drive.host(out));
    drive.writeFile(out + "keep.dbf", "data");
    useOutFolder(spelt);
    for (const OutClearing& c : kOutClearings) {
      SCOPED_TRACE(spelt.toStdString() + ", " + c.what);
      const auto before = filesUnder(drive.root());
      c.answers(dialogs);
      dialogs.ok("Папка выгрузки " + out + " — папка данных программы. " + c.consequence);
      (window.get()->*c.action)->trigger();
      dialogs.verify();
      EXPECT_EQ(filesUnder(drive.root()), before);
    }
  }
  useOutFolder(pelvorn("out\\"));
  const struct {
    QAction* TMainForm::*action;
    std::function<void(ScriptedDialogs&)> answers;
  } emptying[] = {
      {&TMainForm::OUT1, [](ScriptedDialogs& d) { d.yes().ok("Директория с выходными файлами очищена"); }},
      {&TMainForm::N15,
       [](ScriptedDialogs& d) {
         d.yes().yes().no().no().ok("Директория с выходными файлами очищена, актуальные сведения удалены");
       }},
      {&TMainForm::N21, [](ScriptedDialogs& d) { d.yes().no().input("arc01").ok("Сведения восстановлены"); }},
  };
  for (const auto& e : emptying) {
    writeText(pelvorn("out\\union.txt"), "Союз");
    e.answers(dialogs);
    (window.get()->*e.action)->trigger();
    dialogs.verify();
    EXPECT_EQ(platform::files::listFiles(pelvorn("out")), QStringList());
  }
}

// An out folder that is no full path names a folder that hangs on the
// current one: each command stops at one box naming the key, before its
// backup, the parking of the persons or the archive copy, and the restore is
// not told as done. ("Очистить директорию out" is refused by the clearing
// itself, in its own words.)
TEST_F(ServiceMenu, EveryClearingRefusesAnOutFolderThatIsNoFullPath) {
  writeText(pelvorn("base1\\actual\\persons.dbf"), "x");
  writeText(pelvorn("base1\\arc\\arc01\\union.dbf"), "y");
  const QString main = readText(pelvorn("Main.ini"));
  platform::DriveMap::instance().setCurrentDir(pelvorn("base1\\actual\\"));
  for (const QString spelt : {"", "out\\", "c:Pelvorn\\out\\", "\\\\?\\c:\\Pelvorn\\out\\"}) {
    writeText(pelvorn("Main.ini"), withOutFolder(main, spelt));
    window->Engine->LoadDirectories(pelvorn("Main.ini"));
    window->Engine->SwitchCampaign(1);
    const QString named = "«" + tdbengine::DirOf(spelt) +
                          "» не задана полным путём: проверьте ключ outdir раздела [databasedirs] главного "
                          "файла настроек. ";
    const struct {
      const char* what;
      QAction* TMainForm::*action;
      std::function<void(ScriptedDialogs&)> answers;
      QString box;
    } commands[] = {
        {"Очистить директорию out", &TMainForm::OUT1, [](ScriptedDialogs& d) { d.yes(); },
         "Папка " + named + "Файлы не удалены."},
        {"Очистить все", &TMainForm::N15, [](ScriptedDialogs& d) { d.yes().yes(); },
         "Папка выгрузки " + named + "Сведения не удалены."},
        {"Восстановить сведения", &TMainForm::N21,
         [](ScriptedDialogs& d) { d.yes().yes().input("arc02").input("arc01"); },
         "Папка выгрузки " + named + "Сведения не изменены."},
    };
    for (const auto& c : commands) {
      SCOPED_TRACE(spelt.toStdString() + ", " + c.what);
      const auto before = filesUnder(drive.root());
      c.answers(dialogs);
      dialogs.ok(c.box);
      (window.get()->*c.action)->trigger();
      dialogs.verify();
      EXPECT_EQ(filesUnder(drive.root()), before);
    }
  }
}

TEST_F(ServiceMenu, Statistics) {
  bool shown = false;
  whenModal<TForm5>([&](TForm5& form) {
    shown = form.row("union")->visible();
    form.Button1->click();
  });
  window->N16->trigger();
  EXPECT_TRUE(shown);
}

} // namespace
