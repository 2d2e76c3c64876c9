// Folder maintenance, archives and backups.
#include "campaigns_fixture.h"
#include "engine/aftersave.h"
#include "engine/tablefiles.h"
#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/flushgroup.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "support/file_size_limit.h"
#include "support/locked_file.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

class Folders : public CampaignsFixture {
protected:
  // The two restores, each from a folder of its own.
  struct Restore {
    const char* what;
    QString folder;
    std::function<bool()> restore;
  };
  std::vector<Restore> restores() {
    return {{"a backup", "base1\\backup\\2024_5_3\\manual",
             [this] { return engine->RestoreDatabase(1, "2024_5_3\\manual"); }},
            {"an archive", "base1\\arc\\arc01", [this] { return engine->RestoreDirectory("a", "arc01"); }}};
  }
  void fill(const QString& relativeFolder, const QStringList& names) {
    for (const QString& name : names)
      writeText(relativeFolder + "\\" + name, name);
  }
};

TEST_F(Folders, ClearDirectoryLeavesSubFoldersAndHiddenFiles) {
  fill("out", {"union.txt", "prop.txt", ".hidden", "sub\\inner.txt"});
  // A file unpacked from an archive made on DOS: the "\" is part of its name.
  QFile dosName(drive.host(winPath("out")) + "/a\\b.txt");
  ASSERT_TRUE(dosName.open(QIODevice::WriteOnly));
  dosName.close();
  engine->ClearDirectory("o");
  EXPECT_EQ(filesIn("out"), QStringList({".hidden"}));
  EXPECT_TRUE(exists("out\\sub\\inner.txt"));
  EXPECT_EQ(journal(), QStringList({"5 c:\\Pelvorn\\out\\"}));
}

// The clearing of the out folder is its own last guard: a folder of the data
// is named in one box and keeps its files, whoever asked. The program may
// live in the data root: then its clean folder (the plug-in's templates) is
// data with all under it, and the out folder beside it is not. Names to keep
// stay, whatever their case.
TEST_F(Folders, ClearDirectoryKeepsTheDataAndTheNamesItIsGiven) {
  platform::setProgramDir(winPath(""));
  const auto restore = qScopeGuard([] { platform::setProgramDir(QString()); });
  fill("clean\\plugin", {"signers.dbf"});
  for (const QString refused : {"clean", "clean\\plugin", "base1\\actual"}) {
    SCOPED_TRACE(refused.toStdString());
    fill(refused, {"keep.dbf"});
    engine->OutDir = winPath(refused + "\\");
    dialogs.ok("Папка выгрузки " + engine->OutDir + " — папка данных программы. Файлы не удалены.");
    EXPECT_FALSE(engine->ClearDirectory("o"));
    dialogs.verify();
    EXPECT_TRUE(exists(refused + "\\keep.dbf"));
  }
  EXPECT_TRUE(exists("clean\\plugin\\signers.dbf"));
  EXPECT_EQ(journal(), QStringList());

  engine->OutDir = winPath("out\\");
  fill("out", {"PERSONS.DBF", "persons.dbt", "union.txt"});
  EXPECT_TRUE(engine->ClearDirectory("o", {"persons.dbf", "persons.dbt", "plist.dbf"}));
  EXPECT_EQ(filesIn("out"), QStringList({"PERSONS.DBF", "persons.dbt"}));
}

// Whatever is no full path from a drive letter names a folder that hangs on
// the current one, or none the program can tell: the guard refuses it for
// every use with one box naming the key, before the command changes
// anything. A drive that is not mapped is refused too; a missing folder only
// where the command writes.
TEST_F(Folders, TheOutFolderGuardRefusesWhatIsNoFullPath) {
  using Use = tdbengine::OutFolderUse;
  const auto notFull = [](const QString& folder) {
    return "Папка выгрузки «" + folder +
           "» не задана полным путём: проверьте ключ outdir раздела [databasedirs] главного файла "
           "настроек. Сведения не изменены.";
  };
  const QString unmapped = "Диск Q: не подключён (путь q:\\out\\). Сведения не изменены.";
  const QString unmappedMissing = "Папка выгрузки q:\\out\\ не найдена. Сведения не изменены.";
  const QString missing = "Папка выгрузки c:\\Pelvorn\\gone\\ не найдена. Сведения не изменены.";
  const struct {
    const char* outDir;
    QString cleared, filled; // the box, empty when the folder passes
  } cases[] = {
      {"", notFull(""), notFull("")},
      {"out\\", notFull("out\\"), notFull("out\\")},
      {"out", notFull("out"), notFull("out")},
      {"c:Pelvorn\\out\\", notFull("c:Pelvorn\\out\\"), notFull("c:Pelvorn\\out\\")},
      {"\\Pelvorn\\out\\", notFull("\\Pelvorn\\out\\"), notFull("\\Pelvorn\\out\\")},
      {"..\\Pelvorn\\out\\", notFull("..\\Pelvorn\\out\\"), notFull("..\\Pelvorn\\out\\")},
      {"\\\\?\\c:\\Pelvorn\\out\\", notFull("\\\\?\\c:\\Pelvorn\\out\\"),
       notFull("\\\\?\\c:\\Pelvorn\\out\\")},
      {"\\\\server\\share\\out\\", notFull("\\\\server\\share\\out\\"), notFull("\\\\server\\share\\out\\")},
      {"c:/Pelvorn/out/", notFull("c:/Pelvorn/out/"), notFull("c:/Pelvorn/out/")},
      {"q:\\out\\", unmapped, unmappedMissing},
      {"c:\\Pelvorn\\gone\\", "", missing},
      {"c:\\Pelvorn\\out\\", "", ""},
      {"C:\\PELVORN\\OUT\\", "", ""},
  };
  fill("out", {"union.txt"});
  for (const auto& c : cases) {
    engine->OutDir = QString::fromUtf8(c.outDir);
    for (const auto& [use, box] :
         {std::pair{Use::Cleared, c.cleared}, std::pair{Use::FilledOnRequest, c.cleared},
          std::pair{Use::Filled, c.filled}}) {
      SCOPED_TRACE(std::string(c.outDir) + " " + std::to_string(int(use)));
      if (!box.isEmpty()) dialogs.ok(box);
      EXPECT_EQ(engine->OutFolderReady(use, "Сведения не изменены."), box.isEmpty());
      dialogs.verify();
    }
  }
  EXPECT_EQ(filesIn("out"), QStringList({"union.txt"}));
  EXPECT_EQ(journal(), QStringList());
}

// A table goes before its memo file, and a memo file stays while its table
// does, so that no table is left without it: the clearing names both, and a
// move into an archive leaves both behind.
TEST_F(Folders, ATableThatCannotBeDeletedKeepsItsMemoFile) {
  const QStringList names = {"jlist.dbf", "jlist.dbt", "plist.dbf", "plist.dbt", "old.dbt", "union.txt"};
  fill("base1\\actual", names);
  LockedFile locked(drive.host(winPath("base1\\actual\\jlist.dbf")));
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";

  dialogs.ok("Не удалось удалить файлы из папки c:\\Pelvorn\\base1\\actual\\: jlist.dbf (" +
             LockedFile::reason() + "), jlist.dbt (остается при таблице jlist.dbf)");
  EXPECT_FALSE(engine->ClearDirectory("a"));
  dialogs.verify();
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"jlist.dbf", "jlist.dbt"}));

  // A table kept at the caller's word keeps its memo file too.
  fill("base1\\actual", {"persons.dbf", "persons.dbt"});
  dialogs.ok();
  EXPECT_FALSE(engine->ClearDirectory("a", {"persons.dbf"}));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"jlist.dbf", "jlist.dbt", "persons.dbf", "persons.dbt"}));

  fill("base1\\actual", names.mid(2));
  ASSERT_TRUE(engine->ArchiveDirectory("a", "arc01"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"jlist.dbf", "jlist.dbt"}));
  QStringList archived = names + QStringList({"persons.dbf", "persons.dbt"});
  archived.sort();
  EXPECT_EQ(filesIn("base1\\arc\\arc01"), archived);
}

TEST_F(Folders, MissingFolderListsNothingWhateverIsCurrent) {
  fill("base1\\actual", {"plist.dbf", "persons.dbf"});
  platform::DriveMap::instance().setCurrentDir("c:\\Pelvorn\\base1\\actual\\");
  QDir(drive.host(winPath("base1\\sort"))).removeRecursively();
  engine->ClearDirectory("s");
  engine->CopyFolderToOut("");

  // A relative folder is never taken against the current folder.
  platform::DriveMap::instance().setCurrentDir("c:\\Pelvorn\\base1\\");
  engine->CopyFolderToOut("actual\\");

  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"persons.dbf", "plist.dbf"}));
  EXPECT_EQ(filesIn("out"), QStringList());
  EXPECT_EQ(journal(), QStringList({"5 c:\\Pelvorn\\base1\\sort\\", "5 ", "5 actual\\"}));
}

