// The media commands on two campaign folders of one drive C: with the same
// campaign name (the main machine in base1, the other machine in base2) and
// the medium on drive A:, through the real archiver scripts and arj.
#include "exchange/media.h"
#include "platform/core/asidefile.h"

#include "engine/settings.h"
#include "exchange/import.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "support/archive_craft.h"
#include "support/file_size_limit.h"
#include "support/locked_file.h"
#include "support/media_fixture.h"
#include "support/out_folders.h"
#include "tests/exchange/medium_folders.h"

#include <cerrno>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <functional>
#include <iostream>
#include <memory>
#include <tuple>
#include <vector>

namespace files = platform::files;

namespace {

const QString kMedium = QStringLiteral("A:\\");

class MediaTest : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives();
    makeTwoCampaigns({"log"}, "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    dialogs.verify();
  }

  // A chooser that gives the medium and records the captions it was shown with.
  exchange::MediumChooser choose(const QString& folder = kMedium) {
    return [this, folder](const QString& caption) {
      captions << caption;
      return folder;
    };
  }
  void onMachine(int n) { engine->SwitchCampaign(n); }
  QString settings(int n) { return QStringLiteral("base%1\\list\\settings.ini").arg(n); }
  QByteArray bytes(const QString& winPath) { return files::readFile(winPath); }
  QStringList filesSection(const QString& descriptor) {
    return platform::IniFile(descriptor).readSectionValues(QStringLiteral("files"));
  }
  QStringList archiveContents() {
    // What the medium's archive holds, unpacked into a folder of its own.
    const QString folder = drive.mapDrive(u'X');
    QFile::copy(platform::toHostPath(kMedium + "send.arj"), folder + "/send.arj");
    EXPECT_TRUE(exchange::RunAndWait({"/bin/sh", QString(ROSTERRA_BINARY_DIR "/bin/unpack.bat"), folder}));
    QFile::remove(folder + "/send.arj");
    return QDir(folder).entryList(QDir::Files, QDir::Name);
  }

  QStringList captions;
};

TEST_F(MediaTest, DistributedSetupMediumSetsUpTheOtherMachine) {
  table("union", "a", "union.dbf", {{{"CONFNAME", "\"Партия\""}}});
  table("pubun_p", "l", "pubun_p.dbf");
  const QByteArray unionBytes = bytes(path("a", "union.dbf"));

  dialogs.ok(exchange::kSetupDone);
  exchange::WriteDistributedSetupMedium(*engine, choose());
  EXPECT_EQ(filesSection(kMedium + "auto.ini"),
            QStringList({"union.dbf=a", "settings.ini=l", "pubun_p.dbf=l"}));
  EXPECT_TRUE(files::fileExists(kMedium + "settings.ini"));
  EXPECT_TRUE(files::fileExists(kMedium + "pubun_p.dbf"));
  EXPECT_EQ(archiveContents(), QStringList({"union.dbf"}));

  dialogs.verify();
  onMachine(2);
  writeText(settings(2), "[defaults]\r\nname=Выборы депутатов\r\nauto=property\r\n");
  EXPECT_TRUE(exchange::ReadDistributedSetupMedium(*engine, choose()));
  EXPECT_EQ(captions.last(), "Выбор места загрузки");
  EXPECT_EQ(bytes(path("a", "union.dbf")), unionBytes);
  // The main machine's settings replace the local ones; "distributed" is not stored.
  EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "none");
  EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).vsys(), 1);
  EXPECT_TRUE(files::fileExists(path("l", "pubun_p.dbf")));
}

// The writer itself refuses a folder that no medium may be, for a caller
// whose chooser let it through: one box that ends the command (no chooser
// to open again), nothing written or removed anywhere. A campaign the main
// settings do not list is named by its folder.
TEST_F(MediaTest, TheWriterItselfRefusesACampaignsFolder) {
  table("union", "a", "union.dbf");
  copyTemplate("pubun_p", "base2\\list\\pubun_p.dbf");
  const QString refused = " не может быть носителем: это ";
  const QString ours = ", с файлами которой работает команда";
  QDir().mkpath(drive.host(winPath("base2\\extra")));
  const QList<std::pair<QString, QString>> cases{
      {winPath("base2\\list\\"), refused + "папка списков кампании в папке " + winPath("base2\\")},
      {"C:\\PELVORN\\BASE1\\LIST\\", refused + "папка списков кампании в папке " + winPath("base1\\") + ours},
      // The campaign's own folder, named once.
      {winPath("base2\\"), refused + "папка кампании"},
      {winPath("base1\\"), refused + "папка кампании" + ours},
      {winPath("base2\\extra\\"), refused + "папка внутри папки кампании в папке " + winPath("base2\\")},
  };
  for (const auto& [folder, box] : cases) {
    SCOPED_TRACE(folder.toStdString());
    const auto before = filesUnder(drive.root());
    dialogs.ok("Папка " + folder + box);
    EXPECT_FALSE(exchange::WriteTransferMedium(
        *engine,
        {"distributed", "no", exchange::DistributedSetupFiles(1), true, false, exchange::kSetupDone, 204},
        folder));
    dialogs.verify();
    EXPECT_EQ(filesUnder(drive.root()), before);
  }
}

TEST_F(MediaTest, DivisionRoleIsStoredAfterTheSettingsAreReplaced) {
  // A division medium as the division writers leave it.
  dialogs.ok();
  exchange::WriteTransferMedium(
      *engine, {"divide", "no", exchange::DistributedSetupFiles(-1), true, false, exchange::kSetupDone, 204},
      kMedium);
  dialogs.verify();
  onMachine(2);
  EXPECT_TRUE(exchange::ReadDistributedSetupMedium(*engine, choose()));
  EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "divide");
}

TEST_F(MediaTest, DistributedDataMediumCarriesShortNamesAndMemoFiles) {
  for (const char* name : {"persons", "upersons", "rupersons", "dpersons"}) {
    drive.writeFile(path("a", QString(name) + ".dbf"), "t");
    drive.writeFile(path("a", QString(name) + ".dbt"), "m");
  }
  dialogs.ok(exchange::kDataDone);
  exchange::WriteDistributedDataMedium(*engine, choose());
  const platform::IniFile descriptor(kMedium + "auto.ini");
  EXPECT_EQ(descriptor.readString("general", "auto", ""), "distributed");
  EXPECT_EQ(descriptor.readString("general", "import", ""), "yes");
  EXPECT_TRUE(descriptor.valueExists("files", "rupersons.dbf"));
  EXPECT_EQ(archiveContents(), QStringList({"dpersons.dbf", "dpersons.dbt", "persons.dbf", "persons.dbt",
                                            "rpersons.dbf", "rpersons.dbt", "upersons.dbf", "upersons.dbt"}));
}

TEST_F(MediaTest, FileListsFollowTheCampaign) {
  auto names = [](const QList<exchange::MediumFile>& list) {
    QStringList out;
    for (const auto& file : list)
      out << file.name +
                 (file.archiveName != file.name && !file.listedOnly ? ">" + file.archiveName : QString());
    return out;
  };
  EXPECT_EQ(names(exchange::DistributedSetupFiles(0)),
            QStringList({"pres.dbf", "jlist.dbf", "settings.ini", "pubun_p.dbf"}));
  EXPECT_EQ(names(exchange::DistributedSetupFiles(7)), QStringList({"settings.ini", "pubun_p.dbf"}));
  // A self-nominated candidate has no association's trusted persons.
  EXPECT_EQ(names(exchange::DistributedDataFiles(0, 2, 1, true)),
            QStringList({"persons.dbf", "persons.dbt", "account.dbf", "income.dbf", "opaper.dbf", "stock.dbf",
                         "property.dbf", "carz.dbf", "upersons.dbf", "upersons.dbt",
                         "kdpersons.dbf>kpersons.dbf", "kdpersons.dbt>kpersons.dbt"}));
  EXPECT_EQ(
      names(exchange::AutonomousSetupFiles("property", -1)),
      QStringList({"union.dbf", "regroups.ini", "p2list.dbf", "persons.dbf", "persons.dbt", "settings.ini"}));
  EXPECT_EQ(names(exchange::AutonomousSetupFiles("upoldover", 5)), QStringList({"settings.ini"}));
  EXPECT_EQ(names(exchange::AutonomousDataFiles("upoldover", 0, true)),
            QStringList({"u2list.dbf", "upersons.dbf", "upersons.dbt", "kd2list.dbf", "kdpersons.dbf",
                         "kdpersons.dbt"}));
  EXPECT_TRUE(exchange::AutonomousDataFiles("none", 1, false).isEmpty());
}

