#pragma once
// Small tables for the tests of data-aware controls: a table made in a
// temporary drive from a field list and rows of texts.
#include "platform/core/dataset.h"
#include "platform/core/dbf.h"

#include <QList>
#include <QString>
#include <QStringList>

// Creates the table at a Windows path on the drive map (folders included) with
// the fields and the rows (texts in field order; short rows leave the rest
// empty).
void makeTable(const QString& winPath, const QList<platform::DbfField>& fields,
               const QList<QStringList>& rows = {});

// The texts of one field of every row of the table, read by a fresh table
// object, so only what reached the file counts.
QStringList columnInFile(const QString& winPath, const QString& field);
