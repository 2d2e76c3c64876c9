// Emptying the out folder, clearing all working data, and the restore of an
// archive, with their questions answered through scripted dialogs.
#include "mainwindow/clearing.h"
#include "service_fixture.h"

#include <gtest/gtest.h>

namespace {

using platform::Answer;

// Seeds the out folder, the actual folder and the campaign's settings with a mix of things a
// clearing must remove and things it must leave. A test queues the answers in the order the
// command will ask, runs the command, and then checks one of two end states, expectUnchanged or
// expectCleared.
class Clearing : public ServiceFixture {
protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    writeFile("o", "prop.txt", "1#Иванов\r\n");
    writeFile("o", "union.txt", "Союз\r\n");
    // persons.dbf and upersons.dbf are the tables the operator may choose to keep. p2list.dbf,
    // plist.dbf and p2list.ini refer to the same code A but go in either case.
    table("plist", "a", "persons.dbf", {{{"PERSONCODE", "A"}, {"LAST_NAME", "Иванов"}}});
    table("ulist", "a", "upersons.dbf", {{{"PERSONCODE", "U"}, {"LAST_NAME", "Петров"}}});
    table("p2list", "a", "p2list.dbf", {{{"RGNUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "A"}}});
    table("plist", "a", "plist.dbf", {{{"PERSONCODE", "A"}}});
    writeFile("a", "p2list.ini", "[p2list]\r\nA=1\r\n");
    settings({"name=Выборы", "numregup=5", "rgq=3", "vtype=1"});
    // Of these eight sections only settings and subjects outlive a clearing. The group list, a
    // section for each group, avaliable, rgdata and rgd1 go.
    writeFile("l", "regroups.ini",
              "[settings]\r\nup=1\r\n"
              "[regroups]\r\nСевер=\r\nЮг=\r\n"
              "[Север]\r\n0=\r\n[Юг]\r\n1=\r\n"
              "[subjects]\r\nТверь=69\r\nПсков=60\r\n"
              "[avaliable]\r\nТверь=\r\n"
              "[rgdata]\r\nrgd1=Машина 1\r\n[rgd1]\r\nСевер=\r\n");
  }

  // Compared as an ordered list, so the names stand in the order filesOf gives them. Each table
  // but p2list.dbf has its .dbt memo file beside it.
  const QStringList actualBefore = {"p2list.dbf", "p2list.ini", "persons.dbf",  "persons.dbt",
                                    "plist.dbf",  "plist.dbt",  "upersons.dbf", "upersons.dbt"};

  // Looks at file names and a few keys, not at the rows of the tables. A test that cares about
  // rows has to read them itself.
  void expectUnchanged() {
    EXPECT_EQ(filesOf("a"), actualBefore);
    EXPECT_EQ(filesOf("o"), QStringList({"prop.txt", "union.txt"}));
    const platform::IniFile s(path("l", "settings.ini"));
    EXPECT_EQ(s.readString("defaults", "numregup", "?"), "5");
    const platform::IniFile g(path("l", "regroups.ini"));
    EXPECT_EQ(g.readSection("regroups"), QStringList({"Север", "Юг"}));
  }

  // Leaves out the actual folder, because what remains there depends on the answer about the
  // persons; each test checks that itself.
  void expectCleared() {
    EXPECT_TRUE(filesOf("o").isEmpty());
    const platform::IniFile s(path("l", "settings.ini"));
    // The two keys must stay with an empty value, not vanish. The default "?" tells the cases
    // apart: a missing key would read as "?", an emptied one as "".
    EXPECT_TRUE(s.valueExists("defaults", "numregup"));
    EXPECT_TRUE(s.valueExists("defaults", "rgq"));
    EXPECT_EQ(s.readString("defaults", "numregup", "?"), "");
    EXPECT_EQ(s.readString("defaults", "rgq", "?"), "");
    EXPECT_EQ(s.readString("defaults", "name", "?"), "Выборы");
    const platform::IniFile g(path("l", "regroups.ini"));
    EXPECT_EQ(g.readSections(), QStringList({"settings", "subjects"}));
    EXPECT_EQ(g.readSection("subjects"), QStringList({"Тверь", "Псков"}));
  }

  int backups = 0;
  bool backupResult = true;
  // Stands in for the real backup. It reads backupResult only when called, so a test may set the
  // result after the fixture is built, and the counter shows whether the command got as far as the
  // backup.
  std::function<bool()> backup = [this] {
    ++backups;
    return backupResult;
  };
};

TEST_F(Clearing, OutFolder) {
  dialogs.no("Очистить директорию с выходными файлами?");
  ClearOutFolder(*engine);
  EXPECT_EQ(filesOf("o").size(), 2);

  dialogs.yes().ok("Директория с выходными файлами очищена");
  ClearOutFolder(*engine);
  EXPECT_TRUE(filesOf("o").isEmpty());
  EXPECT_EQ(filesOf("a"), actualBefore);
  EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");
}

TEST_F(Clearing, NoToEitherGuardChangesNothing) {
  // Round 0 says No to the first question; round 1 says Yes to it and No to the second. Both must
  // end before the backup, so the counter is still 0 after the loop.
  for (int yeses = 0; yeses < 2; ++yeses) {
    SCOPED_TRACE(yeses);
    for (int i = 0; i < yeses; ++i)
      dialogs.yes();
    dialogs.no();
    ClearAllData(*engine, backup);
    dialogs.verify();
    expectUnchanged();
  }
  EXPECT_EQ(backups, 0);
}

TEST_F(Clearing, AllWithoutBackupOrPersons) {
  dialogs.yes("Очистить директорию с выходными файлами и удалить актуальные сведения?")
      .yes("ВСЕ актуальные сведения будут удалены. Продолжить?")
      .no("Создать резервную копию?")
      .no("Сохранить персональные данные?")
      .ok("Директория с выходными файлами очищена, актуальные сведения удалены");
  ClearAllData(*engine, backup);
  EXPECT_EQ(backups, 0);
  // With No to keeping the persons, persons.dbf and upersons.dbf go along with the lists.
  EXPECT_TRUE(filesOf("a").isEmpty());
  expectCleared();
}

TEST_F(Clearing, AllKeepsOnlyThePersonsParkedByThisRun) {
  // Left in the trash folder by earlier work: must not come back.
  table("ulist", "t", "dpersons.dbf", {{{"PERSONCODE", "OLD"}}});
  dialogs.yes().yes().yes("Создать резервную копию?").yes("Сохранить персональные данные?").ok();
  ClearAllData(*engine, backup);
  EXPECT_EQ(backups, 1);
  // The exact list shows two things at once: the list tables and p2list.ini are gone, and the old
  // dpersons.dbf has not come over from the trash folder.
  EXPECT_EQ(filesOf("a"), QStringList({"persons.dbf", "persons.dbt", "upersons.dbf", "upersons.dbt"}));
  EXPECT_EQ(column(path("a", "persons.dbf"), "LAST_NAME"), QStringList({"Иванов"}));
  EXPECT_EQ(column(path("a", "upersons.dbf"), "LAST_NAME"), QStringList({"Петров"}));
  expectCleared();
}

// Persons tables whose replacement a crash interrupted (after the intent
// record, or after the memo file's rename) are settled before they are parked
// and put back: in the actual folder the interrupted save, which had
// committed, is finished and comes back whole; in the trash folder it no
// longer overwrites the parked copy later. Nothing is left beside them.
TEST_F(Clearing, AllPutsBackThePersonsWholeAfterAnInterruptedReplacement) {
  const QList<platform::DbfField> fields = {{"NAME", 'C', 10}, {"NOTE", 'M'}};
  const QList<QStringList> actual = {{"Иванов", QString("примечание\r\n").repeated(20)},
                                     {"Петров", "второе"}};
  // Differs from the actual rows in count, three against two, and in memo length. The long memo is
  // 15 characters taken 60 times, 900 bytes in a one-byte code page, so it does not fit one
  // 512-byte dBase memo block and a table paired with the wrong memo file would show.
  const QList<QStringList> interrupted = {
      {"Сидоров", "новое"}, {"Козлов", QString("новое длинное\r\n").repeated(60)}, {"Орлов", "третье"}};
  auto joined = [](const QList<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& row : rows)
      lines << row.join('|');
    return lines;
  };
  for (const QString& kind : {QString("a"), QString("t")}) {
    for (const ReplacementStop& stop : kReplacementStops) {
      SCOPED_TRACE("persons.dbf of folder " + kind.toStdString() + ", replacement stopped " + stop.what);
      makeTable(path("a", "persons.dbf"), fields, actual);
      // The row already in the trash folder must not survive in either folder: parking the actual
      // table replaces it.
      makeTable(path("t", "persons.dbf"), fields, {{"прежний", "прежнее"}});
      rewriteStopped(path(kind, "persons.dbf"), interrupted, stop.step, stop.rename);
      dialogs.yes().yes().no("Создать резервную копию?").yes("Сохранить персональные данные?").ok();
      ClearAllData(*engine, backup);
      dialogs.verify();
      // A replacement stopped in the actual folder still counts, so its three rows are expected.
      // One stopped in the trash folder must lose to the parked copy, so the two actual rows are
      // expected. The parked copy stays after the putting back, hence the same rows in both
      // folders.
      const QStringList expected = joined(kind == "a" ? interrupted : actual);
      EXPECT_EQ(rowsInFile(path("a", "persons.dbf")), expected);
      EXPECT_EQ(rowsInFile(path("t", "persons.dbf")), expected);
      for (const QString& folder : {QString("a"), QString("t")})
        for (const QString& file : filesOf(folder))
          EXPECT_FALSE(file.contains('~')) << file.toStdString();
    }
  }
}

// "Очистить все" killed at each step of its table work: each persons table it
// keeps is then in the actual folder, whole, its rows with their own memos,
// and nothing is left beside it; the clearing never takes it out.
TEST_F(Clearing, AllKilledAtEachStepLeavesEachPersonsTableWholeOrAbsent) {
  const QList<platform::DbfField> fields = {{"NAME", 'C', 10}, {"NOTE", 'M'}};
  const QList<QStringList> persons = {{"Иванов", QString("примечание\r\n").repeated(20)},
                                      {"Петров", "второе"}};
  const QList<QStringList> representatives = {
      {"Сидоров", "первое"}, {"Козлов", QString("длинное примечание\r\n").repeated(50)}, {"Орлов", "третье"}};
  const QList<QPair<QString, QList<QStringList>>> tables = {{"persons.dbf", persons},
                                                            {"upersons.dbf", representatives}};
  // Has no upper bound: the kill point moves one step further each round until a run finishes
  // unkilled. The tables are made anew each time, so no round builds on what a killed one left.
  for (int kill = 0;; ++kill) {
    SCOPED_TRACE("killed at step " + std::to_string(kill));
    for (const auto& [name, rows] : tables)
      makeTable(path("a", name), fields, rows);
    const bool killed = killedAtStep(kill, [&] {
      dialogs.yes().yes().no("Создать резервную копию?").yes("Сохранить персональные данные?").ok();
      ClearAllData(*engine, backup);
      return true;
    });
    for (const QString& file : filesOf("a"))
      EXPECT_FALSE(file.contains('~')) << file.toStdString();
    for (const auto& [name, rows] : tables) {
      QStringList lines;
      for (const QStringList& row : rows)
        lines << row.join('|');
      // Checked after killed and finished runs alike, since the persons are to be kept in both.
      EXPECT_EQ(rowsInFile(path("a", name)), lines) << name.toStdString();
    }
    if (!killed) {
      // If the very first round ran to its end, nothing was ever interrupted and the checks above
      // would have proved nothing.
      EXPECT_GT(kill, 0) << "the command took no step that could be killed";
      break;
    }
  }
}

// A clearing of the out folder that did not happen is never told as done,
// and "Очистить все" then keeps the actual folder: here the out folder is no
// full path, which "Очистить все" names before its backup and the parking
// of the persons.
TEST_F(Clearing, AFailedClearingOfTheOutFolderIsNotToldAndKeepsTheActualFolder) {
  engine->OutDir = "out\\";
  const QString refusal =
      "Папка «out\\» не задана полным путём: проверьте ключ outdir раздела [databasedirs] "
      "главного файла настроек. Файлы не удалены.";
  dialogs.yes("Очистить директорию с выходными файлами?").ok(refusal);
  ClearOutFolder(*engine);
  dialogs.verify();
  // No answer is queued for the backup or the persons question, so the refusal has to follow
  // directly on the second Yes.
  dialogs.yes().yes().ok("Папка выгрузки «out\\» не задана полным путём: проверьте ключ outdir раздела "
                         "[databasedirs] главного файла настроек. Сведения не удалены.");
  ClearAllData(*engine, backup);
  dialogs.verify();
  EXPECT_EQ(backups, 0);
  // Put back before expectUnchanged, which lists the out folder: prop.txt and union.txt must still
  // be there after both refused commands.
  engine->OutDir = "c:\\Pelvorn\\out\\";
  expectUnchanged();
}

TEST_F(Clearing, AllStopsWhenTheBackupFailed) {
  backupResult = false;
  // The script ends with the failure box; the question about the persons is not expected once the
  // backup has failed.
  dialogs.yes().yes().yes("Создать резервную копию?").ok("Резервная копия не создана. Сведения не удалены.");
  ClearAllData(*engine, backup);
  EXPECT_EQ(backups, 1);
  expectUnchanged();
}

// Reuses the seeded folders and expectUnchanged for the restore, which may first copy the actual
// folder to an archive, then replaces it with a chosen archive folder and empties the out folder.
class ArchiveRestore : public Clearing {
protected:
  void archiveHolds(const QString& name, const QString& file, const QString& text) {
    drive.writeFile(engine->ArchiveFolder(name) + '\\' + file, platform::toCp1251(text));
  }
  QStringList archiveFiles(const QString& name) const {
    return platform::files::listFiles(engine->ArchiveFolder(name));
  }
};

// Archiving into the folder that is then restored from: the actual files join older.txt in arc01,
// and all nine come back. The archive must be filled before the actual folder is emptied, or only
// older.txt would return.
TEST_F(ArchiveRestore, ArchiveAndRestoreTheSameFolder) {
  archiveHolds("arc01", "older.txt", "прежний файл");
  dialogs.yes("Восстановить ранее введенные сведения?")
      .yes("Скопировать ранее введенные сведения?")
      .input("arc01", "Введите имя директории, куда будет скопирована база:")
      .input("arc01", "Введите имя директории, откуда будет скопирована база:")
      .ok("Сведения восстановлены");
  RestoreEnteredData(*engine);
  // "older.txt" sorts before "p2list.dbf", so putting it in front keeps the list in name order.
  const QStringList expected = QStringList("older.txt") + actualBefore;
  EXPECT_EQ(filesOf("a"), expected);
  EXPECT_EQ(archiveFiles("arc01"), expected);
  EXPECT_EQ(column(path("a", "persons.dbf"), "LAST_NAME"), QStringList({"Иванов"}));
  EXPECT_TRUE(filesOf("o").isEmpty());
  // Box 2 is the third shown, after the two questions: the prompt for the archive name, which
  // already offers arc01.
  EXPECT_EQ(dialogs.boxes().at(2).defaultText, "arc01");
}

TEST_F(ArchiveRestore, WithoutArchiveTheActualFolderIsReplaced) {
  archiveHolds("old", "persons.dbf", "x");
  dialogs.yes().no("Скопировать ранее введенные сведения?").input("old").ok("Сведения восстановлены");
  RestoreEnteredData(*engine);
  // The restore replaces and does not merge: of the eight earlier files none is left, and the one
  // persons.dbf is the archive's.
  EXPECT_EQ(filesOf("a"), QStringList({"persons.dbf"}));
  EXPECT_TRUE(filesOf("o").isEmpty());
}

TEST_F(ArchiveRestore, NothingChangesWhenTheRestoreCannotGoOn) {
  struct Case {
    const char* what;
    std::function<void(ScriptedDialogs&)> script;
  };
  archiveHolds("old", "persons.dbf", "x");
  // The folder "old" exists, so in the last case only the archive name ".." can be the cause of
  // the stop. The name "..\..\base2\actual" would lead from base1\arc up two folders and into
  // another campaign's data.
  const Case cases[] = {
      {"No to the first question", [](ScriptedDialogs& d) { d.no(); }},
      {"Cancel on the archive name", [](ScriptedDialogs& d) { d.yes().yes().input(std::nullopt); }},
      {"Cancel on the source name",
       [](ScriptedDialogs& d) { d.yes().yes().input("new").input(std::nullopt); }},
      {"a source that does not exist",
       [](ScriptedDialogs& d) {
         d.yes().no().input("arc02").ok(
             "Не найдена директория c:\\Pelvorn\\base1\\arc\\arc02. Сведения не изменены.");
       }},
      {"a source that is no plain name",
       [](ScriptedDialogs& d) { d.yes().no().input("..\\..\\base2\\actual").ok(); }},
      {"an archive name that is no plain name",
       [](ScriptedDialogs& d) { d.yes().yes().input("..").input("old").ok(); }},
  };
  // The cases share one set of folders, so each must leave them untouched for the next to start
  // from the same state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.script(dialogs);
    RestoreEnteredData(*engine);
    dialogs.verify();
    expectUnchanged();
    // "new" is entered as the archive name before the source prompt is cancelled; its folder must
    // not be made until both names are known.
    EXPECT_FALSE(platform::files::dirExists(engine->ArchiveFolder("new")));
  }
}

TEST_F(ArchiveRestore, NothingIsClearedWhenTheArchiveCannotBeMade) {
  // Without the archive root no archive folder can be made.
  ASSERT_TRUE(platform::files::removeDir(path("arc", QString())));
  // Both names are plain, so the restore gets past the prompts and stops at making the archive.
  // The last box is accepted whatever its text.
  dialogs.yes().yes().input("arc01").input("arc01").ok();
  RestoreEnteredData(*engine);
  expectUnchanged();
}

} // namespace
