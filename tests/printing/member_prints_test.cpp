// The member-list and party-member prints as one table: for each command, in
// both working modes, the texts left in the out folder, the journal's codes
// and targets, the box shown and the template opened; then what the texts
// hold.
#include "platform/core/error.h"
#include "print_fixture.h"
#include "printing/memberprints.h"

#include <gtest/gtest.h>

namespace {

using printing::PrintContext;

// The folder of the templates that are really opened. The subgroup and agitation prints put the
// other folder, kLabel, into their journal record, so the recorded path and the opened path differ
// on purpose in the table.
const QString kDocs = QStringLiteral("c:\\Pelvorn\\docs\\");
const QString kLabel = QStringLiteral("c:\\Pelvorn\\base\\docs\\");

// The table stores plain function pointers that take the context alone. The wrappers give the four
// commands that one signature and fix the flag of PrintPartyMembers: true leads to ppmem_gd.doc,
// false to ppmem.doc.
void subgroup(const PrintContext& c) {
  printing::PrintSubgroupMembers(c);
}
void agitation(const PrintContext& c) {
  printing::PrintAgitationMembers(c);
}
void federal(const PrintContext& c) {
  printing::PrintPartyMembers(c, true);
}
void proportional(const PrintContext& c) {
  printing::PrintPartyMembers(c, false);
}

// One row is one run of a command: the first fields prepare the campaign, the rest say what must
// be left afterwards. The journal is compared in order and whole, so an extra record fails as well
// as a missing one. An empty box means that no message may appear, and an empty opened means that
// no template may be opened.
struct MemberCase {
  const char* name;
  void (*command)(const PrintContext&);
  QStringList settings;
  bool commission;
  bool headerFilled; // diasg of the group's record, confname of the association
  QStringList journal;
  QStringList outFiles; // beside the medium's kand_pr.txt in commission mode
  QString box;
  QString opened;
};

// A list text line as a medium brings it: the party-member mark at the 22nd
// field.
QString listLine(const QString& number, const QString& name, const QString& mark) {
  // The list starts with 22 empty strings, so the mark at index 21 is the 22nd field and the line
  // holds 21 "#" signs. For "1", "Сидоров", "*" the line starts with "0#1#Сидоров#" and ends with
  // "#*"; with an empty mark it ends with the last "#".
  QStringList fields(22);
  fields[0] = "0";
  fields[1] = number;
  fields[2] = name;
  fields[21] = mark;
  return fields.join('#') + "\r\n";
}
// The marked line stands alone because it is also the exact text expected once a medium's list has
// been filtered. It has to be defined before kMediumList, which is built from it when the program
// starts.
const QString kMarkedLine = listLine("1", "Сидоров", "*");
const QString kMediumList = kMarkedLine + listLine("2", "Петров", "");

// The test library finds this function through the type's namespace and prints the row's name
// instead of its bytes.
void PrintTo(const MemberCase& c, std::ostream* os) {
  *os << c.name;
}

const QString kSubgroupBox = QStringLiteral("НЕ заполнен файл сведений о региональной подгруппе");
const QString kAgitationBox = QStringLiteral("НЕ заполнен файл сведений об агитационной группе");
const QString kAssociationBox = QStringLiteral("НЕ заполнен файл сведений об избирательном объединении");
// The names are kept in case-insensitive alphabetical order, because the folder listing is
// compared as an ordered list. A new file has to go into its sorted place.
const QStringList kSubgroupFiles{"code.ini",     "members_irpg.txt", "settings.ini",  "sub.txt",
                                 "subjects.ini", "subjectsrod.ini",  "union_irpg.txt"};
const QStringList kPartyFiles{"code.ini",      "groups.txt",   "kand_pr.txt",
                              "m_kand_pr.txt", "settings.ini", "union.txt"};

// The rows come in pairs that differ in one condition. With an empty header the texts and journal
// records, the print record included, are the same as with a filled one, but the box appears and
// no template opens. In commission mode an empty header brings no box, and only the print record
// is journaled. N60_other_level shows a silent stop: the federal print at level 2 leaves its
// records, yet gives neither a box, nor m_kand_pr.txt, nor a template.
const MemberCase kCases[] = {
    {"N57",
     subgroup,
     {"refer=1"},
     false,
     true,
     {"116 members_irpg.txt", "114 union_irpg.txt", "59 " + kLabel + "members_irpg.doc"},
     kSubgroupFiles,
     {},
     "members_irpg.doc"},
    {"N57_empty_diasg",
     subgroup,
     {"refer=1"},
     false,
     false,
     {"116 members_irpg.txt", "114 union_irpg.txt", "59 " + kLabel + "members_irpg.doc"},
     kSubgroupFiles,
     kSubgroupBox,
     {}},
    {"N57_commission",
     subgroup,
     {"refer=1"},
     true,
     false,
     {"59 " + kLabel + "members_irpg.doc"},
     {"code.ini", "settings.ini", "sub.txt", "subjects.ini", "subjectsrod.ini"},
     {},
     "members_irpg.doc"},
    {"N58",
     agitation,
     {"refer=1"},
     false,
     true,
     {"117 members_ag.txt", "115 union_ag.txt", "60 " + kLabel + "members_ag.doc"},
     {"code.ini", "members_ag.txt", "settings.ini", "sub.txt", "union_ag.txt"},
     {},
     "members_iag.doc"},
    {"N58_empty_diasg",
     agitation,
     {"refer=1"},
     false,
     false,
     {"117 members_ag.txt", "115 union_ag.txt", "60 " + kLabel + "members_ag.doc"},
     {"code.ini", "members_ag.txt", "settings.ini", "sub.txt", "union_ag.txt"},
     kAgitationBox,
     {}},
    {"N60",
     federal,
     {"vtype=1", "urovproved=1"},
     false,
     true,
     {"74 kand_pr.txt", "72 union.txt", "73 groups.txt", "61 " + kDocs + "ppmem_gd.doc"},
     kPartyFiles,
     {},
     "ppmem_gd.doc"},
    {"N60_other_level",
     federal,
     {"vtype=1", "urovproved=2"},
     false,
     true,
     {"74 kand_pr.txt", "72 union.txt", "73 groups.txt", "61 " + kDocs + "ppmem_gd.doc"},
     {"code.ini", "groups.txt", "kand_pr.txt", "settings.ini", "union.txt"},
     {},
     {}},
    {"N60_no_header",
     federal,
     {"vtype=1"},
     false,
     false,
     {"74 kand_pr.txt", "72 union.txt", "73 groups.txt", "61 " + kDocs + "ppmem_gd.doc"},
     {"code.ini", "groups.txt", "kand_pr.txt", "settings.ini", "union.txt"},
     kAssociationBox,
     {}},
    {"N81",
     proportional,
     {"vtype=1", "urovproved=2"},
     false,
     true,
     {"74 kand_pr.txt", "72 union.txt", "73 groups.txt", "61 " + kDocs + "ppmem.doc"},
     kPartyFiles,
     {},
     "ppmem.doc"},
    {"N81_commission",
     proportional,
     {"vtype=1"},
     true,
     false,
     {"61 " + kDocs + "ppmem.doc"},
     {"code.ini", "kand_pr_s.txt", "settings.ini"},
     {},
     "ppmem.doc"},
};

class MemberPrints : public PrintFixture {
protected:
  void SetUp() override {
    PrintFixture::SetUp();
    copyTemplate("reflist", "base1\\clean\\reflist.dbf");
    for (const char* d : {"rsg_reflist", "iag_reflist", "unionref_rsg", "unionref_iag"})
      installFile(QStringLiteral("%1.ini").arg(d), QStringLiteral("%1.ini").arg(d));
    listFile("subjects.ini", "[subjects]\r\n69=Тверская область\r\n");
    listFile("subjectsrod.ini", "[subjects]\r\n69=Тверской области\r\n");
    // Number 2 is stored before number 1, so a text in table order would fail the ordering test.
    for (const char* members : {"rsg_reflist.dbf", "iag_reflist.dbf"})
      table("reflist", "a", members,
            {{{"LNUM", "2"}, {"LAST_NAME", "Зуев"}, {"POWERS", "полномочия"}},
             {{"LNUM", "1"}, {"LAST_NAME", "Андреев"}}});
    groupRecords("12.05.2026");
    // Persons and list places are joined by PERSONCODE. A2 has PMEMBER 0 and must drop out of the
    // party text; A3 in group 0 comes before A1 in group 1, although the persons stand here the
    // other way round.
    table("plist", "a", "persons.dbf",
          {{{"PERSONCODE", "A1"}, {"LAST_NAME", "Иванов"}, {"PMEMBER", "1"}},
           {{"PERSONCODE", "A2"}, {"LAST_NAME", "Петров"}, {"PMEMBER", "0"}},
           {{"PERSONCODE", "A3"}, {"LAST_NAME", "Сидоров"}, {"PMEMBER", "1"}, {"UINFO", "член совета"}}});
    table("p2list", "a", "p2list.dbf",
          {{{"PERSONCODE", "A3"}, {"RGNUM", "0"}, {"LNUM", "1"}},
           {{"PERSONCODE", "A1"}, {"RGNUM", "1"}, {"LNUM", "1"}},
           {{"PERSONCODE", "A2"}, {"RGNUM", "0"}, {"LNUM", "2"}}});
  }
  // Called once by SetUp with a date and again by the empty-header cases with an empty one. The
  // earlier file is removed first, so the header holds just the record written by the latest call.
  void groupRecords(const QString& diasg) {
    for (const char* header : {"unionref_rsg.dbf", "unionref_iag.dbf"}) {
      platform::files::removeFile(path("a", header));
      table("unionref", "a", header, {{{"CONFTYPE", "Инициативная группа"}, {"DIASG", diasg}}});
    }
  }
};

class MemberPrint : public MemberPrints, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(MemberPrint, TextsJournalBoxAndTemplate) {
  const MemberCase& c = GetParam();
  settings(c.settings);
  // SetUp has filled the headers, so the empty case has to undo that. Both kinds are cleared, as
  // the table mixes commands that check the association with commands that check a group record.
  if (!c.headerFilled) {
    association(QString());
    groupRecords(QString());
  }
  if (c.commission) {
    commissionMode();
    outFile("kand_pr.txt", kMediumList);
  }
  // The answer is scripted before the command runs, because the box is shown from inside it.
  if (!c.box.isEmpty()) dialogs.ok(c.box);

