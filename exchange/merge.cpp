/*
 * Joins the rows of an imported table to a base table and finds people who may already be known
 * there. MergeImportedTable is the whole path: the deletions built from the replace list run
 * first, then both tables are opened and the rows are appended one by one, and the values that did
 * not fit go back to the caller as a list. Separately, the look-alike search cuts a display name
 * into four fields and looks up each combination of three in an index built from an ini file.
 */
#include "exchange/merge.h"

#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <QSet>

namespace exchange {

namespace {

constexpr int kCodesPerStatement = 10;

struct NameParts {
  QString last, first, mid, date;
};

// The display name "last first middle, date" cut into its four parts.
NameParts splitDisplayName(const QString& displayName) {
  // For "A B C, D" the last name is A and the rest "B C, D"; its comma is at 3 and its blank at 1,
  // so first is B, mid is C and the date starts at 5 with D.
  NameParts parts;
  const int blank = displayName.indexOf(QLatin1Char(' '));
  parts.last = blank < 0 ? displayName : displayName.left(blank);
  const QString rest = blank < 0 ? QString() : displayName.mid(blank + 1);
  int comma = rest.indexOf(QLatin1Char(','));
  // Without a comma the names run to the end, and the mid() for the date starts past it and gives
  // an empty date.
  if (comma < 0) comma = rest.size();
  // Only the part before the comma is searched: in "B, D" the blank after the comma must not start
  // a middle name.
  const int secondBlank = rest.left(comma).indexOf(QLatin1Char(' '));
  if (secondBlank >= 0) {
    parts.first = rest.left(secondBlank);
    parts.mid = rest.mid(secondBlank + 1, comma - secondBlank - 1);
  } else {
    parts.first = rest.left(comma);
  }
  parts.date = rest.mid(comma + 2);
  return parts;
}

// Leaves out the date, the middle name, the last name and the first name in turn. The keys are
// looked up as whole strings, so the index must use the same field order; an empty field keeps its
// place, as in A#B#.
QStringList threeFieldKeys(const NameParts& p) {
  const QChar s = QLatin1Char('#');
  return {p.last + s + p.first + s + p.mid, p.last + s + p.first + s + p.date,
          p.first + s + p.mid + s + p.date, p.last + s + p.mid + s + p.date};
}

QString rowPerson(platform::Table& target) {
  auto text = [&](const char* name) {
    platform::Field* field = target.findField(QLatin1String(name));
    return field ? field->asString() : QString();
  };
  return text("LAST_NAME") + QLatin1Char(' ') + text("FIRST_NAME") + QLatin1Char(' ') + text("MID_NAME");
}

// Deletes the target's rows of the person, compared exactly.
void deletePersonRows(platform::Table& target, const QString& code) {
  // An empty code would match the rows that have none and delete them.
  if (code.isEmpty()) return;
  platform::Field* field = target.fieldByName(QStringLiteral("PERSONCODE"));
  target.first();
  while (!target.eof()) {
    // The loop steps on only when the row stays: after a deletion it relies on deleteRecord
    // leaving the following row current, and a next() there would skip that row.
    if (field->asString() == code)
      target.deleteRecord();
    else
      target.next();
  }
}

} // namespace

QString FormatPersonKey(const QString& hashKey) {
  // A key with fewer than four parts is accepted, the absent ones being empty, and any further '#'
  // stays in the last part. A#B##D becomes "A B, D".
  const QStringList parts = hashKey.split(QLatin1Char('#'));
  const QString a = parts.value(0);
  const QString b = parts.value(1);
  const QString c = parts.value(2);
  const QString d = parts.mid(3).join(QLatin1Char('#'));
  QString result = a + QLatin1Char(' ') + b;
  if (!c.isEmpty()) result += QLatin1Char(' ') + c;
  return result + QStringLiteral(", ") + d;
}

LookAlikeIndex::LookAlikeIndex(const QString& indexPath) {
  if (!platform::files::fileExists(indexPath)) return;
  for (const auto& [section, keys] : platform::IniFile(indexPath).readAllSections()) {
    // The list's size before the section is added is that section's number. A key already known
    // keeps its number, so one held by sections 2 and 7 stays at 2.
    for (const QString& key : keys)
      if (!firstSection_.contains(key)) firstSection_.insert(key, int(sections_.size()));
    sections_ << section;
  }
}

QString LookAlikeIndex::find(const QString& displayName) const {
  // The first section holding any of the keys: what a walk through the
  // sections in file order would meet first.
  int first = -1;
  for (const QString& key : threeFieldKeys(splitDisplayName(displayName))) {
    const auto it = firstSection_.constFind(key);
    if (it != firstSection_.constEnd() && (first < 0 || *it < first)) first = *it;
  }
  return first < 0 ? QString() : sections_[first];
}

QString FindThreeOfFourMatch(const tdbengine& engine, const QString& displayName) {
  return LookAlikeIndex(engine.PathOf(QStringLiteral("a"), QStringLiteral("p34list.ini"))).find(displayName);
}

QStringList ReplaceStatements(const QString& targetPath, const QStringList& codes) {
  QStringList statements;
  // 23 codes give statements of 10, 10 and 3, and no codes give no statement, so an empty IN list
  // cannot arise.
  for (int from = 0; from < codes.size(); from += kCodesPerStatement) {
    QStringList quoted;
    for (const QString& code : codes.mid(from, kCodesPerStatement))
      quoted << platform::sqlQuote(code);
    statements << QStringLiteral("DELETE FROM ") + platform::sqlQuote(targetPath) +
                      QStringLiteral(" WHERE PERSONCODE IN (") + quoted.join(QStringLiteral(", ")) +
                      QStringLiteral(") ");
  }
  return statements;
}

QList<LostValue> CopyImportedRecords(platform::Table& imported, platform::Table& target,
                                     const QStringList& skip) {
  const bool personsTable = target.tableName().contains(QLatin1String("persons"), Qt::CaseInsensitive);
  const bool totalIncome = target.tableName().contains(QLatin1String("tincome"), Qt::CaseInsensitive);
  platform::Field* code = imported.fieldByName(QStringLiteral("PERSONCODE"));
  const QSet<QString> skipped(skip.begin(), skip.end());
  QList<LostValue> lost;
  for (imported.first(); !imported.eof(); imported.next()) {
    const QString personCode = code->asString();
    if (skipped.contains(personCode)) continue;
    // Runs before each row is appended, so of two imported rows with the same code the later one
    // remains.
    if (totalIncome) deletePersonRows(target, personCode);
    target.last();
    target.append();
    QList<QPair<QString, QString>> failed;
    for (int k = 0; k < imported.fieldCount(); ++k) {
      const platform::Field* from = imported.field(k);
      const QString value = from->asString();
      platform::Field* to = target.findField(from->name());
      if (!to) {
        // An empty value loses nothing, so only a filled one is reported.
        if (!value.isEmpty()) failed << qMakePair(from->name(), QStringLiteral("в таблице нет такого поля"));
        continue;
      }
      // Caught for each field: a refused value costs only itself, and the row still goes in with
      // the rest.
      try {
        to->setAsString(value);
      } catch (const platform::Error& error) {
        failed << qMakePair(to->name(), error.message());
      }
    }
    // Read once the fields are set, because only then does the new row hold the person's names;
    // the failures are therefore gathered without them first.
    const QString person = rowPerson(target);
    for (const auto& [field, cause] : failed) {
      lost << LostValue{field, person, cause};
      if (personsTable)
        platform::dialogs().message(QStringLiteral("Ошибка в поле ") + field + QStringLiteral(" у персоны ") +
                                        person,
                                    QStringLiteral("Ошибка!"), platform::Buttons::Ok, platform::Icon::Error);
    }
    target.post();
  }
  return lost;
}

QList<LostValue> MergeImportedTable(const QString& targetPath, const QString& importedPath,
                                    const QStringList& skip, const QStringList& replace) {
  // The deletions must precede the copy, or they would also remove the imported rows that carry
  // the same codes.
  for (const QString& statement : ReplaceStatements(targetPath, replace)) {
    platform::Query query;
    query.setSql(statement);
    query.execSql();
  }
  platform::Table imported(importedPath);
  imported.setReadOnly(true);
  imported.open();
  platform::Table target(targetPath);
  target.open();
  return CopyImportedRecords(imported, target, skip);
}

} // namespace exchange
