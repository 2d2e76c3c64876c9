#pragma once
// File operations on Windows-form paths. None of them moves or uses a process
// current directory; relative paths resolve against DriveMap::currentDir().
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform::files {

bool fileExists(const QString& winPath);
bool dirExists(const QString& winPath);

// Copy with overwrite; true on success. The copy is written aside, flushed and
// renamed (asidefile.h), so a failed copy never leaves a half-written target,
// and a link at the target's name is replaced by the copy, not written through.
// On failure `why`, when given, gets the system's reason.
bool copyFile(const QString& fromWinPath, const QString& toWinPath, QString* why = nullptr);
// Copy with overwrite written straight into the target and not flushed, for a
// target that its caller flushes and puts in place itself, or removes should
// the copy fail (false: the source is missing or a read or write failed; `why`
// as for copyFile).
bool copyFileUnflushed(const QString& fromWinPath, const QString& toWinPath, QString* why = nullptr);
// What the operator is told when a copy failed: "Не удалось скопировать файл
// <from> в <to>", and ": " and the reason when there is one.
QString copyFailureText(const QString& fromWinPath, const QString& toWinPath, const QString& why = {});
// copyFile; empty when done, else its copyFailureText with the reason.
QString copyOrFailure(const QString& fromWinPath, const QString& toWinPath);
// Copies a file that exists (copyOrFailure); a missing source is passed over.
// The copyFailureText of a copy that failed, with its reason, else an empty
// text.
QString copyIfPresent(const QString& fromWinPath, const QString& toWinPath);
// For tests: runs before copyFile and copyFileUnflushed write a copy, with
// the target's host path (an empty function copies); returns the one before.
using CopyHook = std::function<void(const QString& toHostPath)>;
CopyHook setCopyHook(CopyHook hook);
// Removes a plain file; a link of any kind (to a file, to a folder, to
// nothing) is removed as a name and what it points at stays. True when it was
// removed; a folder is not.
bool removeFile(const QString& winPath);
// The same for a name of a folder as the host names it (a name that listFiles
// or listFolderLinks gave; it may hold a "\", which a Windows path would take
// for a separator).
bool removeFileIn(const QString& winFolder, const QString& name);
// The same, and on failure `why` gets the system's reason, or ours for a name
// that is no file of the folder or a folder off the drives: for a box that
// names each file left behind with its reason.
bool removeFileIn(const QString& winFolder, const QString& name, QString& why);
// For tests: runs before removeFile and removeFileIn remove a name, with its
// host path (an empty function removes it); returns the one before.
using RemoveHook = std::function<void(const QString& hostPath)>;
RemoveHook setRemoveHook(RemoveHook hook);
bool renameFile(const QString& fromWinPath, const QString& toWinPath);

// The size in bytes of a plain file; nothing for a missing one or another
// kind of entry.
std::optional<qint64> fileSize(const QString& winPath);
// The room left in a folder's file system: the bytes this process may still
// write there, and the size of the blocks in which it gives files room (a
// file takes whole blocks).
struct FreeRoom {
  qint64 bytes = 0;
  qint64 blockSize = 1;
};
// The room of a folder's file system; nothing when that cannot be told (a
// folder that does not resolve).
std::optional<FreeRoom> freeRoom(const QString& winFolder);
// Its free bytes alone.
std::optional<qint64> freeSpace(const QString& winFolder);
// For tests: answers freeRoom and freeSpace in place of the file system,
// given the folder's host path (an empty function asks the system again);
// returns the one before.
using FreeSpaceHook = std::function<std::optional<FreeRoom>(const QString& hostFolder)>;
FreeSpaceHook setFreeSpaceHook(FreeSpaceHook hook);

// Whether two paths name the same file or folder: one entry of one file
// system, however it is named (another case of its letters, another drive
// mapped onto it, a link leading to it). False when either is missing or off
// the drives.
bool sameEntry(const QString& winPathA, const QString& winPathB);
// Which entry of which file system a path names: the device and the entry's
// number there, as sameEntry compares them.
struct EntryId {
  quint64 device = 0;
  quint64 inode = 0;
  friend bool operator==(const EntryId&, const EntryId&) = default;
};
// The entry a path names now (a link followed); nothing when it names none
// or is off the drives.
std::optional<EntryId> entryAt(const QString& winPath);
// What a folder is told by besides its identity: each plain file (hidden and
// system ones too, and each link or other entry that is no folder) by name,
// size and modification time, no change or access time; each subfolder by
// name only. Sorted by name, so that two listings of one folder compare
// equal.
struct FolderListing {
  struct Entry {
    QString name;
    bool folder = false;
    qint64 size = 0;     // 0 for a folder
    qint64 modified = 0; // ns since the epoch; 0 for a folder
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  QList<Entry> entries;
  friend bool operator==(const FolderListing&, const FolderListing&) = default;
};
// A folder as noted at a first look or when it is let go: its entry and its
// listing.
struct FolderMark {
  EntryId entry;
  FolderListing listing;
};
// The mark of the folder a path names now (a link followed; by path: a first
// look); nothing when it names no folder, cannot be read, or is off the
// drives.
std::optional<FolderMark> markAt(const QString& winFolder);

// For tests: answers the type of the file system of a held folder (the
// system's f_type) in place of the system, given the folder's host path (an
// empty function, or one that answers nothing, asks the system again);
// returns the one before.
using FsTypeHook = std::function<std::optional<qint64>(const QString& hostFolder)>;
FsTypeHook setFsTypeHook(FsTypeHook hook);

// Whether a folder is a file system's root: one the system reports as a
// mount root (/proc/self/mountinfo), or one whose device differs from that of
// `<folder>/..` as the system resolves it. The bare folder an unmount leaves
// is not a root. False when it is missing, no folder, or off the drives.
bool isFileSystemRoot(const QString& winFolder);
// For tests: answers isFileSystemRoot in place of the system, given the
// folder's host path (an empty function, or one that answers nothing, asks
// the system again); returns the one before.
using RootHook = std::function<std::optional<bool>(const QString& hostFolder)>;
RootHook setRootHook(RootHook hook);

// Whether a path names the folder or an entry at any depth inside it, told as
// sameEntry tells them: the path and each folder above it are compared with
// the folder, as the path is written and as the host resolves it: a link
// that leads into the folder is inside it, and so is one that stands in it.
// False when the folder is missing or either is off the drives.
bool sameOrInside(const QString& winPath, const QString& winFolder);

// Names (not paths) of the plain files of a folder matching a wildcard pattern
// ("*", "*.dbf"; case-insensitive), sorted case-insensitively. A missing folder
// lists nothing.
QStringList listFiles(const QString& winFolder, const QString& pattern = QStringLiteral("*"));
// Names of the sub-folders of a folder ("." and ".." left out), sorted.
QStringList listDirs(const QString& winFolder);
// Names of the links of a folder that point at folders, sorted (listFiles
// gives the links to files and those that point nowhere).
QStringList listFolderLinks(const QString& winFolder);

// Makes what was put in place in a folder durable (a crash cannot undo the
// names given there): now, or once the DeferredFolderSyncs that lives ends
// (tablereplace.h). Nothing for a folder that does not resolve.
void flushFolder(const QString& winFolder);

// One level; true when it exists afterwards. On failure `why`, when given,
// gets the system's reason.
bool makeDir(const QString& winPath, QString* why = nullptr);
bool makePath(const QString& winPath);  // with parents; true when it exists afterwards
bool removeDir(const QString& winPath); // empty folder only

// Whether this process can hold a folder (HeldFolder): the system gives an
// open descriptor a name that reaches what it holds (/proc/self/fd). Where
// it does not, a folder is reached only by its path, a look at it and a write
// into it are two looks at that path, and no folder is held.
bool foldersCanBeHeld();
// For tests: answers foldersCanBeHeld in place of the system (an empty
// function asks the system again); returns the one before.
using HoldingHook = std::function<bool()>;
HoldingHook setHoldingHook(HoldingHook hook);

// What is done through a held folder, for HeldFolderHook: a read, a copy, a
// removal before its unlink, a removal after its unlink and before the
// folder's flush, and the flush of the folder's whole file system.
enum class HeldAccess { Read, Copy, Remove, Unlinked, FlushAll };
// For tests: runs before each read (filesIn, listing, mark, readIn), copy
// (copyInto) and removal (removeIn) through a held folder, after a removal's
// unlink, and before flushAll, given what is done and the folder's host
// path; an error number it answers (not 0) fails that access with it, as a
// medium pulled out without unmounting fails every one (after the unlink: the
// file is gone, yet the removal is not known to be on the medium).
// An empty function lets each go on; returns the one before.
using HeldFolderHook = std::function<int(HeldAccess, const QString& hostFolder)>;
HeldFolderHook setHeldFolderHook(HeldFolderHook hook);

// A folder held open by its descriptor while a writer replaces files in it.
// A folder put at its path meanwhile (a medium taken out and another put in,
// the folder renamed away and made anew) is told by stillAt, and what is
// copied into it, removed from it or read from it through this object is of
// the folder held, never of another at its path. Where no folder can be held
// (foldersCanBeHeld), none is opened, and nothing goes to its path instead.
class HeldFolder {
public:
  // Opens the folder (a Windows path ending in "\"); isOpen() is false and
  // why() says why when it cannot be opened or held.
  explicit HeldFolder(const QString& winFolder);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  QString why() const { return why_; }
  // Whether its path still names the folder held: the same folder of the
  // same file system (the identity of an entry that stays loaded while it is
  // held, so true for every good write; not proof that a medium was not
  // changed, which only reading back the files it should hold can give).
  bool stillAt() const;
  // Whether the folder held is that entry (entryAt of its path, taken
  // before it was held): false for another put at its path before the hold
  // (the bare folder an unmount leaves, another medium), and when not open.
  bool is(const EntryId& entry) const;
  // The listing of the folder held, read through its descriptor; nothing
  // when not open or unreadable.
  std::optional<FolderListing> listing() const;
  // The mark of the folder held (through its descriptor); nothing when not
  // open or unreadable.
  std::optional<FolderMark> mark() const;
  // Whether the folder held is the one marked: the same device, the same
  // listing, and the same inode unless its file system keeps no inode
  // numbers across mounts (FAT, exFAT, FUSE, network shares: there an
  // unchanged medium may come back under another number, and two media alike
  // in device and listing cannot be told apart). False when not open.
  bool matches(const FolderMark& mark) const;
  // listFiles of the folder held: the names of its plain files matching a
  // wildcard pattern, whatever the case of their letters. Nothing when not
  // open or when the folder cannot be read (a medium pulled out without
  // unmounting), unlike a folder with no file of that name: an empty list.
  std::optional<QStringList> filesIn(const QString& pattern) const;
  // copyFile into the held folder under `name`; the copy hook runs with the
  // host path of its path and the name.
  bool copyInto(const QString& fromWinPath, const QString& name, QString* why = nullptr) const;
  // removeFileIn on the held folder, then the folder flushed, so that a
  // removal told is on the medium; a flush that fails fails the removal with
  // the system's reason, though the name is gone from the folder. The remove
  // hook runs with the host path of its path and the name.
  bool removeIn(const QString& name, QString* why = nullptr) const;
  // Flushes the whole file system of the folder held (its allocation with the
  // files written and removed), before a writer reads back what it wrote and
  // before the medium is let go; false, the system's reason in why, when it
  // fails or the folder is not open.
  bool flushAll(QString* why = nullptr) const;
  // The bytes of a file of the held folder; nothing (why, when given, says
  // why) when it is missing or cannot be read.
  std::optional<QByteArray> readIn(const QString& name, QString* why = nullptr) const;
  // Closes the folder once nothing more goes through it, so that a box the
  // operator reads then does not keep its medium from being taken out; it is
  // then as one not open.
  void release();

private:
  // A name of the folder's file that reaches the folder held.
  QString through(const QString& name) const;
  // Whether the test hook fails this access: its reason into why, when asked
  // for.
  bool refused(HeldAccess access, QString* why) const;

  QString winFolder_;
  QString host_;
  int fd_ = -1;
  QString why_;
};

// Whole-file read; throws platform::Error naming the file when it cannot be read.
QByteArray readFile(const QString& winPath);
// Whole-file save: written aside, flushed, renamed into place (asidefile.h; a
// link at that name is replaced). Throws platform::Error naming the file on
// failure; the old file is then untouched.
void saveFileAtomic(const QString& winPath, const QByteArray& content);

} // namespace platform::files
