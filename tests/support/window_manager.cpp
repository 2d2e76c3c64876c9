/*
 * Runs a test a second time as a child process inside a private X desktop and, in that inner run,
 * reads what the window manager publishes to tell how the program's windows are stacked and which
 * one is active. The outer run starts Xvfb, then openbox, then this same program with a mark in
 * its environment; the mark lets the test body run there. The queries share one X connection,
 * opened on first use, and match X window ids with Qt widgets. The window manager works in its own
 * time, so tests poll these queries through the waits, which keep Qt's events going.
 */
#include "support/window_manager.h"

#include "platform/widgets/form.h"
#include "support/form_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace desktop {

namespace {

// Put into the inner run's environment only. Without it the inner run would start a desktop of its
// own, and so on without end.
const char* const kInnerRun = "ROSTERRA_UNDER_WINDOW_MANAGER";

// A process of the desktop, ended when the run is over.
class Child {
public:
  // Asks the process to end and kills it after five seconds. Locals are destroyed in reverse
  // order, so in the function below the inner run goes first and the X server last.
  ~Child() {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(5000);
  }
  QProcess process;
};

// The window ids of a property of the root window that lists windows.
QList<unsigned long> rootWindows(Display* display, const char* property) {
  QList<unsigned long> found;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // Reads at most 4096 items. A missing property, or one of another type, yields no items, so the
  // caller gets an empty list.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0, 4096,
                         False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
      data) {
    if (format == 32) {
      // Xlib hands over 32-bit items as an array of long, also where long has 64 bits; a cast to a
      // 32-bit type would read wrong ids.
      const auto* ids = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < count; ++i)
        found.append(ids[i]);
    }
    XFree(data);
  }
  return found;
}

// Waits until the window manager on display has taken over the screen.
bool managed(const QString& display) {
  Display* connection = nullptr;
  // One deadline covers both loops: time spent on connecting is taken from the wait for the window
  // manager.
  const QDeadlineTimer deadline(kDesktopWaitMs);
  while (!deadline.hasExpired() && !connection) {
    connection = XOpenDisplay(display.toLatin1().constData());
    if (!connection) QTest::qSleep(50);
  }
  if (!connection) return false;
  bool ready = false;
  while (!ready && !deadline.hasExpired()) {
    // A window manager that follows the EWMH standard sets this root property to a window of its
    // own, so its presence shows that the manager has started work.
    ready = !rootWindows(connection, "_NET_SUPPORTING_WM_CHECK").isEmpty();
    if (!ready) QTest::qSleep(50);
  }
  XCloseDisplay(connection);
  return ready;
}

// The connection the inner run reads the window manager's properties through.
Display* connection() {
  // Opened from DISPLAY once and kept until the process ends. A failed opening is kept as well, so
  // the callers test for null.
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

QWidget* widgetOf(unsigned long id) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const QWindow* window = widget->windowHandle();
    // The order of the tests matters: winId() would create the native window if there were none
    // yet, so handle() is looked at first.
    if (widget->isVisible() && window && window->handle() && window->winId() == id) return widget;
  }
  return nullptr;
}

QString nameOf(const QWidget* widget) {
  if (!widget) return QStringLiteral("(none)");
  return QStringLiteral("%1 \"%2\"")
      .arg(QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle());
}

} // namespace

bool underWindowManager() {
  // The mark alone is not enough: the queries go through X, so Qt must really be running on its
  // xcb platform.
  return qEnvironmentVariableIsSet(kInnerRun) && QGuiApplication::platformName() == QStringLiteral("xcb");
}

