// Flat list tables rebuilt from the link and persons tables, and the list
// subsets that the list prints use.
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/textutil.h"

#include <QSet>

#include <functional>
#include <vector>

namespace {

// The fields every rebuilt row carries, in the order they are filled.
const QStringList& candidateFlatFields() {
  static const QStringList fields{
      "DATE_ACT",  "TIME_ACT",   "PERSONCODE", "RGNUM",      "OTYPE",  "ONUM",  "ONAME",  "LNUM",
      "LAST_NAME", "FIRST_NAME", "MID_NAME",   "DATE_BIRTH", "JPLACE", "JPOS",  "DPOS",   "SCODE",
      "SNAME",     "LPLACE",     "LADDRESS",   "ECODE",      "UINFO",  "GINFO", "FINFO",  "ABIRTH",
      "DTYPE",     "DSERIAL",    "DNUMBER",    "DDATE",      "DPLACE", "DCODE", "PMEMBER"};
  return fields;
}

QString quoted(const QString& path) {
  return platform::sqlQuote(path);
}

// A link table that is missing and cannot be made stops the rebuild here,
// naming it, rather than at the query with a less telling error.
void copyIfMissing(const QString& from, const QString& to) {
  // A link table already in place is kept, so a rebuild never overwrites the links it holds.
  if (platform::files::fileExists(to)) return;
  // A non-empty result is the failure text and becomes the error's message.
  if (const QString failed = platform::files::copyIfPresent(from, to); !failed.isEmpty())
    throw platform::Error(failed);
}

// How one field of a rebuilt row is filled from the query's current row,
// its fields looked up once for all the rows.
using FieldFill = std::function<void()>;

// Captures the two field pointers, not values: each call reads the query's current row and writes
// the table's current one. The fill must not be called after either dataset is gone.
FieldFill textCopy(platform::DataSet& from, platform::Table& to, const QString& fromColumn,
                   const QString& field) {
  platform::Field* source = from.fieldByName(fromColumn);
  platform::Field* target = to.fieldByName(field);
  return [source, target] { target->setAsString(source->asString()); };
}

// Appends a row to the table for each row of the query that `wanted` keeps
// and copies each field as text, unless `special` gives the field a fill of
// its own; then closes the query. The fills are made at the first row kept,
// so that a field missing on either side stops the rebuild there, naming it.
template <typename Wanted, typename Special>
void copyQueryRows(platform::Query& query, platform::Table& table, const QStringList& fields, Wanted wanted,
                   Special special) {
  // Being empty also marks that no row has been kept yet. If no row is ever kept, no field is
  // looked up and the table gets no rows.
  std::vector<FieldFill> fills;
  for (query.first(); !query.eof(); query.next()) {
    if (!wanted()) continue;
    if (fills.empty())
      for (const QString& field : fields) {
        // An empty function from `special` tests false, which selects the plain text copy under
        // the same name on both sides.
        FieldFill fill = special(field);
        fills.push_back(fill ? std::move(fill) : textCopy(query, table, field, field));
      }
    // The fills write into the row just appended, so they must run between append and post.
    table.append();
    for (const FieldFill& fill : fills)
      fill();
    table.post();
  }
  query.close();
}

// The kind decides three things together in rebuildFlatList: the query, the set of fields copied
// and which fields take their value from the link side.
enum class FlatListKind { Proportional, Majoritarian, Representatives };

// File names only. The flat, link and persons tables are resolved in folder "a", the template in
// folder "c", so the flat table and its template may bear the same name.
struct FlatListSpec {
  FlatListKind kind;
  QString flatTable;
  QString templateTable;
  QString linkTable;
  QString personsTable;
};

// Joins a link table to its persons table and writes one flat row per match, in the query's order.
// A link without a person gives no row, and a person linked twice gives two. An error on the way
// leaves before commit is reached.
void rebuildFlatList(tdbengine& engine, const FlatListSpec& list) {
  const QString a = QStringLiteral("a");
  const QString c = QStringLiteral("c");
  const QString linkPath = engine.PathOf(a, list.linkTable);
  const QString personsPath = engine.PathOf(a, list.personsTable);
  const QString templatePath = engine.PathOf(c, list.templateTable);

  tablefiles::RebuiltTable flat(templatePath, engine.PathOf(a, list.flatTable));
  // Whatever link table the list names, a missing one is started from p2list.dbf.
  copyIfMissing(engine.PathOf(c, QStringLiteral("p2list.dbf")), linkPath);
  // A missing persons table is made from the flat list's own template, so the query finds a table
  // with that layout to join.
  if (!platform::files::fileExists(personsPath)) tablefiles::copyTemplateFiles(templatePath, personsPath);

  platform::Query query;
  switch (list.kind) {
  case FlatListKind::Proportional:
    // b.* brings the person's own RGNUM and LNUM as well, so the link's columns get the names
    // RGNUM1 and LNUM2. The fills below rely on these aliases, and both places must change
    // together.
    query.setSql(QStringLiteral("SELECT a.rgnum rgnum1, a.lnum lnum2, b.* FROM ") + quoted(linkPath) +
                 QStringLiteral(" a, ") + quoted(personsPath) +
                 QStringLiteral(" b WHERE b.personcode=a.personcode order by a.rgnum, a.lnum "));
    break;
  case FlatListKind::Majoritarian:
    // The name and type come from obase.dbf by ONUM. A link whose ONUM is not found there drops
    // out of the list, even when its person exists.
    query.setSql(
        QStringLiteral("SELECT a.onum onum1, c.oname oname1, c.otype otype1, a.lnum lnum2, b.* FROM ") +
        quoted(linkPath) + QStringLiteral(" a, ") + quoted(personsPath) + QStringLiteral(" b, ") +
        quoted(engine.PathOf(QStringLiteral("l"), QStringLiteral("obase.dbf"))) +
        QStringLiteral(" c WHERE b.personcode=a.personcode AND c.onum=a.onum order by a.onum, a.lnum "));
    break;
  case FlatListKind::Representatives:
    query.setSql(QStringLiteral("SELECT a.lnum lnum2, b.* FROM ") + quoted(linkPath) +
                 QStringLiteral(" a, ") + quoted(personsPath) +
                 QStringLiteral(" b WHERE b.personcode=a.personcode order by a.lnum "));
    break;
  }
  query.open();

  platform::Table& table = flat.table();
  const QStringList& fields = list.kind == FlatListKind::Representatives
                                  ? tdbengine::RepresentativeSubsetFields()
                                  : candidateFlatFields();
  const auto special = [&](const QString& field) -> FieldFill {
    // The position in the list belongs to the link, so the person's own LNUM is passed over for
    // every kind.
    if (field == QLatin1String("LNUM")) return textCopy(query, table, QStringLiteral("LNUM2"), field);
    if (field == QLatin1String("RGNUM")) {
      // Only the proportional query supplies RGNUM1. The majoritarian list takes the person's own
      // RGNUM, and the representatives' fields have no RGNUM, so this branch is not reached for
      // them.
      const QString column = list.kind == FlatListKind::Proportional ? QStringLiteral("RGNUM1") : field;
      platform::Field* source = query.fieldByName(column);
      platform::Field* target = table.fieldByName(field);
      return [source, target] { target->setAsInteger(source->asInteger()); };
    }
    // The link and obase columns carry the suffix 1 in the query: ONUM is filled from ONUM1, ONAME
    // from ONAME1 and OTYPE from OTYPE1.
    if (list.kind == FlatListKind::Majoritarian &&
        (field == QLatin1String("ONUM") || field == QLatin1String("ONAME") ||
         field == QLatin1String("OTYPE")))
      return textCopy(query, table, field + QLatin1Char('1'), field);
    return {};
  };
  const auto everyRow = [] { return true; };
  copyQueryRows(query, table, fields, everyRow, special);
  // Reached only after every row has been posted and the query closed.
  flat.commit();
}

} // namespace

