// The checks a list must pass before the table editor saves it, over small
// tables of the campaign's list folder: the numbering rules of each kind of
// list, the record rules of flc.ini, identical persons and the move to the
// first faulty row.
#include "tests/support/engine_tables_fixture.h"

#include "engine/xdbengine.h"
#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "tableeditor/candidaterules.h"
#include "tableeditor/listchecks.h"
#include "tableeditor/numberrules.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

using Check = std::function<bool(ListSave&, DataSet&, SaveMessages&)>;

// What a check returned and the findings it put on its message list. Boxes shown on the way are
// not included; tests read those from dialogs.
struct Outcome {
  bool passed = false;
  QStringList texts;
};

// A test writes the ini files, builds a table with list(), queues the answers to the boxes it
// expects, and passes a check to run(). Checks may change the table, so several tests read the
// file again afterwards.
class ListChecksTest : public EngineTablesFixture {
protected:
  // The base class goes first, because it prepares the folders that settings() writes to. Today
  // and the voting day are both 14.03.2004, and the ages and document dates in the cases below are
  // chosen around that day.
  void SetUp() override {
    EngineTablesFixture::SetUp();
    Clock::setFixed(QDateTime(QDate(2004, 3, 14), QTime(12, 0)));
    settings().writeString("defaults", "dvote", "14.03.2004");
    dialogs.verify(); // the operator's name
  }
  // The fixed time is static and would outlive the test, so it is released for whatever runs next
  // in the same process.
  void TearDown() override { Clock::reset(); }

  // Opened anew at each call, so a test may delete the file between cases and simply write to it
  // again.
  IniFile ini(const QString& name) const { return IniFile(path("l", name)); }
  IniFile settings() const { return ini("settings.ini"); }

  // The table of the schema in the temporary folder, its rows given as texts
  // of the named fields.
  QString list(const char* schema, const QString& name, const QStringList& fields,
               const QList<QStringList>& rows) {
    // The table starts empty and takes its rows in the given order, so a row's place in the list
    // is its record number, counted from 1.
    const QString file = table(schema, "t", name);
    Table t(file);
    t.open();
    for (const QStringList& row : rows) {
      t.append();
      // A row may be shorter than the field list, and the remaining fields stay blank. A longer
      // one would index past the end of the names.
      for (int i = 0; i < row.size(); ++i)
        t.fieldByName(fields[i])->setAsString(row[i]);
      t.post();
    }
    return file;
  }

  // Opens the table, every column shown but the hidden ones, and runs the
  // check with a fresh save and message list.
  Outcome run(const QString& file, const Check& check, const QStringList& hidden = {}) {
    // The table is a local, so it is gone when this returns. Anything a test wants from the open
    // table, such as the current row, has to be taken inside the check.
    Table t(file);
    t.open();
    QList<GridColumnView> columns;
    for (const QString& field : t.fieldNames())
      columns.append({field, !hidden.contains(field), {}});
    // The save gets the bare file name, and the rules depend on it: the same schema is judged
    // differently as plist.dbf and as mlist.dbf.
    ListSave save(TableFileName(file), engine->ListDir(), columns);
    SaveMessages messages;
    Outcome outcome;
    outcome.passed = check(save, t, messages);
    // A check that shows its findings itself, or is given another message list, leaves this list
    // empty; such tests look at dialogs or at their own list.
    outcome.texts = messages.texts();
    return outcome;
  }

  // Takes the part after the last backslash, so a path ending in \plist.dbf gives plist.dbf.
  static QString TableFileName(const QString& file) { return file.section(QLatin1Char('\\'), -1); }
};

// The order matches the rows that candidates() makes: group, number, name.
const QStringList kGroupFields{"RGNUM", "LNUM", "LAST_NAME"};

// Rows of the proportional list from "group:number" pairs, each its own person.
QList<QStringList> candidates(const QStringList& pairs) {
  // The count of rows made so far numbers the names from 0, which keeps them distinct. A pair such
  // as ":3" gives a blank group and the number 3.
  QList<QStringList> rows;
  for (const QString& pair : pairs)
    rows.append(
        {pair.section(':', 0, 0), pair.section(':', 1), QStringLiteral("Кандидат%1").arg(rows.size())});
  return rows;
}

} // namespace

// Entries have the form group=number, and the word "empty" stands before any number in both parts.
// The rest compares as numbers, so 1=2 comes before 1=1000, and repeated entries are kept.
TEST(NumberedEntries, SortByGroupThenNumberBlankFirst) {
  QStringList entries{"2=1", "empty=3", "1=2", "1=empty", "1=1000", "2=5", "empty=empty", "1=2"};
  SortNumberedEntries(entries);
  EXPECT_EQ(entries,
            QStringList({"empty=empty", "empty=3", "1=empty", "1=2", "1=2", "1=1000", "2=1", "2=5"}));
  // A group that is neither a number nor "empty" cannot be ordered, and the sort throws instead of
  // placing it somewhere.
  QStringList bad{"1=1", "x=2"};
  EXPECT_THROW(SortNumberedEntries(bad), ListRuleError);
}