void runCurrentTestUnderWindowManager() {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  // GTEST_SKIP returns from this function only; RUN_UNDER_WINDOW_MANAGER then returns from the
  // test body.
  if (xvfb.isEmpty() || openbox.isEmpty()) GTEST_SKIP() << "Xvfb or openbox is not installed";

  // The server picks a free display and writes its number on standard output.
  // Servers started side by side may pick the same number, and the one that
  // loses the race ends at once ("server already running"): it is started
  // again, and finds the next free number.
  Child server;
  QByteArray number;
  QByteArray errors;
  for (int attempt = 0; attempt < 10 && !number.contains('\n'); ++attempt) {
    number.clear();
    server.process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    // The number may come in pieces and only the line end shows that it is whole: "1" could be the
    // start of "12". From "12" and a line end the display name becomes ":12".
    while (!number.contains('\n') && server.process.waitForReadyRead(kDesktopWaitMs))
      number += server.process.readAllStandardOutput();
    if (number.contains('\n')) break;
    server.process.waitForFinished(kDesktopWaitMs);
    errors = server.process.readAllStandardError();
    if (server.process.state() != QProcess::NotRunning) break; // alive but silent: a real time-out
  }
  // A failed ASSERT returns from here, and the Child destructors end whatever has been started by
  // then.
  ASSERT_TRUE(number.contains('\n')) << "Xvfb did not start: " << errors.toStdString();
  const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

  // The window manager with its own settings, not the user's.
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  // No session bus either: the desktop reaches nothing of the user's.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
  Child manager;
  manager.process.setProcessEnvironment(environment);
  manager.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  manager.process.start(openbox, {QStringLiteral("--sm-disable")});
  ASSERT_TRUE(manager.process.waitForStarted(kDesktopWaitMs)) << "openbox did not start";
  ASSERT_TRUE(managed(display)) << "openbox did not take over " << display.toStdString();

  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  Child inner;
  // Set after openbox has started, so that only the inner run gets it. The main function of the
  // form tests chooses offscreen only when this variable is empty, so xcb stays in force.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QString::fromLatin1(kInnerRun), QStringLiteral("1"));
  inner.process.setProcessEnvironment(environment);
  inner.process.setProcessChannelMode(QProcess::MergedChannels);
  inner.process.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_filter=%1.%2")
           .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
  // Four minutes for the whole inner run; if it takes longer, the test fails and the Child
  // destructor ends the process.
  const bool finished = inner.process.waitForFinished(240000);
  QString output = QString::fromLocal8Bit(inner.process.readAll());
  // An exit code of 0 does not prove enough: gtest also returns it when the test was skipped. The
  // output must therefore name one passed test and no skipped one.
  const bool passed = finished && inner.process.exitStatus() == QProcess::NormalExit &&
                      inner.process.exitCode() == 0 &&
                      output.contains(QStringLiteral("[  PASSED  ] 1 test.")) &&
                      !output.contains(QStringLiteral("[  SKIPPED ]"));
  // The inner run's words, told so that a test runner does not take this
  // run for a skipped one.
  output.replace(QStringLiteral("[  SKIPPED ]"), QStringLiteral("[ (skipped) ]"));
  EXPECT_TRUE(passed) << (finished ? "the run under the window manager:\n"
                                   : "the run under the window manager did not end:\n")
                      << output.toStdString();
}

QList<QWidget*> stacking() {
  QList<QWidget*> windows;
  if (!connection()) return windows;
  // The property lists ids from the bottom up. Ids that belong to no visible widget of this
  // program are left out, so positions in the result count the program's own windows only.
  for (unsigned long id : rootWindows(connection(), "_NET_CLIENT_LIST_STACKING"))
    if (QWidget* widget = widgetOf(id)) windows.append(widget);
  return windows;
}

QWidget* topmost() {
  const QList<QWidget*> windows = stacking();
  return windows.isEmpty() ? nullptr : windows.last();
}

QWidget* activeWindow() {
  if (!connection()) return nullptr;
  // With no active window the property is missing or holds the id 0, and both end as nullptr.
  const QList<unsigned long> active = rootWindows(connection(), "_NET_ACTIVE_WINDOW");
  return active.isEmpty() ? nullptr : widgetOf(active.first());
}

