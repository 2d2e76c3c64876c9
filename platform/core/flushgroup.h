#pragma once
// Flushes of files to the disk started one by one, each as soon as its file
// is complete, that run side by side while the caller goes on: the disk takes
// them together instead of one after another, and the caller waits for them
// together, before it puts the files in place.
#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <vector>

namespace platform {

class FlushGroup {
public:
  FlushGroup() = default;
  // Waits for the flushes still running.
  ~FlushGroup();
  FlushGroup(FlushGroup&&) = default;
  FlushGroup& operator=(FlushGroup&&) = default;
  FlushGroup(const FlushGroup&) = delete;
  FlushGroup& operator=(const FlushGroup&) = delete;

  // Starts a flush on a thread of its own and returns its number (0, 1, ...
  // in the order they were started). A few run at once; a further one first
  // waits for the oldest still running. Where no thread can be had, it runs
  // here, before start() returns.
  std::size_t start(std::function<void()> flush);
  // Waits for a flush; rethrows what it threw.
  void wait(std::size_t flush);
  // How many were started.
  std::size_t size() const { return flushes_.size(); }

private:
  struct Flush {
    std::future<void> running; // not valid once it was waited for, or ran here
    std::exception_ptr failure;
  };
  void settle(Flush& flush);

  std::vector<Flush> flushes_;
  std::size_t oldestRunning_ = 0;
};

// For tests: sees the host path of every file that is put in place only once
// it is on the disk (a table replacement's new table and memo file; a text of
// textfile.h by its target, as it has no name of its own before), right after
// its flush, on the thread that flushed it. A platform::Error it throws fails
// that flush, as a failed write would. An empty function removes it; returns
// the one before. (The folders' flushes: setFolderSyncHook, tablereplace.h.)
using FileSyncHook = std::function<void(const QString& file)>;
FileSyncHook setFileSyncHook(FileSyncHook hook);
// Runs that hook for a file just flushed.
void fileSynced(const QString& hostFile);

} // namespace platform
