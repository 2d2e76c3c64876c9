// The property documents filled by the real document engine and compared with
// the expected pages of tests/printing/forms/expected/ (UTF-8): three chosen
// candidates gathered by prop_mp.doc, and a candidate with his spouse.
#include "platform/core/office.h"
#include "platform/widgets/document_office.h"
#include "printing/print_fixture.h"
#include "printing/propertyprints.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kExpected = QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/printing/forms/expected/");

class PropertyDocuments : public PrintFixture {
protected:
  void SetUp() override {
    PrintFixture::SetUp();
    for (const char* t : {"lux_gd07.doc", "prop_mp.doc", "plux.doc", "d_lux_p07.doc"}) {
      QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/") + t);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t;
      drive.writeFile(path("d", t), f.readAll());
    }
    platform::installDocumentEngine([this] { return engine->PathOf("o", QString()); });
    outSection();
    for (const char* kind : {"account", "income", "obeez", "opaper", "stock", "property", "carz", "ppowners",
                             "cpowners", "usage"})
      copyTemplate(kind, QStringLiteral("base1\\clean\\%1.dbf").arg(kind));
    for (const char* d : {"account.ini", "income.ini", "property.ini", "carz.ini"})
      installFile(d, d);
  }
  void TearDown() override { platform::setOfficeFactory(nullptr); }

  QString lastDocument() const {
    if (engine->WordInstances.empty()) return QStringLiteral("<no document>");
    auto* office = dynamic_cast<platform::DocumentOffice*>(engine->WordInstances.back().get());
    return office ? office->documentHtml() : QStringLiteral("<not the document engine>");
  }
  void expectPage(const QString& name, const QString& actual) {
    QFile f(kExpected + name + ".html");
    const QString expected = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    if (actual == expected) return;
    const QString written = QStringLiteral(ROSTERRA_BINARY_DIR "/") + name + ".html";
    QFile out(written);
    if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
    ADD_FAILURE() << name.toStdString() << " differs; the page made is in " << written.toStdString();
  }
};

TEST_F(PropertyDocuments, ThreeCandidatesGatheredInOneDocument) {
  table(
      "plist", "a", "persons.dbf",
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
       {{"PERSONCODE", "P3"}, {"LAST_NAME", "Рыбин"}, {"FIRST_NAME", "Олег"}, {"DATE_BIRTH", "01.01.1980"}}});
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
  table("property", "a", "property.dbf",
        {{{"PERSONCODE", "P2"},
          {"RNUM", "1"},
          {"RTYPE", "квартира"},
          {"PTYPE", "индивидуальная"},
          {"COUNTRY", "Россия"},
          {"CITY", "г. Тверь"},
          {"ADDRESS", "ул. Советская, д. 3, кв. 9"},
          {"SQUARE", "48,2"}}});
  std::deque<QStringList> choices{{"P1", "P2", "P3"}};
  printing::PrintChosenCandidatesProperty(context(),
                                          [&choices](const QString&, bool) {
                                            if (choices.empty()) return QStringList();
                                            QStringList next = choices.front();
                                            choices.pop_front();
                                            return next;
                                          },
                                          {});
  EXPECT_TRUE(platform::files::fileExists(path("o", "lux_gd07_3.doc")));
  expectPage("prop_mp", lastDocument());
}

TEST_F(PropertyDocuments, TheCandidateAndHisSpouse) {
  platform::files::removeFile(path("a", "jlist.dbf"));
  table("jlist", "a", "jlist.dbf",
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
  table("carz", "a", "carz.dbf",
        {{{"PERSONCODE", "K1"},
          {"RNUM", "1"},
          {"TTYPE", "легковой автомобиль"},
          {"PNAME", "Лада Веста"},
          {"PYEAR", "2019"},
          {"PTYPE", "индивидуальная"}}});
  printing::PrintCandidateAndSpouseProperty(context());
  expectPage("plux", lastDocument());
}

} // namespace
