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

// Types text into the widget one key at a time, Cyrillic included (QTest's own
// typing knows only ASCII).
void typeText(QWidget* widget, const QString& text);

class QAbstractItemView;
// Drops what the source view drags onto a point of the target's viewport, as a
// person's drag would end there; true when the target took the drop.
bool dragAndDrop(QWidget* source, QAbstractItemView* target, const QPoint& pos);
