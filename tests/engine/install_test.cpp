// Installation of the reference data from c:\Pelvorn\install\.
#include "campaigns_fixture.h"
#include "engine/settings.h"
#include "platform/core/asidefile.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// The tests compare the installed file with this text as a whole, so a copy that changed the line
// ends or added a key would fail.
const QString kMainIni = "[databasedirs]\r\ndatabasedir=c:\\Pelvorn\\base\\\r\nlistdir=list\\\r\n";

class Install : public CampaignsFixture {
protected:
  void install(const QString& name, const QString& text) { writeText("install\\" + name, text); }
  // Reads the date back through CampaignSettings, the way the settings are read elsewhere, and not
  // from the raw text. The number n picks the campaign folder.
  QString dvote(int n) {
    return CampaignSettings(winPath(QString("base%1\\list\\settings.ini").arg(n))).dvote();
  }
};

TEST_F(Install, WithoutMainIniNothingHappens) {
  // Main.ini in the data root is not the one that counts: the source has to lie in the install
  // folder. The text "keep" shows that the present file is left alone.
  writeText("Main.ini", "keep");
  install("inifile.ini", "[settings]\r\n");
  // The answer is queued before the call, because the box opens while the installation is running.
  dialogs.ok("Внимание! Не найден основной файл настройки main.ini!");
  EXPECT_FALSE(engine->InstallReferenceBooks());
  EXPECT_EQ(dialogs.boxes().last().caption, "Обновление справочников");
  EXPECT_EQ(readText("Main.ini"), "keep");
  EXPECT_FALSE(exists("inifile.ini"));
}

// Main.ini is the one source that must be there. The others may be missing without a box and
// without a failed result, and the list folders then stay empty.
TEST_F(Install, MainIniAlone) {
  install("Main.ini", kMainIni);
  EXPECT_TRUE(engine->InstallReferenceBooks());
  EXPECT_EQ(readText("Main.ini"), kMainIni);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(filesIn(QString("base%1\\list").arg(n)), QStringList());
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base1\\");
}

TEST_F(Install, EveryRowReachesItsCampaigns) {
  // A number in a fixed source name picks the campaign and is dropped on the way: settings1.ini
  // becomes base1\list\settings.ini, code3.ini becomes base3\list\code.ini. Names taken from
  // lists.ini go to all three campaigns unchanged, so okrugs2.txt keeps its digit everywhere.
  install("Main.ini", kMainIni);
  install("inifile.ini", "[settings]\r\nfirstlaunch=1\r\n");
  install("settings1.ini", "[defaults]\r\ndvote=13.09.2026\r\nmaxmnum=0\r\n");
  install("settings2.ini", "[defaults]\r\ndvote=07/12/2003\r\nmaxmnum=2\r\n");
  install("code3.ini", "[code]\r\n");
  install("regr1.txt", "группа");
  // The file names are the keys of the section; their values are empty.
  install("lists.ini", "[lists]\r\nflc.ini=\r\nokrugs2.txt=\r\n");
  install("flc.ini", "[flc]\r\n");
  install("okrugs2.txt", "1#1#Первый#2#Север\r\n");
  install("obshob.txt", "100#Партия#1#0##П\r\n");
  install("CLSign.dbf", "table");
  install("DolgSign.dbf", "table");

  EXPECT_TRUE(engine->InstallReferenceBooks());
  dialogs.verify();
  EXPECT_EQ(readText("inifile.ini"), "[settings]\r\nfirstlaunch=1\r\n");
  EXPECT_EQ(dvote(1), "13.09.2026");
  // The source had 07/12/2003. The installation rewrites the separators after copying, while the
  // date of campaign 1 already has dots and stays as it was.
  EXPECT_EQ(dvote(2), "07.12.2003");
  EXPECT_TRUE(exists("base3\\list\\code.ini"));
  EXPECT_TRUE(exists("base1\\list\\regr.txt"));
  EXPECT_FALSE(exists("base2\\list\\regr.txt"));
  for (int n = 1; n <= 3; ++n) {
    const QString list = QString("base%1\\list\\").arg(n);
    for (const char* name :
         {"flc.ini", "okrugs2.txt", "obshob.txt", "CLSign.dbf", "DolgSign.dbf", "pubun.dbf"})
      EXPECT_TRUE(exists(list + name)) << n << name;
    // The table is built from obshob.txt in each campaign, with the line's fields put into other
    // columns: "100#Партия#1#0##П" ends with the code, the name, the short name and the 1.
    EXPECT_EQ(rows(list + "pubun.dbf"), QStringList({"|0|100|Партия|П|1|"}));
    // Only campaign 2 loads okrugs2.txt.
    EXPECT_EQ(exists(list + "obase.dbf"), n == 2) << n;
  }
  EXPECT_EQ(rows("base2\\list\\obase.dbf"), QStringList({"1|1|Первый|2|Север"}));
  // The run goes through the campaigns in turn and leaves the last one open.
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base3\\");
}

