/*
 * Builds the queries behind the picker's three lists and works out which district and municipality
 * belong to a chosen authority. The statement functions only return text with named parameters,
 * which the caller binds before opening the query. BackFillOfAuthority reads the picked row and
 * passes its territory code to PlaceOfAuthority, which looks it up in CLSign.dbf.
 */
#include "plugin/signpicker.h"

#include "platform/core/dataset.h"
#include "plugin/signer.h"

namespace tablard {

namespace {
// The folder must end in a backslash, because "list\" is appended to it directly.
QString list(const QString& folder, const char* table) {
  return QStringLiteral("\"%1list\\%2\"").arg(folder, QLatin1String(table));
}
} // namespace

bool TerritorySet(const QString& vrn) {
  return !vrn.isEmpty() && vrn != QLatin1String("0");
}

QString DistrictsText(const QString& folder) {
  return QStringLiteral("SELECT * FROM %1 WHERE katerur=3 or katerur=4 order by NAME1")
      .arg(list(folder, "CLSign.dbf"));
}

QString MunicipalitiesText(const QString& folder) {
  return QStringLiteral(
             "SELECT * FROM %1 WHERE (katerur=5 or katerur=6 or katerur=7 or katerur=8) and vrnprev=:vrn34 "
             "order by NAME1")
      .arg(list(folder, "CLSign.dbf"));
}

// Pass byTerritory as TerritorySet(vrn) for the same vrn given to BindAuthorities, so that :vrn is
// in the statement exactly when it is bound.
QString AuthoritiesText(const QString& folder, bool byTerritory) {
  if (byTerritory)
    return QStringLiteral("SELECT * FROM %1 WHERE vrnter=:vrn and (name like (:p) OR name like (:p1)) and "
                          "vid=:vid order by "
                          "NAME")
        .arg(list(folder, "DolgSign.dbf"));
  return QStringLiteral(
             "SELECT * FROM %1 WHERE (name like (:p) OR name like (:p1)) and vid=:vid  order by NAME")
      .arg(list(folder, "DolgSign.dbf"));
}

void BindAuthorities(platform::Query& q, const QString& typed, const QString& kind, const QString& vrn) {
  // Typing "дума" binds "дума%" and "Дума%", so names starting with either form are found; an
  // empty entry binds "%" twice and matches by kind and territory alone.
  const QString capital = typed.isEmpty() ? QString() : typed.left(1).toUpper() + typed.mid(1);
  q.bindValue(QStringLiteral("p"), typed + QLatin1Char('%'));
  q.bindValue(QStringLiteral("p1"), capital + QLatin1Char('%'));
  q.bindValue(QStringLiteral("vid"), kind);
  if (TerritorySet(vrn)) q.bindValue(QStringLiteral("vrn"), vrn);
}

QString TerritoryText(const QString& folder) {
  return QStringLiteral("SELECT * FROM %1 WHERE VRN=:vrn").arg(list(folder, "CLSign.dbf"));
}

AuthorityBackFill BackFillOfAuthority(const QString& folder, const QString& vrn34, const QString& vrn58,
                                      platform::DataSet* authorities, int pickedIndex) {
  AuthorityBackFill fill;
  if (TerritorySet(vrn58) || TerritorySet(vrn34) || !authorities || !authorities->active() ||
      authorities->isEmpty())
    return fill;
  // Record numbers start at 1 and the drop-down's index at 0, so index 0 selects record 1.
  if (pickedIndex >= 0) authorities->setRecNo(pickedIndex + 1);
  fill.Name = authorities->fieldByName(QStringLiteral("NAME"))->asString();
  fill.Place =
      PlaceOfAuthority(folder, authorities->fieldByName(QStringLiteral("VRNTER"))->asString().trimmed());
  return fill;
}

AuthorityPlace PlaceOfAuthority(const QString& folder, const QString& vrnter) {
  AuthorityPlace place;
  platform::Query q;
  q.setSql(TerritoryText(folder));
  q.bindValue(QStringLiteral("vrn"), vrnter);
  q.open();
  if (q.isEmpty()) return place;
  const auto text = [](platform::Query& from, const char* name) {
    return from.fieldByName(QLatin1String(name))->asString().trimmed();
  };
  // Text that is not a number becomes 0, which matches neither branch and leaves Found false.
  const int level = text(q, "KATERUR").toInt();
  if (level == 3 || level == 4) {
    place.Found = true;
    place.Vrn34 = text(q, "VRN");
    place.Ter34 = text(q, "NAME1");
  } else if (level >= 5 && level <= 8) {
    // Levels 5 to 8 name their district in VRNPREV, hence a second lookup. If that district has no
    // row, the municipality is still returned as Found, with an empty district.
    platform::Query district;
    district.setSql(TerritoryText(folder));
    district.bindValue(QStringLiteral("vrn"), text(q, "VRNPREV"));
    district.open();
    place.Found = true;
    if (!district.isEmpty()) {
      place.Vrn34 = text(district, "VRN");
      place.Ter34 = text(district, "NAME1");
    }
    place.Vrn58 = text(q, "VRN");
    place.Ter58 = text(q, "NAME1");
  }
  return place;
}

} // namespace tablard
