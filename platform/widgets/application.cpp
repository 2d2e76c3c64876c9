#include "platform/widgets/application.h"

#include "platform/core/dialogs.h"
#include "platform/core/error.h"

namespace platform {

namespace {

// The backstop's own box: unlike the command guard's, it says that Qt was
// left part-way through an event and that the program may now misbehave.
void tellInterrupted(QString error) {
  error = error.trimmed();
  if (!error.isEmpty() && !QStringLiteral(".!?").contains(error.back())) error += QLatin1Char('.');
  dialogs().message(
      QStringLiteral("Команда прервана из-за ошибки: %1 Сохраните работу и перезапустите программу.")
          .arg(error),
      kListsCaption, Buttons::Ok, Icon::Error);
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const Error& e) {
    tellInterrupted(e.message());
  } catch (const std::exception& e) {
    tellInterrupted(QString::fromUtf8(e.what()));
  }
  return false;
}

} // namespace platform
