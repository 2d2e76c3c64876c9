#pragma once
// Replacing a whole table (with its memo file) by a new version built beside
// it, as one step that a crash cannot split.
//
// The new version is written under asidePath() ("x~new.dbf", memo
// "x~new.dbt", beside "x.dbf"). commit() flushes the new files, writes and
// flushes an intent record ("x.dbf~intent") naming the renames, renames the
// new files over the old ones (the memo file first) and removes the record.
// Whoever next opens or replaces the table settles it first (settleTable):
// the record is put in place whole only once the new files are complete, so
// with a record the renames are finished; without one the aside files are a
// version that was never complete and are removed. A record damaged since (by
// other hands) still proves that much: the replacement is finished from the
// fixed names ("x~new.dbt" to "x.dbt", "x~new.dbf" to "x.dbf", each when
// there; an old "x.dbt" goes when the new table has no memo fields). After a
// crash at any point the table opens with all its old rows and memos or all
// the new ones, never a mix and never without its memo file.
//
// A table without a memo file, old or new, is put in place by its one
// rename, without a record: the rename itself cannot be split by a crash.
//
// Several tables replaced together (commitTogether) are one step as well:
// each record also names the group's commit mark ("x.dbf~group" beside the
// first table), a token of this commit and the tables of the group. All
// records are written first, then the mark is put in place whole: that is the
// commit. Then come the renames, the removal of the records (the first
// table's last, and only once no other is left), and last of the mark. A
// record whose mark is not there (or is another commit's) belongs to a group
// that never committed, and settling removes that table's aside files; with
// the mark there, settling any table of the group finishes all of them (a
// record that does not read by its fixed names) and then removes the mark. So
// after a crash every table of the group opens new or every one old,
// whichever is opened first. A mark damaged since (by other hands) still
// proves the commit: the group is finished from the tables its records name.
// A damaged record whose group line does not read either is taken for a table
// replaced alone, and so is one whose mark is not a table of its group's name
// + "~group", so that settling never takes another file for a mark and
// removes it.
//
// Paths are host paths. One process works on a data folder at a time; within
// it, the aside files of a table being replaced are left alone by its opens.
#include "platform/core/error.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Where a replacement stages its new version beside the target.
enum class Staging {
  // A table, under its aside name ("x~new.dbf").
  Aside,
  // A table, under a hidden name of its own (".x~own.dbf", memo ".x~own.dbt"):
  // the target is not settled, so that a replacement of it left waiting keeps
  // its record and aside files until the commit's mark stands. The commit
  // (always as a group, with a record of its own, ".x.dbf~intent") then gives
  // that replacement up as its first step for the table, and after a crash
  // the table's settling does so from the mark; before the mark a crash or a
  // failure leaves the waiting replacement whole.
  OwnName,
  // A file that is no table (an ini file), under a hidden name (".x.ini~new"),
  // put in place by its one rename. It goes into a group (commitTogether)
  // with the tables whose moment it belongs to; since such a file is never
  // opened through the table layer, its next read or write (settleFile) or
  // settleFolder finishes what a crash or a failed rename left.
  PlainFile,
};

class TableReplacement {
public:
  // Settles the target (but see Staging::OwnName), which removes aside files
  // left by an earlier attempt. Throws platform::Error when the target is
  // already being replaced.
  explicit TableReplacement(const QString& hostTarget, Staging staging = Staging::Aside);
  // Without commit(), the aside files are removed and the target stays as it
  // was. After a commit() that failed past its intent record they stay: the
  // next open of the table finishes the replacement.
  ~TableReplacement();
  TableReplacement(const TableReplacement&) = delete;
  TableReplacement& operator=(const TableReplacement&) = delete;

  const QString& targetPath() const { return target_; }
  // Where the new table goes; its memo file is the same name with ".dbt".
  const QString& asidePath() const { return aside_; }

  // Puts the aside table (closed by the caller) and its memo file, when it has
  // one, in place of the target; a memo file of the target that the new
  // version does not have is removed. Throws platform::Error naming the table,
  // ReplacementPending when the new version was committed but not put in place.
  // Not for Staging::OwnName, which commits only through commitTogether.
  void commit();

private:
  friend void commitTogether(const std::vector<TableReplacement*>& group);
  friend class ReplacementBatch;
  QString target_;
  QString aside_;
  Staging staging_;
  QString key_;             // the target as this process knows it is being replaced
  bool started_ = false;    // the intent record is written: the files belong to it
  bool handedOver_ = false; // its commit went to a ReplacementBatch, which finishes it
};

