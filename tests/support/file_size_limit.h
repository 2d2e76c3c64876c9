#pragma once
// A write that fails midway, as on a disk that fills up: files cannot grow
// past a number of bytes (a write beyond fails with EFBIG instead of stopping
// the process, and the limit binds root too).
#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Lets writes of this process past a file size fail with EFBIG instead of a
// signal, for the life of the object.
class FileSizeLimit {
public:
  explicit FileSizeLimit(long bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// Runs the body in a child process under such a limit; the child answers by
// its exit status, since a file it wrote would be capped as well. What the
// body answered (true: the call succeeded; an exception counts as a
// failure); nothing when the child was lost or crashed.
inline std::optional<bool> succeedsUnderFileSizeLimit(long bytes, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    const FileSizeLimit limit(bytes);
    int code = 1;
    try {
      code = body() ? 0 : 1;
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
    return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

} // namespace testsupport