TEST_F(Folders, CopyFolderToOut) {
  fill("medium", {"union.txt", "prop.txt"});
  fill("out", {"union.txt"});
  writeText("medium\\union.txt", "new");
  engine->CopyFolderToOut("c:\\Pelvorn\\medium\\");
  EXPECT_EQ(filesIn("out"), QStringList({"prop.txt", "union.txt"}));
  EXPECT_EQ(readText("out\\union.txt"), "new");
  EXPECT_EQ(journal(), QStringList({"5 c:\\Pelvorn\\medium\\"}));
}

// The deletion of the documents guards the out folder as the clearing does:
// a folder of the data, or one that is no full path, is named in one box and
// loses nothing; a document that could not be deleted is named.
TEST_F(Folders, DeleteDocumentsOfTheOutFolderKeepsTheDataAndNamesWhatStays) {
  fill("docs", {"prop_mp.doc", "lux_gd07.doc"});
  fill("base1\\actual", {"persons.dbf", "notes.doc"});
  const struct {
    const char* outDir;
    QString box;
  } refused[] = {
      {"c:\\Pelvorn\\docs\\",
       "Папка выгрузки c:\\Pelvorn\\docs\\ — папка данных программы. Файлы не удалены."},
      {"c:\\Pelvorn\\base1\\actual\\",
       "Папка выгрузки c:\\Pelvorn\\base1\\actual\\ — папка данных программы. Файлы не удалены."},
      {"docs\\", "Папка выгрузки «docs\\» не задана полным путём: проверьте ключ outdir раздела "
                 "[databasedirs] главного файла настроек. Файлы не удалены."},
  };
  platform::DriveMap::instance().setCurrentDir("c:\\Pelvorn\\");
  for (const auto& r : refused) {
    SCOPED_TRACE(r.outDir);
    engine->OutDir = QString::fromUtf8(r.outDir);
    dialogs.ok(r.box);
    EXPECT_FALSE(engine->DeleteDocuments("o"));
    dialogs.verify();
  }
  EXPECT_EQ(filesIn("docs"), QStringList({"lux_gd07.doc", "prop_mp.doc"}));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"notes.doc", "persons.dbf"}));
  EXPECT_EQ(journal(), QStringList());

  engine->OutDir = winPath("out\\");
  fill("out", {"old.doc", "locked.doc", "union.txt"});
  LockedFile locked(drive.host(winPath("out\\locked.doc")));
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  dialogs.ok("Не удалось удалить файлы из папки c:\\Pelvorn\\out\\: locked.doc (" + LockedFile::reason() +
             ")");
  EXPECT_FALSE(engine->DeleteDocuments("o"));
  dialogs.verify();
  EXPECT_EQ(filesIn("out"), QStringList({"locked.doc", "union.txt"}));
}

TEST_F(Folders, DeleteDocumentsTestsTheNameOnly) {
  // The out folder's own path contains ".doc"; only the documents go.
  engine->OutDir = "c:\\Pelvorn\\out.doc\\";
  fill("out.doc", {"report.doc", "report.docx", "SUMMARY.DOC", "union.txt", "doc.txt"});
  engine->DeleteDocuments("o");
  EXPECT_EQ(filesIn("out.doc"), QStringList({"SUMMARY.DOC", "doc.txt", "union.txt"}));
  EXPECT_EQ(journal(), QStringList({"302 c:\\Pelvorn\\out.doc\\", "5 c:\\Pelvorn\\out.doc\\"}));
}

TEST_F(Folders, ArchiveAndRestore) {
  fill("base1\\actual", {"plist.dbf", "plist.dbt"});
  fill("base1\\arc\\arc01", {"old.dbf"});
  ASSERT_TRUE(engine->ArchiveDirectory("a", "arc01"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList());
  EXPECT_EQ(filesIn("base1\\arc\\arc01"), QStringList({"old.dbf", "plist.dbf", "plist.dbt"}));

  ASSERT_TRUE(engine->RestoreDirectory("a", "arc01"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"old.dbf", "plist.dbf", "plist.dbt"}));
  EXPECT_EQ(filesIn("base1\\arc\\arc01"), QStringList({"old.dbf", "plist.dbf", "plist.dbt"}));
  EXPECT_EQ(readText("base1\\actual\\plist.dbt"), "plist.dbt");
  EXPECT_EQ(journal(), QStringList({"3 c:\\Pelvorn\\base1\\arc\\arc01", "4 c:\\Pelvorn\\base1\\arc\\arc01"}));
  EXPECT_EQ(dialogs.boxes().size(), 1); // the operator's name only
}

// Nothing leaves the folder until the whole archive is in place.
TEST_F(Folders, ArchiveKeepsFilesWhoseCopyFailed) {
  fill("base1\\actual", {"plist.dbf", "persons.dbf"});
  // A folder in the archive under the name of a file makes that copy fail.
  QDir().mkpath(drive.host(winPath("base1\\arc\\arc01")) + "/plist.dbf");
  dialogs.ok();
  EXPECT_FALSE(engine->ArchiveDirectory("a", "arc01"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"persons.dbf", "plist.dbf"}));
  EXPECT_EQ(filesIn("base1\\arc\\arc01"), QStringList());
  EXPECT_EQ(dialogs.boxes().last().caption, "Ошибка!");
  EXPECT_TRUE(dialogs.boxes().last().text.contains("plist.dbf"));
}

TEST_F(Folders, ArchiveWithoutArchiveRootMovesNothing) {
  fill("base1\\actual", {"plist.dbf"});
  QDir(drive.host(winPath("base1\\arc"))).removeRecursively();
  dialogs.ok(
      "Ошибка создания архивной копии! Не удалось создать директорию c:\\Pelvorn\\base1\\arc\\arc01: " +
      platform::systemErrorText(ENOENT));
  EXPECT_FALSE(engine->ArchiveDirectory("a", "arc01"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"plist.dbf"}));
  EXPECT_EQ(journal(), QStringList());
}

TEST_F(Folders, RestoreOfMissingArchiveCopiesNothing) {
  fill("base1\\arc", {"staged.arj"});
  platform::DriveMap::instance().setCurrentDir("c:\\Pelvorn\\base1\\arc\\");
  dialogs.ok();
  EXPECT_FALSE(engine->RestoreDirectory("a", "arc02"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList());
  EXPECT_EQ(journal(), QStringList());
}

TEST_F(Folders, NamesAreRefused) {
  fill("base1\\actual", {"plist.dbf"});
  fill("base1\\arc\\x", {"old.dbf"});
  for (const QString name : {"", ".", "..", "x\\y", "..\\..\\out", "a/b", "c:x", "arc.", "arc ", "a*"}) {
    dialogs.ok();
    EXPECT_FALSE(engine->ArchiveDirectory("a", name)) << name.toStdString();
    EXPECT_EQ(dialogs.boxes().last().text, "Недопустимое имя директории: «" + name + "»");
    dialogs.ok();
    EXPECT_FALSE(engine->RestoreDirectory("a", name)) << name.toStdString();
  }
  for (const QString sub : {"..", "2024_5_3\\..\\..", "\\manual", "2024_5_3\\", "c:\\x"}) {
    dialogs.ok();
    EXPECT_FALSE(engine->BackupDatabase(1, sub)) << sub.toStdString();
    dialogs.ok();
    EXPECT_FALSE(engine->RestoreDatabase(1, sub)) << sub.toStdString();
  }
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"plist.dbf"}));
  EXPECT_EQ(journal(), QStringList());
  for (const QString plain : {"arc01", "копия 1", "a.b", "2024_5_3"})
    EXPECT_TRUE(tdbengine::IsPlainName(plain)) << plain.toStdString();
}

TEST_F(Folders, BackupDatabaseOfCampaignTwo) {
  copyTemplate("log", "base2\\log\\log.dbf");
  fill("base2\\actual", {"plist.dbf", "plist.dbt", ".hidden"});
  writeText("base2\\list\\regroups.ini", "[regroups]\r\n");
  ASSERT_TRUE(engine->BackupDatabase(2, "2024_5_3\\manual"));
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base2\\");
  EXPECT_EQ(filesIn("base2\\backup\\2024_5_3\\manual"),
            QStringList({"plist.dbf", "plist.dbt", "regroups.ini"}));
  EXPECT_EQ(journal(2), QStringList({"3 c:\\Pelvorn\\base2\\backup\\2024_5_3\\manual\\"}));

  // A second copy of the day overwrites the first and adds nothing else.
  writeText("base2\\actual\\plist.dbf", "second");
  ASSERT_TRUE(engine->BackupDatabase(2, "2024_5_3\\manual"));
  EXPECT_EQ(readText("base2\\backup\\2024_5_3\\manual\\plist.dbf"), "second");
  EXPECT_EQ(filesIn("base2\\backup\\2024_5_3\\manual").size(), 3);

  // The daily copy has one level, made under the backup root.
  ASSERT_TRUE(engine->BackupDatabase(2, "2024_5_3"));
  EXPECT_EQ(filesIn("base2\\backup\\2024_5_3"), QStringList({"plist.dbf", "plist.dbt", "regroups.ini"}));
}

