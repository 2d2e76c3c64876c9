#include "platform/core/dialogs.h"

#include "platform/core/error.h"

namespace platform {

Dialogs::~Dialogs() = default;

namespace {

// Stands in until the program or a test installs a service.
class NoDialogs : public Dialogs {
public:
  Answer message(const QString& text, const QString& caption, Buttons, Icon) override { fail(caption, text); }
  std::optional<QString> input(const QString& caption, const QString& prompt, const QString&) override {
    fail(caption, prompt);
  }
  std::optional<QString> openFile(const QString& caption, const QString&, const QString&) override {
    fail(caption, QString());
  }
  std::optional<QString> chooseFolder(const QString& caption, const QString&) override {
    fail(caption, QString());
  }

private:
  // Being [[noreturn]] lets the overrides above end without returning an answer.
  [[noreturn]] static void fail(const QString& caption, const QString& text) {
    throw Error(
        QStringLiteral("No dialogs service is installed to show the box \"%1\": %2").arg(caption, text));
  }
};

NoDialogs noDialogs;
// Null selects noDialogs. The pointer is not owned, so an installed service must outlive its use
// here.
Dialogs* current = nullptr;

} // namespace

void tell(const QString& text, Icon icon, const QString& caption) {
  dialogs().message(text, caption, Buttons::Ok, icon);
}

bool askYes(const QString& text, const QString& caption) {
  return dialogs().message(text, caption, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

bool askYesDefaultNo(const QString& text, const QString& caption) {
  return dialogs().message(text, caption, Buttons::YesNoDefaultNo, Icon::Question) == Answer::Yes;
}

Dialogs& dialogs() {
  return current ? *current : noDialogs;
}

// Passing the returned pointer back later restores the earlier state, including null for the
// default.
Dialogs* setDialogs(Dialogs* service) {
  Dialogs* before = current;
  current = service;
  return before;
}

} // namespace platform