bool above(const QWidget* window, const QList<const QWidget*>& others) {
  // With the stack a, box, b from the bottom, box is above a (0 < 1) but not above a and b
  // together (2 > 1). A window that is not stacked is above nothing, while an unstacked one among
  // the others has index -1 and does not count against it.
  const QList<QWidget*> windows = stacking();
  const qsizetype at = windows.indexOf(window);
  if (at < 0) return false;
  for (const QWidget* other : others)
    if (windows.indexOf(other) > at) return false;
  return true;
}

void activate(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (!connection() || !handle || !handle->handle()) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = handle->winId();
  event.xclient.message_type = XInternAtom(connection(), "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2; // asked for by the operator, through a pager or task list
  event.xclient.data.l[1] = CurrentTime;
  // A request to the window manager goes to the root window with these two masks, which is how the
  // manager comes to receive it.
  XSendEvent(connection(), DefaultRootWindow(connection()), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // Xlib buffers requests, so without the flush this one could stay in the program. Nothing waits
  // for the manager's answer: the caller has to poll for the result.
  XFlush(connection());
}

std::optional<bool> resizable(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (!connection() || !handle || !handle->handle()) return std::nullopt;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // Stays nullopt while the property is missing or empty; false means that the manager has listed
  // its allowed actions and resizing is not among them.
  std::optional<bool> found;
  if (XGetWindowProperty(connection(), handle->winId(),
                         XInternAtom(connection(), "_NET_WM_ALLOWED_ACTIONS", False), 0, 64, False, XA_ATOM,
                         &type, &format, &count, &left, &data) == Success &&
      data) {
    if (format == 32 && count > 0) {
      const Atom resize = XInternAtom(connection(), "_NET_WM_ACTION_RESIZE", False);
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      found = std::find(atoms, atoms + count, resize) != atoms + count;
    }
    XFree(data);
  }
  return found;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // The condition is looked at before the deadline, so one that already holds succeeds even with a
  // time-out of 0, and there is one more look after the last wait.
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
  return true;
}

bool waitForSteady(const std::function<bool()>& condition, int holdMs, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QElapsedTimer held; // since when it holds
  for (;;) {
    // One failed look throws away the time gathered. With holdMs 1000, a condition that breaks at
    // 400 ms and holds again from 420 ms succeeds at about 1420 ms. A change between two looks,
    // some 20 ms apart, goes unseen.
    if (!condition())
      held.invalidate();
    else if (!held.isValid())
      held.start();
    else if (held.elapsed() >= holdMs)
      return true;
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
}

QString describe() {
  QStringList names;
  for (const QWidget* widget : stacking())
    names.prepend(nameOf(widget));
  return QStringLiteral("from the top: %1; active: %2; Qt's active: %3")
      .arg(names.join(QStringLiteral(", ")), nameOf(activeWindow()), nameOf(QApplication::activeWindow()));
}

void screenshot(const QString& name) {
  const QString folder = qEnvironmentVariable("ROSTERRA_SCREENSHOTS");
  // Without the variable this returns before the wait below, so ordinary runs lose no time.
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  const QString path = QDir(folder).absoluteFilePath(name + QStringLiteral(".png"));
  QTest::qWait(300); // the windows just put up paint first
  if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path))
    ADD_FAILURE() << "Cannot write " << path.toStdString();
}

std::optional<bool> resizableWhileRunning(platform::Form& form, QAbstractButton* close, const QString& shot) {
  std::optional<bool> result;
  // The form stays open for as long as the wait for the window manager may
  // take, and then some.
  execWhile(
      form,
      [&] {
        // EXPECT and not ASSERT: a failure must not leave the lambda before close is clicked, or
        // the form would stay open.
        EXPECT_TRUE(waitFor([&] { return resizable(&form).has_value(); })) << describe().toStdString();
        result = resizable(&form);
        screenshot(shot);
        close->click();
      },
      2 * kDesktopWaitMs);
  return result;
}

} // namespace desktop
