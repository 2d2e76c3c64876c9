// The print commands of the main menu "Печать" that this folder holds.
#include "export/progresspanel.h"
#include "mainwindow/Main.h"
#include "platform/widgets/progressbar.h"
#include "printing/infoprints.h"
#include "printing/konfpas.h"
#include "printing/listprints.h"
#include "printing/memberprints.h"
#include "printing/propertyprints.h"

#include <QAction>
#include <QFrame>
#include <QLabel>

namespace {

// Made anew for each command, so the ini path and the check mark of N33 are those at the moment of
// the click. Engine is dereferenced and must exist by then.
printing::PrintContext printContext(TMainForm& window) {
  return {*window.Engine, window.MainIniPath, window.N33->isChecked()};
}

} // namespace

// The choice of persons is passed as a callback: the print decides when to ask and for which
// table, and the window only supplies ChoosePersons.
void TMainForm::N42Click() {
  printing::PrintChosenCandidatesProperty(
      printContext(*this),
      [this](const QString& table, bool textsOnly) { return ChoosePersons(table, textsOnly); },
      MainWindowProgress(*this));
}

void TMainForm::N34Click() {
  printing::PrintCandidateAndSpouseProperty(printContext(*this));
}

void TMainForm::N80Click() {
  printing::PrintCandidateFamilyProperty(printContext(*this));
}

// The options form is handed over rather than shown here, so the print picks the moment. A failure
// to write the option files is thrown out of that callback.
void TMainForm::N3Click() {
  printing::PrintProportionalList(printContext(*this), [this] { printing::ShowReportOptions(this); });
}

void TMainForm::N4Click() {
  printing::PrintDistrictList(printContext(*this));
}

void TMainForm::N18Click() {
  printing::PrintRepresentatives(printContext(*this));
}

void TMainForm::N19Click() {
  printing::PrintAssociationTrustedPersons(printContext(*this));
}

void TMainForm::N26Click() {
  printing::PrintCandidateTrustedPersons(printContext(*this));
}

void TMainForm::N39Click() {
  printing::PrintBranchRepresentatives(printContext(*this));
}

void TMainForm::N41Click() {
  printing::PrintRegionalGroups(printContext(*this));
}

// Asks for no report options, unlike N3Click. The campaign's vtype picks the document, and a value
// other than 0 or 1 runs none.
void TMainForm::N30Click() {
  printing::PrintProportionalListInformation(printContext(*this));
}

void TMainForm::N43Click() {
  printing::PrintDistrictListInformation(printContext(*this));
}

// Makes no journal entry, whereas N32Click's print does.
void TMainForm::N31Click() {
  printing::PrintCandidateInformation(printContext(*this));
}

void TMainForm::N32Click() {
  printing::PrintCandidateAdditionalInformation(printContext(*this));
}

void TMainForm::N57Click() {
  printing::PrintSubgroupMembers(printContext(*this));
}

void TMainForm::N58Click() {
  printing::PrintAgitationMembers(printContext(*this));
}

// Shares its print with N81Click; the two differ only in the last argument.
void TMainForm::N60Click() {
  printing::PrintPartyMembers(printContext(*this), true);
}

void TMainForm::N81Click() {
  printing::PrintPartyMembers(printContext(*this), false);
}
