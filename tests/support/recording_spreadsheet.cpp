/*
 * Swaps in a spreadsheet factory whose objects log their calls as text and fail on request, and
 * reads that log back by operation or by cell. Factory, objects and RecordingSpreadsheet hold the
 * same State, so the calls of several objects land in one list in the order they were made.
 */
#include "recording_spreadsheet.h"

#include "platform/core/error.h"
#include "platform/core/spreadsheet.h"

namespace testsupport {

namespace {

class RecordedSheet : public platform::SpreadsheetApplication {
public:
  explicit RecordedSheet(std::shared_ptr<RecordingSpreadsheet::State> state) : state_(std::move(state)) {}
  ~RecordedSheet() override { state_->calls.append(QStringLiteral("destroy")); }

  void setVisible(bool visible) override { call(QStringLiteral("setVisible"), QString::number(visible)); }
  void addWorkbook(const QString& templateWinPath) override {
    // A null template would be logged as bare "addWorkbook"; turning it into an empty text gives
    // "addWorkbook()".
    call(QStringLiteral("addWorkbook"), templateWinPath.isNull() ? QStringLiteral("") : templateWinPath);
  }
  void setCell(int row, int column, const QString& text) override {
    // The text is filled in last, so a "%1" inside it is not taken for a placeholder.
    call(QStringLiteral("setCell"), QStringLiteral("%1,%2,%3").arg(row).arg(column).arg(text));
  }
  void saveAs(const QString& winPath, int fileFormat) override {
    call(QStringLiteral("saveAs"), QStringLiteral("%1,%2").arg(winPath).arg(fileFormat));
  }
  void closeWorkbooks() override { call(QStringLiteral("closeWorkbooks")); }
  void quit() override { call(QStringLiteral("quit")); }

private:
  void call(const QString& operation, const QString& argument = QString()) {
    // Logging comes before the throw, so an operation told to fail is still listed, and a failed
    // setCell still shows up in cells().
    state_->calls.append(argument.isNull() ? operation : QStringLiteral("%1(%2)").arg(operation, argument));
    if (state_->failing.contains(operation))
      throw platform::Error(QStringLiteral("%1 failed as the test asked").arg(operation));
  }

  std::shared_ptr<RecordingSpreadsheet::State> state_;
};

} // namespace

RecordingSpreadsheet::RecordingSpreadsheet() : state_(std::make_shared<State>()) {
  platform::setSpreadsheetFactory([state = state_]() -> std::unique_ptr<platform::SpreadsheetApplication> {
    state->calls.append(QStringLiteral("create"));
    if (state->failing.contains(QStringLiteral("create")))
      throw platform::Error(QStringLiteral("create failed as the test asked"));
    return std::make_unique<RecordedSheet>(state);
  });
}

RecordingSpreadsheet::~RecordingSpreadsheet() {
  platform::setSpreadsheetFactory(nullptr);
}

void RecordingSpreadsheet::failAt(const QString& operation) {
  state_->failing.insert(operation);
}

QStringList RecordingSpreadsheet::calls() const {
  return state_->calls;
}

QStringList RecordingSpreadsheet::calls(const QString& operation) const {
  QStringList found;
  // The bracket keeps out operations whose names merely begin with the one asked for; the bare
  // name is matched separately for calls without an argument.
  const QString prefix = operation + QLatin1Char('(');
  for (const QString& call : state_->calls)
    if (call == operation || call.startsWith(prefix)) found << call;
  return found;
}

QStringList RecordingSpreadsheet::cells() const {
  QStringList found;
  for (const QString& call : calls(QStringLiteral("setCell"))) {
    // "setCell(r,c,text)" -> "r,c=text"
    const QString inner = call.mid(8, call.size() - 9);
    const int second = inner.indexOf(QLatin1Char(','), inner.indexOf(QLatin1Char(',')) + 1);
    found << inner.left(second) + QLatin1Char('=') + inner.mid(second + 1);
  }
  return found;
}

} // namespace testsupport
