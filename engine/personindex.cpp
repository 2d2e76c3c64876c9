/*
 * Derives ini indexes of persons from the rows of a person table and keeps the export's index in
 * step with its table. Rows come in through readRows, a writer turns each into keys, rows whose
 * keys the ini format cannot hold are set aside, and the rest goes out in one update before the
 * box about the rejected rows is shown. The membership writers share writeMembership and differ in
 * the fields they ask for, the key they build and the sections they erase; the duplicate-key
 * writer has its own loop. SettledPersonIndex sits on top: it checks the index, has it rewritten
 * if need be, and may reuse the reading held by the thread's PersonIndexPerRun.
 */
#include "engine/personindex.h"

#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/initext.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// One table row cut down to what the writers and the box need. A text that was not asked for, or
// whose column the table lacks, stays empty, so an empty text here does not prove an empty field.
struct IndexRow {
  int recNo = 0;
  QString code;
  PersonIdentity person;
  QString jpos;
};

// Bits, combined with "|": a set bit makes the columns of its group required in readRows, a clear
// one leaves them optional.
enum Needs { Code = 1, Names = 2, Position = 4 };

// Every row of the table with the fields a writer needs; none for a missing
// table. Unless nameless, the names are read as well, to name rows left out.
QList<IndexRow> readRows(const QString& tablePath, int needs, bool nameless = false) {
  QList<IndexRow> rows;
  // The empty list is not an early end for the writers: they still erase and save, which is how a
  // vanished table empties its index.
  if (!platform::files::fileExists(tablePath)) return rows;
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  // A field the writer needs must be there; the names are read anyway, when
  // the table has them.
  auto field = [&](const char* name, int need) -> platform::Field* {
    // A required column goes through fieldByName, an optional one through findField, whose result
    // may be null; hence the pointer tests in the loop below.
    if (needs & need) return table.fieldByName(QLatin1String(name));
    return nameless ? nullptr : table.findField(QLatin1String(name));
  };
  platform::Field* code = field("PERSONCODE", Code);
  platform::Field* last = field("LAST_NAME", Names);
  platform::Field* first = field("FIRST_NAME", Names);
  platform::Field* mid = field("MID_NAME", Names);
  platform::Field* birth = field("DATE_BIRTH", Names);
  platform::Field* jpos = field("JPOS", Position);
  for (table.first(); !table.eof(); table.next()) {
    IndexRow row;
    row.recNo = table.recNo();
    if (code) row.code = code->asString();
    // The identity is taken whole or not at all: if one of the four columns is absent, all four
    // texts stay empty rather than forming a misleading partial name.
    if (last && first && mid && birth)
      row.person = {last->asString(), first->asString(), mid->asString(), birth->asString()};
    if (jpos) row.jpos = jpos->asString();
    rows << row;
  }
  return rows;
}

// A name as the profile functions store it: without outer blanks.
QString stored(const QString& name) {
  return name.trimmed();
}

// Expects a key already passed through stored(): trimming can turn a blank key into an empty one,
// which has to be rejected.
bool validKey(const QString& key) {
  return platform::IniText::validKeyName(key);
}

QString rowText(const IndexRow& row) {
  QString text = QStringLiteral("запись %1").arg(row.recNo);
  const QString name = PersonDisplayName(row.person);
  // An identity with four empty texts gives exactly " , " (the blank between the names, then the
  // comma and blank before the date), so this comparison must follow any change to
  // PersonDisplayName.
  if (name != QLatin1String(" , ")) text += QStringLiteral(": ") + name;
  if (!row.code.isEmpty()) text += QStringLiteral(" (код %1)").arg(row.code);
  return text;
}

// Called after the save, so the rows that could be written are already in the file when the box
// appears.
void reportLeftOut(const QList<IndexRow>& leftOut, const QString& tablePath, const QString& iniPath) {
  if (leftOut.isEmpty()) return;
  QStringList lines{QStringLiteral("Строки таблицы %1 не записаны в файл %2: у них нет допустимого ключа.")
                        .arg(tablePath, iniPath)};
  for (const IndexRow& row : leftOut)
    lines << rowText(row);
  platform::tell(lines.join(QLatin1Char('\n')), platform::Icon::Warning);
}

// The prefix goes straight before "list.ini": "p2" gives p2list.ini, whose section is then
// [p2list].
QString indexPath(tdbengine& engine, const QString& prefix) {
  return engine.PathOf(QStringLiteral("a"), prefix + QStringLiteral("list.ini"));
}