TEST_F(MediaTest, AutonomousSetupChecksAllThenSetsTheRoles) {
  dialogs.ok().ok().ok();
  exchange::WriteAutonomousSetupMedium(*engine, choose(), "property");
  EXPECT_EQ(dialogs.texts(),
            QStringList({"Не введены сведения об избирательном объединении! Создание носителя невозможно!",
                         "Не введены сведения о региональных группах! Создание носителя невозможно!",
                         "Не введены сведения о кандидатах по пропорциональному списку! Создание носителя "
                         "невозможно!"}));
  EXPECT_TRUE(captions.isEmpty());
  dialogs.verify();

  table("union", "a", "union.dbf");
  writeText("base1\\list\\regroups.ini", "[regroups]\r\n1=\r\n");
  dialogs.ok(exchange::kSetupDone);
  exchange::WriteAutonomousSetupMedium(*engine, choose(), "plist");
  // The medium keeps the role the machine had; the machine becomes the main one.
  EXPECT_EQ(CampaignSettings(kMedium + "settings.ini").machineRole(), "none");
  EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "main");
  dialogs.verify();

  onMachine(2);
  EXPECT_TRUE(exchange::ReadAutonomousSetupMedium(*engine, choose()));
  EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "plist");
  EXPECT_TRUE(files::fileExists(path("a", "union.dbf")));
  EXPECT_TRUE(files::fileExists(path("l", "regroups.ini")));
}

// Each way a medium can be refused: the box, and the working folders as they were.
TEST_F(MediaTest, RefusedMediaChangeNoWorkingFolder) {
  table("union", "a", "union.dbf");
  dialogs.ok();
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  onMachine(2);
  drive.writeFile(path("a", "union.dbf"), "local");

  struct Case {
    const char* what;
    std::function<void()> spoil;
    QString box;
  };
  const QByteArray goodArchive = bytes(kMedium + "send.arj");
  const QByteArray goodDescriptor = bytes(kMedium + "auto.ini");
  const QByteArray goodSettings = bytes(kMedium + "settings.ini");
  const QByteArray path0 = qgetenv("PATH");
  const Case cases[] = {
      {"archiver missing", [] { qputenv("PATH", "/nonexistent"); }, "Архиватор arj не найден"},
      {"truncated archive", [&] { drive.writeFile(kMedium + "send.arj", goodArchive.left(60)); }, QString()},
      {"other campaign",
       [&] { drive.writeFile(kMedium + "settings.ini", "[defaults]\r\nname=Другие выборы\r\n"); },
       "Носитель создан для другой избирательной кампании!"},
      {"data medium",
       [&] {
         drive.writeFile(kMedium + "auto.ini",
                         "[general]\r\nauto=none\r\nimport=yes\r\n[files]\r\nunion.dbf=a\r\n");
       },
       "Носитель НЕ содержит файлов настройки!"},
      {"key leaving the folder",
       [&] {
         drive.writeFile(kMedium + "auto.ini",
                         "[general]\r\nimport=no\r\n[files]\r\n..\\x=a\r\nunion.dbf=a\r\n");
       },
       QString()},
      {"unknown kind",
       [&] { drive.writeFile(kMedium + "auto.ini", "[general]\r\nimport=no\r\n[files]\r\nunion.dbf=z\r\n"); },
       QString()},
      {"no descriptor", [&] { files::removeFile(kMedium + "auto.ini"); },
       "На носителе необходимых сведений не найдено"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drive.writeFile(kMedium + "send.arj", goodArchive);
    drive.writeFile(kMedium + "auto.ini", goodDescriptor);
    drive.writeFile(kMedium + "settings.ini", goodSettings);
    const QByteArray settingsBefore = bytes(path("l", "settings.ini"));
    c.spoil();
    dialogs.ok(c.box);
    EXPECT_FALSE(exchange::ReadDistributedSetupMedium(*engine, choose()));
    qputenv("PATH", path0);
    ASSERT_EQ(dialogs.texts().size(), 1);
    if (!c.box.isEmpty()) {
      EXPECT_EQ(dialogs.texts().value(0), c.box);
    }
    EXPECT_EQ(bytes(path("a", "union.dbf")), QByteArray("local"));
    EXPECT_EQ(bytes(path("l", "settings.ini")), settingsBefore);
    dialogs.verify();
  }
}

// A file of an earlier medium that cannot leave the archive folder would be
// packed into the medium written, or read as the medium's: both commands stop
// at it.
TEST_F(MediaTest, ALeftFileThatCannotBeDeletedStopsWriterAndReader) {
  table("union", "a", "union.dbf");
  dialogs.ok();
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();

  onMachine(2);
  drive.writeFile(path("arc", "union.dbf"), "earlier medium");
  LockedFile second(drive.host(path("arc", "union.dbf")));
  if (!second.locked()) GTEST_SKIP() << "no immutable files here";
  drive.writeFile(path("a", "union.dbf"), "local");
  const QByteArray settingsBefore = bytes(path("l", "settings.ini"));
  dialogs.ok("Не удалось удалить файлы из папки c:\\Pelvorn\\base2\\arc\\: union.dbf (" +
             LockedFile::reason() + ")");
  EXPECT_FALSE(exchange::ReadDistributedSetupMedium(*engine, choose()));
  dialogs.verify();
  EXPECT_EQ(bytes(path("a", "union.dbf")), QByteArray("local"));
  EXPECT_EQ(bytes(path("l", "settings.ini")), settingsBefore);

  onMachine(1);
  drive.writeFile(path("arc", "union.dbf"), "earlier medium");
  LockedFile first(drive.host(path("arc", "union.dbf")));
  files::removeFile(kMedium + "send.arj");
  files::removeFile(kMedium + "auto.ini");
  dialogs.ok("Не удалось удалить файл c:\\Pelvorn\\base1\\arc\\union.dbf: файл защищён от изменений");
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  EXPECT_FALSE(files::fileExists(kMedium + "send.arj"));
  EXPECT_FALSE(files::fileExists(kMedium + "auto.ini"));
}

// An old descriptor or archive that stays under its name, locked or beside a
// twin whose name differs only in case, would be updated in place or go out
// with the new medium: the writer stops at it, names it and writes no
// descriptor. (A set-up medium that packs nothing carries no archive of its
// own, so an old one left beside it would be unpacked as its.)
TEST_F(MediaTest, AnOldDescriptorOrArchiveThatStaysStopsTheWriter) {
  struct Case {
    const char* what;
    QString stale; // written first
    QString twin;  // the name of the file written beside it, empty for a lock instead
    bool setUp;    // a set-up medium that packs nothing, else a data medium
  };
  const QList<Case> cases{
      {"a twin of the temporary descriptor", path("t", "auto.ini"), "AUTO.INI", false},
      {"the temporary descriptor locked", path("t", "auto.ini"), QString(), false},
      {"a twin of the medium's archive", kMedium + "send.arj", "SEND.ARJ", true},
  };
  // A carrier's earlier data medium: the new one would carry its partrows.
  const QByteArray stale = "[general]\r\nauto=divide\r\nimport=yes\r\npartrows=yes\r\n"
                           "[files]\r\nincome.dbf=a\r\n";
  drive.writeFile(path("a", "persons.dbf"), "t");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& folder : {path("t", ""), kMedium})
      for (const QString& name : QDir(drive.host(folder)).entryList(QDir::Files))
        QFile::remove(drive.host(folder) + "/" + name);
    drive.writeFile(c.stale, stale);
    std::unique_ptr<LockedFile> lock;
    if (c.twin.isEmpty()) {
      lock = std::make_unique<LockedFile>(drive.host(c.stale));
      if (!lock->locked()) {
        // No immutable files here: said aloud, and the other cases still run.
        std::cout << "[ SKIPPED  ] " << c.what << ": no immutable files here\n";
        RecordProperty("skipped", c.what);
        continue;
      }
    } else {
      // Beside the file, not over it: every Windows path finds the one there.
      QFile twin(drive.host(tdbengine::DirOf(c.stale)) + "/" + c.twin);
      ASSERT_TRUE(twin.open(QIODevice::WriteOnly));
      twin.write(stale);
    }
    const QString code = c.setUp ? "204" : "200";
    const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE").filter(code);
    dialogs.ok();
    if (c.setUp)
      exchange::WriteTransferMedium(
          *engine,
          {"divide", "no", exchange::DistributedSetupFiles(-1), true, false, exchange::kSetupDone, 204},
          kMedium);
    else
      exchange::WriteDistributedDataMedium(*engine, choose());
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString box = dialogs.texts().first();
    const QString where = c.stale.startsWith(kMedium) ? " на носителе" : "";
    EXPECT_TRUE(box.startsWith("Не удалось удалить файл " + c.stale + where)) << box.toStdString();
    if (!c.twin.isEmpty()) {
      EXPECT_TRUE(box.contains("отличается только регистром букв")) << box.toStdString();
    }
    dialogs.verify();
    EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter(code), journalBefore);
    // No reader takes the medium.
    EXPECT_FALSE(files::fileExists(kMedium + "auto.ini"));
  }
}

