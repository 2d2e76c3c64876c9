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

// A person's code as the statement compares it: its text.
QString codeOf(const char* record, const platform::DbfField& code) {
  const char* p = record + code.offset;
  int n = code.length;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
    --n;
  return platform::fromCp1251(QByteArray(p, n));
}

// A person as the persons table holds him, with the number of result rows
// each of his declaration rows gives: one per row of his code in the link
// table, or one for the candidate's card, which has none.
struct ListedPerson {
  QString code;
  std::array<QByteArray, 4> identity; // as kIdentityColumns, the fields' bytes
  int copies = 1;
};

// The persons of the join in the persons table's order; nothing when a table
// holds one of these fields other than as text.
std::optional<std::vector<ListedPerson>> readListedPersons(const KindTables& t) {
  QHash<QString, int> links;
  if (!t.link.isEmpty()) {
    platform::DbfTable link(platform::toHostPath(t.link));
    const auto code = textFields(link, {QStringLiteral("PERSONCODE")});
    if (!code) return std::nullopt;
    for (int row = 0; row < link.recordCount(); ++row) {
      const char* record = link.rawRecord(row);
      if (record[0] != '*') ++links[codeOf(record, code->front())];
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
    person.code = codeOf(record, (*fields)[0]);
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

// The join in memory, in the statement's order: the persons in their order,
// each one's declaration rows in theirs. False, with nothing written, when a
// field is missing or not text in the declaration table or the template; the
// statement then does the work and reports what is wrong.
bool buildInMemory(const KindTables& t, const PropertyKind& kind, const std::vector<ListedPerson>& persons) {
  platform::DbfTable declarations(platform::toHostPath(t.actual));
  QStringList names;
  for (const char* field : kRowFields)
    names << QLatin1String(field);
  names << kind.fields;
  const auto sources = textFields(declarations, names);
  if (!sources) return false;
  const platform::DbfField& code =
      declarations.fields()[declarations.fieldIndex(QStringLiteral("PERSONCODE"))];

  // The declaration rows, whole, and each code's rows in table order.
  const int length = declarations.recordLength();
  std::vector<char> records;
  records.reserve(size_t(declarations.recordCount()) * length);
  QHash<QString, std::vector<int>> rowsOf;
  for (int row = 0, kept = 0; row < declarations.recordCount(); ++row) {
    const char* record = declarations.rawRecord(row);
    if (record[0] == '*') continue;
    records.insert(records.end(), record, record + length);
    rowsOf[codeOf(record, code)].push_back(kept++);
  }

  tablefiles::RebuiltRecords rebuilt(t.clean, t.result);
  platform::DbfTable& table = rebuilt.table();
  QStringList targetNames = names;
  for (const auto& [field, column] : kIdentityColumns)
    targetNames << QLatin1String(field);
  std::vector<int> targets;
  for (const QString& name : targetNames) {
    targets.push_back(table.fieldIndex(name));
    if (targets.back() < 0) return false;
  }
  const int identity = int(names.size()); // where the identity fields start among the targets

  // Every listed field is set for every row, so one record serves them all.
  platform::DbfRecord record = table.blankRecord();
  for (const ListedPerson& person : persons) {
    const auto rows = rowsOf.constFind(person.code);
    if (rows == rowsOf.constEnd()) continue;
    for (size_t i = 0; i < person.identity.size(); ++i)
      table.setStoredText(record, targets[identity + i], person.identity[i]);
    for (const int row : *rows) {
      const char* source = records.data() + size_t(row) * length;
      for (size_t i = 0; i < sources->size(); ++i)
        table.setStoredText(record, targets[i], storedBytes(source, (*sources)[i]));
      for (int copy = 0; copy < person.copies; ++copy)
        table.append(record);
    }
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