// The membership writers: the keys of each row are checked first, then the
// sections are erased and written in one save.
struct Membership {
  QString listKey;   // empty: the row is not listed
  QString nameValue; // the [<prefix>name] value, when that section is written
};

// keyOf decides a row's fate in two ways: nullopt skips the row silently because it does not
// belong in the index, while a Membership with an unusable key puts it among the rows reported.
// With eraseList false the keys already in the list section stay.
void writeMembership(tdbengine& engine, const QList<IndexRow>& rows, const QString& tablePath,
                     const QString& prefix, bool eraseList, bool withNames,
                     const std::function<std::optional<Membership>(const IndexRow&)>& keyOf) {
  QList<QPair<QString, QString>> entries; // key, name value
  QList<IndexRow> leftOut;
  for (const IndexRow& row : rows) {
    const std::optional<Membership> m = keyOf(row);
    if (!m) continue;
    const QString key = stored(m->listKey);
    if (!validKey(key)) {
      leftOut << row;
      continue;
    }
    entries << qMakePair(key, m->nameValue);
  }

  const QString iniPath = indexPath(engine, prefix);
  const QString listSection = prefix + QStringLiteral("list");
  const QString nameSection = prefix + QStringLiteral("name");
  // Keys of one section go in together: the two sections take their keys in
  // the same order as row by row.
  QList<QPair<QString, QString>> listed, named;
  for (const auto& [key, name] : entries) {
    listed.append({key, QStringLiteral("1")});
    named.append({key, name});
  }
  // Opened only after every key is worked out, so an error while reading the table or building
  // keys cannot leave a half-written index.
  platform::IniFile ini(iniPath);
  ini.beginUpdate();
  if (eraseList) ini.eraseSection(listSection);
  if (withNames) ini.eraseSection(nameSection);
  ini.writeStrings(listSection, listed);
  if (withNames) ini.writeStrings(nameSection, named);
  ini.endUpdate();
  reportLeftOut(leftOut, tablePath, iniPath);
}

void writeCodeIndex(tdbengine& engine, const QList<IndexRow>& rows, const QString& tablePath,
                    const QString& prefix) {
  writeMembership(engine, rows, tablePath, prefix, true, false, [](const IndexRow& row) {
    return Membership{row.code, QString()};
  });
}

// Whether [<prefix>list] already holds what the code index of these rows
// would: each code the writer keeps, listed once and with a value the
// export takes for listed, and nothing else.
bool listsCodesOf(tdbengine& engine, const QList<IndexRow>& rows, const QString& prefix) {
  // A set of folded keys, because rows sharing a code end up as one key in the index; counting
  // rows instead would make such a table look out of step each time.
  QSet<QString> codes;
  for (const IndexRow& row : rows) {
    const QString key = stored(row.code);
    if (validKey(key)) codes.insert(platform::IniText::foldedKey(key));
  }
  const platform::IniFile ini(indexPath(engine, prefix));
  const QString section = prefix + QStringLiteral("list");
  const QStringList keys = ini.readSection(section);
  // Equal counts, together with the membership and repeat tests below, prove that both sides hold
  // the same codes. With codes 101 and 102, a section listing 101 twice passes the count of 2 but
  // fails at the second 101.
  if (keys.size() != codes.size()) return false;
  const platform::IniSection listed(ini, section);
  QSet<QString> seen;
  for (const QString& key : keys) {
    const QString folded = platform::IniText::foldedKey(key);
    if (!codes.contains(folded) || listed.readInteger(key, 0) == 0 || seen.contains(folded)) return false;
    seen.insert(folded);
  }
  return true;
}

// Points to the outermost living PersonIndexPerRun of this thread, without owning it; the
// constructor and destructor keep it current.
thread_local PersonIndexPerRun* currentRun = nullptr;

} // namespace

// Registers itself only when no other run is active. A nested one just remembers the outer, and
// calls go on using the outer's reading.
PersonIndexPerRun::PersonIndexPerRun() : outer_(currentRun) {
  if (!outer_) currentRun = this;
}

// A nested object was never registered, so its end changes nothing here; only the registered one
// clears the pointer.
PersonIndexPerRun::~PersonIndexPerRun() {
  if (currentRun == this) currentRun = nullptr;
}