// A backup folder that cannot be made is named in the box with the system's
// reason, once.
TEST_F(Folders, BackupThatCannotBeMadeFails) {
  fill("base1\\actual", {"plist.dbf", "persons.dbf"});
  const QString folder = "c:\\Pelvorn\\base1\\backup\\2024_5_3\\manual";
  const struct {
    const char* what;
    std::function<void()> lay;
    QString reason;
  } cases[] = {
      {"no backup root", [&] { QDir(drive.host(winPath("base1\\backup"))).removeRecursively(); },
       platform::systemErrorText(ENOENT)},
      {"a file in its place",
       [&] {
         QDir().mkpath(drive.host(winPath("base1\\backup\\2024_5_3")));
         writeText("base1\\backup\\2024_5_3\\manual", "not a folder");
       },
       "на его месте файл"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.lay();
    dialogs.ok("Ошибка создания резервной копии! Не удалось создать папку " + folder + ": " + c.reason);
    EXPECT_FALSE(engine->BackupDatabase(1, "2024_5_3\\manual"));
    ASSERT_FALSE(dialogs.boxes().isEmpty());
    EXPECT_EQ(dialogs.boxes().last().caption, "Ошибка!");
    dialogs.verify();
    QDir(drive.host(winPath("base1\\backup"))).removeRecursively();
    QDir().mkpath(drive.host(winPath("base1\\backup")));
  }

  // A file that cannot be copied fails the backup as well.
  QDir().mkpath(drive.host(winPath("base1\\backup\\2024_5_3\\manual")) + "/persons.dbf");
  dialogs.ok();
  EXPECT_FALSE(engine->BackupDatabase(1, "2024_5_3\\manual"));
  EXPECT_TRUE(dialogs.boxes().last().text.startsWith("Ошибка создания резервной копии!\n"));
  EXPECT_TRUE(dialogs.boxes().last().text.contains("persons.dbf"));
  EXPECT_EQ(journal(), QStringList());
}

TEST_F(Folders, RestoreDatabase) {
  fill("base1\\backup\\2024_5_3\\exit", {"plist.dbf", "plist.dbt", "regroups.ini"});
  fill("base1\\actual", {"plist.dbf", "newer.dbf"});
  writeText("base1\\actual\\plist.dbf", "changed");
  engine->SwitchCampaign(2);
  ASSERT_TRUE(engine->RestoreDatabase(1, "2024_5_3\\exit"));
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base1\\");
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"newer.dbf", "plist.dbf", "plist.dbt"}));
  EXPECT_EQ(readText("base1\\actual\\plist.dbf"), "plist.dbf");
  EXPECT_EQ(filesIn("base1\\list"), QStringList({"regroups.ini"}));
  EXPECT_EQ(journal(), QStringList());
}

// A table whose replacement a crash interrupted (after its intent record, or
// after its memo file's rename) is settled before a restore copies over it:
// it reads the copy's rows and memos, and nothing is left beside it that
// would later finish the interrupted version over them.
TEST_F(Folders, ARestoreIsNotUndoneByAnInterruptedReplacement) {
  const QList<platform::DbfField> fields = {{"NAME", 'C', 10}, {"NOTE", 'M'}};
  // Row counts and memo lengths differ, so that any mix reads other texts.
  const QList<QStringList> copy = {{"копия 1", QString("примечание копии\r\n").repeated(20)},
                                   {"копия 2", "второе"}};
  const QList<QStringList> interrupted = {
      {"новая 1", "новое"}, {"новая 2", QString("новое длинное\r\n").repeated(60)}, {"новая 3", "третье"}};
  QStringList copyRows;
  for (const QStringList& row : copy)
    copyRows << row.join('|');
  for (const Restore& r : restores()) {
    for (const ReplacementStop& stop : kReplacementStops) {
      SCOPED_TRACE(std::string(r.what) + ", replacement stopped " + stop.what);
      makeTable(winPath(r.folder + "\\persons.dbf"), fields, copy);
      makeTable(winPath("base1\\actual\\persons.dbf"), fields, {{"старая", "старое"}});
      rewriteStopped(winPath("base1\\actual\\persons.dbf"), interrupted, stop.step, stop.rename);
      ASSERT_TRUE(r.restore());
      EXPECT_EQ(filesIn("base1\\actual"), QStringList({"persons.dbf", "persons.dbt"}));
      EXPECT_EQ(rows("base1\\actual\\persons.dbf"), copyRows);
    }
  }
}

namespace {

const QList<platform::DbfField> kMemoFields = {{"NAME", 'C', 10}, {"NOTE", 'M'}};
// Row counts and memo lengths differ, so that any mix reads other texts.
const QList<QStringList> kOldRows = {
    {"старая 1", "старое"}, {"старая 2", QString("старое длинное\r\n").repeated(40)}, {"старая 3", "третье"}};
const QList<QStringList> kCopyRows = {{"копия 1", QString("примечание копии\r\n").repeated(20)},
                                      {"копия 2", "второе"}};

QStringList joined(const QList<QStringList>& rows) {
  QStringList lines;
  for (const QStringList& row : rows)
    lines << row.join('|');
  return lines;
}

} // namespace

// A restore killed at each step of its table work: each table of the actual
// folder reads all its old rows and memos or all the copy's, and once opened
// nothing is left beside it.
TEST_F(Folders, ARestoreKilledAtEachStepLeavesEachTableOldOrRestored) {
  const QStringList tables = {"persons.dbf", "plist.dbf"};
  for (const Restore& r : restores()) {
    for (int kill = 0;; ++kill) {
      SCOPED_TRACE(std::string(r.what) + ", killed at step " + std::to_string(kill));
      for (const QString& table : tables) {
        makeTable(winPath("base1\\actual\\" + table), kMemoFields, kOldRows);
        makeTable(winPath(r.folder + "\\" + table), kMemoFields, kCopyRows);
      }
      const bool killed = killedAtStep(kill, [&] { return r.restore(); });
      for (const QString& table : tables) {
        const QStringList read = rows("base1\\actual\\" + table);
        if (killed)
          EXPECT_TRUE(read == joined(kOldRows) || read == joined(kCopyRows)) << table.toStdString();
        else
          EXPECT_EQ(read, joined(kCopyRows)) << table.toStdString();
      }
      EXPECT_EQ(filesIn("base1\\actual"),
                QStringList({"persons.dbf", "persons.dbt", "plist.dbf", "plist.dbt"}));
      if (!killed) {
        EXPECT_GT(kill, 0) << "the restore took no step that could be killed";
        break;
      }
    }
  }
}

