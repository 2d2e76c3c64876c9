#pragma once
// What the table editor decides and does for the person on a row of a list
// table, without the forms: which personal-data forms the table opens, whether
// the person indexes list the person, and the identity change carried into the
// declaration tables. A person is matched by its four identity fields, each
// exactly (an empty middle name matches only an empty one).
#include <QList>
#include <QString>
#include <QStringList>

class tdbengine;

namespace platform {
class DataSet;
}

// LAST_NAME, FIRST_NAME, MID_NAME, DATE_BIRTH.
const QStringList& PersonKeyFields();
// The row's texts of the four identity fields, in that order.
QStringList RowIdentity(const platform::DataSet& row);

// The personal-data form a list table opens for its row.
enum class PersonFormKind {
  Candidate,            // "plist": with the income and property declaration
  DistrictCandidate,    // "mlist": the personal data only
  RepresentativeOrOther // "ulist", "dlist", "reflist"
};
// Each substring tested on its own, in the order plist, mlist, ulist, dlist,
// reflist (case-sensitive): "rulist.dbf" opens the representatives' form,
// "jlist.dbf" none.
QList<PersonFormKind> PersonFormKindsFor(const QString& tableName);

// True when the index file's section gives the integer 1 for the person's
// display name (a missing file, section or key gives 0).
bool PersonListedInIndex(const QString& indexPath, const QString& section, const QStringList& identity);

// The declaration tables of the actual folder that exist, in the order the
// identity change renames them: the six it has always reached, then the five
// whose rows would otherwise keep the old identity and be lost to the next
// preparation. Each is read first: a damaged table, or one without the
// identity fields, throws platform::Error naming it.
QStringList DeclarationTablesToRename(tdbengine& engine);
// Renames the person (old identity to new) in each of the tables.
void RenamePersonInTables(const QStringList& tablePaths, const QStringList& oldIdentity,
                          const QStringList& newIdentity);
