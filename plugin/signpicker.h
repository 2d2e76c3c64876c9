#pragma once
// The territory and authority lists of the signer form's picker, without
// windows: the statements over the campaign's CLSign.dbf and DolgSign.dbf
// (values bound, the typed authority name a prefix), and the territories
// filled in from a chosen authority.
#include <QString>

namespace platform {
class DataSet;
class Query;
} // namespace platform

namespace tablard {

// A territory code is set when it is neither empty nor "0".
bool TerritorySet(const QString& vrn);

// Mode 1: the districts (levels 3 and 4) by name.
QString DistrictsText(const QString& folder);
// Mode 2: the other municipalities (levels 5 to 8) of the district :vrn34.
QString MunicipalitiesText(const QString& folder);
// Mode 3: the authorities of kind :vid whose name begins with :p or :p1
// (bound as prefix + "%"), of the territory :vrn when byTerritory.
QString AuthoritiesText(const QString& folder, bool byTerritory);
// Binds mode 3's values: typed beginning, kind ("2" deputy, "1" head), and
// the territory (Vrn58 when set, else Vrn34, else none).
void BindAuthorities(platform::Query& query, const QString& typed, const QString& kind, const QString& vrn);
// One territory by its code :vrn.
QString TerritoryText(const QString& folder);

// The district and municipality of an authority's territory.
struct AuthorityPlace {
  bool Found = false; // false: the territories stay as they are
  QString Vrn34, Ter34, Vrn58, Ter58;
};
AuthorityPlace PlaceOfAuthority(const QString& folder, const QString& vrnter);

// An authority picked while the signer has neither territory set brings its
// own: the row picked of the authorities' list (pickedIndex, 0-based; -1 keeps
// the list's current row, since several authorities may share one territory)
// gives its name and the district and municipality of its territory. Not
// Found with a territory set, no list rows, or a territory not found.
struct AuthorityBackFill {
  AuthorityPlace Place;
  QString Name;
};
AuthorityBackFill BackFillOfAuthority(const QString& folder, const QString& vrn34, const QString& vrn58,
                                      platform::DataSet* authorities, int pickedIndex);

} // namespace tablard