// A restore overwrites its tables anyway: over a group whose commit mark was
// damaged it succeeds, and a replacement it cannot settle is given up. One
// that cannot even be given up fails the copy, the box names the table and
// the cause, and no other table is restored either.
TEST_F(Folders, ARestoreGivesUpAReplacementItCannotSettle) {
  const QString persons = winPath("base1\\actual\\persons.dbf");
  const QString host = drive.host(persons);
  const struct {
    const char* what;
    std::function<void()> leave;
    bool restored;
  } cases[] = {
      {"a group whose mark was damaged",
       [&] {
         tablefiles::StagedCopy one(winPath("base1\\trash\\persons.dbf"), persons);
         tablefiles::StagedCopy two(winPath("base1\\trash\\plist.dbf"), winPath("base1\\actual\\plist.dbf"));
         platform::setReplaceHook([](platform::ReplaceStep step, int) {
           if (step == platform::ReplaceStep::GroupMarked) throw platform::Error("остановлено");
         });
         EXPECT_THROW(tablefiles::commitTogether(std::vector<tablefiles::StagedCopy*>{&one, &two}),
                      platform::Error);
         platform::setReplaceHook({});
         QFile mark(host + "~group");
         ASSERT_TRUE(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
         mark.write("\x9c\x9c\x9c");
       },
       true},
      {"a record whose rename cannot be made",
       [&] {
         QFile::copy(drive.host(winPath("base1\\trash\\persons.dbf")),
                     drive.host(winPath("base1\\actual\\persons~new.dbf")));
         ASSERT_TRUE(QDir().mkpath(drive.host(winPath("base1\\actual\\block\\inside"))));
         QFile record(host + "~intent");
         ASSERT_TRUE(record.open(QIODevice::WriteOnly));
         record.write("table replacement\nrename\tpersons~new.dbf\tblock\nend\n");
       },
       true},
      {"a record that cannot be read", [&] { ASSERT_TRUE(QDir().mkpath(host + "~intent/inside")); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString table : {"persons.dbf", "plist.dbf"}) {
      makeTable(winPath("base1\\actual\\" + table), kMemoFields, kOldRows);
      makeTable(winPath("base1\\trash\\" + table), kMemoFields, {{"промежуточная", "прежнее"}});
      makeTable(winPath("base1\\backup\\2024_5_3\\manual\\" + table), kMemoFields, kCopyRows);
    }
    c.leave();
    if (!c.restored) dialogs.ok();
    EXPECT_EQ(engine->RestoreDatabase(1, "2024_5_3\\manual"), c.restored);
    EXPECT_EQ(rows("base1\\actual\\plist.dbf"), joined(c.restored ? kCopyRows : kOldRows));
    if (c.restored) {
      EXPECT_EQ(rows("base1\\actual\\persons.dbf"), joined(kCopyRows));
      EXPECT_EQ(filesIn("base1\\actual"),
                QStringList({"persons.dbf", "persons.dbt", "plist.dbf", "plist.dbt"}));
    } else {
      const QString text = dialogs.boxes().last().text;
      EXPECT_TRUE(text.startsWith("Ошибка восстановления! Не скопированы файлы: persons.dbf ("))
          << text.toStdString();
      EXPECT_TRUE(text.contains("persons.dbf~intent")) << text.toStdString();
      EXPECT_TRUE(text.endsWith(". Ничего не восстановлено.")) << text.toStdString();
      EXPECT_FALSE(text.contains(drive.root())) << text.toStdString();
      QDir(host + "~intent").removeRecursively();
    }
    QDir(drive.host(winPath("base1\\actual\\block"))).removeRecursively();
  }
}

// A memo file whose table the copy lacks would give the actual table other
// texts: it is not copied over it, the box says why, and the restore stops
// before it has put anything in place. Where no such table is, the memo file
// is copied as any file.
TEST_F(Folders, AMemoFileWithoutItsTableIsNotRestoredBesideAnotherTable) {
  makeTable(winPath("base1\\actual\\persons.dbf"), kMemoFields, kOldRows);
  makeTable(winPath("base1\\arc\\arc01\\persons.dbf"), kMemoFields, kCopyRows);
  ASSERT_TRUE(QFile::rename(drive.host(winPath("base1\\arc\\arc01\\persons.dbf")),
                            drive.host(winPath("base1\\arc\\arc01\\other.dbf"))));
  fill("base1\\arc\\arc01", {"loose.dbt"});
  dialogs.ok();
  EXPECT_FALSE(engine->RestoreDirectory("a", "arc01"));
  EXPECT_EQ(dialogs.boxes().last().text,
            "Ошибка восстановления! Не скопированы файлы: persons.dbt (в копии нет таблицы persons.dbf, к "
            "которой он относится). Ничего не восстановлено.");
  EXPECT_EQ(rows("base1\\actual\\persons.dbf"), joined(kOldRows));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"persons.dbf", "persons.dbt"}));

  ASSERT_TRUE(QFile::remove(drive.host(winPath("base1\\actual\\persons.dbf"))));
  ASSERT_TRUE(QFile::remove(drive.host(winPath("base1\\actual\\persons.dbt"))));
  ASSERT_TRUE(engine->RestoreDirectory("a", "arc01"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"loose.dbt", "other.dbf", "persons.dbt"}));
}

// A restore puts its tables in place as one step. What fails before that
// step (a folder where a table's copy goes) leaves every table and file of
// the campaign as it was, and the box says that nothing was restored. A
// rename that fails past it is told as a save's is and finished at the
// table's next open; a file that fails after the tables is named.
TEST_F(Folders, ARestorePutsItsTablesInPlaceAsOneStep) {
  const QString pending = "Изменения записаны; замена таблицы ";
  const struct {
    const char* what;
    const char* obstacle; // a folder made in the actual folder
    int failingRename;    // a rename of the commit that fails, twice; -1 for none
    bool restored;        // the tables
    bool plainRestored;
    QString box; // how the only box begins, empty for none
  } cases[] = {
      {"a folder where a table's copy goes", "plist~new.dbf", -1, false, false,
       "Ошибка восстановления! Не скопированы файлы: plist.dbf ("},
      {"a rename that fails past the commit", "", 3, true, true, pending},
      {"a folder where a plain file goes", "p2list.ini", -1, false, false,
       "Ошибка восстановления! Не скопированы файлы: p2list.ini (на его месте папка). Ничего не "
       "восстановлено."},
  };
  for (const Restore& r : restores()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(r.what) + ", " + c.what);
      QDir(drive.host(winPath("base1\\actual"))).removeRecursively();
      for (const QString table : {"persons.dbf", "plist.dbf"}) {
        makeTable(winPath("base1\\actual\\" + table), kMemoFields, kOldRows);
        makeTable(winPath(r.folder + "\\" + table), kMemoFields, kCopyRows);
      }
      const QString obstacle = QString::fromLatin1(c.obstacle);
      QStringList expectedFiles = {"persons.dbf", "persons.dbt", "plist.dbf", "plist.dbt"};
      if (obstacle != "p2list.ini") {
        writeText("base1\\actual\\p2list.ini", "old");
        expectedFiles.prepend("p2list.ini");
      }
      writeText(r.folder + "\\p2list.ini", "copy");
      if (!obstacle.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(drive.host(winPath("base1\\actual\\" + obstacle))));
      }
      const qsizetype journalBefore = journal().size();
      {
        platform::setReplaceHook([&](platform::ReplaceStep step, int rename) {
          if (step == platform::ReplaceStep::BeforeRename && rename == c.failingRename)
            throw platform::Error("Не удаётся заменить файл");
        });
        const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
        if (!c.box.isEmpty()) dialogs.ok();
        EXPECT_EQ(r.restore(), c.restored && c.plainRestored);
      }
      const QString box = dialogs.boxes().isEmpty() ? QString() : dialogs.boxes().last().text;
      dialogs.verify();
      if (!c.box.isEmpty()) {
        EXPECT_TRUE(box.startsWith(c.box)) << box.toStdString();
      }
      if (!c.restored) {
        EXPECT_TRUE(box.endsWith(". Ничего не восстановлено.")) << box.toStdString();
      }
      // A table left to its next open is finished there.
      for (const QString table : {"persons.dbf", "plist.dbf"})
        EXPECT_EQ(rows("base1\\actual\\" + table), joined(c.restored ? kCopyRows : kOldRows))
            << table.toStdString();
      EXPECT_EQ(filesIn("base1\\actual"), expectedFiles);
      if (obstacle != "p2list.ini") {
        EXPECT_EQ(readText("base1\\actual\\p2list.ini"), c.plainRestored ? "copy" : "old");
      }
      const bool journaled = c.restored && QString(r.what) == "an archive";
      EXPECT_EQ(journal().size() - journalBefore, journaled ? 1 : 0);
    }
  }
}

// A save committed but left to its table's next open, whose finishing a
// folder in the table's place stops, is given up by a restore only once every
// other table is copied: a restore that stops before keeps it, and the
// table's next open, with the folder gone, finishes it.
TEST_F(Folders, ARestoreThatStopsKeepsASaveLeftToTheNextOpen) {
  const QList<QStringList> saved = {{"записанная", "сохранено"}};
  for (const Restore& r : restores()) {
    SCOPED_TRACE(r.what);
    QDir(drive.host(winPath("base1\\actual"))).removeRecursively();
    for (const QString table : {"persons.dbf", "plist.dbf"}) {
      makeTable(winPath("base1\\actual\\" + table), kMemoFields, kOldRows);
      makeTable(winPath(r.folder + "\\" + table), kMemoFields, kCopyRows);
    }
    const QString persons = drive.host(winPath("base1\\actual\\persons.dbf"));
    makeTable(winPath("base1\\trash\\persons.dbf"), kMemoFields, saved);
    {
      platform::setReplaceHook([](platform::ReplaceStep step, int) {
        if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
      });
      const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
      EXPECT_THROW(
          tablefiles::copyTable(winPath("base1\\trash\\persons.dbf"), winPath("base1\\actual\\persons.dbf")),
          platform::ReplacementPending);
    }
    ASSERT_TRUE(QFile::remove(persons));
    ASSERT_TRUE(QDir().mkpath(persons + "/in the way"));
    ASSERT_TRUE(QDir().mkpath(drive.host(winPath("base1\\actual\\plist~new.dbf"))));
    dialogs.ok();
    EXPECT_FALSE(r.restore());
    const QString box = dialogs.boxes().last().text;
    EXPECT_TRUE(box.endsWith(". Ничего не восстановлено.")) << box.toStdString();
    ASSERT_TRUE(QDir(persons).removeRecursively());
    platform::settleTable(persons); // as the table's next open does
    EXPECT_EQ(rows("base1\\actual\\persons.dbf"), joined(saved));
    EXPECT_EQ(rows("base1\\actual\\plist.dbf"), joined(kOldRows));
  }
}

