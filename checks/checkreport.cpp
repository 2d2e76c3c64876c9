#include "checks/checkreport.h"

#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/textutil.h"

namespace {

const int kPrint = 300; // the window's "Печать отчета"

// report.txt made anew from the report list; false (with a box) when it
// cannot be written.
bool writeReportFile(tdbengine& engine, const QStringList& report) {
  const QString failure = engine.WriteOutReport(report);
  if (failure.isEmpty()) return true;
  platform::tell(QStringLiteral("Не удалось записать отчет о проверке. ") + failure, platform::Icon::Error);
  return false;
}

// settings.ini and code.ini beside the report, for the template; false (with
// a box) when one that exists could not be copied.
bool copySettings(const tdbengine& engine) {
  const QString failure = engine.CopySettingsToOut();
  if (!failure.isEmpty()) platform::tell(failure, platform::Icon::Error);
  return failure.isEmpty();
}

// The report as the operator reads it, in the window and in report.txt: a
// value quoted from a record shows each control character it holds (a NUL, a
// line break) as a blank.
QStringList readableLines(const QStringList& report) {
  QStringList lines;
  lines.reserve(report.size());
  for (const QString& line : report)
    lines << platform::controlCharactersAsBlanks(line);
  return lines;
}

} // namespace

platform::WindowHook<CheckReportWindow>& CheckReportWindowHook() {
  static platform::WindowHook<CheckReportWindow> hook;
  return hook;
}

void ShowCheckReport(tdbengine& engine, const QStringList& checkReport) {
  const CheckReportWindow& window = CheckReportWindowHook().installed();
  if (!window) throw platform::Error(QStringLiteral("Окно отчета о проверке недоступно"));
  const QStringList report = readableLines(checkReport);
  if (window(report) != kPrint) return;
  if (!engine.OutFolderReady(tdbengine::OutFolderUse::Filled, QStringLiteral("Отчет не напечатан."))) return;
  if (!writeReportFile(engine, report) || !copySettings(engine)) return;
  engine.RunWordMacro(engine.PathOf(QStringLiteral("d"), QStringLiteral("report.doc")), 1, 0);
}
