#include "platform/core/folderlock.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FolderLock::FolderLock(const QString& winFolder) {
  QString host;
  try {
    host = toHostPath(winFolder);
  } catch (const Error& e) {
    error_ = e.message();
    return;
  }
  // Close-on-exec: the archiver and other programs started meanwhile must not
  // keep the lock after this program has ended.
  fd_ = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    return;
  }
  const int code = errno;
  state_ = code == EWOULDBLOCK ? State::Taken : State::Failed;
  if (state_ == State::Failed) error_ = QString::fromLocal8Bit(std::strerror(code));
  ::close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  // Closing the only descriptor of the open folder drops the lock.
  if (fd_ >= 0) ::close(fd_);
}

} // namespace platform
