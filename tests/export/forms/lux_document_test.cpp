// The candidate's declaration document of the medium, made by the real
// document engine from the per-person texts of candidate and spouse and
// compared with the expected document (tests/export/forms/expected/, UTF-8).
#include "engine/xdbengine.h"
#include "platform/core/office.h"
#include "platform/widgets/document_office.h"
#include "support/engine_tables_fixture.h"

#include <QFile>

namespace {

const QString kExpected = QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/export/forms/expected/");

class LuxDocument : public EngineTablesFixture {
protected:
  // The base set-up runs first, because the lines after it already use the drive and the engine.
  void SetUp() override {
    EngineTablesFixture::SetUp();
    QFile source(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/d_lux_p07.doc"));
    // A missing template stops the test here, so the engine is not run without its document.
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    drive.writeFile(path("d", "d_lux_p07.doc"), source.readAll());
    // The out folder is asked of the engine at each call of the lambda, not fixed here; the lambda
    // holds this fixture, so it must not be used after the test ends.
    platform::installDocumentEngine([this] { return engine->PathOf("o", QString()); });
  }
  void TearDown() override { platform::setOfficeFactory(nullptr); }
};

TEST_F(LuxDocument, CandidateAndSpouseEachUnderTheirSections) {
  // One row carries both persons: the candidate's name and birth date near the start, the spouse's
  // after them. The same names and dates open the rows of the texts below.
  writeText("out\\union_gl.txt",
            "Партия «Зеленый край»#Соколов#Андрей#Викторович#12.05.1965#ПС#1##01.06.2027#ПП"
            "#Соколова#Марина#Петровна#03.03.1968#супруга#Соколова#Андрея#Викторовича\r\n");
  writeText("out\\doxod.txt",
            "Соколов#Андрей#Викторович#12.05.1965#заработная плата###"
            "ООО \"Волжский хлеб\"#####1250000,00\r\n"
            "Соколов#Андрей#Викторович#12.05.1965#проценты по вкладам###ПАО Сбербанк#####8400,50\r\n");
  writeText("out\\doxod2.txt",
            "Соколова#Марина#Петровна#03.03.1968#пенсия###Социальный фонд#####240000,00\r\n");
  // This flat and both rows of ppowners.txt below carry number 1, so the number alone can't say
  // whose co-owner is whose; the name and birth date must match too.
  writeText("out\\nedv.txt", "Соколов#Андрей#Викторович#12.05.1965#1#квартира###долевая#1#2#Россия"
                             "#69#Тверская область, г. Тверь#ул. Советская, д. 12, кв. 4#64,3\r\n");
  writeText("out\\trans2.txt", "Соколова#Марина#Петровна#03.03.1968#1#легковой автомобиль#Лада Веста#2019"
                               "#индивидуальная\r\n");
  // The co-owners come whole; each stands under the row of its own person.
  writeText("out\\ppowners.txt", "Соколов#Андрей#Викторович#12.05.1965#1#Соколов#Илья#Андреевич\r\n"
                                  "Соколова#Марина#Петровна#03.03.1968#1#Чужой#Совладелец#\r\n");
  writeText("out\\cpowners2.txt", "Соколова#Марина#Петровна#03.03.1968#1#####ООО \"Лизинг\"\r\n");
  // The cut leaves every person's file, empty where he has nothing of a kind.
  for (const char* kind :
       {"akcii", "cenbm", "deneg", "doxod", "nedv", "nedv_ob", "prch_ob", "trans", "ppowners", "cpowners"})
    for (const char* suffix : {"", "2"}) {
      const QString name = QStringLiteral("out\\%1%2.txt").arg(kind, suffix);
      // Ten kinds with two suffixes make 20 names. Six were written above, such as doxod.txt and
      // trans2.txt, and the check keeps their rows; the other 14 are created empty.
      if (!exists(name)) writeText(name, QString());
    }
  ASSERT_TRUE(engine->RunWordMacro(path("d", "d_lux_p07.doc"), 0, 1));
  const QString made = readText("out\\ist_dxd.doc");
  QFile f(kExpected + "d_lux_p07.html");
  // An expected file that can't be opened reads as empty text, so a document with any content
  // still fails the comparison.
  const QString expected = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  if (made != expected) {
    const QString written = QStringLiteral(ROSTERRA_BINARY_DIR "/d_lux_p07.html");
    QFile out(written);
    // Saved as UTF-8, like the expected document, so the two can be compared directly; the failure
    // is reported even if this file can't be opened.
    if (out.open(QIODevice::WriteOnly)) out.write(made.toUtf8());
    ADD_FAILURE() << "ist_dxd.doc differs; the document made is in " << written.toStdString();
  }
}

} // namespace