// Covers where a group starts, gaps and repeats in it, the general part numbered 0, and the
// highest group allowed.
TEST_F(ListChecksTest, ProportionalListNumbering) {
  struct Case {
    const char* name;
    QStringList pairs;
    QList<std::pair<const char*, int>> keys; // settings.ini [defaults]
    bool passed;
    QStringList texts;
  };
  // The text names the group only when rgbool is written as 1; with the key missing or 0 the
  // general wording is expected.
  const QString broken1 = "Нумерация кандидатов в группе 1 не сплошная";
  const QString broken = "Нумерация кандидатов не сплошная";
  // The numbers 1, 2, 4 have a gap and 1, 2, 2 a repeat, and both get the same text. Without
  // groups the pairs 1:1, 1:2 and 2:4 count as one list, hence the gap there. Three candidates in
  // group 0 exceed a maxznum of 2.
  const Case cases[] = {
      {"two sound groups", {"1:1", "1:2", "1:3", "2:1", "2:2"}, {}, true, {}},
      {"group starting at 2",
       {"1:1", "2:2", "2:3"},
       {},
       false,
       {"Нумерация кандидатов в группе 2 начинается не с 1"}},
      {"gap with groups", {"1:1", "1:2", "1:4"}, {{"rgbool", 1}}, false, {broken1}},
      {"repeat with groups", {"1:1", "1:2", "1:2"}, {{"rgbool", 1}}, false, {broken1}},
      {"gap, rgbool missing", {"1:1", "1:2", "1:4"}, {}, false, {broken}},
      {"gap without groups", {"1:1", "1:2", "2:4"}, {{"rgbool", 0}}, false, {broken}},
      {"general part not allowed, no maximum",
       {"0:1", "1:1"},
       {{"zbool", 0}, {"rgbool", 1}, {"maxznum", 0}},
       false,
       {"Общая часть списка (группа 0) не предусмотрена"}},
      {"general part over its maximum",
       {"0:1", "0:2", "0:3"},
       {{"rgbool", 1}, {"maxznum", 2}},
       false,
       {"Число кандидатов в группе 0 превосходит максимальное значение: 2"}},
      // Kept for a summary box that something else brings up.
      {"group above maxrgnum alone",
       {"1:1", "3:1"},
       {{"maxrgnum", 2}},
       true,
       {"Номер региональной группы превосходит максимальное значение"}},
      {"group above maxrgnum with a fault",
       {"3:2"},
       {{"maxrgnum", 2}},
       false,
       {"Нумерация кандидатов в группе 3 начинается не с 1",
        "Номер региональной группы превосходит максимальное значение"}},
      {"negative group", {"-1:1"}, {}, false, {"Номера региональных групп должны быть больше 0"}},
  };
  for (const Case& c : cases) {
    // Both files go before each case, since a key left from an earlier one, such as maxznum, would
    // change the result of the next.
    files::removeFile(path("l", "settings.ini"));
    files::removeFile(path("l", "regroups.ini"));
    for (const auto& [key, value] : c.keys) {
      // maxrgnum is read from regroups.ini and the other keys from settings.ini. The keys are
      // plain character pointers, so they are wrapped to compare their text and not their
      // addresses.
      if (QLatin1String(key) == QLatin1String("maxrgnum"))
        ini("regroups.ini").writeInteger("settings", key, value);
      else
        settings().writeInteger("defaults", key, value);
    }
    const QString file = list("plist", "plist.dbf", kGroupFields, candidates(c.pairs));
    const Outcome outcome = run(file, CheckCandidateList);
    EXPECT_EQ(outcome.passed, c.passed) << c.name;
    EXPECT_EQ(outcome.texts, c.texts) << c.name;
  }
}

// The groups 2, 1 and blank are all rewritten to 0. The numbers 2, 1, 3 then form one unbroken run
// whatever the row order, so the check passes.
TEST_F(ListChecksTest, WithoutRegionalGroupsEveryCandidateGoesToTheGeneralPart) {
  settings().writeInteger("defaults", "rgbool", 0);
  const QString file = list("plist", "plist.dbf", kGroupFields, candidates({"2:2", "1:1", ":3"}));
  const Outcome outcome = run(file, CheckCandidateList);
  EXPECT_TRUE(outcome.passed) << outcome.texts.join("; ").toStdString();
  // Read from the file after the run, which shows that the check stored the new group and did not
  // merely reckon with it.
  EXPECT_EQ(column(file, "RGNUM"), QStringList({"0", "0", "0"}));
}

// Limits on the size and make-up of the list are shown as boxes, and the save goes on whatever
// they say.
TEST_F(ListChecksTest, CandidateListBoxesBlockNothing) {
  struct Case {
    const char* name;
    QList<std::pair<const char*, int>> keys;
    // The first "members" of the "rows" candidates get PMEMBER 1; the others get a blank.
    int rows, members;
    QStringList boxes;
  };
  // A maximum of 0 means no limit. Five members of ten are exactly the 50% asked for and pass
  // silently, while four bring the box. An empty list is below the three groups.
  const Case cases[] = {
      {"no maximum", {{"maxpnum", 0}}, 1, 0, {}},
      {"over the maximum",
       {{"maxpnum", 2}},
       3,
       0,
       {"Число кандидатов в списке превосходит максимальное значение (2)"}},
      {"fewer than the groups",
       {{"rgq", 3}},
       0,
       0,
       {"Число кандидатов в списке меньше числа региональных групп (3)"}},
      {"half are members", {{"fp82", 50}}, 10, 5, {}},
      {"too few members",
       {{"fp82", 50}},
       10,
       4,
       {"В списке кандидатов должно быть не менее 50% членов партии"}},
  };
  for (const Case& c : cases) {
    files::removeFile(path("l", "settings.ini"));
    for (const auto& [key, value] : c.keys)
      settings().writeInteger("defaults", key, value);
    QList<QStringList> rows;
    // Everyone is in group 1 and numbered from 1 without a gap, so the numbering rules cannot fail
    // the check and only the boxes are under test.
    for (int i = 0; i < c.rows; ++i)
      rows.append(
          {"1", QString::number(i + 1), QStringLiteral("Кандидат%1").arg(i), i < c.members ? "1" : ""});
    const QString file = list("plist", "plist.dbf", {"RGNUM", "LNUM", "LAST_NAME", "PMEMBER"}, rows);
    // The answers are queued before the run, because the check waits at each box until it is
    // answered.
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    EXPECT_TRUE(run(file, CheckCandidateList).passed) << c.name;
    // Compares the complete list, so a box in a case that expects none is a failure too.
    EXPECT_EQ(dialogs.texts(), c.boxes) << c.name;
    dialogs.verify();
  }
}

