// The proportional list checks: record lines, valid group numbers, the share
// of party members, empty groups and the general part, wrong numbers and the
// order of what one call reports.
#include "checks/listchecks.h"
#include "checks_fixture.h"
#include "platform/core/files.h"
#include "support/db_fixture.h"

#include <gtest/gtest.h>

namespace {

using CheckFn = bool (*)(tdbengine&, const QString&, QStringList&);

// The text appears only when DPLACE and DCODE are both empty. Tests bring it up by clearing
// DPLACE, as the complete candidate has no other issuer.
const QString kIssuer = QStringLiteral(
    "Должно быть заполнено хотя бы одно из полей \"Кем выдан\" и \"Код выдавшей организации\"!");
// Closes the line on wrong group numbers. It tells the reader that a number is printed once for
// each candidate who has it, so two candidates in group 7 give "7, 7".
const QString kWrongTail =
    QStringLiteral(" (число повторений номера равно числу кандидатов с соответствующим ошибочным номером)");

Record candidate(int group, int number, const Record& changes = {}) {
  return completeCandidate(group, number, changes);
}

// The second number runs on through the whole list and does not start again in a new group: {1, 3,
// 3} gives candidates 1, 2 and 3. The order of the list is the order of the rows in the table.
QList<Record> inGroups(const QList<int>& groups) {
  QList<Record> records;
  int n = 0;
  for (int g : groups)
    records << candidate(g, ++n);
  return records;
}

class PartyList : public ChecksFixture {
protected:
  // The check is a parameter so that one list can go through both CheckPartyList and
  // CheckPartyList1. The table is written anew and the report emptied each time, which keeps two
  // runs in one test apart.
  bool run(CheckFn check, const QList<Record>& records) {
    listTable("plist", "plist.dbf", records);
    report.clear();
    return check(*engine, "plist.dbf", report);
  }
  // regroups.ini with n groups named "Группа 1" ... "Группа n".
  void groups(int n) {
    // The names are keys with empty values, and a group's number is its place in the section: the
    // second key is group 2.
    QString text = "[regroups]\r\n";
    for (int g = 1; g <= n; ++g)
      text += QStringLiteral("Группа %1=\r\n").arg(g);
    listFile("regroups.ini", text);
  }
};

TEST_F(PartyList, CompleteListWithEveryGroupOccupiedAddsNothing) {
  // Every rule is switched on and met. The one candidate in the general part is below maxznum=3,
  // groups 1 and 2 are both occupied, and the members reach the share.
  listFile("settings.ini", "[defaults]\r\nzbool=1\r\nrgbool=1\r\nrgq=2\r\nmaxznum=3\r\nfp82=50\r\n");
  // CheckPartyList takes its groups from the file of names, CheckPartyList1 takes their number
  // from rgq. Both sources have to say two for the same list to pass both checks.
  groups(2);
  for (CheckFn check : {CheckPartyList, CheckPartyList1}) {
    EXPECT_TRUE(run(check, inGroups({0, 1, 2, 2})));
    EXPECT_EQ(report, QStringList());
  }
}

TEST_F(PartyList, RecordLinesTellTheGroupTheCandidateAndWhatIsMissing) {
  // rgbool is not set, so the list counts as undivided. That is why groups 4 and -2 get a record
  // line without a name but no line on wrong numbers.
  listFile("settings.ini", "[defaults]\r\nrgq=3\r\n");
  listFile("regr.txt", "0##\r\n1#Северная#\r\n2#Южная#\r\n3#Западная#\r\n");
  listFile("flc.ini", "[plist.dbf]\r\nDSERIAL:notempty=\r\nJPOS:notempty=\r\n");
  listFile("plist.ini", "[caption]\r\nDSERIAL=Серия документа\r\nJPOS=Должность\r\n");
  // DSERIAL and JPOS are filled to satisfy the rules above, which leaves the issuer as the only
  // fault.
  const Record noIssuer{{"DPLACE", ""}, {"DCODE", ""}, {"DSERIAL", "1"}, {"JPOS", "x"}};
  // Starts from noIssuer and clears the rest, so one record lacks both required fields, the issuer
  // and a middle name. The missing middle name is no fault, it just shortens the name in the line.
  Record nothing = noIssuer;
  nothing.insert("DSERIAL", "");
  nothing.insert("JPOS", "");
  nothing.insert("MID_NAME", "");
  const struct {
    const char* what;
    CheckFn check;
    Record record;
    const char* line;
  } cases[] = {
      {"numbered group", CheckPartyList1, candidate(3, 2, noIssuer),
       "Региональная группа: 3. Номер в группе: 2. Иванов Иван Иванович, 01.02.1960. "},
      {"named group", CheckPartyList, candidate(3, 2, noIssuer),
       "Региональная группа: 3 (\"Западная\"). Номер в группе: 2. Иванов Иван Иванович, 01.02.1960. "},
      {"general part", CheckPartyList, candidate(0, 1, noIssuer),
       "Общая часть списка. Номер в группе: 1. Иванов Иван Иванович, 01.02.1960. "},
      {"general part numbered", CheckPartyList1, candidate(0, 1, noIssuer),
       "Общая часть списка. Номер в группе: 1. Иванов Иван Иванович, 01.02.1960. "},
      {"no such group", CheckPartyList, candidate(4, 1, noIssuer),
       "Региональная группа: 4. Номер в группе: 1. Иванов Иван Иванович, 01.02.1960. "},
      {"negative group", CheckPartyList, candidate(-2, 1, noIssuer),
       "Региональная группа: -2. Номер в группе: 1. Иванов Иван Иванович, 01.02.1960. "},
      {"fields and issuer", CheckPartyList, candidate(1, 5, nothing),
       "Региональная группа: 1 (\"Северная\"). Номер в группе: 5. Иванов Иван, 01.02.1960. Не заполнены "
       "следующие обязательные поля: \"Серия документа\", \"Должность\", "},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(run(c.check, {c.record})) << c.what;
    // The line of a case stops where the issuer text begins. In the last case it therefore ends
    // with a comma, since the issuer text is joined to the list of fields.
    EXPECT_EQ(report, QStringList({"", QString::fromUtf8(c.line) + kIssuer, ""})) << c.what;
  }
}

TEST_F(PartyList, GroupNamesComeFromRegrTxtElseFromRegroupsIni) {
  listFile("settings.ini", "[defaults]\r\nrgbool=1\r\n");
  groups(2);
  // Group 1 has nobody, so its line opens the report at entry 0. An empty entry follows, and the
  // record line of the candidate in group 2 is entry 2.
  EXPECT_FALSE(run(CheckPartyList, {candidate(2, 1, {{"DPLACE", ""}})}));
  EXPECT_EQ(report.value(0), "Отсутствуют кандидаты в списке по региональной группе \"Группа 1\"");
  EXPECT_TRUE(report.value(2).startsWith("Региональная группа: 2 (\"Группа 2\"). Номер в группе: 1."));

  // regroups.ini with its two groups is still there. The name "Юг" and the acceptance of group 3
  // show that regr.txt is used in its place when both exist.
  listFile("regr.txt", "1#Север#\r\n2#Юг#\r\n3#Восток#\r\n");
  EXPECT_FALSE(run(CheckPartyList, inGroups({1, 3})));
  EXPECT_EQ(report, QStringList({"Отсутствуют кандидаты в списке по региональной группе \"Юг\""}));
}

TEST_F(PartyList, GroupNumbersAreTestedAgainstTheGroupsOfTheList) {
  struct Case {
    const char* what;
    CheckFn check;
    const char* settings;
    int regroups;       // groups of regroups.ini; -1: a regr.txt without group lines
    QList<int> numbers; // of the candidates, in table order
    QStringList report;
    bool passed;
  };
  const auto wrong = [](const QString& numbers) {
    return "Ошибочный номер региональной группы: " + numbers + kWrongTail;
  };
  const QString empty = "Отсутствуют кандидаты в списке по региональной группе ";
  const QString noGeneral = "Отсутствуют кандидаты в общей части списка";
  // An empty group or a wrong number fails the list, while an empty general part is reported and
  // still passes. In a divided list 0 is a valid number only with zbool=1. An undivided list
  // reports no empty groups; there CheckPartyList accepts any number, but CheckPartyList1 still
  // rejects those beyond rgq. A regr.txt without groups makes even 0 wrong, whereas with no groups
  // file 0 remains valid if zbool=1.
  const Case cases[] = {
      {"numbered, one group empty",
       CheckPartyList1,
       "rgq=3\r\nrgbool=1",
       0,
       {1, 3},
       {empty + "\"2\""},
       false},
      {"numbered, undivided, groups empty", CheckPartyList1, "rgq=3", 0, {1}, {}, true},
      {"numbered, undivided, general part valid",
       CheckPartyList1,
       "rgq=0",
       0,
       {0, 0, 2},
       {wrong("2")},
       false},
      {"numbered, divided, no general part",
       CheckPartyList1,
       "rgq=1\r\nrgbool=1",
       0,
       {0, 1},
       {wrong("0")},
       false},
      {"numbered, negative", CheckPartyList1, "rgq=2", 0, {1, 2, -1}, {wrong("-1")}, false},
      {"numbered, general part empty", CheckPartyList1, "rgq=1\r\nzbool=1", 0, {1}, {noGeneral}, true},
      {"named, repeated wrong number",
       CheckPartyList,
       "rgbool=1",
       5,
       {1, 2, 3, 4, 5, 7, 7},
       {wrong("7, 7")},
       false},
      {"named, undivided", CheckPartyList, "", 5, {7, -1}, {}, true},
      {"named, negative", CheckPartyList, "rgbool=1", 2, {1, 2, -1}, {wrong("-1")}, false},
      {"named, general part empty", CheckPartyList, "rgbool=1\r\nzbool=1", 2, {1, 2}, {noGeneral}, true},
      {"named, groups text without groups",
       CheckPartyList,
       "rgbool=1\r\nzbool=1",
       -1,
       {0, 1},
       {wrong("0, 1")},
       false},
      {"named, no groups file, general part",
       CheckPartyList,
       "rgbool=1\r\nzbool=1",
       0,
       {0, 1},
       {wrong("1")},
       false},
      {"named, no groups file", CheckPartyList, "rgbool=1", 0, {0}, {wrong("0")}, false},
  };
  for (const Case& c : cases) {
    listFile("settings.ini", QStringLiteral("[defaults]\r\n") + QString::fromUtf8(c.settings) + "\r\n");
    // Both files are removed before each case. A regr.txt left from an earlier case would take
    // precedence over the regroups.ini written next, and the cases that need no groups file would
    // find one.
    platform::files::removeFile(path("l", "regr.txt"));
    platform::files::removeFile(path("l", "regroups.ini"));
    if (c.regroups > 0) groups(c.regroups);
    if (c.regroups < 0) listFile("regr.txt", "0##\r\n");
    const bool passed = run(c.check, inGroups(c.numbers));
    EXPECT_EQ(passed, c.passed) << c.what;
    EXPECT_EQ(report, c.report) << c.what;
  }
}

TEST_F(PartyList, GroupsAbove199CountLikeAnyOther) {
  QList<int> numbers;
  QString text;
  // All 205 groups are named but group 200 gets no candidate, so the gap lies above 199 and a
  // check that stopped there would miss it.
  for (int g = 1; g <= 205; ++g) {
    text += QStringLiteral("%1#Группа %1#\r\n").arg(g);
    if (g != 200) numbers << g;
  }
  // 206 is the first number past the last group and 999 is far beyond it. Both must be called
  // wrong, in table order.
  numbers << 206 << 999;
  listFile("regr.txt", text);
  // rgq=205 gives CheckPartyList1 the same groups that regr.txt gives CheckPartyList.
  listFile("settings.ini", "[defaults]\r\nrgbool=1\r\nrgq=205\r\n");
  const QStringList expected{"Отсутствуют кандидаты в списке по региональной группе \"%1\"",
                             "Ошибочный номер региональной группы: 206, 999" + kWrongTail};
  EXPECT_FALSE(run(CheckPartyList, inGroups(numbers)));
  // The two checks differ in how they name the empty group: "Группа 200" from the file here, the
  // bare number 200 below.
  EXPECT_EQ(report, QStringList({expected[0].arg("Группа 200"), expected[1]}));
  EXPECT_FALSE(run(CheckPartyList1, inGroups(numbers)));
  EXPECT_EQ(report, QStringList({expected[0].arg(200), expected[1]}));
}

TEST_F(PartyList, ShareOfPartyMembersIsTestedInWholeNumbers) {
  // The share asked for is 100 minus fp82: a setting of 3 asks for 97%, so 97 members of 100 pass
  // and 96 fail. With 0 all candidates must be members. A setting of 100 asks for nothing, and
  // neither does -1 or a missing key.
  const struct {
    const char* share; // fp82; null: not set
    int records;
    int members;
    const char* least; // the share the line asks for; null: the list passes
  } cases[] = {
      {"50", 10, 5, nullptr}, {"50", 10, 4, "50"},     {"0", 3, 3, nullptr},     {"0", 3, 2, "100"},
      {"-1", 4, 0, nullptr},  {"100", 4, 0, nullptr},  {nullptr, 4, 0, nullptr}, {"3", 100, 97, nullptr},
      {"3", 100, 96, "97"},   {"99", 100, 1, nullptr},
  };
  for (const auto& c : cases) {
    // A case without a share writes an empty file, so that the fp82 of the case before does not
    // stay in force.
    listFile("settings.ini", c.share ? QStringLiteral("[defaults]\r\nfp82=%1\r\n").arg(c.share) : QString());
    QList<Record> records;
    // The first c.members candidates are marked as members and the rest as not. All stand in the
    // general part, as the groups play no role in this test.
    for (int i = 1; i <= c.records; ++i)
      records << candidate(0, i, {{"PMEMBER", i <= c.members ? "1" : "0"}});
    const QString what = QStringLiteral("fp82 %1, %2 of %3").arg(c.share).arg(c.members).arg(c.records);
    EXPECT_EQ(run(CheckPartyList1, records), c.least == nullptr) << what.toStdString();
    // The line names the share that is required, not the one found, and stands between two empty
    // entries.
    const QStringList expected = c.least ? QStringList({"",
                                                        "В списке кандидатов должно быть не менее " +
                                                            QString::fromUtf8(c.least) + "% членов партии",
                                                        ""})
                                         : QStringList();
    EXPECT_EQ(report, expected) << what.toStdString();
  }
}

TEST_F(PartyList, GeneralPartLimitHoldsOnlyWhenItIsSet) {
  // Two candidates against a limit of 2 pass and three fail. A limit of 0 means the same as none
  // at all, so five candidates pass in both cases.
  const struct {
    const char* limit; // maxznum; null: not set
    int general;
    bool passed;
  } cases[] = {{"2", 3, false}, {"2", 2, true}, {"0", 5, true}, {nullptr, 5, true}};
  for (const auto& c : cases) {
    listFile("settings.ini", QStringLiteral("[defaults]\r\nzbool=1\r\nrgbool=1\r\n") +
                                 (c.limit ? QStringLiteral("maxznum=%1\r\n").arg(c.limit) : QString()));
    groups(1);
    // Makes as many zeros as the general part is to have candidates. The group 1 added after them
    // occupies the one group there is, which would otherwise be reported as empty and fail the
    // list.
    QList<int> numbers(c.general, 0);
    numbers << 1;
    const QString what = QStringLiteral("maxznum %1, %2 in the general part").arg(c.limit).arg(c.general);
    EXPECT_EQ(run(CheckPartyList, inGroups(numbers)), c.passed) << what.toStdString();
    // The numbers 3 and 2 are written out because just one case fails. Another failing case would
    // need them taken from its row.
    const QStringList expected =
        c.passed ? QStringList()
                 : QStringList({"Превышено максимально допустимое число кандидатов в общей части списка",
                                "    Число кандидатов в общей части списка 3",
                                "    Допустимое число кандидатов в общей части списка 2"});
    EXPECT_EQ(report, expected) << what.toStdString();
  }
}

TEST_F(PartyList, ReportHoldsShareGroupsWrongNumbersAndThenTheRecords) {
  listFile("settings.ini", "[defaults]\r\nzbool=1\r\nrgbool=1\r\nrgq=2\r\nfp82=0\r\n");
  // Two candidates are enough for every part of the report. The empty PMEMBER spoils the 100% that
  // fp82=0 asks for, the general part and group 2 have nobody, and group 5 is beyond rgq=2.
  // Clearing DPLACE adds a record line for the second candidate; the first gets none, as an empty
  // PMEMBER is no fault of the record.
  EXPECT_FALSE(run(CheckPartyList1, {candidate(1, 1, {{"PMEMBER", ""}}), candidate(5, 1, {{"DPLACE", ""}})}));
  EXPECT_EQ(
      report,
      QStringList({"", "В списке кандидатов должно быть не менее 100% членов партии", "",
                   "Отсутствуют кандидаты в общей части списка",
                   "Отсутствуют кандидаты в списке по региональной группе \"2\"",
                   "Ошибочный номер региональной группы: 5" + kWrongTail, "",
                   "Региональная группа: 5. Номер в группе: 1. Иванов Иван Иванович, 01.02.1960. " + kIssuer,
                   ""}));
}

TEST_F(PartyList, RuleOnTheGroupNumberHoldsOnlyForADividedList) {
  // The rule asks for a filled group number, and both runs check the same candidate with that
  // field empty. What changes between them is the settings.
  listFile("flc.ini", "[plist.dbf]\r\nrgnum:notempty=\r\n");
  listFile("plist.ini", "[caption]\r\nRGNUM=Номер группы\r\n");
  // With no settings written the list is undivided, so the rule on RGNUM is passed over.
  EXPECT_TRUE(run(CheckPartyList, {candidate(0, 1, {{"RGNUM", ""}})}));
  listFile("settings.ini", "[defaults]\r\nrgbool=1\r\nzbool=1\r\n");
  // Now the list is divided and the empty number counts as missing. The record is still taken as
  // part of the general part, which zbool=1 allows, so no line on a wrong number appears.
  EXPECT_FALSE(run(CheckPartyList, {candidate(0, 1, {{"RGNUM", ""}})}));
  EXPECT_EQ(report, QStringList({"",
                                 "Общая часть списка. Номер в группе: 1. Иванов Иван Иванович, 01.02.1960. "
                                 "Не заполнены следующие обязательные поля: \"Номер группы\"",
                                 ""}));
}

TEST_F(PartyList, NumbersThatAreNoWholeNumbersFailTheListAndCountNowhere) {
  // A list table from elsewhere whose numbers are text fields.
  QList<platform::DbfField> fields;
  // All columns are character fields of width 20, so the table can hold values such as "1a" that a
  // numeric field is not meant for.
  for (const char* name :
       {"RGNUM", "LNUM", "PMEMBER", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "DPLACE", "DCODE"})
    fields << platform::DbfField(name, 'C', 20);
  // The rows give eight values for nine fields and leave out DCODE; the filled DPLACE is enough
  // for the issuer rule. The third row has an empty RGNUM and stands for the general part, which
  // is therefore not reported as empty.
  makeTable(path("a", "plist.dbf"), fields,
            {{"1", "1", "1", "Иванов", "Иван", "", "01.02.1960", "ОВД"},
             {"1a", "2", "1", "Петров", "Петр", "", "02.03.1970", "ОВД"},
             {"", "1", "да", "Сидоров", "Олег", "", "04.05.1980", "ОВД"}});
  // The first row alone occupies group 1, the one group of rgq=1. The share needs the second row
  // as well: "да" adds no member, and one of three would be below the 50% asked for.
  listFile("settings.ini", "[defaults]\r\nzbool=1\r\nrgbool=1\r\nrgq=1\r\nfp82=50\r\n");
  listFile("plist.ini", "[caption]\r\nRGNUM=Номер группы\r\n");
  report.clear();
  // Called directly, because run() would write plist.dbf again through listTable and the text
  // fields would be lost.
  EXPECT_FALSE(CheckPartyList1(*engine, "plist.dbf", report));
  // Two members of three: the share holds; "1a" is no wrong number.
  EXPECT_EQ(report,
            QStringList({"",
                         "Региональная группа: 1a. Номер в группе: 2. Петров Петр, 02.03.1970. Значение "
                         "\"1a\" поля \"Номер группы\" не является целым числом",
                         "",
                         "Общая часть списка. Номер в группе: 1. Сидоров Олег, 04.05.1980. Значение "
                         "\"да\" поля \"PMEMBER\" не является целым числом",
                         ""}));
}

} // namespace
