// The property documents filled by the real document engine and compared with
// the expected pages of tests/printing/forms/expected/ (UTF-8): three chosen
// candidates gathered by prop_mp.doc, a candidate with his spouse, and his
// whole family. Every section is filled, and each co-owner stands under the
// real estate or vehicle it shares.
#include "platform/core/office.h"
#include "platform/widgets/document_office.h"
#include "printing/print_fixture.h"
#include "printing/propertyprints.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Fills the declaration tables of candidates and their relatives, prints them through the document
// engine and checks the HTML of the last document made. The helpers build the data in layers: a
// list of persons, then their declarations, then, if wanted, changes to single values. PERSONCODE
// joins a declaration to its person, and PERSONCODE with RNUM joins a co-owner to an estate or a
// vehicle. Several tests share one expected page, which is how they show that line breaks and hash
// marks do not alter the print. One test takes its data from text files in the out folder instead
// of tables.
const QString kExpected = QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/printing/forms/expected/");

// SetUp leaves the declaration tables without rows of its own, so each test decides by the helpers
// it calls which persons and sections are filled. The helpers that change values come after those
// that make the tables.
class PropertyDocuments : public PrintFixture {
protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // One print can need more than one template: the chosen candidates' print leaves a numbered
    // lux_gd07 document and gathers its result with prop_mp.doc. Leaving a name out of this list
    // therefore breaks more than the test of that name.
    for (const char* t : {"lux_gd07.doc", "prop_mp.doc", "plux.doc", "d_lux_p07.doc", "gjlux.doc"}) {
      QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/") + t);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t;
      drive.writeFile(path("d", t), f.readAll());
    }
    // The out folder is looked up through the fixture at each call, so the lambda is of use only
    // while the fixture lives.
    platform::installDocumentEngine([this] { return engine->PathOf("o", QString()); });
    outSection();
    // Each kind is copied from the clean table of the same name, "account" from
    // base1\clean\account.dbf. A kind has to be added here before a test can make a table of it.
    for (const char* kind : {"account", "income", "obeez", "opaper", "stock", "property", "carz", "ppowners",
                             "cpowners", "usage"})
      copyTemplate(kind, QStringLiteral("base1\\clean\\%1.dbf").arg(kind));
    // These ten files match the ten kinds above, so a new kind needs a line in both loops.
    for (const char* d : {"account.ini", "income.ini", "property.ini", "carz.ini", "ppowners.ini",
                          "cpowners.ini", "usage.ini", "obeez.ini", "stock.ini", "opaper.ini"})
      installFile(d, d);
  }
  // Clears the process-wide factory, whose lambda would otherwise point at a destroyed fixture in
  // the next test.
  void TearDown() override { platform::setOfficeFactory(nullptr); }

  // The candidate K1 and his wife K2 in the list, with their son K3 if asked.
  void volkovFamily(bool withSon) {
    // The list is made anew, so the family has no members but those below.
    platform::files::removeFile(path("a", "jlist.dbf"));
    // The candidate is the row without RELATION; the others say what they are to him. The codes
    // K1, K2 and K3 are what the declaration helpers refer to.
    const QString list = table("jlist", "a", "jlist.dbf",
                               {{{"LNUM", "1"},
                                 {"PERSONCODE", "K1"},
                                 {"LAST_NAME", "Волков"},
                                 {"FIRST_NAME", "Андрей"},
                                 {"MID_NAME", "Петрович"},
                                 {"DATE_BIRTH", "12.05.1965"}},
                                {{"LNUM", "2"},
                                 {"PERSONCODE", "K2"},
                                 {"LAST_NAME", "Волкова"},
                                 {"FIRST_NAME", "Ирина"},
                                 {"MID_NAME", "Олеговна"},
                                 {"DATE_BIRTH", "03.03.1968"},
                                 {"RELATION", "супруга"}}});
    // The son is added to the table just made, through the path it returned, so the first two rows
    // are the same in the spouse and the family tests.
    if (withSon)
      addRows(list, {{{"LNUM", "3"},
                      {"PERSONCODE", "K3"},
                      {"LAST_NAME", "Волков"},
                      {"FIRST_NAME", "Илья"},
                      {"MID_NAME", "Андреевич"},
                      {"DATE_BIRTH", "07.07.2010"},
                      {"RELATION", "сын"}}});
  }

  // One account for each of the two, kept apart from sharedNumbers because the family tests fill
  // the same table with rows for K1 and K3.
  void spouseAccounts() {
    table("account", "a", "account.dbf",
          {{{"PERSONCODE", "K1"},
            {"ATYPE", "текущий"},
            {"BANKNAME", "ПАО Сбербанк"},
            {"ANUM", "рубль"},
            {"ABNUM", "40817810000000000001"},
            {"AREST", "15300,00"}},
           {{"PERSONCODE", "K2"},
            {"ATYPE", "депозит"},
            {"BANKNAME", "ВТБ"},
            {"ANUM", "рубль"},
            {"ABNUM", "42301810000000000002"},
            {"AREST", "250000,00"}}});
  }

  // The candidate's and the spouse's rows share the numbers 1 (as rows
  // entered on two machines may): each co-owner stays with its own person.
  void sharedNumbers() {
    // Two estates, both with RNUM 1: the flat of K1 and the house of K2. The house is held in
    // shares, 1 of 2, and the flat jointly, so both ways of stating ownership are printed.
    table("property", "a", "property.dbf",
          {{{"PERSONCODE", "K1"},
            {"RNUM", "1"},
            {"RTYPE", "квартира"},
            {"PTYPE", "совместная"},
            {"COUNTRY", "Россия"},
            {"SCODE", "69"},
            {"CITY", "Тверская область, г. Тверь"},
            {"ADDRESS", "ул. Советская, д. 3, кв. 9"},
            {"SQUARE", "48,2"}},
           {{"PERSONCODE", "K2"},
            {"RNUM", "1"},
            {"RTYPE", "жилой дом"},
            {"PTYPE", "долевая"},
            {"OPART", "1"},
            {"OPARTD", "2"},
            {"COUNTRY", "Россия"},
            {"SCODE", "69"},
            {"CITY", "Тверская область, Конаковский район, деревня Иванцево"},
            {"ADDRESS", "ул. Речная, д. 6"},
            {"SQUARE", "112,5"}}});
    // K1 with 1 leads to the flat and its co-owner Волкова, K2 with 1 to the house and Сидорова. A
    // lookup by the number alone would find both co-owners under each estate.
    table("ppowners", "a", "ppowners.dbf",
          {{{"PERSONCODE", "K1"},
            {"RNUM", "1"},
            {"LNAME", "Волкова"},
            {"FNAME", "Ирина"},
            {"MNAME", "Олеговна"}},
           {{"PERSONCODE", "K2"},
            {"RNUM", "1"},
            {"LNAME", "Сидорова"},
            {"FNAME", "Анна"},
            {"MNAME", "Павловна"}}});
    // Belongs to the second vehicle, K2 with RNUM 2. The vehicle of K1 is held by him alone and
    // has no co-owner row.
    table("cpowners", "a", "cpowners.dbf",
          {{{"PERSONCODE", "K2"},
            {"RNUM", "2"},
            {"LNAME", "Волков"},
            {"FNAME", "Андрей"},
            {"MNAME", "Петрович"}}});
    // The two sources of income are given differently: an organisation as one text in INSOURCE, a
    // private payer as three name fields with INSOURCE left empty.
    table("income", "a", "income.dbf",
          {{{"PERSONCODE", "K1"},
            {"INTYPE", "заработная плата"},
            {"INSOURCE", "ООО \"Север\""},
            {"INCOME_SUM", "900000,00"}},
           {{"PERSONCODE", "K2"},
            {"INTYPE", "доход от сдачи в аренду"},
            {"ISLNAME", "Петров"},
            {"ISFNAME", "Иван"},
            {"ISMNAME", "Ильич"},
            {"INCOME_SUM", "120000,00"}}});
    // The vehicles have different numbers, 1 and 2, unlike the estates, so a mix-up in one section
    // does not show up in the other by the same cause.
    table("carz", "a", "carz.dbf",
          {{{"PERSONCODE", "K1"},
            {"RNUM", "1"},
            {"TTYPE", "легковой автомобиль"},
            {"PNAME", "Лада Веста"},
            {"PYEAR", "2019"},
            {"PTYPE", "индивидуальная"}},
           {{"PERSONCODE", "K2"},
            {"RNUM", "2"},
            {"TTYPE", "легковой автомобиль"},
            {"PNAME", "Киа Рио"},
            {"PYEAR", "2021"},
            {"PTYPE", "совместная"}}});
    // From here on each table has a row for one person alone, so the same section is filled for
    // one of the couple and empty for the other.
    table("stock", "a", "stock.dbf",
          {{{"PERSONCODE", "K1"},
            {"ONAME", "ООО \"Север\""},
            {"CITY", "г. Тверь"},
            {"SMONEY", "10000"},
            {"APART", "50"}}});
    table("opaper", "a", "opaper.dbf",
          {{{"PERSONCODE", "K2"}, {"OPTYPE", "вексель"}, {"OPMAKER", "ООО \"Север\""}, {"TSUM", "50000"}}});
    table("usage", "a", "usage.dbf",
          {{{"PERSONCODE", "K2"},
            {"RTYPE", "земельный участок"},
            {"OWNER", "Волкова Нина Петровна"},
            {"UTYPE", "безвозмездное пользование"},
            {"COUNTRY", "Россия"},
            {"CITY", "Тверская область, Калининский район"},
            {"SQUARE", "900"}}});
    // The liability is the candidate's, while the securities and the estate in use above are his
    // wife's, so both persons have filled and empty sections.
    table("obeez", "a", "obeez.dbf",
          {{{"PERSONCODE", "K1"},
            {"OCONTENT", "ипотечный кредит"},
            {"SSIDE", "ПАО Сбербанк"},
            {"SSROLE", "кредитор"},
            {"OSUM", "1245000,00"}}});
  }

  // A "#" in values the documents print: the candidate's surname and the
  // association's name on the card, an income's source, a co-owner's and a
  // spouse's surname. The templates split their texts at "#", so the print
  // leaves it out: the pages are those of the same values without it.
  void hashMarks() {
    // Needs the rows of volkovFamily and sharedNumbers, so it is called after both. The values
    // carry a mark in the middle, at the start or at the end, and equal the helpers' values once
    // the mark is taken out: "Се#вер" gives "Север".
    setValue("jlist.dbf", "PERSONCODE", "K1", "LAST_NAME", QStringLiteral("Вол#ков"));
    setValue("jlist.dbf", "PERSONCODE", "K2", "MID_NAME", QStringLiteral("Олег#овна"));
    // The association's record is not made in this class, so the text without its mark has to be
    // the one the fixture beneath already holds.
    setValue("pres.dbf", "CODE", "ПП", "CONFNAME",
             QStringLiteral("Региональное отделение партии \"Зеленый #край\""));
    setValue("income.dbf", "PERSONCODE", "K1", "INSOURCE", QStringLiteral("ООО \"Се#вер\""));
    // A co-owner is found through the texts of two tables, so a mark here tests that the estate
    // and its co-owner are still brought together, with the mark first in the value.
    setValue("ppowners.dbf", "PERSONCODE", "K2", "LNAME", QStringLiteral("#Сидорова"));
    setValue("cpowners.dbf", "PERSONCODE", "K2", "MNAME", QStringLiteral("Петрович#"));
  }

  // Three candidates of the proportional list with a declaration of each kind
  // among them.
  void threeCandidates() {
    // P3 has no middle name, so an empty name part goes through the print as well. The codes P1 to
    // P3 are what the tests hand to the chooser.
    table("plist", "a", "persons.dbf",
          {{{"PERSONCODE", "P1"},
            {"LAST_NAME", "Орлова"},
            {"FIRST_NAME", "Анна"},
            {"MID_NAME", "Сергеевна"},
            {"DATE_BIRTH", "14.02.1978"}},
           {{"PERSONCODE", "P2"},
            {"LAST_NAME", "Белов"},
            {"FIRST_NAME", "Игорь"},
            {"MID_NAME", "Петрович"},
            {"DATE_BIRTH", "03.09.1969"}},
           {{"PERSONCODE", "P3"},
            {"LAST_NAME", "Рыбин"},
            {"FIRST_NAME", "Олег"},
            {"DATE_BIRTH", "01.01.1980"}}});
    // The three stand in one group, numbered in the order of their codes.
    table("p2list", "a", "p2list.dbf",
          {{{"PERSONCODE", "P1"}, {"RGNUM", "0"}, {"LNUM", "1"}},
           {{"PERSONCODE", "P2"}, {"RGNUM", "0"}, {"LNUM", "2"}},
           {{"PERSONCODE", "P3"}, {"RGNUM", "0"}, {"LNUM", "3"}}});
    table("income", "a", "income.dbf",
          {{{"PERSONCODE", "P1"},
            {"INTYPE", "заработная плата"},
            {"INSOURCE", "ГБОУ \"Гимназия № 6\""},
            {"INCOME_SUM", "864000,00"}},
           {{"PERSONCODE", "P2"},
            {"INTYPE", "пенсия"},
            {"INSOURCE", "Социальный фонд"},
            {"INCOME_SUM", "212400,00"}}});
    // The estate of P2 is stored before that of P1, so the rows are not in the order of the
    // candidates and must be picked by PERSONCODE.
    table("property", "a", "property.dbf",
          {{{"PERSONCODE", "P2"},
            {"RNUM", "1"},
            {"RTYPE", "квартира"},
            {"PTYPE", "совместная"},
            {"COUNTRY", "Россия"},
            {"SCODE", "69"},
            {"CITY", "Тверская область, г. Тверь"},
            {"ADDRESS", "ул. Советская, д. 3, кв. 9"},
            {"SQUARE", "48,2"}},
           {{"PERSONCODE", "P1"},
            {"RNUM", "2"},
            {"RTYPE", "земельный участок"},
            {"LTYPE", "садовый"},
            {"PTYPE", "долевая"},
            {"OPART", "1"},
            {"OPARTD", "3"},
            {"COUNTRY", "Россия"},
            {"SCODE", "69"},
            {"CITY", "Тверская область, Калининский район"},
            {"SQUARE", "600"}}});
    // The second row is a trap: P1 has an estate with number 2 but none with number 1, so this
    // co-owner belongs nowhere. Joined by RNUM alone it would appear under the flat of P2, which
    // does have number 1.
    table(
        "ppowners", "a", "ppowners.dbf",
        {{{"PERSONCODE", "P2"}, {"RNUM", "1"}, {"LNAME", "Белова"}, {"FNAME", "Нина"}, {"MNAME", "Ивановна"}},
         {{"PERSONCODE", "P1"}, {"RNUM", "1"}, {"LNAME", "Чужой"}, {"FNAME", "Совладелец"}}});
    table("carz", "a", "carz.dbf",
          {{{"PERSONCODE", "P3"},
            {"RNUM", "1"},
            {"TTYPE", "легковой автомобиль"},
            {"PNAME", "Лада Гранта"},
            {"PYEAR", "2018"},
            {"PTYPE", "совместная"}}});
    // Here the co-owner is a firm: FIRM is filled and the name fields are empty, unlike the
    // co-owners of the estates.
    table("cpowners", "a", "cpowners.dbf",
          {{{"PERSONCODE", "P3"}, {"RNUM", "1"}, {"FIRM", "ООО \"Рыбин и сын\""}}});
    // This and the tables below have one row each, spread over the three candidates. A section is
    // thus filled for one and empty for the other two, and a row printed under the wrong person
    // changes the page.
    table("account", "a", "account.dbf",
          {{{"PERSONCODE", "P1"},
            {"ATYPE", "текущий"},
            {"BANKNAME", "ПАО Сбербанк"},
            {"ANUM", "рубль"},
            {"ABNUM", "40817810000000000011"},
            {"AREST", "1200,50"}}});
    table("stock", "a", "stock.dbf",
          {{{"PERSONCODE", "P3"},
            {"ONAME", "АО \"Тверской хлеб\""},
            {"CITY", "г. Тверь"},
            {"SMONEY", "100000"},
            {"APART", "5"}}});
    // The values agree with each other: 10 papers at 1000 make the 10000 of TSUM.
    table("opaper", "a", "opaper.dbf",
          {{{"PERSONCODE", "P2"},
            {"OPTYPE", "облигация"},
            {"OPMAKER", "Минфин России"},
            {"OPNOMINAL", "1000"},
            {"TNUM", "10"},
            {"TSUM", "10000"}}});
    table("usage", "a", "usage.dbf",
          {{{"PERSONCODE", "P1"},
            {"RTYPE", "квартира"},
            {"OWNER", "Орлов Сергей Иванович"},
            {"UTYPE", "безвозмездное пользование"},
            {"COUNTRY", "Россия"},
            {"CITY", "Тверская область, г. Тверь"},
            {"ADDRESS", "ул. Горького, д. 1"},
            {"SQUARE", "40"}}});
    table("obeez", "a", "obeez.dbf",
          {{{"PERSONCODE", "P3"},
            {"OCONTENT", "кредит"},
            {"SSIDE", "Банк ВТБ (ПАО)"},
            {"SSROLE", "кредитор"},
            {"OSUM", "300000,00"}}});
  }
  // The chosen candidates' print, the chooser then answered with nobody.
  void printChosen(const QStringList& codes) {
    // The print may ask for candidates more than once. The first call takes the codes from this
    // queue and later calls find it empty.
    std::deque<QStringList> choices{codes};
    printing::PrintChosenCandidatesProperty(context(),
                                            [&choices](const QString&, bool) {
                                              // An empty answer means that nobody is chosen. The
                                              // test must come before front(), which may not be
                                              // called on an empty deque.
                                              if (choices.empty()) return QStringList();
                                              // Copied before pop_front, which destroys the
                                              // element the reference from front() points to.
                                              QStringList next = choices.front();
                                              choices.pop_front();
                                              return next;
                                            },
                                            {});
  }

  // Reads the newest document and returns a marker text if there is none or it comes from another
  // office, so the page comparison reports the case instead of a crash.
  QString lastDocument() const {
    if (engine->WordInstances.empty()) return QStringLiteral("<no document>");
    auto* office = dynamic_cast<platform::DocumentOffice*>(engine->WordInstances.back().get());
    return office ? office->documentHtml() : QStringLiteral("<not the document engine>");
  }
  // Takes the page as an argument and keeps no state, so a test can read the document once and use
  // it for other checks too.
  void expectPage(const QString& name, const QString& actual) {
    QFile f(kExpected + name + ".html");
    // A page file that cannot be read gives an empty text; the page made is then written to the
    // build folder like any other that differs.
    const QString expected = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    if (actual == expected) return;
    const QString written = QStringLiteral(ROSTERRA_BINARY_DIR "/") + name + ".html";
    QFile out(written);
    if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
    ADD_FAILURE() << name.toStdString() << " differs; the page made is in " << written.toStdString();
  }
};

