#include "platform/core/process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

// How often the wait lets the application repaint.
constexpr int kSliceMs = 40;

std::function<void(bool)>& waitIndicator() {
  static std::function<void(bool)> indicator;
  return indicator;
}

bool isOperatorInput(QEvent::Type type) {
  switch (type) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::ContextMenu:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TabletPress:
  case QEvent::TabletMove:
  case QEvent::TabletRelease:
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
  case QEvent::Close:
    return true;
  default:
    return false;
  }
}

// While it lives, the application drops the operator's input (delivering it
// later would run commands the operator gave to a frozen window) and shows
// the wait indicator.
class InputBlock : public QObject {
public:
  InputBlock() {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
    if (waitIndicator()) waitIndicator()(true);
  }
  ~InputBlock() override {
    if (waitIndicator()) waitIndicator()(false);
  }
  bool eventFilter(QObject*, QEvent* event) override { return isOperatorInput(event->type()); }
};

// Kills the process group that the child leads: a script's archiver with it.
void killGroup(QProcess& process) {
  const qint64 pid = process.processId();
  if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
  process.waitForFinished(-1);
}

} // namespace

ProcessResult runAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder,
                         std::chrono::milliseconds limit) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  // A group of its own, so that a time-out stops whatever the child started.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  ProcessResult result;
  process.start();
  if (!process.waitForStarted(-1)) {
    result.error = process.errorString();
    return result;
  }
  result.started = true;
  {
    const bool withApplication = QCoreApplication::instance() != nullptr;
    InputBlock block;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning) {
      const qint64 left = limit.count() - clock.elapsed();
      if (left <= 0) {
        killGroup(process);
        result.timedOut = true;
        result.error = QStringLiteral("не завершился за отведённое время и остановлен");
        return result;
      }
      process.waitForFinished(int(withApplication ? std::min<qint64>(left, kSliceMs) : left));
      if (withApplication) QCoreApplication::processEvents();
    }
  }
  if (process.exitStatus() == QProcess::CrashExit) {
    result.crashed = true;
    result.error = process.errorString();
    return result;
  }
  result.exitCode = process.exitCode();
  return result;
}

void setWaitIndicator(std::function<void(bool waiting)> indicator) {
  waitIndicator() = std::move(indicator);
}

} // namespace platform