// A data medium that no file of the list reaches, or whose packing left no
// archive, is not written: it says so, and the older medium stays as it was.
TEST_F(MediaTest, ADataMediumWithoutItsArchiveIsNotWritten) {
  const QString nothing = exchange::kNothingToTransfer;
  const QString notMade = "Архив c:\\Pelvorn\\base2\\arc\\send.arj не создан, носитель не записан";
  struct Case {
    const char* what;
    bool entered;      // the machine holds a file of the list
    bool archiverRuns; // arj makes its archive
    QString box;
  };
  const QList<Case> cases{{"no archive made", true, false, notMade},
                          {"nothing entered", false, true, nothing}};
  const auto contents = [&](const QString& file) {
    return files::fileExists(file) ? bytes(file) : "missing";
  };
  const QString fakeArchiver = drive.mapDrive(u'F');
  {
    QFile arj(fakeArchiver + "/arj");
    ASSERT_TRUE(arj.open(QIODevice::WriteOnly));
    arj.write("#!/bin/sh\nexit 0\n");
    arj.close();
    arj.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray path0 = qgetenv("PATH");
  onMachine(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier, complete medium of this machine lies in the folder.
    drive.writeFile(path("a", "persons.dbf"), "earlier");
    dialogs.ok(exchange::kDataDone);
    exchange::WriteDistributedDataMedium(*engine, choose());
    dialogs.verify();
    const QByteArray earlierArchive = contents(kMedium + "send.arj");
    const QByteArray earlierDescriptor = contents(kMedium + "auto.ini");
    files::removeFile(path("a", "persons.dbf"));
    if (c.entered) drive.writeFile(path("a", "persons.dbf"), "new");
    const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE");

    if (!c.archiverRuns) qputenv("PATH", fakeArchiver.toLocal8Bit() + ":" + path0);
    dialogs.ok(c.box);
    exchange::WriteDistributedDataMedium(*engine, choose());
    qputenv("PATH", path0);
    EXPECT_EQ(dialogs.texts(), QStringList({c.box}));
    dialogs.verify();
    EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter("200"), journalBefore.filter("200"));
    // Either way the earlier medium stays as it was.
    EXPECT_EQ(contents(kMedium + "send.arj"), earlierArchive);
    EXPECT_EQ(contents(kMedium + "auto.ini"), earlierDescriptor);
  }
}

// An archiver that runs past its time is stopped, and the box says so.
TEST_F(MediaTest, ArchiverPastItsTimeIsStopped) {
  const QString text = "Архиватор не закончил работу за 1 с и остановлен";
  dialogs.ok(text);
  QString reason;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(exchange::RunAndWait({"/bin/sh", "-c", "sleep 20"}, exchange::kArchiveUnreadable,
                                    std::chrono::milliseconds(300), &reason));
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(reason, text);
  // The limit the readers and writers run under.
  EXPECT_EQ(platform::kProcessTimeLimit, std::chrono::minutes(5));
}

TEST_F(MediaTest, CancelledChooserWritesNothing) {
  table("union", "a", "union.dbf");
  exchange::WriteDistributedSetupMedium(*engine, choose(QString()));
  EXPECT_FALSE(files::fileExists(kMedium + "auto.ini"));
  EXPECT_FALSE(exchange::ReadAutonomousSetupMedium(*engine, choose(QString())));
  EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(MediaTest, ArchiverKeepsCyrillicLongNamesAndIgnoresStoredFolders) {
  const QString folder = drive.mapDrive(u'Y');
  QDir().mkpath(folder + "/sub");
  QByteArray content;
  for (int i = 0; i < 256; ++i)
    content.append(char(i));
  QFile f(folder + "/Сведения о кандидатах, длинное имя.dbf");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
  f.close();
  ASSERT_TRUE(exchange::RunAndWait({"/bin/sh", QString(ROSTERRA_BINARY_DIR "/bin/pack.bat"), folder}));
  const QString other = drive.mapDrive(u'W');
  QFile::copy(folder + "/send.arj", other + "/send.arj");
  ASSERT_TRUE(exchange::RunAndWait({"/bin/sh", QString(ROSTERRA_BINARY_DIR "/bin/unpack.bat"), other}));
  QFile back(other + "/Сведения о кандидатах, длинное имя.dbf");
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), content);

  // An archive made elsewhere with a stored folder: its file lands in the
  // archive folder itself.
  QFile nested(folder + "/sub/nested.txt");
  ASSERT_TRUE(nested.open(QIODevice::WriteOnly));
  nested.write("n");
  nested.close();
  ASSERT_TRUE(
      platform::runAndWait("/bin/sh", {"-c", "arj a -y -r send2.arj sub >/dev/null"}, folder).succeeded());
  const QString third = drive.mapDrive(u'V');
  QFile::copy(folder + "/send2.arj", third + "/send.arj");
  ASSERT_TRUE(exchange::RunAndWait({"/bin/sh", QString(ROSTERRA_BINARY_DIR "/bin/unpack.bat"), third}));
  EXPECT_TRUE(QFileInfo::exists(third + "/nested.txt"));
  EXPECT_FALSE(QFileInfo::exists(third + "/sub"));
}

