// Declaration copies: a person's rows copied into the temporary folder with
// the tag lines, and merged back by exact key, all eleven tables or none.
#include "platform/core/error.h"
#include "platform/core/tablereplace.h"
#include "support/engine_tables_fixture.h"

#include <QMap>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The order matters: the replacement hook further down reports a table by its position here, so
// position 5 is opaper. tincome stands last because it has no tag lines, though it is copied and
// merged with the others.
const QStringList kTables = {"income", "property", "carz",     "account",  "stock",  "opaper",
                             "usage",  "obeez",    "ppowners", "cpowners", "tincome"};
const QStringList kCode = {"PERSONCODE"};
// The values given with these fields are matched by position, so each call passes four of them,
// with an empty string where the person has none.
const QStringList kIdentity = {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"};

// Each test fills the temporary copies from the actual tables, changes the copies, merges them and
// reads the actual tables back. Row order is compared as well as content, because a merge takes
// the person's rows out and appends the copied ones at the end.
class DeclarationCopies : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    // Every table holds a row of person A, of person B, of a namesake of B
    // with a middle name, and of О'Нил; income holds two rows of A.
    for (const QString& name : kTables) {
      copyTemplate(name, "base1\\clean\\" + name + ".dbf");
      // The rows stand in the order A, B, N, O, which the expected lists below depend on. B and N
      // agree in last name, first name and birth date, so only the middle name tells them apart.
      table(name, "a", name + ".dbf",
            {{{"PERSONCODE", "A"}, {"LAST_NAME", "Андреев"}, {"FIRST_NAME", "Андрей"}, {"DATE_ACT", "A1"}},
             {{"PERSONCODE", "B"},
              {"LAST_NAME", "Борисов"},
              {"FIRST_NAME", "Борис"},
              {"DATE_BIRTH", "01.01.1970"}},
             {{"PERSONCODE", "N"},
              {"LAST_NAME", "Борисов"},
              {"FIRST_NAME", "Борис"},
              {"MID_NAME", "Борисович"},
              {"DATE_BIRTH", "01.01.1970"}},
             {{"PERSONCODE", "O"}, {"LAST_NAME", "О'Нил"}, {"FIRST_NAME", "Шон"}}});
    }
    // This row goes in after O's, so A's two income rows are not adjacent: the codes read A, B, N,
    // O, A. It has no name fields, so only the code can find it.
    addRows(path("a", "income.dbf"), {{{"PERSONCODE", "A"}, {"DATE_ACT", "A2"}}});
  }

  // Taken before and after an operation, two of these snapshots compare all eleven tables at once,
  // row order included.
  QMap<QString, QStringList> actualTables() {
    QMap<QString, QStringList> all;
    for (const QString& name : kTables)
      all[name] = rows(path("a", name + ".dbf"), {});
    return all;
  }
  QStringList codes(const QString& tablePath) { return column(tablePath, "PERSONCODE"); }
};

TEST_F(DeclarationCopies, PrepareGivesTheTwentyLinesAndThePersonsRows) {
  const QStringList lines = engine->PrepareDeclarationCopies(kCode, {"A"});
  const QStringList tags = {"it", "pt", "ct", "at", "st", "opt", "ut", "ot", "ppot", "cpot"};
  const QStringList names = {"income", "property", "carz",  "account",  "stock",
                             "opaper", "usage",    "obeez", "ppowners", "cpowners"};
  ASSERT_EQ(lines.size(), 20);
  // Each table yields two neighbouring lines, the plain tag at 2i and the tag with "g" at 2i + 1.
  // For i = 0 they are ">it=" with the path of income.dbf and ">itg=" with that of gincome.dbf.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(lines[2 * i], ">" + tags[i] + "=" + path("t", names[i] + ".dbf"));
    EXPECT_EQ(lines[2 * i + 1], ">" + tags[i] + "g=" + path("t", "g" + names[i] + ".dbf"));
    // The plain copy starts empty; the person's rows are in the copy whose name begins with "g".
    EXPECT_EQ(codes(path("t", names[i] + ".dbf")), QStringList()) << names[i].toStdString();
    const QStringList expected = i == 0 ? QStringList({"A", "A"}) : QStringList({"A"});
    EXPECT_EQ(codes(path("t", "g" + names[i] + ".dbf")), expected) << names[i].toStdString();
  }
  EXPECT_EQ(column(path("t", "gincome.dbf"), "DATE_ACT"), QStringList({"A1", "A2"}));
  // tincome has a single copy without the "g" prefix, and the person's rows go straight into it.
  EXPECT_EQ(codes(path("t", "tincome.dbf")), QStringList({"A"}));
}