TEST_F(PropertyDocuments, ThreeCandidatesGatheredInOneDocument) {
  threeCandidates();
  printChosen({"P1", "P2", "P3"});
  // Three candidates are chosen, so a document ending in _3 must be in the out folder besides the
  // gathered one.
  EXPECT_TRUE(platform::files::fileExists(path("o", "lux_gd07_3.doc")));
  expectPage("prop_mp", lastDocument());
}

// The operator's line breaks where the page has blanks, in character fields
// and in a memo of the list: the page is that of the blanks, and the tables
// keep what the operator entered.
TEST_F(PropertyDocuments, LineBreaksPrintAsBlanksAndStayStored) {
  threeCandidates();
  // The value mixes CR with LF and a lone LF, and each break must become one blank: the result is
  // ГБОУ "Гимназия № 6", the source threeCandidates stored for P1.
  const QString source = "ГБОУ\r\n\"Гимназия\n№ 6\"";
  // The third kind of break, a lone CR, stands in the address of the flat.
  const QString address = "ул. Советская,\rд. 3, кв. 9";
  setValue("income.dbf", "PERSONCODE", "P1", "INSOURCE", source);
  setValue("property.dbf", "PERSONCODE", "P2", "ADDRESS", address);
  setValue("persons.dbf", "PERSONCODE", "P1", "UINFO", "член\r\nсовета");
  printChosen({"P1", "P2", "P3"});
  // The same page as for the plain values. The memo is not filled in the plain test, so its text
  // must not show on this page.
  expectPage("prop_mp", lastDocument());
  EXPECT_EQ(column(path("a", "income.dbf"), "INSOURCE").first(), source);
  // The flat of P2 is the first row of property.dbf, though P2 is the second candidate.
  EXPECT_EQ(column(path("a", "property.dbf"), "ADDRESS").first(), address);
  EXPECT_EQ(column(path("a", "plist.dbf"), "UINFO").first(), "член\r\nсовета");
}