// Commits the replacements as one step (see above): every target takes its
// new version or, should this throw before the commit mark is in place, none
// does and the aside files go with the replacements. Throws platform::Error
// naming the table, or ReplacementPending (ReplacementUnconfirmed when a
// folder's flush failed past the commit mark).
void commitTogether(const std::vector<TableReplacement*>& group);

// A replacement's failure that concerns one table (or file that is no
// table): the message names it, and target() gives its host path, for a
// caller that names the table apart from the message (a group's commit
// refused over one of its tables).
class ReplacementError : public Error {
public:
  ReplacementError(const QString& message, const QString& hostTarget) : Error(message), target_(hostTarget) {}
  const QString& target() const { return target_; }

private:
  QString target_;
};

// Past the commit point the new version stands: a rename that fails is tried
// once more, and should it fail again the record stays and the next open of
// the table finishes the replacement. commit() and commitTogether() then
// throw this, naming the (first) table left so; the caller goes on as after
// a save and shows the message instead of a failure.
class ReplacementPending : public Error {
public:
  // `plainFile`: the one left is a file that is no table (Staging::PlainFile).
  explicit ReplacementPending(const QString& hostPath, bool plainFile = false);

protected:
  struct Told {
    QString message;
  };
  explicit ReplacementPending(const Told& told) : Error(told.message) {}
};

class FolderFlushError;

// Past a group's commit point (commitTogether) a folder's flush failed: the
// renames were made, but the device did not confirm them. The group's other
// tables are still put in place; a table whose renames went unconfirmed
// keeps its record, and the mark stays, so that the next open of the group
// makes what is left and flushes again. The message names the folder, the
// system's reason and the (first) table left so, and never calls the
// changes written. A single commit and a ReplacementBatch fail on such a
// flush instead.
class ReplacementUnconfirmed : public ReplacementPending {
public:
  // `pendingPath`: the table (or, with `plainFile`, the file that is no
  // table) left to its next open; empty when only the mark's removal went
  // unconfirmed.
  ReplacementUnconfirmed(const FolderFlushError& flush, const QString& pendingPath, bool plainFile);
};

// The aside name of a table: "x~new.dbf" for "x.dbf".
QString tableAsidePath(const QString& hostTable);

// Finishes or discards an interrupted replacement of a table (see above).
// DbfTable calls it before it opens a table. Throws platform::Error naming the
// table when an intent record cannot be opened or its renames fail.
void settleTable(const QString& hostTable);

// Finishes what a replacement left pending of a file that no table open
// settles (an ini file, a text; host path), before it is read or written:
// with a record or a commit mark beside it, as settleTable; otherwise nothing,
// at the cost of two lookups. Throws platform::Error naming the file (or the
// table of its group) when it cannot, so that nothing reads the old version
// or writes over the one waiting. The platform's whole-file readers and
// writers (files.h, ini.h, textfile.h, asidefile.h) call it.
void settleFile(const QString& hostPath);

// The name the operator knows for a file that a replacement stages ("x~new.dbf"
// or ".x~own.dbt" stand for "x.dbf" and "x.dbt"): the path itself for any
// other. For the messages of the table layer.
QString stagedTarget(const QString& hostPath);

// Gives up a replacement of a table that settleTable could not settle: its
// record and the new version beside it are removed, and the table stays as it
// is. For a command that overwrites the table anyway. A version staged under
// a name of its own (Staging::OwnName) stays. Throws platform::Error naming
// the record when it cannot be removed.
void discardReplacement(const QString& hostTable);

// Settles every replacement a folder (host path) holds a record, a commit
// mark or a staged file of, as an open of each target would: for the files
// beside tables that no open settles, and for the copy folders, whose tables
// nothing opens. Staged files that no record names ("x~new.dbf", a copy cut
// short) go. For the start of a run, the choice of
// a campaign and a command about to read or write the folder's files whole.
// A target that cannot be settled stays for its next settling; for each,
// the error that stopped it comes back (naming the file and the cause).
QStringList settleFolder(const QString& hostFolder);

// Why a file (host path) cannot be replaced by a rename, as far as can be
// told before trying: a folder in its place, or a file that refuses any
// change (immutable or append-only); empty when nothing is seen.
QString replaceObstacle(const QString& hostPath);

// Why files cannot be made or removed in a folder (host path), as far as can
// be told before trying: no such folder, one that refuses any change of its
// entries (immutable or append-only), or one not writable; empty when nothing
// is seen.
QString folderObstacle(const QString& hostFolder);

