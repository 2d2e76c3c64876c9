/*
 * Keeps only the text of a caught exception, so the box opens after the exception itself is gone.
 */
#include "platform/core/guard.h"

#include "platform/core/dialogs.h"
#include "platform/core/error.h"

namespace platform {

bool runGuarded(const QString& caption, const std::function<void()>& handler) {
  QString text;
  // A thrown type outside Error and std::exception passes through to the caller.
  try {
    handler();
    return true;
  } catch (const Error& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  }
  dialogs().message(text, caption, Buttons::Ok, Icon::Error);
  return false;
}

} // namespace platform
