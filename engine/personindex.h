#pragma once
// Per-list person indexes: small ini files <prefix>list.ini in the actual
// folder that say which persons a table holds, so that the export, the table
// editor and the import can test a person without opening the table.
//
// Membership layout: [<prefix>list] one key per person (its PERSONCODE, or for
// the name index its display name) with the value 1; [<prefix>name] maps a
// code to the display name. Duplicate-key layout (p34list.ini): one section per
// person named by its hash key, holding the person's four partial keys with
// empty values.
//
// Each writer reads the whole table first (read-only), then rewrites the
// index in one save. A key the ini format cannot hold (empty, containing "=",
// beginning with "[" or ";") is left out and the rows concerned are named in
// one box; outer blanks are dropped from keys as the profile functions store
// them (a name without birth date ends in "," then). A missing table is no
// error: the index then lists nobody. A table that cannot be read throws
// platform::Error naming it, and the index is left as it was.
#include <QString>
#include <QStringList>
#include <memory>

class tdbengine;

namespace platform {
class IniSection;
}

// Identity texts of a person, from its field texts (dates "dd.mm.yyyy").
struct PersonIdentity {
  QString lastName;
  QString firstName;
  QString midName;
  QString birthDate;
};

// Last name, blank, first name, (blank, middle name when not empty), ", ",
// birth date; the ", " stands even when the date is empty.
QString PersonDisplayName(const PersonIdentity& person);
// The four identity texts joined by "#", every separator written.
QString PersonHashKey(const PersonIdentity& person);
// The four partial keys, each leaving out one identity field: (1) last, first,
// middle; (2) last, first, date; (3) first, middle, date; (4) last, middle, date.
QStringList PersonPartialKeys(const PersonIdentity& person);

// [<prefix>list] erased, then every PERSONCODE of the table = 1.
void WriteListCodeIndex(tdbengine& engine, const QString& tablePath, const QString& prefix);
// The table's pending replacement finished, then WriteListCodeIndex when the
// index does not already list exactly the codes it would write; an index that
// does is not touched. For a reader that must not trust an index written
// before the table last changed. Throws platform::Error naming the table when
// its replacement cannot be finished or it cannot be read, and naming the
// index when that cannot be written.
void SyncListCodeIndex(tdbengine& engine, const QString& tablePath, const QString& prefix);
// The export's person index, [p2list] of the actual p2list.ini, after
// SyncListCodeIndex of the actual persons.dbf: settled and read at each call,
// or once for the run of the PersonIndexPerRun that lives on this thread.
// Throws as SyncListCodeIndex does.
std::shared_ptr<const platform::IniSection> SettledPersonIndex(tdbengine& engine);

// While one lives on its thread, SettledPersonIndex settles and reads the
// index once, at the first call, and hands every later call of the same
// campaign that reading: for one command whose steps change neither the
// persons table nor the index meanwhile. It goes with the command; the next
// settles the index again. One inside another leaves the outer one's reading.
class PersonIndexPerRun {
public:
  PersonIndexPerRun();
  ~PersonIndexPerRun();
  PersonIndexPerRun(const PersonIndexPerRun&) = delete;
  PersonIndexPerRun& operator=(const PersonIndexPerRun&) = delete;

private:
  friend std::shared_ptr<const platform::IniSection> SettledPersonIndex(tdbengine& engine);
  PersonIndexPerRun* outer_;
  QString indexPath_; // whose reading index_ is
  std::shared_ptr<const platform::IniSection> index_;
};

// [<prefix>list] erased, then the display name of every row whose JPOS is not
// empty = 1.
void WriteListNameIndex(tdbengine& engine, const QString& tablePath, const QString& prefix);
// [<prefix>list] erased when eraseList is 1 (else the new codes join the old),
// [<prefix>name] always erased; then every code = 1 and code = display name.
void WriteListCodeNameIndex(tdbengine& engine, const QString& tablePath, const QString& prefix,
                            int eraseList);
// The file deleted first when deleteFile is 1; then one section per row.
void WriteListDuplicateKeys(tdbengine& engine, const QString& tablePath, const QString& prefix,
                            int deleteFile);
