// Flat list tables and the list subsets of the prints.
#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "texts_fixture.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

class FlatLists : public TextsFixture {
protected:
  // The base set-up runs first because the templates are copied into the folders it prepares. The
  // rebuilds make a missing table from the templates in base1\clean, and p2list serves there for
  // link tables of other names as well.
  void SetUp() override {
    TextsFixture::SetUp();
    for (const char* t : {"plist", "ulist", "p2list"})
      copyTemplate(t, QString("base1\\clean\\%1.dbf").arg(t));
  }

  // Persons A, B and C, and D without any entry.
  void candidates(const QString& kind) {
    // Some values are here to lose against other tables: A's ONAME gives way to the district
    // reference and B's LNUM to the number in the link table. The code "c" is in lower case
    // because the tests also link to it as "C".
    table("plist", kind, "persons.dbf",
          {{{"PERSONCODE", "A"},
            {"RGNUM", "9"},
            {"ONUM", "77"},
            {"ONAME", "свой"},
            {"LAST_NAME", "Иванов"},
            {"UINFO", "строка 1\r\nстрока 2"},
            {"LPLACE", "Тверь"},
            {"LADDRESS", "Тверь, ул. Мира"},
            {"ECODE", "1"}},
           {{"PERSONCODE", "B"}, {"RGNUM", "3"}, {"LAST_NAME", "Петров"}, {"LNUM", "8"}},
           {{"PERSONCODE", "c"}, {"RGNUM", "0"}, {"LAST_NAME", "Сидоров"}},
           {{"PERSONCODE", "D"}, {"LAST_NAME", "Ёлкин"}}});
  }
};

