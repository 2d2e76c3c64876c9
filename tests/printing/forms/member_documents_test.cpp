// The member-list, party-member and persons prints compared as filled
// documents: printed through the real document engine and the installed
// templates, the filled pages compared with the expected pages of
// tests/printing/forms/expected/ (UTF-8).
#include "platform/core/error.h"
#include "platform/widgets/document_office.h"
#include "platform/widgets/document_preview.h"
#include "printing/listeditorprint.h"
#include "printing/memberprints.h"
#include "printing/print_fixture.h"
#include "support/snapshot.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Prints member and person lists through the document engine and compares the HTML of the newest
// document with a stored page. SetUp installs the templates, the engine, the settings and the
// association's record, while each test makes the person tables its own print reads. The second
// test is a chain of three pages, in which the last macro run works on what the print before it
// left behind. Pages travel from the print through filled to expectPage, with name_ shared between
// the two.
const QString kExpected = QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/printing/forms/expected/");

// Appends a person: code, last, first, middle name, birth date, PMEMBER;
// the rest of the row is the same for all.
void addPerson(const QString& tablePath, const QStringList& v) {
  // The table is opened anew for each person, so the rows are stored in the order of the calls.
  platform::Table t(tablePath);
  t.open();
  t.append();
  const QStringList fields{"PERSONCODE", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "PMEMBER"};
  // The values are matched to the fields by position, so both lists must keep one order. A value
  // missing at the end of v is stored as an empty text, because value(i) returns an empty string
  // past the end.
  for (int i = 0; i < fields.size(); ++i)
    t.fieldByName(fields[i])->setAsString(v.value(i));
  t.fieldByName("ABIRTH")->setAsString("г. Тверь");
  t.fieldByName("JPLACE")->setAsString("ГБОУ \"Гимназия № 6\"");
  t.fieldByName("JPOS")->setAsString("учитель");
  t.fieldByName("LPLACE")->setAsString("г. Тверь");
  t.fieldByName("LADDRESS")->setAsString("г. Тверь, ул. Советская, д. 12");
  t.fieldByName("SNAME")->setAsString("Тверская область");
  // The row begun by append is finished here, after its last field is set.
  t.post();
}

// Keeps tables that differ between the tests out of SetUp. The installed office factory is
// process-wide and refers to the fixture, so it has to be cleared in TearDown.
class MemberDocuments : public PrintFixture {
protected:
  void SetUp() override {
    PrintFixture::SetUp();
    for (const char* t : {"members_irpg.doc", "ppmem.doc", "persons.doc"}) {
      QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/") + t);
      // A failed ASSERT leaves SetUp at once, and googletest then skips the test body.
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t;
      drive.writeFile(path("d", t), f.readAll());
    }
    // The lambda looks up the out folder at the time of the call, through the fixture it holds.
    platform::installDocumentEngine([this] { return engine->PathOf("o", QString()); });
    outSection();
    settings({"vtype=1", "urovproved=2", "zbool=1", "refer=1"});
    listFile("regroups.ini", "[regroups]\r\nВерхневолжская=\r\n[Верхневолжская]\r\n0=\r\n"
                             "[subjects]\r\nТверской район=\r\n");
    // Any earlier table goes first, so the page can show no association but the one below.
    platform::files::removeFile(path("a", "union.dbf"));
    table("union", "a", "union.dbf",
          {{{"CONFTYPE", "конференции"},
            {"CONFNAME", "Тверское региональное отделение партии \"Зеленый край\""},
            {"CODE", "ПП"},
            {"NDSLP", "Председатель регионального отделения"},
            {"NSSLP", "А.В. Соколов"}}});
  }
  void TearDown() override { platform::setOfficeFactory(nullptr); }

  QString filled() {
    // The two marker texts differ from a real page, so a print that made no document fails in the
    // comparison rather than at back() of an empty list.
    if (engine->WordInstances.empty()) return QStringLiteral("<no document>");
    auto* office = dynamic_cast<platform::DocumentOffice*>(engine->WordInstances.back().get());
    if (!office) return QStringLiteral("<not the document engine>");
    if (office->preview()) snapshot(*office->preview(), name_);
    return office->documentHtml();
  }
  // Compares the newest page with the stored one and, when they differ, writes the page made into
  // the build folder. The failure does not end the test, so the later pages of a chain are still
  // printed and compared.
  void expectPage(const QString& name) {
    name_ = name;
    const QString actual = filled();
    QFile f(kExpected + name + ".html");
    // A missing expected file reads as an empty text and so differs from the page made.
    const QString expected = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    if (actual != expected) {
      const QString written = QStringLiteral(ROSTERRA_BINARY_DIR "/") + name + ".html";
      QFile out(written);
      if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
      ADD_FAILURE() << name.toStdString() << " differs; the page made is in " << written.toStdString();
    }
  }

