// What the list editor shows of the working tables: entry texts, the codes on
// a list, the free persons, the roots of each kind and the entries of a root.
#include "engine/personindex.h"
#include "lists/listentries.h"
#include "lists_fixture.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <gtest/gtest.h>

namespace {

// Checks the texts and codes the list editor reads from a campaign's tables and settings. Each
// test fills the tables through the fixture, calls one reading function on the engine and compares
// flattened strings, so text, code and order are checked together. In path() and the table helpers
// "t" is the working folder, "a" the actual one and "l" the list folder. Roots come from settings
// or districts, and a root then selects its entries through the link table.
class ListEntries : public ListsFixture {
protected:
  QStringList texts(const QList<ListEntry>& entries) {
    QStringList result;
    for (const ListEntry& e : entries)
      result << e.text + " [" + e.code + "]";
    return result;
  }
  // The box of a filter that applied.
  QStringList texts(const FreePersonsBox& box) {
    // A filter that was dropped would still give entries, so the fault is checked before they are
    // compared.
    EXPECT_EQ(box.filterFault, QString());
    return texts(box.entries);
  }
  // Gives each root as its text and its key: the stored number text for a district, the group
  // number for the others.
  QStringList rootTexts(const QList<ListRoot>& roots) {
    QStringList result;
    for (const ListRoot& r : roots)
      result << r.text + "=" + (r.rows == ListRoot::Rows::District ? r.district : QString::number(r.group));
    return result;
  }
};

TEST(EntryTexts, BlanksFollowTheTextBuiltSoFar) {
  // An empty middle name still leaves the blank after the first name, hence "Иван , 01.02.1970".
  // An empty last name adds no leading blank, and a date standing alone gets no comma.
  const struct {
    PersonIdentity person;
    const char* text;
  } cases[] = {
      {{"Иванов", "Иван", "Иванович", "01.02.1970"}, "Иванов Иван Иванович, 01.02.1970"},
      {{"Иванов", "Иван", "", "01.02.1970"}, "Иванов Иван , 01.02.1970"},
      {{"Иванов", "Иван", "Иванович", ""}, "Иванов Иван Иванович"},
      {{"", "Иван", "Иванович", "01.02.1970"}, "Иван Иванович, 01.02.1970"},
      {{"", "", "", "01.02.1970"}, "01.02.1970"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EntryText(c.person), QString::fromUtf8(c.text)) << c.text;
  // Only the leading number goes; the dots of the initials stay.
  EXPECT_EQ(StripNumber("12. Иванов И. И."), "Иванов И. И.");
  EXPECT_EQ(StripNumber("Иванов"), "Иванов");
  EXPECT_EQ(NumberedText(3, "Иванов"), "3. Иванов");
}

TEST_F(ListEntries, KeysOfAMissingLinkTableAreNoneAndTheTableIsMade) {
  // Reading has a side effect: a missing working table gives no codes but is created on the way.
  EXPECT_TRUE(LoadListKeys(*engine, "m2list.dbf").isEmpty());
  EXPECT_TRUE(platform::files::fileExists(path("t", "m2list.dbf")));
  links("t", "p2list.dbf", {"1||1|abc", "2||1|XYZ"});
  const QStringList codes = LoadListKeys(*engine, "p2list.dbf");
  // The codes keep their stored letter case. ContainsCode ignores case but compares whole codes,
  // so "AB" does not match "abc".
  EXPECT_EQ(codes, QStringList({"abc", "XYZ"}));
  EXPECT_TRUE(ContainsCode(codes, "ABC"));
  EXPECT_FALSE(ContainsCode(codes, "AB"));
}

TEST_F(ListEntries, FreePersonsLeaveOutMembersRemovedAndFiltered) {
  persons("t", "persons.dbf",
          {{"A", "Иванов", "Иван", "", "01.02.1970"},
           {"B", "Ивашкин", "Пётр", "", ""},
           {"C", "Сидоров", "Сидор", "Иванович", ""},
           {"D", "ИВАНЦОВ", "Олег", "", ""},
           {"E", "Заиванов", "Ян", "", ""}});
  // The predicate leaves out A as a member, and the removed code "c" leaves out C whatever its
  // letter case.
  auto member = [](const QString& code) { return code == "A"; };
  // The two blanks before the bracket are the one left by the empty middle name and the one
  // texts() adds.
  EXPECT_EQ(texts(FreePersons(*engine, "persons.dbf", member, {"c"}, {})),
            QStringList({"Ивашкин Пётр  [B]", "ИВАНЦОВ Олег  [D]", "Заиванов Ян  [E]"}));
  // A filter is a field and the start of its value, joined by "#", with letter case ignored. "ив"
  // therefore finds Ивашкин and ИВАНЦОВ but not Заиванов, where it stands inside the name.
  EXPECT_EQ(texts(FreePersons(*engine, "persons.dbf", member, {}, "LAST_NAME#ив")),
            QStringList({"Ивашкин Пётр  [B]", "ИВАНЦОВ Олег  [D]"}));
  // Further pairs narrow the choice: both must match, and only Олег begins with "о".
  EXPECT_EQ(texts(FreePersons(*engine, "persons.dbf", member, {}, "LAST_NAME#ив#FIRST_NAME#о")),
            QStringList({"ИВАНЦОВ Олег  [D]"}));

  // A filter naming a field the table lacks is left out, and said so once.
  const struct {
    // In "LAST_NAME#Ив#ан" the third part is read as the next field name. One unknown field drops
    // the whole filter, its good pair included, so Заиванов is listed again.
    const char* filter;
    const char* field;
  } unusable[] = {{"LAST_NAME#Ив#ан", "ан"}, {"ADDRESS#ив", "ADDRESS"}, {"LAST_NAME#ив#FIRST", "FIRST"}};
  for (const auto& c : unusable) {
    const FreePersonsBox box = FreePersons(*engine, "persons.dbf", member, {"c"}, c.filter);
    EXPECT_EQ(texts(box.entries), QStringList({"Ивашкин Пётр  [B]", "ИВАНЦОВ Олег  [D]", "Заиванов Ян  [E]"}))
        << c.filter;
    EXPECT_EQ(box.filterFault, QString("Фильтр не может быть применён: поле \"%1\" не найдено в persons.dbf. "
                                       "Фильтр снят.")
                                   .arg(c.field))
        << c.filter;
  }
}

TEST_F(ListEntries, AMissingWorkingPersonsTableComesFromItsKindsTemplateWithMemo) {
  EXPECT_TRUE(
      FreePersons(*engine, "upersons.dbf", [](const QString&) { return false; }, {}, {}).entries.isEmpty());
  EXPECT_TRUE(platform::files::fileExists(path("t", "upersons.dbf")));
  // The memo file has to be made with the table, whose memo fields refer to it.
  EXPECT_TRUE(platform::files::fileExists(path("t", "upersons.dbt")));
  platform::Table made(path("t", "upersons.dbf"));
  made.open();
  EXPECT_NE(made.findField("PCODE"), nullptr); // the representatives' template, not plist
}

TEST_F(ListEntries, ProportionalRootsFollowTheSettings) {
  regroups({"Северная", "Южная"});
  // With rgbool=1, zbool=1 adds the general root "0" before the groups and zbool=0 leaves it out.
  // urovproved=2 puts numbers before the group names but not before "0".
  const struct {
    const char* defaults;
    QStringList roots;
  } cases[] = {
      {"zbool=1\r\nrgbool=1\r\nurovproved=1\r\n", {"0=0", "Северная=1", "Южная=2"}},
      {"zbool=1\r\nrgbool=1\r\nurovproved=2\r\n", {"0=0", "1. Северная=1", "2. Южная=2"}},
      {"zbool=0\r\nrgbool=1\r\n", {"Северная=1", "Южная=2"}},
      // Without groups the general part is shown once, under "Список".
      {"zbool=1\r\nrgbool=0\r\n", {"Список=0", "Северная=1", "Южная=2"}},
      {"", {"Список=0", "Северная=1", "Южная=2"}},
  };
  for (const auto& c : cases) {
    settings(QString::fromUtf8(c.defaults));
    EXPECT_EQ(rootTexts(GroupRoots(*engine)), c.roots) << c.defaults;
  }
  // Once regr.txt exists its names replace those of regroups.ini. The "0##" line gives no root
  // here, where zbool is not set.
  writeText("base1\\list\\regr.txt", "0##\r\n1#Первая#a, b\r\n2#Вторая#c\r\n3#Третья#d\r\n");
  settings("rgbool=1\r\n");
  EXPECT_EQ(rootTexts(GroupRoots(*engine)), QStringList({"Первая=1", "Вторая=2", "Третья=3"}));
}

TEST_F(ListEntries, DistrictRootsKeepTheNumberText) {
  // The key stays text, so "05" keeps its zero and still matches the ONUM of the link rows.
  districts({"05|Центральный", "7|Заречный"});
  EXPECT_EQ(rootTexts(DistrictRoots(*engine)), QStringList({"05. Центральный=05", "7. Заречный=7"}));
}

TEST_F(ListEntries, RootEntriesArePlacedByLnumAndNumberedByPlace) {
  persons("t", "persons.dbf",
          {{"A", "Иванов", "Иван", "", "01.02.1970"},
           {"B", "Петров", "Пётр", "Петрович", ""},
           {"C", "Сидоров", "Сидор", "", ""},
           {"D", "Другой", "Группы", "", ""}});
  // The rows are out of order on purpose. Group 1 sorted by LNUM is A (2), B (5), GONE (7), C (9);
  // GONE has no person and drops out, so the shown numbers are 1, 2, 3 and not the LNUM values.
  links("t", "p2list.dbf", {"1||9|C", "1||2|A", "2||1|D", "1||5|B", "1||7|GONE"});
  const ListRoot group{"Северная", ListRoot::Rows::Group, 1, {}};
  EXPECT_EQ(texts(RootEntries(*engine, "persons.dbf", "p2list.dbf", group, {}, true)),
            QStringList(
                {"1. Иванов Иван , 01.02.1970 [A]", "2. Петров Пётр Петрович [B]", "3. Сидоров Сидор  [C]"}));
  // Numbers are given after filtering: Петров is second in the group but first here.
  EXPECT_EQ(
      texts(RootEntries(*engine, "persons.dbf", "p2list.dbf", group, "LOWER(LAST_NAME) like 'п%'", true)),
      QStringList({"1. Петров Пётр Петрович [B]"}));
}

TEST_F(ListEntries, DistrictEntriesAreSelectedByTheStoredNumberText) {
  persons("t", "persons.dbf", {{"A", "Иванов", "Иван", "", ""}, {"B", "Петров", "Пётр", "", ""}});
  // "05" and "5" are different districts when compared as text, so B does not appear. The last
  // argument, false, leaves the entries without numbers.
  links("t", "m2list.dbf", {"|05|1|A", "|5|1|B"});
  const ListRoot district{"05. Центральный", ListRoot::Rows::District, 0, "05"};
  EXPECT_EQ(texts(RootEntries(*engine, "persons.dbf", "m2list.dbf", district, {}, false)),
            QStringList({"Иванов Иван  [A]"}));
}

TEST_F(ListEntries, StatementQuotesPathsAndBracketsTheFilter) {
  // The apostrophe in the number must be doubled in the SQL literal, as must the one in the path.
  const ListRoot district{"", ListRoot::Rows::District, 0, "0'5"};
  // AND binds tighter than OR, so without the brackets "OR 1=1" would pass every pair of rows,
  // past the district and the person join.
  EXPECT_EQ(RootEntriesSql("c:\\O'Neil\\persons.dbf", "c:\\t\\m2list.dbf", district,
                           "LOWER(LAST_NAME) like 'а%' OR 1=1"),
            "SELECT b.LNUM lnum2, a.PERSONCODE, a.LAST_NAME, a.FIRST_NAME, a.MID_NAME, a.DATE_BIRTH FROM "
            "'c:\\O''Neil\\persons.dbf' a, 'c:\\t\\m2list.dbf' b WHERE b.ONUM='0''5' and "
            "b.PERSONCODE=a.PERSONCODE AND (LOWER(LAST_NAME) like 'а%' OR 1=1) order by lnum2");
}

} // namespace

namespace {

TEST_F(ListEntries, DistrictCapTakesTheLastKeyEndingInTheNumber) {
  // The part after "_" must equal the district: "1_15" says nothing about district 5. Of several
  // matching keys the last line wins, so the same two lines give 4 or 3 by their order. No match
  // or a value that is not a number gives 1.
  const struct {
    const char* omax;
    int district;
    int cap;
  } cases[] = {
      {"1_1=2\r\n", 1, 2},  {"1_5=3\r\n2_5=4\r\n", 5, 4}, {"2_5=4\r\n1_5=3\r\n", 5, 3},
      {"1_15=6\r\n", 5, 1}, {"1_5=много\r\n", 5, 1},      {"", 7, 1},
  };
  for (const auto& c : cases) {
    writeText("base1\\list\\okrugs.ini", QString("[omax]\r\n") + c.omax);
    EXPECT_EQ(DistrictCap(path("l", "okrugs.ini"), c.district), c.cap) << c.omax;
  }
  EXPECT_EQ(DistrictCap(path("l", "none.ini"), 1), 1);
}

TEST_F(ListEntries, ActualKeysComeFromTheSavedTableOrNone) {
  // Unlike LoadListKeys, this reads the actual folder and creates no working table when there is
  // none, as the last check shows.
  EXPECT_TRUE(ActualListKeys(*engine, "m2list.dbf").isEmpty());
  links("a", "m2list.dbf", {"|1|1|M1", "|2|1|M2"});
  EXPECT_EQ(ActualListKeys(*engine, "m2list.dbf"), QStringList({"M1", "M2"}));
  EXPECT_FALSE(platform::files::fileExists(path("t", "m2list.dbf")));
}

} // namespace