// Holds the same names as candidateFlatFields in another order. Each name must exist both in the
// persons table and in plist.dbf, or the first row kept stops the build.
const QStringList& tdbengine::CandidateSubsetFields() {
  static const QStringList fields{
      "DATE_ACT", "TIME_ACT",  "PERSONCODE", "RGNUM",    "OTYPE",      "ONUM",   "ONAME",  "SNAME",
      "LPLACE",   "LADDRESS",  "ECODE",      "UINFO",    "GINFO",      "FINFO",  "ABIRTH", "PMEMBER",
      "LNUM",     "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "JPLACE", "JPOS",   "DPOS",
      "SCODE",    "DTYPE",     "DSERIAL",    "DNUMBER",  "DDATE",      "DPLACE", "DCODE"};
  return fields;
}

// Serves both the flat lists and the subsets of representatives, so a name added here must exist
// in ulist.dbf and in every persons table they read.
const QStringList& tdbengine::RepresentativeSubsetFields() {
  static const QStringList fields{
      "DATE_ACT", "TIME_ACT", "PERSONCODE", "LNUM",       "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH",
      "PCODE",    "PTYPE",    "JPLACE",     "JPOS",       "DPOS",      "INDEX",      "SCODE",    "TOWN",
      "STREET",   "TELEFAX",  "DTYPE",      "DSERIAL",    "DNUMBER",   "DDATE",      "DPLACE",   "DCODE",
      "RONUM",    "GM",       "POWERS",     "POWERS_ADD", "PMORE",     "ROSNAME",    "RONAME"};
  return fields;
}

