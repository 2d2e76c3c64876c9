#include "platform/core/flushgroup.h"

#include <QMutex>
#include <system_error>

namespace platform {

namespace {

// Flushes running at once: enough for the disk to take a command's files
// together, few enough that a long batch does not start a thread per file.
constexpr std::size_t kAtOnce = 8;

QMutex hookMutex;
FileSyncHook& fileSyncHook() {
  static FileSyncHook hook;
  return hook;
}

} // namespace

FileSyncHook setFileSyncHook(FileSyncHook hook) {
  const QMutexLocker lock(&hookMutex);
  FileSyncHook before = std::move(fileSyncHook());
  fileSyncHook() = std::move(hook);
  return before;
}

void fileSynced(const QString& hostFile) {
  FileSyncHook hook;
  {
    const QMutexLocker lock(&hookMutex);
    hook = fileSyncHook();
  }
  if (hook) hook(hostFile);
}

FlushGroup::~FlushGroup() {
  for (Flush& flush : flushes_)
    settle(flush);
}

void FlushGroup::settle(Flush& flush) {
  if (!flush.running.valid()) return;
  try {
    flush.running.get();
  } catch (...) {
    flush.failure = std::current_exception();
  }
}

std::size_t FlushGroup::start(std::function<void()> flush) {
  std::size_t running = 0;
  for (std::size_t i = oldestRunning_; i < flushes_.size(); ++i)
    running += flushes_[i].running.valid() ? 1 : 0;
  for (; running >= kAtOnce; ++oldestRunning_) {
    if (!flushes_[oldestRunning_].running.valid()) continue;
    settle(flushes_[oldestRunning_]);
    --running;
  }
  Flush started;
  try {
    started.running = std::async(std::launch::async, flush);
  } catch (const std::system_error&) {
    // no thread to spare: flushed here, the caller waiting for it
    try {
      flush();
    } catch (...) {
      started.failure = std::current_exception();
    }
  }
  flushes_.push_back(std::move(started));
  return flushes_.size() - 1;
}

void FlushGroup::wait(std::size_t flush) {
  Flush& f = flushes_.at(flush);
  settle(f);
  if (f.failure) std::rethrow_exception(f.failure);
}

} // namespace platform
