// The personal-data form's checks and its three commands: "Сохранить",
// "Отменить" and "Выход".
#include "candidate/xkddata.h"

#include "candidate/personchecks.h"
#include "engine/settings.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/widgets/dbcontrols.h"

#include <QLabel>

namespace {

// Decides whether the form may close and with which result. The checks gather what the boxes show
// into plain values, a rules function judges them, and applyFindings reports the outcome; a failed
// check leaves the form open. Saving runs through finishSave, which posts the person's row and
// sets the modal result, while discarding sets mrDiscarded without posting here.
const QString kUnaddedRowsWarning = QStringLiteral(
    "Внимание! Сведения на закладках, не добавленные нажатием кнопки ДОБАВИТЬ, будут потеряны. Если Вы не "
    "уверены, нажмите Отмена и проверьте закладки.");

// The findings' series written back first, then each box in turn.
bool applyFindings(platform::DataSet& person, const DocumentFindings& findings) {
  // A series is present only when the rules want it rewritten, so the row is otherwise left alone.
  if (findings.postSeries) PostFieldValue(person, QStringLiteral("DSERIAL"), *findings.postSeries);
  for (const QString& message : findings.messages)
    platform::tell(message);
  return findings.passed();
}

DocumentValues documentShown(const TForm7& form) {
  // Values come from the boxes rather than the row, so text not yet posted is checked too.
  DocumentValues values;
  values.kind = form.DBComboBox3->currentText();
  values.series = form.DBEdit14->text();
  values.number = form.DBEdit15->text();
  values.date = form.DBEdit16->text();
  values.validityDate = form.Label27->text() == QStringLiteral("Срок действия документа:");
  values.birthDate = form.BirthDate;
  return values;
}

} // namespace

bool TForm7::CheckPersonData() {
  PersonDataValues values;
  values.listName = ListName;
  values.education = DBComboBox1->currentText();
  values.position = DBEdit2->text();
  values.deputyPosition = DBMemo1->text();
  values.locality = DBEdit3->text();
  values.birthPlace = DBEdit8->text();
  values.issuer = DBEdit17->text();
  values.issuerCode = DBEdit18->text();
  values.document = documentShown(*this);
  // The date rules need both key values and the switch at zero.
  values.dateRules = !KeyValues.isEmpty() && NoDocumentDateRules == 0;
  return applyFindings(*Person, CheckPersonDataValues(SettingsFolder, values));
}

bool TForm7::CheckIdentityDocument() {
  return applyFindings(*Person, CheckIdentityDocumentValues(SettingsFolder, documentShown(*this)));
}

void TForm7::N1Click() {
  const CampaignSettings settings(SettingsFolder + QStringLiteral("settings.ini"));
  // A nonzero vtype asks for the full check, which the "property" role skips; zero checks the
  // identity document alone.
  const int vtype = settings.vtype(VtypeReader::PersonalDataSave);
  const QString role = settings.machineRole();
  bool passed = true;
  if (vtype != 0) {
    // A machine that keeps property data only shows no personal-data page.
    if (role != QLatin1String("property")) passed = CheckPersonData();
  } else {
    passed = CheckIdentityDocument();
  }
  if (passed) finishSave();
}

void TForm7::exitClick() {
  if (!platform::askYes(QStringLiteral("Сохранить?"))) {
    setModalResult(platform::mrDiscarded);
    return;
  }
  // A failed check, like a cancelled warning, keeps the form open.
  if (CheckIdentityDocument()) finishSave();
}

void TForm7::N2Click() {
  if (platform::askYes(QStringLiteral("Отменить изменения?"))) setModalResult(platform::mrDiscarded);
}

void TForm7::finishSave() {
  // Cancelling returns before PostRow, so nothing is posted here.
  if (!ListName.contains(QLatin1String("m2list.dbf")) &&
      platform::dialogs().message(kUnaddedRowsWarning, QString(), platform::Buttons::OkCancel,
                                  platform::Icon::Warning) != platform::Answer::Ok)
    return;
  PostRow(*Person);
  setModalResult(platform::mrSaved);
}