TEST_F(MediaTest, ShortArchiveNamesAreCopiedBackBesideThemselves) {
  struct Case {
    const char* what;
    QStringList inArchive;    // names written into the archive folder
    QStringList blocked;      // targets that a folder of that name makes unwritable
    QStringList restored;     // long names that must then hold their short name's bytes
    QStringList notThere;     // long names that must not exist
    QStringList failedCopies; // "from>to" of each failure told
  };
  const QList<Case> cases{
      {"both tables with memo files",
       {"rpersons.dbf", "rpersons.dbt", "kpersons.dbf", "kpersons.dbt"},
       {},
       {"rupersons.dbf", "rupersons.dbt", "kdpersons.dbf", "kdpersons.dbt"},
       {},
       {}},
      {"a table without its memo file", {"kpersons.dbf"}, {}, {"kdpersons.dbf"}, {"kdpersons.dbt"}, {}},
      {"a memo file without its table", {"rpersons.dbt"}, {}, {}, {"rupersons.dbt"}, {}},
      {"nothing under a short name", {"persons.dbf"}, {}, {}, {"rupersons.dbf", "kdpersons.dbf"}, {}},
      {"a failed copy stops none of the others",
       {"rpersons.dbf", "rpersons.dbt", "kpersons.dbf"},
       {"rupersons.dbf"},
       {"rupersons.dbt", "kdpersons.dbf"},
       {},
       {"rpersons.dbf>rupersons.dbf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine->ClearDirectory("arc");
    QDir(drive.host(path("arc", ""))).removeRecursively();
    QDir().mkpath(drive.host(path("arc", "")));
    for (const QString& name : c.inArchive)
      drive.writeFile(path("arc", name), name.toLatin1());
    for (const QString& name : c.blocked)
      QDir().mkpath(drive.host(path("arc", name)));

    QStringList expectedFailures;
    for (const QString& pair : c.failedCopies)
      expectedFailures << files::copyFailureText(path("arc", pair.section('>', 0, 0)),
                                                 path("arc", pair.section('>', 1, 1)),
                                                 platform::systemErrorText(EISDIR));
    EXPECT_EQ(exchange::RestoreShortArchiveNames(*engine), expectedFailures);
    for (const QString& name : c.restored) {
      const QString shortName = name.startsWith("ru") ? "r" + name.mid(2) : "k" + name.mid(2);
      EXPECT_EQ(bytes(path("arc", name)), shortName.toLatin1()) << name.toStdString();
    }
    for (const QString& name : c.notThere)
      EXPECT_FALSE(files::fileExists(path("arc", name))) << name.toStdString();
  }
}

// The set-up reader tells the failed copy and sets nothing up.
TEST_F(MediaTest, SetupReaderStopsWhenAShortNameCannotBeRestored) {
  drive.writeFile(path("a", "kdpersons.dbf"), "k");
  const QList<exchange::MediumFile> written{exchange::Packed("a", "kdpersons.dbf", "kpersons.dbf")};
  dialogs.ok();
  exchange::WriteTransferMedium(*engine, {"divide", "no", written, true, false, exchange::kSetupDone, 204},
                                kMedium);
  dialogs.verify();
  onMachine(2);
  // Emptying the archive folder removes files only: the folder keeps the long name taken.
  QDir().mkpath(drive.host(path("arc", "kdpersons.dbf")));
  dialogs.ok(files::copyFailureText(path("arc", "kpersons.dbf"), path("arc", "kdpersons.dbf"),
                                    platform::systemErrorText(EISDIR)) +
             "; настройка с носителя не выполнена; ничего не изменено");
  exchange::SetupReading reading;
  reading.restoreShortNames = true;
  reading.writerFiles = [&](const QString&) { return written; };
  EXPECT_FALSE(exchange::ReadSetupMedium(*engine, choose(), reading));
  EXPECT_FALSE(files::fileExists(path("a", "kdpersons.dbf")));
}

} // namespace

namespace {

using mediatest::entries;
using mediatest::StandInArchiver;

} // namespace

// An archiver that says it is done having written an empty archive, or one
// with its first file only: the writer looks into the archive, names the
// files it lacks, and nothing reaches the medium.
TEST_F(MediaTest, AnArchiveThatLacksAFileWritesNoMedium) {
  const QString realArj = QStandardPaths::findExecutable("arj");
  ASSERT_FALSE(realArj.isEmpty());
  const QString standIns = drive.mapDrive(u'F');
  // pack.bat hands over "a -y -e -i send.arj" and then the files, in the
  // order of their names.
  const QByteArray empty = "#!/bin/sh\n: > send.arj\nexit 0\n";
  const QByteArray firstOnly =
      "#!/bin/sh\nexec " + realArj.toLocal8Bit() + " a -y -e -i send.arj \"$6\" >/dev/null\n";
  table("union", "a", "union.dbf");
  writeText("base1\\list\\regroups.ini", "[regroups]\r\n1=\r\n");
  table("p2list", "a", "p2list.dbf");
  drive.writeFile(path("a", "persons.dbf"), "t");
  drive.writeFile(path("a", "persons.dbt"), "m");
  drive.writeFile(path("a", "account.dbf"), "a");
  struct Case {
    const char* what;
    QByteArray archiver;
    std::function<void()> write;
    QString code;
    QString lacking; // in the writer's order
  };
  const QList<Case> cases{
      {"data medium, empty archive", empty, [&] { exchange::WriteDistributedDataMedium(*engine, choose()); },
       "200", "persons.dbf, persons.dbt, account.dbf"},
      {"data medium, first file only", firstOnly,
       [&] { exchange::WriteDistributedDataMedium(*engine, choose()); }, "200", "persons.dbf, persons.dbt"},
      {"set-up medium, empty archive", empty,
       [&] { exchange::WriteAutonomousSetupMedium(*engine, choose(), "property"); }, "203",
       "union.dbf, regroups.ini, p2list.dbf, persons.dbf, persons.dbt"},
      {"set-up medium, first file only", firstOnly,
       [&] { exchange::WriteAutonomousSetupMedium(*engine, choose(), "property"); }, "203",
       "union.dbf, regroups.ini, persons.dbf, persons.dbt"},
  };
  const QString archive = path("arc", "send.arj");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE").filter(c.code);
    {
      StandInArchiver arj(standIns, c.archiver);
      dialogs.ok();
      c.write();
    }
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString box = dialogs.texts().first();
    EXPECT_TRUE(box.startsWith("Архив " + archive + " ")) << box.toStdString();
    EXPECT_TRUE(box.contains("не содержит файлов: " + c.lacking + ";")) << box.toStdString();
    EXPECT_TRUE(box.endsWith("; носитель не записан")) << box.toStdString();
    EXPECT_EQ(box.contains("не читается"), c.archiver == empty) << box.toStdString();
    dialogs.verify();
    EXPECT_TRUE(entries(drive.host(kMedium)).isEmpty())
        << entries(drive.host(kMedium)).keys().join(' ').toStdString();
    EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter(c.code), journalBefore);
    EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "none");
  }
  // The real archiver packs them all.
  dialogs.ok(exchange::kDataDone);
  exchange::WriteDistributedDataMedium(*engine, choose());
  dialogs.verify();
  EXPECT_EQ(archiveContents(), QStringList({"account.dbf", "persons.dbf", "persons.dbt"}));
}

// A file an earlier medium left in the medium folder goes before anything is
// written, also one the new medium does not carry: a reader would take it for
// the new medium's. One that cannot be removed stops the writer, named.
TEST_F(MediaTest, AnEarlierMediumsFilesNeverGoOutWithANewOne) {
  table("union", "a", "union.dbf");
  drive.writeFile(path("a", "persons.dbf"), "t");
  struct Case {
    const char* what;
    std::function<void()> write;
    QStringList carried; // the medium folder afterwards
  };
  const QList<Case> cases{
      {"distributed set-up medium",
       [&] { exchange::WriteDistributedSetupMedium(*engine, choose()); },
       {"auto.ini", "send.arj", "settings.ini"}},
      {"autonomous set-up medium",
       [&] { exchange::WriteAutonomousSetupMedium(*engine, choose(), "upoldover"); },
       {"auto.ini", "send.arj", "settings.ini"}},
      {"data medium",
       [&] { exchange::WriteDistributedDataMedium(*engine, choose()); },
       {"auto.ini", "send.arj", "settings.ini"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"auto.ini", "send.arj", "settings.ini", "pubun_p.dbf"})
      drive.writeFile(kMedium + name, "earlier medium");
    dialogs.ok();
    c.write();
    dialogs.verify();
    EXPECT_EQ(entries(drive.host(kMedium)).keys(), c.carried);
    EXPECT_NE(bytes(kMedium + "settings.ini"), QByteArray("earlier medium"));
  }
  // The carrier set up from the last set-up medium gets no branches table.
  dialogs.ok();
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  onMachine(2);
  EXPECT_TRUE(exchange::ReadDistributedSetupMedium(*engine, choose()));
  EXPECT_FALSE(files::fileExists(path("l", "pubun_p.dbf")));

  onMachine(1);
  drive.writeFile(kMedium + "pubun_p.dbf", "earlier medium");
  LockedFile locked(drive.host(kMedium + "pubun_p.dbf"));
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE").filter("204");
  const auto mediumBefore = entries(drive.host(kMedium));
  dialogs.ok("Не удалось удалить файл A:\\pubun_p.dbf на носителе: файл защищён от изменений");
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  // Found before anything went: the medium is as it was.
  EXPECT_EQ(entries(drive.host(kMedium)), mediumBefore);
  EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter("204"), journalBefore);
}

