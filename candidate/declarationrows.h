#pragma once
// The rows of the declaration tabs over their tables, without the form: the
// zero-income mark read from the person's income rows, an accepted income
// row cleared of what its kind of source does not hold, and the numbers and
// co-owners of real estate and vehicles.
#include "candidate/rowchecks.h"

#include <QString>
#include <QStringList>

class tdbengine;

namespace platform {
class DataSet;
class Table;
} // namespace platform

// Deletes every row (an edit in progress cancelled first).
void DeleteAllRows(platform::DataSet& table);

// ---- Income ----------------------------------------------------------------

// The zero-income mark of the check: the person's only income row declares
// no income. When correcting in place the grid stands on that row, as
// corrected; else its first row is read and the grid's position kept (moving
// off an edited row would save it before the checks).
bool GridZeroIncomeMark(platform::DataSet& grid, bool correctingInPlace);

// An accepted income row cleared and posted: a person as source keeps no
// organisation, an organisation no person; a zero amount keeps none of
// either, nor kind, country or note; an organisation named, or a zero
// amount, keeps no country.
void ClearAcceptedIncomeRow(platform::DataSet& row, const IncomeValues& values);

// ---- Real estate and vehicles ---------------------------------------------

// The number of a new row from the campaign counter prefix + "rnum" ("p" real
// estate, "c" vehicles). A counter that is no whole number throws
// platform::Error before anything is drawn: read as 1, two rows would share
// their co-owners.
int DrawRowNumber(tdbengine& engine, const QString& prefix);

// The tables of a numbered tab.
struct NumberedRowTables {
  platform::Table& edit;     // the row being entered
  platform::Table& grid;     // the person's rows; the corrected row when in place
  platform::Table& coOwners; // the co-owners of the row being entered or corrected
  QString coOwnerCopy;       // the path of every co-owner row of the person's rows
};

// A new row accepted: numbered, its co-owners stamped with the number, both
// stamped with the person's keys and appended to the person's rows and the
// co-owner copy; the edit and co-owner tables left open and empty.
void AcceptNewNumberedRow(tdbengine& engine, const QString& prefix, const NumberedRowTables& tables,
                          const QStringList& keyFields, const QStringList& keyValues);

// A row corrected in place accepted: it keeps its number (a row numbered 0
// draws one), its co-owners replace those of its old and new number in the
// copy, and the co-owner table is left open and empty. The number returned.
int AcceptCorrectedNumberedRow(tdbengine& engine, const QString& prefix, const NumberedRowTables& tables);