// ---- Flat list tables ------------------------------------------------------

void tdbengine::RebuildProportionalList() {
  rebuildFlatList(*this, {FlatListKind::Proportional, "plist.dbf", "plist.dbf", "p2list.dbf", "persons.dbf"});
}

void tdbengine::RebuildMajoritarianList() {
  // Only the result and the link table differ from the proportional list by name: the layout is
  // again plist.dbf and the people come from the same persons.dbf.
  rebuildFlatList(*this, {FlatListKind::Majoritarian, "mlist.dbf", "plist.dbf", "m2list.dbf", "persons.dbf"});
}

void tdbengine::RebuildRepresentativesList() {
  rebuildFlatList(*this,
                  {FlatListKind::Representatives, "ulist.dbf", "ulist.dbf", "u2list.dbf", "upersons.dbf"});
}

void tdbengine::RebuildRegionalRepresentativesList() {
  // The lists of this kind share the ulist.dbf template, while each has its own link and persons
  // tables.
  rebuildFlatList(*this,
                  {FlatListKind::Representatives, "rulist.dbf", "ulist.dbf", "ru2list.dbf", "rupersons.dbf"});
}

void tdbengine::RebuildTrustedPersonsList() {
  rebuildFlatList(*this,
                  {FlatListKind::Representatives, "dlist.dbf", "ulist.dbf", "d2list.dbf", "dpersons.dbf"});
}

void tdbengine::RebuildCandidateTrustedPersonsList() {
  rebuildFlatList(*this,
                  {FlatListKind::Representatives, "kdlist.dbf", "ulist.dbf", "kd2list.dbf", "kdpersons.dbf"});
}

// ---- List subsets for printing -----------------------------------------------

