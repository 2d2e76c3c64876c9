#pragma once
// How one table of another machine's data medium joins the main base: the
// warning of a probable duplicate person, the deletion of the rows a divided
// list's medium replaces, and the copy of the imported rows. The import
// prepares the person indexes and the code lists these operations take.
#include <QHash>
#include <QString>
#include <QStringList>

class tdbengine;
namespace platform {
class Table;
}

namespace exchange {

// The hash form of a person (last#first#middle#date) in its display form:
// "last first middle, date", the middle name and its blank left out when
// empty.
QString FormatPersonKey(const QString& hashKey);

// The persons of a duplicate-key index (p34list.ini), read once, so that
// the look-alikes of many imported persons are found without reading the
// file again for each.
class LookAlikeIndex {
public:
  // A missing file: an index of nobody.
  explicit LookAlikeIndex(const QString& indexPath);
  // The first person of the index (its section, a hash key) who shares three
  // of the four identity fields with the person of the display name, a key
  // of either side compared with all four keys of the other; empty when
  // nobody does.
  QString find(const QString& displayName) const;

private:
  QStringList sections_;
  QHash<QString, int> firstSection_; // a key: the first section that holds it
};

// LookAlikeIndex::find on the actual folder's p34list.ini.
QString FindThreeOfFourMatch(const tdbengine& engine, const QString& displayName);

// The statements that delete the rows of the replaced persons from the
// target: one per ten codes, the path and the codes quoted.
QStringList ReplaceStatements(const QString& targetPath, const QStringList& codes);

// A value that did not reach the target: the field, the person's names as
// the new row holds them and why.
struct LostValue {
  QString field;
  QString person;
  QString cause;
};

// Appends every imported row whose PERSONCODE is not in the skip list,
// fields matched by name. In a total-income table a person's earlier rows go
// first (exact code; a row without a code deletes nothing). A value the
// target cannot take, or a filled field the target lacks, is left out of the
// row and returned; for a persons table each also gets its box.
QList<LostValue> CopyImportedRecords(platform::Table& imported, platform::Table& target,
                                     const QStringList& skip);

// Deletes the replaced persons' rows from the target, then copies the
// imported rows into it. Throws platform::Error when a table or a statement
// fails.
QList<LostValue> MergeImportedTable(const QString& targetPath, const QString& importedPath,
                                    const QStringList& skip, const QStringList& replace);

} // namespace exchange
