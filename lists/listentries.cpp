/*
 * Reads a list's tables and settings into plain texts and codes that the editor can show. A tree
 * is filled in two steps: GroupRoots, DistrictRoots or SingleRoot gives the roots, then
 * RootEntries turns one root into a statement through RootEntriesSql and returns its entries.
 * FreePersons supplies the other side, the persons not on the list, and leaves the question of
 * membership to its caller. Nothing is remembered between calls, so a result is a snapshot that
 * goes stale once the tables change. The readers of working tables create a missing one first and
 * therefore need no set order.
 */
#include "lists/listentries.h"

#include "engine/personindex.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/listkinds.h"
#include "lists/regionalgroupstext.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/textutil.h"

#include <QHash>
#include <QSet>

namespace {

// The person columns of a persons table or a query over it, looked up once:
// the current row's code and entry text.
class PersonColumns {
public:
  // The pointers come from rows, so rows must be open before this object is built and must outlive
  // it. Looking the names up here once spares the row loops a search by name for each record.
  explicit PersonColumns(const platform::DataSet& rows)
      : code_(rows.fieldByName(QStringLiteral("PERSONCODE"))),
        last_(rows.fieldByName(QStringLiteral("LAST_NAME"))),
        first_(rows.fieldByName(QStringLiteral("FIRST_NAME"))),
        mid_(rows.fieldByName(QStringLiteral("MID_NAME"))),
        birth_(rows.fieldByName(QStringLiteral("DATE_BIRTH"))) {}

  QString code() const { return code_->asString(); }
  // The values are read at the time of the call and so follow the cursor of the data set. The
  // braces fill PersonIdentity by position: their order has to match the order of its fields.
  QString entryText() const {
    return EntryText({last_->asString(), first_->asString(), mid_->asString(), birth_->asString()});
  }

private:
  platform::Field* code_;
  platform::Field* last_;
  platform::Field* first_;
  platform::Field* mid_;
  platform::Field* birth_;
};

// Folds the codes to upper case for quick lookups. A lookup has to fold its own code the same way,
// or a code in lower case is never found.
QSet<QString> upperCodes(const QStringList& codes) {
  QSet<QString> set;
  for (const QString& code : codes)
    set.insert(platform::upperCase(code));
  return set;
}

} // namespace

// Each blank depends on the text so far, not on the part that follows. "Ivanov", "Ivan", no middle
// name and "01.02.1970" give "Ivanov Ivan , 01.02.1970"; a last name alone ends in two blanks, and
// a birth date alone stands without a comma. Code that compares entry texts must build both sides
// here, so that these blanks agree.
QString EntryText(const PersonIdentity& person) {
  QString text = person.lastName;
  if (!text.isEmpty()) text += QLatin1Char(' ');
  text += person.firstName;
  if (!text.isEmpty()) text += QLatin1Char(' ');
  text += person.midName;
  if (!text.isEmpty() && !person.birthDate.isEmpty()) text += QStringLiteral(", ");
  return text + person.birthDate;
}

QString NumberedText(int place, const QString& text) {
  return QString::number(place) + QStringLiteral(". ") + text;
}

// Undoes NumberedText: "12. A. Petrov" gives "A. Petrov", as only the first mark is cut. A text
// that never had a number but contains ". " loses its beginning, so the caller must know that the
// text is numbered.
QString StripNumber(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1String(". "));
  return at < 0 ? text : text.mid(at + 2);
}

namespace {

// The PERSONCODE of every row of a link table, in row order.
QStringList codesOf(const QString& linkTablePath) {
  platform::Table table(linkTablePath);
  table.setReadOnly(true);
  table.open();
  platform::Field* code = table.fieldByName(QStringLiteral("PERSONCODE"));
  QStringList codes;
  for (table.first(); !table.eof(); table.next())
    codes << code->asString();
  return codes;
}

} // namespace

QStringList LoadListKeys(tdbengine& engine, const QString& linkTable) {
  EnsureWorkingLinkTable(engine, linkTable);
  return codesOf(engine.PathOf(QStringLiteral("t"), linkTable));
}

// Unlike LoadListKeys this creates nothing: asking for the saved codes leaves the actual folder as
// it was.
QStringList ActualListKeys(tdbengine& engine, const QString& linkTable) {
  const QString path = engine.PathOf(QStringLiteral("a"), linkTable);
  if (!platform::files::fileExists(path)) return {};
  return codesOf(path);
}