TEST_F(Install, NamesOutsideTheListFolderAreRefused) {
  install("Main.ini", kMainIni);
  install("lists.ini", "[lists]\r\n..\\x.ini=\r\nflc.ini=\r\n");
  install("flc.ini", "[flc]\r\n");
  // This is the place that install\..\x.ini leads to. Because the file exists, the name can fail
  // only for being refused and not for a missing source.
  writeText("x.ini", "outside the install folder");
  dialogs.ok();
  EXPECT_FALSE(engine->InstallReferenceBooks());
  EXPECT_TRUE(dialogs.boxes().last().text.contains("..\\x.ini"));
  // The target list\..\x.ini would land here, one level above the list folder.
  for (int n = 1; n <= 3; ++n)
    EXPECT_FALSE(exists(QString("base%1\\x.ini").arg(n)));
  // The refused name comes first in lists.ini, so this also shows that the names after it are
  // still handled.
  EXPECT_TRUE(exists("base3\\list\\flc.ini"));
}

// What cannot be installed is named in one box at the end; the rest is
// installed, and the run counts as failed, so a first launch is tried again.
TEST_F(Install, FailuresAreListedAndTheRestIsInstalled) {
  install("Main.ini", kMainIni);
  install("lists.ini", "[lists]\r\nokrugs1.txt=\r\nokrugs3.txt=\r\n");
  // The fourth field must be a number, and "много" is none. In okrugs3.txt the name with a '=' is
  // what stops the load.
  install("okrugs1.txt", "1#1#Первый#много#Север\r\n");
  install("okrugs3.txt", "1#1#Север=Юг#1#Север\r\n");
  install("levels.dbf", "table");
  // Without its list folder campaign 2 can take no copy, so levels.dbf fails there and reaches the
  // other two.
  QDir(drive.host(winPath("base2\\list"))).removeRecursively();
  dialogs.ok().ok().ok(); // each district text, then the summary
  EXPECT_FALSE(engine->InstallReferenceBooks());
  const QString summary = dialogs.boxes().last().text;
  EXPECT_EQ(dialogs.boxes().last().caption, "Обновление справочников");
  // The district texts fail when they are loaded and not when they are copied. Each is therefore
  // named with the campaign that loads it, while okrugs3.txt still arrives in base1.
  for (const char* failed : {"c:\\Pelvorn\\base1\\list\\okrugs1.txt", "c:\\Pelvorn\\base3\\list\\okrugs3.txt",
                             "c:\\Pelvorn\\base2\\list\\levels.dbf"})
    EXPECT_TRUE(summary.contains(QString::fromUtf8(failed))) << failed << "\n" << summary.toStdString();
  EXPECT_TRUE(exists("base3\\list\\levels.dbf"));
  EXPECT_TRUE(exists("base1\\list\\okrugs3.txt"));
  EXPECT_FALSE(exists("base3\\list\\obase.dbf"));
}

