/*
 * Replaces the office factory with one whose objects write each call into a shared log and throw
 * at chosen operations. The factory, its objects and the RecordingOffice share one State through a
 * shared_ptr, so an object that outlives the RecordingOffice can still log its destruction.
 */
#include "recording_office.h"

#include "platform/core/error.h"
#include "platform/core/office.h"

namespace testsupport {

namespace {

class RecordedApplication : public platform::OfficeApplication {
public:
  explicit RecordedApplication(std::shared_ptr<RecordingOffice::State> state) : state_(std::move(state)) {
    ++state_->alive;
  }
  // Logged directly, not through call(), which may throw and must not do so in a destructor.
  ~RecordedApplication() override {
    --state_->alive;
    state_->calls.append(QStringLiteral("destroy"));
  }

  void connect() override { call(QStringLiteral("connect")); }
  void setVisible(bool visible) override { call(QStringLiteral("setVisible"), QString::number(visible)); }
  void setCaption(const QString& caption) override { call(QStringLiteral("setCaption"), caption); }
  void openDocument(const QString& winPath) override { call(QStringLiteral("openDocument"), winPath); }
  void runMacro(const QString& name) override { call(QStringLiteral("runMacro"), name); }
  void disconnect() override { call(QStringLiteral("disconnect")); }

private:
  void call(const QString& operation, const QString& argument = QString()) {
    // The call is logged before the failure check, so a failing operation still appears in the
    // log. A null argument gives the bare name, an empty one gives "name()".
    state_->calls.append(argument.isNull() ? operation : QStringLiteral("%1(%2)").arg(operation, argument));
    if (state_->failing.contains(operation))
      throw platform::Error(QStringLiteral("%1 failed as the test asked").arg(operation));
  }

  std::shared_ptr<RecordingOffice::State> state_;
};

} // namespace

RecordingOffice::RecordingOffice() : state_(std::make_shared<State>()) {
  platform::setOfficeFactory([state = state_]() -> std::unique_ptr<platform::OfficeApplication> {
    state->calls.append(QStringLiteral("create"));
    // Throwing here leaves "create" in the log but makes no object, so the alive count stays as it
    // was.
    if (state->failing.contains(QStringLiteral("create")))
      throw platform::Error(QStringLiteral("create failed as the test asked"));
    return std::make_unique<RecordedApplication>(state);
  });
}

RecordingOffice::~RecordingOffice() {
  // Clears the factory; one that was set earlier does not come back.
  platform::setOfficeFactory(nullptr);
}

void RecordingOffice::failAt(const QString& operation) {
  state_->failing.insert(operation);
}

QStringList RecordingOffice::calls() const {
  return state_->calls;
}

int RecordingOffice::alive() const {
  return state_->alive;
}

} // namespace testsupport
