/*
 * Builds a list of persons from a database table or, when the table is absent or skipped, from
 * out-folder texts picked by a substring of the table's path. Both routes turn a record or line
 * into a PersonIdentity and hand it to addRow. A table that exists settles the matter even with no
 * records: the texts are not tried. Table errors pass to the caller, while a text's
 * platform::Error ends in a box.
 */
#include "export/chooserrows.h"

#include "engine/hashtext.h"
#include "engine/personindex.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/textfile.h"

namespace {

// lines and rowKeys grow together, so one index serves both; rowPersonKeys grows only when
// personKey is true, so its indexes match theirs only if no earlier row went without.
void addRow(ChooserRows& rows, const PersonIdentity& person, const QString& key, bool personKey) {
  rows.lines << PersonDisplayName(person);
  rows.rowKeys << key;
  if (personKey)
    rows.rowPersonKeys << hashtext::personLineKey(person.lastName, person.firstName, person.midName,
                                                  person.birthDate);
}

// The four identity values from the fields at positions first..first+3 (from 0).
PersonIdentity personAt(const QStringList& fields, int first) {
  return {hashtext::at(fields, first), hashtext::at(fields, first + 1), hashtext::at(fields, first + 2),
          hashtext::at(fields, first + 3)};
}

QString keyOf(const PersonIdentity& p) {
  return hashtext::personLineKey(p.lastName, p.firstName, p.midName, p.birthDate);
}

// The non-empty lines of a text in the out folder; none when it is missing.
QStringList textLines(const QString& path) {
  QStringList lines;
  if (!platform::files::fileExists(path)) return lines;
  platform::TextFileReader in(path);
  try {
    if (!in.open()) throw platform::Error(QStringLiteral("Не удалось открыть файл %1").arg(path));
    QString line;
    while (in.readLine(line))
      if (!line.isEmpty()) lines << line;
  } catch (const platform::Error& e) {
    // A damaged text lists nobody rather than some of its persons.
    platform::dialogs().message(e.message(), QStringLiteral("Ошибка!"), platform::Buttons::Ok,
                                platform::Icon::Error);
    return {};
  }
  return lines;
}

} // namespace

ChooserRows LoadChooserRows(const tdbengine& engine, const QString& tablePath, ChooserSource source) {
  ChooserRows rows;
  if (source == ChooserSource::TableFirst && platform::files::fileExists(tablePath)) {
    platform::Table table(tablePath);
    table.setReadOnly(true);
    table.open();
    // Reads the record the table stands on, so a row must be built before next() moves on.
    const auto text = [&table](const char* field) {
      return table.fieldByName(QLatin1String(field))->asString();
    };
    for (table.first(); !table.eof(); table.next())
      addRow(rows, {text("LAST_NAME"), text("FIRST_NAME"), text("MID_NAME"), text("DATE_BIRTH")},
             text("PERSONCODE"), true);
    return rows;
  }
  // Case-sensitive and over the whole path, folders included; a path holding both names gets both
  // sets of rows, these first.
  if (tablePath.contains(QLatin1String("plist"))) {
    for (const QString& line :
         textLines(engine.PathOf(QStringLiteral("o"), QStringLiteral("kand_pr_s.txt")))) {
      const PersonIdentity person = personAt(hashtext::splitAll(line), 2);
      addRow(rows, person, keyOf(person), false);
    }
  }
  if (tablePath.contains(QLatin1String("jlist"))) {
    for (const QString& line :
         textLines(engine.PathOf(QStringLiteral("o"), QStringLiteral("union_gl.txt")))) {
      const QStringList fields = hashtext::splitAll(line);
      // Candidate before relative: CutCandidateDeclarationTexts takes the person keys by position,
      // so one line gives keys[0] and keys[1].
      addRow(rows, personAt(fields, 1), QString(), true);
      addRow(rows, personAt(fields, 10), QString(), true);
    }
  }
  return rows;
}
