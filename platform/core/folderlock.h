#pragma once
// An advisory lock on a folder, so that one copy of the program works on a
// data folder at a time. A folder, not a file: the files in it are replaced
// by rename, which would leave a lock on a file that is no longer there. The
// system drops the lock when its holder ends, however it ends, so a killed
// program never blocks the next one.
#include <QString>

namespace platform {

class FolderLock {
public:
  enum class State {
    Held,  // this object holds the lock
    Taken, // another holder has it
    Failed // the folder cannot be opened or locked; error() says why
  };

  // Tries once, without waiting, to lock the folder (a Windows path).
  explicit FolderLock(const QString& winFolder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }
  QString error() const { return error_; }

private:
  int fd_ = -1;
  State state_ = State::Failed;
  QString error_;
};

} // namespace platform
