#include "platform/widgets/application.h"

#include "platform/core/guard.h"

namespace platform {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  runGuarded(kListsCaption, [&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

} // namespace platform