  // Filled takes no argument, so expectPage passes the snapshot's name through this member.
  QString name_;
};

TEST_F(MemberDocuments, SubgroupMembers) {
  // The tables of this print are of a kind the other test does not use, so their template and ini
  // files are installed here and not in SetUp.
  copyTemplate("reflist", "base1\\clean\\reflist.dbf");
  installFile("rsg_reflist.ini", "rsg_reflist.ini");
  installFile("unionref_rsg.ini", "unionref_rsg.ini");
  table("unionref", "a", "unionref_rsg.dbf",
        {{{"CONFTYPE", "Региональная подгруппа инициативной группы по проведению референдума"},
          {"DIASG", "10.06.2026"},
          {"NDP1", "Руководитель подгруппы"},
          {"NLP1", "Е.К. Миронова"},
          {"SNAM", "Тверская область"}}});
  // Number 2 is stored before number 1, so the order of the rows in the table and the order by
  // LNUM are different.
  table("reflist", "a", "rsg_reflist.dbf",
        {{{"LNUM", "2"},
          {"LAST_NAME", "Зуев"},
          {"FIRST_NAME", "Павел"},
          {"MID_NAME", "Ильич"},
          {"DATE_BIRTH", "05.05.1980"},
          {"SCODE", "Тверская область"},
          {"TOWN", "г. Ржев"},
          {"STREET", "ул. Ленина, д. 3"},
          {"DTYPE", "паспорт"},
          {"DSERIAL", "28 05"},
          {"DNUMBER", "123456"},
          {"DDATE", "01.06.2005"},
          {"DPLACE", "ОВД г. Ржева"}},
         {{"LNUM", "1"},
          {"LAST_NAME", "Миронова"},
          {"FIRST_NAME", "Елена"},
          {"MID_NAME", "Кирилловна"},
          {"DATE_BIRTH", "11.11.1975"},
          {"SCODE", "Тверская область"},
          {"TOWN", "г. Тверь"},
          {"STREET", "пр-т Чайковского, д. 9, кв. 2"},
          {"DTYPE", "паспорт"},
          {"DSERIAL", "28 01"},
          {"DNUMBER", "654321"},
          {"DDATE", "12.12.2001"},
          {"DPLACE", "УВД г. Твери"}}});
  printing::PrintSubgroupMembers(context());
  expectPage("members_irpg");
}

TEST_F(MemberDocuments, PartyMembersAndPersonsOutsideTheList) {
  // Made without rows; the path it returns is where addPerson then appends.
  const QString persons = table("plist", "a", "persons.dbf");
  addPerson(persons, {"KA", "Орлова", "Анна", "Сергеевна", "14.02.1978", "1"});
  addPerson(persons, {"KB", "Белов", "Игорь", "Петрович", "03.09.1969", "0"});
  // Both persons are on the list, one in group 1 with PMEMBER 0 and one in group 0 with PMEMBER 1,
  // so the two differ in both respects.
  table("p2list", "a", "p2list.dbf",
        {{{"RGNUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "KB"}},
         {{"RGNUM", "0"}, {"LNUM", "1"}, {"PERSONCODE", "KA"}}});
  printing::PrintPartyMembers(context(), false);
  expectPage("ppmem");

  // The next print gets a table set in another folder, "t", with a third person; the tables in "a"
  // stay as the first print used them.
  const QString working = table("plist", "t", "persons.dbf");
  addPerson(working, {"KA", "Орлова", "Анна", "Сергеевна", "14.02.1978", "1"});
  addPerson(working, {"KB", "Белов", "Игорь", "Петрович", "03.09.1969", "0"});
  // KC has neither a middle name nor a birth date. He is stored last although his surname comes
  // first in the alphabet.
  addPerson(working, {"KC", "Абрамов", "Олег", "", "", "0"});
  // The list names KA alone, so KB and KC are the persons outside it.
  table("p2list", "t", "p2list.dbf", {{{"RGNUM", "0"}, {"LNUM", "1"}, {"PERSONCODE", "KA"}}});
  printing::PrintPersonsOutsideList(context(), "p2list.dbf", [] {});
  expectPage("persons_list");

  // Must follow the print above: the macro is run directly on persons.doc, and the carrier's ini
  // file is all this test writes between the two pages.
  printing::WriteListIniCarrier(*engine, "Северный");
  engine->RunWordMacro(path("d", "persons.doc"), 1, 0, 1);
  expectPage("persons_carrier");
}

} // namespace
