#pragma once
// The guard of every command a person starts: the handler runs, and whatever
// it throws (platform::Error or another standard exception) is shown in one
// error box with the given caption instead of leaving the command.
#include "platform/core/dialogs.h"

#include <QString>
#include <functional>

namespace platform {

// True when the handler ran to its end, false when it threw.
bool runGuarded(const QString& caption, const std::function<void()>& handler);

// A form's handler run under the guard now (true when it ran to its end),
// or as a slot to connect.
template <typename Form>
bool runGuarded(Form* form, void (Form::*handler)(), const QString& caption = kListsCaption) {
  return runGuarded(caption, [form, handler] { (form->*handler)(); });
}
template <typename Form>
std::function<void()> guarded(Form* form, void (Form::*handler)(), const QString& caption = kListsCaption) {
  return [form, handler, caption] { runGuarded(form, handler, caption); };
}

} // namespace platform