// Whatever stands in the way is named, all of it in one box, before anything
// is removed: the medium, the archive folder and the temporary folder stay as
// they were, and a folder is called a folder.
TEST_F(MediaTest, EveryObstacleIsNamedBeforeAnythingIsRemoved) {
  drive.writeFile(path("a", "persons.dbf"), "t");
  const QString medium = drive.host(kMedium);
  const QString arc = drive.host(path("arc", ""));
  const QString temp = drive.host(path("t", ""));
  const auto folderLine = [](const QString& file, const QString& where, const QString& folder) {
    return "Не удалось записать файл " + file + ": " + where + " это имя занято папкой " + folder +
           "; удалите эту папку";
  };
  struct Case {
    const char* what;
    QStringList files;   // host paths written beside what is there
    QStringList folders; // host paths made
    QStringList lines;   // the box's
  };
  const QList<Case> cases{
      {"twin of the medium's descriptor",
       {medium + "/AUTO.INI"},
       {},
       {"Не удалось удалить файл A:\\auto.ini на носителе: этим именем называется и файл A:\\AUTO.INI, чьё "
        "имя отличается только регистром букв; удалите его"}},
      {"a folder for the medium's descriptor",
       {},
       {medium + "/AUTO.INI"},
       {folderLine("A:\\auto.ini", "на носителе", "A:\\AUTO.INI")}},
      {"a folder for the medium's settings",
       {},
       {medium + "/Settings.ini"},
       {folderLine("A:\\settings.ini", "на носителе", "A:\\Settings.ini")}},
      {"one in each folder",
       {medium + "/SEND.ARJ"},
       {temp + "/AUTO.INI", arc + "/PERSONS.DBF"},
       {folderLine(path("t", "auto.ini"), "во временной папке", path("t", "AUTO.INI")),
        "Не удалось скопировать файл " + path("a", "persons.dbf") + " в " + path("arc", "persons.dbf") +
            ": в папке архива это имя занято папкой " + path("arc", "PERSONS.DBF") + "; удалите эту папку",
        "Не удалось удалить файл A:\\send.arj на носителе: этим именем называется и файл A:\\SEND.ARJ, чьё "
        "имя отличается только регистром букв; удалите его"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier, complete medium; its descriptor is given up for a folder.
    dialogs.ok(exchange::kDataDone);
    exchange::WriteDistributedDataMedium(*engine, choose());
    dialogs.verify();
    for (const QString& folder : c.folders) {
      QFile::remove(folder.section('/', 0, -2) + "/" + folder.section('/', -1).toLower());
      QDir().mkpath(folder);
    }
    for (const QString& file : c.files) {
      QFile twin(file);
      ASSERT_TRUE(twin.open(QIODevice::WriteOnly));
      twin.write("twin");
    }
    const auto before = std::make_tuple(entries(medium), entries(arc), entries(temp));
    const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE");
    dialogs.ok(c.lines.join('\n'));
    exchange::WriteDistributedDataMedium(*engine, choose());
    dialogs.verify();
    EXPECT_TRUE(std::make_tuple(entries(medium), entries(arc), entries(temp)) == before);
    EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE"), journalBefore);
    for (const QString& folder : c.folders)
      QDir(folder).removeRecursively();
    for (const QString& file : c.files)
      QFile::remove(file);
  }
  dialogs.ok(exchange::kDataDone);
  exchange::WriteDistributedDataMedium(*engine, choose());
  dialogs.verify();
}

// A medium whose last step fails (here its descriptor is gone before it can
// be copied) keeps nothing of this run: the files already put there are
// taken back, and the earlier medium's file is put back as it was.
TEST_F(MediaTest, AMediumThatCannotBeCompletedKeepsNothingNew) {
  const QString realArj = QStandardPaths::findExecutable("arj");
  ASSERT_FALSE(realArj.isEmpty());
  table("union", "a", "union.dbf");
  table("pubun_p", "l", "pubun_p.dbf");
  // Packs in the archive folder, having removed the temporary descriptor.
  StandInArchiver arj(drive.mapDrive(u'F'), "#!/bin/sh\nrm -f ../trash/auto.ini\nexec " +
                                                realArj.toLocal8Bit() + " \"$@\" >/dev/null\n");
  drive.writeFile(kMedium + "settings.ini", "earlier medium");
  dialogs.ok(
      files::copyFailureText(path("t", "auto.ini"), kMedium + "auto.ini", QStringLiteral("файла нет")) +
      "; новый носитель не записан, прежний носитель оставлен");
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  EXPECT_EQ(entries(drive.host(kMedium)), (QMap<QString, QByteArray>{{"settings.ini", "earlier medium"}}))
      << entries(drive.host(kMedium)).keys().join(' ').toStdString();
  EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter("204"), QStringList());
}

// A file the writer removes or rewrites that refuses it, or a folder it
// writes into that takes no file or gives up none, is found with the other
// obstacles, before anything is removed: one box names each, and the medium,
// the archive folder, the temporary folder and the own role stay as they were.
TEST_F(MediaTest, ALockedFileOrFolderIsNamedBeforeAnythingIsRemoved) {
  table("union", "a", "union.dbf");
  table("pubun_p", "l", "pubun_p.dbf");
  const QString medium = drive.host(kMedium);
  const QString arc = drive.host(path("arc", ""));
  const QString temp = drive.host(path("t", ""));
  const QString fileLocked = ": файл защищён от изменений";
  const QString folderLocked = ": папка защищена от изменений";
  const QString tempLine = "Не удалось записать файлы во временную папку " + path("t", "") + folderLocked;
  const QString arcFileLine = "Не удалось удалить файл " + path("arc", "union.dbf") + fileLocked;
  const QString mediumFolderLine = "Не удалось записать файлы на носитель A:\\" + folderLocked;
  const auto onMedium = [&](const QString& name) {
    return "Не удалось удалить файл A:\\" + name + " на носителе" + fileLocked;
  };
  struct Lock {
    QString hostPath;
    LockedFile::Kind kind;
  };
  const auto immutable = [](const QString& hostPath) { return Lock{hostPath, LockedFile::Immutable}; };
  const auto appendOnly = [](const QString& hostPath) { return Lock{hostPath, LockedFile::AppendOnly}; };
  struct Case {
    const char* what;
    QList<Lock> locks;
    bool autonomous; // the autonomous set-up writer, which makes the machine the main one
    QStringList lines;
  };
  const QList<Case> cases{
      {"the medium's settings", {immutable(medium + "/settings.ini")}, false, {onMedium("settings.ini")}},
      {"the medium's archive", {immutable(medium + "/send.arj")}, false, {onMedium("send.arj")}},
      {"the medium's branches", {immutable(medium + "/pubun_p.dbf")}, false, {onMedium("pubun_p.dbf")}},
      {"the medium's descriptor, append-only",
       {appendOnly(medium + "/auto.ini")},
       false,
       {onMedium("auto.ini")}},
      {"the temporary descriptor",
       {immutable(temp + "/auto.ini")},
       false,
       {"Не удалось удалить файл " + path("t", "auto.ini") + fileLocked}},
      {"the temporary folder", {immutable(temp)}, false, {tempLine}},
      {"a file of the archive folder", {immutable(arc + "/union.dbf")}, false, {arcFileLine}},
      {"the archive folder",
       {immutable(arc)},
       false,
       {"Не удалось записать файлы в папку архива " + path("arc", "") + folderLocked}},
      {"the medium folder", {immutable(medium)}, false, {mediumFolderLine}},
      {"the medium folder takes files but gives up none", {appendOnly(medium)}, false, {mediumFolderLine}},
      {"the settings.ini that takes the own role",
       {immutable(drive.host(path("l", "settings.ini")))},
       true,
       {"Не удалось записать файл " + path("l", "settings.ini") + fileLocked}},
      {"one in each folder",
       {immutable(medium + "/settings.ini"), immutable(temp), immutable(arc + "/union.dbf")},
       false,
       {tempLine, arcFileLine, onMedium("settings.ini")}},
  };
  const auto write = [&](bool autonomous) {
    if (autonomous)
      exchange::WriteAutonomousSetupMedium(*engine, choose(), "upoldover");
    else
      exchange::WriteDistributedSetupMedium(*engine, choose());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier, complete medium of the same writer; the own role set back.
    dialogs.ok(exchange::kSetupDone);
    write(c.autonomous);
    dialogs.verify();
    drive.writeFile(kMedium + "pubun_p.dbf", bytes(path("l", "pubun_p.dbf")));
    CampaignSettings(path("l", "settings.ini")).setMachineRole("none");
    const auto before = std::make_tuple(entries(medium), entries(arc), entries(temp));
    const QByteArray settingsBefore = bytes(path("l", "settings.ini"));
    const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE");
    {
      std::vector<std::unique_ptr<LockedFile>> locks;
      for (const Lock& lock : c.locks) {
        locks.push_back(std::make_unique<LockedFile>(lock.hostPath, lock.kind));
        if (!locks.back()->locked()) GTEST_SKIP() << "no immutable files here";
      }
      dialogs.ok(c.lines.join('\n'));
      write(c.autonomous);
      dialogs.verify();
    }
    EXPECT_TRUE(std::make_tuple(entries(medium), entries(arc), entries(temp)) == before);
    EXPECT_EQ(bytes(path("l", "settings.ini")), settingsBefore);
    EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE"), journalBefore);
  }
  // Nothing left in the way: the medium is written.
  dialogs.ok(exchange::kSetupDone);
  write(false);
  dialogs.verify();
}

// An archiver that says it is done having stored a member nobody handed it
// (a folder entry, a name stored a second time over another file's data) or
// a file's name over another file's data: the writer names it and writes no
// medium, and the autonomous set-up writer keeps its own role.
TEST_F(MediaTest, AnArchiveHoldingWhatWasNotPackedWritesNoMedium) {
  table("union", "a", "union.dbf");
  writeText("base1\\list\\regroups.ini", "[regroups]\r\n1=\r\n");
  table("p2list", "a", "p2list.dbf");
  drive.writeFile(path("a", "persons.dbf"), "persons of this machine");
  drive.writeFile(path("a", "account.dbf"), "accounts of this machine");
  const QString standIns = drive.mapDrive(u'F');
  const QString archive = path("arc", "send.arj");
  enum class Craft { FolderEntry, NameTwice, OtherData, ExtraFile };
  struct Case {
    const char* what;
    bool autonomous; // else the distributed-input data medium
    Craft craft;
  };
  const QList<Case> cases{
      {"set-up medium, a folder entry", true, Craft::FolderEntry},
      {"set-up medium, a name stored twice", true, Craft::NameTwice},
      {"set-up medium, a name over another file's data", true, Craft::OtherData},
      {"set-up medium, a plain file nobody packed", true, Craft::ExtraFile},
      {"data medium, a folder entry", false, Craft::FolderEntry},
      {"data medium, a name stored twice", false, Craft::NameTwice},
      {"data medium, a name over another file's data", false, Craft::OtherData},
      {"data medium, a plain file nobody packed", false, Craft::ExtraFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto write = [&] {
      if (c.autonomous)
        exchange::WriteAutonomousSetupMedium(*engine, choose(), "property");
      else
        exchange::WriteDistributedDataMedium(*engine, choose());
    };
    // What the genuine archive holds, as its files.
    dialogs.ok(c.autonomous ? exchange::kSetupDone : exchange::kDataDone);
    write();
    dialogs.verify();
    CampaignSettings(path("l", "settings.ini")).setMachineRole("none");
    const QStringList names = archiveContents();
    ASSERT_GE(names.size(), 2);
    const QString staging = drive.mapDrive(u'S');
    for (const QString& name : names)
      QFile::copy(drive.host("X:\\" + name), staging + "/" + name);
    const QString first = names[0];
    const QByteArray otherBytes = bytes("X:\\" + names[1]);
    QByteArray crafted;
    QString fault;
    if (c.craft == Craft::FolderEntry) {
      crafted = RetypeMember(ArchiveOf(staging, names + QStringList{"sub"}), "sub", 3);
      fault = "содержит не упакованные в него файлы: sub (не файл)";
    } else if (c.craft == Craft::NameTwice) {
      drive.writeFile("S:\\again", otherBytes);
      crafted = RenameMember(ArchiveOf(staging, names + QStringList{"again"}), "again", first.toUtf8());
      fault = "содержит не упакованные в него файлы: " + first + " (повторно)";
    } else if (c.craft == Craft::OtherData) {
      drive.writeFile("S:\\" + first, otherBytes);
      crafted = ArchiveOf(staging, names);
      fault = "хранит под именами файлов не их данные: " + first;
    } else {
      drive.writeFile("S:\\extra.dbf", otherBytes);
      crafted = ArchiveOf(staging, names + QStringList{"extra.dbf"});
      fault = "содержит не упакованные в него файлы: extra.dbf";
    }
    drive.writeFile("F:\\crafted.arj", crafted);
    const QString code = c.autonomous ? "203" : "200";
    const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE").filter(code);
    {
      StandInArchiver arj(standIns,
                          "#!/bin/sh\ncp '" + drive.host("F:\\crafted.arj").toLocal8Bit() + "' send.arj\n");
      const auto mediumBefore = entries(drive.host(kMedium));
      dialogs.ok("Архив " + archive + " " + fault + "; носитель не записан");
      write();
      dialogs.verify();
      // The earlier medium is left whole.
      EXPECT_EQ(entries(drive.host(kMedium)), mediumBefore);
    }
    EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter(code), journalBefore);
    EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "none");
  }
}

