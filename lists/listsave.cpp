/*
 * Turns the codes under the editor's tree roots into link rows and rewrites the working link table
 * from them. A builder for the kind of list makes the rows, and one of the two Unplaced functions
 * picks out the stored rows that no root would show. WriteWorkingLinkTable replaces the whole
 * table, so those unplaced rows must be read before it runs and passed in as kept, or they are
 * lost. The search for repeated persons works on the codes alone and touches no table.
 */
#include "lists/listsave.h"

#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "lists/listkinds.h"
#include "platform/core/dataset.h"
#include "platform/core/sql/value.h"
#include "platform/core/textutil.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

namespace {

// Numbers the entries of each root from 1 and lets fill add what depends on the root's index:
// roots {A, B} and {C} give lnum 1, 2 and 1. fill must run before the append, which copies the
// row.
template <class Fill> QList<LinkRow> rowsOf(const QList<QStringList>& rootCodes, Fill fill) {
  QList<LinkRow> rows;
  for (qsizetype r = 0; r < rootCodes.size(); ++r) {
    int place = 0;
    for (const QString& code : rootCodes[r]) {
      LinkRow row;
      row.lnum = ++place;
      row.code = code;
      fill(row, int(r));
      rows << row;
    }
  }
  return rows;
}

// The rows of the working link table (made from its template when missing)
// that keep asks for, each with the text of every field, in record order.
QList<StoredLinkRow> storedRowsWhere(tdbengine& engine, const QString& linkTable,
                                     const std::function<bool(const StoredLinkRow&)>& keep) {
  EnsureWorkingLinkTable(engine, linkTable);
  platform::Table table(engine.PathOf(QStringLiteral("t"), linkTable));
  table.setReadOnly(true);
  table.open();
  platform::Field* code = table.fieldByName(QStringLiteral("PERSONCODE"));
  platform::Field* onum = table.fieldByName(QStringLiteral("ONUM"));
  platform::Field* rgnum = table.fieldByName(QStringLiteral("RGNUM"));
  QList<StoredLinkRow> rows;
  for (table.first(); !table.eof(); table.next()) {
    // keep sees only the three key texts; the field list is still empty here and is filled just
    // for the rows it accepts.
    StoredLinkRow row{code->asString(), onum->asString(), rgnum->asString(), {}};
    if (!keep(row)) continue;
    for (int f = 0; f < table.fieldCount(); ++f)
      row.fields.emplace_back(table.field(f)->name(), table.field(f)->asString());
    rows << row;
  }
  return rows;
}

} // namespace

// With rgbool nonzero and zbool 1, roots 0, 1, 2 get the groups 0, 1, 2; with zbool 0 they get 1,
// 2, 3.
QList<LinkRow> ProportionalLinkRows(const QList<QStringList>& rootCodes, int rgbool, int zbool) {
  return rowsOf(rootCodes, [&](LinkRow& row, int r) { row.rgnum = rgbool == 0 ? 0 : r - zbool + 1; });
}

// value(r) gives an empty text when there are fewer numbers than roots, and the writer then leaves
// ONUM unfilled, so both lists must follow the same root order.
QList<LinkRow> DistrictLinkRows(const QList<QStringList>& rootCodes, const QStringList& districtNumbers) {
  return rowsOf(rootCodes, [&](LinkRow& row, int r) { row.onum = districtNumbers.value(r); });
}

QList<LinkRow> PlainLinkRows(const QList<QStringList>& rootCodes) {
  return rowsOf(rootCodes, [](LinkRow&, int) {});
}

QList<EntryPlace> RepeatedPersonPlaces(const QList<QStringList>& rootCodes) {
  QHash<QString, QList<EntryPlace>> places;
  QString first;
  for (qsizetype r = 0; r < rootCodes.size(); ++r)
    for (qsizetype j = 0; j < rootCodes[r].size(); ++j) {
      const QString& code = rootCodes[r][j];
      if (code.isEmpty()) continue;
      // This reference holds only until the next insertion into the hash, so it is taken afresh
      // for each code.
      QList<EntryPlace>& seen = places[platform::upperCase(code)];
      seen << EntryPlace{int(r), int(j)};
      // Remembers the code whose count reaches two first. For one root with A, B, b, A that is B
      // at entry 2, so the result is entries 1 and 2, although A stands earlier in the tree.
      if (seen.size() == 2 && first.isEmpty()) first = platform::upperCase(code);
    }
  return first.isEmpty() ? QList<EntryPlace>() : places.value(first);
}

std::pair<int, int> ProportionalSaveSettings(tdbengine& engine) {
  const CampaignSettings settings = CampaignSettings::of(engine);
  return {settings.rgboolValue(), settings.zboolValue()};
}

QList<StoredLinkRow> UnplacedDistrictRows(tdbengine& engine, const QString& linkTable,
                                          const QStringList& districtNumbers) {
  const QSet<QString> districts(districtNumbers.cbegin(), districtNumbers.cend());
  // The comparison is by text: a row with ONUM "07" counts as unplaced when the district number is
  // "7".
  return storedRowsWhere(engine, linkTable,
                         [&](const StoredLinkRow& row) { return !districts.contains(row.district); });
}

QList<StoredLinkRow> UnplacedGroupRows(tdbengine& engine, const QString& linkTable,
                                       const QList<int>& groups) {
  return storedRowsWhere(engine, linkTable, [&](const StoredLinkRow& row) {
    // The tree's query reads a blank RGNUM as null and a non-number as none.
    const std::optional<platform::sql::Value> number = platform::sql::textToNumber(row.group);
    // The optional must be tested before it is dereferenced. Such a row equals no group, so it is
    // kept whatever groups holds.
    if (!number || number->isNull()) return true;
    return std::none_of(groups.cbegin(), groups.cend(), [&](int g) { return number->num == double(g); });
  });
}

void WriteWorkingLinkTable(tdbengine& engine, const QString& linkTable, const QList<LinkRow>& rows,
                           const QList<StoredLinkRow>& kept) {
  tablefiles::RebuiltTable rebuilt(engine.PathOf(QStringLiteral("c"), QStringLiteral("p2list.dbf")),
                                   engine.PathOf(QStringLiteral("t"), linkTable));
  platform::Table& table = rebuilt.table();
  platform::Field* rgnum = table.fieldByName(QStringLiteral("RGNUM"));
  platform::Field* onum = table.fieldByName(QStringLiteral("ONUM"));
  platform::Field* lnum = table.fieldByName(QStringLiteral("LNUM"));
  platform::Field* code = table.fieldByName(QStringLiteral("PERSONCODE"));
  for (const LinkRow& row : rows) {
    table.append();
    // Tests for a set value, not for a nonzero one, so group 0 reaches the table.
    if (row.rgnum) rgnum->setAsInteger(*row.rgnum);
    if (!row.onum.isEmpty()) onum->setAsString(row.onum);
    lnum->setAsInteger(row.lnum);
    code->setAsString(row.code);
    table.post();
  }
  for (const StoredLinkRow& row : kept) {
    table.append();
    // Each text goes back into the field of the same name, so a kept row does not depend on the
    // template's column order.
    for (const auto& [name, value] : row.fields)
      table.fieldByName(name)->setAsString(value);
    table.post();
  }
  rebuilt.commit();
}
