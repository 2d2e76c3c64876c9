// The tag lines of the declaration copies, read as the personal-data form
// reads them.
#include "candidate/detailtables.h"

#include "engine/xdbengine.h"
#include "support/engine_tables_fixture.h"

#include <gtest/gtest.h>

namespace {

class DetailTablesOfAPerson : public EngineTablesFixture {};

// What the openers hand over names, for every tag the form reads, a copy the
// preparation made: the edit table empty, the grid copy with the person's rows.
TEST_F(DetailTablesOfAPerson, EveryTagTheFormReadsNamesACopyOfThePreparation) {
  for (const tdbengine::DeclarationKind& kind : tdbengine::DeclarationKinds()) {
    table(kind.table.chopped(4), "c", kind.table);
    table(kind.table.chopped(4), "a", kind.table, {{{"PERSONCODE", "B"}}, {{"PERSONCODE", "A"}}});
  }
  table("tincome", "c", "tincome.dbf");
  engine->PrepareDeclarationCopies({"PERSONCODE"}, {"A"});

  const QStringList lines = engine->DetailTableLines();
  const QHash<QString, QString> paths = ReadDetailTables(lines);
  ASSERT_EQ(paths.size(), DetailTags().size());
  for (const QString& tag : DetailTags()) {
    const bool grid = tag.endsWith(QLatin1Char('g'));
    EXPECT_EQ(rows(paths.value(tag), {"PERSONCODE"}), grid ? QStringList{"A"} : QStringList{})
        << tag.toStdString();
  }
  // The openers name obligations before usage.
  EXPECT_LT(lines.indexOf(">ot=" + path("t", "obeez.dbf")), lines.indexOf(">ut=" + path("t", "usage.dbf")));
}

TEST(DetailTables, ReadingRules) {
  struct Case {
    const char* what;
    QStringList lines;
    QHash<QString, QString> expected;
  };
  const Case cases[] = {
      {"edit and grid tags apart",
       {">it=c:\\t\\income.dbf", ">itg=c:\\t\\gincome.dbf"},
       {{"it", "c:\\t\\income.dbf"}, {"itg", "c:\\t\\gincome.dbf"}}},
      {"any order",
       {">itg=c:\\t\\g.dbf", ">it=c:\\t\\i.dbf"},
       {{"it", "c:\\t\\i.dbf"}, {"itg", "c:\\t\\g.dbf"}}},
      {"a later line wins", {">pt=c:\\a.dbf", ">pt=c:\\b.dbf"}, {{"pt", "c:\\b.dbf"}}},
      {"an = inside the path", {">ct=c:\\x=y\\carz.dbf"}, {{"ct", "c:\\x=y\\carz.dbf"}}},
      {"the tag anywhere in the line", {"line >at=c:\\account.dbf"}, {{"at", "c:\\account.dbf"}}},
      {"opt is not pt, ot is not it",
       {">opt=c:\\o.dbf", ">ot=c:\\b.dbf"},
       {{"opt", "c:\\o.dbf"}, {"ot", "c:\\b.dbf"}}},
      {"co-owners",
       {">ppotg=c:\\gp.dbf", ">cpot=c:\\c.dbf"},
       {{"ppotg", "c:\\gp.dbf"}, {"cpot", "c:\\c.dbf"}}},
      {"no line, no tag", {"it=c:\\x.dbf", ">xx=c:\\y.dbf", ""}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadDetailTables(c.lines), c.expected) << c.what;
}

} // namespace
