#pragma once
// Saving a list: the working link table (temporary folder) rewritten from the
// codes under the roots of the editor's key tree, one row per entry in tree
// order, LNUM counting from 1 under each root.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class tdbengine;

struct LinkRow {
  std::optional<int> rgnum; // written as an integer when set
  QString onum;             // written as text when not empty
  int lnum = 0;
  QString code;
};

// The proportional list: the rows of root r carry RGNUM r - zbool + 1, or 0
// when rgbool is 0. A root without entries writes nothing, yet counts.
QList<LinkRow> ProportionalLinkRows(const QList<QStringList>& rootCodes, int rgbool, int zbool);
// The district list: the rows of root r carry ONUM districtNumbers[r].
QList<LinkRow> DistrictLinkRows(const QList<QStringList>& rootCodes, const QStringList& districtNumbers);
// The other four lists: LNUM and PERSONCODE only.
QList<LinkRow> PlainLinkRows(const QList<QStringList>& rootCodes);

// Where an entry stands in the key tree: its root and its place under it,
// both from 0.
struct EntryPlace {
  int root = 0;
  int entry = 0;
  bool operator==(const EntryPlace&) const = default;
};
// A person written twice would be a corrupt list. Of the persons whose code
// (letter case ignored, empty codes passed over) stands under the roots more
// than once, the one whose second place comes first in tree order: all her
// places, in tree order; none when each person stands once.
QList<EntryPlace> RepeatedPersonPlaces(const QList<QStringList>& rootCodes);

// rgbool and zbool of the list folder's settings.ini [defaults] (default 0).
std::pair<int, int> ProportionalSaveSettings(tdbengine& engine);

// A link row kept as the table holds it: the text of each of its fields.
struct StoredLinkRow {
  QString code;     // PERSONCODE
  QString district; // ONUM
  QString group;    // RGNUM
  QList<std::pair<QString, QString>> fields;
};
// The rows of the working link table (made from the clean p2list.dbf when
// missing) whose ONUM is none of the district numbers, compared as the
// district roots take their rows (exact text), in record order: the rows no
// district root shows, since the district book lacks their district.
QList<StoredLinkRow> UnplacedDistrictRows(tdbengine& engine, const QString& linkTable,
                                          const QStringList& districtNumbers);
// The rows of the working link table (made from the clean p2list.dbf when
// missing) whose RGNUM is none of the group numbers, compared as the group
// roots take their rows (as numbers; a blank or a non-number equals none), in
// record order: the rows no root of the proportional tree shows.
QList<StoredLinkRow> UnplacedGroupRows(tdbengine& engine, const QString& linkTable, const QList<int>& groups);

// Rebuilds the working link table from the clean p2list.dbf with the rows,
// then the kept rows each as it was stored. The new table is made aside and
// replaces the old one only when complete: a missing template or a failed
// write throws platform::Error and leaves the old table as it was.
void WriteWorkingLinkTable(tdbengine& engine, const QString& linkTable, const QList<LinkRow>& rows,
                           const QList<StoredLinkRow>& kept = {});