// What a save left waiting follows tables that a restore or a clearing of
// the actual folder replaces or removes: it goes once the folder has
// changed, and never runs over the data that came in their place. A restore
// that changed nothing leaves it waiting.
TEST_F(Folders, ARestoreOrAClearingDropsWhatSavesLeftWaiting) {
  struct Case {
    std::string what;
    std::function<bool()> command;
    bool dropped;
  };
  std::vector<Case> cases;
  for (const Restore& r : restores()) {
    cases.push_back({r.what, [r] { return r.restore(); }, true});
    cases.push_back({std::string(r.what) + " that stops",
                     [this, r] {
                       makeTable(winPath(r.folder + "\\plist.dbf"), kMemoFields, kCopyRows);
                       fill("base1\\actual", {"plist~new.dbf\\inside"});
                       dialogs.ok();
                       return !r.restore();
                     },
                     false});
  }
  cases.push_back({"a clearing", [this] { return engine->ClearDirectory("a"); }, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(drive.host(winPath("base1\\actual"))).removeRecursively();
    makeTable(winPath("base1\\actual\\persons.dbf"), kMemoFields, kOldRows);
    for (const Restore& r : restores())
      makeTable(winPath(r.folder + "\\persons.dbf"), kMemoFields, kCopyRows);
    const QString waiting = winPath("base1\\actual\\other.dbf");
    makeTable(waiting, kMemoFields, kOldRows);
    const QString record = drive.host(waiting) + "~intent";
    ASSERT_TRUE(QDir().mkpath(record + "/in the way"));
    bool ran = false;
    aftersave::run(*engine, "index", {waiting}, [&] { ran = true; });
    ASSERT_TRUE(c.command());
    ASSERT_TRUE(QDir(record).removeRecursively());
    aftersave::runKept(*engine);
    EXPECT_EQ(ran, !c.dropped);
    for (const Restore& r : restores())
      QDir(drive.host(winPath(r.folder))).removeRecursively();
  }
}

TEST_F(Folders, RestoreOfMissingBackupCopiesNothing) {
  fill("base1\\backup\\2024_5_3", {"plist.dbf"});
  platform::DriveMap::instance().setCurrentDir("c:\\Pelvorn\\base1\\backup\\2024_5_3\\");
  dialogs.ok();
  EXPECT_FALSE(engine->RestoreDatabase(1, "2024_5_3\\manual"));
  EXPECT_TRUE(dialogs.boxes().last().text.startsWith("Не найдена директория"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList());
}

// A campaign laid out for a restore: its tables and the files beside them
// ("old"), and the copy's ("copy"), so that any mix of the two moments shows.
class WholeRestores : public Folders {
protected:
  static inline const QStringList kTables = {"persons.dbf", "plist.dbf"};
  static inline const QStringList kPlain = {"m2list.ini", "p2list.ini"};

  static bool withGroups(const Restore& r) { return QString(r.what) == "a backup"; }

  void lay(const Restore& r) {
    QDir(drive.host(winPath("base1\\actual"))).removeRecursively();
    QDir(drive.host(winPath(r.folder))).removeRecursively();
    for (const QString& table : kTables) {
      makeTable(winPath("base1\\actual\\" + table), kMemoFields, kOldRows);
      makeTable(winPath(r.folder + "\\" + table), kMemoFields, kCopyRows);
    }
    for (const QString& name : kPlain) {
      writeText("base1\\actual\\" + name, "old");
      writeText(r.folder + "\\" + name, "copy");
    }
    writeText("base1\\list\\regroups.ini", "old");
    if (withGroups(r)) writeText(r.folder + "\\regroups.ini", "copy");
  }

  // "old" or "copy" when every file of the restore is of that moment, else
  // what each file is.
  QString campaignState(const Restore& r, const QString& left = QString()) {
    QStringList states;
    QStringList each;
    const auto add = [&](const QString& what, const QString& state) {
      if (what == left) return;
      states << state;
      each << what + "=" + state;
    };
    for (const QString& table : kTables) {
      const QStringList read = rows("base1\\actual\\" + table);
      add(table, read == joined(kOldRows) ? "old" : read == joined(kCopyRows) ? "copy" : "other");
    }
    for (const QString& name : kPlain)
      if (name != left) add(name, readText("base1\\actual\\" + name));
    if (withGroups(r) && left != "regroups.ini") add("regroups.ini", readText("base1\\list\\regroups.ini"));
    states.removeDuplicates();
    return states.size() == 1 ? states.first() : each.join(", ");
  }

  QStringList actualFiles(const QString& left = QString()) {
    QStringList names = {"m2list.ini", "p2list.ini", "persons.dbf", "persons.dbt", "plist.dbf", "plist.dbt"};
    names.removeAll(left);
    return names;
  }
};

// A restore killed at each step of its one step, then the next run: the
// campaign is wholly as before or wholly the copy's, its groups and person
// indexes with its tables, and nothing is left beside them.
TEST_F(WholeRestores, ARestoreKilledAtEachStepLeavesTheCampaignWhollyOldOrRestored) {
  for (const Restore& r : restores()) {
    for (int kill = 0;; ++kill) {
      SCOPED_TRACE(std::string(r.what) + ", killed at step " + std::to_string(kill));
      lay(r);
      const bool killed = killedAtStep(kill, [&] { return r.restore(); });
      engine->SettleCampaignFolders(1); // as the next run does
      const QString state = campaignState(r);
      if (killed)
        EXPECT_TRUE(state == "old" || state == "copy") << state.toStdString();
      else
        EXPECT_EQ(state, "copy");
      EXPECT_EQ(filesIn("base1\\actual"), actualFiles());
      EXPECT_EQ(filesIn("base1\\list"), QStringList({"regroups.ini"}));
      if (!killed) {
        EXPECT_GT(kill, 6) << "the files beside the tables took no step";
        break;
      }
    }
  }
}

// A file that cannot be replaced (a folder in its place, or a file that
// refuses any change), a table's memo file among them, shows before anything
// is: the restore names that file once, with the cause, and leaves the whole
// campaign as it was.
TEST_F(WholeRestores, AnObstacleOnAFileRestoresNothingAndIsNamed) {
  const QString folderInPlace = "на его месте папка";
  const QString refusing = "файл защищён от изменений";
  for (const Restore& r : restores()) {
    QStringList targets = {"base1\\actual\\m2list.ini", "base1\\actual\\p2list.ini",
                           "base1\\actual\\persons.dbt"};
    if (withGroups(r)) targets << "base1\\list\\regroups.ini";
    for (const QString& target : targets) {
      const QString name = target.section('\\', -1);
      // A folder in place of a memo file leaves its table unreadable, old or new.
      const bool memo = name.endsWith(".dbt");
      for (const bool folder : {true, false}) {
        if (folder && memo) continue;
        SCOPED_TRACE(std::string(r.what) + ", " + name.toStdString() + (folder ? ", a folder" : ", locked"));
        lay(r);
        const QString host = drive.host(winPath(target));
        std::unique_ptr<LockedFile> locked;
        if (folder) {
          ASSERT_TRUE(QFile::remove(host));
          ASSERT_TRUE(QDir().mkpath(host + "/inside"));
        } else {
          locked = std::make_unique<LockedFile>(host);
          if (!locked->locked()) continue; // no immutable files here
        }
        dialogs.ok();
        EXPECT_FALSE(r.restore());
        EXPECT_EQ(dialogs.boxes().last().text, "Ошибка восстановления! Не скопированы файлы: " + name + " (" +
                                                   (folder ? folderInPlace : refusing) +
                                                   "). Ничего не восстановлено.");
        locked.reset();
        EXPECT_EQ(campaignState(r, folder ? name : QString()), "old");
        EXPECT_EQ(filesIn("base1\\actual"), actualFiles(folder ? name : QString()));
        EXPECT_EQ(
            filesIn("base1\\list"),
            QStringList(folder && name == "regroups.ini" ? QStringList() : QStringList{"regroups.ini"}));
        if (folder) QDir(host).removeRecursively();
      }
    }
  }
}

// A restore stopped past its commit, then both of its tables refuse any
// change: the next start names both in its one box and finishes nothing;
// once they are free the campaign is wholly the copy's.
TEST_F(WholeRestores, AStoppedRestoreNamesEveryTableItCannotFinishInOneBox) {
  for (const Restore& r : restores()) {
    SCOPED_TRACE(r.what);
    lay(r);
    {
      platform::setReplaceHook([](platform::ReplaceStep step, int) {
        if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
      });
      const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
      dialogs.ok(); // the restore is left to the next settling
      ASSERT_TRUE(r.restore());
    }
    dialogs.verify();
    {
      std::vector<std::unique_ptr<LockedFile>> locks;
      for (const QString& table : kTables) {
        locks.push_back(std::make_unique<LockedFile>(drive.host(winPath("base1\\actual\\" + table))));
        if (!locks.back()->locked()) GTEST_SKIP() << "no immutable files here";
      }
      dialogs.ok();
      EXPECT_FALSE(engine->SettleCampaigns({1}));
      ASSERT_EQ(dialogs.boxes().size(), 1);
      const QString text = dialogs.boxes().last().text;
      dialogs.verify();
      EXPECT_EQ(text.count('\n'), 2) << text.toStdString();
      for (const QString& table : kTables)
        EXPECT_TRUE(text.contains("c:\\Pelvorn\\base1\\actual\\" + table + "\": файл защищён от изменений",
                                  Qt::CaseInsensitive))
            << text.toStdString();
      for (const QString& table : kTables)
        EXPECT_TRUE(QFile::exists(drive.host(winPath("base1\\actual\\" + table)) + "~intent"));
    }
    EXPECT_TRUE(engine->SettleCampaigns({1}));
    EXPECT_EQ(campaignState(r), "copy");
    EXPECT_EQ(filesIn("base1\\actual"), actualFiles());
  }
}

// A save left waiting on persons.dbf (its group's other table cannot be put
// in place yet) is given up by a restore only just before its commit: a
// restore whose persons.dbf copy fails (the disk full) keeps it, and the
// table's next open, with the obstacle gone, finishes the save.
TEST_F(WholeRestores, ARestoreWhoseCopyFailsKeepsASaveLeftWaiting) {
  const QList<QStringList> saved = {{"записанная", "сохранено"}};
  QList<QStringList> large;
  for (int i = 0; i < 40; ++i)
    large << QStringList{QString("копия %1").arg(i), QString("длинное примечание копии\r\n").repeated(30)};
  for (const Restore& r : restores()) {
    SCOPED_TRACE(r.what);
    lay(r);
    makeTable(winPath(r.folder + "\\persons.dbf"), kMemoFields, large);
    const QString persons = winPath("base1\\actual\\persons.dbf");
    const QString link = drive.host(winPath("base1\\actual\\p2list.dbf"));
    makeTable(winPath("base1\\actual\\p2list.dbf"), kMemoFields, kOldRows);
    makeTable(winPath("base1\\trash\\persons.dbf"), kMemoFields, saved);
    makeTable(winPath("base1\\trash\\p2list.dbf"), kMemoFields, saved);
    {
      tablefiles::StagedCopy one(winPath("base1\\trash\\persons.dbf"), persons);
      tablefiles::StagedCopy two(winPath("base1\\trash\\p2list.dbf"), winPath("base1\\actual\\p2list.dbf"));
      platform::setReplaceHook([](platform::ReplaceStep step, int) {
        if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
      });
      const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
      EXPECT_THROW(tablefiles::commitTogether(std::vector<tablefiles::StagedCopy*>{&one, &two}),
                   platform::ReplacementPending);
    }
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QDir().mkpath(link + "/in the way"));
    ASSERT_THROW(platform::settleTable(drive.host(persons)), platform::Error);
    const std::optional<bool> restored = testsupport::succeedsUnderFileSizeLimit(8192, [&] {
      dialogs.ok();
      return r.restore();
    });
    ASSERT_TRUE(restored.has_value());
    EXPECT_FALSE(*restored);
    ASSERT_TRUE(QDir(link).removeRecursively());
    platform::settleTable(drive.host(persons)); // as the table's next open does
    EXPECT_EQ(rows("base1\\actual\\persons.dbf"), joined(saved));
    EXPECT_EQ(rows("base1\\actual\\p2list.dbf"), joined(saved));
    QFile::remove(link);
    QFile::remove(drive.host(winPath("base1\\actual\\p2list.dbt")));
    EXPECT_EQ(campaignState(r, "persons.dbf"), "old");
    EXPECT_EQ(filesIn("base1\\actual"), actualFiles());
  }
}

// Saves left waiting on the tables a restore replaces, each with a table of
// its own group that cannot be put in place yet (a folder in its way): the
// restore killed at each step, then the next run and the obstacles gone.
// Until the restore's commit the waiting saves stay whole and are finished
// then; past it the campaign is the copy's and no save of them runs over it.
// With one waiting save and with two.
TEST_F(WholeRestores, SavesLeftWaitingStayWholeUntilTheRestoreCommits) {
  const QList<QStringList> saved = {{"записанная", "сохранено"}};
  // The waiting table and the one of its group that blocks it.
  const QList<QPair<QString, QString>> all = {{"persons.dbf", "p2list.dbf"}, {"plist.dbf", "m2list.dbf"}};
  const auto leaveWaiting = [&](const QList<QPair<QString, QString>>& saves) {
    for (const auto& [table, blocker] : saves) {
      makeTable(winPath("base1\\actual\\" + blocker), kMemoFields, kOldRows);
      makeTable(winPath("base1\\trash\\" + table), kMemoFields, saved);
      makeTable(winPath("base1\\trash\\" + blocker), kMemoFields, saved);
      tablefiles::StagedCopy one(winPath("base1\\trash\\" + table), winPath("base1\\actual\\" + table));
      tablefiles::StagedCopy two(winPath("base1\\trash\\" + blocker), winPath("base1\\actual\\" + blocker));
      platform::setReplaceHook([](platform::ReplaceStep step, int) {
        if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
      });
      const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
      EXPECT_THROW(tablefiles::commitTogether(std::vector<tablefiles::StagedCopy*>{&one, &two}),
                   platform::ReplacementPending);
    }
    for (const auto& [table, blocker] : saves) {
      const QString host = drive.host(winPath("base1\\actual\\" + blocker));
      ASSERT_TRUE(QFile::remove(host));
      ASSERT_TRUE(QDir().mkpath(host + "/in the way"));
    }
  };
  for (const qsizetype count : {1, 2}) {
    const QList<QPair<QString, QString>> saves = all.mid(0, count);
    for (const Restore& r : restores()) {
      for (int kill = 0;; ++kill) {
        SCOPED_TRACE(std::string(r.what) + ", " + std::to_string(count) + " waiting, killed at step " +
                     std::to_string(kill));
        lay(r);
        leaveWaiting(saves);
        const bool killed = killedAtStep(kill, [&] { return r.restore(); });
        engine->SettleCampaignFolders(1); // the next run: the saves still wait
        QStringList names = actualFiles();
        for (const auto& [table, blocker] : saves) {
          const QString host = drive.host(winPath("base1\\actual\\" + blocker));
          ASSERT_TRUE(QDir(host).removeRecursively());
          platform::settleTable(drive.host(winPath("base1\\actual\\" + table))); // as its next open does
          names << blocker << blocker.chopped(4) + ".dbt";
        }
        const bool restored = readText("base1\\actual\\p2list.ini") == "copy";
        EXPECT_TRUE(restored || killed);
        for (const QString& table : kTables) {
          const bool waited =
              std::any_of(saves.begin(), saves.end(), [&](const auto& save) { return save.first == table; });
          EXPECT_EQ(rows("base1\\actual\\" + table), joined(restored ? kCopyRows
                                                            : waited ? saved
                                                                     : kOldRows))
              << table.toStdString();
        }
        for (const QString& name : kPlain)
          EXPECT_EQ(readText("base1\\actual\\" + name), restored ? "copy" : "old") << name.toStdString();
        if (withGroups(r)) {
          EXPECT_EQ(readText("base1\\list\\regroups.ini"), restored ? "copy" : "old");
        }
        names.sort();
        EXPECT_EQ(filesIn("base1\\actual"), names);
        for (const auto& [table, blocker] : saves) {
          QFile::remove(drive.host(winPath("base1\\actual\\" + blocker)));
          QFile::remove(drive.host(winPath("base1\\actual\\" + blocker.chopped(4) + ".dbt")));
        }
        if (!killed) {
          EXPECT_GT(kill, 6) << "the restore took no step";
          break;
        }
      }
    }
  }
}

// A restore, a copy or an archive killed while its files are staged beside
// their targets (at the first flush of one), then the next run: nothing
// staged is left, in the campaign's folders or in the copy's, and the
// campaign is as it was.
TEST_F(WholeRestores, ACommandKilledWhileStagingLeavesNothingBesideAfterTheNextRun) {
  struct Command {
    std::string what;
    QString folder;
    std::function<bool()> run;
  };
  std::vector<Command> commands;
  for (const Restore& r : restores())
    commands.push_back({std::string(r.what) + " restored", r.folder, [r] { return r.restore(); }});
  commands.push_back({"an exit copy", "base1\\backup\\2024_5_3\\exit",
                      [this] { return engine->BackupDatabase(1, "2024_5_3\\exit"); }});
  commands.push_back(
      {"an archive", "base1\\arc\\arc02", [this] { return engine->ArchiveDirectory("a", "arc02"); }});
  for (const Command& c : commands) {
    SCOPED_TRACE(c.what);
    QDir(drive.host(winPath(c.folder))).removeRecursively();
    for (const Restore& r : restores())
      lay(r);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::setFileSyncHook([](const QString& file) {
        if (file.contains("~new") || file.contains("~own")) ::raise(SIGKILL);
      });
      ::_exit(c.run() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the command was not stopped while staging";
    engine->SettleCampaignFolders(1); // as the next run does
    QStringList left;
    for (const QString& folder : {QString("base1\\actual"), QString("base1\\list"), c.folder})
      for (const QString& name : filesIn(folder))
        if (name.contains(u'~')) left << folder + "\\" + name;
    EXPECT_EQ(left, QStringList());
    EXPECT_EQ(filesIn("base1\\actual"), actualFiles());
    EXPECT_EQ(campaignState(restores().back()), "old");
  }
}

// The writers of a copy folder: a copy of a campaign over an earlier copy of
// the same name.
class WholeCopies : public Folders {
protected:
  struct Writer {
    const char* what;
    QString folder;
    std::function<bool()> write;
  };
  std::vector<Writer> writers() {
    return {{"a manual copy", "base1\\backup\\2024_5_3\\manual",
             [this] { return engine->BackupDatabase(1, "2024_5_3\\manual"); }},
            {"an exit copy", "base1\\backup\\2024_5_3\\exit",
             [this] { return engine->BackupDatabase(1, "2024_5_3\\exit"); }},
            {"an archive", "base1\\arc\\arc01", [this] { return engine->ArchiveDirectory("a", "arc01"); }}};
  }
  static bool withGroups(const Writer& w) { return QString(w.what) != "an archive"; }

  // The campaign at a moment: its tables, the files beside them and its groups.
  void layCampaign(const QList<QStringList>& tableRows, const QString& text) {
    for (const QString table : {"account.dbf", "persons.dbf", "union.dbf"})
      makeTable(winPath("base1\\actual\\" + table), kMemoFields, tableRows);
    writeText("base1\\actual\\p2list.ini", text);
    writeText("base1\\list\\regroups.ini", text);
  }

  // Every file of a folder (hidden ones included) with its bytes.
  QMap<QString, QByteArray> contents(const QString& relative) {
    QMap<QString, QByteArray> files;
    for (const QString& name : filesIn(relative)) {
      QFile file(drive.host(winPath(relative + "\\" + name)));
      files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return files;
  }

  // The earlier copy made, then the campaign changed in every file, a copy
  // file more (its own, so that the earlier copy's file the new one lacks
  // shows) and the persons table grown.
  void layEarlierCopy(const Writer& w, const QList<QStringList>& newRows) {
    for (const QString folder : {"base1\\actual", "base1\\list"})
      QDir(drive.host(winPath(folder))).removeRecursively();
    QDir(drive.host(winPath(w.folder))).removeRecursively();
    layCampaign(kOldRows, "old");
    writeText("base1\\actual\\earlier.ini", "old");
    ASSERT_TRUE(w.write());
    layCampaign(newRows, "new");
    QFile::remove(drive.host(winPath("base1\\actual\\earlier.ini")));
  }
};

// A copy that fails part-way (the disk full) leaves the earlier copy of its
// name byte for byte, and an archive moves nothing out of the campaign.
TEST_F(WholeCopies, ACopyThatFailsLeavesTheEarlierCopyOfItsName) {
  QList<QStringList> large;
  for (int i = 0; i < 40; ++i)
    large << QStringList{QString("новая %1").arg(i), QString("длинное примечание\r\n").repeated(30)};
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.what);
    layEarlierCopy(w, large);
    const QMap<QString, QByteArray> earlier = contents(w.folder);
    ASSERT_TRUE(earlier.contains("persons.dbf"));
    const QMap<QString, QByteArray> actual = contents("base1\\actual");
    const std::optional<bool> written = testsupport::succeedsUnderFileSizeLimit(8192, [&] {
      dialogs.ok();
      return w.write();
    });
    ASSERT_TRUE(written.has_value());
    EXPECT_FALSE(*written);
    EXPECT_EQ(contents(w.folder), earlier);
    EXPECT_EQ(contents("base1\\actual"), actual);
  }
}

// A copy killed at each step of its one step, then the next run: the copy
// of that name is wholly the earlier one or wholly the new, and the earlier
// copy's file that the new one lacks stays.
TEST_F(WholeCopies, ACopyKilledAtEachStepIsWhollyTheEarlierOrTheNew) {
  for (const Writer& w : writers()) {
    for (int kill = 0;; ++kill) {
      SCOPED_TRACE(std::string(w.what) + ", killed at step " + std::to_string(kill));
      layEarlierCopy(w, kCopyRows);
      const bool killed = killedAtStep(kill, w.write);
      engine->SettleCampaignFolders(1); // as the next run does
      QStringList states;
      for (const QString table : {"account.dbf", "persons.dbf", "union.dbf"}) {
        const QStringList read = rows(w.folder + "\\" + table);
        states << (read == joined(kOldRows) ? "old" : read == joined(kCopyRows) ? "new" : "other");
      }
      states << readText(w.folder + "\\p2list.ini");
      if (withGroups(w)) states << readText(w.folder + "\\regroups.ini");
      states.removeDuplicates();
      if (killed)
        EXPECT_TRUE(states == QStringList{"old"} || states == QStringList{"new"})
            << states.join(", ").toStdString();
      else
        EXPECT_EQ(states, QStringList{"new"});
      QStringList names = {"account.dbf", "account.dbt", "earlier.ini", "p2list.ini",
                           "persons.dbf", "persons.dbt", "union.dbf",   "union.dbt"};
      if (withGroups(w)) names << "regroups.ini";
      names.sort();
      EXPECT_EQ(filesIn(w.folder), names);
      if (!killed) {
        EXPECT_GT(kill, 6);
        break;
      }
    }
  }
}

} // namespace

