/*
 * Works on persons across the campaign's tables: draws unused person codes, puts names into proper
 * case, carries renames and personal details from one table to another, and posts single values. A
 * person is given either by code or by an identity list of last name, first name, middle name and
 * birth date, in that order. Renames run as one bound UPDATE per table, while detail copies locate
 * the person in both datasets and copy field by field as text. The random generator is the only
 * changing state kept between calls.
 */
#include "persons/routines.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/keyboard.h"
#include "platform/core/textutil.h"

#include <QSet>
#include <random>

namespace {

std::mt19937& codeGenerator() {
  // Created and seeded on first use, then shared by every draw and by SeedPersonCodes.
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

QString drawCode(int n) {
  static const QString alphabet = QString::fromLatin1(kPersonCodeAlphabet);
  // Both bounds are inclusive, hence the size less one.
  std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
  QString code;
  code.reserve(n);
  for (int i = 0; i < n; ++i)
    code += alphabet.at(pick(codeGenerator()));
  return code;
}

// The order is that of the identity lists: index i here names the field for element i there, and
// index 3 is the birth date.
const char* const kIdentityFields[] = {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"};

// Callers index the list from 0 to 3, so its length is checked before any table is opened or
// changed.
void requireIdentity(const QStringList& identity) {
  if (identity.size() != 4)
    throw platform::Error(QStringLiteral("Персона задаётся фамилией, именем, отчеством и датой рождения"));
}

// Puts the record into edit state unless it already holds unposted changes.
void editRecord(platform::DataSet& dataset) {
  // A record already being edited or inserted is left alone, so its unposted values are kept.
  if (dataset.state() == platform::DataSetState::Browse) dataset.edit();
}

// "FIELD=:p" for a value, "FIELD IS NULL" for the empty one (a blank field is
// the empty text and null alike), so an empty value matches only a blank field.
QString exactCondition(const QString& field, const QString& parameter, const QString& value) {
  return value.isEmpty() ? field + QStringLiteral(" IS NULL") : field + QStringLiteral("=:") + parameter;
}

// Sets the four identity fields of the rows meeting the condition, in one
// statement whose values are all bound.
void renameWhere(const QString& tablePath, const QStringList& conditions, const QStringList& newIdentity,
                 const QList<QPair<QString, QString>>& conditionValues) {
  // A table name cannot be a bound parameter, so the path is quoted into the text. The SET part
  // reads LAST_NAME=:N0, FIRST_NAME=:N1, MID_NAME=:N2, DATE_BIRTH=:N3.
  QString sql = QStringLiteral("UPDATE ") + platform::sqlQuote(tablePath) + QStringLiteral(" SET ");
  for (int i = 0; i < 4; ++i)
    sql += (i ? QStringLiteral(", ") : QString()) + QLatin1String(kIdentityFields[i]) +
           QStringLiteral("=:N") + QString::number(i);
  sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  platform::Query query;
  query.setSql(sql);
  for (int i = 0; i < 4; ++i)
    query.bindValue(QStringLiteral("N") + QString::number(i), newIdentity[i]);
  // The conditions use names beginning with O or C, so they cannot clash with the new values N0 to
  // N3.
  for (const auto& [name, value] : conditionValues)
    query.bindValue(name, value);
  query.execSql();
}

// Locates the person by the four identity fields, exactly.
bool locatePerson(platform::DataSet& dataset, const QStringList& identity) {
  return dataset.locate(QStringLiteral("LAST_NAME;FIRST_NAME;MID_NAME;DATE_BIRTH"), identity);
}

void copyFields(const platform::DataSet& from, platform::DataSet& to, const QStringList& fields) {
  for (const QString& field : fields)
    to.fieldByName(field)->setAsString(from.fieldByName(field)->asString());
}

} // namespace

// ---- Person codes ----------------------------------------------------------

QStringList PersonCodesInUse(tdbengine& engine) {
  // Both the actual tables ("a") and the working copies ("t") are read, so a code in a record not
  // yet put in place counts as used. A file that is missing or has no PERSONCODE field is skipped.
  // A code found in several tables appears several times in the list.
  static const char* const tables[] = {"persons.dbf",  "upersons.dbf",  "rupersons.dbf",
                                       "dpersons.dbf", "kdpersons.dbf", "jlist.dbf"};
  QStringList codes;
  for (const char* kind : {"a", "t"}) {
    for (const char* name : tables) {
      const QString path = engine.PathOf(QLatin1String(kind), QLatin1String(name));
      if (!platform::files::fileExists(path)) continue;
      platform::Table table(path);
      table.setReadOnly(true);
      table.open();
      platform::Field* code = table.findField(QStringLiteral("PERSONCODE"));
      if (!code) continue;
      for (table.first(); !table.eof(); table.next())
        if (!code->isNull()) codes << code->asString();
    }
  }
  return codes;
}

// Draws until a code is not in use. Nothing is reserved: the code counts as taken only once it is
// written to one of the tables read above. A length of zero or less gives an empty string.
QString GeneratePersonCode(tdbengine& engine, int n) {
  if (n <= 0) return QString();
  const QStringList inUse = PersonCodesInUse(engine);
  const QSet<QString> taken(inUse.begin(), inUse.end());
  // Sixteen characters leave no chance of running out; a short code might.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    QString code = drawCode(n);
    if (!taken.contains(code)) return code;
  }
  throw platform::Error(QStringLiteral("Не удалось подобрать свободный код персоны из %1 символов").arg(n));
}

// The same seed repeats the same sequence of draws, though the code returned still depends on
// which ones are in use.
void SeedPersonCodes(std::uint32_t seed) {
  codeGenerator().seed(seed);
}

// ---- Minimum age -----------------------------------------------------------

int MinimumAgeForList(tdbengine& engine, const QString& listName) {
  return CampaignSettings::of(engine).minimumAgeForList(listName);
}

// ---- Names -----------------------------------------------------------------

QStringList NameSeparators(const QString& settingsFolder) {
  QStringList separators =
      platform::IniFile(settingsFolder + QStringLiteral("flc.ini")).readSection(QStringLiteral("separators"));
  // The space is added in code, so names are split at spaces even when flc.ini lists no
  // separators.
  separators << QStringLiteral(" ");
  return separators;
}

// Cuts the text at each separator, then rebuilds it. Only the very first piece gets a capital;
// later pieces keep their first character as typed, and the rest of every piece is lowered. With
// "-" as separator, "АННА-МАРИЯ" gives "Анна-Мария", but "анна-мария" gives "Анна-мария".
QString SplitAndRebuildName(const QString& text, const QStringList& separators, bool foldYo) {
  QStringList pieces;
  QString rest = text;
  while (!rest.isEmpty()) {
    qsizetype split = -1;
    for (const QString& separator : separators) {
      if (separator.isEmpty()) continue;
      const qsizetype at = rest.indexOf(separator);
      // The separator found earliest in the text wins, whatever its place in the list.
      if (at >= 0 && (split < 0 || at < split)) split = at;
    }
    if (split < 0) {
      pieces << rest;
      break;
    }
    // The separator's first character becomes a piece of its own, so the rebuilt text keeps it. At
    // least one character is consumed each round, which ends the loop.
    pieces << rest.left(split) << rest.mid(split, 1);
    rest = rest.mid(split + 1);
  }

  QString result;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const QString& piece = pieces[i];
    // A text that starts with a separator has an empty first piece; it is skipped, and nothing is
    // capitalised.
    if (piece.isEmpty()) continue;
    result += i == 0 ? platform::upperCase(piece.at(0)) : piece.at(0);
    result += platform::lowerCase(piece.mid(1));
  }
  if (foldYo) result.replace(u'ё', u'е').replace(u'Ё', u'Е');
  return result;
}

