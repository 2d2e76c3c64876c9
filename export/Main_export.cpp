// The export commands of the main window.
#include "export/checkexport.h"
#include "export/exportdocs.h"
#include "export/mediumcopy.h"
#include "export/progresspanel.h"
#include "export/xcsel.h"
#include "mainwindow/Main.h"
#include "mainwindow/xdrive.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/widgets/document_window.h"
#include "platform/widgets/progressbar.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace {

// A snapshot of the menu items' own visible flags, taken at the call. A gate added to the struct
// must be copied here too, or it keeps its default false and its text is not exported.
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

// The check-and-export with its final box (none when it stopped before
// writing the out folder).
CheckExportOutcome RunCheckAndExport(TMainForm& w) {
  // The gates are read as an argument, before the check callback runs, so a menu change made by
  // the check does not alter what is exported. The second callback runs after the texts are
  // written.
  const CheckExportOutcome outcome =
      CheckAndExport(*w.Engine, w.MainIniPath, menuGates(w), w.RegionalCandidateFlag,
                     {[&w] { w.nDBCheckClick(); }, [&w] { w.CallCreateExcelFile(4); }});
  if (!outcome.written) return outcome;
  // Failed texts do not clear `written`, so the box still appears: with one failed text it names
  // that text under a warning icon, with none it is plain information. An error thrown by the
  // export skips it.
  platform::dialogs().message(CheckExportDoneText(outcome.failedTexts, outcome.failureReasons),
                              platform::kListsCaption, platform::Buttons::Ok,
                              outcome.failedTexts.isEmpty() ? platform::Icon::Information
                                                            : platform::Icon::Warning);
  return outcome;
}

} // namespace

void TMainForm::N12Click() {
  RunCheckAndExport(*this);
}

void TMainForm::N13Click() {
  // The copy can start the export itself and gets its outcome back through the second callback,
  // which N12Click drops.
  CopyExportToMedium(*Engine, MainIniPath, menuGates(*this), RegionalCandidateFlag, CheckPassed,
                     {[this] { N7Click(); }, [this] { return RunCheckAndExport(*this); },
                      [this] { return ChooseMediumFolder(this); },
                      [this](ExportDocsKind kind, CopyMedium& medium, MediumCopyReport& report) {
                        switch (kind) {
                        case ExportDocsKind::Federal:
                          return PrepareExportDocsFederal(medium, report);
                        case ExportDocsKind::Candidate:
                          return PrepareExportDocsCandidate(medium, report);
                        // Regional leaves the switch and reaches the call below; with no default
                        // label, the compiler can point out a kind added later.
                        case ExportDocsKind::Regional:
                          break;
                        }
                        PrepareExportDocsRegional(medium, report);
                      }});
}

void TMainForm::PrepareExportDocsFederal(CopyMedium& medium, MediumCopyReport& report) {
  PrepareExportDocs(*Engine, ExportDocsKind::Federal, medium, MainWindowProgress(*this), report);
}

void TMainForm::PrepareExportDocsCandidate(CopyMedium& medium, MediumCopyReport& report) {
  PrepareExportDocs(*Engine, ExportDocsKind::Candidate, medium, MainWindowProgress(*this), report);
}

void TMainForm::PrepareExportDocsRegional(CopyMedium& medium, MediumCopyReport& report) {
  PrepareExportDocs(*Engine, ExportDocsKind::Regional, medium, MainWindowProgress(*this), report);
}

QStringList TMainForm::ChoosePersons(const QString& tablePath, bool textsOnly) {
  QStringList selected;
  // The form fills `selected`, which is declared first so that it outlives the form.
  TForm9 form(this, *Engine, tablePath, selected,
              textsOnly ? ChooserSource::TextsOnly : ChooserSource::TableFirst);
  // The documents printed so far stand in front of the chooser, which opens
  // maximised again after each print, and in front of the main window once
  // the operator has chosen nobody (a choice prints a document in front).
  platform::DocumentWindow::keepInFrontOf(form);
  form.exec();
  // The empty list, not the result of exec(), marks that nobody was chosen. The zero timer waits
  // for the event loop, by which time this form is gone.
  if (selected.isEmpty())
    QTimer::singleShot(0, [] {
      // The callback runs from the event loop, outside the caller's guard, and captures nothing
      // that could have been destroyed.
      platform::runGuarded(platform::kListsCaption, [] { platform::DocumentWindow::bringAllToFront(); });
    });
  return selected;
}
