// The steps of a list-entry command around the editor: journal and working
// copies, the checked copy back, and the declaration rows of removed persons.
#include "lists/listentry.h"
#include "lists/listkinds.h"
#include "lists_fixture.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "support/db_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Follows a list command from opening to saving. PrepareWorkingCopies finishes an interrupted
// replacement, makes missing actual tables from templates, copies them to the working folder and
// writes the journal; CheckWorkingTables then opens the copies, and CopyBackWorkingCopies puts the
// edited ones in place of the actual ones. Preparing and copying back report a failure with a box
// and false, while the check throws platform::Error. A ListKind ties each link table to its
// persons table, so the steps handle both together.
class ListEntryCommand : public ListsFixture {
protected:
  // ListKindOf gives null for a name it does not know, and its match is exact, so pass only full
  // lower-case names such as "p2list.dbf".
  const ListKind& kind(const char* name) { return *ListKindOf(QString::fromLatin1(name)); }
  QStringList journal() {
    // Each row becomes the action code, a blank and the target path, in journal order.
    return rowsInFile(winPath("base1\\log\\log.dbf"), {"ACTN_CODE", "ACTN_TRGT"}, " ");
  }
  QStringList codes(const QString& tablePath) { return column(tablePath, "PERSONCODE"); }
};

TEST_F(ListEntryCommand, FirstEntryMakesTheActualTablesFromTheTemplates) {
  // The actual folder has neither table yet, so both are made there first and then copied.
  ASSERT_TRUE(PrepareWorkingCopies(*engine, kind("u2list.dbf")));
  for (const char* name : {"u2list.dbf", "upersons.dbf", "upersons.dbt"}) {
    EXPECT_TRUE(platform::files::fileExists(path("a", name))) << name;
    EXPECT_TRUE(platform::files::fileExists(path("t", name))) << name;
  }
  // Tables just created are journalled with 23, those already there with 14, as the next test
  // shows. The link table comes before the persons table, and the memo file gets no row.
  EXPECT_EQ(journal(), QStringList({"23 " + path("a", "u2list.dbf"), "23 " + path("a", "upersons.dbf")}));
  EXPECT_NO_THROW(CheckWorkingTables(*engine, kind("u2list.dbf")));
}

TEST_F(ListEntryCommand, ActualTablesOverwriteTheWorkingCopies) {
  persons("a", "persons.dbf", {{"A", "Иванов", "Иван", "", ""}});
  links("a", "p2list.dbf", {"1||1|A"});
  // The stale row must vanish: the working table is overwritten, not added to.
  persons("t", "persons.dbf", {{"STALE", "Старый", "", "", ""}});
  ASSERT_TRUE(PrepareWorkingCopies(*engine, kind("p2list.dbf")));
  EXPECT_EQ(codes(path("t", "persons.dbf")), QStringList({"A"}));
  EXPECT_EQ(codes(path("t", "p2list.dbf")), QStringList({"A"}));
  EXPECT_EQ(journal(), QStringList({"14 " + path("a", "p2list.dbf"), "14 " + path("a", "persons.dbf")}));
}

// A replacement of the persons table that a crash cut short (after its record,
// or between its memo file's rename and the table's) is finished before the
// copy: the working copy is the new table with its own memo file.
TEST_F(ListEntryCommand, AnInterruptedReplacementIsFinishedBeforeTheCopy) {
  persons("t", "persons.dbf", {{"B", "Петров", "Пётр", "", ""}});
  // The rows of a table holding only B serve as the new contents of each interrupted replacement.
  QList<QStringList> saved;
  for (const QString& row : rowsInFile(path("t", "persons.dbf")))
    saved << row.split('|');
  for (const ReplacementStop& stop : kReplacementStops) {
    SCOPED_TRACE(stop.what);
    // Every stop starts again from an actual table holding only A, since the round before left B
    // there.
    persons("a", "persons.dbf", {{"A", "Иванов", "Иван", "", ""}});
    links("a", "p2list.dbf", {"1||1|A"});
    rewriteStopped(path("a", "persons.dbf"), saved, stop.step, stop.rename);
    ASSERT_TRUE(PrepareWorkingCopies(*engine, kind("p2list.dbf")));
    // B shows that the replacement was carried through; A would mean it had been dropped or the
    // old table copied.
    EXPECT_EQ(codes(path("t", "persons.dbf")), QStringList({"B"}));
    // Compared byte for byte, as a new table beside an old memo file would point to the wrong
    // notes.
    EXPECT_EQ(platform::files::readFile(path("t", "persons.dbt")),
              platform::files::readFile(path("a", "persons.dbt")));
    // The record and the new copy must be gone, or the next command would find a replacement still
    // pending.
    EXPECT_FALSE(platform::files::fileExists(path("a", "persons.dbf~intent")));
    EXPECT_FALSE(platform::files::fileExists(path("a", "persons~new.dbf")));
  }
}

