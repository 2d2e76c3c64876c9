// The print commands of the menu "Печать" as one table: for each command and
// kind of campaign, in both working modes, the texts left in the out folder,
// the journal's codes and targets, the box shown and the template opened.
#include "print_fixture.h"
#include "printing/infoprints.h"
#include "printing/listprints.h"

#include <gtest/gtest.h>

namespace {

using printing::PrintContext;

// The two messages follow the kind of campaign: in the rows below, the candidate's box goes with
// vtype=0 and the association's with vtype=1.
const QString kAssociationBox = QStringLiteral("НЕ заполнен файл сведений об избирательном объединении");
const QString kCandidateBox = QStringLiteral("НЕ заполнен файл сведений о кандидате на должность");

// The proportional list print takes its options step as a callback. Here the callback writes both
// option files as switched on without showing the form, so this command can run from the table
// like the others, with no modal window to close.
void proportionalList(const PrintContext& context) {
  printing::PrintProportionalList(context, [] { printing::WriteReportOptions(true, true); });
}

// One row describes a run from its settings to its traces. The settings and the three flags are
// applied before the command, and the remaining fields are compared after it. The journal is an
// ordered list of "code target" strings, so the sequence of steps is checked as well as their
// presence. An empty box or opened is an expectation too: no message, or no template.
struct CommandCase {
  const char* name;
  void (*command)(const PrintContext&);
  QStringList settings; // [defaults] of settings.ini
  bool commission;
  bool headerFilled; // the association's record and the candidate's card
  bool outSection;   // the installation's [out] names instead of the defaults
  QStringList journal;
  QStringList outFiles; // beside the medium's "medium.txt" in commission mode
  QString box;
  QString opened; // template of c:\Pelvorn\docs\, or none
};

// Lets the test library name the row in its output instead of dumping the structure's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

// Templates are opened from this folder. Many print records carry kLabel instead, sometimes with
// another file name: the candidate's representatives are recorded as upol_p.doc under kLabel and
// opened as upol_p07.doc from here. An expectation for one can't be derived from the other.
const QString kDocs = QStringLiteral("c:\\Pelvorn\\docs\\");
const QString kLabel = QStringLiteral("c:\\Pelvorn\\base\\docs\\");

// Rows of one command differ in a few conditions, so they are best read side by side. An empty
// header keeps the texts and journal records but brings the box and no template; where a command
// leaves an "m_" file, that is missing too. In commission mode the header is not asked for.
// N3_out_names turns prop.txt into kand_pr.txt, and m_prop.txt follows as m_kand_pr.txt. In N18,
// level 2 opens upol_s07.doc, while level 1 or none opens upol_gd07.doc, under the same print
// record. A vtype a command does not serve leaves the list text and no template.
const CommandCase kCases[] = {
    // Proportional list (N3).
    {"N3",
     proportionalList,
     {"vtype=1"},
     false,
     true,
     false,
     {"74 prop.txt", "72 union.txt", "73 groups.txt", "51 " + kDocs + "prop_gd.doc"},
     {"code.ini", "groups.txt", "m_prop.txt", "prop.txt", "settings.ini", "union.txt"},
     {},
     "prop_gd.doc"},
    {"N3_out_names",
     proportionalList,
     {"vtype=1"},
     false,
     true,
     true,
     {"74 kand_pr.txt", "72 union.txt", "73 groups.txt", "51 " + kDocs + "prop_gd.doc"},
     {"code.ini", "groups.txt", "kand_pr.txt", "m_kand_pr.txt", "settings.ini", "union.txt"},
     {},
     "prop_gd.doc"},
    {"N3_no_header",
     proportionalList,
     {"vtype=1"},
     false,
     false,
     false,
     {"74 prop.txt", "72 union.txt", "73 groups.txt", "51 " + kDocs + "prop_gd.doc"},
     {"code.ini", "groups.txt", "prop.txt", "settings.ini", "union.txt"},
     kAssociationBox,
     {}},
    {"N3_commission",
     proportionalList,
     {"vtype=1"},
     true,
     false,
     true,
     {"51 " + kDocs + "prop_gd.doc"},
     {"code.ini", "settings.ini"},
     {},
     "prop_gd.doc"},
    // Single-member-district list (N4).
    {"N4",
     printing::PrintDistrictList,
     {"vtype=1"},
     false,
     true,
     false,
     {"78 mazh.txt", "72 union.txt", "52 " + kDocs + "mazh.doc"},
     {"code.ini", "m_mazh.txt", "mazh.txt", "obase.txt", "settings.ini", "union.txt"},
     {},
     "mazh.doc"},
    {"N4_commission",
     printing::PrintDistrictList,
     {"vtype=1"},
     true,
     false,
     false,
     {"52 " + kDocs + "mazh.doc"},
     {"code.ini", "obase.txt", "settings.ini"},
     {},
     "mazh.doc"},
    // Representatives (N18).
    {"N18_candidate",
     printing::PrintRepresentatives,
     {"vtype=0"},
     false,
     true,
     false,
     {"83 upol.txt", "112 union_gl.txt", "71 pres.txt", "54 " + kLabel + "upol_p.doc"},
     {"code.ini", "ig.txt", "m_upol.txt", "pres.txt", "settings.ini", "sub.txt", "union_gl.txt", "upol.txt"},
     {},
     "upol_p07.doc"},
    {"N18_candidate_no_card",
     printing::PrintRepresentatives,
     {"vtype=0"},
     false,
     false,
     false,
     {"83 upol.txt", "112 union_gl.txt", "71 pres.txt", "54 " + kLabel + "upol_p.doc"},
     {"code.ini", "ig.txt", "pres.txt", "settings.ini", "sub.txt", "union_gl.txt", "upol.txt"},
     kCandidateBox,
     {}},
    {"N18_federal",
     printing::PrintRepresentatives,
     {"vtype=1", "urovproved=1"},
     false,
     true,
     false,
     {"83 upol.txt", "72 union.txt", "54 " + kLabel + "upol_gd.doc"},
     {"code.ini", "m_upol.txt", "settings.ini", "sub.txt", "union.txt", "upol.txt"},
     {},
     "upol_gd07.doc"},
    {"N18_level_missing",
     printing::PrintRepresentatives,
     {"vtype=1"},
     false,
     true,
     false,
     {"83 upol.txt", "72 union.txt", "54 " + kLabel + "upol_gd.doc"},
     {"code.ini", "m_upol.txt", "settings.ini", "sub.txt", "union.txt", "upol.txt"},
     {},
     "upol_gd07.doc"},
    {"N18_regional",
     printing::PrintRepresentatives,
     {"vtype=1", "urovproved=2"},
     false,
     true,
     false,
     {"83 upol.txt", "72 union.txt", "54 " + kLabel + "upol_gd.doc"},
     {"code.ini", "m_upol.txt", "settings.ini", "sub.txt", "union.txt", "upol.txt"},
     {},
     "upol_s07.doc"},
    {"N18_regional_commission",
     printing::PrintRepresentatives,
     {"vtype=1", "urovproved=2"},
     true,
     false,
     false,
     {"54 " + kLabel + "upol_gd.doc"},
     {"code.ini", "settings.ini", "sub.txt"},
     {},
     "upol_s07.doc"},
    {"N18_other_vtype",
     printing::PrintRepresentatives,
     {"vtype=2"},
     false,
     true,
     false,
     {"83 upol.txt"},
     {"code.ini", "settings.ini", "sub.txt", "upol.txt"},
     {},
     {}},
    {"N18_vtype_missing",
     printing::PrintRepresentatives,
     {},
     false,
     true,
     false,
     {"83 upol.txt"},
     {"code.ini", "settings.ini", "sub.txt", "upol.txt"},
     {},
     {}},
    // The association's trusted persons (N19).
    {"N19_candidate",
     printing::PrintAssociationTrustedPersons,
     {"vtype=0"},
     false,
     true,
     false,
     {"82 dover.txt", "112 union_gl.txt", "71 pres.txt", "53 " + kLabel + "dover_p.doc"},
     {"code.ini", "dover.txt", "ig.txt", "m_dover.txt", "pres.txt", "settings.ini", "sub.txt",
      "union_gl.txt"},
     {},
     "dover_p07.doc"},
    {"N19_association",
     printing::PrintAssociationTrustedPersons,
     {"vtype=1"},
     false,
     true,
     true,
     {"82 dover.txt", "72 union.txt", "53 " + kLabel + "dover_gd.doc"},
     {"code.ini", "dover.txt", "m_dover.txt", "settings.ini", "sub.txt", "union.txt"},
     {},
     "dover_gd07.doc"},
    {"N19_association_no_record",
     printing::PrintAssociationTrustedPersons,
     {"vtype=1"},
     false,
     false,
     false,
     {"82 dover.txt", "72 union.txt", "53 " + kLabel + "dover_gd.doc"},
     {"code.ini", "dover.txt", "settings.ini", "sub.txt", "union.txt"},
     kAssociationBox,
     {}},
    // The candidate's trusted persons (N26).
    {"N26_candidate",
     printing::PrintCandidateTrustedPersons,
     {"vtype=0"},
     false,
     true,
     false,
     {"113 kdover.txt", "112 union_gl.txt", "71 pres.txt", "53 " + kLabel + "kdover_p.doc"},
     {"code.ini", "ig.txt", "kdover.txt", "m_kdover.txt", "pres.txt", "settings.ini", "sub.txt",
      "union_gl.txt"},
     {},
     "kdover_p07.doc"},
    {"N26_candidate_commission",
     printing::PrintCandidateTrustedPersons,
     {"vtype=0"},
     true,
     false,
     false,
     {"53 " + kLabel + "kdover_p.doc"},
     {"code.ini", "settings.ini", "sub.txt"},
     {},
     "kdover_p07.doc"},
    {"N26_association",
     printing::PrintCandidateTrustedPersons,
     {"vtype=1"},
     false,
     true,
     false,
     {"113 kdover.txt"},
     {"code.ini", "kdover.txt", "settings.ini", "sub.txt"},
     {},
     {}},
    // Representatives of the regional branches (N39): the list text twice.
    {"N39_association",
     printing::PrintBranchRepresentatives,
     {"vtype=1"},
     false,
     true,
     false,
     {"84 upol_r.txt", "72 union.txt", "55 " + kLabel + "rupol.doc", "84 upol_r.txt"},
     {"code.ini", "m_upol_r.txt", "settings.ini", "sub.txt", "union.txt", "upol_r.txt"},
     {},
     "rupol_gd07.doc"},
    {"N39_association_commission",
     printing::PrintBranchRepresentatives,
     {"vtype=1"},
     true,
     false,
     false,
     {"55 " + kLabel + "rupol.doc", "84 upol_r.txt"},
     {"code.ini", "settings.ini", "sub.txt"},
     {},
     "rupol_gd07.doc"},
    {"N39_candidate",
     printing::PrintBranchRepresentatives,
     {"vtype=0"},
     false,
     true,
     false,
     {"84 upol_r.txt"},
     {"code.ini", "settings.ini", "sub.txt", "upol_r.txt"},
     {},
     {}},
    // Regional groups (N41): no print record.
    {"N41",
     printing::PrintRegionalGroups,
     {"vtype=1"},
     false,
     true,
     false,
     {"72 union.txt", "73 groups.txt"},
     {"code.ini", "groups.txt", "settings.ini", "union.txt"},
     {},
     "regr.doc"},
    {"N41_no_record",
     printing::PrintRegionalGroups,
     {"vtype=1"},
     false,
     false,
     false,
     {"72 union.txt", "73 groups.txt"},
     {"code.ini", "groups.txt", "settings.ini", "union.txt"},
     kAssociationBox,
     {}},
    {"N41_commission",
     printing::PrintRegionalGroups,
     {"vtype=1"},
     true,
     false,
     false,
     {},
     {"code.ini", "settings.ini"},
     {},
     "regr.doc"},
    // Additional information on the proportional list (N30).
    {"N30_candidate",
     printing::PrintProportionalListInformation,
     {"vtype=0"},
     false,
     true,
     false,
     {"74 kand_pr.txt", "71 pres.txt", "56 " + kLabel + "dopp_p.doc"},
     {"code.ini", "kand_pr.txt", "pres.txt", "settings.ini", "sub.txt"},
     {},
     "dopp_p.doc"},
    {"N30_association",
     printing::PrintProportionalListInformation,
     {"vtype=1"},
     false,
     true,
     false,
     {"74 kand_pr.txt", "72 union.txt", "56 " + kLabel + "dopp_gd.doc"},
     {"code.ini", "kand_pr.txt", "settings.ini", "sub.txt", "union.txt"},
     {},
     "dopp_gd.doc"},
    {"N30_association_no_record",
     printing::PrintProportionalListInformation,
     {"vtype=1"},
     false,
     false,
     false,
     {"74 kand_pr.txt", "72 union.txt", "56 " + kLabel + "dopp_gd.doc"},
     {"code.ini", "kand_pr.txt", "settings.ini", "sub.txt", "union.txt"},
     kAssociationBox,
     {}},
    {"N30_vtype_missing",
     printing::PrintProportionalListInformation,
     {},
     false,
     true,
     false,
     {"74 kand_pr.txt"},
     {"code.ini", "kand_pr.txt", "settings.ini", "sub.txt"},
     {},
     {}},
    // Additional information on the district list (N43).
    {"N43_candidate",
     printing::PrintDistrictListInformation,
     {"vtype=0"},
     false,
     true,
     false,
     {"78 kand_m.txt", "71 pres.txt", "57 " + kLabel + "dopm_p.doc"},
     {"code.ini", "kand_m.txt", "pres.txt", "settings.ini", "sub.txt"},
     {},
     "dopm_p.doc"},
    {"N43_association_commission",
     printing::PrintDistrictListInformation,
     {"vtype=1"},
     true,
     false,
     false,
     {"57 " + kLabel + "dopm_gd.doc"},
     {"code.ini", "settings.ini", "sub.txt"},
     {},
     "dopm_gd.doc"},
    // Information on the candidate for a post (N31, no print record) and the
    // additional information (N32).
    {"N31",
     printing::PrintCandidateInformation,
     {"vtype=0"},
     false,
     true,
     false,
     {"71 pres.txt", "112 union_gl.txt"},
     {"code.ini", "pres.txt", "settings.ini", "union_gl.txt"},
     {},
     "jcand.doc"},
    {"N31_no_card",
     printing::PrintCandidateInformation,
     {"vtype=0"},
     false,
     false,
     false,
     {"71 pres.txt", "112 union_gl.txt"},
     {"code.ini", "pres.txt", "settings.ini", "union_gl.txt"},
     kCandidateBox,
     {}},
    {"N32",
     printing::PrintCandidateAdditionalInformation,
     {"vtype=0"},
     false,
     true,
     true,
     {"71 pres.txt", "112 union_gl.txt", "53 " + kLabel + "dopj.doc"},
     {"code.ini", "pres.txt", "settings.ini", "sub.txt", "union_gl.txt"},
     {},
     "dopj.doc"},
    {"N32_commission",
     printing::PrintCandidateAdditionalInformation,
     {"vtype=0"},
     true,
     false,
     false,
     {"53 " + kLabel + "dopj.doc"},
     {"code.ini", "settings.ini", "sub.txt"},
     {},
     "dopj.doc"},
};

// Joins the print fixture, which supplies the campaign, the scripted dialogs and the recorded
// office, with the table row as the test's parameter.
class PrintCommand : public PrintFixture, public ::testing::WithParamInterface<CommandCase> {};

// The order matters: settings, names and headers first, then the working mode and the medium's
// file, then the scripted answer, and the command last.
TEST_P(PrintCommand, TextsJournalBoxAndTemplate) {
  const CommandCase& c = GetParam();
  settings(c.settings);
  // Applied only where a row asks for it, so the other rows run on the default names.
  if (c.outSection) outSection();
  // Both the association's record and the candidate's card are emptied, because the table mixes
  // commands that check one with commands that check the other. Without this step the fixture's
  // filled values would hide the box.
  if (!c.headerFilled) {
    association(QString());
    candidateCard(QString());
  }
  QStringList expectedFiles = c.outFiles;
  // The medium's file stands for what a commission receives. It must still be in the folder
  // afterwards, which shows that the print does not clear out the texts brought to it.
  if (c.commission) {
    commissionMode();
    outFile("medium.txt", "1#с носителя\r\n");
    // The row lists what the program itself leaves, so the medium's name is added and the list put
    // back into the order of the folder listing. For N41_commission, code.ini and settings.ini
    // become code.ini, medium.txt, settings.ini.
    expectedFiles << "medium.txt";
    expectedFiles.sort(Qt::CaseInsensitive);
  }
  // The answer has to be scripted before the command, which shows the box while it runs. Rows
  // without a box script nothing.
  if (!c.box.isEmpty()) dialogs.ok(c.box);

  c.command(context());

  // Compared whole and in order. For N39_association this shows "84 upol_r.txt" both before and
  // after the print record, while N39_association_commission has only the later one;
  // N41_commission expects an empty journal.
  EXPECT_EQ(journal(), c.journal);
  EXPECT_EQ(outFiles(), expectedFiles);
  // An empty list is expected for rows without a box, so an unexpected message fails here even if
  // the template was opened.
  EXPECT_EQ(messageTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
  // The caption is required of message boxes alone; dialogs of another kind are passed over.
  for (const ScriptedDialogs::Box& b : dialogs.boxes()) {
    if (b.kind == ScriptedDialogs::Kind::Message) {
      EXPECT_EQ(b.caption, "Списки БД");
    }
  }
  // The row holds the bare file name, and the folder is added here. An empty name must stay an
  // empty string, or the folder alone would be expected as the opened document.
  EXPECT_EQ(opened(), c.opened.isEmpty() ? QString() : kDocs + c.opened);
  // The office is looked at only when a template was expected. Because setVisible(1) has to be the
  // last call, a macro run or another step after it would fail.
  if (!c.opened.isEmpty()) {
    // Made visible once the macro has run, and left open for the operator.
    EXPECT_TRUE(office.calls().endsWith("setVisible(1)")) << office.calls().join(", ").toStdString();
    EXPECT_EQ(office.alive(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, PrintCommand, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                           // Becomes the suffix of the test's name, so it has to be unique and
                           // limited to letters, digits and underscores. This is why variants are
                           // written like N18_level_missing.
                           return std::string(info.param.name);
                         });

// A suite of its own for a case the table cannot express: it needs special values in the person
// table and looks at the content of the text, not just at its name.
class BranchRepresentativesPrint : public PrintFixture {};

// A "#" and a line break in a representative's values: the list text, written
// again after the header check, prints them as the first one does, without a
// box, and the list keeps what the operator entered.
TEST_F(BranchRepresentativesPrint, TheListTextWrittenAgainDropsHashMarksWithoutABox) {
  // A line break inside the value is as harmful to the text as a "#" is: the first would split one
  // person's line in two, the second would add a field and shift those after it.
  const QString place = "ГБОУ\r\nГимназия № 6";
  // The list row and the person are tied together by PERSONCODE R1; both tables are filled before
  // the print reads them.
  table("p2list", "a", "ru2list.dbf", {{{"PERSONCODE", "R1"}, {"LNUM", "1"}}});
  table("ulist", "a", "rupersons.dbf",
        {{{"PERSONCODE", "R1"}, {"LAST_NAME", "Сидо#ров"}, {"FIRST_NAME", "Петр"}, {"JPLACE", place}}});
  printing::PrintBranchRepresentatives(context());
  // Checked first, since a message about the forbidden characters would mean that the values were
  // treated as an input error instead of being adapted for print.
  EXPECT_EQ(messageTexts(), QStringList());
  // Two records show that the text was really written again after the header check, so the text
  // read below is that of the second writing.
  EXPECT_EQ(journal().count("84 upol_r.txt"), 2);
  const QString text = outText("upol_r.txt");
  // "Сидо#ров" must come out as "Сидоров" with the sign dropped and nothing put in its place,
  // while the "\r\n" inside the place of work becomes a single space. The "#" signs around the
  // samples are the field separators, so a value cut short or run into its neighbour would not
  // match.
  for (const char* shown : {"Сидоров#Петр#", "#ГБОУ Гимназия № 6#"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
  // The adaptation is limited to the text: the list table still holds the value with its line
  // break. Comparing with a list of one element also shows that writing twice has not doubled the
  // row.
  EXPECT_EQ(column(path("s", "rulist.dbf"), "JPLACE"), QStringList{place});
}

} // namespace