// The mark that the layout puts into the data root goes only with a whole
// installation: a copy failed at any step keeps it, so that the data root
// still says its installation is to come, and a mark that cannot go counts as
// one more file not installed.
TEST_F(Install, ThePendingMarkGoesOnlyWithAWholeInstallation) {
  install("Main.ini", kMainIni);
  install("inifile.ini", "[settings]\r\nfirstlaunch=1\r\n");
  install("settings1.ini", "[defaults]\r\ndvote=13.09.2026\r\n");
  install("lists.ini", "[lists]\r\nflc.ini=\r\n");
  install("flc.ini", "[flc]\r\n");
  install("CLSign.dbf", "table");
  const QString mark = "install.pending";
  // The hook outlives the test body and refers to its local variables. The guard clears it even
  // when an ASSERT leaves the test early.
  const auto noHook = qScopeGuard([] { platform::files::setCopyHook({}); });
  // The target of every copy, in order, from a whole installation (but the
  // journal's, copied as the campaigns are switched).
  QStringList targets;
  platform::files::setCopyHook([&](const QString& host) {
    if (!host.contains("/log/")) targets << host;
  });
  writeText(mark, "");
  EXPECT_TRUE(engine->InstallReferenceBooks());
  EXPECT_FALSE(QFileInfo::exists(drive.host(winPath(mark))));
  // Main.ini, inifile.ini and settings1.ini are copied once, flc.ini and CLSign.dbf into three
  // campaigns: 3 + 2 * 3 = 9. lists.ini is read but not copied. A new source in this test changes
  // the sum.
  ASSERT_EQ(targets.size(), 9) << targets.join('\n').toStdString();

  for (const QString& failing : targets) {
    writeText(mark, "");
    // A folder in place of the copy's target: that copy alone fails.
    platform::files::setCopyHook([&](const QString& host) {
      if (host == failing) {
        // The earlier runs left a file at the target, which has to go before a folder can take its
        // name. The folder inside it keeps it from being empty, so it cannot simply be replaced.
        ASSERT_TRUE(QFile::remove(host) && QDir().mkpath(host + "/in the way"));
      }
    });
    dialogs.ok();
    EXPECT_FALSE(engine->InstallReferenceBooks()) << failing.toStdString();
    EXPECT_TRUE(exists(mark)) << failing.toStdString();
    // The target must be free again, or the next round would fail at two copies and no longer show
    // which one kept the mark.
    ASSERT_TRUE(QDir(failing).removeRecursively());
  }
  platform::files::setCopyHook({});

  ASSERT_TRUE(QFile::remove(drive.host(winPath(mark))));
  // Now the copies succeed and it is the mark that cannot be deleted, since a folder with
  // something in it stands in its place.
  QDir().mkpath(drive.host(winPath(mark)) + "/in the way");
  dialogs.ok();
  EXPECT_FALSE(engine->InstallReferenceBooks());
  EXPECT_TRUE(dialogs.boxes().last().text.contains(winPath(mark)))
      << dialogs.boxes().last().text.toStdString();
  EXPECT_TRUE(QFileInfo(drive.host(winPath(mark))).isDir());
  dialogs.verify();
}

