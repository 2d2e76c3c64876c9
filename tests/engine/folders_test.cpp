// Folder maintenance, archives and backups.
#include "campaigns_fixture.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

class Folders : public CampaignsFixture {
protected:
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

TEST_F(Folders, ArchiveKeepsFilesWhoseCopyFailed) {
  fill("base1\\actual", {"plist.dbf", "persons.dbf"});
  // A folder in the archive under the name of a file makes that copy fail.
  QDir().mkpath(drive.host(winPath("base1\\arc\\arc01")) + "/plist.dbf");
  dialogs.ok();
  EXPECT_FALSE(engine->ArchiveDirectory("a", "arc01"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList({"plist.dbf"}));
  EXPECT_EQ(dialogs.boxes().last().caption, "Ошибка!");
  EXPECT_TRUE(dialogs.boxes().last().text.contains("plist.dbf"));
}

TEST_F(Folders, ArchiveWithoutArchiveRootMovesNothing) {
  fill("base1\\actual", {"plist.dbf"});
  QDir(drive.host(winPath("base1\\arc"))).removeRecursively();
  dialogs.ok();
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

TEST_F(Folders, BackupThatCannotBeMadeFails) {
  fill("base1\\actual", {"plist.dbf", "persons.dbf"});
  QDir(drive.host(winPath("base1\\backup"))).removeRecursively();
  dialogs.ok("Ошибка создания резервной копии!");
  EXPECT_FALSE(engine->BackupDatabase(1, "2024_5_3\\manual"));
  EXPECT_EQ(dialogs.boxes().last().caption, "Ошибка!");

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
  const struct {
    const char* what;
    QString folder;
    std::function<bool()> restore;
  } restores[] = {
      {"a backup", "base1\\backup\\2024_5_3\\manual",
       [&] { return engine->RestoreDatabase(1, "2024_5_3\\manual"); }},
      {"an archive", "base1\\arc\\arc01", [&] { return engine->RestoreDirectory("a", "arc01"); }},
  };
  QStringList copyRows;
  for (const QStringList& row : copy)
    copyRows << row.join('|');
  for (const auto& r : restores) {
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

TEST_F(Folders, RestoreOfMissingBackupCopiesNothing) {
  fill("base1\\backup\\2024_5_3", {"plist.dbf"});
  platform::DriveMap::instance().setCurrentDir("c:\\Pelvorn\\base1\\backup\\2024_5_3\\");
  dialogs.ok();
  EXPECT_FALSE(engine->RestoreDatabase(1, "2024_5_3\\manual"));
  EXPECT_TRUE(dialogs.boxes().last().text.startsWith("Не найдена директория"));
  EXPECT_EQ(filesIn("base1\\actual"), QStringList());
}

} // namespace
