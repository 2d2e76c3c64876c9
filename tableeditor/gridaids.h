#pragma once
// The table editor's aids to typing in its grid, without the grid: the
// one-record clipboard copy.ini, the queue of persons deleted from a list
// (delete.ini), and the rules run when the operator leaves a column. Both ini
// files lie in the campaign's list folder. Errors of the table layer (a
// damaged reference table, a text a field cannot take) are thrown as
// platform::Error naming the file or the field.
#include "tableeditor/listchecks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class DataSet;
}

// ---- copy.ini --------------------------------------------------------------

// [copy] erased, then one key per field of the dataset in field order: the
// field name upper-cased = the field's text on the current row. A text with a
// line break is left out: an ini value holds one line.
void WriteCopyIni(const QString& copyIniPath, const platform::DataSet& dataset);
// Fills the current row from [copy] and posts it: each key goes into the field
// of that upper-cased name when its grid column is visible; other keys and
// hidden columns are skipped. The row is put into edit unless it already holds
// changes. Each value is checked as a typed cell's text (typedTextRefusal; a
// TAB is a blank, as in any paste) before any is written. A text the field
// cannot take, or a post that fails, throws platform::Error naming the field,
// and the row is left as it was before the paste (changes typed before it
// stay, unposted).
void ReadCopyIni(const QString& copyIniPath, platform::DataSet& dataset,
                 const QList<GridColumnView>& columns);

// ---- delete.ini ------------------------------------------------------------

// The question before a list row is deleted: "Удалить <last> <first> <middle>,
// <date>?". identity: last name, first name, middle name, birth date.
QString DeletionQuestion(const QStringList& identity);
// Section "delete<number>" with the keys "1>"+last, "2>"+first, "3>"+middle,
// "4>"+date, their values empty.
void QueueDeletion(const QString& deleteIniPath, int number, const QStringList& identity);

// ---- Leaving a column ------------------------------------------------------

struct ColumnExitContext {
  QString tableName;      // decides whether the district lookup applies
  QString settingsFolder; // settings.ini, obase.dbf, pubun_p.dbf
  // The editor's name capitalisation of the current row.
  std::function<void()> capitalise;
};
// The rules for leaving the field (by its name, case ignored) on the current
// row: mandatory boxes, the name capitalisation, the district name from
// obase.dbf, the branch from pubun_p.dbf. Returns the texts of the boxes to
// show, in order; the typed values stay.
QStringList ColumnExitRules(const QString& fieldName, platform::DataSet& row,
                            const ColumnExitContext& context);
