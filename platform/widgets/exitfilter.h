#pragma once
// Exit handlers in the manner the system's forms are written with: a handler
// runs when the operator leaves a control for another control of the window
// (by Tab, a click, a shortcut). Switching to another window or opening a menu
// or a box is no exit, and neither is the focus a closing window takes away.
// A data-aware control's handler runs on its exited(), once its field took
// the text it shows (a refused text keeps the focus and runs no handler).
//
//   platform::onExit(Edit1, [this] { Edit1Exit(); });
#include <QWidget>
#include <functional>

namespace platform {

// One handler per widget; a new one replaces the old.
void onExit(QWidget* widget, std::function<void()> handler);

} // namespace platform
