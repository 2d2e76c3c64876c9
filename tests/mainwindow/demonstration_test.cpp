// The way `make run` goes on a fresh machine: the installation data laid out
// on drive C: by tools/prepare-data.sh, a first launch that installs the three
// demonstration campaigns and closes, and a second start that offers them and
// lays out the menus of each.
#include "mainwindow/Main.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "support/scripted_dialogs.h"
#include "support/snapshot.h"
#include "support/temp_drive.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Demonstration : public ::testing::Test {
protected:
  TempDrive drive;
  QTemporaryDir build;
  ScriptedDialogs dialogs;

  ~Demonstration() override { platform::setProgramDir(QString()); }

  // Runs the layout script with a build folder of its own, whose bin folder is
  // the program folder on drive P:.
  void layOut() {
    ASSERT_TRUE(QDir(build.path()).mkpath("bin"));
    ASSERT_TRUE(QFile::link(QStringLiteral(ROSTERRA_BINARY_DIR "/data"), build.path() + "/data"));
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ROSTERRA_DRIVE_C", drive.root());
    env.insert("ROSTERRA_DRIVES", build.path() + "/no-drives.ini");
    script.setProcessEnvironment(env);
    script.start("sh", {QStringLiteral(ROSTERRA_SOURCE_DIR "/tools/prepare-data.sh"), build.path()});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    platform::DriveMap::instance().setDrive(u'P', build.path() + "/bin");
    platform::setProgramDir(QStringLiteral("P:\\"));
  }

  platform::IniFile startup() { return platform::IniFile(QStringLiteral("P:\\inifile.ini")); }
};

TEST_F(Demonstration, FirstLaunchThenEveryCampaign) {
  layOut();
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);

  dialogs.input(QStringLiteral("Петров"));
  dialogs.ok(
      QStringLiteral("Инициализация справочников завершена. Задача будет закрыта. Для продолжения работы "
                     "запустите ее снова"));
  {
    TMainForm first;
    EXPECT_TRUE(first.CloseAtShow);
    first.close();
  }
  dialogs.verify();
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);

  dialogs.input(QStringLiteral("Петров"));
  TMainForm window;
  ASSERT_FALSE(window.CloseAtShow);
  ASSERT_EQ(window.ComboBox1->count(), 3);

  struct Expectation {
    std::vector<QAction*> shown, hidden;
    bool regionalCandidate;
  };
  const Expectation expected[] = {
      // An association's party list by regional groups with single-member districts.
      {{window.N7, window.N11, window.N28, window.N29, window.N10, window.N9, window.N41},
       {window.N8, window.nkpdover, window.N52},
       false},
      // A candidate for an elected post with support sheets.
      {{window.N8, window.nkpdover, window.N10, window.N78}, {window.N7, window.N28, window.N11}, true},
      // A referendum group.
      {{window.N52, window.N55, window.N57}, {window.N7, window.N8, window.N28, window.Settings1}, false},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(window.ComboBox1->itemText(i).toStdString());
    window.ComboBox1->setCurrentIndex(i);
    window.Button1Click();
    ASSERT_EQ(window.Button1->text(), "Закрыть");
    for (QAction* a : expected[i].shown)
      EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    for (QAction* a : expected[i].hidden)
      EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_EQ(window.RegionalCandidateFlag, expected[i].regionalCandidate);
    if (i == 0) {
      window.resize(1100, 700);
      snapshot(window, QStringLiteral("demonstration_main_window"));
    }
    window.Button1Click();
  }
  dialogs.verify();
}

} // namespace