// Here the district number takes the place of the group. It is looked up in obase.dbf, and the
// reference also supplies the district's name and type.
TEST_F(ListChecksTest, MajoritarianListByTheDistrictReference) {
  copyTemplate("obase", "base1\\list\\obase.dbf");
  addRows(path("l", "obase.dbf"), {{{"OTYPE", "1"}, {"ONUM", "5"}, {"ONAME", "Пятый округ"}}});
  // The key joins the type and the number of the district added above, 1 and 5, and allows it one
  // candidate.
  ini("okrugs.ini").writeInteger("omax", "1_5", 1);
  struct Case {
    const char* name;
    // With 2 an empty district number is itself a fault; with 1 it is reported only as an unknown
    // district.
    int vsys;
    QStringList numbers;
    bool passed;
    QStringList texts;
  };
  // A blank number is looked up like any other and named as (empty), so under vsys 2 one blank
  // field gives two texts, the mandatory one first.
  const Case cases[] = {
      {"one candidate", 1, {"5"}, true, {}},
      {"two in a district of one",
       1,
       {"5", "5"},
       false,
       {"Число кандидатов в округе №5 превосходит максимальное допустимое значение"}},
      {"no district, optional", 1, {""}, false, {"Введен несуществующий округ (empty)"}},
      {"no district, mandatory",
       2,
       {""},
       false,
       {"Не заполнено поле \"Номер округа\"", "Введен несуществующий округ (empty)"}},
      {"unknown district", 1, {"7"}, false, {"Введен несуществующий округ (7)"}},
  };
  for (const Case& c : cases) {
    settings().writeInteger("defaults", "vsys", c.vsys);
    QList<QStringList> rows;
    for (const QString& number : c.numbers)
      rows.append({number, QStringLiteral("Кандидат%1").arg(rows.size())});
    const QString file = list("plist", "mlist.dbf", {"ONUM", "LAST_NAME"}, rows);
    const Outcome outcome = run(file, CheckCandidateList);
    EXPECT_EQ(outcome.passed, c.passed) << c.name;
    EXPECT_EQ(outcome.texts, c.texts) << c.name;
    // The name and type are filled in for every known district, also in the case that fails
    // because of two candidates in it.
    if (c.numbers.first() == "5") {
      EXPECT_EQ(column(file, "ONAME").first(), QStringLiteral("Пятый округ")) << c.name;
      EXPECT_EQ(column(file, "OTYPE").first(), QStringLiteral("1")) << c.name;
    }
  }
}

// An unreadable reference must stop the check with an error that names the file; otherwise each
// district would look unknown and the operator would correct the wrong table.
TEST_F(ListChecksTest, ADamagedDistrictReferenceStopsTheCheckNamingIt) {
  drive.writeFile(path("l", "obase.dbf"), QByteArray("not a table"));
  const QString file = list("plist", "mlist.dbf", {"ONUM", "LAST_NAME"}, {{"5", "Кандидат"}});
  try {
    run(file, CheckCandidateList);
    // Without this line a run that threw nothing would pass the test unnoticed.
    FAIL() << "no error";
  } catch (const ListRuleError& e) {
    EXPECT_TRUE(e.message().contains("obase.dbf")) << e.message().toStdString();
  }
}

