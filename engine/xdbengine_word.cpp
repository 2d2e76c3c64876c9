// Word macro runner: one template opened in a new instance of the office
// application and its macro "list_print" run.
#include "engine/xdbengine.h"

#include "platform/core/dialogs.h"

#include <QTimer>
#include <exception>

namespace {

const QString kMacro = QStringLiteral("list_print");
const QString kWorkingCaption = QStringLiteral("Формирование списка");

// WordBusy back to 0.0 and the timer stopped once the macro step is over, or
// when an error leaves the run early, so that no failure leaves the engine
// looking busy.
class WordRunState {
public:
  explicit WordRunState(tdbengine& engine) : engine_(engine) {
    engine_.WordBusy = 1.0;
    engine_.WordElapsed = 0.0;
    if (engine_.WordTimer) engine_.WordTimer->start();
  }
  ~WordRunState() { end(); }
  WordRunState(const WordRunState&) = delete;
  WordRunState& operator=(const WordRunState&) = delete;

  void end() {
    engine_.WordBusy = 0.0;
    if (engine_.WordTimer) engine_.WordTimer->stop();
  }

private:
  tdbengine& engine_;
};

} // namespace

bool tdbengine::RunWordMacro(const QString& documentPath, int show, int disconnect, int /*third*/) {
  const auto record = [this](ActionCode code) {
    if (Journal) Journal->WriteAction(code, QString(), OperatorName);
  };
  // One of the four steps: its error is shown in its box and fails the run.
  bool ok = true;
  const auto step = [&ok](const QString& failure, const auto& action) {
    try {
      action();
    } catch (const std::exception&) {
      platform::tell(failure);
      ok = false;
    }
  };

  record(ActionCode::WordRunStarted);
  record(ActionCode::WordRunPrepared);
  WordRunState busy(*this);

  // Making the application object is part of connecting: without an office
  // application there is nothing to connect to.
  std::unique_ptr<platform::OfficeApplication> application;
  record(ActionCode::WordConnecting);
  step(QStringLiteral("Возникла ошибка при подключении к серверу Word"), [&application] {
    application = platform::createOfficeApplication();
    application->connect();
  });
  if (!ok) application.reset();

  if (ok) {
    record(ActionCode::WordConnected);
    step(QStringLiteral("Возникла ошибка при настройке сервера Word (видимость + заголовок)"),
         [&application] {
           application->setVisible(false);
           application->setCaption(kWorkingCaption);
         });
  }
  if (ok) {
    record(ActionCode::WordDocumentOpening);
    step(QStringLiteral("Возникла ошибка при открытии документа Word"),
         [&application, &documentPath] { application->openDocument(documentPath); });
  }
  if (ok) {
    record(ActionCode::WordDocumentOpened);
    record(ActionCode::WordMacroStarting);
    step(QStringLiteral("Возникла ошибка при выполнении макроса в документе Word"),
         [&application] { application->runMacro(kMacro); });
  }
  if (ok) record(ActionCode::WordMacroDone);

  if (application && show == 1) application->setVisible(true);
  busy.end();

  if (!application) return false;
  if (disconnect == 1) {
    record(ActionCode::WordDisconnecting);
    application->disconnect();
    record(ActionCode::WordDisconnected);
    record(ActionCode::WordReleasing);
    application.reset();
    record(ActionCode::WordReleased);
  } else {
    WordInstances.push_back(std::move(application));
  }
  return ok;
}

void tdbengine::Timer1Timer() {
  WordElapsed += 0.001;
}