// Until the new medium is made, checked and known to fit, the earlier one is
// left whole: an archiver missing or failing, an archive refused, a
// descriptor that cannot be written or a medium without room for the new,
// larger files changes nothing on it, and the box says what failed.
TEST_F(MediaTest, TheEarlierMediumStaysWholeUntilTheNewOneIsWritten) {
  table("union", "a", "union.dbf");
  table("pubun_p", "l", "pubun_p.dbf");
  const QString standIns = drive.mapDrive(u'F');
  const QString medium = drive.host(kMedium);
  const QString temp = drive.host(path("t", ""));
  const QByteArray association = bytes(path("a", "union.dbf"));
  std::unique_ptr<LockedFile> tempLocked;
  struct Case {
    const char* what;
    QByteArray archiver;           // a stand-in's script; empty: the real one
    bool noArchiver = false;       // no arj on the PATH
    std::function<void()> arrange; // before the write, undone by the cleanup
    QString box;                   // how the one box begins
    QString boxEnd;                // how it ends
  };
  const auto noRoom = [&] {
    // The new medium is larger than the earlier one, and the medium's drive
    // has nothing free beyond what the earlier medium takes.
    QByteArray noise(8192, '\0');
    QRandomGenerator seeded(100);
    for (char& byte : noise)
      byte = char(seeded.bounded(256));
    drive.writeFile(path("a", "union.dbf"), association + noise);
    files::setFreeSpaceHook([medium](const QString& host) -> std::optional<files::FreeRoom> {
      return files::FreeRoom{host == medium ? 0 : qint64(1) << 30, 1};
    });
  };
  const auto lockTempWhenArchiveFolderClears = [&] {
    files::setRemoveHook([&](const QString& host) {
      if (host.contains("/arc/") && !tempLocked) tempLocked = std::make_unique<LockedFile>(temp);
    });
  };
  const QList<Case> cases{
      {"archiver missing", {}, true, {}, "Архиватор arj не найден", {}},
      {"archiver failing", "#!/bin/sh\nexit 3\n", false, {}, "Архиватор завершился с ошибкой (код 3)", {}},
      {"archive refused",
       "#!/bin/sh\n: > send.arj\n",
       false,
       {},
       "Архив " + path("arc", "send.arj") + " ",
       "; носитель не записан"},
      {"descriptor not written", {}, false, lockTempWhenArchiveFolderClears, {}, "; носитель не записан"},
      {"medium without room",
       {},
       false,
       noRoom,
       "Носитель не записан: в папке A:\\ недостаточно места, нужно ",
       "прежний носитель оставлен как был"},
  };
  for (const bool autonomous : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (autonomous ? ", autonomous set-up" : ", distributed set-up"));
      const auto write = [&] {
        if (autonomous)
          exchange::WriteAutonomousSetupMedium(*engine, choose(), "upoldover");
        else
          exchange::WriteDistributedSetupMedium(*engine, choose());
      };
      // An earlier, complete medium of the same writer; the own role set back.
      dialogs.ok(exchange::kSetupDone);
      write();
      dialogs.verify();
      CampaignSettings(path("l", "settings.ini")).setMachineRole("none");
      const auto before = entries(medium);
      ASSERT_TRUE(before.contains("send.arj"));
      const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE").filter("204");
      {
        std::unique_ptr<StandInArchiver> arj;
        if (!c.archiver.isEmpty()) arj = std::make_unique<StandInArchiver>(standIns, c.archiver);
        const QByteArray path0 = qgetenv("PATH");
        if (c.noArchiver) qputenv("PATH", "/nonexistent");
        if (c.arrange) c.arrange();
        dialogs.ok();
        write();
        qputenv("PATH", path0);
        files::setRemoveHook({});
        files::setFreeSpaceHook({});
        tempLocked.reset();
        drive.writeFile(path("a", "union.dbf"), association);
      }
      ASSERT_EQ(dialogs.texts().size(), 1);
      const QString box = dialogs.texts().first();
      EXPECT_TRUE(box.startsWith(c.box)) << box.toStdString();
      EXPECT_TRUE(box.endsWith(c.boxEnd)) << box.toStdString();
      dialogs.verify();
      EXPECT_EQ(entries(medium), before);
      EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter("204"), journalBefore);
      EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "none");
    }
  }
}

