#pragma once
// Campaign 1 with its list folder and actual tables for the per-list checks:
// list-folder files written as text, list tables made from their templates
// with rows given field by field, and one report list.
#include "support/engine_tables_fixture.h"

#include "platform/core/dataset.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One record: field name -> text; fields it does not name stay blank.
using Record = QMap<QString, QString>;

// A record with the four identity fields and more.
inline Record person(const QString& last, const QString& first, const QString& middle, const QString& birth,
                     const Record& more = {}) {
  Record r{{"LAST_NAME", last}, {"FIRST_NAME", first}, {"MID_NAME", middle}, {"DATE_BIRTH", birth}};
  for (auto it = more.cbegin(); it != more.cend(); ++it)
    r.insert(it.key(), it.value());
  return r;
}

// A record with the changes made over it.
inline Record changed(Record r, const Record& changes) {
  for (auto it = changes.cbegin(); it != changes.cend(); ++it)
    r.insert(it.key(), it.value());
  return r;
}

// A person of the numbered lists (ulist and the tables made from its
// template) that every list's rules find complete.
inline Record completePerson(int number, const Record& changes = {}) {
  return changed(person("Иванов", "Иван", "Иванович", "01.02.1960",
                        {{"LNUM", QString::number(number)},
                         {"JPOS", "юрист"},
                         {"SCODE", "Москва"},
                         {"DTYPE", "паспорт гражданина РФ"},
                         {"DSERIAL", "45 11"},
                         {"POWERS_ADD", "подписывать документы"},
                         {"ROSNAME", "Москва"},
                         {"RONAME", "Московское отделение"}}),
                 changes);
}

// A complete candidate of the proportional list, a party member.
inline Record completeCandidate(int group, int number, const Record& changes = {}) {
  return changed(person("Иванов", "Иван", "Иванович", "01.02.1960",
                        {{"RGNUM", QString::number(group)},
                         {"LNUM", QString::number(number)},
                         {"DPLACE", "ОВД"},
                         {"PMEMBER", "1"}}),
                 changes);
}

class ChecksFixture : public EngineTablesFixture {
protected:
  // A file of the list folder.
  void listFile(const QString& name, const QString& text) { writeText("base1\\list\\" + name, text); }

  // The actual table made from the schema's template, with the records.
  QString listTable(const QString& schema, const QString& name, const QList<Record>& records) {
    const QString p = table(schema, "a", name);
    platform::Table t(p);
    t.open();
    for (const Record& r : records) {
      t.append();
      for (auto it = r.cbegin(); it != r.cend(); ++it)
        t.fieldByName(it.key())->setAsString(it.value());
      t.post();
    }
    return p;
  }

  QStringList report;
};

// Lines of a text given with "\n" between them.
inline QStringList lines(const QString& text) {
  return text.split(u'\n');
}
