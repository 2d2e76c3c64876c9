#include "platform/core/asidefile.h"

#include "platform/core/error.h"
#include "platform/core/flushgroup.h"
#include "platform/core/tablereplace.h"

#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QLatin1StringView kAsideMark("~aside");
constexpr int kAsideLetters = 6;

QMutex besideMutex;
// The names beside their targets that this process's writers hold now: the
// removal of leftovers passes them over.
QSet<QString>& heldNames() {
  static QSet<QString> names;
  return names;
}
AsideHook& installedAsideHook() {
  static AsideHook hook;
  return hook;
}

int hookedError(AsideStep step, const QString& hostPath) {
  AsideHook hook;
  {
    const QMutexLocker lock(&besideMutex);
    hook = installedAsideHook();
  }
  return hook ? hook(step, hostPath) : 0;
}

void hold(const QString& asidePath) {
  const QMutexLocker lock(&besideMutex);
  heldNames().insert(asidePath);
}

void release(const QString& asidePath) {
  const QMutexLocker lock(&besideMutex);
  heldNames().remove(asidePath);
}

// A name beside the target that no file has yet.
QString freshAsideName(const QString& hostPath) {
  static const char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  QString name = hostPath + kAsideMark;
  for (int i = 0; i < kAsideLetters; ++i)
    name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
  return name;
}

QString folderOfFile(const QString& hostPath) {
  const qsizetype slash = hostPath.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : hostPath.left(slash);
}

// Removes the files that writes of the target stopped before their rename
// left beside it (by the target's name in any case, as the program names its
// files), except those this process is writing now.
void removeLeftovers(const QString& hostPath) {
  const QString folder = folderOfFile(hostPath);
  const QString target = hostPath.mid(hostPath.lastIndexOf(QLatin1Char('/')) + 1);
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return;
  QStringList leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name.size() == target.size() + kAsideMark.size() + kAsideLetters &&
        name.startsWith(target, Qt::CaseInsensitive) && isAsideName(name))
      leftovers << folder + QLatin1Char('/') + name;
  }
  ::closedir(dir);
  const QMutexLocker lock(&besideMutex);
  for (const QString& leftover : leftovers)
    if (!heldNames().contains(leftover)) ::unlink(QFile::encodeName(leftover).constData());
}

} // namespace

bool isAsideName(const QString& name) {
  const qsizetype mark = name.size() - kAsideLetters - kAsideMark.size();
  if (mark < 1 || QStringView(name).mid(mark, kAsideMark.size()) != kAsideMark) return false;
  for (const QChar c : QStringView(name).last(kAsideLetters))
    if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z')) return false;
  return true;
}

QString systemErrorText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