// Findings that fail the save are returned as texts, while a gap or a list over its maximum only
// brings up a box.
TEST_F(ListChecksTest, NumberedListsOfRepresentativesAndTrustedPersons) {
  struct Case {
    const char* name;
    const char* table;
    QStringList numbers;
    // The maximum has a different key for each table: fp4 for dlist.dbf, fp6 for kdlist.dbf and
    // fp83 for rulist.dbf. That is why three persons in kdlist.dbf pass when only fp4 is 2.
    QList<std::pair<const char*, int>> keys;
    bool passed;
    QStringList texts, boxes;
  };
  const QString gap = "Непоследовательная нумерация с пропусками";
  // Numbering may start at 3. In 1, 2, 2, 7 there is also a gap, but only the repeat is reported.
  // Three rows with a single number among them still count as three against a maximum of 2.
  const Case cases[] = {
      {"gap", "dlist.dbf", {"1", "2", "4"}, {}, true, {}, {gap}},
      {"start at 3", "dlist.dbf", {"3", "4", "5"}, {}, true, {}, {}},
      {"repeat", "dlist.dbf", {"1", "2", "2", "7"}, {}, false, {"Два одинаковых порядковых номера (2)"}, {}},
      {"zero", "ulist.dbf", {"0", "1"}, {}, false, {"Неверный порядковый номер 0"}, {}},
      {"negative", "ulist.dbf", {"-3", "1"}, {}, false, {"Неверный порядковый номер (-3)"}, {}},
      {"blank numbers count for the maximum",
       "dlist.dbf",
       {"1", "", ""},
       {{"fp4", 2}},
       true,
       {},
       {"Число доверенных лиц в списке превосходит максимальное значение (2)"}},
      {"candidate's trusted persons", "kdlist.dbf", {"1", "2", "3"}, {{"fp4", 2}}, true, {}, {}},
      {"candidate's trusted persons over",
       "kdlist.dbf",
       {"1", "2", "3"},
       {{"fp6", 2}},
       true,
       {},
       {"Число доверенных лиц кандидата в списке превосходит максимальное значение (2)"}},
      {"regional representatives",
       "rulist.dbf",
       {"1", "2", "3"},
       {{"fp83", 2}},
       true,
       {},
       {"Число уполномоченных представителей в списке превосходит максимальное значение (2)"}},
  };
  for (const Case& c : cases) {
    files::removeFile(path("l", "settings.ini"));
    for (const auto& [key, value] : c.keys)
      settings().writeInteger("defaults", key, value);
    QList<QStringList> rows;
    for (const QString& number : c.numbers)
      rows.append({number, QStringLiteral("Лицо%1").arg(rows.size())});
    const QString file = list("ulist", c.table, {"LNUM", "LAST_NAME"}, rows);
    // The cases with a fault in texts expect no box at all, so nothing is queued for them.
    for (const QString& box : c.boxes)
      dialogs.ok(box);
    const Outcome outcome = run(file, CheckNumberedList);
    EXPECT_EQ(outcome.passed, c.passed) << c.name;
    EXPECT_EQ(outcome.texts, c.texts) << c.name;
    EXPECT_EQ(dialogs.texts(), c.boxes) << c.name;
    dialogs.verify();
  }
}

// Subject numbers identify the branch and do not count the rows, so they may have gaps and stand
// in any order, but none may occur twice.
TEST_F(ListChecksTest, RegionalBranches) {
  struct Case {
    const char* name;
    QList<QStringList> rows; // SUBJCOD, NUMREGOO, NAMOO
    bool passed;
    QStringList texts;
  };
  // Empty mandatory fields are reported first and hide the repeat: with both names missing,
  // subject 5 standing twice is not mentioned. Two rows with the same field missing give one text.
  const Case cases[] = {
      {"gaps allowed", {{"1", "11", "А"}, {"77", "12", "Б"}, {"5", "13", "В"}}, true, {}},
      {"same subject twice",
       {{"5", "11", "А"}, {"5", "12", "Б"}},
       false,
       {"Два одинаковых номера субъекта (5)"}},
      {"names missing, duplicates unseen",
       {{"5", "11", ""}, {"5", "12", ""}},
       false,
       {"Не заполнено обязательное поле \"Наименование регионального отделения\""}},
      {"every field missing",
       {{"", "", ""}},
       false,
       {"Не заполнено обязательное поле \"Номер субъекта\"",
        "Не заполнено обязательное поле \"Номер регионального отделения\"",
        "Не заполнено обязательное поле \"Наименование регионального отделения\""}},
  };
  for (const Case& c : cases) {
    const QString file = list("obshob", "obshob.dbf", {"SUBJCOD", "NUMREGOO", "NAMOO"}, c.rows);
    const Outcome outcome = run(file, CheckBranchNumbers);
    EXPECT_EQ(outcome.passed, c.passed) << c.name;
    EXPECT_EQ(outcome.texts, c.texts) << c.name;
  }
}

