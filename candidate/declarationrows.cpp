/*
 * Stores accepted declaration rows and clears the fields that do not apply to them. A numbered row
 * and its co-owners live in separate tables tied by RNUM, so both accept functions stamp the same
 * number on each side before copying. New rows go from the edit tables to the grid's table, while
 * corrected ones are changed in the grid itself; the co-owner edit table ends up empty either way.
 */
#include "candidate/declarationrows.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/textutil.h"

#include <initializer_list>

namespace {

// Setting a field puts a browsed row into edit state.
void clearFields(platform::DataSet& row, std::initializer_list<const char*> fields) {
  for (const char* field : fields)
    row.fieldByName(QString::fromLatin1(field))->setAsString(QString());
}

QString incomeAmount(const platform::DataSet& grid) {
  return grid.fieldByName(QStringLiteral("INCOME_SUM"))->asString();
}

void stampNumber(platform::Table& coOwners, int number) {
  for (coOwners.first(); !coOwners.eof(); coOwners.next())
    PostFieldValue(coOwners, QStringLiteral("RNUM"), QString::number(number));
}

} // namespace

// A pending edit is dropped first. The loop never calls next(), because deleting a row brings the
// following one under the cursor.
void DeleteAllRows(platform::DataSet& table) {
  if (table.state() != platform::DataSetState::Browse) table.cancel();
  table.first();
  while (!table.eof())
    table.deleteRecord();
}

// Any row count but one gives false. During a correction in place the current row is read without
// moving the cursor; otherwise the first row is read and the position restored.
bool GridZeroIncomeMark(platform::DataSet& grid, bool correctingInPlace) {
  if (grid.recordCount() != 1) return false;
  if (correctingInPlace) return ZeroIncomeMark(1, incomeAmount(grid));
  const int at = grid.recNo();
  grid.first();
  const bool zero = ZeroIncomeMark(1, incomeAmount(grid));
  grid.setRecNo(at);
  return zero;
}

void ClearAcceptedIncomeRow(platform::DataSet& row, const IncomeValues& v) {
  // Only the exact text "0" counts as zero; such a row loses the fields of both kinds of source.
  const bool zero = v.amount == QStringLiteral("0");
  if (v.person)
    clearFields(row, {"INSOURCE"});
  else
    clearFields(row, {"ISLNAME", "ISFNAME", "ISMNAME", "SCODE", "LPLACE", "LADDRESS"});
  if (zero)
    clearFields(row, {"ISLNAME", "ISFNAME", "ISMNAME", "SCODE", "LPLACE", "LADDRESS", "INTYPE", "COUNTRY",
                      "INSOURCE", "ADD"});
  // COUNTRY survives only with a non-zero amount whose source is a person or an organisation left
  // unnamed.
  if ((!v.person && !v.organisation.isEmpty()) || zero) clearFields(row, {"COUNTRY"});
  row.post();
}

// The counter's text is tested before NextNumber is called, so a bad counter throws with no number
// drawn.
int DrawRowNumber(tdbengine& engine, const QString& prefix) {
  const CampaignSettings settings = CampaignSettings::of(engine);
  if (!settings.counterIsWhole(prefix))
    throw platform::Error(QStringLiteral("Счетчик %1 в settings.ini %2: «%3». Строка не добавлена.")
                              .arg(prefix + QStringLiteral("rnum"),
                                   platform::isTooLargeWholeNumber(settings.counterText(prefix))
                                       ? QStringLiteral("слишком велик")
                                       : QStringLiteral("не является целым числом"),
                                   settings.counterText(prefix)));
  return engine.NextNumber(prefix);
}

void AcceptNewNumberedRow(tdbengine& engine, const QString& prefix, const NumberedRowTables& t,
                          const QStringList& keyFields, const QStringList& keyValues) {
  // Drawn before anything is posted, so a bad counter leaves the entered row and its co-owners
  // untouched.
  const int number = DrawRowNumber(engine, prefix);
  PostRow(t.edit);
  PostFieldValue(t.edit, QStringLiteral("RNUM"), QString::number(number));
  stampNumber(t.coOwners, number);
  // The engine calls below work on the tables by name, so the open datasets are closed first and
  // reopened afterwards.
  t.edit.close();
  t.grid.close();
  t.coOwners.close();
  engine.SetFieldsAll(t.edit.tableName(), keyFields, keyValues);
  engine.AppendTable(t.edit.tableName(), t.grid.tableName());
  engine.SetFieldsAll(t.coOwners.tableName(), keyFields, keyValues);
  engine.AppendTable(t.coOwners.tableName(), t.coOwnerCopy);
  t.edit.open();
  t.grid.open();
  t.coOwners.open();
  // Emptied only after both appends, ready for the next row; an error before this point skips the
  // deletion.
  DeleteAllRows(t.edit);
  DeleteAllRows(t.coOwners);
}

int AcceptCorrectedNumberedRow(tdbengine& engine, const QString& prefix, const NumberedRowTables& t) {
  // RNUM 0 marks a row without a number yet; any other number is kept, so its co-owners stay tied
  // to it.
  const int old = t.grid.fieldByName(QStringLiteral("RNUM"))->asInteger();
  const int number = old == 0 ? DrawRowNumber(engine, prefix) : old;
  PostRow(t.grid);
  PostFieldValue(t.grid, QStringLiteral("RNUM"), QString::number(number));
  stampNumber(t.coOwners, number);
  t.coOwners.close();
  engine.SetFieldsAll(t.coOwners.tableName(), {QStringLiteral("RNUM")}, {QString::number(number)});
  // The co-owners the correction loaded replace their old rows, also those
  // of a row renumbered from 0.
  engine.DeleteWhere(t.coOwnerCopy, {QStringLiteral("RNUM")}, {QString::number(old)});
  // Deleting has to come before the append, or the new rows would go too. A row with RNUM 0 that
  // draws 15 clears co-owners under 0 and 15, then adds its own under 15; a row numbered 7 clears
  // only those under 7.
  if (old != number) engine.DeleteWhere(t.coOwnerCopy, {QStringLiteral("RNUM")}, {QString::number(number)});
  engine.AppendTable(t.coOwners.tableName(), t.coOwnerCopy);
  t.coOwners.open();
  DeleteAllRows(t.coOwners);
  return number;
}
