// Manual backups and the restore form.
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "mainwindow/backup_commands.h"
#include "mainwindow/xrecover.h"
#include "platform/core/asidefile.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "support/db_fixture.h"
#include "support/form_driver.h"
#include "support/pelvorn_files.h"
#include "support/scripted_dialogs.h"
#include "support/snapshot.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <cerrno>

#include <gtest/gtest.h>

namespace {

// These tests run the manual backup command and the restore form on three campaigns laid out on a
// temporary drive, with every message box answered from a script. A backup goes from a campaign's
// actual folder to a folder named after the day inside its backup folder, then leaves a record in
// Main.ini and a row in that campaign's journal. The restore form builds its list from those
// Main.ini records, and the restore command copies the chosen folder back. The fixture switches
// the engine to campaign 2, so the tests can also check where the engine stands after the loop
// over the campaigns.
const QString kMainIni = QStringLiteral("c:\\Pelvorn\\Main.ini");

class Backups : public ::testing::Test {
protected:
  void SetUp() override {
    // The base directory carries no number here: the campaign's number is put before the last
    // backslash, so campaign 2 lives in c:\Pelvorn\base2\.
    write("Main.ini", "[databasedirs]\r\ndatabasedir=c:\\Pelvorn\\base\\\r\nactualdir=actual\\\r\n"
                      "listdir=list\\\r\nlogdir=log\\\r\ncleandir=clean\\\r\nbackupdir=backup\\\r\n"
                      "[settings]\r\ncnum=2\r\n");
    for (int n = 1; n <= 3; ++n) {
      for (const char* folder : {"actual", "list", "log", "backup", "clean"})
        QDir().mkpath(drive.host(QStringLiteral("c:\\Pelvorn\\base%1\\%2").arg(n).arg(folder)));
      // Only the clean folder receives a log.dbf. The log folders start empty, so the journals
      // that journalCodes reads come into being during a test.
      copySchemaTemplate("log", drive.host(QStringLiteral("c:\\Pelvorn\\base%1\\clean\\log.dbf").arg(n)));
      // The text names its campaign, so a copy that lands in the wrong folder is noticed.
      write(QStringLiteral("base%1\\actual\\plist.dbf").arg(n), QStringLiteral("campaign %1").arg(n));
    }
    // The answer must be queued before the code that asks for the name runs. This box also counts
    // in dialogs.boxes().
    dialogs.input(QStringLiteral("Петров"));
    engine = std::make_unique<tdbengine>(nullptr);
    engine->LoadDirectories(kMainIni);
    // The folder of a campaign is derived from the loaded directories, so they come first.
    // Campaign 2 is neither first nor last, which shows up an engine left where the loop began or
    // ended.
    engine->SwitchCampaign(2);
  }

  void write(const QString& relative, const QString& text) {
    drive.writeFile("c:\\Pelvorn\\" + relative, platform::toCp1251(text));
  }
  QString read(const QString& relative) {
    return platform::fromCp1251(platform::files::readFile("c:\\Pelvorn\\" + relative));
  }
  QStringList journalCodes(int n) {
    return columnInFile(QStringLiteral("c:\\Pelvorn\\base%1\\log\\log.dbf").arg(n), "ACTN_CODE");
  }

  // Members are destroyed in reverse order, so the engine goes while the dialogs and the drive
  // still exist.
  TempDrive drive;
  ScriptedDialogs dialogs;
  std::unique_ptr<tdbengine> engine;
};

// Date keys have no leading zeros, so they do not sort by date as text: 2024_12_25 comes before
// 2024_5_3. In a stamp the hour is unpadded too, and exact midnight drops the time altogether.
TEST(BackupTexts, DateKeyAndStamp) {
  EXPECT_EQ(BackupCommands::DateKey(QDate(2024, 5, 3)), "2024_5_3");
  EXPECT_EQ(BackupCommands::DateKey(QDate(2024, 12, 25)), "2024_12_25");
  EXPECT_EQ(BackupCommands::Stamp(QDateTime(QDate(2024, 5, 3), QTime(14, 22, 5))), "03.05.2024 14:22:05");
  EXPECT_EQ(BackupCommands::Stamp(QDateTime(QDate(2024, 5, 3), QTime(9, 2, 5))), "03.05.2024 9:02:05");
  EXPECT_EQ(BackupCommands::Stamp(QDateTime(QDate(2024, 5, 3), QTime(0, 0))), "03.05.2024");
}

TEST_F(Backups, ManualCopyOfEveryCampaign) {
  FixedClock clock(QDateTime(QDate(2024, 5, 3), QTime(14, 22, 5)));
  // One box covers all three copies, and it names the backup folder of the current campaign only.
  dialogs.ok(
      "Резервная копия БД создана - актуальные сведения скопированы в директорию c:\\Pelvorn\\base2\\backup");
  ASSERT_TRUE(BackupCommands::cbackupClick(*engine, kMainIni));
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base2\\");
  MainSettings main(kMainIni);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(read(QStringLiteral("base%1\\backup\\2024_5_3\\manual\\plist.dbf").arg(n)),
              QStringLiteral("campaign %1").arg(n));
    // The record's key is the copy's path below the backup folder, and its value is the stamp.
    EXPECT_EQ(main.copies(n), QStringList({"2024_5_3\\manual"}));
    EXPECT_EQ(main.copyStamp(n, "2024_5_3\\manual"), "03.05.2024 14:22:05");
    EXPECT_EQ(journalCodes(n), QStringList({"3"}));
  }

