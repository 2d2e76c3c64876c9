#pragma once
// Drives modal windows in tests: run an action once a dialog's modal loop is
// running, and find the modal window that is up.
#include <QApplication>
#include <QDialog>
#include <functional>

// Calls action once dialog.exec() runs its loop and returns exec()'s result.
// The action is expected to end the dialog; one still open after the timeout
// fails the test and is closed.
int execWhile(QDialog& dialog, const std::function<void()>& action, int timeoutMs = 10000);

// The modal window of type T that is up now, or null.
template <class T> T* activeModal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Calls act until it returns true, from the event loops that run, at most
// for the timeout; then it fails the test.
void untilDone(const std::function<bool()>& act, int timeoutMs = 10000);

// Calls action on the modal window of type T once one is up. Polled, since a
// command may keep the events going (while it waits for a child process)
// before the window's own loop has started.
template <class T> void whenModal(std::function<void(T&)> action, int timeoutMs = 10000) {
  untilDone(
      [action] {
        T* window = activeModal<T>();
        if (window) action(*window);
        return window != nullptr;
      },
      timeoutMs);
}

// Types text into the widget one key at a time, Cyrillic included (QTest's own
// typing knows only ASCII).
void typeText(QWidget* widget, const QString& text);

class QAbstractItemView;
// Drops what the source view drags onto a point of the target's viewport, as a
// person's drag would end there; true when the target took the drop.
bool dragAndDrop(QWidget* source, QAbstractItemView* target, const QPoint& pos);
