#pragma once
// What the table editor and its commands decide from a table's file name and
// the campaign's settings: captions, hint lines, the column to start in, the
// columns hidden, and the template and terms of the re-sort after a save.
// Every per-table decision is a case-sensitive substring test on the file name
// ("rulist.dbf" contains "ulist.dbf", "kdlist.dbf" contains "dlist.dbf").
#include "engine/settings.h"

#include <QString>
#include <QStringList>

// The table's file name: the path without its folder and its last four
// characters, followed by ".dbf".
QString TableFileName(const QString& tablePath);

// headers.ini [headers] of the list folder under the table's file name;
// "Редактирование таблицы" when missing or empty.
QString EditorCaption(const QString& listDir, const QString& tableName);

// The two hint lines every editor starts with, and the lines for the
// representatives of a referendum group (settings.ini [defaults] `refer` and
// the group of `ref_iklevel`, `ref_subjcod`).
QStringList EditorHintLines(int refer, ReferendumGroup group);

// What the editor sets up when shown, by table name and settings.ini
// [defaults] `rgbool` (1: the list has regional groups) and `vtype`.
struct EditorShowLayout {
  QString startField;         // the column the cursor starts in; empty: the first
  QStringList hiddenFields;   // columns hidden on top of the dictionary's
  QStringList hintLines;      // lines added to the hint memo
  bool personButtons = false; // "Поиск персоны" and "Изменение данных" shown
};
EditorShowLayout ShowLayoutFor(const QString& tableName, int rgbool, int vtype);

// The clean template that the re-sort after a save by OpenTableEditor takes:
// the flat lists and member lists share their templates.
QString ResortTemplateName(const QString& tableName);

// [order] and [rule] keys of a table's dictionary, in file order; a missing
// file or section gives no terms.
struct SortTerms {
  QStringList order;
  QStringList rule;
};
SortTerms ReadSortTerms(const QString& dictionaryPath);