// The room check counts what the medium's file system gives each file: whole
// blocks, at least one per file, the earlier medium's files likewise. A
// medium with the bytes of the new files free, but not their blocks, is
// refused and left as it was; one with just their blocks free takes them.
TEST_F(MediaTest, RoomIsCountedInTheMediumsBlocks) {
  table("union", "a", "union.dbf");
  table("pubun_p", "l", "pubun_p.dbf");
  const QString medium = drive.host(kMedium);
  const QStringList names{"auto.ini", "send.arj", "settings.ini", "pubun_p.dbf"};
  // The new medium's files and their sizes, from a first write.
  dialogs.ok(exchange::kSetupDone);
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  constexpr qint64 kBlock = 4096;
  qint64 bytes = 0;
  qint64 blocks = 0;
  for (const QString& name : names) {
    const qint64 size = *files::fileSize(kMedium + name);
    ASSERT_LT(size, kBlock) << name.toStdString();
    bytes += size;
    blocks += kBlock;
  }
  // The campaign's tables and settings, which no write changes.
  const auto dataFolders = [&] {
    return std::make_pair(entries(drive.host(path("a", ""))), entries(drive.host(path("l", ""))));
  };
  const auto data = dataFolders();
  struct Case {
    const char* what;
    QMap<QString, QByteArray> earlier; // the medium before the write
    qint64 free;                       // what its drive has free
    bool written;
  };
  // Two small files of an earlier medium free two whole blocks.
  const QMap<QString, QByteArray> small{{"auto.ini", "[general]\r\n"}, {"settings.ini", ""}};
  const QList<Case> cases{
      {"every byte free, not every block", {}, blocks - 1, false},
      {"every block free", {}, blocks, true},
      {"the earlier files' blocks make the room", small, blocks - 2 * kBlock, true},
      {"one byte short with the earlier files' blocks", small, blocks - 2 * kBlock - 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(c.free, bytes);
    QDir(medium).removeRecursively();
    QDir().mkpath(medium);
    for (auto it = c.earlier.begin(); it != c.earlier.end(); ++it)
      drive.writeFile(kMedium + it.key(), it.value());
    const auto before = entries(medium);
    const qint64 free = c.free;
    files::setFreeSpaceHook([medium, free](const QString& host) -> std::optional<files::FreeRoom> {
      if (host == medium) return files::FreeRoom{free, kBlock};
      return files::FreeRoom{qint64(1) << 30, kBlock};
    });
    if (c.written)
      dialogs.ok(exchange::kSetupDone);
    else
      dialogs.ok(
          QStringLiteral("Носитель не записан: в папке A:\\ недостаточно места, нужно %1 байт, свободно "
                         "%2 байт (с местом файлов прежнего носителя); прежний носитель оставлен как был")
              .arg(blocks)
              .arg(c.free + kBlock * c.earlier.size()));
    exchange::WriteDistributedSetupMedium(*engine, choose());
    files::setFreeSpaceHook({});
    dialogs.verify();
    if (c.written) {
      QStringList written = names;
      written.sort();
      EXPECT_EQ(entries(medium).keys(), written) << entries(medium).keys().join(' ').toStdString();
    } else {
      EXPECT_EQ(entries(medium), before);
    }
    EXPECT_EQ(dataFolders(), data);
  }
}

// The earlier medium's descriptor goes before any other of its files: a
// write cut short among the removals leaves no descriptor over part of an
// earlier medium, which a reader would take for a whole one.
TEST_F(MediaTest, TheEarlierMediumsDescriptorGoesFirst) {
  table("union", "a", "union.dbf");
  table("pubun_p", "l", "pubun_p.dbf");
  dialogs.ok(exchange::kSetupDone);
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  const QString medium = drive.host(kMedium);
  const auto earlier = entries(medium);
  ASSERT_EQ(earlier.size(), 4);
  // The write is cut at the earlier medium's last file: it stays in the way
  // as a folder would.
  QStringList removed;
  files::setRemoveHook([&](const QString& host) {
    if (!host.startsWith(medium + "/")) return;
    removed << host.mid(medium.size() + 1);
    if (removed.size() == 4) {
      QFile::remove(host);
      QDir().mkpath(host);
    }
  });
  dialogs.ok();
  exchange::WriteDistributedSetupMedium(*engine, choose());
  files::setRemoveHook({});
  dialogs.verify();
  ASSERT_EQ(removed.size(), 4);
  EXPECT_EQ(removed.first(), "auto.ini");
  const auto after = entries(medium);
  EXPECT_FALSE(after.contains("auto.ini")) << after.keys().join(' ').toStdString();
  EXPECT_EQ(after.value(removed.last()), "<folder>");
  // The reader finds no medium there.
  QDir(medium + "/" + removed.last()).removeRecursively();
  onMachine(2);
  dialogs.ok("На носителе необходимых сведений не найдено");
  EXPECT_FALSE(exchange::ReadDistributedSetupMedium(*engine, choose()));
  dialogs.verify();
}

// A file of the earlier medium that is the very file a copy of this run
// reads (here the medium's settings.ini, a link to the list folder's) is
// never removed: the write is refused before the medium is touched.
TEST_F(MediaTest, AMediumFileThatIsTheSourceOfACopyIsNotRemoved) {
  table("union", "a", "union.dbf");
  const QString medium = drive.host(kMedium);
  ASSERT_TRUE(QFile::link(drive.host(path("l", "settings.ini")), medium + "/settings.ini"));
  const auto before = entries(medium);
  const QByteArray settingsBytes = bytes(path("l", "settings.ini"));
  dialogs.ok("Носитель не записан: файл A:\\settings.ini на носителе — это тот же файл, что " +
             path("l", "settings.ini") + ", который копируется на носитель");
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  EXPECT_EQ(entries(medium), before);
  EXPECT_TRUE(QFileInfo(medium + "/settings.ini").isSymLink());
  EXPECT_EQ(bytes(path("l", "settings.ini")), settingsBytes);
}

// A copy to the medium that fails once the earlier medium's files are gone
// (here a medium that takes no file as large as the new archive, as a full
// one that stays full) takes back what this run put there; the earlier
// archive, as large, cannot go back either: the medium is left without a
// descriptor, the earlier medium's files stay on the machine, and the box
// names the folder that holds them.
TEST_F(MediaTest, ACopyFailingOnAMediumThatStaysFullNamesTheFolderHoldingTheEarlierMedium) {
  table("union", "a", "union.dbf");
  dialogs.ok(exchange::kSetupDone);
  exchange::WriteDistributedSetupMedium(*engine, choose());
  dialogs.verify();
  const auto earlier = entries(drive.host(kMedium));
  const qint64 settingsSize = *files::fileSize(path("l", "settings.ini"));
  ASSERT_GT(*files::fileSize(path("arc", "send.arj")), settingsSize);
  std::unique_ptr<testsupport::FileSizeLimit> full;
  files::setRemoveHook([&](const QString& host) {
    if (host == drive.host(kMedium + "auto.ini"))
      full = std::make_unique<testsupport::FileSizeLimit>(settingsSize);
  });
  dialogs.ok();
  exchange::WriteDistributedSetupMedium(*engine, choose());
  files::setRemoveHook({});
  full.reset();
  ASSERT_EQ(dialogs.texts().size(), 1);
  const QString box = dialogs.texts().first();
  const QString kept = path("t", "oldmedium\\");
  EXPECT_TRUE(box.startsWith("Не удалось скопировать файл " + path("arc", "send.arj") + " в A:\\send.arj"))
      << box.toStdString();
  EXPECT_TRUE(
      box.contains("; новый носитель не записан, прежний не восстановлен: Не удалось скопировать файл " +
                   kept + "send.arj в A:\\send.arj"))
      << box.toStdString();
  EXPECT_TRUE(box.endsWith("; файлы прежнего носителя сохранены в папке " + kept)) << box.toStdString();
  dialogs.verify();
  // What came back is the earlier medium's; no descriptor stands over it.
  auto partly = earlier;
  partly.remove("auto.ini");
  partly.remove("send.arj");
  EXPECT_EQ(entries(drive.host(kMedium)), partly)
      << entries(drive.host(kMedium)).keys().join(' ').toStdString();
  EXPECT_EQ(entries(drive.host(kept)), earlier);
  EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter("204").size(), 1);
}

