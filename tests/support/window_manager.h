#pragma once
// What only a real window manager shows: which of the program's windows
// stands in front of which, and which one is active. A test that looks at it
// begins with RUN_UNDER_WINDOW_MANAGER(): the test program then runs that one
// test again in a desktop of its own (Xvfb on a free display, openbox managing
// it, the X11 platform) and reports that run's result; the rest of the test
// body runs only there. Without Xvfb or openbox the test reports itself
// skipped.
//
//   TEST(Windows, TheBoxStaysInFront) {
//     RUN_UNDER_WINDOW_MANAGER();
//     ...
//     EXPECT_TRUE(desktop::waitFor([&] { return desktop::topmost() == &box; }));
//   }
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
namespace platform {
class Form;
}

class QWidget;

namespace desktop {

// True in the run under the window manager.
bool underWindowManager();
// Runs the current test under the window manager and takes its result over.
void runCurrentTestUnderWindowManager();

// The program's shown windows as the window manager stacks them, the
// bottom one first.
QList<QWidget*> stacking();
// The topmost of them, or nullptr.
QWidget* topmost();
// The window the window manager holds active, when it is the program's.
QWidget* activeWindow();
// Whether window stands above every other of the program's shown windows
// named.
bool above(const QWidget* window, const QList<const QWidget*>& others);
// Asks the window manager to make the window active, as the operator does
// by clicking it or choosing it from the task list.
void activate(const QWidget* window);
// Whether the window manager lets the operator resize the window (and so
// gives its frame a resize handle); nullopt before it manages the window.
std::optional<bool> resizable(const QWidget* window);
// Whether the window manager lets the operator resize the form while it runs
// modally (a screen picture named shot taken then); clicking close ends it.
std::optional<bool> resizableWhileRunning(platform::Form& form, QAbstractButton* close, const QString& shot);
// How long a test waits for the desktop to do what it asks (a server to
// start, the window manager to take over, manage, stack or activate a
// window): long enough for a machine busy with builds and other tests.
inline constexpr int kDesktopWaitMs = 20000;

// Processes events until condition holds or timeoutMs passes; returns
// whether it holds.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = kDesktopWaitMs);
// Processes events until condition has held unbroken for holdMs, or
// timeoutMs passes; returns whether it did. For what must stay so once it is
// so, where what is asked settles late (Qt's active window follows the
// window manager's) and a single look may catch it halfway.
bool waitForSteady(const std::function<bool()>& condition, int holdMs = 1000, int timeoutMs = kDesktopWaitMs);
// The stacking, the window manager's active window and Qt's, as text, for
// failure messages.
QString describe();
// Writes a picture of the whole screen as <name>.png into the folder that
// ROSTERRA_SCREENSHOTS names, when it names one.
void screenshot(const QString& name);

} // namespace desktop

#define RUN_UNDER_WINDOW_MANAGER()                                                                           \
  if (!desktop::underWindowManager()) {                                                                      \
    desktop::runCurrentTestUnderWindowManager();                                                             \
    return;                                                                                                  \
  }
