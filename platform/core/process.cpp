#include "platform/core/process.h"

#include <QProcess>

namespace platform {

ProcessResult runAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  ProcessResult result;
  process.start();
  if (!process.waitForStarted(-1)) {
    result.error = process.errorString();
    return result;
  }
  result.started = true;
  process.waitForFinished(-1);
  if (process.exitStatus() == QProcess::CrashExit) {
    result.crashed = true;
    result.error = process.errorString();
    return result;
  }
  result.exitCode = process.exitCode();
  return result;
}

} // namespace platform
