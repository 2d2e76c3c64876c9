// The person of a list row without the forms: the forms a table's kind opens,
// the person indexes and the identity change in the declaration tables.
#include "tests/support/engine_tables_fixture.h"

#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/ini.h"
#include "tableeditor/persondata.h"

#include <gtest/gtest.h>

using namespace platform;

// The whole list is compared, so an extra or missing form kind fails a row as surely as a wrong
// one. Five table names share RepresentativeOrOther.
TEST(PersonData, FormsByTheKindOfTheTable) {
  using K = PersonFormKind;
  struct Case {
    const char* table;
    // An empty list means the table opens no person form, as for jlist.dbf.
    QList<K> kinds;
  };
  const Case cases[] = {
      {"plist.dbf", {K::Candidate}},
      {"mlist.dbf", {K::DistrictCandidate}},
      {"ulist.dbf", {K::RepresentativeOrOther}},
      {"rulist.dbf", {K::RepresentativeOrOther}},
      {"dlist.dbf", {K::RepresentativeOrOther}},
      {"kdlist.dbf", {K::RepresentativeOrOther}},
      {"rsg_reflist.dbf", {K::RepresentativeOrOther}},
      {"iag_reflist.dbf", {K::RepresentativeOrOther}},
      {"jlist.dbf", {}},
      {"PLIST.DBF", {}}, // the tests are case-sensitive
  };
  for (const Case& c : cases)
    EXPECT_EQ(PersonFormKindsFor(QString::fromLatin1(c.table)), c.kinds) << c.table;
}

namespace {

class PersonDataTest : public EngineTablesFixture {
protected:
  // Creates every declaration table under "c". chopped(4) drops the extension, so "income.dbf"
  // gives "income"; this relies on each listed name ending in a dot and three letters.
  void declarationTables() {
    for (const QString& name : tdbengine::DeclarationTables())
      table(name.chopped(4), "c", name);
  }
};

// The order is last name, first name, middle name, birth date. The functions under test take the
// identity by position, so new samples must keep it.
const QStringList kIvanov = {"Иванов", "Иван", "Иванович", "01.02.1970"};

} // namespace

TEST_F(PersonDataTest, AnIndexListsThePersonByTheDisplayNameWithTheValueOne) {
  const QString index = path("a", "mlist.ini");
  // The checks below pass only the path while ini still exists, so the entries must be readable
  // before it is destroyed.
  IniFile ini(index);
  ini.writeString("mlist", "Иванов Иван Иванович, 01.02.1970", "1");
  ini.writeString("mlist", "Петров Пётр, 03.04.1980", "1");
  // The name and date match a case below, but the value is 2, so that person counts as not listed.
  ini.writeString("mlist", "Сидоров Сидор, 05.06.1990", "2");
  struct Case {
    QStringList identity;
    const char* section;
    bool listed;
  };
  const Case cases[] = {
      {kIvanov, "mlist", true},
      {{"Петров", "Пётр", "", "03.04.1980"}, "mlist", true}, // no second blank without a middle name
      {{"Петров", "Пётр", "Петрович", "03.04.1980"}, "mlist", false},
      {{"Сидоров", "Сидор", "", "05.06.1990"}, "mlist", false},
      {kIvanov, "plist", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PersonListedInIndex(index, c.section, c.identity), c.listed)
        << c.identity.join(' ').toStdString();
  EXPECT_FALSE(PersonListedInIndex(path("a", "plist.ini"), "plist", kIvanov)); // no file
}

// Rows one and three hold the full identity and row two differs only by its empty middle name.
// Renaming must therefore change both matches, not stop at the first, and leave the near match
// alone.
TEST_F(PersonDataTest, TheIdentityChangeReachesAllElevenTablesAndOnlyThePerson) {
  declarationTables();
  for (const QString& name : tdbengine::DeclarationTables())
    table(name.chopped(4), "a", name,
          {{{"LAST_NAME", "Иванов"},
            {"FIRST_NAME", "Иван"},
            {"MID_NAME", "Иванович"},
            {"DATE_BIRTH", "01.02.1970"}},
           {{"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"MID_NAME", ""}, {"DATE_BIRTH", "01.02.1970"}},
           {{"LAST_NAME", "Иванов"},
            {"FIRST_NAME", "Иван"},
            {"MID_NAME", "Иванович"},
            {"DATE_BIRTH", "01.02.1970"}}});
  files::removeFile(path("a", "usage.dbf")); // a missing table is passed over
  const QStringList renamed = {"Иванов-Петров", "Иван", "Иванович", "01.02.1971"};
  const QStringList tables = DeclarationTablesToRename(*engine);
  // Eleven tables less the removed usage.dbf leave ten.
  EXPECT_EQ(tables.size(), 10);
  EXPECT_EQ(tables.first(), path("a", "income.dbf"));
  RenamePersonInTables(tables, kIvanov, renamed);
  for (const QString& name : tdbengine::DeclarationTables()) {
    if (name == "usage.dbf") continue;
    // FIRST_NAME is left out because the rename keeps it. An empty middle name shows as two
    // adjacent bars.
    EXPECT_EQ(rows(path("a", name), {"LAST_NAME", "MID_NAME", "DATE_BIRTH"}),
              QStringList({"Иванов-Петров|Иванович|01.02.1971", "Иванов||01.02.1970",
                           "Иванов-Петров|Иванович|01.02.1971"}))
        << name.toStdString();
  }
}

TEST_F(PersonDataTest, ADamagedDeclarationTableIsNamedBeforeAnyRename) {
  declarationTables();
  for (const QString& name : tdbengine::DeclarationTables())
    table(name.chopped(4), "a", name);
  // Overwrites the table just created, so the file exists but cannot be read as a table, unlike
  // the missing one that is passed over.
  drive.writeFile(path("a", "obeez.dbf"), QByteArray("not a table"));
  try {
    DeclarationTablesToRename(*engine);
    // Reached only if nothing was thrown; FAIL records the failure and leaves the test.
    FAIL() << "a damaged table passed";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains("obeez.dbf")) << e.message().toStdString();
  }
}
