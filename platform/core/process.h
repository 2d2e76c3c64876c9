#pragma once
// Child processes: a program run with an argument vector (never through a
// shell, so blanks and quotes in arguments stay as they are), waited for
// without a time limit on the calling thread.
#include <QString>
#include <QStringList>

namespace platform {

struct ProcessResult {
  bool started = false; // false: the program could not be started (error says why)
  int exitCode = -1;    // the exit status when started and ended normally
  bool crashed = false; // ended by a signal
  QString error;        // why it could not start, or how it ended abnormally

  bool succeeded() const { return started && !crashed && exitCode == 0; }
};

// Runs a host program (a host path, or a name found on PATH) with the
// arguments, in the given host working folder (empty: the process's own), and
// waits until it ends. Its output goes nowhere.
ProcessResult runAndWait(const QString& program, const QStringList& arguments,
                         const QString& workingFolder = QString());

} // namespace platform
