/*
 * Builds a campaign folder around one person, P1, and hands out TForm7 forms over it. SetUp writes
 * the settings, lists, templates and persons table, then opens that table. makeForm prepares the
 * declaration copies and passes the form the open table with the same key names and values, so a
 * test puts its declaration rows into the actual folder before calling it. The forms share the
 * fixture's person table, and an edit left pending in it reaches the next form.
 */
#pragma once
// Campaign 1 with what the personal-data form reads: settings.ini, edu.ini,
// doc.ini and sbase.dbf in the list folder, the clean declaration templates,
// a persons table made from the plist template with one person, and the
// person's declaration copies with their tag lines.
#include "candidate/xkddata.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "support/engine_tables_fixture.h"

#include <QDateTime>
#include <QFile>
#include <memory>

class Form7Fixture : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    writeSettings("vtype=1\r\nfp82=0\r\n");
    writeText("base1\\list\\edu.ini", "[edu]\r\nвысшее=\r\nсреднее=\r\n");
    writeText("base1\\list\\doc.ini", "[doc]\r\nпаспорт гражданина РФ=99 99 999999\r\n"
                                      "временное удостоверение личности гражданина РФ=S S\r\n");
    table("sbase", "l", "sbase.dbf",
          {{{"SCODE", "77"}, {"SNAME", "Москва"}}, {{"SCODE", "50"}, {"SNAME", "Московская область"}}});
    installListFiles();
    for (const QString& name : tdbengine::DeclarationTables())
      copyTemplate(name.chopped(4), "base1\\clean\\" + name);
    personsPath = table("plist", "t", "persons.dbf",
                        {{{"PERSONCODE", "P1"},
                          {"LAST_NAME", "Иванов"},
                          {"FIRST_NAME", "Иван"},
                          {"MID_NAME", "Иванович"},
                          {"DATE_BIRTH", "01.02.1970"},
                          {"JPOS", "инженер"},
                          {"ECODE", "высшее"},
                          {"LPLACE", "г. Энск"},
                          {"ABIRTH", "г. Энск"},
                          {"DTYPE", "паспорт гражданина РФ"},
                          {"DSERIAL", "45 07"},
                          {"DNUMBER", "123456"},
                          {"DDATE", "10.10.2000"},
                          {"DPLACE", "ОВД"},
                          {"PMEMBER", "1"}}});
    // Opened once and lent to the forms as a bare pointer, so it has to outlive each of them.
    person = std::make_unique<platform::Table>(personsPath);
    person->open();
  }

  // The reference lists and the declaration tables' dictionaries as installed.
  void installListFiles() {
    for (const char* stem :
         {"country",  "itype",   "rtype", "ltype",   "ptype",    "ttype",  "atype",    "antype",   "otype",
          "soreason", "optype",  "utype", "ureason", "ocontent", "ssrole", "ooreason", "income",   "property",
          "carz",     "account", "stock", "opaper",  "usage",    "obeez",  "ppowners", "cpowners", "flc"}) {
      const QString name = QString::fromLatin1(stem) + ".ini";
      const QString target = drive.host(engine->ListDir() + name);
      // QFile::copy refuses to overwrite, so a file already there has to go first.
      QFile::remove(target);
      ASSERT_TRUE(QFile::copy(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/") + name, target)) << stem;
      // The copy inherits the source's permissions, and tests rewrite some of these lists, so
      // writing is allowed explicitly.
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
  }

  void writeSettings(const QString& defaults) {
    writeText("base1\\list\\settings.ini", "[defaults]\r\n" + defaults);
  }
  QString listDir() const { return engine->ListDir(); }
  // Reads the first row through the file's path, not through the open person table, so it shows
  // what was stored. A file without rows gives an empty string.
  QString field(const QString& name) const { return column(personsPath, name).value(0); }

  // A form over the person for a list; the proportional list's copies are
  // prepared for the person's code.
  std::unique_ptr<TForm7> makeForm(const QString& listName) {
    detailTables = engine->PrepareDeclarationCopies({"PERSONCODE"}, {"P1"});
    auto form =
        std::make_unique<TForm7>(nullptr, engine.get(), listName, personsPath, listDir(), person.get(),
                                 QStringList({"PERSONCODE"}), QStringList({"P1"}), detailTables);
    // The same day as P1's DATE_BIRTH; the document date rules measure the age from this member.
    form->BirthDate = "01.02.1970";
    return form;
  }

  QString personsPath;
  std::unique_ptr<platform::Table> person;
  QStringList detailTables;
  // Today is 20.05.2026 for the date rules, whatever day the tests run.
  FixedClock clock{QDateTime(QDate(2026, 5, 20), QTime(12, 0))};
};