  // A second copy of the day rewrites the same records with its moment.
  FixedClock later(QDateTime(QDate(2024, 5, 3), QTime(16, 0, 0)));
  dialogs.ok();
  ASSERT_TRUE(BackupCommands::cbackupClick(*engine, kMainIni));
  EXPECT_EQ(MainSettings(kMainIni).copies(1), QStringList({"2024_5_3\\manual"}));
  EXPECT_EQ(MainSettings(kMainIni).copyStamp(1, "2024_5_3\\manual"), "03.05.2024 16:00:00");
}

TEST_F(Backups, FailedCopyIsNeitherRecordedNorAnnounced) {
  FixedClock clock(QDateTime(QDate(2024, 5, 3), QTime(14, 22, 5)));
  // With the backup folder itself gone the day's folder cannot be created, which gives the ENOENT
  // text expected below.
  QDir(drive.host("c:\\Pelvorn\\base3\\backup")).removeRecursively();
  dialogs.ok("Ошибка создания резервной копии! Не удалось создать папку "
             "c:\\Pelvorn\\base3\\backup\\2024_5_3\\manual: " +
             platform::systemErrorText(ENOENT));
  EXPECT_FALSE(BackupCommands::cbackupClick(*engine, kMainIni));
  EXPECT_EQ(dialogs.boxes().size(), 2); // the operator's name and the failure
  MainSettings main(kMainIni);
  // Campaign 1 was copied before the failure, and its record stands. Campaign 3 gets neither a
  // record nor a journal row.
  EXPECT_EQ(main.copies(1), QStringList({"2024_5_3\\manual"}));
  EXPECT_EQ(main.copies(3), QStringList());
  EXPECT_EQ(journalCodes(3), QStringList());
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base2\\");
}

// An error inside the loop (here a damaged journal) costs only its campaign;
// the engine is back on the current campaign before the error is shown.
TEST_F(Backups, AnErrorInOneCampaignLetsTheOthersBeCopied) {
  FixedClock clock(QDateTime(QDate(2024, 5, 3), QTime(14, 22, 5)));
  write("base1\\log\\log.dbf", "damaged");
  // A folder that cannot be created ends in a box and a false result, but a damaged journal comes
  // out as an exception, with campaigns 2 and 3 already recorded.
  EXPECT_THROW(BackupCommands::cbackupClick(*engine, kMainIni), platform::Error);
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base2\\");
  MainSettings main(kMainIni);
  EXPECT_EQ(main.copies(1), QStringList());
  for (int n = 2; n <= 3; ++n)
    EXPECT_EQ(main.copies(n), QStringList({"2024_5_3\\manual"})) << n;
}

