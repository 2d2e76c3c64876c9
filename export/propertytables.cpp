#include "export/propertytables.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "platform/core/text.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>

namespace files = platform::files;

namespace {

const QStringList kCoOwnerFields{"RNUM", "LNAME", "FNAME", "MNAME", "DBIRTH", "FIRM"};

// Target field, then the result column it is filled from.
const std::pair<const char*, const char*> kIdentityColumns[] = {
    {"LAST_NAME", "LN1"}, {"FIRST_NAME", "FN1"}, {"MID_NAME", "MN1"}, {"DATE_BIRTH", "DB1"}};
const char* const kRowFields[] = {"DATE_ACT", "TIME_ACT", "PERSONCODE"};

// Makes the actual table from its clean template when it is missing.
void ensureTable(const QString& templatePath, const QString& tablePath) {
  if (!files::fileExists(tablePath)) tablefiles::copyTemplateFiles(templatePath, tablePath);
}

// The tables of one kind, the missing actual ones made from their templates.
struct KindTables {
  QString clean, actual, result;
  QString persons;
  QString link; // empty for the candidate's card
};

KindTables preparedTables(tdbengine& engine, const PropertyKind& kind, PersonsSource source) {
  const QString file = kind.name + QStringLiteral(".dbf");
  KindTables t;
  t.clean = engine.PathOf(QStringLiteral("c"), file);
  t.actual = engine.PathOf(QStringLiteral("a"), file);
  t.result = engine.PathOf(QStringLiteral("t"), file);
  const bool card = source == PersonsSource::CandidateCard;
  t.persons = engine.PathOf(QStringLiteral("a"), card ? "jlist.dbf" : "persons.dbf");
  const QString personsTemplate = engine.PathOf(QStringLiteral("c"), card ? "jlist.dbf" : "plist.dbf");
  // The candidate's card is the whole set of its persons: they never stand in
  // the party list's link table, which would leave every text empty.
  if (!card) {
    t.link = engine.PathOf(QStringLiteral("a"), QStringLiteral("p2list.dbf"));
    ensureTable(engine.PathOf(QStringLiteral("c"), QStringLiteral("p2list.dbf")), t.link);
  }
  tablefiles::requireTemplate(t.clean);
  ensureTable(t.clean, t.actual);
  ensureTable(personsTemplate, t.persons);
  return t;
}

// The join as a statement, which reads every field as its type gives it.
void buildThroughStatement(const KindTables& t, const PropertyKind& kind) {
  platform::Query query;
  query.setSql(ListedPropertySelectText(t.persons, t.actual, t.link));
  query.open();

  tablefiles::RebuiltTable rebuilt(t.clean, t.result);
  platform::Table& table = rebuilt.table();
  // Each result column with its target field, looked up once by name (a name
  // missing on either side throws, naming it).
  std::vector<std::pair<platform::Field*, platform::Field*>> copies;
  const auto pair = [&](const QString& column, const QString& field) {
    copies.emplace_back(query.fieldByName(column), table.fieldByName(field));
  };
  for (const char* field : kRowFields)
    pair(QLatin1String(field), QLatin1String(field));
  for (const auto& [field, column] : kIdentityColumns)
    pair(QLatin1String(column), QLatin1String(field));
  for (const QString& field : kind.fields)
    pair(field, field);
  for (query.first(); !query.eof(); query.next()) {
    table.append();
    for (const auto& [from, to] : copies)
      to->setAsString(from->asString());
    table.post();
  }
  rebuilt.commit();
}

// ---- The same join in memory, for tables that hold its fields as text (as
// every table the system makes does): a text column of the statement's result
// is the field's text as the table reads it, and is stored as the text, so the
// bytes go across as they are (DbfTable::setStoredText).

// A character field's bytes in a record.
QByteArrayView storedBytes(const char* record, const platform::DbfField& f) {
  return QByteArrayView(record + f.offset, f.length);
}

// The character fields of those names, in that order; nothing when a field is
// missing or of another type.
std::optional<std::vector<platform::DbfField>> textFields(const platform::DbfTable& table,
                                                          const QStringList& names) {
  std::vector<platform::DbfField> fields;
  for (const QString& name : names) {
    const int i = table.fieldIndex(name);
    if (i < 0 || table.fields()[i].type != 'C') return std::nullopt;
    fields.push_back(table.fields()[i]);
  }
  return fields;
}

// A person's code as the statement compares it: its text, here as its bytes
// without the blanks and zeros that end them. Each byte of the code page
// stands for one character of its own, so equal texts are equal bytes.
QByteArrayView codeOf(const char* record, const platform::DbfField& code) {
  const char* p = record + code.offset;
  int n = code.length;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
    --n;
  return QByteArrayView(p, n);
}

// A person as the persons table holds him, with the number of result rows
// each of his declaration rows gives: one per row of his code in the link
// table, or one for the candidate's card, which has none.
struct ListedPerson {
  QByteArray code;
  std::array<QByteArray, 4> identity; // as kIdentityColumns, the fields' bytes
  int copies = 1;
};

// The persons of the join in the persons table's order; nothing when a table
// holds one of these fields other than as text.
std::optional<std::vector<ListedPerson>> readListedPersons(const KindTables& t) {
  QHash<QByteArray, int> links;
  if (!t.link.isEmpty()) {
    platform::DbfTable link(platform::toHostPath(t.link));
    const auto code = textFields(link, {QStringLiteral("PERSONCODE")});
    if (!code) return std::nullopt;
    for (int row = 0; row < link.recordCount(); ++row) {
      const char* record = link.rawRecord(row);
      if (record[0] != '*') ++links[codeOf(record, code->front()).toByteArray()];
    }
  }
  platform::DbfTable persons(platform::toHostPath(t.persons));
  QStringList names{QStringLiteral("PERSONCODE")};
  for (const auto& [field, column] : kIdentityColumns)
    names << QLatin1String(field);
  const auto fields = textFields(persons, names);
  if (!fields) return std::nullopt;
  std::vector<ListedPerson> out;
  for (int row = 0; row < persons.recordCount(); ++row) {
    const char* record = persons.rawRecord(row);
    if (record[0] == '*') continue;
    ListedPerson person;
    person.code = codeOf(record, (*fields)[0]).toByteArray();
    if (!t.link.isEmpty()) person.copies = links.value(person.code);
    if (person.copies == 0) continue;
    for (size_t i = 0; i < person.identity.size(); ++i)
      person.identity[i] = storedBytes(record, (*fields)[i + 1]).toByteArray();
    out.push_back(std::move(person));
  }
  return out;
}

// The persons, read once for all the kinds a command builds.
class ListedPersons {
public:
  // Null when the statement has to join them.
  const std::vector<ListedPerson>* of(const KindTables& t) {
    if (!read_) persons_ = readListedPersons(t);
    read_ = true;
    return persons_ ? &*persons_ : nullptr;
  }

private:
  bool read_ = false;
  std::optional<std::vector<ListedPerson>> persons_;
};

// The two sides of the join in memory for one kind: the declaration table's
// text fields (the row fields, then the kind's own) and the fields of the
// rebuilt table they go to, followed by those of the identity.
struct JoinFields {
  std::vector<platform::DbfField> sources;
  platform::DbfField code;
  std::vector<int> targets;
  // The declaration's fields with their targets, in the rebuilt record's
  // order, so that fields side by side in both go across together.
  std::vector<platform::DbfTable::StoredTextCopy> copies;
};

// Appends the rows of the join to the rebuilt table. Every listed field is
// set for every row, so one record serves them all, and a person's identity
// is set once for all his rows.
class JoinedRows {
public:
  JoinedRows(platform::DbfTable& table, const JoinFields& fields)
      : table_(table), fields_(fields), record_(table.blankRecord()) {}

