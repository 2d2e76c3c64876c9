#pragma once
// A whole file put in place of its target by one rename, once all of it is on
// the disk. The bytes go to a file in the target's folder that has no name of
// its own until then (where the file system cannot do that, one of a fresh
// name beside the target); every write is checked for its full count and the
// file is flushed before it takes the target's name. A symbolic link at that
// name is replaced by the new file, never written through: what it points at
// stays as it was. On any failure the file beside is removed and the target is
// left untouched. Host paths; the Windows-path writers of files.h and the
// table layer go through it.
#include <QByteArrayView>
#include <QString>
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
  // Flushes the file to the disk and puts it in place of the target; false,
  // with the file removed and the target as it was, when that fails or a
  // write failed before.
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

// The steps that a writer of its own (textfile.h's, which hands its flush
// over) shares with AsideFile. An open file without a name in the target's
// folder, or one of a fresh name beside the target (then `asidePath` names
// it); -1 with errno set on failure.
int openBeside(const QString& hostPath, QString& asidePath);
// Gives the file open on `fd` a fresh name beside its target, when it has
// none yet; 0, or the errno of the failure.
int nameBeside(int fd, const QString& hostPath, QString& asidePath);

} // namespace platform
