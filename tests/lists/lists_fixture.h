#pragma once
// Campaign 1 with the clean templates of the lists (persons, link, district
// and declaration tables), an engine over it, and helpers that put persons
// and list rows into its working (temporary) or actual folder.
#include "support/db_fixture.h"
#include "support/engine_tables_fixture.h"

#include <QList>
#include <QStringList>

class ListsFixture : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    for (const char* name : {"plist", "ulist", "p2list", "obase", "income", "tincome", "account", "property",
                             "carz", "ppowners", "cpowners", "obeez", "opaper", "stock", "usage"})
      copyTemplate(name, QStringLiteral("base1\\clean\\%1.dbf").arg(name));
  }

  // A person: code, last, first, middle name, birth date.
  struct Person {
    QString code, last, first, mid, birth;
  };

  // The persons table of a folder kind made from its template with the persons.
  QString persons(const QString& kind, const QString& name, const QList<Person>& list) {
    const QString p =
        table(name == QLatin1String("persons.dbf") || name == QLatin1String("plist.dbf") ? "plist" : "ulist",
              kind, name);
    platform::Table t(p);
    t.open();
    for (const Person& person : list) {
      t.append();
      t.fieldByName("PERSONCODE")->setAsString(person.code);
      t.fieldByName("LAST_NAME")->setAsString(person.last);
      t.fieldByName("FIRST_NAME")->setAsString(person.first);
      t.fieldByName("MID_NAME")->setAsString(person.mid);
      t.fieldByName("DATE_BIRTH")->setAsString(person.birth);
      t.post();
    }
    return p;
  }

  // A link table of a folder kind: rows "RGNUM|ONUM|LNUM|PERSONCODE".
  QString links(const QString& kind, const QString& name, const QStringList& rowTexts) {
    const QString p = table("p2list", kind, name);
    platform::Table t(p);
    t.open();
    for (const QString& text : rowTexts) {
      const QStringList v = text.split(u'|');
      t.append();
      t.fieldByName("RGNUM")->setAsString(v.value(0));
      t.fieldByName("ONUM")->setAsString(v.value(1));
      t.fieldByName("LNUM")->setAsString(v.value(2));
      t.fieldByName("PERSONCODE")->setAsString(v.value(3));
      t.post();
    }
    return p;
  }

  // Districts of the list folder's obase.dbf: "ONUM|ONAME" each.
  void districts(const QStringList& rowTexts) {
    const QString p = table("obase", "l", "obase.dbf");
    platform::Table t(p);
    t.open();
    for (const QString& text : rowTexts) {
      const QStringList v = text.split(u'|');
      t.append();
      t.fieldByName("ONUM")->setAsString(v.value(0));
      t.fieldByName("ONAME")->setAsString(v.value(1));
      t.post();
    }
  }

  void settings(const QString& defaults) {
    writeText("base1\\list\\settings.ini", "[defaults]\r\n" + defaults);
  }
  void regroups(const QStringList& groups) {
    QString text = "[regroups]\r\n";
    for (const QString& g : groups)
      text += g + "=\r\n";
    writeText("base1\\list\\regroups.ini", text);
  }
};
