// The export commands of the main window.
#include "export/checkexport.h"
#include "mainwindow/Main.h"
#include "platform/core/dialogs.h"

#include <QAction>

namespace {

ExportMenuGates menuGates(const TMainForm& w) {
  ExportMenuGates g;
  g.N7 = w.N7->isVisible();
  g.N8 = w.N8->isVisible();
  g.N9 = w.N9->isVisible();
  g.N10 = w.N10->isVisible();
  g.N11 = w.N11->isVisible();
  g.N28 = w.N28->isVisible();
  g.N35 = w.N35->isVisible();
  g.nkpdover = w.nkpdover->isVisible();
  return g;
}

// The check-and-export with its final box; false when it stopped before
// writing the out folder.
bool RunCheckAndExport(TMainForm& w) {
  const CheckExportOutcome outcome =
      CheckAndExport(*w.Engine, w.MainIniPath, menuGates(w), w.RegionalCandidateFlag,
                     {[&w] { w.nDBCheckClick(); }, [&w] { w.CallCreateExcelFile(4); }});
  if (!outcome.written) return false;
  platform::dialogs().message(
      CheckExportDoneText(outcome.failedTexts), QStringLiteral("Списки БД"), platform::Buttons::Ok,
      outcome.failedTexts.isEmpty() ? platform::Icon::Information : platform::Icon::Warning);
  return true;
}

} // namespace

void TMainForm::N12Click() {
  RunCheckAndExport(*this);
}