namespace {

// Whether a host path names anything, a link that points nowhere included.
bool named(const QString& host) {
  struct stat at {};
  return ::lstat(QFile::encodeName(host).constData(), &at) == 0;
}

} // namespace

// A link in a folder being cleared is removed as a name, whatever it points
// at (nothing, a data file, a data folder), and what it points at stays.
TEST_F(Folders, AClearingRemovesLinksAsNamesAndKeepsWhatTheyPointAt) {
  fill("base1\\actual", {"persons.dbf"});
  fill("base1\\list", {"regroups.ini"});
  const QString outHost = drive.host(winPath("out"));
  const auto link = [&](const QString& pointedAt, const QString& name) {
    ASSERT_TRUE(QFile::link(pointedAt, outHost + "/" + name)) << name.toStdString();
  };
  const struct {
    const char* command;
    const char* dangling;
    const char* toFile;
    const char* toFolder;
    std::function<bool()> clear;
  } cases[] = {
      {"the clearing", "akcii.txt", "union.txt", "prop.txt", [this] { return engine->ClearDirectory("o"); }},
      {"the documents' deletion", "report.doc", "prop_mp.doc", "old.doc",
       [this] { return engine->DeleteDocuments("o"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    link(drive.root() + "/missing.txt", c.dangling);
    link(drive.host(winPath("base1\\actual\\persons.dbf")), c.toFile);
    link(drive.host(winPath("base1\\list")), c.toFolder);
    EXPECT_TRUE(c.clear());
    for (const char* name : {c.dangling, c.toFile, c.toFolder})
      EXPECT_FALSE(named(outHost + "/" + name)) << name;
    EXPECT_EQ(filesIn("base1\\actual"), QStringList({"persons.dbf"}));
    EXPECT_EQ(readText("base1\\actual\\persons.dbf"), "persons.dbf");
    EXPECT_EQ(filesIn("base1\\list"), QStringList({"regroups.ini"}));
  }
  dialogs.verify();
}

// What a write stopped before its rename left beside its target is no file of
// the campaign: the copies of a folder pass it over, and the next write of
// that target removes it.
TEST_F(Folders, AFileLeftBesideByAStoppedWriteIsNotCopiedAndGoesWithTheNextWrite) {
  const QString target = winPath("base1\\actual\\plist.ini");
  const auto stoppedWrite = [&] {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::setAsideHook([](platform::AsideStep step, const QString&) {
        if (step == platform::AsideStep::Rename) ::raise(SIGKILL);
        return 0;
      });
      platform::files::saveFileAtomic(target, "stopped");
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not stopped";
  };
  const struct {
    const char* copy;
    const char* folder;
    std::function<bool()> make;
  } copies[] = {
      {"a backup", "base1\\backup\\2024_5_3\\manual",
       [this] { return engine->BackupDatabase(1, "2024_5_3\\manual"); }},
      {"an archive", "base1\\arc\\arc01", [this] { return engine->ArchiveDirectory("a", "arc01"); }},
  };
  writeText("base1\\list\\regroups.ini", "[regroups]\r\n");
  for (const auto& c : copies) {
    SCOPED_TRACE(c.copy);
    fill("base1\\actual", {"plist.dbf", "plist.ini"});
    stoppedWrite();
    ASSERT_EQ(filesIn("base1\\actual").size(), 3) << filesIn("base1\\actual").join(' ').toStdString();
    EXPECT_TRUE(c.make());
    QStringList copied = filesIn(c.folder);
    copied.removeOne("regroups.ini");
    EXPECT_EQ(copied, QStringList({"plist.dbf", "plist.ini"}));
    EXPECT_EQ(tablefiles::plainFiles(winPath("base1\\actual\\")).filter("~aside"), QStringList());
  }
  // The archive moved the files away and left the leftover; the next save of
  // its target takes it.
  ASSERT_EQ(filesIn("base1\\actual").size(), 1);
  EXPECT_TRUE(platform::isAsideName(filesIn("base1\\actual")[0]));
  platform::files::saveFileAtomic(target, "saved");
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"plist.ini"}));
}

