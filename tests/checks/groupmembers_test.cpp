// The member check of a referendum group: exempt fields, the territory of a
// regional subgroup, members of an initiative group and the count of members.
#include "checks/listchecks.h"
#include "checks_fixture.h"

#include <gtest/gtest.h>

namespace {

// A referendum with a regional subgroup: ref_iklevel=2 makes the check apply rsg_num and
// ref_rsgterr. Tests add further keys straight after it, so it must end with a line break and stay
// in the [defaults] section.
const QString kSubgroup = QStringLiteral("[defaults]\r\nrefer=1\r\nref_iklevel=2\r\n");

// A member that passes with no rules written. The changes are applied last and replace the
// defaults, LNUM included.
Record member(int number, const Record& changes = {}) {
  Record r = person(
      "Соколов", "Андрей", "Викторович", "14.05.1968",
      {{"LNUM", QString::number(number)}, {"SCODE", "Тверская область"}, {"DTYPE", "паспорт гражданина РФ"}});
  for (auto it = changes.cbegin(); it != changes.cend(); ++it)
    r.insert(it.key(), it.value());
  return r;
}

// The numbers run from 1 to count without a gap, so the numbering block stays out of the report
// and the count of members can be tested alone.
QList<Record> members(int count) {
  QList<Record> records;
  for (int n = 1; n <= count; ++n)
    records << member(n);
  return records;
}

class GroupMembers : public ChecksFixture {
protected:
  // The list name matters beyond the file itself: the rules in flc.ini are looked up in the
  // section of that name. The report is emptied so that it holds the lines of this run alone.
  bool run(const QString& list, const QList<Record>& records) {
    listTable("reflist", list, records);
    report.clear();
    return CheckGroupMembers(*engine, list, report);
  }
};

TEST_F(GroupMembers, TooFewMembersAreReportedBeforeTheBlock) {
  // The settings, not the file name, decide which minimum holds: all cases use rsg_reflist.dbf.
  // Level 2, or level 1 with subject 99, takes rsg_num; level 1 with subject 69 takes iag_num;
  // level 3 takes neither. A minimum that is not set, or is set for the other kind of group, is
  // not applied.
  const struct {
    const char* settings;
    bool reported;
    const char* title;
  } cases[] = {
      {"ref_iklevel=2\r\nrsg_num=10", true,
       "Число членов региональной подгруппы в списке не соответствует допустимому"},
      {"ref_iklevel=1\r\nref_subjcod=99\r\nrsg_num=10", true,
       "Число членов региональной подгруппы в списке не соответствует допустимому"},
      {"ref_iklevel=1\r\nref_subjcod=69\r\niag_num=10", true,
       "Число членов инициативной агитационной группы в списке не соответствует допустимому"},
      {"ref_iklevel=2\r\niag_num=10", false, nullptr},
      {"ref_iklevel=3\r\nrsg_num=10\r\niag_num=10", false, nullptr},
      {"ref_iklevel=2", false, nullptr},
      {"ref_iklevel=2\r\nrsg_num=7", false, nullptr},
  };
  for (const auto& c : cases) {
    listFile("settings.ini", "[defaults]\r\nrefer=1\r\n" + QString::fromUtf8(c.settings) + "\r\n");
    // Seven members are too few for 10 and just enough for rsg_num=7, which shows that reaching
    // the number is sufficient.
    EXPECT_EQ(run("rsg_reflist.dbf", members(7)), !c.reported) << c.settings;
    const QStringList expected = c.reported
                                     ? QStringList({QString::fromUtf8(c.title), "    Число членов в списке 7",
                                                    "    Допустимое число членов в списке 10"})
                                     : QStringList();
    EXPECT_EQ(report, expected) << c.settings;
  }

  // Lines straight into the report, then the block.
  listFile("settings.ini", kSubgroup + "rsg_num=3\r\n");
  // Two members numbered 1 and 3 break both rules at once. The count lines stand first with no
  // empty line before them, and the numbering block follows between empty lines. The verdict is
  // false because of the count; a fault in the numbering alone would not fail the list.
  EXPECT_FALSE(run("rsg_reflist.dbf", {member(1), member(3)}));
  EXPECT_EQ(report, QStringList({"Число членов региональной подгруппы в списке не соответствует допустимому",
                                 "    Число членов в списке 2", "    Допустимое число членов в списке 3", "",
                                 "Нумерация списка не сплошная:", "за номером 1 следует 3", ""}));
}

TEST_F(GroupMembers, DateOfIssueAndRegionAreExemptWhereTheyCannotBeGiven) {
  // The rule is written as ddate while the field and its caption are DDATE, so names must be
  // matched without regard to case.
  listFile("flc.ini", "[iag_reflist.dbf]\r\nddate:notempty=\r\nSCODE:notempty=\r\n");
  listFile("ulist.ini", "[caption]\r\nDDATE=Дата выдачи\r\nSCODE=Регион\r\n");
  const QString tempCert = "временное удостоверение личности гражданина РФ";
  // Two exemptions are tested, each beside a case that just misses it. A temporary certificate
  // needs no date of issue, but a passport does. The region may be empty at level 1 with subject
  // 99, while subject 98 still asks for it.
  const struct {
    const char* what;
    const char* settings;
    Record changes;
    const char* entries; // null: no line
  } cases[] = {
      {"temporary certificate", "", {{"DTYPE", tempCert}, {"DDATE", ""}}, nullptr},
      {"passport", "", {{"DDATE", ""}}, "\"Дата выдачи\""},
      {"abroad", "ref_iklevel=1\r\nref_subjcod=99", {{"SCODE", ""}, {"DDATE", "01.01.2000"}}, nullptr},
      {"not abroad",
       "ref_iklevel=1\r\nref_subjcod=98",
       {{"SCODE", ""}, {"DDATE", "01.01.2000"}},
       "\"Регион\""},
  };
  for (const auto& c : cases) {
    listFile("settings.ini", "[defaults]\r\n" + QString::fromUtf8(c.settings) + "\r\n");
    Record changes = c.changes;
    if (!changes.contains("DDATE")) changes.insert("DDATE", "01.01.2000");
    // A case without an expected entry must pass, and one with an entry must fail.
    EXPECT_EQ(run("iag_reflist.dbf", {member(1, changes)}), c.entries == nullptr) << c.what;
    const QStringList expected =
        c.entries ? QStringList({"",
                                 "Номер в списке: 1. Соколов Андрей Викторович, 14.05.1968. Не заполнены "
                                 "следующие обязательные поля: " +
                                     QString::fromUtf8(c.entries),
                                 ""})
                  : QStringList();
    EXPECT_EQ(report, expected) << c.what;
  }
}

TEST_F(GroupMembers, RegionOutsideTheSubgroupsTerritoryFailsTheMember) {
  // The rule on DDATE serves the case with two faults. The others give the field "1", which is
  // enough since the rule asks only that it be filled.
  listFile("flc.ini", "[rsg_reflist.dbf]\r\nDDATE:notempty=\r\n");
  listFile("ulist.ini", "[caption]\r\nDDATE=Дата выдачи\r\n");
  const QString who = "Номер в списке: 1. Соколов Андрей Викторович, 14.05.1968";
  const QString away = ". Значение поля Республика, область, край не совпадает с территорией образования "
                       "региональной подгруппы";
  // The region is compared with ref_rsgterr only when both are filled and the settings say
  // refer=1; leaving out any of these lets the member pass. With a missing field as well, the list
  // of fields comes first and the territory text ends the same line.
  const struct {
    const char* what;
    QString settings;
    Record changes;
    QString line; // empty: no line
  } cases[] = {
      {"other subject", kSubgroup + "ref_rsgterr=Московская область\r\n", {{"DDATE", "1"}}, who + away},
      {"and missing fields",
       kSubgroup + "ref_rsgterr=Московская область\r\n",
       {},
       who + ". Не заполнены следующие обязательные поля: \"Дата выдачи\"" + away},
      {"same subject", kSubgroup + "ref_rsgterr=Тверская область\r\n", {{"DDATE", "1"}}, ""},
      {"no region", kSubgroup + "ref_rsgterr=Московская область\r\n", {{"DDATE", "1"}, {"SCODE", ""}}, ""},
      {"no territory", kSubgroup, {{"DDATE", "1"}}, ""},
      {"not a referendum",
       "[defaults]\r\nref_iklevel=2\r\nref_rsgterr=Московская область\r\n",
       {{"DDATE", "1"}},
       ""},
  };
  for (const auto& c : cases) {
    listFile("settings.ini", c.settings);
    EXPECT_EQ(run("rsg_reflist.dbf", {member(1, c.changes)}), c.line.isEmpty()) << c.what;
    EXPECT_EQ(report, c.line.isEmpty() ? QStringList() : QStringList({"", c.line, ""})) << c.what;
  }
}

TEST_F(GroupMembers, MemberOfAnInitiativeGroupIsWarnedAbout) {
  // The key is the full name and birth date as the report prints them, so a person without a
  // middle name has none in the key. The value decides: 1 marks a member of an initiative group, 0
  // does not.
  listFile("grmembers.ini", "[grmembers]\r\nСоколов Андрей Викторович, 14.05.1968=1\r\nПетров Иван, "
                            "01.01.1990=0\r\n");
  listFile("flc.ini", "[iag_reflist.dbf]\r\nJPOS:notempty=\r\n");
  listFile("ulist.ini", "[caption]\r\nJPOS=Должность\r\n");
  const QString warning = "ВНИМАНИЕ! Соколов Андрей Викторович, 14.05.1968 является членом инициативной "
                          "группы! Номер в списке: 1";
  // The required field is filled here, so the warning stands alone, and it fails the list by
  // itself.
  EXPECT_FALSE(run("iag_reflist.dbf", {member(1, {{"JPOS", "врач"}})}));
  EXPECT_EQ(report, QStringList({"", warning, ""}));
  // Now JPOS is missing too. The member still gets a single line, with the warning after the
  // missing fields.
  EXPECT_FALSE(run("iag_reflist.dbf", {member(1)}));
  EXPECT_EQ(report,
            QStringList({"",
                         "Номер в списке: 1. Соколов Андрей Викторович, 14.05.1968. Не заполнены следующие "
                         "обязательные поля: \"Должность\". " +
                             warning,
                         ""}));
  // Петров is listed in grmembers.ini with the value 0, so being named there is not enough for a
  // warning.
  EXPECT_TRUE(
      run("iag_reflist.dbf", {person("Петров", "Иван", "", "01.01.1990", {{"LNUM", "1"}, {"JPOS", "x"}})}));
  EXPECT_EQ(report, QStringList());
}

TEST_F(GroupMembers, RepeatedNumberIsReportedAndFailsNothing) {
  // No rsg_num is set, so the numbering is the one thing to report. A repeat is described like a
  // gap, "за номером 2 следует 2", and the verdict stays true.
  EXPECT_TRUE(run("rsg_reflist.dbf", {member(1), member(2), member(2)}));
  EXPECT_EQ(report, QStringList({"", "Нумерация списка не сплошная:", "за номером 2 следует 2", ""}));
}

} // namespace
