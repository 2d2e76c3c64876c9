#pragma once
// Drives modal windows in tests: run an action once a dialog's modal loop is
// running, and find the modal window that is up.
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <source_location>

// Calls action once dialog.exec() runs its loop and returns exec()'s result.
// The action is expected to end the dialog; one still open after the timeout
// fails the test at where and is closed, and a dialog that ends before the
// action ran fails it too.
int execWhile(QDialog& dialog, const std::function<void()>& action, int timeoutMs = 10000,
              std::source_location where = std::source_location::current());

// The modal window of type T that is up now, or null.
template <class T> T* activeModal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Calls act until it returns true, from the event loops that run, at most
// for the timeout; then it fails the test. An act still not done when the test
// ends fails that test and is dropped (failActsNotDone), so a test cannot pass
// because it ended before the window it drives came up. what names the act in
// the failure, where is the line the failure points at.
void untilDone(const std::function<bool()>& act, int timeoutMs = 10000,
               const QString& what = QStringLiteral("an action"),
               std::source_location where = std::source_location::current());

// Fails the running test once for every act of untilDone not done yet and
// drops them; the forms tests' main calls it at the end of each test.
void failActsNotDone();

// Fails the running test at where and closes the window (with any modal
// window above it) when it is still shown timeoutMs after this call: the
// action that was to end it did not (a refused button, an expectation that
// failed), and the test ends at its line instead of waiting in the window's
// loop. Nothing happens once the window is hidden or gone.
void failIfLeftOpen(QWidget* window, int timeoutMs, const QString& what,
                    std::source_location where = std::source_location::current());

// Calls action on the modal window of type T once one is up. Polled, since a
// command may keep the events going (while it waits for a child process)
// before the window's own loop has started. The action is expected to end
// the window: one still open timeoutMs later fails the test and is closed
// (failIfLeftOpen).
template <class T>
void whenModal(std::function<void(T&)> action, int timeoutMs = 10000,
               std::source_location where = std::source_location::current()) {
  const QString what = QStringLiteral("the action on a modal %1").arg(T::staticMetaObject.className());
  untilDone(
      [action, timeoutMs, what, where] {
        const QPointer<T> window = activeModal<T>();
        if (!window) return false;
        action(*window);
        if (window) failIfLeftOpen(window, timeoutMs, what, where);
        return true;
      },
      timeoutMs, what, where);
}

// Drives every showing of a modal window of type T for as long as it lives
// (around the command that shows them): each new showing is found by a poll,
// as whenModal finds its window, and act gets it once with its number from 0.
// act is expected to end the showing: one still open timeoutMs after its act
// fails the test at where and is closed (failIfLeftOpen), whatever the act
// did or failed to do. A showing past the number given has no act: it fails
// the test at where and is closed at once. Fewer showings than that number
// by the end fail it there too. So the command returns, whichever window
// stays open, and the test ends at its line instead of waiting in a loop.
class ModalShowings : public QObject {
public:
  ModalShowings(std::function<QWidget*()> find, std::function<void(QWidget&, int)> act, int showings,
                int timeoutMs, const QString& what, std::source_location where);
  ~ModalShowings() override;

  // The showings found so far.
  int count() const { return count_; }

protected:
  // A driven window that hides ends its showing: shown again, it is a new one.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void poll();

  std::function<QWidget*()> find_;
  std::function<void(QWidget&, int)> act_;
  int showings_;
  int timeoutMs_;
  QString what_;
  std::source_location where_;
  int count_ = 0;
  QList<QObject*> driven_; // the windows whose showing was driven and has not ended
  QTimer timer_;
};

template <class T> class EachModal : public ModalShowings {
public:
  EachModal(std::function<void(T&, int)> act, int showings, int timeoutMs = 10000,
            std::source_location where = std::source_location::current())
      : ModalShowings(
            [] { return static_cast<QWidget*>(activeModal<T>()); },
            [act](QWidget& shown, int showing) { act(static_cast<T&>(shown), showing); }, showings, timeoutMs,
            QStringLiteral("the action on a modal %1").arg(T::staticMetaObject.className()), where) {}
};

// Types text into the widget one key at a time, Cyrillic included (QTest's own
// typing knows only ASCII).
void typeText(QWidget* widget, const QString& text);

class QAbstractItemView;
// Drops what the source view drags onto a point of the target's viewport, as a
// person's drag would end there; true when the target took the drop.
bool dragAndDrop(QWidget* source, QAbstractItemView* target, const QPoint& pos);
