#pragma once
// A whole file put in place of its target by one rename, once all of it is on
// the disk. The bytes go to a file in the target's folder that has no name of
// its own until it is complete (where the file system cannot do that, one of
// a fresh name beside the target from the start); every write is checked for
// its full count, and the file is named beside the target, then flushed whole
// (its name's count with its bytes), then takes the target's name, and the
// folder is flushed after it, so that a write told as done survives a power
// cut. A symbolic link at that
// name is replaced by the new file, never written through: what it points at
// stays as it was. On any failure the file beside is removed and the target is
// left untouched. A name beside the target is the target's name, the mark
// "~aside" and six letters or digits; one that a stopped process left there is
// removed by the next write of that target, and folder copies pass such names
// over (isAsideName). Host paths; the Windows-path writers of files.h and the
// table layer go through it.
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class AsideFile {
public:
  explicit AsideFile(const QString& hostPath);
  // Removes the file beside when it was not put in place.
  ~AsideFile();
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  // Starts the file beside; false (errorString() says why) when it cannot be
  // created or the target is a folder. An existing target's permissions are
  // kept.
  bool open();
  // Appends the bytes; false, and the file given up, when not all of them
  // reach it (a full disk, a size limit).
  bool write(QByteArrayView bytes);
  // Names the file beside the target, flushes it to the disk, puts it in
  // place of the target and flushes the folder (put off while a
  // DeferredFolderSyncs lives, tablereplace.h); false, with the file removed
  // and the target as it was, when the naming, the flush, the close or the
  // rename fails or a write failed before. False as well when the folder's
  // flush fails: the target then has the new bytes, but not surely on the
  // disk.
  bool commit();
  // Gives up: removes the file beside; the target stays as it was.
  void cancel();

  QString errorString() const;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Writes `content` whole in place of the file at `hostPath` through an
// AsideFile; false, with `why` set and the old file untouched, on failure.
bool replaceWholeFile(const QString& hostPath, QByteArrayView content, QString& why);

// The system's text for an error number.
QString systemErrorText(int error);

// Whether a file name is one that a file beside its target has (the mark and
// its six letters or digits after the target's name).
bool isAsideName(const QString& name);

// The steps that a writer of its own (textfile.h's, which hands its flush
// over) shares with AsideFile. Those that fail give the errno of the failure,
// else 0.
//
// Removes what earlier writes of the target left beside it, then opens a file
// without a name in the target's folder, or one of a fresh name beside the
// target (then `asidePath` names it); -1 with errno set on failure.
int openBeside(const QString& hostPath, QString& asidePath);
// Flushes the file open on `fd` to the disk, whole (and runs the file flush
// hook of flushgroup.h for its target); it is named before (nameBeside), so
// that the disk has its name's count with its bytes.
int flushBeside(int fd, const QString& hostPath);
// Gives the file open on `fd` a fresh name beside its target, when it has
// none yet.
int nameBeside(int fd, const QString& hostPath, QString& asidePath);
// Closes the file; `fd` is closed whatever the answer.
int closeBeside(int fd, const QString& hostPath);
// Renames the file beside over the target; the folder is then to be flushed.
int renameBeside(QString& asidePath, const QString& hostPath);
// Removes the file beside, when it has a name.
void removeBeside(QString& asidePath);

// For tests: runs before the close and before the rename of a file beside,
// with the target's host path; an errno it returns fails that step as the
// system would have failed it. An empty function removes it; returns the one
// before.
enum class AsideStep { Close, Rename };
using AsideHook = std::function<int(AsideStep step, const QString& hostTarget)>;
AsideHook setAsideHook(AsideHook hook);

} // namespace platform