TEST_F(DeclarationCopies, AnEmptyValueMatchesOnlyAnEmptyField) {
  // Борисов Борис without a middle name is not his namesake Борисович.
  const QStringList identity = {"Борисов", "Борис", "", "01.01.1970"};
  engine->PrepareDeclarationCopies(kIdentity, identity);
  EXPECT_EQ(codes(path("t", "gproperty.dbf")), QStringList({"B"}));
  EXPECT_EQ(codes(path("t", "tincome.dbf")), QStringList({"B"}));

  // The new row carries none of the key fields, so whatever it has of them after the merge was
  // stamped by it.
  addRows(path("t", "gproperty.dbf"), {{{"DATE_ACT", "new"}}});
  engine->MergeDeclarationCopies(kIdentity, identity);
  // B's row moves behind O's and the new one follows. The new row takes the last name and birth
  // date from the key, but its PERSONCODE stays empty because that field is not part of this key.
  EXPECT_EQ(
      rows(path("a", "property.dbf"), {"PERSONCODE", "LAST_NAME", "MID_NAME", "DATE_BIRTH", "DATE_ACT"}),
      QStringList({"A|Андреев|||A1", "N|Борисов|Борисович|01.01.1970|", "O|О'Нил|||",
                   "B|Борисов||01.01.1970|", "|Борисов||01.01.1970|new"}));
}

TEST_F(DeclarationCopies, MergeReplacesThePersonsRowsAndStampsTheKey) {
  const QMap<QString, QStringList> before = actualTables();
  engine->PrepareDeclarationCopies(kCode, {"B"});
  // A row added in the form carries no key yet; one of B's rows is dropped.
  addRows(path("t", "gcarz.dbf"), {{{"DATE_ACT", "машина"}}});
  {
    // The enclosing block ends this object's life before the merge reads the same file. gstock
    // held one row of B, so deleting it leaves nothing to append and B vanishes from stock.
    platform::Table copy(path("t", "gstock.dbf"));
    copy.open();
    copy.first();
    copy.deleteRecord();
  }
  engine->MergeDeclarationCopies(kCode, {"B"});
  EXPECT_EQ(rows(path("a", "carz.dbf"), {"PERSONCODE", "DATE_ACT"}),
            QStringList({"A|A1", "N|", "O|", "B|", "B|машина"}));
  EXPECT_EQ(codes(path("a", "stock.dbf")), QStringList({"A", "N", "O"}));
  // Other persons' rows are untouched, in their order.
  EXPECT_EQ(rows(path("a", "income.dbf"), {"PERSONCODE", "DATE_ACT"}),
            QStringList({"A|A1", "N|", "O|", "A|A2", "B|"}));

  // A second save of the same copies duplicates nothing.
  engine->PrepareDeclarationCopies(kCode, {"B"});
  // The fresh copies now hold both of B's carz rows. The merge removes those two from the actual
  // table and appends the same two, so neither count nor order changes.
  engine->MergeDeclarationCopies(kCode, {"B"});
  EXPECT_EQ(rows(path("a", "carz.dbf"), {"PERSONCODE", "DATE_ACT"}),
            QStringList({"A|A1", "N|", "O|", "B|", "B|машина"}));
  EXPECT_EQ(codes(path("a", "tincome.dbf")), QStringList({"A", "N", "O", "B"}));
  EXPECT_NE(actualTables(), before);
}

TEST_F(DeclarationCopies, AnApostropheInTheKeyIsAValue) {
  const QStringList identity = {"О'Нил", "Шон", "", ""};
  engine->PrepareDeclarationCopies(kIdentity, identity);
  EXPECT_EQ(codes(path("t", "gobeez.dbf")), QStringList({"O"}));
  engine->MergeDeclarationCopies(kIdentity, identity);
  // O was already the last row, so taking it out and appending it again leaves the order as it
  // was.
  EXPECT_EQ(codes(path("a", "obeez.dbf")), QStringList({"A", "B", "N", "O"}));
}