QStringList EntryTextsOf(tdbengine& engine, const QString& personsTable, const QStringList& codes) {
  EnsureWorkingPersonsTable(engine, personsTable);
  platform::Table table(engine.PathOf(QStringLiteral("t"), personsTable));
  table.setReadOnly(true);
  table.open();
  const PersonColumns person(table);
  QHash<QString, QString> texts; // upper-cased code -> the first row's text
  for (table.first(); !table.eof(); table.next()) {
    const QString key = platform::upperCase(person.code());
    // insert would replace an earlier text under the same key, so this test is what lets the first
    // row win among duplicate codes.
    if (!texts.contains(key)) texts.insert(key, person.entryText());
  }
  // One text goes out for each code, in the same order and with repeats kept, so both lists can be
  // walked by one index.
  QStringList out;
  for (const QString& code : codes)
    out << texts.value(platform::upperCase(code), code);
  return out;
}

// The locale may call two different texts equal, and the plain comparison then decides. Codes are
// not compared: two persons with the same text are equivalent here, and only a stable sort keeps
// their order.
bool EntryLess(const ListEntry& a, const ListEntry& b) {
  const int order = platform::localeCompare(a.text, b.text);
  return order != 0 ? order < 0 : a.text < b.text;
}

int DistrictCap(const QString& okrugsIniPath, int district) {
  const platform::IniFile okrugs(okrugsIniPath);
  // The "=" added to both sides pins the number to the end of the key. For district 12 the tail is
  // "_12=": key "1_12" matches, while "1_112" and "1_121" do not.
  const QString tail = QLatin1Char('_') + QString::number(district) + QLatin1Char('=');
  int cap = 1;
  for (const QString& key : okrugs.readSection(QStringLiteral("omax")))
    if ((key + QLatin1Char('=')).contains(tail)) {
      bool number = false;
      const int value = okrugs.readString(QStringLiteral("omax"), key, QString()).trimmed().toInt(&number);
      // A later match replaces an earlier one even when its value is no integer: "1_5" with 3
      // followed by "2_5" with "x" gives 1. Zero and negative integers pass through unchanged.
      cap = number ? value : 1;
    }
  return cap;
}

bool ContainsCode(const QStringList& codes, const QString& code) {
  return codes.contains(code, Qt::CaseInsensitive);
}

// "LAST_NAME#iv#FIRST_NAME" gives (LAST_NAME, iv) and (FIRST_NAME, empty), because value() past
// the end returns an empty string. An empty filter still splits into one piece and gives one pair
// of empty strings, so callers test for it first.
QList<QPair<QString, QString>> SplitBoxFilter(const QString& boxFilter) {
  QList<QPair<QString, QString>> pairs;
  const QStringList pieces = boxFilter.split(QLatin1Char('#'));
  for (qsizetype i = 0; i < pieces.size(); i += 2)
    pairs << qMakePair(pieces[i], pieces.value(i + 1));
  return pairs;
}

FreePersonsBox FreePersons(tdbengine& engine, const QString& personsTable,
                           const std::function<bool(const QString&)>& isMember, const QStringList& removed,
                           const QString& boxFilter) {
  EnsureWorkingPersonsTable(engine, personsTable);
  platform::Table table(engine.PathOf(QStringLiteral("t"), personsTable));
  table.setReadOnly(true);
  table.open();
  const PersonColumns person(table);
  FreePersonsBox box;
  QList<QPair<platform::Field*, QString>> filter;
  if (!boxFilter.isEmpty())
    for (const auto& [name, value] : SplitBoxFilter(boxFilter)) {
      platform::Field* field = table.findField(name);
      if (!field) {
        // The conditions gathered before the unknown field go too; otherwise the box would be
        // filtered by half the filter while the message says that it was lifted.
        filter.clear();
        box.filterFault = QStringLiteral("Фильтр не может быть применён: поле \"%1\" не найдено в %2. "
                                         "Фильтр снят.")
                              .arg(name, personsTable);
        break;
      }
      filter << qMakePair(field, platform::lowerCase(value));
    }
  const QSet<QString> removedCodes = upperCodes(removed);

  QList<ListEntry>& entries = box.entries;
  for (table.first(); !table.eof(); table.next()) {
    const QString personCode = person.code();
    // isMember gets the code as the table spells it, so ignoring letter case is up to the
    // callback; for the removed codes it is done here.
    if (isMember(personCode) || removedCodes.contains(platform::upperCase(personCode))) continue;
    bool kept = true;
    // All conditions must hold. An empty value is the beginning of any text and so excludes
    // nobody.
    for (const auto& [field, value] : filter)
      if (!platform::lowerCase(field->asString()).startsWith(value)) {
        kept = false;
        break;
      }
    if (kept) entries << ListEntry{person.entryText(), personCode};
  }
  return box;
}