std::shared_ptr<const platform::IniSection> SettledPersonIndex(tdbengine& engine) {
  const QString iniPath = indexPath(engine, QStringLiteral("p2"));
  // The path is compared too, so a reading made for one campaign's folder is not handed out for
  // another's.
  if (currentRun && currentRun->index_ && currentRun->indexPath_ == iniPath) return currentRun->index_;
  SyncListCodeIndex(engine, engine.PathOf(QStringLiteral("a"), QStringLiteral("persons.dbf")),
                    QStringLiteral("p2"));
  auto index =
      std::make_shared<const platform::IniSection>(platform::IniFile(iniPath), QStringLiteral("p2list"));
  // Reached only when settling and reading have both succeeded; an exception leaves the run's
  // earlier reading as it was. The run keeps a single reading, so another path replaces it, while
  // callers holding the old one keep it alive through their shared_ptr.
  if (currentRun) {
    currentRun->indexPath_ = iniPath;
    currentRun->index_ = index;
  }
  return index;
}

QString PersonDisplayName(const PersonIdentity& person) {
  QString name = person.lastName + QLatin1Char(' ') + person.firstName;
  if (!person.midName.isEmpty()) name += QLatin1Char(' ') + person.midName;
  return name + QStringLiteral(", ") + person.birthDate;
}

QString PersonHashKey(const PersonIdentity& person) {
  return QStringList{person.lastName, person.firstName, person.midName, person.birthDate}.join(
      QLatin1Char('#'));
}

QStringList PersonPartialKeys(const PersonIdentity& p) {
  const QChar h = QLatin1Char('#');
  return {p.lastName + h + p.firstName + h + p.midName, p.lastName + h + p.firstName + h + p.birthDate,
          p.firstName + h + p.midName + h + p.birthDate, p.lastName + h + p.midName + h + p.birthDate};
}

void WriteListCodeIndex(tdbengine& engine, const QString& tablePath, const QString& prefix) {
  writeCodeIndex(engine, readRows(tablePath, Code), tablePath, prefix);
}

void SyncListCodeIndex(tdbengine& engine, const QString& tablePath, const QString& prefix) {
  // Must come before readRows, or the codes compared would be those of a table whose replacement
  // is still pending.
  platform::settleTable(platform::toHostPath(tablePath));
  // The codes alone tell whether the index is right; the names are read only
  // for a rewrite, whose box names the rows it leaves out.
  if (!listsCodesOf(engine, readRows(tablePath, Code, true), prefix))
    writeCodeIndex(engine, readRows(tablePath, Code), tablePath, prefix);
}

void WriteListNameIndex(tdbengine& engine, const QString& tablePath, const QString& prefix) {
  writeMembership(engine, readRows(tablePath, Names | Position), tablePath, prefix, true, false,
                  [](const IndexRow& row) -> std::optional<Membership> {
                    // A row without a position is passed over on purpose and does not appear in
                    // the box, unlike a row with a position but an unusable name.
                    if (row.jpos.isEmpty()) return std::nullopt;
                    return Membership{PersonDisplayName(row.person), QString()};
                  });
}

void WriteListCodeNameIndex(tdbengine& engine, const QString& tablePath, const QString& prefix,
                            int eraseList) {
  writeMembership(engine, readRows(tablePath, Code | Names), tablePath, prefix, eraseList == 1, true,
                  [](const IndexRow& row) {
                    return Membership{row.code, PersonDisplayName(row.person)};
                  });
}

void WriteListDuplicateKeys(tdbengine& engine, const QString& tablePath, const QString& prefix,
                            int deleteFile) {
  const QString iniPath = indexPath(engine, prefix);
  if (deleteFile == 1) platform::files::removeFile(iniPath);
  const QList<IndexRow> rows = readRows(tablePath, Names);
  QList<QPair<QString, QStringList>> sections;
  QList<IndexRow> leftOut;
  for (const IndexRow& row : rows) {
    const QString section = stored(PersonHashKey(row.person));
    QStringList keys;
    for (const QString& key : PersonPartialKeys(row.person))
      keys << stored(key);
    // A person is written whole or left out whole: one unusable partial key out of the four
    // rejects the section as well.
    const bool valid =
        platform::IniText::validSectionName(section) && std::all_of(keys.begin(), keys.end(), validKey);
    if (!valid) {
      leftOut << row;
      continue;
    }
    sections << qMakePair(section, keys);
  }
  platform::IniFile ini(iniPath);
  ini.beginUpdate();
  // Nothing is erased here, so when the file was not deleted above, sections from earlier calls
  // stay beside the new ones.
  for (const auto& [section, keys] : sections) {
    QList<QPair<QString, QString>> values;
    for (const QString& key : keys)
      values.append({key, QString()});
    ini.writeStrings(section, values);
  }
  ini.endUpdate();
  reportLeftOut(leftOut, tablePath, iniPath);
}