// The installation puts the mark on the disk itself before its first copy,
// so that one cut short, a reload among them, leaves the data root saying
// its installation is to come; where the mark cannot be written, nothing is
// copied.
TEST_F(Install, TheMarkIsPutBeforeTheFirstCopyAndOneThatCannotBeWrittenStopsIt) {
  install("Main.ini", kMainIni);
  install("CLSign.dbf", "table");
  const QString mark = "install.pending";
  const QString markHost = drive.host(winPath(mark));
  const auto noHooks = qScopeGuard([] {
    platform::files::setCopyHook({});
    platform::setAsideHook({});
  });
  int copies = 0;
  platform::files::setCopyHook([&](const QString& host) {
    // The check sits inside the hook because the mark matters at that moment; after the call it
    // could no longer be told whether it came before the first copy.
    if (copies++ == 0) {
      EXPECT_TRUE(QFileInfo(markHost).isFile()) << "no mark at the first copy";
    }
    if (host.endsWith("/base2/list/CLSign.dbf")) {
      // No file stands at this target yet, so unlike in the test above there is nothing to remove
      // first. Campaigns 1 and 3 still get their copies.
      ASSERT_TRUE(QDir().mkpath(host + "/in the way"));
    }
  });
  dialogs.ok();
  EXPECT_FALSE(engine->InstallReferenceBooks());
  // Without a single copy the check inside the hook would never have run and the test would pass
  // without proving anything.
  EXPECT_GT(copies, 0);
  EXPECT_TRUE(exists(mark));
  ASSERT_TRUE(QDir(drive.host(winPath("base2\\list\\CLSign.dbf"))).removeRecursively());
  // The copies that succeeded are taken away, so that the second half can tell from their absence
  // that nothing was copied.
  for (int n : {1, 3})
    ASSERT_TRUE(QFile::remove(drive.host(winPath(QString("base%1\\list\\CLSign.dbf").arg(n)))));
  platform::files::setCopyHook({});

  ASSERT_TRUE(QFile::remove(markHost));
  writeText("Main.ini", "keep");
  // The hook's result is an error number, and 0 lets the step go on. Just the rename that puts the
  // mark in place fails, so other files written the same way are not disturbed.
  platform::setAsideHook([&](platform::AsideStep step, const QString& host) {
    return step == platform::AsideStep::Rename && host == markHost ? EIO : 0;
  });
  dialogs.ok();
  EXPECT_FALSE(engine->InstallReferenceBooks());
  EXPECT_TRUE(dialogs.boxes().last().text.contains(winPath(mark)))
      << dialogs.boxes().last().text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(markHost));
  EXPECT_EQ(readText("Main.ini"), "keep");
  for (int n = 1; n <= 3; ++n)
    EXPECT_FALSE(exists(QString("base%1\\list\\CLSign.dbf").arg(n))) << n;
  dialogs.verify();
}

// The result is the rewritten date, or an empty string when the file was left alone. Day and month
// need two digits each, and '-' and '/' may be mixed. What follows the year is cut off, so
// "07/12/2003 10:00" gives "07.12.2003". A date that already has dots counts as nothing to do, and
// a missing year stops the change.
TEST(NormalizeVoteDate, Forms) {
  TempDrive drive;
  const std::pair<QString, QString> cases[] = {
      {"07-12-2003", "07.12.2003"},
      {"07/12/2003", "07.12.2003"},
      {"07/12/2003 10:00", "07.12.2003"},
      {"7/12/2003", ""},
      {"07/1/2003", ""},
      {"07.12.2003", ""},
      {"", ""},
      {"07/12/", ""},
      {"07/12/03", "07.12.03"},
      {"07-12/2003", "07.12.2003"},
  };
  const QString path = "c:\\settings.ini";
  for (const auto& [stored, result] : cases) {
    const QByteArray text = "[defaults]\r\ndvote=" + stored.toLatin1() + "\r\n";
    drive.writeFile(path, text);
    EXPECT_EQ(tdbengine::NormalizeVoteDate(path), result) << stored.toStdString();
    // An empty result means that the stored value must still be read back as it was, even if it is
    // no proper date.
    const QString expected = result.isEmpty() ? stored : result;
    EXPECT_EQ(CampaignSettings(path).dvote(), expected) << stored.toStdString();
    if (result.isEmpty()) {
      // The whole file is compared and not just the date, so a rewrite with the same value but
      // another layout would be noticed.
      EXPECT_EQ(platform::files::readFile(path), text);
    }
  }
  EXPECT_EQ(tdbengine::NormalizeVoteDate("c:\\none.ini"), "");
  // Asking about a missing file must not create it.
  EXPECT_FALSE(platform::files::fileExists("c:\\none.ini"));
}

} // namespace
