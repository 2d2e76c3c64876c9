#pragma once
// Drives modal windows in tests: run an action once a dialog's modal loop is
// running, and find the modal window that is up.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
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

// Types text into the widget one key at a time, Cyrillic included (QTest's own
// typing knows only ASCII).
void typeText(QWidget* widget, const QString& text);

class QAbstractItemView;
// Drops what the source view drags onto a point of the target's viewport, as a
// person's drag would end there; true when the target took the drop.
bool dragAndDrop(QWidget* source, QAbstractItemView* target, const QPoint& pos);