  c.command(context());

  // The medium's file belongs to each commission row, so it is added here and the list sorted
  // again. For N81_commission the result is code.ini, kand_pr.txt, kand_pr_s.txt, settings.ini,
  // since "." sorts before "_".
  QStringList expectedFiles = c.outFiles;
  if (c.commission) {
    expectedFiles << "kand_pr.txt";
    expectedFiles.sort(Qt::CaseInsensitive);
  }
  EXPECT_EQ(journal(), c.journal);
  EXPECT_EQ(outFiles(), expectedFiles);
  EXPECT_EQ(messageTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
  for (const ScriptedDialogs::Box& b : dialogs.boxes())
    EXPECT_EQ(b.caption, "Списки БД");
  EXPECT_EQ(opened(), c.opened.isEmpty() ? QString() : kDocs + c.opened);
}

INSTANTIATE_TEST_SUITE_P(Commands, MemberPrint, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MemberCase>& info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // and hold letters, digits and underscores only.
                           return std::string(info.param.name);
                         });

TEST_F(MemberPrints, MembersByNumberAndPartyMembersByGroupAndNumber) {
  settings({"vtype=1", "refer=1"});
  subgroup(context());
  // Cutting after the second field keeps the check to number and surname, whatever the remaining
  // columns hold.
  EXPECT_EQ(outText("members_irpg.txt").section('\n', 0, 0).section('#', 0, 1), "1#Андреев");
  EXPECT_EQ(outText("members_irpg.txt").section('\n', 1, 1).section('#', 0, 1), "2#Зуев");
  proportional(context());
  // Print form: the party-member mark "*" at the 22nd field.
  const QStringList lines = outText("kand_pr.txt").split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("0#1#Сидоров#"));
  EXPECT_TRUE(lines[1].startsWith("1#1#Иванов#"));
  EXPECT_EQ(lines[0].split('#').value(21), "*");
  EXPECT_TRUE(lines[0].contains("член совета"));
}