  void person(const ListedPerson& person) {
    const size_t identity = fields_.sources.size(); // where the identity starts among the targets
    for (size_t i = 0; i < person.identity.size(); ++i)
      table_.setStoredText(record_, fields_.targets[identity + i], person.identity[i]);
  }

  // One declaration row, once for each copy of its person.
  void row(const char* declaration, int copies) {
    table_.setStoredTexts(record_, declaration, fields_.copies);
    for (int copy = 0; copy < copies; ++copy)
      table_.append(record_);
  }

private:
  platform::DbfTable& table_;
  const JoinFields& fields_;
  platform::DbfRecord record_;
};

// The fields of both sides, the rebuilt table's as its template has them;
// nothing when one is missing or not text in the declaration table.
std::optional<JoinFields> joinFields(const platform::DbfTable& declarations, const KindTables& t,
                                     const PropertyKind& kind) {
  QStringList names;
  for (const char* field : kRowFields)
    names << QLatin1String(field);
  names << kind.fields;
  auto sources = textFields(declarations, names);
  if (!sources) return std::nullopt;
  JoinFields f;
  f.sources = std::move(*sources);
  f.code = declarations.fields()[declarations.fieldIndex(QStringLiteral("PERSONCODE"))];
  for (const auto& [field, column] : kIdentityColumns)
    names << QLatin1String(field);
  const platform::DbfTable rebuilt(platform::toHostPath(t.clean));
  for (const QString& name : names) {
    f.targets.push_back(rebuilt.fieldIndex(name));
    if (f.targets.back() < 0) return std::nullopt;
  }
  for (size_t i = 0; i < f.sources.size(); ++i)
    f.copies.push_back({f.sources[i], f.targets[i]});
  std::sort(f.copies.begin(), f.copies.end(), [&rebuilt](const auto& a, const auto& b) {
    return rebuilt.fields()[a.field].offset < rebuilt.fields()[b.field].offset;
  });
  return f;
}

// The join straight from the declaration table when its rows already stand
// in the persons' order, each person's together (as a table filled person
// after person holds them): each row is read once and written at once, none
// held. False, with nothing put in place, when a row stands before the last
// row's person or a code names two persons: the rows must be sorted first.
bool joinInTableOrder(const KindTables& t, platform::DbfTable& declarations, const JoinFields& fields,
                      const std::vector<ListedPerson>& persons) {
  QHash<QByteArrayView, int> places; // the persons' codes, by their place
  places.reserve(qsizetype(persons.size()));
  for (size_t i = 0; i < persons.size(); ++i) {
    if (places.contains(persons[i].code)) return false;
    places.insert(persons[i].code, int(i));
  }

  tablefiles::RebuiltRecords rebuilt(t.clean, t.result);
  JoinedRows out(rebuilt.table(), fields);
  int last = -1; // the place of the last row's person
  for (int row = 0; row < declarations.recordCount(); ++row) {
    const char* record = declarations.rawRecord(row);
    if (record[0] == '*') continue;
    const auto place = places.constFind(codeOf(record, fields.code));
    if (place == places.constEnd()) continue;
    if (*place < last) return false;
    if (*place != last) out.person(persons[size_t(*place)]);
    last = *place;
    out.row(record, persons[size_t(last)].copies);
  }
  rebuilt.commit();
  return true;
}

// The join in memory, in the statement's order: the persons in their order,
// each one's declaration rows in theirs. False, with nothing written, when a
// field is missing or not text in the declaration table or the template; the
// statement then does the work and reports what is wrong.
bool buildInMemory(const KindTables& t, const PropertyKind& kind, const std::vector<ListedPerson>& persons) {
  platform::DbfTable declarations(platform::toHostPath(t.actual));
  const std::optional<JoinFields> fields = joinFields(declarations, t, kind);
  if (!fields) return false;
  if (joinInTableOrder(t, declarations, *fields, persons)) return true;

  // The declaration rows out of the persons' order are kept whole, and each
  // code's rows in table order.
  tablefiles::RebuiltRecords rebuilt(t.clean, t.result);
  const int length = declarations.recordLength();
  std::vector<char> records;
  records.reserve(size_t(declarations.recordCount()) * length);
  QHash<QByteArray, std::vector<int>> rowsOf;
  for (int row = 0, kept = 0; row < declarations.recordCount(); ++row) {
    const char* record = declarations.rawRecord(row);
    if (record[0] == '*') continue;
    records.insert(records.end(), record, record + length);
    rowsOf[codeOf(record, fields->code).toByteArray()].push_back(kept++);
  }

  JoinedRows out(rebuilt.table(), *fields);
  for (const ListedPerson& person : persons) {
    const auto rows = rowsOf.constFind(person.code);
    if (rows == rowsOf.constEnd()) continue;
    out.person(person);
    for (const int row : *rows)
      out.row(records.data() + size_t(row) * length, person.copies);
  }
  rebuilt.commit();
  return true;
}

void buildKind(tdbengine& engine, const PropertyKind& kind, PersonsSource source, ListedPersons& persons) {
  const KindTables t = preparedTables(engine, kind, source);
  const std::vector<ListedPerson>* listed = persons.of(t);
  if (!listed || !buildInMemory(t, kind, *listed)) buildThroughStatement(t, kind);
}

} // namespace

