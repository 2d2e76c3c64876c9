#pragma once
// The way `make run` goes on a fresh machine: the installation data laid out
// on drive C: by tools/prepare-data.sh with a build folder of its own, whose
// bin folder is the program folder on drive P:, and the first launch that
// installs the three demonstration campaigns and closes.
#include "mainwindow/Main.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drive.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// Runs tools/prepare-data.sh for the build folder `folder` (the program in its
// bin folder, the built data in its data folder) with drive C: at the host
// folder `driveC`; again for a folder laid out before.
inline void layOutDemonstration(const QString& folder, const QString& driveC) {
  ASSERT_TRUE(QDir(folder).mkpath("bin"));
  if (!QFileInfo(folder + "/data").isSymLink()) {
    ASSERT_TRUE(QFile::link(QStringLiteral(ROSTERRA_BINARY_DIR "/data"), folder + "/data"));
  }
  QProcess script;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ROSTERRA_DRIVE_C", driveC);
  env.insert("ROSTERRA_DRIVES", folder + "/no-drives.ini");
  env.insert("ROSTERRA_DRIVE_A", folder + "/a");
  script.setProcessEnvironment(env);
  script.start("sh", {QStringLiteral(ROSTERRA_SOURCE_DIR "/tools/prepare-data.sh"), folder});
  ASSERT_TRUE(script.waitForFinished(60000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
}

class DemonstrationFixture : public ::testing::Test {
protected:
  TempDrive drive;
  QTemporaryDir build;
  ScriptedDialogs dialogs;
  std::unique_ptr<TMainForm> window; // the program after startProgram()

  ~DemonstrationFixture() override { platform::setProgramDir(QString()); }
  void TearDown() override { window.reset(); }

  void layOut() {
    ASSERT_NO_FATAL_FAILURE(layOutDemonstration(build.path(), drive.root()));
    platform::DriveMap::instance().setDrive(u'P', build.path() + "/bin");
    platform::setProgramDir(QStringLiteral("P:\\"));
  }

  platform::IniFile startup() { return platform::IniFile(QStringLiteral("P:\\inifile.ini")); }

  // The first launch: the operator's name, the installation and its message.
  void firstLaunch() {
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
  }

  // The program started again after the first launch, the operator's name
  // answered.
  void startProgram() {
    layOut();
    firstLaunch();
    dialogs.input(QStringLiteral("Петров"));
    window = std::make_unique<TMainForm>();
  }

  // Campaign n (from 1) entered; a campaign entered before is left first.
  void enterCampaign(int n) {
    if (window->Button1->text() == QStringLiteral("Закрыть")) window->Button1Click();
    window->ComboBox1->setCurrentIndex(n - 1);
    window->Button1Click();
    ASSERT_EQ(window->Engine->CampaignFolder, QStringLiteral("c:\\Pelvorn\\base%1\\").arg(n));
  }
};
