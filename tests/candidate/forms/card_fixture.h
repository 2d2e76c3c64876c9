#pragma once
// Campaign 1 set up as a governor's election: settings.ini, code.ini, flc.ini
// and the family table's dictionary in the list folder, the clean declaration
// templates, and the card's working pres.dbf and jlist.dbf in the temporary
// folder; and a card over them.
#include "candidate/xpres.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dbcontrols.h"
#include "support/engine_tables_fixture.h"
#include "support/form_driver.h"

#include <QFile>
#include <memory>

// Replaces the edit's text as a person types it.
inline void typeInto(platform::DBEdit* edit, const QString& text) {
  edit->selectAll();
  typeText(edit, text);
}

class CardFixture : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    dialogs.verify(); // the operator's question of the engine
    writeSettings("cobool=0\r\n");
    writeText("base1\\list\\code.ini", "[code]\r\nПП=\r\nРО=\r\nСМ=\r\n");
    writeText("base1\\list\\flc.ini", "[separators]\r\n-=\r\n[names]\r\n1=\r\n");
    writeText("base1\\list\\headers.ini", "[headers]\r\npres.dbf=Сведения о кандидате на должность\r\n");
    const QString dictionary = drive.host(engine->ListDir() + "jlist.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/jlist.ini"), dictionary));
    QFile::setPermissions(dictionary, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& name : tdbengine::DeclarationTables())
      copyTemplate(name.chopped(4), "base1\\clean\\" + name);
  }

  void writeSettings(const QString& defaults) {
    writeText("base1\\list\\settings.ini",
              "[defaults]\r\ndvote=13.09.2026\r\nminage_pres=30\r\nurovproved=2\r\nsubjcod=69\r\n" +
                  defaults);
  }

  // The header of a party's candidate and the card's persons: the candidate
  // "CAND", his wife "WIFE" and their son "KID".
  void partyCard() {
    pres = table("pres", "t", "pres.dbf",
                 {{{"CONFNAME", "\"Союз труда\""},
                   {"CONFTYPE", "съезда"},
                   {"CODE", "ПП"},
                   {"DLS", "Председатель партии"},
                   {"NLS", "В.Н. Крылов"},
                   {"HW", "жена"},
                   {"RLAST_NAME", "Рябинина"},
                   {"RF_NAME", "Олега"},
                   {"RMID_NAME", "Владимировича"}}});
    jlist = table("jlist", "t", "jlist.dbf",
                  {{{"LNUM", "1"},
                    {"PERSONCODE", "CAND"},
                    {"LAST_NAME", "Рябинин"},
                    {"FIRST_NAME", "Олег"},
                    {"MID_NAME", "Владимирович"},
                    {"DATE_BIRTH", "19.03.1971"}},
                   {{"LNUM", "2"},
                    {"PERSONCODE", "WIFE"},
                    {"LAST_NAME", "Рябинина"},
                    {"FIRST_NAME", "Екатерина"},
                    {"MID_NAME", "Юрьевна"},
                    {"DATE_BIRTH", "02.08.1974"},
                    {"RELATION", "жена"}},
                   {{"LNUM", "3"},
                    {"PERSONCODE", "KID"},
                    {"LAST_NAME", "Рябинин"},
                    {"FIRST_NAME", "Артем"},
                    {"MID_NAME", "Олегович"},
                    {"DATE_BIRTH", "15.05.2012"},
                    {"RELATION", "сын"}}});
  }

  // A card nobody has saved yet: the header empty, the two persons without
  // codes.
  void newCard() {
    pres = table("pres", "t", "pres.dbf", {{{"CODE", ""}}});
    jlist = table("jlist", "t", "jlist.dbf", {{{"LNUM", "1"}}, {{"LNUM", "2"}}});
  }

  std::unique_ptr<TxPrez> makeCard(bool regional = true) {
    auto card = std::make_unique<TxPrez>(nullptr, engine.get());
    card->TablePath = pres;
    card->PersonsPath = jlist;
    card->SettingsFolder = engine->ListDir();
    card->RegionalCandidate = regional;
    return card;
  }

  // A declaration row of the actual folder.
  void declarationRow(const char* name, const QString& code, const QStringList& identity) {
    table(name, "a", QString::fromLatin1(name) + ".dbf",
          {{{"PERSONCODE", code},
            {"LAST_NAME", identity[0]},
            {"FIRST_NAME", identity[1]},
            {"MID_NAME", identity[2]},
            {"DATE_BIRTH", identity[3]}}});
  }

  // The first row's field set in the file.
  static void setFirstRow(const QString& tablePath, const QString& field, const QString& value) {
    platform::Table t(tablePath);
    t.open();
    t.edit();
    t.fieldByName(field)->setAsString(value);
    t.post();
  }

  static void type(platform::DBEdit* edit, const QString& text) { typeInto(edit, text); }

  QString pres, jlist;
  const QStringList candidate = {"Рябинин", "Олег", "Владимирович", "19.03.1971"};
  const QStringList wife = {"Рябинина", "Екатерина", "Юрьевна", "02.08.1974"};
  const QStringList son = {"Рябинин", "Артем", "Олегович", "15.05.2012"};
};