TEST_F(Backups, RestoreFormListsTheCurrentCampaignsCopies) {
  // The form picks its section by cnum, not by the engine's campaign: the engine is on 2, yet the
  // entries of backups3 are listed.
  write("Main.ini",
        "[settings]\r\ncnum=3\r\n"
        "[backups]\r\n2024_5_1=\r\n"
        "[backups2]\r\n2024_5_2\\manual=02.05.2024 10:00:00\r\n"
        "[backups3]\r\n2024_5_3\\exit=03.05.2024 14:22:05\r\n2024_5_1\\manual=01.05.2024 9:00:00\r\n"
        "2024_12_25=\r\n2024_5_4\\exit\r\n");
  TForm23 form(nullptr, engine.get());
  // The path has to be set before FormShow, which fills the list from that file.
  form.MainSettingsPath = kMainIni;
  form.FormShow();
  QStringList items;
  for (int i = 0; i < form.ListView1->count(); ++i)
    items << form.ListView1->item(i)->text();
  // Entries keep the order of the file. The key 2024_12_25 has an empty value, so its date is
  // rebuilt from the key; 2024_5_4\exit has no value either, but its suffix keeps the stamp's
  // place, leaving two spaces.
  EXPECT_EQ(items, QStringList({"Копия от 03.05.2024 14:22:05 (последние сохраненные данные)",
                                "Копия от 01.05.2024 9:00:00 (данные, сохраненные оператором)",
                                "Копия от 25.12.2024", "Копия от  (последние сохраненные данные)"}));
  EXPECT_EQ(form.windowTitle(), "Восстановление БД");
  EXPECT_TRUE(form.Button1->font().bold());
  form.ListView1->setCurrentRow(0);
  snapshot(form, "restore_form");
}

TEST(RestoreForm, CopyTextOfAValueMissing) {
  EXPECT_EQ(TForm23::CopyText("2024_5_3\\exit", "неизвестно"),
            "Копия от неизвестно (последние сохраненные данные)");
  EXPECT_EQ(TForm23::CopyText("2024_5_3", ""), "Копия от 3.5.2024");
  // When a key holds both words, exit decides the wording.
  EXPECT_EQ(TForm23::CopyText("manual_exit", "x"), "Копия от x (последние сохраненные данные)");
}

TEST_F(Backups, RestoreCommand) {
  write("base2\\backup\\2024_5_3\\manual\\plist.dbf", "saved");
  write("base2\\backup\\2024_5_3\\manual\\regroups.ini", "[regroups]");
  write("Main.ini", read("Main.ini") + "[backups2]\r\n2024_5_1\\exit=x\r\n2024_5_3\\manual=y\r\n");
  // The engine is moved away from campaign 2 while cnum still says 2, so the restore has to follow
  // Main.ini.
  engine->SwitchCampaign(1);

  // The handler is set up before N64Click, because that call does not return until the form
  // closes.
  whenModal<TForm23>([](TForm23& form) {
    ASSERT_EQ(form.ListView1->count(), 2);
    form.Button1->click(); // nothing selected: the form stays
    EXPECT_TRUE(form.isVisible());
    form.ListView1->setCurrentRow(1);
    form.Button1->click();
  });
  dialogs.ok("Резервная копия восстановлена");
  BackupCommands::N64Click(nullptr, *engine, kMainIni);
  EXPECT_EQ(dialogs.boxes().last().caption, "Внимание!");
  EXPECT_EQ(read("base2\\actual\\plist.dbf"), "saved");
  // The copy is one flat folder, but regroups.ini goes back to the list folder and plist.dbf to
  // actual.
  EXPECT_EQ(read("base2\\list\\regroups.ini"), "[regroups]");
  EXPECT_EQ(read("base1\\actual\\plist.dbf"), "campaign 1");
}

TEST_F(Backups, RestoreOfAMissingCopyKeepsTheFormOpen) {
  write("Main.ini", read("Main.ini") + "[backups2]\r\n2024_5_1\\exit=x\r\n");
  // The files lie in the day's folder while the record names its exit subfolder. The day's folder
  // is not taken instead, so the actual data stays as it was.
  write("base2\\backup\\2024_5_1\\plist.dbf", "daily");
  whenModal<TForm23>([](TForm23& form) {
    form.ListView1->setCurrentRow(0);
    form.Button1Click();
    EXPECT_TRUE(form.isVisible());
    form.Button2->click();
  });
  dialogs.ok();
  BackupCommands::N64Click(nullptr, *engine, kMainIni);
  EXPECT_TRUE(dialogs.boxes().last().text.startsWith("Не найдена директория"));
  EXPECT_EQ(read("base2\\actual\\plist.dbf"), "campaign 2");
}

TEST_F(Backups, RestoreFormResults) {
  TForm23 form(nullptr, engine.get());
  form.MainSettingsPath = kMainIni;
  // Button2 and closing the window give different modal results, and one form object can be shown
  // twice.
  EXPECT_EQ(execWhile(form, [&] { form.Button2->click(); }), platform::mrClosed);
  EXPECT_EQ(execWhile(form, [&] { form.close(); }), platform::mrCancel);
}

} // namespace
