#include "export/propertytables.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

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
  const QString file = kind.name + QStringLiteral(".dbf");
  const QString cleanKind = engine.PathOf(QStringLiteral("c"), file);
  const QString actualKind = engine.PathOf(QStringLiteral("a"), file);
  const QString result = engine.PathOf(QStringLiteral("t"), file);
  const bool card = source == PersonsSource::CandidateCard;
  const QString persons = engine.PathOf(QStringLiteral("a"), card ? "jlist.dbf" : "persons.dbf");
  const QString personsTemplate = engine.PathOf(QStringLiteral("c"), card ? "jlist.dbf" : "plist.dbf");

  // The candidate's card is the whole set of its persons: they never stand in
  // the party list's link table, which would leave every text empty.
  QString link;
  if (!card) {
    link = engine.PathOf(QStringLiteral("a"), QStringLiteral("p2list.dbf"));
    ensureTable(engine.PathOf(QStringLiteral("c"), QStringLiteral("p2list.dbf")), link);
  }
  tablefiles::requireTemplate(cleanKind);
  ensureTable(cleanKind, actualKind);
  ensureTable(personsTemplate, persons);

  platform::Query query;
  query.setSql(ListedPropertySelectText(persons, actualKind, link));
  query.open();

  tablefiles::RebuiltTable rebuilt(cleanKind, result);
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