TEST_F(ListEntryCommand, ATableThatCannotBeSettledIsNamedAndNotCopied) {
  persons("a", "persons.dbf", {{"A", "Иванов", "Иван", "", ""}});
  persons("t", "persons.dbf", {{"STALE", "Старый", "", "", ""}});
  // A folder in the place of the record exists but cannot be read as a file.
  ASSERT_TRUE(QDir().mkpath(drive.host(path("a", "persons.dbf~intent")))); // a record that cannot be read
  // Scripted without a text, since the message is checked by its beginning below.
  dialogs.ok();
  EXPECT_FALSE(PrepareWorkingCopies(*engine, kind("p2list.dbf")));
  EXPECT_TRUE(
      dialogs.texts().last().startsWith("Не удаётся завершить замену таблицы " + path("a", "persons.dbf")))
      << dialogs.texts().last().toStdString();
  // The stop comes before any copying, so the old working table is still there.
  EXPECT_EQ(codes(path("t", "persons.dbf")), QStringList({"STALE"}));
}

TEST_F(ListEntryCommand, AMissingTemplateStopsTheCommandWithABox) {
  // The persons table of d2list.dbf is made from the ulist template. Its memo file alone is
  // missing, and that is enough to stop the command.
  platform::files::removeFile(path("c", "ulist.dbt"));
  dialogs.ok();
  EXPECT_FALSE(PrepareWorkingCopies(*engine, kind("d2list.dbf")));
  EXPECT_TRUE(dialogs.texts().last().startsWith("Не найден шаблон таблицы " + path("c", "ulist.dbt")));
}

TEST_F(ListEntryCommand, ADamagedWorkingTableIsNamed) {
  // Sound copies are made first, so the damage below is the only possible cause of the error.
  ASSERT_TRUE(PrepareWorkingCopies(*engine, kind("kd2list.dbf")));
  drive.writeFile(path("t", "kd2list.dbf"), "not a table");
  try {
    CheckWorkingTables(*engine, kind("kd2list.dbf"));
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("kd2list.dbf")) << e.message().toStdString();
  }
  // A majoritarian list also depends on obase.dbf in the list folder, so the check has to cover
  // that table too.
  districts({"1|Первый"});
  ASSERT_TRUE(PrepareWorkingCopies(*engine, kind("m2list.dbf")));
  drive.writeFile(path("l", "obase.dbf"), "broken");
  EXPECT_THROW(CheckWorkingTables(*engine, kind("m2list.dbf")), platform::Error);
}

TEST_F(ListEntryCommand, CopyBackReplacesPersonsMemoAndLinkTogether) {
  persons("a", "persons.dbf", {{"A", "Иванов", "Иван", "", ""}});
  links("a", "p2list.dbf", {"1||1|A"});
  ASSERT_TRUE(PrepareWorkingCopies(*engine, kind("p2list.dbf")));
  // Rebuilding the working tables with B stands for the user's edit; the actual ones still hold A.
  persons("t", "persons.dbf", {{"B", "Петров", "Пётр", "", ""}});
  links("t", "p2list.dbf", {"1||1|B"});
  ASSERT_TRUE(CopyBackWorkingCopies(*engine, kind("p2list.dbf")));
  EXPECT_EQ(codes(path("a", "persons.dbf")), QStringList({"B"}));
  EXPECT_EQ(codes(path("a", "p2list.dbf")), QStringList({"B"}));
  EXPECT_TRUE(platform::files::fileExists(path("a", "persons.dbt")));
}

TEST_F(ListEntryCommand, AFailedCopyBackChangesNoActualFile) {
  persons("a", "persons.dbf", {{"A", "Иванов", "Иван", "", ""}});
  links("a", "p2list.dbf", {"1||1|A"});
  ASSERT_TRUE(PrepareWorkingCopies(*engine, kind("p2list.dbf")));
  persons("t", "persons.dbf", {{"B", "Петров", "Пётр", "", ""}});
  links("t", "p2list.dbf", {"1||1|B"});
  // The link table's copy cannot be made beside it.
  ASSERT_TRUE(QDir().mkpath(drive.host(path("a", "p2list~new.dbf"))));
  // The folder made above occupies the name the new link table needs, so the failure comes while
  // copies are being prepared.
  dialogs.ok();
  EXPECT_FALSE(CopyBackWorkingCopies(*engine, kind("p2list.dbf")));
  EXPECT_TRUE(dialogs.texts().last().contains("Список не сохранен")) << dialogs.texts().last().toStdString();
  // Both actual tables keep A, persons included: replacing only one would leave links to persons
  // who are not in the table.
  EXPECT_EQ(codes(path("a", "persons.dbf")), QStringList({"A"}));
  EXPECT_EQ(codes(path("a", "p2list.dbf")), QStringList({"A"}));
  // The edit stays in the working folder and is not lost with the failed save.
  EXPECT_EQ(codes(path("t", "persons.dbf")), QStringList({"B"}));
  // The persons copy must not be left behind either.
  EXPECT_FALSE(platform::files::fileExists(path("a", "persons~new.dbf")));
}

