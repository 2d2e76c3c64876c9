#pragma once
// The grid view dictionary: a table's dictionary ini in the list folder says
// which columns of its grid show, how wide they are, what their titles read,
// which titles mark a mandatory field (flc.ini) and which cells offer a pick
// list. Every step reads the columns' field names from the grid and goes
// through the columns once, in column order.
#include <QString>

namespace platform {
class DBGrid;
}

// The four steps below, in this order. folder: the list folder, ending in a
// backslash; rulesSection: the table's section of flc.ini ("plist.dbf").
void ApplyGridView(const QString& dictionaryPath, const QString& folder, platform::DBGrid& grid,
                   const QString& rulesSection);

// [hidden]: a column shows only when its field is listed with the integer 0.
void ApplyHiddenColumns(const QString& dictionaryPath, platform::DBGrid& grid);
// [width]: widths greater than 0; others keep the grid's width.
void ApplyColumnWidths(const QString& dictionaryPath, platform::DBGrid& grid);
// [caption]: titles; a captioned column whose field flc.ini marks with
// ":notempty" gets the info-tip colour.
void ApplyColumnCaptions(const QString& dictionaryPath, const QString& folder, platform::DBGrid& grid,
                         const QString& rulesSection);
// [list] and [<field>_list]: the keys of a section of a reference-list file.
void ApplyPickLists(const QString& dictionaryPath, const QString& folder, platform::DBGrid& grid);
