// The property tables of listed persons: which declaration rows reach the
// temporary table, with whose identity, from which persons table, and what a
// missing table or template gives.
#include "export/propertytables.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "support/engine_tables_fixture.h"

#include <QDir>
#include <QScopeGuard>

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

  void deleteRow(const QString& tablePath, int row) {
    platform::DbfTable(platform::toHostPath(tablePath), platform::DbfTable::ReadWrite).setDeleted(row);
  }

  // An empty declaration table of incomes; with numberField its INSUM is a
  // number, so that the statement makes the join.
  QString emptyIncomes(bool numberField) {
    const QString incomes = path("a", "income.dbf");
    platform::files::removeFile(incomes);
    platform::DbfSchema schema =
        platform::readDbfSchema(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/schemas/income.txt"));
    for (platform::DbfField& field : schema.fields)
      if (numberField && field.name == "INSUM") field = platform::DbfField("INSUM", 'N', 10);
    makeTable(incomes, schema.fields);
    return incomes;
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

// Persons out of the declarations' order, one standing twice in the link
// table, deleted rows in every table: the rows follow the persons' order, each
// one's in the declarations' order, once for each link row, whether the join
// is made on the text fields or, with a number among them, by the statement.
TEST_F(PropertyTables, RowsFollowThePersonsOnceForEachLinkRow) {
  table("plist", "a", "persons.dbf",
        {{{"PERSONCODE", "P2"}, {"LAST_NAME", "Петров"}},
         {{"PERSONCODE", "P1"}, {"LAST_NAME", "Иванов"}},
         {{"PERSONCODE", "P3"}, {"LAST_NAME", "Сидоров"}},
         {{"PERSONCODE", "P4"}, {"LAST_NAME", "Орлов"}}});
  deleteRow(path("a", "persons.dbf"), 2);
  table("p2list", "a", "p2list.dbf",
        {{{"PERSONCODE", "P1"}},
         {{"PERSONCODE", "P2"}},
         {{"PERSONCODE", "P1"}},
         {{"PERSONCODE", "P3"}},
         {{"PERSONCODE", "P4"}}});
  deleteRow(path("a", "p2list.dbf"), 4);
  const QStringList expected{"P2|Петров|пенсия|2", "P1|Иванов|зарплата|1", "P1|Иванов|зарплата|1",
                             "P1|Иванов|вклад|4", "P1|Иванов|вклад|4"};

  for (const bool numberField : {false, true}) {
    SCOPED_TRACE(numberField ? "INSUM a number" : "text fields");
    const QString incomes = emptyIncomes(numberField);
    addRows(incomes, {{{"PERSONCODE", "P1"}, {"INTYPE", "зарплата"}, {"INSUM", "1"}},
                      {{"PERSONCODE", "P2"}, {"INTYPE", "пенсия"}, {"INSUM", "2"}},
                      {{"PERSONCODE", "P4"}, {"INTYPE", "аренда"}, {"INSUM", "3"}},
                      {{"PERSONCODE", "P1"}, {"INTYPE", "вклад"}, {"INSUM", "4"}},
                      {{"PERSONCODE", "P3"}, {"INTYPE", "премия"}, {"INSUM", "5"}},
                      {{"PERSONCODE", "P2"}, {"INTYPE", "дивиденды"}, {"INSUM", "6"}}});
    deleteRow(incomes, 5);
    BuildListedPropertyTable(*engine, ListedPropertyKind("income"), PersonsSource::ListPersons);
    EXPECT_EQ(rows(path("t", "income.dbf"), {"PERSONCODE", "LAST_NAME", "INTYPE", "INSUM"}), expected);
  }
}

// The rows are the same whether the declarations already stand in the
// persons' order (each row read and written at once), fall out of it midway,
// or the persons table holds a code twice: the statement's join, made with a
// number among the fields, is the measure.
TEST_F(PropertyTables, TheDeclarationsOrderNeverChangesTheRows) {
  const struct {
    const char* name;
    std::vector<std::pair<QString, QString>> persons; // code, last name
    std::vector<std::pair<QString, QString>> incomes; // code, kind of income
    int deleted;                                      // a deleted income row, or -1
    QStringList expected;
  } cases[] = {
      {"in the persons' order",
       {{"P2", "Петров"}, {"P1", "Иванов"}},
       {{"P1", "удалённая"},
        {"P2", "пенсия"},
        {"P2", "дивиденды"},
        {"P9", "аренда"},
        {"P1", "зарплата"},
        {"P1", "вклад"}},
       0,
       {"P2|Петров|пенсия", "P2|Петров|дивиденды", "P1|Иванов|зарплата", "P1|Иванов|зарплата",
        "P1|Иванов|вклад", "P1|Иванов|вклад"}},
      {"out of it after the first person's rows",
       {{"P2", "Петров"}, {"P1", "Иванов"}},
       {{"P2", "пенсия"}, {"P1", "зарплата"}, {"P2", "дивиденды"}},
       -1,
       {"P2|Петров|пенсия", "P2|Петров|дивиденды", "P1|Иванов|зарплата", "P1|Иванов|зарплата"}},
      {"a code twice among the persons",
       {{"P2", "Петров"}, {"P1", "Иванов"}, {"P2", "Петрова"}},
       {{"P2", "пенсия"}, {"P1", "зарплата"}},
       -1,
       {"P2|Петров|пенсия", "P1|Иванов|зарплата", "P1|Иванов|зарплата", "P2|Петрова|пенсия"}},
  };
  for (const auto& c : cases) {
    const QString persons = table("plist", "a", "persons.dbf");
    for (const auto& [code, name] : c.persons)
      addRows(persons, {{{"PERSONCODE", code}, {"LAST_NAME", name}}});
    table("p2list", "a", "p2list.dbf",
          {{{"PERSONCODE", "P1"}}, {{"PERSONCODE", "P2"}}, {{"PERSONCODE", "P1"}}});
    for (const bool numberField : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (numberField ? ", INSUM a number" : ", text fields"));
      const QString incomes = emptyIncomes(numberField);
      for (const auto& [code, kind] : c.incomes)
        addRows(incomes, {{{"PERSONCODE", code}, {"INTYPE", kind}, {"INSUM", "1"}}});
      if (c.deleted >= 0) deleteRow(incomes, c.deleted);
      BuildListedPropertyTable(*engine, ListedPropertyKind("income"), PersonsSource::ListPersons);
      EXPECT_EQ(rows(path("t", "income.dbf"), {"PERSONCODE", "LAST_NAME", "INTYPE"}), c.expected);
    }
  }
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

// The ten kinds in build order with their own fields in copy order, as the
// commission's database expects them.
const std::pair<const char*, const char*> kOwnFields[] = {
    {"carz", "RNUM TTYPE PNAME PYEAR PTYPE OPART OPARTD SCODE REGORG ADD"},
    {"account", "ATYPE ACOM BANKNAME COUNTRY SCODE CITY ADDRESS ANUM ADATE AREST ADD ABNUM"},
    {"income",
     "INTYPE INCOMMENT INSUM INSOURCE DOCNUM DOCDATE DOCFIRM ADD INCOME_SUM ISLNAME ISFNAME ISMNAME "
     "COUNTRY SCODE LPLACE LADDRESS"},
    {"opaper", "OPTYPE OPTCOM OPMAKER OPNOMINAL TNUM TSUM ADD"},
    {"stock",
     "OTYPE OTCOM ONAME COUNTRY SCODE CITY ADDRESS SMONEY APART RF1 RF2 SNUM NPRICE OREASON ORCOM DNAME "
     "DNUMBER DDATE ADD"},
    {"property", "RNUM RTYPE LTYPE RCOM PTYPE OPART OPARTD COUNTRY SCODE CITY ADDRESS SQUARE ADD"},
    {"obeez", "RNUM OCONTENT OCCOM SSIDE SSROLE OREASON ORCOM DNAME DNUMBER DDATE OSUM OYEAR OMONTH ODAY "
              "OCONDITION ADD COUNTRY SCODE CITY ADDRESS"},
    {"usage",
     "RTYPE RCOM OWNER UTYPE UCOM UYEAR UMONTH UDAY UREASON URCOM DNAME DNUMBER DDATE COUNTRY SCODE CITY "
     "ADDRESS SQUARE ADD"},
    {"ppowners", "RNUM LNAME FNAME MNAME DBIRTH FIRM"},
    {"cpowners", "RNUM LNAME FNAME MNAME DBIRTH FIRM"},
};

TEST_F(PropertyTables, EveryKindCopiesItsOwnFields) {
  listPersons();
  QStringList kinds;
  for (const PropertyKind& kind : ListedPropertyKinds())
    kinds << kind.name;
  QStringList wantKinds;
  for (const auto& [name, fields] : kOwnFields)
    wantKinds << QString::fromLatin1(name);
  EXPECT_EQ(kinds, wantKinds) << "the kinds and their build order";

  for (const auto& [name, ownFields] : kOwnFields) {
    const QString kindName = QString::fromLatin1(name);
    const QStringList fields = QString::fromLatin1(ownFields).split(' ');
    EXPECT_EQ(ListedPropertyKind(kindName).fields, fields)
        << name << ": no field more or less, in copy order";
    // A value of its own for every field, so a field filled from another shows.
    QStringList values;
    for (int i = 0; i < fields.size(); ++i)
      values << QString::number(10 + i);
    const QString actual = table(kindName, "a", kindName + ".dbf", {{{"PERSONCODE", "P1"}}});
    platform::Table t(actual);
    t.open();
    t.first();
    t.edit();
    for (int i = 0; i < fields.size(); ++i)
      t.fieldByName(fields[i])->setAsString(values[i]);
    t.post();
    t.close();
    BuildListedPropertyTable(*engine, ListedPropertyKind(kindName), PersonsSource::ListPersons);
    EXPECT_EQ(rows(path("t", kindName + ".dbf"), QStringList(fields) << "LAST_NAME"
                                                                     << "PERSONCODE"),
              QStringList((QStringList(values) << "Иванов"
                                               << "P1")
                              .join("|")))
        << name;
  }
}

// The ten tables go into one folder, which is flushed once, after the last;
// each table is whole before that all the same. The empty declaration tables
// made in the actual folder for the kinds it lacks are flushed with it, once
// as well.
TEST_F(PropertyTables, TheTemporaryFolderIsFlushedOnceAfterTheTenTables) {
  listPersons();
  incomes();
  QStringList flushed;
  platform::setFolderSyncHook([&](const QString& folder) { flushed << QDir(folder).absolutePath(); });
  const auto unhook = qScopeGuard([] { platform::setFolderSyncHook({}); });
  BuildListedPropertyTables(*engine, PersonsSource::ListPersons);
  flushed.sort();
  QStringList expected{QDir(platform::toHostPath(path("t", QString()))).absolutePath(),
                       QDir(platform::toHostPath(path("a", QString()))).absolutePath()};
  expected.sort();
  EXPECT_EQ(flushed, expected);
  EXPECT_EQ(result().size(), 2);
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