TEST_F(DeclarationCopies, AFailureMidwayLeavesAllElevenTablesAsTheyWere) {
  engine->PrepareDeclarationCopies(kCode, {"A"});
  addRows(path("t", "gincome.dbf"), {{{"DATE_ACT", "ещё"}}});
  const QMap<QString, QStringList> before = actualTables();
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  // Both spoilt copies belong to tables that come after income in the list. A merge that replaced
  // tables one by one would already have changed income when it met them.
  const Case cases[] = {
      {"a damaged copy", [&] { writeText("base1\\trash\\gusage.dbf", "это не таблица"); }},
      {"a missing copy", [&] { platform::files::removeFile(path("t", "gppowners.dbf")); }},
  };
  for (const Case& c : cases) {
    // Preparing again on each pass restores the copy that the previous case damaged or removed.
    engine->PrepareDeclarationCopies(kCode, {"A"});
    addRows(path("t", "gincome.dbf"), {{{"DATE_ACT", "ещё"}}});
    c.spoil();
    dialogs.verify();
    dialogs.ok();
    // This variant turns the failure into one message box and a false result, where the plain
    // merge would throw.
    EXPECT_FALSE(engine->MergeDeclarationCopiesOrSay(kCode, {"A"})) << c.what;
    ASSERT_EQ(dialogs.boxes().size(), 1) << c.what;
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Сведения о доходах и имуществе не сохранены: "))
        << c.what;
    EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
    dialogs.verify();
    EXPECT_EQ(actualTables(), before) << c.what;
    EXPECT_EQ(platform::files::listFiles(engine->PathOf("a", ""), "~*"), QStringList()) << c.what;
  }
}

// The personal-data form runs until a save merges or the operator leaves it;
// a merge that fails is said and brings the form back.
TEST_F(DeclarationCopies, TheFormComesBackAfterAFailedMergeUntilASaveMergesOrItIsLeft) {
  enum Opening { Left, Saved, SavedWithACopyMissing };
  const struct {
    const char* what;
    QList<Opening> openings;
    bool merged;
  } cases[] = {
      {"left", {Left}, false},
      {"saved", {Saved}, true},
      {"a failed merge, then saved", {SavedWithACopyMissing, Saved}, true},
      {"a failed merge, then left", {SavedWithACopyMissing, Left}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine->PrepareDeclarationCopies(kCode, {"A"});
    addRows(path("t", "gincome.dbf"), {{{"DATE_ACT", "ещё"}}});
    // The snapshot is taken anew in each pass, since a case that merged has changed the tables for
    // those after it.
    const QMap<QString, QStringList> before = actualTables();
    if (c.openings.contains(SavedWithACopyMissing)) dialogs.ok();
    QList<Opening> openings = c.openings;
    // The callback stands for one showing of the form: true asks for a save, false leaves without
    // one. It is called again after a failed merge, so each call takes the next planned opening.
    const bool merged = engine->EditDeclarationUntilMerged(kCode, {"A"}, [&] {
      // An unplanned showing must stop here, because takeFirst needs a non-empty list; returning
      // false also ends the loop.
      if (openings.isEmpty()) {
        ADD_FAILURE() << "the form came back once more";
        return false;
      }
      const Opening opening = openings.takeFirst();
      const QString copy = path("t", "gppowners.dbf");
      const QString aside = path("t", "gppowners.old");
      // Moving one copy aside makes this save's merge fail. The next showing moves it back, so a
      // following save finds all its copies.
      if (opening == SavedWithACopyMissing) {
        EXPECT_TRUE(platform::files::renameFile(copy, aside));
      } else if (platform::files::fileExists(aside)) {
        EXPECT_TRUE(platform::files::renameFile(aside, copy));
      }
      return opening != Left;
    });
    EXPECT_EQ(merged, c.merged);
    EXPECT_TRUE(openings.isEmpty());
    dialogs.verify();
    // The row added to gincome makes sure that a successful merge changes something, so a
    // difference in the snapshots means the merge took place.
    EXPECT_EQ(actualTables() != before, c.merged);
  }
}

// A merge whose process is killed inside its replacement step: before the
// eleven tables are committed none reads merged, after it every one does,
// whichever table is opened first, and nothing is left beside them.
TEST_F(DeclarationCopies, AMergeKilledInItsCommitLeavesAllElevenOldOrAllMerged) {
  // The stop that leaves the old tables has to come first: the second pass then starts from the
  // same rows, and the expected lists below fit both.
  const struct {
    const char* what;
    platform::ReplaceStep step;
    int at;
    bool merged;
  } stops[] = {{"before the commit", platform::ReplaceStep::IntentWritten, 5, false},
               {"between two tables' renames", platform::ReplaceStep::BeforeRename, 5, true}};
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.what);
    engine->PrepareDeclarationCopies(kCode, {"A"});
    addRows(path("t", "gincome.dbf"), {{{"DATE_ACT", "ещё"}}});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The hook is set after the fork, so it exists in the child only and the parent's later
      // opens run without it. SIGKILL cannot be caught, so no destructor or handler of the child
      // tidies up.
      platform::setReplaceHook([&](platform::ReplaceStep step, int at) {
        if (step == stop.step && at == stop.at) ::raise(SIGKILL);
      });
      // If the hook never fires, the child exits with status 0 and the parent's check for a
      // SIGKILL death fails.
      engine->MergeDeclarationCopies(kCode, {"A"});
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the merge was not killed";
    // Reading backwards opens tincome first, so the outcome may not depend on income being the
    // first table opened.
    for (qsizetype i = kTables.size() - 1; i >= 0; --i) {
      const QString& name = kTables[i];
      // A merged income has A's rows at the end, three of them: the original two and the one added
      // to the copy.
      const QStringList merged =
          name == "income" ? QStringList({"B", "N", "O", "A", "A", "A"}) : QStringList({"B", "N", "O", "A"});
      const QStringList old =
          name == "income" ? QStringList({"A", "B", "N", "O", "A"}) : QStringList({"A", "B", "N", "O"});
      EXPECT_EQ(codes(path("a", name + ".dbf")), stop.merged ? merged : old) << name.toStdString();
    }
    for (const QString& file : platform::files::listFiles(engine->PathOf("a", "")))
      EXPECT_FALSE(file.contains('~')) << file.toStdString();
  }
}

