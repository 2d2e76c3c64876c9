#pragma once
// The guard of every command a person starts: the handler runs, and whatever
// it throws (platform::Error or another standard exception) is shown in one
// error box with the given caption instead of leaving the command.
#include <QString>
#include <functional>

namespace platform {

// True when the handler ran to its end, false when it threw.
bool runGuarded(const QString& caption, const std::function<void()>& handler);

} // namespace platform