namespace {

// An archive whose copies went in but whose renames wait for the next
// settling is not whole yet: nothing leaves the folder and no record 3 is
// written; the box says what waits.
TEST_F(Folders, AnArchiveLeftWaitingRemovesNothing) {
  makeTable(winPath("base1\\actual\\persons.dbf"), kMemoFields, kOldRows);
  writeText("base1\\actual\\p2list.ini", "old");
  const QStringList before = filesIn("base1\\actual");
  {
    platform::setReplaceHook([](platform::ReplaceStep step, int) {
      if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
    });
    const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
    dialogs.ok();
    EXPECT_FALSE(engine->ArchiveDirectory("a", "arc01"));
  }
  ASSERT_FALSE(dialogs.boxes().isEmpty());
  EXPECT_TRUE(dialogs.boxes().last().text.startsWith("Ошибка создания архивной копии! "))
      << dialogs.boxes().last().text.toStdString();
  EXPECT_EQ(filesIn("base1\\actual"), before);
  EXPECT_EQ(rows("base1\\actual\\persons.dbf"), joined(kOldRows));
  EXPECT_EQ(journal(), QStringList());
}

// An archive killed while its files leave the folder, then the next start:
// one box names the campaign, its whole archive and the part-cleared folder;
// nothing more is removed, and the start after says nothing.
TEST_F(Folders, AnArchiveKilledWhileItsFilesLeaveIsToldAtTheNextStart) {
  writeText("Main.ini", databaseDirsSection() + "[campaigns]\r\nВыборы депутатов=1\r\n");
  const QStringList names = {"a.ini", "b.ini", "c.ini", "d.ini"};
  fill("base1\\actual", names);
  const QString actualHost = drive.host(winPath("base1\\actual")) + "/";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int removed = 0;
    platform::files::setRemoveHook([&](const QString& host) {
      if (host.startsWith(actualHost) && removed++ == 2) ::raise(SIGKILL);
    });
    ::_exit(engine->ArchiveDirectory("a", "arc01") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the archive was not killed";
  EXPECT_EQ(filesIn("base1\\arc\\arc01"), names);
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"c.ini", "d.ini"}));
  EXPECT_EQ(journal(), QStringList());

  dialogs.ok("Перенос сведений кампании «Выборы депутатов» в архив c:\\Pelvorn\\base1\\arc\\arc01 был "
             "прерван. Архив создан полностью; в папке c:\\Pelvorn\\base1\\actual\\ остались файлы: c.ini, "
             "d.ini. Они не удалялись: удалите их или восстановите сведения из архива.");
  EXPECT_TRUE(engine->SettleCampaigns(tdbengine::InstalledCampaigns()));
  dialogs.verify();
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"c.ini", "d.ini"}));
  EXPECT_EQ(filesIn("base1\\arc\\arc01"), names);
  EXPECT_TRUE(engine->SettleCampaigns(tdbengine::InstalledCampaigns()));
  EXPECT_EQ(dialogs.boxes().size(), 0);

  // An archive that is not stopped leaves no mark behind.
  fill("base1\\actual", {"e.ini"});
  ASSERT_TRUE(engine->ArchiveDirectory("a", "arc02"));
  EXPECT_EQ(filesIn("base1\\list"), QStringList());
  EXPECT_TRUE(engine->SettleCampaigns(tdbengine::InstalledCampaigns()));
  EXPECT_EQ(dialogs.boxes().size(), 0);
}

