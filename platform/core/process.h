#pragma once
// Child processes: a program run with an argument vector (never through a
// shell, so blanks and quotes in arguments stay as they are), waited for on
// the calling thread for at most a time limit.
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace platform {

// The longest a child process may run before it is stopped.
inline constexpr std::chrono::milliseconds kProcessTimeLimit = std::chrono::minutes(5);

struct ProcessResult {
  bool started = false;  // false: the program could not be started (error says why)
  int exitCode = -1;     // the exit status when started and ended normally
  bool crashed = false;  // ended by a signal
  bool timedOut = false; // still running at the time limit, so stopped
  QString error;         // why it could not start, or how it ended abnormally

  bool succeeded() const { return started && !crashed && !timedOut && exitCode == 0; }
};

// Runs a host program (a host path, or a name found on PATH) with the
// arguments, in the given host working folder (empty: the process's own), and
// waits until it ends. Its output goes nowhere. When it runs longer than the
// limit, it and every process it started are killed (timedOut). While it
// runs, an application's windows keep repainting and its timers keep firing,
// but keys, mouse clicks and the closing of windows are dropped, and the wait
// indicator is on.
ProcessResult runAndWait(const QString& program, const QStringList& arguments,
                         const QString& workingFolder = QString(),
                         std::chrono::milliseconds limit = kProcessTimeLimit);

// What shows the operator that the program waits: called with true before a
// wait and with false after it. The widgets install a wait cursor; without
// one nothing is shown.
void setWaitIndicator(std::function<void(bool waiting)> indicator);

} // namespace platform
