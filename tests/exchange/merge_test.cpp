// The merge rules of an imported table: the duplicate warning, the display
// form of a hash key, the deletion statements of a divided list's persons and
// the copy of the imported rows.
#include "exchange/merge.h"

#include "platform/core/dataset.h"
#include "support/engine_tables_fixture.h"

namespace {

// Adds the duplicate index to the tables the base fixture can make. The two plain TEST groups
// below need no engine or drive, so they do without this class.
class MergeTest : public EngineTablesFixture {
protected:
  // In the index each section name is a whole key of four fields joined by "#", and its entries
  // are that key with one field left out. The text has to keep that layout for a lookup to find
  // anything.
  void writeDuplicateIndex(const QString& text) { writeText("base1\\actual\\p34list.ini", text); }
};

TEST(FormatPersonKey, GivesTheDisplayForm) {
  // An empty middle name must not leave a doubled space, while an empty birth date still leaves
  // the comma and the space after it.
  const QList<QPair<QString, QString>> cases{
      {"Иванов#Иван#Иванович#01.02.1970", "Иванов Иван Иванович, 01.02.1970"},
      {"Ли#Ан##05.05.1980", "Ли Ан, 05.05.1980"},
      {"Петров#Пётр#Петрович#", "Петров Пётр Петрович, "},
  };
  for (const auto& [key, shown] : cases)
    EXPECT_EQ(exchange::FormatPersonKey(key), shown) << key.toStdString();
}

TEST_F(MergeTest, ThreeOfFourFieldsMatchThePersonOfTheFirstSection) {
  // Four entries a section, one for each field left out. With an empty middle name the separators
  // stay: "Ли#Ан#" lacks the date, "Ли#Ан#05.05.1980" the middle name. The first and third
  // sections share the entry "Иванов#Иван#Иванович", so their order decides the first case below.
  writeDuplicateIndex(
      "[Иванов#Иван#Иванович#01.02.1970]\r\n"
      "Иванов#Иван#Иванович=\r\nИванов#Иван#01.02.1970=\r\n"
      "Иван#Иванович#01.02.1970=\r\nИванов#Иванович#01.02.1970=\r\n"
      "[Ли#Ан##05.05.1980]\r\nЛи#Ан#=\r\nЛи#Ан#05.05.1980=\r\nАн##05.05.1980=\r\nЛи##05.05.1980=\r\n"
      "[Иванов#Иван#Иванович#03.03.1973]\r\n"
      "Иванов#Иван#Иванович=\r\nИванов#Иван#03.03.1973=\r\n"
      "Иван#Иванович#03.03.1973=\r\nИванов#Иванович#03.03.1973=\r\n");
  // Traced for the second case: without the first name it gives "Иванов#Иванович#03.03.1973", an
  // entry of the third section alone. In the last case the name's parts sit one field early;
  // without the "x" they give "Иван#Иванович#01.02.1970", which the first section holds as its key
  // without a last name.
  const QList<QPair<QString, QString>> cases{
      // Another birth date: the first of the two with the same names.
      {"Иванов Иван Иванович, 09.09.1999", "Иванов#Иван#Иванович#01.02.1970"},
      // Another first name, the rest agrees.
      {"Иванов Павел Иванович, 03.03.1973", "Иванов#Иван#Иванович#03.03.1973"},
      // No middle name: any Ли Ан without one, whatever the date.
      {"Ли Ан, 01.01.2000", "Ли#Ан##05.05.1980"},
      // Two fields differ.
      {"Сидоров Иван Иванович, 09.09.1999", ""},
      // Cross positions: a main-base key compared with every imported key.
      {"Иван Иванович 01.02.1970, x", "Иванов#Иван#Иванович#01.02.1970"},
  };
  for (const auto& [name, match] : cases)
    EXPECT_EQ(exchange::FindThreeOfFourMatch(*engine, name), match) << name.toStdString();
}

// No index is written here, and even a name that agrees in all four fields gives an empty string.
TEST_F(MergeTest, NoDuplicateIndexMatchesNobody) {
  EXPECT_EQ(exchange::FindThreeOfFourMatch(*engine, "Иванов Иван Иванович, 01.02.1970"), "");
}

TEST(ReplaceStatements, TenCodesAStatementWithPathAndCodesQuoted) {
  // The codes C1 to Cn hold no comma, which the counting below relies on.
  auto codes = [](int n) {
    QStringList list;
    for (int i = 1; i <= n; ++i)
      list << QStringLiteral("C%1").arg(i);
    return list;
  };
  // No codes must give no statement at all, not one with an empty list; 25 codes give statements
  // of 10, 10 and 5.
  const QList<QPair<int, QList<int>>> cases{{0, {}}, {10, {10}}, {11, {10, 1}}, {25, {10, 10, 5}}};
  for (const auto& [count, sizes] : cases) {
    const QStringList statements = exchange::ReplaceStatements("c:\\base\\persons.dbf", codes(count));
    // Must stop the test on a mismatch, since the loop indexes sizes by statement.
    ASSERT_EQ(statements.size(), sizes.size()) << count;
    // Commas stand only between codes, as the path has none, so a statement with 9 commas deletes
    // 10 persons.
    for (int i = 0; i < statements.size(); ++i)
      EXPECT_EQ(statements[i].count(QLatin1Char(',')) + 1, sizes[i]) << count;
  }
  // An apostrophe is doubled in the path as well as in a code. The comparison is exact, down to
  // the space that ends the statement.
  EXPECT_EQ(exchange::ReplaceStatements("c:\\o'base\\persons.dbf", {"A'1", "B"}),
            QStringList({"DELETE FROM 'c:\\o''base\\persons.dbf' WHERE PERSONCODE IN ('A''1', 'B') "}));
}

TEST_F(MergeTest, ReplacedPersonsLeaveSkippedStayAndTheRestIsAppended) {
  const QString target = table("plist", "a", "persons.dbf",
                               {{{"PERSONCODE", "K1"}, {"LAST_NAME", "Старый"}},
                                {{"PERSONCODE", "K'2"}, {"LAST_NAME", "Старый2"}},
                                {{"PERSONCODE", "K3"}, {"LAST_NAME", "Остаётся"}}});
  // K1 and K'2 are in both tables, K4 and K5 only here; the apostrophe in K'2 takes the quoting
  // through a real deletion.
  const QString imported = table("plist", "t", "i_persons.dbf",
                                 {{{"PERSONCODE", "K1"}, {"LAST_NAME", "Новый"}, {"UINFO", "памятка"}},
                                  {{"PERSONCODE", "K'2"}, {"LAST_NAME", "Новый2"}},
                                  {{"PERSONCODE", "K4"}, {"LAST_NAME", "Пропущен"}},
                                  {{"PERSONCODE", "K5"}, {"LAST_NAME", "Добавлен"}}});
  // The third argument lists imported codes not to copy, the fourth the codes whose old rows leave
  // the target first.
  EXPECT_TRUE(exchange::MergeImportedTable(target, imported, {"K4"}, {"K1", "K'2"}).isEmpty());
  // The order counts: the surviving K3 comes first, then the imported rows in their own order.
  EXPECT_EQ(rows(target, {"PERSONCODE", "LAST_NAME", "UINFO"}),
            QStringList({"K3|Остаётся|", "K1|Новый|памятка", "K'2|Новый2|", "K5|Добавлен|"}));
}

TEST_F(MergeTest, RowsAreCopiedByFieldName) {
  const QString target = path("a", "carz.dbf");
  // The same three fields in another order than in the imported table: a copy by position would
  // put "Волга" into PERSONCODE.
  makeTable(target, {{"PERSONCODE", 'C', 16}, {"LAST_NAME", 'C', 40}, {"MODEL", 'C', 20}});
  const QString imported = path("t", "i_carz.dbf");
  makeTable(imported, {{"MODEL", 'C', 20}, {"PERSONCODE", 'C', 16}, {"LAST_NAME", 'C', 40}},
            {{"Волга", "K1", "Орлов"}});
  EXPECT_TRUE(exchange::MergeImportedTable(target, imported, {}, {}).isEmpty());
  EXPECT_EQ(rowsInFile(target), QStringList({"K1|Орлов|Волга"}));
}

TEST_F(MergeTest, ValueATargetCannotTakeIsReturnedAndBoxedForPersons) {
  for (const QString name : {"persons.dbf", "carz.dbf"}) {
    const QString target = path("a", name);
    // Two values cannot go in: SUM is numeric here but brings the text "много", and EXTRA has no
    // field in the target.
    makeTable(target, {{"PERSONCODE", 'C', 16},
                       {"LAST_NAME", 'C', 40},
                       {"FIRST_NAME", 'C', 40},
                       {"MID_NAME", 'C', 40},
                       {"SUM", 'N', 5}});
    const QString imported = path("t", "i_" + name);
    makeTable(imported,
              {{"PERSONCODE", 'C', 16},
               {"LAST_NAME", 'C', 40},
               {"FIRST_NAME", 'C', 40},
               {"MID_NAME", 'C', 40},
               {"SUM", 'C', 10},
               {"EXTRA", 'C', 5}},
              {{"K1", "Орлов", "Олег", "Ильич", "много", "x"}});
    // The boxes are scripted before the merge that raises them, in field order. For carz.dbf none
    // is scripted: its losses come back in the result alone.
    if (name == "persons.dbf")
      dialogs.ok("Ошибка в поле SUM у персоны Орлов Олег Ильич")
          .ok("Ошибка в поле EXTRA у персоны Орлов Олег Ильич");
    const auto lost = exchange::MergeImportedTable(target, imported, {}, {});
    ASSERT_EQ(lost.size(), 2) << name.toStdString();
    EXPECT_EQ(lost[0].field, "SUM");
    EXPECT_EQ(lost[1].field, "EXTRA");
    EXPECT_EQ(lost[0].person, "Орлов Олег Ильич");
    // A lost value does not cost the row: it is appended with SUM left empty.
    EXPECT_EQ(rowsInFile(target), QStringList({"K1|Орлов|Олег|Ильич|"}));
    dialogs.verify();
  }
}

// Both code lists are empty in this merge, yet old rows leave: for this table the imported codes
// themselves decide which.
TEST_F(MergeTest, TotalIncomeKeepsTheLastRowOfAPersonByExactCode) {
  const QString target = table("tincome", "a", "tincome.dbf",
                               {{{"PERSONCODE", "K1"}, {"TINCOME", "1"}},
                                {{"PERSONCODE", "K10"}, {"TINCOME", "2"}},
                                {{"PERSONCODE", ""}, {"TINCOME", "3"}}});
  const QString imported = table("tincome", "t", "i_tincome.dbf",
                                 {{{"PERSONCODE", "K1"}, {"TINCOME", "4"}},
                                  {{"PERSONCODE", "K1"}, {"TINCOME", "5"}},
                                  {{"PERSONCODE", ""}, {"TINCOME", "6"}}});
  exchange::MergeImportedTable(target, imported, {}, {});
  // The old K1 row goes and of the two imported ones the later, 5, stays. K10 stays because K1 is
  // only its beginning. A blank code replaces nothing, so the old 3 and the imported 6 are both
  // kept.
  EXPECT_EQ(rows(target, {"PERSONCODE", "TINCOME"}), QStringList({"K10|2", "|3", "K1|5", "|6"}));
}

} // namespace