// An archive killed at each removal of its files and of its mark, then the
// next start: the box names the files still in the folder, which stay; with
// none left it says that all went into the archive, and the journal then
// holds the archive's one record 3, written by the start when the stop came
// before it.
TEST_F(Folders, AnArchiveKilledAtEachRemovalIsToldAsItsFolderStands) {
  writeText("Main.ini", databaseDirsSection() + "[campaigns]\r\nВыборы депутатов=1\r\n");
  const QStringList names = {"a.ini", "b.ini", "c.ini"};
  const QString actualHost = drive.host(winPath("base1\\actual")) + "/";
  const QString markHost = drive.host(winPath("base1\\list")) + "/.archive~leaving";
  const QString start =
      "Перенос сведений кампании «Выборы депутатов» в архив c:\\Pelvorn\\base1\\arc\\arc01 был "
      "прерван";
  for (int kill = 0; kill <= names.size(); ++kill) {
    SCOPED_TRACE(kill);
    QDir(drive.host(winPath("base1\\arc\\arc01"))).removeRecursively();
    QFile::remove(drive.host(winPath("base1\\log\\log.dbf")));
    engine->SwitchCampaign(1); // a clean journal
    fill("base1\\actual", names);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int removal = 0;
      platform::files::setRemoveHook([&](const QString& host) {
        if ((host.startsWith(actualHost) || host == markHost) && removal++ == kill) ::raise(SIGKILL);
      });
      ::_exit(engine->ArchiveDirectory("a", "arc01") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the archive was not killed";
    const QStringList left = names.mid(kill);
    ASSERT_EQ(filesIn("base1\\actual"), left);
    if (left.isEmpty())
      dialogs.ok(start + " на последнем шаге. Архив создан полностью; все файлы из папки "
                         "c:\\Pelvorn\\base1\\actual\\ перенесены в него.");
    else
      dialogs.ok(start + ". Архив создан полностью; в папке c:\\Pelvorn\\base1\\actual\\ остались файлы: " +
                 left.join(", ") + ". Они не удалялись: удалите их или восстановите сведения из архива.");
    EXPECT_TRUE(engine->SettleCampaigns(tdbengine::InstalledCampaigns()));
    dialogs.verify();
    EXPECT_EQ(filesIn("base1\\actual"), left);
    EXPECT_EQ(filesIn("base1\\arc\\arc01"), names);
    EXPECT_EQ(journal(), left.isEmpty() ? QStringList("3 c:\\Pelvorn\\base1\\arc\\arc01") : QStringList());
    EXPECT_FALSE(QFile::exists(markHost));
    EXPECT_TRUE(engine->SettleCampaigns(tdbengine::InstalledCampaigns()));
    dialogs.verify();
  }
}

// An archive whose journal record cannot be written once its files are gone
// keeps its mark: the next start, with the journal whole, writes the record
// and says that the files all went into the archive.
TEST_F(Folders, AnArchiveWhoseRecordFailedHasItWrittenByTheNextStart) {
  writeText("Main.ini", databaseDirsSection() + "[campaigns]\r\nВыборы депутатов=1\r\n");
  fill("base1\\actual", {"a.ini", "b.ini"});
  {
    const LockedFile locked(drive.host(winPath("base1\\log\\log.dbf")));
    if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
    EXPECT_THROW(engine->ArchiveDirectory("a", "arc01"), platform::Error);
  }
  EXPECT_EQ(filesIn("base1\\actual"), QStringList());
  EXPECT_EQ(journal(), QStringList());
  dialogs.ok(
      "Перенос сведений кампании «Выборы депутатов» в архив c:\\Pelvorn\\base1\\arc\\arc01 был прерван "
      "на последнем шаге. Архив создан полностью; все файлы из папки c:\\Pelvorn\\base1\\actual\\ "
      "перенесены в него.");
  EXPECT_TRUE(engine->SettleCampaigns(tdbengine::InstalledCampaigns()));
  dialogs.verify();
  EXPECT_EQ(journal(), QStringList("3 c:\\Pelvorn\\base1\\arc\\arc01"));
  EXPECT_TRUE(engine->SettleCampaigns(tdbengine::InstalledCampaigns()));
  dialogs.verify();
  EXPECT_EQ(journal(), QStringList("3 c:\\Pelvorn\\base1\\arc\\arc01"));
}

// A copy stopped past its commit and restored before any start settled it:
// the restore finishes the copy first, so that it takes the copy's
// regroups.ini (the first in that folder) and no file the stop left there.
TEST_F(Folders, ARestoreSettlesTheCopyItReadsFirst) {
  makeTable(winPath("base1\\actual\\persons.dbf"), kMemoFields, kCopyRows);
  writeText("base1\\list\\regroups.ini", "copy");
  {
    platform::setReplaceHook([](platform::ReplaceStep step, int) {
      if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
    });
    const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
    dialogs.ok(); // the copy is left to the next settling
    ASSERT_TRUE(engine->BackupDatabase(1, "2024_5_3\\manual"));
  }
  ASSERT_FALSE(filesIn("base1\\backup\\2024_5_3\\manual").contains("regroups.ini"));
  makeTable(winPath("base1\\actual\\persons.dbf"), kMemoFields, kOldRows);
  writeText("base1\\list\\regroups.ini", "old");
  ASSERT_TRUE(engine->RestoreDatabase(1, "2024_5_3\\manual"));
  EXPECT_EQ(readText("base1\\list\\regroups.ini"), "copy");
  EXPECT_EQ(filesIn("base1\\list"), QStringList({"regroups.ini"}));
  EXPECT_EQ(rows("base1\\actual\\persons.dbf"), joined(kCopyRows));
}

} // namespace
