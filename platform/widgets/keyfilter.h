#pragma once
// Key handlers in the manner the system's forms are written with: a key-down
// handler sees the key code and the modifiers, a key-press handler sees the
// typed character; either drops the key by clearing it. Key-down runs first.
// Delete, Tab and Escape, which type nothing, reach only the key-down handler.
// The handlers run under the command guard: an error is its box ("Списки БД")
// and drops the key.
//
//   platform::onKeyPress(DBEdit2, [this](QChar& key) { DBEdit2KeyPress(key); });
#include <QChar>
#include <QWidget>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;

namespace platform {

// Sets key to QChar() to drop the key, or to another character to type that.
using KeyPressHandler = std::function<void(QChar& key)>;
// Key is a Qt::Key code; setting it to 0 drops the key.
using KeyDownHandler = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;

// One handler of each kind per widget; a new one replaces the old.
void onKeyPress(QWidget* widget, KeyPressHandler handler);
void onKeyDown(QWidget* widget, KeyDownHandler handler);

// Runs the key handlers of owner on a key press that goes to target (an editor
// inside owner, say), as if it went to owner. True when the handlers dropped
// the key or typed another one into target instead; the caller then drops it.
bool runKeyHandlers(QWidget* owner, QObject* target, QKeyEvent* event);

// A field of one line keeps one line: each line break that reaches it (by a
// paste, a middle click or a drop, which pass by the key handlers, or a text
// set by the program) becomes one blank before anyone who listens to its edits
// sees it; so does a tab pasted or dropped in. What is pasted or dropped is measured against the field's
// maximum length as one line, and Ctrl+Z takes it back as any paste. Sets the field's validator. The combo
// box's form is for an editable box's line.
void keepOneLine(QLineEdit* field);
void keepOneLine(QComboBox* box);

} // namespace platform
