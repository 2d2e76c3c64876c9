#pragma once
// The flat tables of the authorised representatives (ulist.dbf) and of the
// association's trusted persons (dlist.dbf) filled from a '#'-separated text
// file: the actual table afterwards holds the file's records and nothing
// else. The file is read whole and checked before anything is written; the
// table is rebuilt from its clean template beside the actual one and put in
// place only when every record was written.
#include <QString>
#include <QStringList>

class tdbengine;

namespace platform {
class Table;
}

namespace exchange {

// The fields of a line in order: two "#" in a row give an empty field, a
// trailing "#" an empty last field, an empty line none.
QStringList SplitHashLine(const QString& line);

// The table fields a line's values go to, in order.
const QStringList& RepresentativeLayout(); // 14 fields
const QStringList& TrustedPersonLayout();  // 12 fields

// Appends one record of the first 14 values (a representative) or the first
// 12 (a trusted person), each to its field of the layout, and posts it.
// Throws platform::Error when a value does not fit its field.
void AppendRepresentativeRecord(const QStringList& fields, platform::Table& table);
void AppendTrustedPersonRecord(const QStringList& fields, platform::Table& table);

enum class HashTextKind { Representatives, TrustedPersons };

// Replaces the actual table `tableName` with the records of the text file.
// Blank lines are passed over; fields beyond the kind's layout are ignored. A
// line with fewer fields, a value the table cannot take or a file that cannot
// be read: a box naming the line or the file, and the table stays as it was.
bool ImportHashText(tdbengine& engine, const QString& textPath, HashTextKind kind, const QString& tableName);

} // namespace exchange