TEST_F(PropertyDocuments, CommissionModePicksTheCandidatesRowsOutOfTheWholeTexts) {
  // In this mode the print works from the text files put into the out folder below; the test makes
  // no person or declaration tables.
  commissionMode();
  // The columns are group, number, last, first and middle name and birth date. Neither person has
  // a middle name, hence the two marks in a row before the date.
  outFile("kand_pr.txt", "0#1#Орлова#Анна##14.02.1978\r\n0#2#Белов#Игорь##03.09.1969\r\n");
  // Both estates have the number 7, so name and birth date are needed to tell whose row is whose.
  outFile("nedv.txt", "Орлова#Анна##14.02.1978#7#квартира\r\nБелов#Игорь##03.09.1969#7#дом\r\n");
  // The texts the print leaves whole: each person's lines, the numbers shared.
  outFile("ppowners.txt", "Белов#Игорь##03.09.1969#7#Белова#Нина#Ивановна\r\n"
                          "Орлова#Анна##14.02.1978#7#Орлов#Сергей#Иванович\r\n");
  // The file is there but empty: no vehicle has a co-owner.
  outFile("cpowners.txt", "");
  // These lines carry no number and Белов stands first, so taking the first line, or the line at
  // the candidate's position, would pick the wrong person.
  outFile("nedv_ob.txt", "Белов#Игорь##03.09.1969#гараж\r\nОрлова#Анна##14.02.1978#дача\r\n");
  // An empty column stands between the birth date and the text, so the kind of debt has to come
  // from the column after it.
  outFile("prch_ob.txt", "Белов#Игорь##03.09.1969##кредит\r\nОрлова#Анна##14.02.1978##заем\r\n");
  // Without tables there is no person code, and the choice is the name parts and the birth date
  // run together: "Орлова", "Анна", an empty middle name and "14.02.1978" give this key.
  std::deque<QStringList> choices{{"ОрловаАнна14.02.1978"}};
  // The chooser answers as in printChosen: the key first, then an empty list once the queue is
  // used up.
  printing::PrintChosenCandidatesProperty(context(),
                                          [&choices](const QString&, bool) {
                                            if (choices.empty()) return QStringList();
                                            QStringList next = choices.front();
                                            choices.pop_front();
                                            return next;
                                          },
                                          {});
  const QString page = lastDocument();
  // One piece from each filled text, so a section that lost the chosen person's row is named in
  // the failure.
  for (const char* own :
       {"Кандидат: Орлова Анна", "квартира", "совладелец: Орлов Сергей Иванович", "дача", "заем"})
    EXPECT_TRUE(page.contains(QString::fromUtf8(own))) << own;
  // The matching pieces of the other person. The search is for parts of the text, so a word chosen
  // here must not occur inside a heading or another value of the page.
  for (const char* other : {"дом", "Белова", "гараж", "кредит"})
    EXPECT_FALSE(page.contains(QString::fromUtf8(other))) << other;
}

