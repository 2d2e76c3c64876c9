// Prints compared as filled documents: a small campaign printed through the
// real document engine and the installed templates, the filled pages compared
// with the expected pages of tests/printing/forms/expected/ (UTF-8).
#include "platform/widgets/document_office.h"
#include "printing/infoprints.h"
#include "printing/listprints.h"
#include "printing/print_fixture.h"
#include "support/snapshot.h"

#include "platform/core/error.h"
#include "platform/widgets/document_preview.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Lays a small campaign of tables and ini files on the fixture's drive, runs a print function with
// the document engine as the office, and compares the HTML of the resulting document with a stored
// page as one string. SetUp brings the templates and the common data, a test changes values and
// prints, and expectPage then reads the newest document through filled. The name handed to
// expectPage ties the steps together: it selects the expected page, labels the snapshot and leads
// back to the template when the pages differ. CandidateInformation works on the same base with
// another list and setting, and the commission-mode test checks the box, the out folder and the
// journal instead of a page.
const QString kExpected = QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/printing/forms/expected/");

// The prints reach the engine through a process-wide office factory, so SetUp and TearDown belong
// together. Tests start from the rows made here and change single values with setValue, which
// keeps the rest of the page comparable.
class FilledDocuments : public PrintFixture {
protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // A template that cannot be opened ends SetUp at the ASSERT, and googletest then skips the
    // test body but still runs TearDown. A new test with another template has to add its name
    // here, or the print finds no such file on the test drive.
    for (const char* t : {"prop_gd.doc", "dopp_gd.doc", "jcand.doc", "regr.doc"}) {
      QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/") + t);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t;
      drive.writeFile(path("d", t), f.readAll());
    }
    // The out folder is asked for when the engine calls the lambda, not now. The lambda holds this
    // fixture, so it must not be called after the fixture is gone.
    platform::installDocumentEngine([this] { return engine->PathOf("o", QString()); });
    outSection();
    settings({"vtype=1", "urovproved=2", "zbool=1"});
    // The group named under [regroups] has a section of its own with the keys 0 and 1, standing
    // against the two lines of [subjects]. The test of the groups' own print expects both
    // territory names on its page, so the two sections have to be changed together.
    listFile("regroups.ini",
             "[settings]\r\nup=1\r\n[regroups]\r\nВерхневолжская=\r\n[Верхневолжская]\r\n0=\r\n1=\r\n"
             "[subjects]\r\nТверской район=\r\nКалининский район=\r\n");
    // Removed before it is made again, so that no earlier row can stand beside the one below.
    platform::files::removeFile(path("a", "union.dbf"));
    table("union", "a", "union.dbf",
          {{{"CONFTYPE", "конференции"},
            {"CONFNAME", "Тверское региональное отделение партии \"Зеленый край\""},
            {"CODE", "ПП"},
            {"DSLP", "15.06.2026"},
            {"NUMCLP", "2"},
            {"NDSLP", "Председатель регионального отделения"},
            {"NSSLP", "А.В. Соколов"}}});
    // The two persons fill different fields: KA has a post, a division code and PMEMBER, KB has
    // none of these but has DPOS and GINFO. The pages thus cover both a filled and an absent value
    // of the same column. KA is stored first, which the later checks with first() depend on.
    table("plist", "a", "persons.dbf",
          {{{"PERSONCODE", "KA"},
            {"LAST_NAME", "Орлова"},
            {"FIRST_NAME", "Анна"},
            {"MID_NAME", "Сергеевна"},
            {"DATE_BIRTH", "14.02.1978"},
            {"ABIRTH", "г. Тверь"},
            {"JPLACE", "ГБОУ \"Гимназия № 6\""},
            {"JPOS", "директор"},
            {"LPLACE", "г. Тверь"},
            {"LADDRESS", "г. Тверь, ул. Советская, д. 12, кв. 4"},
            {"SNAME", "Тверская область"},
            {"DTYPE", "паспорт гражданина РФ"},
            {"DSERIAL", "28 04"},
            {"DNUMBER", "512344"},
            {"DDATE", "11.03.2004"},
            {"DPLACE", "УВД г. Твери"},
            {"DCODE", "692-001"},
            {"ECODE", "высшее"},
            {"UINFO", "член регионального совета"},
            {"PMEMBER", "1"}},
           {{"PERSONCODE", "KB"},
            {"LAST_NAME", "Белов"},
            {"FIRST_NAME", "Игорь"},
            {"MID_NAME", "Петрович"},
            {"DATE_BIRTH", "03.09.1969"},
            {"ABIRTH", "пос. Эммаусс Калининского района"},
            {"JPLACE", "ООО \"Волжский хлеб\""},
            {"LPLACE", "пос. Эммаусс"},
            {"LADDRESS", "пос. Эммаусс, д. 7"},
            {"SNAME", "Тверская область"},
            {"DTYPE", "паспорт гражданина РФ"},
            {"DSERIAL", "28 10"},
            {"DNUMBER", "100200"},
            {"DDATE", "20.10.2014"},
            {"DPLACE", "ТП УФМС в Калининском районе"},
            {"ECODE", "среднее профессиональное"},
            {"DPOS", "депутат Совета депутатов поселения"},
            {"GINFO", "пенсионер МВД"}}});
    // PERSONCODE joins these rows to persons.dbf. Group 1 is stored before group 0, so the stored
    // order and the order by RGNUM differ.
    table("p2list", "a", "p2list.dbf",
          {{{"RGNUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "KB"}},
           {{"RGNUM", "0"}, {"LNUM", "1"}, {"PERSONCODE", "KA"}}});
  }
  // The factory outlives a single test while the lambda given to the engine points at this
  // fixture, so it is cleared before the fixture is destroyed.
  void TearDown() override { platform::setOfficeFactory(nullptr); }

  // The filled page of the print just made.
  QString filled() {
    // The cases without a page return a marker text instead of stopping, so the comparison fails
    // and the marker ends up in the written file, where it tells what went wrong.
    if (engine->WordInstances.empty()) return QStringLiteral("<no document>");
    // The newest instance stands at the back, so after two prints in one test this reads the
    // second. The cast gives null when the office is of another class, which the next line turns
    // into a marker.
    auto* office = dynamic_cast<platform::DocumentOffice*>(engine->WordInstances.back().get());
    if (!office) return QStringLiteral("<not the document engine>");
    // The snapshot is labelled with name_, so name_ has to be set before filled is called.
    if (office->preview()) snapshot(*office->preview(), name_);
    return office->documentHtml();
  }
  // Sets the name, takes the page and compares it with the expected file of that name. A
  // difference is reported without ending the test, so checks after the call still run.
  void expectPage(const QString& name) {
    name_ = name;
    const QString actual = filled();
    QFile f(kExpected + name + ".html");
    // An expected file that cannot be opened counts as an empty page: the test then fails and
    // still leaves the page made in the build folder.
    const QString expected = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    if (actual != expected) {
      // On a difference the template is filled once more outside the print, from the files the
      // print left in the out folder. An error that the print itself may have turned into a box or
      // a poor page then shows its own message in the test output.
      try {
        // The template's name is the first two parts of the page's name: "prop_gd_both" gives
        // prop_gd.doc, and "jcand", which has no underscore, gives jcand.doc. A page name must
        // therefore begin with the name of its template.
        platform::DocumentTemplate::load(path("d", name.section('_', 0, 1) + ".doc"))
            .fill(path("o", QString()));
      } catch (const platform::Error& e) {
        ADD_FAILURE() << e.message().toStdString();
      }
      const QString written = QStringLiteral(ROSTERRA_BINARY_DIR "/") + name + ".html";
      QFile out(written);
      if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
      ADD_FAILURE() << name.toStdString() << " differs; the page made is in " << written.toStdString();
    }
  }

  QString name_;
};

TEST_F(FilledDocuments, ProportionalListWithBothOptions) {
  // The print gets its two options from the callback, which writes them itself here. Both are true
  // in this test and false in the next, and each pair has an expected page of its own.
  printing::PrintProportionalList(context(), [] { printing::WriteReportOptions(true, true); });
  expectPage("prop_gd_both");
}

TEST_F(FilledDocuments, ProportionalListWithoutPassportAndAddress) {
  printing::PrintProportionalList(context(), [] { printing::WriteReportOptions(false, false); });
  expectPage("prop_gd_none");
}

TEST_F(FilledDocuments, AdditionalInformationOnTheProportionalList) {
  // The list is rebuilt by a direct call, because no proportional list print runs before this one
  // in the test.
  engine->RebuildProportionalList();
  printing::PrintProportionalListInformation(context());
  expectPage("dopp_gd");
}

// The operator's line breaks where the page has blanks, in the association's
// name, a character field and a memo, and "#" in the group's key and its
// territories' names: the page is that of the blanks with every territory in
// its group, no box is shown and the tables and regroups.ini stay as they
// were.
TEST_F(FilledDocuments, LineBreaksPrintAsBlanksAndEveryTerritoryStaysInItsGroup) {
  // CR and LF together must give one blank, not two: the page expected below is the one made from
  // "отделение партии" with a single blank.
  const QString confname = "Тверское региональное отделение\r\nпартии \"Зеленый край\"";
  const QString school = "ГБОУ\r\n\"Гимназия № 6\"";
  // A CR alone and an LF alone each count as a break too, so this value has to print as "член
  // регионального совета", the text SetUp stored.
  const QString info = "член\rрегионального\nсовета";
  setValue("union.dbf", "CODE", "ПП", "CONFNAME", confname);
  setValue("persons.dbf", "PERSONCODE", "KA", "JPLACE", school);
  setValue("persons.dbf", "PERSONCODE", "KA", "UINFO", info);
  // The marks stand inside a word, before a word and at the end of a name. The group's key carries
  // the same mark under [regroups] and in its section heading, since the two must still match as
  // stored.
  listFile("regroups.ini",
           "[settings]\r\nup=1\r\n[regroups]\r\nВерхне#волжская=\r\n[Верхне#волжская]\r\n0=\r\n1=\r\n"
           "[subjects]\r\nТверской #район=\r\nКалининский район#=\r\n");
  // Read before the print, so the comparison at the end is with the file as the operator left it.
  const QByteArray groups = platform::files::readFile(path("l", "regroups.ini"));
  printing::PrintProportionalList(context(), [] { printing::WriteReportOptions(true, true); });
  // This is the page of ProportionalListWithBothOptions, so a change to that expected file has to
  // hold for both tests.
  expectPage("prop_gd_both");
  // The association's table has one row and is compared as a whole list; in persons.dbf the
  // changed person KA is the first row.
  EXPECT_EQ(column(path("a", "union.dbf"), "CONFNAME"), QStringList{confname});
  EXPECT_EQ(column(path("a", "persons.dbf"), "JPLACE").first(), school);
  EXPECT_EQ(column(path("a", "persons.dbf"), "UINFO").first(), info);
  EXPECT_EQ(platform::files::readFile(path("l", "regroups.ini")), groups);

  // The groups' own print: the group's number, key and both territories.
  printing::PrintRegionalGroups(context());
  // Set by hand because filled is called here without expectPage; otherwise the snapshot would
  // carry the name of the page before.
  name_ = "regr";
  const QString page = filled();
  // There is no stored page for this print, so the test looks for pieces of it: the key without
  // its mark and the two territories joined by a comma and a blank in the order of [subjects].
  for (const char* shown : {"Верхневолжская", "Тверской район, Калининский район"})
    EXPECT_TRUE(page.contains(QString::fromUtf8(shown))) << shown << "\n" << page.toStdString();
}

class CandidateInformation : public FilledDocuments {
protected:
  // Replaces the list by one candidate and two relatives. The candidate is the row without
  // RELATION, and the relatives follow by LNUM. The tests call this before setValue, as the rows
  // to be changed must exist first.
  void candidateCard() {
    // The base class sets vtype=1 for the proportional list; the candidate's card is printed with
    // 0.
    settings({"vtype=0"});
    platform::files::removeFile(path("a", "jlist.dbf"));
    table("jlist", "a", "jlist.dbf",
          {{{"LNUM", "1"},
            {"LAST_NAME", "Волков"},
            {"FIRST_NAME", "Андрей"},
            {"MID_NAME", "Петрович"},
            {"DATE_BIRTH", "12.03.1970"},
            {"JPLACE", "АО \"Тверской вагоностроительный завод\""},
            {"JPOS", "главный инженер"},
            {"LPLACE", "г. Тверь"},
            {"LADDRESS", "г. Тверь, пр-т Калинина, д. 30, кв. 81"},
            {"SNAME", "Тверская область"},
            {"ECODE", "высшее"},
            {"ABIRTH", "г. Калинин"},
            {"DTYPE", "паспорт гражданина РФ"},
            {"DSERIAL", "28 15"},
            {"DNUMBER", "345678"},
            {"DDATE", "25.03.2015"},
            {"DPLACE", "ОУФМС России по Тверской области"},
            {"DCODE", "690-003"}},
           {{"LNUM", "2"},
            {"RELATION", "супруга"},
            {"LAST_NAME", "Волкова"},
            {"FIRST_NAME", "Ольга"},
            {"MID_NAME", "Ивановна"},
            {"DATE_BIRTH", "08.11.1972"},
            {"JPLACE", "ГБУЗ \"Областная клиническая больница\""},
            {"JPOS", "врач-терапевт"}},
           {{"LNUM", "3"},
            {"RELATION", "сын"},
            {"LAST_NAME", "Волков"},
            {"FIRST_NAME", "Максим"},
            {"MID_NAME", "Андреевич"},
            {"DATE_BIRTH", "17.05.2011"},
            {"JPLACE", "учащийся"}}});
  }
};

TEST_F(CandidateInformation, Printed) {
  candidateCard();
  printing::PrintCandidateInformation(context());
  expectPage("jcand");
}

// The templates split their texts at "#": a "#" in a value of the card or of
// the association's record is left out of the print, not shifting the
// columns after it, and stays stored.
TEST_F(CandidateInformation, AHashMarkInAValueLeavesEveryColumnInPlace) {
  candidateCard();
  // Each marked value equals the plain one once its mark is taken out, "Вол#ков" giving "Волков",
  // so the page of the test above serves here unchanged.
  setValue("jlist.dbf", "LNUM", "1", "LAST_NAME", QStringLiteral("Вол#ков"));
  setValue("jlist.dbf", "LNUM", "2", "JPLACE", QStringLiteral("ГБУЗ \"Областная #клиническая больница\""));
  // This class makes no pres.dbf, so the row comes from the fixture beneath, and its value there
  // has to be the same surname without the mark for the pages to agree.
  setValue("pres.dbf", "CODE", "ПП", "RLAST_NAME", QStringLiteral("Волко#ва"));
  printing::PrintCandidateInformation(context());
  expectPage("jcand");
  EXPECT_EQ(column(path("a", "jlist.dbf"), "LAST_NAME").first(), QStringLiteral("Вол#ков"));
}

} // namespace

namespace {

TEST_F(FilledDocuments, CommissionModeWithoutAMediumGivesTheRunnersBoxAndNothingElse) {
  commissionMode();
  // The box is announced before the print because it appears while the print runs.
  dialogs.ok("Возникла ошибка при выполнении макроса в документе Word");
  printing::PrintProportionalList(context(), [] { printing::WriteReportOptions(true, true); });
  // Both lists are compared whole, so one further file in the out folder or one further journal
  // line fails the test. No page is read, as none is expected.
  EXPECT_EQ(outFiles(), (QStringList{"code.ini", "settings.ini"}));
  EXPECT_EQ(journal(), QStringList{"51 c:\\Pelvorn\\docs\\prop_gd.doc"});
}

} // namespace