// Membership of the initiative group is put on the message list and does not fail the check; a
// repeated number does.
TEST_F(ListChecksTest, MemberListsOfReferendumGroups) {
  settings().writeInteger("defaults", "ref_iklevel", 2);
  settings().writeInteger("defaults", "rsg_num", 10);
  // The key has the form of surname, name, a comma and the birth date, and must equal the person
  // in the first row made below, or the member text would not appear.
  ini("grmembers.ini").writeInteger("grmembers", "Лицо1 Иван, 01.01.1970", 1);
  const QString member = "Лицо1 Иван, 01.01.1970 является членом инициативной группы!";
  const QString fewer = "Число членов региональной подгруппы меньше 10";
  struct Case {
    const char* name;
    QStringList numbers;
    bool passed;
    QStringList texts;
  };
  // Both lists, of eight and of three, are below the rsg_num of 10, so the box about too few
  // members comes up in each and blocks neither.
  const Case cases[] = {
      {"eight sound members", {"1", "2", "3", "4", "5", "6", "7", "8"}, true, {member}},
      {"a repeated number", {"1", "2", "2"}, false, {member, "Два одинаковых порядковых номера (2)"}},
  };
  for (const Case& c : cases) {
    QList<QStringList> rows;
    for (const QString& number : c.numbers)
      rows.append({number, QStringLiteral("Лицо%1").arg(rows.size() + 1), "Иван", "01.01.1970"});
    const QString file =
        list("reflist", "rsg_reflist.dbf", {"LNUM", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH"}, rows);
    dialogs.ok(fewer);
    const Outcome outcome = run(file, CheckReferendumGroupList);
    EXPECT_EQ(outcome.passed, c.passed) << c.name;
    EXPECT_EQ(outcome.texts, c.texts) << c.name;
    dialogs.verify();
  }
}

// ---- Record rules and the driver -------------------------------------------

namespace {

// The rows of the record-rule cases follow this order, so an empty text has to stand in for a
// missing middle name.
const QStringList kPersonFields{"LNUM", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "DDATE"};

} // namespace

// Age, birth year and document date are judged along with the rules of flc.ini; a table with no
// rules there skips them altogether.
TEST_F(ListChecksTest, RecordRulesOfAgeBirthYearAndDocumentDate) {
  struct Case {
    const char* name;
    QStringList rules;
    QList<std::pair<const char*, int>> keys;
    QList<QStringList> rows; // kPersonFields
    QStringList texts;
  };
  // Born on 14.03.1986, a person turns 18 on the voting day and passes; a day later is too young,
  // and is named once although two rules look at the row. A document dated today passes, while the
  // two later dates together give one text.
  const Case cases[] = {
      {"of age on the voting day",
       {"LNUM:notempty"},
       {},
       {{"1", "Иванов", "Иван", "", "14.03.1986", ""}},
       {}},
      {"a day too young",
       {"LNUM:notempty", "LAST_NAME:notempty"},
       {},
       {{"1", "Иванов", "Иван", "", "15.03.1986", ""}},
       {"Возраст персоны меньше 18 лет: Иванов Иван; 15.03.1986"}},
      {"born 1870", {"LNUM:notempty"}, {}, {{"1", "Иванов", "Иван", "Ильич", "01.01.1870", ""}}, {}},
      {"born 1869",
       {"LNUM:notempty"},
       {},
       {{"1", "Иванов", "Иван", "Ильич", "31.12.1869", ""}},
       {"Введен год рождения меньше 1870: Иванов Иван Ильич; 31.12.1869"}},
      {"document of today and tomorrow",
       {"LNUM:notempty"},
       {},
       {{"1", "Иванов", "Иван", "", "01.01.1970", "14.03.2004"},
        {"2", "Петров", "Пётр", "", "01.01.1970", "15.03.2004"},
        {"3", "Сидоров", "Пётр", "", "01.01.1970", "16.03.2004"}},
       {"Дата выдачи документа не может быть больше текущей"}},
      {"a referendum reckons the age at today",
       {"LNUM:notempty"},
       {{"refer", 1}},
       {{"1", "Иванов", "Иван", "", "15.03.1986", ""}},
       {}},
      {"no rules, no record checks", {}, {}, {{"1", "Иванов", "Иван", "", "15.03.1986", "15.03.2004"}}, {}},
  };
  for (const Case& c : cases) {
    files::removeFile(path("l", "flc.ini"));
    files::removeFile(path("l", "settings.ini"));
    // Deleting settings.ini also removed the voting date written in SetUp, and the age is reckoned
    // from it, so it is written again.
    settings().writeString("defaults", "dvote", "14.03.2004");
    for (const auto& [key, value] : c.keys)
      settings().writeInteger("defaults", key, value);
    // Moves today one day past the voting day. The person turns 18 on 15.03.2004, so passing shows
    // that a referendum counts from today and not from dvote. The std::string makes this a
    // comparison of text and not of pointers.
    if (c.name == std::string("a referendum reckons the age at today"))
      Clock::setFixed(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
    // A rule is a key in the section named after the table, field and condition joined by a colon;
    // its value stays empty.
    for (const QString& rule : c.rules)
      ini("flc.ini").writeString("dlist.dbf", rule, "");
    const QString file = list("ulist", "dlist.dbf", kPersonFields, c.rows);
    // A failed check shows two boxes: the findings joined by "; ", then the pointer to the faulty
    // row.
    if (!c.texts.isEmpty()) dialogs.ok(c.texts.join("; "));
    if (!c.texts.isEmpty()) dialogs.ok();
    const Outcome outcome = run(file, [&](ListSave& save, DataSet& data, SaveMessages&) {
      return CheckListTable(save, data, path("l", "flc.ini"));
    });
    EXPECT_EQ(outcome.passed, c.texts.isEmpty()) << c.name;
    // Only the first box is compared, the one with the findings; the pointer's text has its own
    // test below.
    EXPECT_EQ(dialogs.texts().mid(0, 1), c.texts.isEmpty() ? QStringList() : QStringList{c.texts.join("; ")})
        << c.name;
    dialogs.verify();
    // Undoes the referendum case's clock, or the cases after it would be judged at the wrong day.
    Clock::setFixed(QDateTime(QDate(2004, 3, 14), QTime(12, 0)));
  }
}

// The date of a temporary certificate is its validity: the save passes it
// empty or ahead of today, where a passport's issue date is refused.
TEST_F(ListChecksTest, ATemporaryCertificatePassesWithItsDateEmptyOrAhead) {
  const QString certificate = "временное удостоверение личности гражданина РФ";
  const QString passport = "паспорт гражданина РФ";
  const QString missing = "Не заполнено обязательное поле \"Дата документа\": Иванов Иван; 01.01.1970";
  const QString ahead = "Дата выдачи документа не может быть больше текущей";
  // Today is 14.03.2004, so 30.06.2004 lies ahead and 01.03.2004 is past. The same empty or future
  // date is a finding for a passport and none for the certificate.
  const struct {
    QString kind, date, text; // text: the one finding, empty when the save passes
  } cases[] = {
      {certificate, "", ""},           {certificate, "30.06.2004", ""}, {passport, "", missing},
      {passport, "30.06.2004", ahead}, {passport, "01.03.2004", ""},
  };
  // The candidate rows carry no group number; with groups off they go to the general part, so the
  // document date is all that can fail.
  settings().writeInteger("defaults", "rgbool", 0);
  for (const auto& [table, schema] :
       {std::pair{"plist.dbf", "plist"}, std::pair{"rsg_reflist.dbf", "reflist"}}) {
    files::removeFile(path("l", "flc.ini"));
    for (const char* rule : {"LNUM:notempty", "DTYPE:notempty", "DDATE:notempty"})
      ini("flc.ini").writeString(table, rule, "");
    // The finding names the field by its caption, which comes from the ini file named after the
    // table, under the field's name.
    ini(QString(table).replace(".dbf", ".ini")).writeString("caption", "ddate", "Дата документа");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(table) + " " + c.kind.toStdString() + " " + c.date.toStdString());
      const QString file =
          list(schema, table, {"LNUM", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH", "DTYPE", "DDATE"},
               {{"1", "Иванов", "Иван", "01.01.1970", c.kind, c.date}});
      if (!c.text.isEmpty()) dialogs.ok(c.text).ok(); // the finding, then the pointer to its row
      const Outcome outcome = run(file, [&](ListSave& save, DataSet& data, SaveMessages&) {
        return CheckListTable(save, data, path("l", "flc.ini"));
      });
      EXPECT_EQ(outcome.passed, c.text.isEmpty());
      // With no box shown, value(0) gives an empty string, which is also what the passing cases
      // hold.
      EXPECT_EQ(dialogs.texts().value(0), c.text);
      dialogs.verify();
    }
  }
}

// A hidden field cannot be filled in by the operator, so its emptiness is not held against the
// row. The group number is the exception and follows rgbool instead.
TEST_F(ListChecksTest, MandatoryFieldsAreReportedOnlyWhereTheOperatorSeesThem) {
  ini("plist.ini").writeString("caption", "jplace", "Место работы");
  ini("plist.ini").writeString("caption", "rgnum", "Номер группы");
  struct Case {
    const char* name;
    const char* rule;
    QStringList hidden;
    int rgbool; // -1: not written
    QStringList texts;
  };
  const QString person = "Иванов Иван; 01.01.1970";
  // The blank JPLACE is a fault only while its column is shown. RGNUM is reported even when hidden
  // if groups are on, and is not reported when they are off.
  const Case cases[] = {
      {"shown", "JPLACE:notempty", {}, -1, {"Не заполнено обязательное поле \"Место работы\": " + person}},
      {"hidden", "JPLACE:notempty", {"JPLACE"}, -1, {}},
      {"hidden group, groups on",
       "RGNUM:notempty",
       {"RGNUM"},
       1,
       {"Не заполнено обязательное поле \"Номер группы\": " + person}},
      {"shown group, groups off", "RGNUM:notempty", {}, 0, {}},
  };
  for (const Case& c : cases) {
    files::removeFile(path("l", "flc.ini"));
    files::removeFile(path("l", "settings.ini"));
    if (c.rgbool >= 0) settings().writeInteger("defaults", "rgbool", c.rgbool);
    ini("flc.ini").writeString("plist.dbf", c.rule, "");
    // Without groups every candidate is in the general part, numbered 1.
    const QString file =
        list("plist", "plist.dbf", {"LNUM", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH", "RGNUM"},
             {{"1", "Иванов", "Иван", "01.01.1970", c.rgbool == 0 ? "0" : ""}});
    // The rule is checked directly and writes here, not to the list made by run(), so
    // outcome.texts is left out of the comparison.
    SaveMessages seen;
    const Outcome outcome = run(
        file,
        [&](ListSave& save, DataSet& data, SaveMessages&) {
          // The single rule is called without the driver, so the test puts the table on its first
          // row itself.
          data.first();
          return CheckRecordRule(save, data, c.rule, seen);
        },
        c.hidden);
    EXPECT_EQ(outcome.passed, c.texts.isEmpty()) << c.name;
    EXPECT_EQ(seen.texts(), c.texts) << c.name;
    dialogs.verify();
  }
}

// Two rows are the same person only when the surname, name, middle name and birth date all match,
// letter case included.
TEST_F(ListChecksTest, IdenticalPersonsAreNamedOncePerRepeat) {
  struct Case {
    const char* name;
    QList<QStringList> rows; // LAST_NAME, FIRST_NAME, MID_NAME, DATE_BIRTH
    QStringList texts;
  };
  const QStringList ivanov{"Иванов", "Иван", "Ильич", "01.02.1970"};
  // The equal rows need not be neighbours. Three equal rows contain two repeats, so the person is
  // named twice in one text. Dates before 1900 and blank dates take part like the others and must
  // not make different persons equal.
  const Case cases[] = {
      {"twice",
       {ivanov, {"Петров", "Пётр", "", "01.02.1970"}, ivanov},
       {"В списке обнаружены идентичные персоны: Иванов Иван Ильич, 01.02.1970"}},
      {"three times",
       {ivanov, ivanov, ivanov},
       {"В списке обнаружены идентичные персоны: Иванов Иван Ильич, 01.02.1970, Иванов Иван Ильич, "
        "01.02.1970"}},
      {"case differs", {ivanov, {"иванов", "Иван", "Ильич", "01.02.1970"}}, {}},
      {"no birth dates, different middle names",
       {{"Иванов", "Иван", "", ""}, {"Иванов", "Иван", "И", ""}},
       {}},
      {"born on different days before 1900",
       {{"Иванов", "Иван", "", "01.02.1850"}, {"Иванов", "Иван", "", "02.02.1850"}},
       {}},
  };
  for (const Case& c : cases) {
    const QString file =
        list("ulist", "dlist.dbf", {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"}, c.rows);
    const Outcome outcome = run(file, CheckIdenticalPersons);
    EXPECT_EQ(outcome.passed, c.texts.isEmpty()) << c.name;
    EXPECT_EQ(outcome.texts, c.texts) << c.name;
  }
}

// The two rows differ only slightly, "Петрович" against "Петр", so a search that accepts the
// beginning of a name would stop at row 1 instead of the faulty row 2.
TEST_F(ListChecksTest, TheGridMovesToTheFirstFaultyRowItself) {
  ini("flc.ini").writeString("dlist.dbf", "JPOS:notempty", "");
  ini("dlist.ini").writeString("caption", "jpos", "Должность");
  struct Case {
    const char* name;
    QList<QStringList> rows; // LNUM, LAST_NAME, FIRST_NAME, MID_NAME, DATE_BIRTH, JPOS
    int faultyRow;
    QString pointer;
  };
  const QString opening = "Указатель перемещен на строчку, в которой встретилась первая ошибка заполнения! (";
  // The four parts are joined by blanks even when empty: no middle name leaves two blanks before
  // the date, and no date leaves one before the bracket. A "#" typed into a name is an ordinary
  // character and must not upset the search.
  const Case cases[] = {
      {"four parts",
       {{"1", "Иванов", "Иван", "Петрович", "01.01.1970", "Инженер"},
        {"2", "Иванов", "Иван", "Петр", "01.01.1970", ""}},
       2,
       opening + "Иванов Иван Петр 01.01.1970)"},
      {"three parts",
       {{"1", "Иванов", "Иван", "Петрович", "", "Инженер"}, {"2", "Иванов", "Иван", "Петр", "", ""}},
       2,
       opening + "Иванов Иван Петр )"},
      {"no middle name",
       {{"1", "Иванов", "Иван", "Петрович", "01.01.1970", "Инженер"},
        {"2", "Иванов", "Иван", "", "01.01.1970", ""}},
       2,
       opening + "Иванов Иван  01.01.1970)"},
      {"a \"#\" typed into a name",
       {{"1", "Иванов", "Иван", "Петрович", "01.01.1970", "Инженер"},
        {"2", "Ива#нов", "Иван", "Петр", "01.01.1970", ""}},
       2,
       opening + "Ива#нов Иван Петр 01.01.1970)"},
  };
  for (const Case& c : cases) {
    const QString file = list("ulist", "dlist.dbf",
                              {"LNUM", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "JPOS"}, c.rows);
    // The first box carries the findings and is accepted here whatever it says; the second has to
    // match the pointer text.
    dialogs.ok().ok(c.pointer);
    int row = 0;
    const Outcome outcome = run(file, [&](ListSave& save, DataSet& data, SaveMessages&) {
      const bool passed = CheckListTable(save, data, path("l", "flc.ini"));
      // Taken while the table is still open. The number counts from 1, so the second row is 2.
      row = data.recNo();
      return passed;
    });
    EXPECT_FALSE(outcome.passed) << c.name;
    EXPECT_EQ(row, c.faultyRow) << c.name;
    dialogs.verify();
  }
}

// The check itself changes "иванов иван" to capitals, so the row has to be found again under its
// new spelling, and the second rule must not report the same person once more.
TEST_F(ListChecksTest, ALowerCaseFaultyRowIsNamedOnceAndFound) {
  ini("flc.ini").writeString("separators", "-", "");
  for (const char* field : {"LAST_NAME", "FIRST_NAME", "MID_NAME"})
    ini("flc.ini").writeString("names", field, "");
  // Two rules: each looks at the row, the second after the first's save.
  ini("flc.ini").writeString("dlist.dbf", "LNUM:notempty", "");
  ini("flc.ini").writeString("dlist.dbf", "LAST_NAME:notempty", "");
  // Only the second person is at fault, born on 15.03.1986 and so one day short of 18 on the
  // voting day.
  const QString file = list("ulist", "dlist.dbf", {"LNUM", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH"},
                            {{"1", "Петров", "Пётр", "01.01.1970"}, {"2", "иванов", "иван", "15.03.1986"}});
  // Both boxes show the capitalised name, although the table was filled in lower case. The missing
  // middle name leaves two blanks in the pointer text.
  dialogs.ok("Возраст персоны меньше 18 лет: Иванов Иван; 15.03.1986")
      .ok("Указатель перемещен на строчку, в которой встретилась первая ошибка заполнения! (Иванов Иван  "
          "15.03.1986)");
  int row = 0;
  const Outcome outcome = run(file, [&](ListSave& save, DataSet& data, SaveMessages&) {
    const bool passed = CheckListTable(save, data, path("l", "flc.ini"));
    row = data.recNo();
    return passed;
  });
  EXPECT_FALSE(outcome.passed);
  EXPECT_EQ(row, 2);
  dialogs.verify();
}

// Having deleted every row excuses the save from the rules only if the table is empty at that
// moment, not merely because the flags say so.
TEST_F(ListChecksTest, AnEmptiedTablePassesOnlyWhileItIsEmpty) {
  ini("flc.ini").writeString("dlist.dbf", "JPOS:notempty", "");
  for (int rows : {0, 2}) {
    QList<QStringList> content;
    for (int i = 0; i < rows; ++i)
      content.append({QString::number(i + 1), QStringLiteral("Лицо%1").arg(i), "Иван", "01.01.1970"});
    const QString file =
        list("ulist", "dlist.dbf", {"LNUM", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH"}, content);
    // The two rows have no JPOS, which the rule demands, so the findings and the pointer are
    // expected; the empty table shows nothing.
    if (rows) dialogs.ok().ok();
    const Outcome outcome = run(file, [&](ListSave& save, DataSet& data, SaveMessages&) {
      // Both runs get the same flags, a deletion that left no rows, so the number of rows actually
      // present is the only difference.
      save.RowDeleted = true;
      save.RowsAfterDeletion = 0;
      return CheckListTable(save, data, path("l", "flc.ini"));
    });
    EXPECT_EQ(outcome.passed, rows == 0) << rows;
    dialogs.verify();
  }
}

// A value that cannot be judged is neither passed nor reported as an ordinary finding: the check
// throws, and the message tells where the value stands.
TEST_F(ListChecksTest, ValuesTheRulesCannotJudgeStopTheCheckNamingThem) {
  struct Case {
    const char* name;
    const char* rule;
    QString dvote;
    QStringList row; // LNUM, LAST_NAME, FIRST_NAME, DATE_BIRTH
    // Every part has to occur in the message: the file and the field or key, and for the birth
    // date also the person.
    QStringList named;
  };
  // The 31st of February is no calendar date, and "7-12" is no date either; the middle case has
  // sound data but a rule for a field that the table does not have.
  const Case cases[] = {
      {"a birth date that is none",
       "LNUM:notempty",
       "14.03.2004",
       {"1", "Иванов", "Иван", "31.02.1990"},
       {"dlist.dbf", "DATE_BIRTH", "Иванов Иван; 31.02.1990"}},
      {"a rule on a field the table lacks",
       "NO_FIELD:notempty",
       "14.03.2004",
       {"1", "Иванов", "Иван", "01.01.1970"},
       {"dlist.dbf", "NO_FIELD"}},
      {"a voting date that is none",
       "LNUM:notempty",
       "7-12",
       {"1", "Иванов", "Иван", "01.01.1970"},
       {"settings.ini", "dvote"}},
  };
  for (const Case& c : cases) {
    files::removeFile(path("l", "flc.ini"));
    ini("flc.ini").writeString("dlist.dbf", c.rule, "");
    settings().writeString("defaults", "dvote", c.dvote);
    const QString file =
        list("ulist", "dlist.dbf", {"LNUM", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH"}, {c.row});
    try {
      run(file, [&](ListSave& save, DataSet& data, SaveMessages&) {
        return CheckListTable(save, data, path("l", "flc.ini"));
      });
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ListRuleError& e) {
      for (const QString& part : c.named)
        EXPECT_TRUE(e.message().contains(part)) << c.name << ": " << e.message().toStdString();
    }
  }
  // A voting date with one-digit day and month is a date.
  settings().writeString("defaults", "dvote", "7.12.2003");
  const QString file = list("ulist", "dlist.dbf", {"LNUM", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH"},
                            {{"1", "Иванов", "Иван", "01.01.1970"}});
  EXPECT_TRUE(run(file, [&](ListSave& save, DataSet& data, SaveMessages&) {
                return CheckListTable(save, data, path("l", "flc.ini"));
              }).passed);
}

// The check also rewrites the rows as it passes them, in the spelling of the names and in the
// PCODE mark.
TEST_F(ListChecksTest, ASaveCapitalisesNamesAndMarksSubgroupRepresentatives) {
  ini("flc.ini").writeString("separators", "-", "");
  // Each name field to be capitalised is a key of its own in the names section; FIRST_NAME is
  // listed, so "ИВАН" is also brought down to "Иван".
  for (const char* field : {"LAST_NAME", "FIRST_NAME", "MID_NAME"})
    ini("flc.ini").writeString("names", field, "");
  ini("flc.ini").writeString("rulist.dbf", "LNUM:notempty", "");
  // The test sets both keys, refer 1 and ref_iklevel 2, for the case in which the mark in PCODE is
  // replaced.
  settings().writeInteger("defaults", "refer", 1);
  settings().writeInteger("defaults", "ref_iklevel", 2);
  const QString file =
      list("ulist", "rulist.dbf", {"LNUM", "LAST_NAME", "FIRST_NAME", "DATE_BIRTH", "PCODE"},
           {{"1", "иванов-петров", "ИВАН", "01.01.1970", "у"}, {"2", "Сидоров", "Пётр", "01.01.1970", ""}});
  EXPECT_TRUE(run(file, [&](ListSave& save, DataSet& data, SaveMessages&) {
                return CheckListTable(save, data, path("l", "flc.ini"));
              }).passed);
  // In the double surname the part after the hyphen stays in lower case. The mark "у" becomes "п",
  // while a blank PCODE stays blank.
  EXPECT_EQ(rows(file, {"LAST_NAME", "FIRST_NAME", "PCODE"}),
            QStringList({"Иванов-петров|Иван|п", "Сидоров|Пётр|"}));
}