namespace {

// Splits a persons table by whether the code occurs in the prefix's link table, and writes the
// chosen side to folder "t". The link serves only as a set of codes: its LNUM is not used, so LNUM
// comes from the person's row, unlike in the flat lists.
void buildSubList(tdbengine& engine, const QString& listPrefix, bool included, bool representatives) {
  const QString t = QStringLiteral("t");
  // The link table is read first: when it is missing nothing is touched.
  QSet<QString> codes;
  {
    platform::Table link(engine.PathOf(t, listPrefix + QStringLiteral("2list.dbf")));
    link.setReadOnly(true);
    link.open();
    // Codes are upper-cased here and again in `wanted`, so case does not matter in the match.
    // Repeated codes collapse in the set, and a person linked twice is still written once.
    for (link.first(); !link.eof(); link.next())
      codes.insert(platform::upperCase(link.fieldByName(QStringLiteral("PERSONCODE"))->asString()));
    link.close();
  }

  const QString templateName = representatives ? QStringLiteral("ulist.dbf") : QStringLiteral("plist.dbf");
  const QString templatePath = engine.PathOf(QStringLiteral("c"), templateName);
  // Representatives have a persons table per prefix, so "d" gives dpersons.dbf. Candidates share
  // persons.dbf whatever the prefix.
  const QString personsPath =
      engine.PathOf(t, (representatives ? listPrefix : QString()) + QStringLiteral("persons.dbf"));
  // The result bears the template's name and not the prefix, so subsets of the same kind all go to
  // one path: a print must use its subset before the next is built.
  tablefiles::RebuiltTable result(templatePath, engine.PathOf(t, templateName));
  if (!platform::files::fileExists(personsPath)) tablefiles::copyTemplateFiles(templatePath, personsPath);
  int rgbool = 0;
  // The setting is read for candidates only, since representatives have no RGNUM to shift.
  if (!representatives) rgbool = CampaignSettings::of(engine).rgboolValue();
  const bool noprint = listPrefix == QLatin1String("m");

  platform::Query query;
  // Reads every person without a WHERE or an ORDER BY; the choice is made row by row in `wanted`,
  // and no order of rows is promised.
  query.setSql(QStringLiteral("SELECT b.* FROM ") + quoted(personsPath) + QStringLiteral(" b"));
  query.open();
  platform::Table& table = result.table();
  const QStringList& fields =
      representatives ? tdbengine::RepresentativeSubsetFields() : tdbengine::CandidateSubsetFields();
  const auto wanted = [&] {
    const bool found =
        codes.contains(platform::upperCase(query.fieldByName(QStringLiteral("PERSONCODE"))->asString()));
    // With `included` true the linked persons stay, with false the others. An empty link table
    // therefore gives an empty subset in the first case and everybody in the second.
    return found == included;
  };
  const auto special = [&](const QString& field) -> FieldFill {
    if (!representatives && field == QLatin1String("RGNUM")) {
      platform::Field* source = query.fieldByName(field);
      platform::Field* target = table.fieldByName(field);
      // Shifts the number by 1 - rgbool: a stored 3 stays 3 when rgbool is 1 and becomes 4 when it
      // is 0.
      return [source, target, rgbool] { target->setAsInteger(source->asInteger() + 1 - rgbool); };
    }
    // For prefix "m" these three fields get the literal word "noprint" in each row, and the
    // person's own values do not reach the subset.
    if (noprint && !representatives &&
        (field == QLatin1String("LPLACE") || field == QLatin1String("LADDRESS") ||
         field == QLatin1String("ECODE"))) {
      platform::Field* target = table.fieldByName(field);
      return [target] { target->setAsString(QStringLiteral("noprint")); };
    }
    return {};
  };
  copyQueryRows(query, table, fields, wanted, special);
  // An error while copying skips this call, as in rebuildFlatList.
  result.commit();
}

} // namespace

void tdbengine::BuildSubListIncluded(QString listPrefix) {
  buildSubList(*this, listPrefix, true, false);
}

void tdbengine::BuildSubListExcluded(QString listPrefix) {
  buildSubList(*this, listPrefix, false, false);
}

// Passes false for `included`, so the subset holds the representatives whose codes are absent from
// the prefix's link table.
void tdbengine::BuildRepresentativeSubList(QString listPrefix) {
  buildSubList(*this, listPrefix, false, true);
}
