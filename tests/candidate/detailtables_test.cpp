// The tag lines of the declaration copies, read as the personal-data form
// reads them.
#include "candidate/detailtables.h"

#include <gtest/gtest.h>

namespace {

TEST(DetailTables, TwentyTagsEditBeforeGrid) {
  EXPECT_EQ(DetailTags().size(), 20);
  EXPECT_EQ(DetailTags().mid(0, 4), QStringList({"it", "itg", "pt", "ptg"}));
  EXPECT_EQ(DetailTags().mid(16), QStringList({"ppot", "ppotg", "cpot", "cpotg"}));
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