QString ProperCaseName(const QString& settingsFolder, const QString& text) {
  const platform::IniFile flc(settingsFolder + QStringLiteral("flc.ini"));
  // The number of entries in [names] decides how many passes run; with none the text comes back
  // untouched.
  const qsizetype passes = flc.readSection(QStringLiteral("names")).size();
  if (passes == 0) return text;
  QStringList separators = flc.readSection(QStringLiteral("separators"));
  separators << QStringLiteral(" ");
  QString name = text;
  for (qsizetype i = 0; i < passes; ++i)
    name = SplitAndRebuildName(name, separators);
  return name;
}

void ProperCaseNameField(tdbengine& engine, platform::DataSet& dataset, const QString& fieldName) {
  const QString typed = dataset.fieldByName(fieldName)->asString();
  // Folds ё to е as well, and posts the record even when the name comes out unchanged.
  PostFieldValue(dataset, fieldName, SplitAndRebuildName(typed, NameSeparators(engine.ListDir()), true));
}

// An empty text passes.
bool IsRussianLettersOnly(const QString& text) {
  for (QChar c : text)
    if (!platform::isCyrillicLetter(c)) return false;
  return true;
}

// ---- Renames and detail copies ---------------------------------------------

void RenamePersonByName(const QString& tablePath, const QStringList& oldIdentity,
                        const QStringList& newIdentity) {
  requireIdentity(oldIdentity);
  requireIdentity(newIdentity);
  if (!platform::files::fileExists(tablePath)) return;
  // Without an old birth date the match is on the three names alone, whatever date the row holds.
  // With a date and a blank middle name the condition is LAST_NAME=:O0 AND FIRST_NAME=:O1 AND
  // MID_NAME IS NULL AND DATE_BIRTH=:O3.
  const int keyFields = oldIdentity[3].isEmpty() ? 3 : 4;
  QStringList conditions;
  QList<QPair<QString, QString>> values;
  for (int i = 0; i < keyFields; ++i) {
    const QString parameter = QStringLiteral("O") + QString::number(i);
    conditions << exactCondition(QLatin1String(kIdentityFields[i]), parameter, oldIdentity[i]);
    // An IS NULL condition has no parameter, so there is nothing to bind for an empty value.
    if (!oldIdentity[i].isEmpty()) values.append({parameter, oldIdentity[i]});
  }
  renameWhere(tablePath, conditions, newIdentity, values);
}