const std::vector<PropertyKind>& ListedPropertyKinds() {
  static const std::vector<PropertyKind> kinds{
      {"carz", {"RNUM", "TTYPE", "PNAME", "PYEAR", "PTYPE", "OPART", "OPARTD", "SCODE", "REGORG", "ADD"}},
      {"account",
       {"ATYPE", "ACOM", "BANKNAME", "COUNTRY", "SCODE", "CITY", "ADDRESS", "ANUM", "ADATE", "AREST", "ADD",
        "ABNUM"}},
      {"income",
       {"INTYPE", "INCOMMENT", "INSUM", "INSOURCE", "DOCNUM", "DOCDATE", "DOCFIRM", "ADD", "INCOME_SUM",
        "ISLNAME", "ISFNAME", "ISMNAME", "COUNTRY", "SCODE", "LPLACE", "LADDRESS"}},
      {"opaper", {"OPTYPE", "OPTCOM", "OPMAKER", "OPNOMINAL", "TNUM", "TSUM", "ADD"}},
      {"stock",
       {"OTYPE", "OTCOM", "ONAME", "COUNTRY", "SCODE", "CITY", "ADDRESS", "SMONEY", "APART", "RF1", "RF2",
        "SNUM", "NPRICE", "OREASON", "ORCOM", "DNAME", "DNUMBER", "DDATE", "ADD"}},
      {"property",
       {"RNUM", "RTYPE", "LTYPE", "RCOM", "PTYPE", "OPART", "OPARTD", "COUNTRY", "SCODE", "CITY", "ADDRESS",
        "SQUARE", "ADD"}},
      {"obeez", {"RNUM",       "OCONTENT", "OCCOM",   "SSIDE", "SSROLE", "OREASON", "ORCOM",
                 "DNAME",      "DNUMBER",  "DDATE",   "OSUM",  "OYEAR",  "OMONTH",  "ODAY",
                 "OCONDITION", "ADD",      "COUNTRY", "SCODE", "CITY",   "ADDRESS"}},
      {"usage",
       {"RTYPE", "RCOM", "OWNER", "UTYPE", "UCOM", "UYEAR", "UMONTH", "UDAY", "UREASON", "URCOM", "DNAME",
        "DNUMBER", "DDATE", "COUNTRY", "SCODE", "CITY", "ADDRESS", "SQUARE", "ADD"}},
      {"ppowners", kCoOwnerFields},
      {"cpowners", kCoOwnerFields},
  };
  return kinds;
}

