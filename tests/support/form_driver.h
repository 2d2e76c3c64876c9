#pragma once
// Drives modal windows in tests: run an action once a dialog's modal loop is
// running, and find the modal window that is up.
#include <QApplication>
#include <QDialog>
#include <QString>
#include <functional>
#include <source_location>

// Calls action once dialog.exec() runs its loop and returns exec()'s result.
// The action is expected to end the dialog; one still open after the timeout
// fails the test and is closed, and a dialog that ends before the action ran
// fails it too.
int execWhile(QDialog& dialog, const std::function<void()>& action, int timeoutMs = 10000);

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

// Calls action on the modal window of type T once one is up. Polled, since a
// command may keep the events going (while it waits for a child process)
// before the window's own loop has started.
template <class T>
void whenModal(std::function<void(T&)> action, int timeoutMs = 10000,
               std::source_location where = std::source_location::current()) {
  untilDone(
      [action] {
        T* window = activeModal<T>();
        if (window) action(*window);
        return window != nullptr;
      },
      timeoutMs, QStringLiteral("the action on a modal %1").arg(T::staticMetaObject.className()), where);
}

// Types text into the widget one key at a time, Cyrillic included (QTest's own
// typing knows only ASCII).
void typeText(QWidget* widget, const QString& text);

class QAbstractItemView;
// Drops what the source view drags onto a point of the target's viewport, as a
// person's drag would end there; true when the target took the drop.
bool dragAndDrop(QWidget* source, QAbstractItemView* target, const QPoint& pos);