TEST_F(FlatLists, ProportionalListJoinsEntriesAndPersonsInGroupOrder) {
  candidates("a");
  // The entries are out of order on purpose: the list is sorted by RGNUM and then by LNUM, both
  // taken from the link table. A person with two entries gets two rows, and the entry of X is
  // dropped without an error.
  table("p2list", "a", "p2list.dbf",
        {{{"RGNUM", "2"}, {"LNUM", "1"}, {"PERSONCODE", "B"}},
         {{"RGNUM", "1"}, {"LNUM", "3"}, {"PERSONCODE", "A"}},
         {{"RGNUM", "1"}, {"LNUM", "2"}, {"PERSONCODE", "c"}},
         {{"RGNUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "X"}}, // no such person
         {{"RGNUM", "2"}, {"LNUM", "2"}, {"PERSONCODE", "A"}}});
  table("plist", "a", "plist.dbf", {{{"LAST_NAME", "прежний"}}});
  const QStringList expectedRows{"1|2|Сидоров|", "1|3|Иванов|77", "2|1|Петров|", "2|2|Иванов|77"};
  // The second run finds the result of the first one in place and must replace it, not add to it.
  for (int run = 0; run < 2; ++run) {
    engine->RebuildProportionalList();
    EXPECT_EQ(rows(path("a", "plist.dbf"), {"RGNUM", "LNUM", "LAST_NAME", "ONUM"}), expectedRows);
  }
  EXPECT_EQ(column(path("a", "plist.dbf"), "UINFO").at(1), "строка 1\r\nстрока 2");
  // The list is built under the name with '~', which must be gone once the rebuild has finished.
  EXPECT_FALSE(platform::files::fileExists(path("a", "~plist.dbf")));
}

TEST_F(FlatLists, MajoritarianListTakesTheDistrictFromTheReference) {
  candidates("a");
  // ONUM and LNUM come from the link table, so A appears in district 2 and not under its own 77.
  // RGNUM comes from the person here. The entry for district 3 is dropped, because the reference
  // does not have it.
  table("p2list", "a", "m2list.dbf",
        {{{"ONUM", "2"}, {"LNUM", "1"}, {"PERSONCODE", "A"}},
         {{"ONUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "B"}},
         {{"ONUM", "3"}, {"LNUM", "1"}, {"PERSONCODE", "c"}}}); // no such district
  table("obase", "l", "obase.dbf",
        {{{"ONUM", "1"}, {"ONAME", "Тверской"}, {"OTYPE", "О"}},
         {{"ONUM", "2"}, {"ONAME", "Псковский"}, {"OTYPE", "О"}}});
  engine->RebuildMajoritarianList();
  EXPECT_EQ(rows(path("a", "mlist.dbf"), {"ONUM", "ONAME", "OTYPE", "LNUM", "RGNUM", "LAST_NAME"}),
            (QStringList{"1|Тверской|О|1|3|Петров", "2|Псковский|О|1|9|Иванов"}));
}

// The four rebuilds share one behaviour and differ in their tables, so each is run through a
// member pointer, first without sources and then with rows added to the tables it has just made.
TEST_F(FlatLists, RepresentativeListsAndMissingSources) {
  struct Case {
    void (tdbengine::*rebuild)();
    const char* flat;
    const char* link;
    const char* persons;
  } cases[] = {
      {&tdbengine::RebuildRepresentativesList, "ulist.dbf", "u2list.dbf", "upersons.dbf"},
      {&tdbengine::RebuildRegionalRepresentativesList, "rulist.dbf", "ru2list.dbf", "rupersons.dbf"},
      {&tdbengine::RebuildTrustedPersonsList, "dlist.dbf", "d2list.dbf", "dpersons.dbf"},
      {&tdbengine::RebuildCandidateTrustedPersonsList, "kdlist.dbf", "kd2list.dbf", "kdpersons.dbf"},
  };
  for (const Case& c : cases) {
    // Nothing there yet: an empty list, and the link and persons tables made.
    (engine.get()->*c.rebuild)();
    EXPECT_EQ(rows(path("a", c.flat), {"LNUM"}), QStringList()) << c.flat;
    EXPECT_TRUE(platform::files::fileExists(path("a", c.link)));
    EXPECT_TRUE(platform::files::fileExists(path("a", c.persons)));

    // A's own LNUM of 7 must not reach the list: the 2 from the link table does, which puts A
    // behind B. The line break in POWERS has to survive the copy.
    addRows(path("a", c.persons),
            {{{"PERSONCODE", "A"}, {"LAST_NAME", "Иванов"}, {"LNUM", "7"}, {"POWERS", "все\r\nпрочие"}},
             {{"PERSONCODE", "B"}, {"LAST_NAME", "Петров"}}});
    addRows(path("a", c.link), {{{"LNUM", "2"}, {"PERSONCODE", "A"}}, {{"LNUM", "1"}, {"PERSONCODE", "B"}}});
    (engine.get()->*c.rebuild)();
    EXPECT_EQ(rows(path("a", c.flat), {"LNUM", "LAST_NAME", "POWERS"}),
              (QStringList{"1|Петров|", "2|Иванов|все\r\nпрочие"}))
        << c.flat;
  }
}

TEST_F(FlatLists, FailedRebuildKeepsTheOldList) {
  candidates("a");
  table("p2list", "a", "m2list.dbf", {{{"ONUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "A"}}});
  table("plist", "a", "mlist.dbf", {{{"LAST_NAME", "прежний"}}});
  EXPECT_THROW(engine->RebuildMajoritarianList(), platform::Error); // no obase.dbf
  // A rebuild that fails half way leaves the old rows readable and no '~' table behind.
  EXPECT_EQ(column(path("a", "mlist.dbf"), "LAST_NAME"), QStringList{"прежний"});
  EXPECT_FALSE(platform::files::fileExists(path("a", "~mlist.dbf")));
}

// A link table that is missing and cannot be made (a folder stands in its
// place) stops the rebuild, naming it; the old list stays.
TEST_F(FlatLists, ALinkTableThatCannotBeMadeIsNamed) {
  table("plist", "a", "ulist.dbf", {{{"LAST_NAME", "прежний"}}});
  QDir().mkpath(drive.host(path("a", "u2list.dbf")));
  // The message itself is compared, which EXPECT_THROW cannot do. It names the p2list template as
  // the source, since the link table is made from it, and the link table as the target.
  try {
    engine->RebuildRepresentativesList();
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), platform::files::copyFailureText(path("c", "p2list.dbf"), path("a", "u2list.dbf"),
                                                            platform::systemErrorText(EISDIR)));
  }
  EXPECT_EQ(column(path("a", "ulist.dbf"), "LAST_NAME"), QStringList{"прежний"});
}

// ---- Subsets ---------------------------------------------------------------------

using SubLists = FlatLists;

TEST_F(SubLists, CandidateSubsets) {
  // The prefix picks the link table, p2list or m2list, and the setting rgbool decides about RGNUM:
  // with 1 it is printed as stored, without it one is added, so 9 becomes 10 and 0 becomes 1. In
  // the excluded list for "m" the place, the address and ECODE are replaced by "noprint".
  struct Case {
    void (tdbengine::*build)(QString);
    const char* prefix;
    const char* settings;
    QStringList rows; // PERSONCODE|RGNUM|LPLACE|LADDRESS|ECODE
  } cases[] = {
      {&tdbengine::BuildSubListIncluded, "p", "", {"A|10|Тверь|Тверь, ул. Мира|1", "c|1|||"}},
      {&tdbengine::BuildSubListIncluded,
       "p",
       "[defaults]\r\nrgbool=1\r\n",
       {"A|9|Тверь|Тверь, ул. Мира|1", "c|0|||"}},
      {&tdbengine::BuildSubListExcluded, "p", "[defaults]\r\nrgbool=1\r\n", {"B|3|||", "D|0|||"}},
      {&tdbengine::BuildSubListExcluded,
       "m",
       "[defaults]\r\nrgbool=1\r\n",
       {"A|9|noprint|noprint|noprint", "B|3|noprint|noprint|noprint", "c|0|noprint|noprint|noprint",
        "D|0|noprint|noprint|noprint"}},
  };
  candidates("t");
  // The codes are matched without regard to case, and A is entered twice but must give one row.
  // The empty m2list.dbf makes all four persons excluded ones.
  table("p2list", "t", "p2list.dbf", {{{"PERSONCODE", "a"}}, {{"PERSONCODE", "C"}}, {{"PERSONCODE", "A"}}});
  table("p2list", "t", "m2list.dbf");
  for (const Case& c : cases) {
    // The file is written again in each pass, so that the rgbool of one case does not leak into
    // the next.
    writeIni("l", "settings.ini", c.settings);
    (engine.get()->*c.build)(c.prefix);
    EXPECT_EQ(rows(path("t", "plist.dbf"), {"PERSONCODE", "RGNUM", "LPLACE", "LADDRESS", "ECODE"}), c.rows)
        << c.prefix << " " << c.settings;
  }
}

TEST_F(SubLists, RepresentativeSubsetReadsThePrefixTables) {
  table("ulist", "t", "kdpersons.dbf",
        {{{"PERSONCODE", "A"}, {"LAST_NAME", "Иванов"}, {"POWERS", "все"}},
         {{"PERSONCODE", "B"}, {"LAST_NAME", "Петров"}}});
  // The subset holds the persons without an entry in the link table. The entry "b" takes out B
  // despite the case, and A remains. Whatever the prefix, the result goes to ulist.dbf.
  table("p2list", "t", "kd2list.dbf", {{{"PERSONCODE", "b"}}});
  engine->BuildRepresentativeSubList("kd");
  EXPECT_EQ(rows(path("t", "ulist.dbf"), {"PERSONCODE", "LAST_NAME", "POWERS"}), QStringList{"A|Иванов|все"});
}

TEST_F(SubLists, MissingPersonsTableIsMadeEmptyAndMissingLinkTableTouchesNothing) {
  // The link table names a person, but with no persons table there is nobody to list. The table is
  // made empty and the result has no rows.
  table("p2list", "t", "u2list.dbf", {{{"PERSONCODE", "A"}}});
  engine->BuildRepresentativeSubList("u");
  EXPECT_TRUE(platform::files::fileExists(path("t", "upersons.dbf")));
  EXPECT_EQ(rows(path("t", "ulist.dbf"), {"PERSONCODE"}), QStringList());

  table("plist", "t", "plist.dbf", {{{"PERSONCODE", "прежний"}}});
  EXPECT_THROW(engine->BuildSubListExcluded("p"), platform::Error);
  EXPECT_EQ(column(path("t", "plist.dbf"), "PERSONCODE"), QStringList{"прежний"});
  // The missing link table is noticed before the persons table would be made, so the failed call
  // leaves no new file and the old list keeps its row.
  EXPECT_FALSE(platform::files::fileExists(path("t", "persons.dbf")));
}

} // namespace