int openBeside(const QString& hostPath, QString& asidePath) {
  asidePath.clear();
  // A folder at the name is no file to replace; a link is, whatever it
  // points at. The new file keeps the permissions of the file there (of the
  // one a link points at, as the file read through it).
  const QByteArray native = QFile::encodeName(hostPath);
  struct stat at {};
  if (::lstat(native.constData(), &at) == 0 && S_ISDIR(at.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  removeLeftovers(hostPath);
  struct stat target {};
  const bool exists = ::stat(native.constData(), &target) == 0 && S_ISREG(target.st_mode);
  // An unnamed file gets its name through /proc at the commit; where /proc is
  // missing (a chroot, a bare container) it is named from the start.
  int fd = -1;
  bool unnamedRefused = ::access("/proc/self/fd", X_OK) != 0;
  if (!unnamedRefused) {
    fd =
        ::open(QFile::encodeName(folderOfFile(hostPath)).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamedRefused = fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
  }
  for (int attempt = 0; unnamedRefused && attempt < 100; ++attempt) {
    asidePath = freshAsideName(hostPath);
    hold(asidePath);
    fd = ::open(QFile::encodeName(asidePath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    release(asidePath);
    if (errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    asidePath.clear();
    errno = error;
    return -1;
  }
  if (exists) ::fchmod(fd, target.st_mode & 07777);
  return fd;
}

int flushBeside(int fd, const QString& hostPath) {
  // The whole file, its size and its count of names with its bytes: a name
  // on the disk never points at a file the disk holds as deleted.
  if (::fsync(fd) != 0) return errno;
  try {
    fileSynced(hostPath);
  } catch (const Error&) {
    return EIO; // a failed flush, as a test plays it
  }
  return 0;
}

int nameBeside(int fd, const QString& hostPath, QString& asidePath) {
  if (!asidePath.isEmpty()) return 0;
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    asidePath = freshAsideName(hostPath);
    hold(asidePath);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(asidePath).constData(),
                 AT_SYMLINK_FOLLOW) == 0)
      return 0;
    release(asidePath);
    if (errno != EEXIST) break;
  }
  const int error = errno;
  asidePath.clear();
  return error;
}

int closeBeside(int fd, const QString& hostPath) {
  const int hooked = hookedError(AsideStep::Close, hostPath);
  if (::close(fd) != 0) return errno;
  return hooked;
}

int renameBeside(QString& asidePath, const QString& hostPath) {
  if (const int hooked = hookedError(AsideStep::Rename, hostPath)) return hooked;
  if (::rename(QFile::encodeName(asidePath).constData(), QFile::encodeName(hostPath).constData()) != 0)
    return errno;
  release(asidePath);
  asidePath.clear();
  return 0;
}

void removeBeside(QString& asidePath) {
  if (asidePath.isEmpty()) return;
  ::unlink(QFile::encodeName(asidePath).constData());
  release(asidePath);
  asidePath.clear();
}

AsideHook setAsideHook(AsideHook hook) {
  const QMutexLocker lock(&besideMutex);
  AsideHook before = std::move(installedAsideHook());
  installedAsideHook() = std::move(hook);
  return before;
}

struct AsideFile::Impl {
  QString hostPath;
  QString asidePath; // empty while the file has no name of its own
  int fd = -1;
  int error = 0;   // the errno of the first failure
  QString refusal; // why the file could not be started, when no errno says it
  bool done = false;

  void fail(int e) {
    if (error == 0) error = e;
  }

  void removeAside() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    removeBeside(asidePath);
  }
};

AsideFile::AsideFile(const QString& hostPath) : d(std::make_unique<Impl>()) {
  d->hostPath = hostPath;
}

AsideFile::~AsideFile() {
  if (!d->done) cancel();
}

bool AsideFile::open() {
  // What a replacement of the target left waiting goes in place first, so
  // that it never lands over this write later.
  try {
    settleFile(d->hostPath);
  } catch (const Error& e) {
    d->refusal = e.message();
    d->fail(EBUSY);
    d->done = true;
    return false;
  }
  d->fd = openBeside(d->hostPath, d->asidePath);
  if (d->fd >= 0) return true;
  d->fail(errno);
  d->done = true;
  return false;
}

bool AsideFile::write(QByteArrayView bytes) {
  if (d->fd < 0 || d->error != 0) return false;
  const char* at = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(d->fd, at, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // No byte written without an error is a full disk all the same.
      d->fail(n < 0 ? errno : ENOSPC);
      cancel();
      return false;
    }
    at += n;
    left -= n;
  }
  return true;
}

bool AsideFile::commit() {
  if (d->done || d->fd < 0 || d->error != 0) {
    if (d->error == 0) d->fail(EBADF);
    cancel();
    return false;
  }
  // Named first, so that its flush carries the name's count with the bytes.
  d->fail(nameBeside(d->fd, d->hostPath, d->asidePath));
  if (d->error == 0) d->fail(flushBeside(d->fd, d->hostPath));
  d->fail(closeBeside(d->fd, d->hostPath));
  d->fd = -1;
  if (d->error == 0) d->fail(renameBeside(d->asidePath, d->hostPath));
  if (d->error != 0) {
    cancel();
    return false;
  }
  // The new name reaches the disk before the write is told as done.
  try {
    syncFolderOnceDone(folderOfFile(d->hostPath));
  } catch (const FolderFlushError& e) {
    d->fail(e.error());
    d->done = true;
    return false;
  }
  d->done = true;
  return true;
}

void AsideFile::cancel() {
  d->removeAside();
  d->done = true;
}

QString AsideFile::errorString() const {
  if (!d->refusal.isEmpty()) return d->refusal;
  return d->error == 0 ? QString() : systemErrorText(d->error);
}

bool replaceWholeFile(const QString& hostPath, QByteArrayView content, QString& why) {
  AsideFile file(hostPath);
  if (file.open() && file.write(content) && file.commit()) return true;
  why = file.errorString();
  return false;
}

} // namespace platform