// While one lives, the folder flushes that only keep finished renames from
// being undone by a crash are put off (a table is whole, old or new, either
// way), and each folder is flushed once when the outermost one ends, the
// folders side by side: a command that replaces many tables in one folder
// flushes it once, not once per table. The flushes that order a replacement's steps (its new files and
// record before its renames, its renames before its record goes) are never
// put off.
class DeferredFolderSyncs {
public:
  DeferredFolderSyncs();
  // Ends the scope when finish() did not; a failed flush is then lost, so a
  // command calls finish() before it tells anything and leaves this to a stop
  // on an error of its own.
  ~DeferredFolderSyncs();
  DeferredFolderSyncs(const DeferredFolderSyncs&) = delete;
  DeferredFolderSyncs& operator=(const DeferredFolderSyncs&) = delete;

  // Ends the scope. The outermost flushes the folders put off, each once, and
  // throws FolderFlushError for one that failed, once all are done; an inner
  // one leaves them to the outermost.
  void finish();

private:
  bool finished_ = false;
};

// Tables rebuilt one after another that nothing opens before the last is
// done: while one lives on the thread that commits them, a replacement's
// commit() starts flushing its new files and hands the rest of its step over
// to the batch instead of waiting for the disk, so that the disk takes the
// tables together while the next is built. finish() waits for all the
// flushes, then puts each table in place in the order they came, as its
// commit() would have, and flushes each folder once (as DeferredFolderSyncs).
// So a table is still put in place only once all of it is on the disk. Until
// then an open of a target finds it as it was, and it cannot be replaced
// again. Tables committed together (commitTogether) go in place at once, as
// without a batch. Batches nest: commits go to the innermost.
class ReplacementBatch {
public:
  ReplacementBatch();
  // Finishes the batch when finish() did not; a failure is then lost, so a
  // command calls finish() itself and leaves this to a stop on an error of
  // its own.
  ~ReplacementBatch();
  ReplacementBatch(const ReplacementBatch&) = delete;
  ReplacementBatch& operator=(const ReplacementBatch&) = delete;

  // Puts the tables in place in the order they came and ends the batch.
  // Throws as commit() would for the first that fails; the tables after it
  // stay as they were, their new versions removed.
  void finish();

private:
  friend class TableReplacement;
  void take(TableReplacement& replacement);
  struct Held;
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A folder's flush that failed: the message names the folder and the
// system's reason.
class FolderFlushError : public Error {
public:
  FolderFlushError(const QString& hostFolder, int error);
  const QString& folder() const { return folder_; }
  int error() const { return error_; }

private:
  QString folder_;
  int error_ = 0;
};

// Makes the renames and removals in a folder (host path) durable now, so
// that a crash cannot undo them. Throws FolderFlushError when the flush
// fails (EROFS too: an error switched the file system to read-only); a file
// system that cannot flush a folder (EINVAL, ENOTSUP), or a folder this
// process may not open, is left as it is.
void syncFolder(const QString& hostFolder);
// The same for renames and removals that are finished and need no order
// after them: put off while a DeferredFolderSyncs lives, to its end.
void syncFolderOnceDone(const QString& hostFolder);

// For tests: sees the host path of every folder as it is flushed (an empty
// function removes it). A std::system_error it throws is the flush's answer
// (its code as the system's), a platform::Error one of EIO. Returns the one
// before.
using FolderSyncHook = std::function<void(const QString& folder)>;
FolderSyncHook setFolderSyncHook(FolderSyncHook hook);

// Points of commit() where a test stops the process or throws: right after the
// intent record is written, before each rename (numbered from 0, the memo
// file's first; a platform::Error thrown there is a rename that failed, and a
// rename tried once more is numbered as before) and after the last rename,
// before the record is removed.
// commitTogether() numbers the records by table (IntentWritten and
// IntentRemoved; the records are removed last table first) and the renames
// across the group, table after table; the group is committed at GroupMarked.
// A table staged over a save left waiting (Staging::OwnName) has that save
// given up right after the mark, before any rename (SaveGivenUp, numbered by
// table).
enum class ReplaceStep { IntentWritten, BeforeRename, RenamesDone, GroupMarked, IntentRemoved, SaveGivenUp };
using ReplaceHook = std::function<void(ReplaceStep step, int rename)>;
// Installs a hook (an empty function removes it); returns the one before.
ReplaceHook setReplaceHook(ReplaceHook hook);

} // namespace platform