QList<ListRoot> GroupRoots(tdbengine& engine) {
  const CampaignSettings settings = CampaignSettings::of(engine);
  const int rgbool = settings.rgboolValue();
  const int zbool = settings.zboolValue();
  const int urovproved = settings.urovproved();

  QStringList names;
  const QString groupsText = engine.PathOf(QStringLiteral("l"), QStringLiteral("regr.txt"));
  if (platform::files::fileExists(groupsText))
    ReadRegionalGroupNames(groupsText, names);
  else
    names = platform::IniFile(engine.PathOf(QStringLiteral("l"), QStringLiteral("regroups.ini")))
                .readSection(QStringLiteral("regroups"));

  QList<ListRoot> roots;
  // Without groups the general part is the whole list, shown once under
  // "Список": a root "0" beside it would show and save every entry twice.
  if (zbool == 1 && rgbool != 0) roots << ListRoot{QStringLiteral("0"), ListRoot::Rows::Group, 0, {}};
  if (rgbool == 0) roots << ListRoot{QStringLiteral("Список"), ListRoot::Rows::Group, 0, {}};
  // A group's number is its place among the names, counted from 1. Moving or dropping a name
  // therefore puts the link rows of that RGNUM under another root.
  for (int i = 1; i <= names.size(); ++i) {
    const QString& name = names[i - 1];
    roots << ListRoot{urovproved > 1 ? NumberedText(i, name) : name, ListRoot::Rows::Group, i, {}};
  }
  return roots;
}

// ONUM is kept as text because RootEntriesSql compares it as a quoted string.
QList<ListRoot> DistrictRoots(tdbengine& engine) {
  platform::Table table(engine.PathOf(QStringLiteral("l"), QStringLiteral("obase.dbf")));
  table.setReadOnly(true);
  table.open();
  platform::Field* number = table.fieldByName(QStringLiteral("ONUM"));
  platform::Field* name = table.fieldByName(QStringLiteral("ONAME"));
  QList<ListRoot> roots;
  for (table.first(); !table.eof(); table.next())
    roots << ListRoot{number->asString() + QStringLiteral(". ") + name->asString(), ListRoot::Rows::District,
                      0, number->asString()};
  return roots;
}

QList<ListRoot> SingleRoot() {
  return {ListRoot{QStringLiteral("Список"), ListRoot::Rows::All, 0, {}}};
}

// For group 2 the condition reads b.RGNUM=2 and b.PERSONCODE=a.PERSONCODE; for Rows::All only the
// join remains. Each case ends its own part with "and", so the join has to follow directly.
QString RootEntriesSql(const QString& personsPath, const QString& linkPath, const ListRoot& root,
                       const QString& treeFilter) {
  QString sql = QStringLiteral("SELECT b.LNUM lnum2, a.PERSONCODE, a.LAST_NAME, a.FIRST_NAME, a.MID_NAME, "
                               "a.DATE_BIRTH FROM ") +
                platform::sqlQuote(personsPath) + QStringLiteral(" a, ") + platform::sqlQuote(linkPath) +
                QStringLiteral(" b WHERE ");
  switch (root.rows) {
  case ListRoot::Rows::Group:
    sql += QStringLiteral("b.RGNUM=%1 and ").arg(root.group);
    break;
  case ListRoot::Rows::District:
    sql += QStringLiteral("b.ONUM=") + platform::sqlQuote(root.district) + QStringLiteral(" and ");
    break;
  case ListRoot::Rows::All:
    break;
  }
  sql += QStringLiteral("b.PERSONCODE=a.PERSONCODE");
  // The parentheses keep a filter with OR in it whole. Without them AND would bind first, and the
  // second half of the filter would let in rows that fail the join.
  if (!treeFilter.isEmpty()) sql += QStringLiteral(" AND (") + treeFilter + QLatin1Char(')');
  return sql + QStringLiteral(" order by lnum2");
}

QList<ListEntry> RootEntries(tdbengine& engine, const QString& personsTable, const QString& linkTable,
                             const ListRoot& root, const QString& treeFilter, bool numbered) {
  EnsureWorkingPersonsTable(engine, personsTable);
  EnsureWorkingLinkTable(engine, linkTable);
  platform::Query query;
  query.setSql(RootEntriesSql(engine.PathOf(QStringLiteral("t"), personsTable),
                              engine.PathOf(QStringLiteral("t"), linkTable), root, treeFilter));
  query.open();
  const PersonColumns person(query);
  QList<ListEntry> entries;
  int place = 0;
  for (query.first(); !query.eof(); query.next()) {
    const QString text = person.entryText();
    // The number counts the rows returned and is not LNUM: rows with LNUM 1, 4 and 7 show as 1, 2
    // and 3, so a tree filter renumbers what it leaves.
    entries << ListEntry{numbered ? NumberedText(++place, text) : text, person.code()};
  }
  return entries;
}
