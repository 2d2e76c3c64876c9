#pragma once
// The rows of the person chooser: the persons of one table, or, where the
// table is missing (the commission's side holds only a medium's texts), of the
// fallback texts in the out folder. Every row has its display line, the key a
// caller selects by and the person's line key of the '#'-separated texts.
#include <QString>
#include <QStringList>

class tdbengine;

struct ChooserRows {
  QStringList lines;         // PersonDisplayName of each row
  QStringList rowKeys;       // what a choice of the row hands back
  QStringList rowPersonKeys; // PersonLineKey of the row, where the source gives one
};

// The table at tablePath when it exists (read-only, every record: key
// PERSONCODE, person key the four identity values joined); else, for a path
// containing "plist", the lines of the out folder's "kand_pr_s.txt" (fields 3
// to 6; the person key is the row's key, no person keys); then, for a path
// containing "jlist", the lines of the out folder's "union_gl.txt", two rows
// each: the candidate (fields 2 to 5) and the relative (fields 11 to 14),
// empty keys, their person keys. Empty lines are skipped; a missing text gives
// no rows; a text that cannot be read is named in a box and gives no rows. A
// table that cannot be read throws platform::Error naming it.
// TextsOnly skips the table: the commission's side lists the medium's kept
// list text even when an earlier piece of work left a table at the path.
enum class ChooserSource { TableFirst, TextsOnly };
ChooserRows LoadChooserRows(const tdbengine& engine, const QString& tablePath,
                            ChooserSource source = ChooserSource::TableFirst);