const PropertyKind& ListedPropertyKind(const QString& name) {
  for (const PropertyKind& kind : ListedPropertyKinds())
    if (kind.name == name) return kind;
  throw platform::Error(QStringLiteral("Неизвестный вид сведений об имуществе: %1").arg(name));
}

PersonsSource PersonsSourceOf(int value) {
  return value == 1 ? PersonsSource::CandidateCard : PersonsSource::ListPersons;
}

QString ListedPropertySelectText(const QString& personsPath, const QString& declarationsPath,
                                 const QString& linkPath) {
  QString sql = QStringLiteral("SELECT a.last_name ln1, a.first_name fn1, a.mid_name mn1, a.date_birth db1, "
                               "b.* FROM ") +
                platform::sqlQuote(personsPath) + QStringLiteral(" a, ") +
                platform::sqlQuote(declarationsPath) + QStringLiteral(" b");
  if (linkPath.isEmpty()) return sql + QStringLiteral(" WHERE b.personcode=a.personcode");
  return sql + QStringLiteral(", ") + platform::sqlQuote(linkPath) +
         QStringLiteral(" x WHERE b.personcode=a.personcode AND a.personcode=x.personcode");
}

void BuildListedPropertyTable(tdbengine& engine, const PropertyKind& kind, PersonsSource source) {
  ListedPersons persons;
  buildKind(engine, kind, source, persons);
}

void BuildListedPropertyTables(tdbengine& engine, PersonsSource source) {
  // Nothing reads the ten tables before the last is built: they go to the
  // disk together, and their folder is flushed once.
  platform::ReplacementBatch together;
  ListedPersons persons;
  for (const PropertyKind& kind : ListedPropertyKinds())
    buildKind(engine, kind, source, persons);
  together.finish();
}
