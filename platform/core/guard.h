#pragma once
// The guard of every command a person starts: the handler runs, and whatever
// it throws (platform::Error or another standard exception) is shown in one
// error box with the given caption instead of leaving the command.
#include "platform/core/dialogs.h"

#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

// True when the handler ran to its end, false when it threw.
bool runGuarded(const QString& caption, const std::function<void()>& handler);

// A form's handler run under the guard now (true when it ran to its end).
template <typename Form>
bool runGuarded(Form* form, void (Form::*handler)(), const QString& caption = kListsCaption) {
  return runGuarded(caption, [form, handler] { (form->*handler)(); });
}

// A form's handler as a slot or hook to wire: it takes the signal's or the
// hook's arguments, and a handler that gives a value gives R{} when it threw.
template <typename Form, typename R, typename... Args>
std::function<R(Args...)> guarded(Form* form, R (Form::*handler)(Args...),
                                  const QString& caption = kListsCaption) {
  return [form, handler, caption](Args... args) -> R {
    if constexpr (std::is_void_v<R>) {
      runGuarded(caption, [&] { (form->*handler)(std::forward<Args>(args)...); });
    } else {
      R result{};
      runGuarded(caption, [&] { result = (form->*handler)(std::forward<Args>(args)...); });
      return result;
    }
  };
}

} // namespace platform
