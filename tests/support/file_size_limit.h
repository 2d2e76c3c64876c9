#pragma once
// A write that fails part-way, as on a disk that fills up: the body runs in a
// child process whose files cannot grow past a number of bytes (a write
// beyond fails with EFBIG instead of stopping the process, and the limit binds
// root too). The child answers by its exit status, since a file it wrote
// would be capped as well.
#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// What the body answered (true: the call succeeded; an exception counts as a
// failure); nothing when the child was lost or crashed.
inline std::optional<bool> succeedsUnderFileSizeLimit(long bytes, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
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
