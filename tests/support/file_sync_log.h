#pragma once
// The files flushed while a FileSyncLog lives, in order, as the file-sync
// hook sees them (platform/core/flushgroup.h); the hook goes with the log, on
// every road out of a test.
#include "platform/core/flushgroup.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

class FileSyncLog {
public:
  // Each flushed file noted as `seen` gives it (on the thread that flushed
  // it), or by its host path.
  explicit FileSyncLog(std::function<QString(const QString& hostFile)> seen = {}) {
    platform::setFileSyncHook([this, seen = std::move(seen)](const QString& file) {
      const QString noted = seen ? seen(file) : file;
      const QMutexLocker lock(&mutex_);
      files_ << noted;
    });
  }
  ~FileSyncLog() { platform::setFileSyncHook({}); }
  FileSyncLog(const FileSyncLog&) = delete;
  FileSyncLog& operator=(const FileSyncLog&) = delete;

  QStringList files() const {
    const QMutexLocker lock(&mutex_);
    return files_;
  }
  void clear() {
    const QMutexLocker lock(&mutex_);
    files_.clear();
  }

private:
  mutable QMutex mutex_;
  QStringList files_;
};

} // namespace testsupport