void RenamePersonByCode(const QString& tablePath, const QString& personCode, const QStringList& newIdentity) {
  requireIdentity(newIdentity);
  // An empty code would rename every row that has none.
  if (personCode.isEmpty() || !platform::files::fileExists(tablePath)) return;
  renameWhere(tablePath, {QStringLiteral("PERSONCODE=:C")}, newIdentity, {{QStringLiteral("C"), personCode}});
}

QMap<QString, QStringList> CardIdentitiesByCode(const QString& jlistPath, bool cardPersonsOnly) {
  QMap<QString, QStringList> identities;
  if (!platform::files::fileExists(jlistPath)) return identities;
  platform::Table table(jlistPath);
  table.setReadOnly(true);
  table.open();
  for (table.first(); !table.eof(); table.next()) {
    const QString code = table.fieldByName(QStringLiteral("PERSONCODE"))->asString();
    const QString lnum = table.fieldByName(QStringLiteral("LNUM"))->asString().trimmed();
    // Rows without a code cannot be keyed. With cardPersonsOnly, only rows whose LNUM is 1 or 2
    // are kept.
    if (code.isEmpty() || (cardPersonsOnly && lnum != QLatin1String("1") && lnum != QLatin1String("2")))
      continue;
    QStringList identity;
    for (const char* field : {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"})
      identity << table.fieldByName(QLatin1String(field))->asString();
    // When a code occurs in several rows, the last one read replaces the earlier ones.
    identities.insert(code, identity);
  }
  return identities;
}

const QStringList& PersonDetailFieldsToTable() {
  static const QStringList fields = {"JPLACE",  "JPOS",  "SCODE",  "LPLACE", "LADDRESS", "ECODE",
                                     "UINFO",   "GINFO", "FINFO",  "ABIRTH", "DTYPE",    "DSERIAL",
                                     "DNUMBER", "DDATE", "DPLACE", "DCODE"};
  return fields;
}

// The same fields as in the other direction, plus DPOS and SNAME, which are therefore never
// written back to the table.
const QStringList& PersonDetailFieldsFromTable() {
  static const QStringList fields = {"JPLACE",   "JPOS",    "DPOS",    "SCODE", "SNAME",  "LPLACE",
                                     "LADDRESS", "ECODE",   "UINFO",   "GINFO", "FINFO",  "ABIRTH",
                                     "DTYPE",    "DSERIAL", "DNUMBER", "DDATE", "DPLACE", "DCODE"};
  return fields;
}

// A missing file, or a person absent from either side, leaves the table as it was and still gives
// true. The dataset is searched only after the table has the person, and a successful search moves
// its cursor.
bool CopyPersonDetailsToTable(platform::DataSet& dataset, const QString& tablePath,
                              const QStringList& identity) {
  requireIdentity(identity);
  if (!platform::files::fileExists(tablePath)) return true;
  platform::Table table(tablePath);
  table.open();
  if (!locatePerson(table, identity) || !locatePerson(dataset, identity)) return true;
  table.edit();
  copyFields(dataset, table, PersonDetailFieldsToTable());
  table.post();
  return true;
}

bool CopyPersonDetailsFromTable(platform::DataSet& dataset, const QString& tablePath,
                                const QStringList& identity) {
  requireIdentity(identity);
  if (!platform::files::fileExists(tablePath)) return true;
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  if (!locatePerson(table, identity) || !locatePerson(dataset, identity)) return true;
  // The caller's dataset may already be in edit, unlike the table opened here in the other
  // direction, so its state is tested first.
  editRecord(dataset);
  copyFields(table, dataset, PersonDetailFieldsFromTable());
  dataset.post();
  return true;
}

// ---- Posting ---------------------------------------------------------------

void PostFieldValue(platform::DataSet& dataset, const QString& fieldName, const QString& value) {
  // The order matters: the record must be in edit before pending texts can go into it, and the
  // post comes last to store both.
  editRecord(dataset);
  // What the operator typed goes first, so that the value set here stands.
  dataset.writePendingTexts();
  dataset.fieldByName(fieldName)->setAsString(value);
  dataset.post();
}

// A record being browsed is put into edit first, so the post runs even when nothing was changed.
void PostRow(platform::DataSet& row) {
  editRecord(row);
  row.post();
}

// ---- Keyboard-layout guard -------------------------------------------------

void EnglishLayoutGuard(QChar& key) {
  if (platform::keyboardLayoutName(key) != QLatin1String(platform::kUsEnglishLayout)) return;
  platform::tell(QStringLiteral("Запрещено использование английских букв! Переключите раскладку!"),
                 platform::Icon::Warning);
  // The key is taken by reference; the null character replaces what was typed, so the caller no
  // longer sees the letter.
  key = QChar();
}