TEST_F(MemberPrints, NoPartyMemberGivesAnEmptyTextAndTheTemplateStillRuns) {
  settings({"vtype=1"});
  // The replacement list holds A2 alone, who is no party member, so the filter has rows to read
  // but none to keep.
  platform::files::removeFile(path("a", "p2list.dbf"));
  table("p2list", "a", "p2list.dbf", {{{"PERSONCODE", "A2"}, {"RGNUM", "0"}, {"LNUM", "1"}}});
  proportional(context());
  EXPECT_EQ(outText("kand_pr.txt"), "");
  EXPECT_EQ(opened(), kDocs + "ppmem.doc");
}

TEST_F(MemberPrints, CommissionPrintsFilterTheKeptWholeListEveryTime) {
  settings({"vtype=1", "urovproved=1"});
  commissionMode();
  const QString medium = kMediumList;
  outFile("kand_pr.txt", medium);
  // The first print copies the medium's list to kand_pr_s.txt and leaves the filtered text under
  // the old name. The second one, of the other kind, must not take that filtered text for the
  // whole list, or the kept copy would lose Петров.
  proportional(context());
  EXPECT_EQ(outText("kand_pr_s.txt"), medium);
  const QString filtered = outText("kand_pr.txt");
  EXPECT_EQ(filtered, kMarkedLine);
  federal(context());
  EXPECT_EQ(outText("kand_pr.txt"), filtered);
  EXPECT_EQ(outText("kand_pr_s.txt"), medium);
}

TEST_F(MemberPrints, ListTextWithoutMarksGivesAnEmptyPartyText) {
  settings({"vtype=1"});
  commissionMode();
  // The 22nd field is now "1": filled, but not the mark, so the line must be dropped. The constant
  // is copied first because replace changes the string it is called on.
  outFile("kand_pr.txt", QString(kMarkedLine).replace("*", "1"));
  proportional(context());
  EXPECT_EQ(outText("kand_pr.txt"), "");
  EXPECT_EQ(opened(), kDocs + "ppmem.doc");
}

TEST_F(MemberPrints, DamagedMemberTableStopsBeforeTheTemplate) {
  settings({"refer=1"});
  // The damaged file is read back at the end to show that the failed print has not replaced it.
  drive.writeFile(path("a", "rsg_reflist.dbf"), "not a table");
  EXPECT_THROW(subgroup(context()), platform::Error);
  EXPECT_EQ(opened(), QString());
  EXPECT_EQ(platform::files::readFile(path("a", "rsg_reflist.dbf")), QByteArray("not a table"));
}

} // namespace
