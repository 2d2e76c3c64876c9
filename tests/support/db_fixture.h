#pragma once
// Small tables for the tests: a table made in a temporary drive from a field
// list and rows of texts, rows added by field name, and what a table file
// holds read back as texts.
#include "platform/core/dataset.h"
#include "platform/core/dbf.h"
#include "platform/core/tablereplace.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

// Creates the table at a Windows path on the drive map (folders included) with
// the fields and the rows (texts in field order; short rows leave the rest
// empty).
void makeTable(const QString& winPath, const QList<platform::DbfField>& fields,
               const QList<QStringList>& rows = {});

// The texts of one field of every row of the table, read by a fresh table
// object, so only what reached the file counts.
QStringList columnInFile(const QString& winPath, const QString& field);

// One row to add: field names and their texts; fields it does not name stay
// blank.
using TableRow = std::initializer_list<std::pair<const char*, QString>>;
void addRows(const QString& winPath, std::initializer_list<TableRow> rows);

// Every row of the table, read like columnInFile: the texts of the fields
// (every field, in field order, when none are named) joined by separator.
QStringList rowsInFile(const QString& winPath, const QStringList& fields = {},
                       const QString& separator = QStringLiteral("|"));

// Rewrites the table with the rows (texts in field order) and plays a crash
// at the given point of its replacement, so that the replacement is left for
// the next open to finish (the intent record is in place).
void rewriteStopped(const QString& winPath, const QList<QStringList>& rows, platform::ReplaceStep step,
                    int rename = -1);

// The points where rewriteStopped leaves a replacement with work for the next
// open: right after its intent record, and after its memo file's rename.
struct ReplacementStop {
  const char* what;
  platform::ReplaceStep step;
  int rename;
};
inline constexpr ReplacementStop kReplacementStops[] = {
    {"after the intent record", platform::ReplaceStep::IntentWritten, -1},
    {"after the memo file's rename", platform::ReplaceStep::BeforeRename, 1}};

// Runs action in a forked child that is killed at the kill-th step (from 0)
// of its table replacements, as a crash would stop it there; with
// `anyDiskStep`, at the kill-th step of any kind that reaches the disk (a
// replacement's step, a file or folder flushed, a name about to be removed).
// True when the child was killed; false when it finished first (a child that
// neither was killed nor ended with action's true fails the test).
bool killedAtStep(int kill, const std::function<bool()>& action, bool anyDiskStep = false);
