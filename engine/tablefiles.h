#pragma once
// Table files as the engine handles them: a table with its memo file, copied
// from a clean template, or rebuilt or copied beside the target and put in
// place whole (platform::TableReplacement), so that a table is never left
// half-written or paired with another version's memo file, even by a crash.
#include "platform/core/dataset.h"
#include "platform/core/dbf.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Error;
class TableReplacement;
enum class Staging;
} // namespace platform

namespace tablefiles {

// The memo file that belongs to a table file: the same name with ".dbt".
QString memoOf(const QString& tablePath);
// The plain files of a folder given by its absolute path, hidden files and
// the files a stopped write left beside its target (platform::isAsideName)
// left out. A relative path or a missing folder lists nothing, so an
// operation can never reach the files of whatever folder happens to be
// current.
QStringList plainFiles(const QString& folder);
// Removes a table and its memo file, whichever exist, the table first: while
// the table stays, so does its memo file. The paths that stayed.
QStringList removeTableFiles(const QString& tablePath);
// Throws when the template table is missing.
void requireTemplate(const QString& templatePath);
// Copies a template table with its memo file (when it has one) to a path
// where there is no table yet (RebuiltTable and copyTable replace one);
// throws when the template is missing or a copy fails.
void copyTemplateFiles(const QString& templatePath, const QString& targetPath);

// Copies a table with its memo file over a target as one pair (a StagedCopy
// committed at once): the target is either the old pair or the new one (a
// target memo the source lacks goes). Throws platform::Error naming the files
// when a copy or the replacement fails.
void copyTable(const QString& fromPath, const QString& toPath);

// A table rebuilt from its template. The rows go into a copy beside the
// target, in bulk (platform::Table::beginBulkAppend), which replaces the
// target (and its memo file) at commit() as one step that a crash cannot
// split: until then, and after any failure before it, the target is the old
// table and the copy is removed. The copy is flushed to disk once, at commit;
// while a platform::ReplacementBatch lives, that flush only starts there, and
// the batch puts the copy in place when it finishes.
class RebuiltTable {
public:
  RebuiltTable(const QString& templatePath, const QString& targetPath);
  ~RebuiltTable();
  RebuiltTable(const RebuiltTable&) = delete;
  RebuiltTable& operator=(const RebuiltTable&) = delete;

  // The open copy the rows go into.
  platform::Table& table() { return *table_; }
  void commit();

private:
  friend void commitTogether(const std::vector<RebuiltTable*>& tables);
  std::unique_ptr<platform::TableReplacement> replacement_;
  std::unique_ptr<platform::Table> table_;
};

// As RebuiltTable, for a builder that lays out whole records itself (the
// cheaper way for many rows): the copy is open as a platform::DbfTable whose
// appended records go in in bulk.
class RebuiltRecords {
public:
  RebuiltRecords(const QString& templatePath, const QString& targetPath);
  ~RebuiltRecords();
  RebuiltRecords(const RebuiltRecords&) = delete;
  RebuiltRecords& operator=(const RebuiltRecords&) = delete;

  platform::DbfTable& table() { return *table_; }
  void commit();

private:
  std::unique_ptr<platform::TableReplacement> replacement_;
  std::unique_ptr<platform::DbfTable> table_;
};

// Commits the rebuilt tables as one step that a crash cannot split: after it,
// or after a crash anywhere in it, every target is new or every one is old.
void commitTogether(const std::vector<RebuiltTable*>& tables);

// A table (with its memo file, when it has one) copied over a target table.
// The copy is made beside the target at construction and replaces the target
// (and its memo file) at commit() as one step that a crash cannot split: a
// failed copy throws platform::Error naming the file and leaves the target as
// it was, and a copy never committed is removed. Several staged copies go in
// place together through commitTogether. With a staging other than the
// table's aside name (platform::Staging) the copy is a table kept apart from
// a replacement the target has left waiting, or a file that is no table.
class StagedCopy {
public:
  StagedCopy(const QString& sourcePath, const QString& targetPath);
  StagedCopy(const QString& sourcePath, const QString& targetPath, platform::Staging staging);
  ~StagedCopy();
  StagedCopy(const StagedCopy&) = delete;
  StagedCopy& operator=(const StagedCopy&) = delete;

  void commit();

private:
  friend void commitTogether(const std::vector<StagedCopy*>& copies);
  std::unique_ptr<platform::TableReplacement> replacement_;
};

// Commits the staged copies as one step that a crash cannot split: every
// target takes its copy or none does.
void commitTogether(const std::vector<StagedCopy*>& copies);

// Copies named files of a folder (a Windows path ending in a backslash) into
// the folder `targetOf` gives for each name: each table ("x.dbf") with its
// memo file ("x.dbt") as one step (copyTable), so that a crash leaves every
// target table old or copied, and other files one by one. The files a
// replacement of a table keeps beside it are not copied: the source table is
// settled instead (a replacement a crash interrupted there is finished or
// discarded first). A memo file whose table is not among the names is not
// copied where the target folder holds that table. With `restoring`, a target
// table in the middle of a replacement that cannot be settled loses that
// replacement: the copy overwrites the table anyway.
struct FolderCopy {
  QStringList copied; // the names copied, memo files with their tables
  QStringList failed; // the names not copied, each followed by its cause
};
FolderCopy copyFolderFiles(const QString& folder, const QStringList& names,
                           const std::function<QString(const QString& name)>& targetOf, bool restoring);

// Named files of a folder, sorted as copyFolderFiles sorts them, and the
// further files `alsoFiles` (full paths; one of a name the folder's files
// hold takes its place), copied over their targets as one step: a restore of
// a campaign, or a copy of one over an earlier copy of the same name (files
// of the targets' folders that are not copied stay). Each table and each
// other file is copied beside its target first (platform::Staging), and only
// once all are copied, and no target shows an obstacle to its replacement, do
// they replace their targets together (commitTogether). A target in the
// middle of a replacement that cannot be settled keeps it until then: its
// copy is made under a name of its own, and the replacement is given up only
// as a step of the commit, once its mark stands (a crash before keeps it
// whole). Until the commit a failure changes nothing: `done`
// stays false, `failed` names every file not copied with its cause (or the
// failed replacement) and the copies made are removed. Past it a replacement
// left to the next open of its table (or settleFolder) gives `pending` (the
// message to show); `copied` then names every file.
struct WholeFolderCopy : FolderCopy {
  bool done = false;
  QString pending;
};
WholeFolderCopy copyFolderWhole(const QString& folder, const QStringList& names,
                                const std::function<QString(const QString& name)>& targetOf,
                                const QStringList& alsoFiles = {});

// Settles whatever replacements the folders hold (platform::settleFolder):
// for the files beside the tables, that no table's open settles. Folders that
// do not resolve are passed over. A file that cannot be settled stays as it
// is until its next settling; each comes back as a text naming the file and
// the cause.
QStringList settleFolders(const QStringList& folders);

// Tells the operator that a replacement was committed but is left to the
// next open of its table (the message of platform::ReplacementPending).
void tellPending(const QString& message);

// Runs a save that puts tables in place, for a command that tells the
// operator how it went. True when the tables are saved; also when a
// replacement was committed but not yet put in place
// (platform::ReplacementPending): the box then says that the next open of the
// table finishes it, and the caller goes on as after a save. Any other failure
// goes to `notSaved`, which shows the caller's own box, and gives false.
bool saveTables(const std::function<void()>& save,
                const std::function<void(const platform::Error&)>& notSaved);

} // namespace tablefiles
