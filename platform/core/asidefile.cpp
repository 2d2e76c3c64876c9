#include "platform/core/asidefile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A name beside the target that no file has yet.
QString freshAsideName(const QString& hostPath) {
  return hostPath + QLatin1Char('.') +
         QString::number(QRandomGenerator::global()->generate() % 0x1000000, 36);
}

QString folderOfFile(const QString& hostPath) {
  const qsizetype slash = hostPath.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : hostPath.left(slash);
}

} // namespace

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
    fd = ::open(QFile::encodeName(asidePath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) break;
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

int nameBeside(int fd, const QString& hostPath, QString& asidePath) {
  if (!asidePath.isEmpty()) return 0;
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    asidePath = freshAsideName(hostPath);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(asidePath).constData(),
                 AT_SYMLINK_FOLLOW) == 0)
      return 0;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  asidePath.clear();
  return error;
}

struct AsideFile::Impl {
  QString hostPath;
  QString asidePath; // empty while the file has no name of its own
  int fd = -1;
  int error = 0; // the errno of the first failure
  bool done = false;

  void fail(int e) {
    if (error == 0) error = e;
  }

  void removeAside() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!asidePath.isEmpty()) ::unlink(QFile::encodeName(asidePath).constData());
    asidePath.clear();
  }
};

AsideFile::AsideFile(const QString& hostPath) : d(std::make_unique<Impl>()) {
  d->hostPath = hostPath;
}

AsideFile::~AsideFile() {
  if (!d->done) cancel();
}

bool AsideFile::open() {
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
  if (::fdatasync(d->fd) != 0) d->fail(errno);
  if (d->error == 0) d->fail(nameBeside(d->fd, d->hostPath, d->asidePath));
  if (::close(d->fd) != 0) d->fail(errno);
  d->fd = -1;
  if (d->error == 0 &&
      ::rename(QFile::encodeName(d->asidePath).constData(), QFile::encodeName(d->hostPath).constData()) != 0)
    d->fail(errno);
  if (d->error != 0) {
    cancel();
    return false;
  }
  d->asidePath.clear();
  d->done = true;
  return true;
}

void AsideFile::cancel() {
  d->removeAside();
  d->done = true;
}

QString AsideFile::errorString() const {
  return d->error == 0 ? QString() : systemErrorText(d->error);
}

bool replaceWholeFile(const QString& hostPath, QByteArrayView content, QString& why) {
  AsideFile file(hostPath);
  if (file.open() && file.write(content) && file.commit()) return true;
  why = file.errorString();
  return false;
}

} // namespace platform