TEST_F(PropertyDocuments, TheCandidateAndHisSpouse) {
  // Without the son, as this document covers the couple alone.
  volkovFamily(false);
  spouseAccounts();
  sharedNumbers();
  printing::PrintCandidateAndSpouseProperty(context());
  expectPage("plux", lastDocument());
}

TEST_F(PropertyDocuments, AHashMarkInAValueLeavesEveryColumnOfBothPersonsInPlace) {
  volkovFamily(false);
  spouseAccounts();
  sharedNumbers();
  // Last of the helpers, since it changes rows the others have made.
  hashMarks();
  printing::PrintCandidateAndSpouseProperty(context());
  // The page is that of TheCandidateAndHisSpouse: a mark that got through would shift the columns
  // after it and the comparison would fail.
  expectPage("plux", lastDocument());
  // Nothing is stored back.
  EXPECT_EQ(column(path("a", "income.dbf"), "INSOURCE").first(), QStringLiteral("ООО \"Се#вер\""));
}

TEST_F(PropertyDocuments, TheWholeFamily) {
  // With the son, whose row makes the difference from the couple's document.
  volkovFamily(true);
  sharedNumbers();
  // The son shares the father's surname: his rows stand under his own name.
  table("account", "a", "account.dbf",
        {{{"PERSONCODE", "K1"}, {"ATYPE", "текущий"}, {"BANKNAME", "ПАО Сбербанк"}, {"AREST", "15300,00"}},
         {{"PERSONCODE", "K3"}, {"ATYPE", "депозит"}, {"BANKNAME", "ВТБ"}, {"AREST", "5000,00"}}});
  printing::PrintCandidateFamilyProperty(context());
  expectPage("gjlux", lastDocument());
}

TEST_F(PropertyDocuments, AHashMarkInAValueLeavesEveryColumnOfTheFamilyInPlace) {
  volkovFamily(true);
  sharedNumbers();
  table("account", "a", "account.dbf",
        {{{"PERSONCODE", "K1"}, {"ATYPE", "текущий"}, {"BANKNAME", "ПАО Сбербанк"}, {"AREST", "15300,00"}},
         {{"PERSONCODE", "K3"}, {"ATYPE", "депо#зит"}, {"BANKNAME", "ВТБ"}, {"AREST", "5000,00"}}});
  // The helper leaves the accounts alone, which is why "депо#зит" is marked directly in the table
  // above.
  hashMarks();
  printing::PrintCandidateFamilyProperty(context());
  // The co-owners still stand under their rows: the texts that look each
  // other up lose the same marks.
  expectPage("gjlux", lastDocument());
  // The candidate K1 is the first row of the list, and his surname must still carry the mark after
  // the print.
  EXPECT_EQ(column(path("a", "jlist.dbf"), "LAST_NAME").first(), QStringLiteral("Вол#ков"));
}

} // namespace