TEST_F(ListEntryCommand, RemovedPersonsLoseTheirRowsOfTenTablesNotTincome) {
  for (const QString& name : RemovedPersonDeclarationTables() + QStringList{"tincome.dbf"}) {
    // Cutting the four characters of ".dbf" gives the template's name, "income" for "income.dbf".
    const QString schema = name.left(name.size() - 4);
    // "XX" begins with the removed code "X" and must stay: codes are compared whole.
    table(schema, "a", name, {{{"PERSONCODE", "X"}}, {{"PERSONCODE", "Y"}}, {{"PERSONCODE", "XX"}}});
  }
  // The empty code must remove nothing; read as a beginning it would match every row.
  DeleteRemovedPersonsRows(*engine, {"X", ""});
  for (const QString& name : RemovedPersonDeclarationTables())
    EXPECT_EQ(codes(path("a", name)), QStringList({"Y", "XX"})) << name.toStdString();
  // tincome.dbf is not among the ten tables, so even X keeps its row.
  EXPECT_EQ(codes(path("a", "tincome.dbf")), QStringList({"X", "Y", "XX"}));
  EXPECT_EQ(RemovedPersonDeclarationTables().size(), 10);
}

TEST(ListKinds, PersonsTablesAndFamiliesByName) {
  using F = ListFamily;
  // Only u2list.dbf counts as authorised, though four lists belong to the representatives. A name
  // that is no list, such as "p2list" without its extension, has no family and falls back to
  // persons.dbf.
  const struct {
    const char* list;
    const char* persons;
    ListFamily family;
    bool authorised;
  } cases[] = {{"p2list.dbf", "persons.dbf", F::Proportional, false},
               {"m2list.dbf", "persons.dbf", F::Majoritarian, false},
               {"u2list.dbf", "upersons.dbf", F::Representatives, true},
               {"ru2list.dbf", "rupersons.dbf", F::Representatives, false},
               {"d2list.dbf", "dpersons.dbf", F::Representatives, false},
               {"kd2list.dbf", "kdpersons.dbf", F::Representatives, false},
               {"p2list", "persons.dbf", F::None, false},
               {"persons.dbf", "persons.dbf", F::None, false},
               {"", "persons.dbf", F::None, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(PersonsTableFor(c.list), c.persons) << c.list;
    EXPECT_EQ(ListFamilyOf(c.list), c.family) << c.list;
    EXPECT_EQ(IsAuthorisedRepresentativesList(c.list), c.authorised) << c.list;
  }
  // Letter case matters here, unlike in person codes.
  EXPECT_EQ(ListKindOf("P2LIST.DBF"), nullptr);
  EXPECT_EQ(PersonsTemplateFor("persons.dbf"), "plist.dbf");
  EXPECT_EQ(PersonsTemplateFor("kdpersons.dbf"), "ulist.dbf");
}

} // namespace

// The names of a working copy and of the files beside it become those of the
// actual table, whatever the case of the letters; other paths stay.
TEST(ActualTableNamed, TheWorkingCopyAndItsMemoFileBecomeTheActualOnes) {
  // The messages spell the drive "C:" and these paths "c:", so the match has to ignore case. The
  // replacement brings the spelling of the actual path with it.
  const QString work = QStringLiteral("c:\\Pelvorn\\base1\\trash\\persons.dbf");
  const QString act = QStringLiteral("c:\\Pelvorn\\base1\\actual\\persons.dbf");
  // The memo file shares the table's name up to the extension and is renamed with it. upersons.dbf
  // and p2list.dbf lie in the same folder but are other tables, so their paths stay.
  const struct {
    const char* message;
    const char* expected;
  } cases[] = {
      {"Таблица \"C:\\Pelvorn\\base1\\trash\\persons.dbf\", запись 3, поле UINFO: примечание в файле "
       "\"C:\\Pelvorn\\base1\\trash\\persons.dbt\" повреждено",
       "Таблица \"c:\\Pelvorn\\base1\\actual\\persons.dbf\", запись 3, поле UINFO: примечание в файле "
       "\"c:\\Pelvorn\\base1\\actual\\persons.dbt\" повреждено"},
      {"C:\\Pelvorn\\base1\\trash\\upersons.dbf", "C:\\Pelvorn\\base1\\trash\\upersons.dbf"},
      {"C:\\Pelvorn\\base1\\trash\\p2list.dbf", "C:\\Pelvorn\\base1\\trash\\p2list.dbf"},
      {"нет таблицы", "нет таблицы"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ActualTableNamed(QString::fromUtf8(c.message), work, act), QString::fromUtf8(c.expected));
  }
  // With an empty actual path the message comes back as it was.
  EXPECT_EQ(ActualTableNamed(QStringLiteral("x\\trash\\persons.dbf"), work, QString()),
            QStringLiteral("x\\trash\\persons.dbf"));
}
