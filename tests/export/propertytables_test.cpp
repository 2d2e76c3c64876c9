// The property tables of listed persons: which declaration rows reach the
// temporary table, with whose identity, from which persons table, and what a
// missing table or template gives.
#include "export/propertytables.h"
#include "platform/core/error.h"
#include "support/engine_tables_fixture.h"

namespace {

class PropertyTables : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    for (const char* name : {"income", "p2list", "jlist"})
      table(name, "c", QString::fromLatin1(name) + ".dbf");
    for (const PropertyKind& kind : ListedPropertyKinds())
      if (kind.name != "income") table(kind.name, "c", kind.name + ".dbf");
    table("plist", "c", "plist.dbf");
  }

  // Ivanov and Petrov; Petrov stands in the district list only.
  void listPersons() {
    table("plist", "a", "persons.dbf",
          {{{"PERSONCODE", "P1"},
            {"LAST_NAME", "Иванов"},
            {"FIRST_NAME", "Иван"},
            {"DATE_BIRTH", "01.02.1960"}},
           {{"PERSONCODE", "P2"},
            {"LAST_NAME", "Петров"},
            {"FIRST_NAME", "Пётр"},
            {"DATE_BIRTH", "03.04.1970"}}});
    table("p2list", "a", "p2list.dbf", {{{"PERSONCODE", "P1"}, {"RGNUM", "0"}, {"LNUM", "1"}}});
  }

  // Declarations: Ivanov's under his former name, Petrov's, an unknown code.
  void incomes() {
    table("income", "a", "income.dbf",
          {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Сидоров"}, {"INTYPE", "зарплата"}, {"INSUM", "1000,50"}},
           {{"PERSONCODE", "P2"}, {"LAST_NAME", "Петров"}, {"INTYPE", "пенсия"}, {"INSUM", "200"}},
           {{"PERSONCODE", "P9"}, {"LAST_NAME", "Никто"}, {"INTYPE", "аренда"}, {"INSUM", "5"}},
           {{"PERSONCODE", "P1"}, {"DATE_ACT", "02.03.2027"}, {"INTYPE", "вклад"}, {"INSUM", "7"}}});
  }

  QStringList result(const QString& kind = "income") {
    return rows(path("t", kind + ".dbf"), {"PERSONCODE", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH", "INTYPE"});
  }
};

TEST_F(PropertyTables, OnlyListedPersonsUnderTheirCurrentName) {
  listPersons();
  incomes();
  const QStringList expected{"P1|Иванов|Иван|01.02.1960|зарплата", "P1|Иванов|Иван|01.02.1960|вклад"};
  for (int run = 0; run < 2; ++run) {
    BuildListedPropertyTable(*engine, ListedPropertyKind("income"), PersonsSourceOf(run == 0 ? 0 : 2));
    QStringList got = result();
    got.sort();
    QStringList want = expected;
    want.sort();
    EXPECT_EQ(got, want) << "run " << run;
  }
  EXPECT_EQ(rows(path("t", "income.dbf"), {"DATE_ACT", "INSUM"}).contains("02.03.2027|7"), true);
}

TEST_F(PropertyTables, TheCandidateCardNeedsNoLinkTable) {
  table("jlist", "a", "jlist.dbf",
        {{{"LNUM", "1"}, {"PERSONCODE", "K1"}, {"LAST_NAME", "Орлов"}, {"FIRST_NAME", "Олег"}},
         {{"LNUM", "2"}, {"PERSONCODE", "K2"}, {"LAST_NAME", "Орлова"}, {"FIRST_NAME", "Ольга"}}});
  table("income", "a", "income.dbf",
        {{{"PERSONCODE", "K2"}, {"INTYPE", "зарплата"}}, {{"PERSONCODE", "P1"}, {"INTYPE", "пенсия"}}});
  BuildListedPropertyTable(*engine, ListedPropertyKind("income"), PersonsSource::CandidateCard);
  EXPECT_EQ(result(), QStringList({"K2|Орлова|Ольга||зарплата"}));
  EXPECT_FALSE(platform::files::fileExists(path("a", "p2list.dbf")));
}

TEST_F(PropertyTables, MissingActualTablesAreMadeEmpty) {
  for (const PropertyKind& kind : ListedPropertyKinds())
    BuildListedPropertyTable(*engine, kind, PersonsSource::ListPersons);
  for (const char* made : {"p2list.dbf", "persons.dbf", "persons.dbt", "carz.dbf", "cpowners.dbf"})
    EXPECT_TRUE(platform::files::fileExists(path("a", made))) << made;
  for (const PropertyKind& kind : ListedPropertyKinds())
    EXPECT_EQ(engine->RecordCount(path("t", kind.name + ".dbf")), 0) << kind.name.toStdString();
}

TEST_F(PropertyTables, EveryKindCopiesItsOwnFields) {
  listPersons();
  for (const PropertyKind& kind : ListedPropertyKinds()) {
    const QString actual = table(kind.name, "a", kind.name + ".dbf", {{{"PERSONCODE", "P1"}}});
    platform::Table t(actual);
    t.open();
    t.first();
    t.edit();
    for (const QString& field : kind.fields)
      t.fieldByName(field)->setAsString(field.left(2));
    t.post();
    t.close();
    BuildListedPropertyTable(*engine, kind, PersonsSource::ListPersons);
    QStringList fields = kind.fields;
    fields.prepend("LAST_NAME");
    QStringList want = kind.fields;
    for (QString& f : want)
      f = f.left(2);
    want.prepend("Иванов");
    EXPECT_EQ(rows(path("t", kind.name + ".dbf"), fields), QStringList(want.join("|")))
        << kind.name.toStdString();
  }
}

TEST_F(PropertyTables, AMissingTemplateIsNamedAndTheOldTableStays) {
  listPersons();
  incomes();
  BuildListedPropertyTable(*engine, ListedPropertyKind("income"), PersonsSource::ListPersons);
  platform::files::removeFile(path("c", "income.dbf"));
  try {
    BuildListedPropertyTable(*engine, ListedPropertyKind("income"), PersonsSource::ListPersons);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(QString(e.what()).contains("income.dbf")) << e.what();
  }
  EXPECT_EQ(result().size(), 2);
}

TEST_F(PropertyTables, PathsAreQuotedInTheJoin) {
  EXPECT_EQ(ListedPropertySelectText("c:\\it's\\persons.dbf", "c:\\b\\income.dbf", "c:\\b\\p2list.dbf"),
            "SELECT a.last_name ln1, a.first_name fn1, a.mid_name mn1, a.date_birth db1, b.* FROM "
            "'c:\\it''s\\persons.dbf' a, 'c:\\b\\income.dbf' b, 'c:\\b\\p2list.dbf' x WHERE "
            "b.personcode=a.personcode AND a.personcode=x.personcode");
}

} // namespace
