// The candidate card: the checks, "Выход с сохранением" and "Выход без
// сохранения".
#include "candidate/candidatecard.h"
#include "candidate/xpres.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/widgets/dbcontrols.h"

#include <QComboBox>

// Names come from the edit controls and the other texts from the Header and Candidate fields, so a
// name still being typed is checked as it stands on the card.
bool TxPrez::ValidateCandidate() {
  const CampaignSettings settings(SettingsFolder + QStringLiteral("settings.ini"));
  CandidateValues v;
  v.kind = dbcbOPFIK->currentText();
  v.confname = fieldText(Header, "CONFNAME");
  v.conftype = fieldText(Header, "CONFTYPE");
  v.confdate = fieldText(Header, "CONFDATE");
  v.dls = fieldText(Header, "DLS");
  v.nls = fieldText(Header, "NLS");
  v.name2 = fieldText(Header, "NAME2");
  v.rlastName = fieldText(Header, "RLAST_NAME");
  v.rfirstName = fieldText(Header, "RF_NAME");
  v.lastName = dbeILastName->text();
  v.firstName = dbeIFirstName->text();
  v.birthDate = fieldText(Candidate, "DATE_BIRTH");
  v.relation = ComboBox1->currentIndex();
  v.spouseLastName = dbeSLastName->text();
  v.spouseFirstName = dbeSFirstName->text();
  v.regional = RegionalCandidate;
  v.minimumAge = settings.minimumAgeForList(QStringLiteral("pres.dbf"));
  v.voteDate = settings.dvote(DvoteReader::CandidateCard);
  const CandidateFindings findings = CheckCandidate(v);
  // Findings are told one box at a time before focus moves. The result follows findings.passed and
  // not the number of messages, so a message alone does not stop the save.
  for (const QString& message : findings.messages)
    platform::tell(message);
  if (findings.focusName) dbeIK->setFocus();
  return findings.passed;
}

// The order matters: the checks, the pending texts, the posts, then SaveCardPersons on the posted
// tables. The modal result comes last, so an exception on the way leaves the card without mrSaved.
void TxPrez::btSaveClick() {
  if (!ValidateCandidate()) return;
  // Every text typed goes into its field before any table posts: one the
  // field refuses stops the save with nothing posted.
  for (platform::Table* table : {Header, Candidate, Spouse})
    if (isOpen(table)) table->writePendingTexts();
  for (platform::Table* table : {Header, Candidate, Spouse})
    postEdits(table);
  SaveCardPersons(*Engine, *Header, *Candidate, *Spouse, CandidateTexts(), SpouseTexts(),
                  ComboBox1->currentIndex());
  setModalResult(platform::mrSaved);
}

// Leaving without saving can still touch the declarations: where the pushed identity differs from
// the shown one, they are renamed by name. Candidate and spouse are compared apart, so one may be
// renamed without the other.
void TxPrez::btQuitClick() {
  if (PushedIdentity.candidate != ShownIdentity.candidate)
    RenameDeclarationsByName(*Engine, PushedIdentity.candidate, ShownIdentity.candidate);
  if (PushedIdentity.spouse != ShownIdentity.spouse)
    RenameDeclarationsByName(*Engine, PushedIdentity.spouse, ShownIdentity.spouse);
  setModalResult(platform::mrDiscarded);
}
