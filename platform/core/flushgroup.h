#pragma once
// Flushes of files to the disk started one by one, each as soon as its file
// is complete, that run side by side while the caller goes on: the disk takes
// them together instead of one after another, and the caller waits for them
// together, before it puts the files in place.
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

} // namespace platform