// A set-up medium of which nothing of its archive arrives (no send.arj while
// [files] names files from it, an archive that unpacks to none of them, a
// medium taken out while it is read) is refused with a box before the journal
// record, before any file is installed and before the role changes, by both
// set-up readers.
TEST_F(MediaTest, ASetUpMediumWhoseArchiveNeverArrivedIsRefused) {
  table("union", "a", "union.dbf");
  writeText("base1\\list\\regroups.ini", "[regroups]\r\n1=\r\n");
  table("p2list", "a", "p2list.dbf");
  drive.writeFile(path("a", "persons.dbf"), "persons of the main machine");
  const QString standIns = drive.mapDrive(u'F');
  const QString medium = drive.host(kMedium);
  const QString noArchive =
      "Носитель не принят: на носителе нет архива A:\\send.arj, а файлы из него указаны в "
      "auto.ini: ";
  const QString nothingUnpacked =
      "Носитель не принят: из архива A:\\send.arj не распакован ни один из файлов, указанных в auto.ini: ";
  const QString takenOut =
      "Носитель не принят: файл A:\\auto.ini пропал с носителя во время чтения (носитель извлечён?)";
  struct Reader {
    const char* what;
    std::function<void()> write;
    std::function<bool()> read;
    QString listed; // the archive's files as [files] names them
  };
  const QList<Reader> readers{
      {"autonomous", [&] { exchange::WriteAutonomousSetupMedium(*engine, choose(), "property"); },
       [&] { return exchange::ReadAutonomousSetupMedium(*engine, choose()); },
       "union.dbf, regroups.ini, p2list.dbf, persons.dbf, persons.dbt"},
      {"distributed", [&] { exchange::WriteDistributedSetupMedium(*engine, choose()); },
       [&] { return exchange::ReadDistributedSetupMedium(*engine, choose()); }, "union.dbf"},
  };
  struct Case {
    const char* what;
    std::function<void()> spoil;
    QString box;
    bool unpacksNothing = false; // an archiver that says it is done having unpacked nothing
  };
  const QList<Case> cases{
      {"no archive", [&] { QFile::remove(medium + "/send.arj"); }, noArchive},
      {"an archive that unpacks to nothing", {}, nothingUnpacked, true},
      {"taken out while read",
       [&] {
         // Gone as the archive folder is cleared, after the descriptor was read.
         drive.writeFile(path("arc", "earlier.dbf"), "an earlier medium's");
         files::setRemoveHook([medium](const QString&) {
           for (const char* name : {"auto.ini", "send.arj", "settings.ini", "pubun_p.dbf"})
             QFile::remove(medium + "/" + name);
         });
       },
       takenOut},
  };
  for (const Reader& r : readers) {
    onMachine(1);
    dialogs.ok(exchange::kSetupDone);
    r.write();
    dialogs.verify();
    const auto good = entries(medium);
    onMachine(2);
    drive.writeFile(path("a", "union.dbf"), "local");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.what) + ", " + c.what);
      for (const QString& name : entries(medium).keys())
        QFile::remove(medium + "/" + name);
      for (auto it = good.begin(); it != good.end(); ++it)
        drive.writeFile(kMedium + it.key(), it.value());
      const auto actualBefore = entries(drive.host(path("a", "")));
      const QByteArray settingsBefore = bytes(path("l", "settings.ini"));
      const QStringList journalBefore = column(path("log", "log.dbf"), "ACTN_CODE").filter("202");
      std::unique_ptr<StandInArchiver> arj;
      if (c.unpacksNothing) arj = std::make_unique<StandInArchiver>(standIns, "#!/bin/sh\nexit 0\n");
      if (c.spoil) c.spoil();
      const QString box = (c.box == takenOut ? c.box : c.box + r.listed) + "; ничего не изменено";
      dialogs.ok(box);
      EXPECT_FALSE(r.read());
      files::setRemoveHook({});
      arj.reset();
      dialogs.verify();
      EXPECT_EQ(entries(drive.host(path("a", ""))), actualBefore);
      EXPECT_EQ(bytes(path("l", "settings.ini")), settingsBefore);
      EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter("202"), journalBefore);
    }
  }
}

// The distributed set-up reader takes the settings.ini its medium lists from
// beside the archive; gone from the medium (taken out as it is read), the
// set-up stops with a box naming what it did not find, before the settings
// or the role change. A branches table the main machine did not have is
// passed over.
TEST_F(MediaTest, ADistributedSetUpWhoseSettingsAreGoneStopsBeforeTheRoleChanges) {
  const auto writeDivisionMedium = [&] {
    dialogs.ok(exchange::kSetupDone);
    EXPECT_TRUE(exchange::WriteTransferMedium(
        *engine,
        {"divide", "no", exchange::DistributedSetupFiles(-1), true, false, exchange::kSetupDone, 204},
        kMedium));
    dialogs.verify();
  };
  writeDivisionMedium();
  onMachine(2);
  const QByteArray settingsBefore = bytes(path("l", "settings.ini"));
  drive.writeFile(path("arc", "earlier.dbf"), "an earlier medium's");
  const QString medium = drive.host(kMedium);
  files::setRemoveHook([medium](const QString&) { QFile::remove(medium + "/settings.ini"); });
  dialogs.ok("Настройка с носителя не выполнена: на носителе не найдены файлы, указанные в его auto.ini: "
             "A:\\settings.ini, A:\\pubun_p.dbf (носитель извлечён?); ничего не изменено");
  EXPECT_FALSE(exchange::ReadDistributedSetupMedium(*engine, choose()));
  files::setRemoveHook({});
  dialogs.verify();
  EXPECT_EQ(bytes(path("l", "settings.ini")), settingsBefore);

  onMachine(1);
  writeDivisionMedium();
  onMachine(2);
  EXPECT_TRUE(exchange::ReadDistributedSetupMedium(*engine, choose()));
  EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "divide");
  EXPECT_FALSE(files::fileExists(path("l", "pubun_p.dbf")));
}