// A rename that fails past the commit point is tried once more; failing
// again, the merge counts as saved all the same: the operator is told that
// the table's next open finishes it, and that open reads the merged table.
TEST_F(DeclarationCopies, ARenameFailingAfterTheCommitStillSavesTheMerge) {
  const struct {
    const char* what;
    int failures;
  } cases[] = {{"once", 1}, {"again when tried once more", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.verify();
    engine->PrepareDeclarationCopies(kCode, {"A"});
    // The count drops only when the step and the position both match. With 1 the first rename
    // throws and the retry passes; with 2 both throw.
    int failures = c.failures;
    platform::setReplaceHook([&](platform::ReplaceStep step, int at) {
      if (step == platform::ReplaceStep::BeforeRename && at == 5 && failures-- > 0)
        throw platform::Error("Не удаётся заменить файл");
    });
    if (c.failures > 1) dialogs.ok();
    EXPECT_TRUE(engine->MergeDeclarationCopiesOrSay(kCode, {"A"}));
    // The hook refers to a local of this pass, so it must be cleared before the pass ends.
    platform::setReplaceHook({});
    if (c.failures > 1) {
      ASSERT_EQ(dialogs.boxes().size(), 1);
      EXPECT_EQ(dialogs.boxes()[0].text.toLower(),
                QString("Изменения записаны; замена таблицы " + path("a", "opaper.dbf") +
                        " будет завершена при следующем её открытии")
                    .toLower());
      EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
      // This has to be checked before the loop below, whose reading opens opaper, finishes the
      // replacement and removes the record.
      EXPECT_TRUE(exists("base1\\actual\\opaper.dbf~intent"));
    } else {
      EXPECT_TRUE(dialogs.boxes().isEmpty());
    }
    for (const QString& name : kTables)
      EXPECT_EQ(codes(path("a", name + ".dbf")),
                name == "income" ? QStringList({"B", "N", "O", "A", "A"}) : QStringList({"B", "N", "O", "A"}))
          << name.toStdString();
    for (const QString& file : platform::files::listFiles(engine->PathOf("a", "")))
      EXPECT_FALSE(file.contains('~')) << file.toStdString();
  }
}

TEST_F(DeclarationCopies, AKeyWithNoValueIsRefused) {
  const QMap<QString, QStringList> before = actualTables();
  // Two forms are refused: a value that is empty, and a list with no value for the field.
  for (const QStringList& values : {QStringList({""}), QStringList()}) {
    EXPECT_THROW(engine->PrepareDeclarationCopies(kCode, values), platform::Error);
    EXPECT_THROW(engine->MergeDeclarationCopies(kCode, values), platform::Error);
  }
  // Single empty values are accepted in an identity, as with the missing middle name above, but
  // not when all four are empty.
  EXPECT_THROW(engine->PrepareDeclarationCopies(kIdentity, {"", "", "", ""}), platform::Error);
  // The refusal comes before any copy of income is written.
  EXPECT_FALSE(exists("base1\\trash\\gincome.dbf"));
  EXPECT_EQ(actualTables(), before);
}

TEST_F(DeclarationCopies, AMissingActualTableGivesEmptyCopiesAndIsMadeByTheMerge) {
  platform::files::removeFile(path("a", "usage.dbf"));
  engine->PrepareDeclarationCopies(kCode, {"A"});
  EXPECT_EQ(codes(path("t", "gusage.dbf")), QStringList());
  addRows(path("t", "gusage.dbf"), {{{"DATE_ACT", "дача"}}});
  engine->MergeDeclarationCopies(kCode, {"A"});
  // The table is made again with the added row alone, and that row is stamped with the code A.
  EXPECT_EQ(rows(path("a", "usage.dbf"), {"PERSONCODE", "DATE_ACT"}), QStringList({"A|дача"}));
}

} // namespace
