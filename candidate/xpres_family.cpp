// The candidate card: the income and property declarations of the candidate,
// the spouse and a child, edited in the personal-data form and merged into the
// actual declaration tables when it saved.
#include "candidate/candidatecard.h"
#include "candidate/xkddata.h"
#include "candidate/xpres.h"
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/widgets/dbcontrols.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace {

// Runs the declaration form for one person of the card and has the result merged into the actual
// tables. Each of the three button handlers validates the card, refuses a person without a code,
// brings the stored rows to the current name, posts the record and checks the identifying fields.
// Only then does it call runDeclaration, which prepares the working copies, shows the form and
// tells the engine whether to merge. PushedIdentity carries the last name pushed for the candidate
// and the spouse from one press to the next; a child is renamed by code instead.
const QString kCode = QStringLiteral("PERSONCODE");

// A person without a code cannot be told from the others in the declaration
// tables: selecting or deleting by an empty code would take everyone's rows.
const QString kUnsavedCard = QStringLiteral(
    "Сведения о доходах можно ввести после сохранения карточки: нажмите «Выход с сохранением» и откройте ее "
    "снова!");
const QString kMissingIdentity =
    QStringLiteral("НЕ заполнены ВСЕ идентифицирующие поля (Фамилия, Имя, Дата рождения)!");

} // namespace

// The code is read from the record, not passed in, so the person's table must be open and standing
// on the right row. For a child that is the current row of the grid.
void TxPrez::PrepareIncomeTables(int which) {
  platform::Table* person = which == 0 ? Candidate : which == 1 ? Spouse : Children;
  const QString code = fieldText(person, "PERSONCODE");
  const QStringList& tables = tdbengine::DeclarationTables();
  for (const QString& table : tables) {
    const QString actual = Engine->PathOf(QStringLiteral("a"), table);
    // Only a missing actual table is created from its template; an existing one holds declarations
    // already entered and must not be overwritten.
    if (!platform::files::fileExists(actual))
      tablefiles::copyTemplateFiles(Engine->PathOf(QStringLiteral("c"), table), actual);
  }
  Engine->PrepareDeclarationCopies({kCode}, {code});
}

// The engine gets PERSONCODE as the merge key for every person, while the form gets keyFields,
// which for a child are the five stamp fields. The lambda's result decides the merge: true after a
// save, false otherwise.
void TxPrez::runDeclaration(int which, platform::Table* person, const QString& personCode,
                            const QString& title, const QStringList& stampFields,
                            const QStringList& stampValues) {
  PrepareIncomeTables(which);
  const QStringList keyFields = stampFields.isEmpty() ? QStringList{kCode} : stampFields;
  const QStringList keyValues = stampFields.isEmpty() ? QStringList{personCode} : stampValues;
  Engine->EditDeclarationUntilMerged({kCode}, {personCode}, [&] {
    // The result lives outside the inner block so that the form is destroyed before the working
    // copies are stamped below.
    int result = platform::mrNone;
    {
      TForm7 form(this, Engine, TablePath, TablePath, SettingsFolder, person, keyFields, keyValues,
                  DetailTables);
      const bool cobool = CampaignSettings(SettingsFolder + QStringLiteral("settings.ini")).cobool();
      QTabWidget* tabs = form.PageControl1;
      tabs->setTabVisible(tabs->indexOf(form.TabSheet9), cobool);
      tabs->setTabVisible(tabs->indexOf(form.TabSheet10), cobool);
      tabs->setTabVisible(tabs->indexOf(form.TabSheet1), false);
      for (QWidget* hidden :
           std::initializer_list<QWidget*>{form.Panel4, form.Panel5, form.Label27, form.DBEdit16,
                                           form.Label28, form.DBEdit17, form.Label29, form.DBEdit18})
        hidden->hide();
      // Only the candidate's form receives a birth date; for the spouse and children
      // NoDocumentDateRules is set instead.
      if (which == 0)
        form.BirthDate = fieldText(person, "DATE_BIRTH");
      else
        form.NoDocumentDateRules = 1;
      form.Label1->setText(title);
      result = RunPersonForm ? RunPersonForm(form) : form.exec();
    }
    // Any result other than mrSaved, such as closing the form, leaves before the stamping and
    // reports that there is nothing to merge.
    if (result != platform::mrSaved) return false;
    // The rows a child's form stamped carry its five key fields; rows of the
    // tables the card never renames (total income, co-owners) still carry its
    // old name, so the copies are stamped alike and replace the child's rows by
    // its code: a renamed child's rows are not doubled.
    if (!stampFields.isEmpty()) {
      // The stamping covers the "g" working copy of every declaration kind and then tincome.dbf,
      // which is named separately. It is skipped for the candidate and the spouse, who pass no
      // stamp fields.
      for (const tdbengine::DeclarationKind& kind : tdbengine::DeclarationKinds())
        Engine->SetFieldsAll(Engine->PathOf(QStringLiteral("t"), QStringLiteral("g") + kind.table),
                             stampFields, stampValues);
      Engine->SetFieldsAll(Engine->PathOf(QStringLiteral("t"), QStringLiteral("tincome.dbf")), stampFields,
                           stampValues);
    }
    return true;
  });
}

void TxPrez::BitBtn1Click() {
  if (!ValidateCandidate() || !isOpen(Candidate)) return;
  const QString code = fieldText(Candidate, "PERSONCODE");
  if (code.isEmpty()) {
    platform::tell(kUnsavedCard);
    return;
  }
  const QStringList shown = CandidateTexts();
  // All four texts are compared, so a changed birth date alone also renames. If the last name was
  // A at show and is now B, the rows go from A to B and B is remembered; a second press finds no
  // difference and renames nothing. An empty remembered last name gives no old name to search by,
  // so the rename is skipped.
  if (!PushedIdentity.candidate.value(0).isEmpty() && PushedIdentity.candidate != shown) {
    RenameDeclarationsByName(*Engine, PushedIdentity.candidate, shown);
    PushedIdentity.candidate = shown;
  }
  postEdits(Candidate);
  // The check reads the record after the post, not the edit boxes, so it judges what was really
  // stored. The middle name may be empty.
  if (fieldText(Candidate, "LAST_NAME").isEmpty() || fieldText(Candidate, "FIRST_NAME").isEmpty() ||
      fieldText(Candidate, "DATE_BIRTH").isEmpty()) {
    platform::tell(kMissingIdentity);
    return;
  }
  runDeclaration(0, Candidate, code, QStringList(shown.mid(0, 3)).join(u' '));
}

void TxPrez::BitBtn2Click() {
  if (!ValidateCandidate() || !isOpen(Spouse)) return;
  const QString code = fieldText(Spouse, "PERSONCODE");
  if (code.isEmpty()) {
    platform::tell(kUnsavedCard);
    return;
  }
  const QStringList shown = SpouseTexts();
  // A changed birth date alone does not rename.
  if (!PushedIdentity.spouse.value(0).isEmpty() && PushedIdentity.spouse.mid(0, 3) != shown.mid(0, 3)) {
    RenameDeclarationsByName(*Engine, PushedIdentity.spouse, shown);
    PushedIdentity.spouse = shown;
  }
  postEdits(Spouse);
  // Unlike for the candidate and a child, the birth date is not required here.
  if (fieldText(Spouse, "LAST_NAME").isEmpty() || fieldText(Spouse, "FIRST_NAME").isEmpty()) {
    platform::tell(QStringLiteral("НЕ заполнены ВСЕ идентифицирующие поля супруга(и) (Фамилия, Имя)!"));
    return;
  }
  runDeclaration(1, Spouse, code,
                 QStringList(shown.mid(0, 3)).join(u' ') + QStringLiteral(" (") + ComboBox1->currentText() +
                     QStringLiteral(")"));
}

void TxPrez::BitBtn3Click() {
  if (!ValidateCandidate() || !isOpen(Children) || Children->isEmpty()) return;
  const QString code = fieldText(Children, "PERSONCODE");
  if (code.isEmpty()) {
    platform::tell(kChildWithoutCode);
    return;
  }
  // A child has no edit boxes on the card, so the identity comes from the current record. The
  // order last name, first name, middle name, birth date matters: the stamp field names below are
  // listed in the same order, with the code fifth.
  const QStringList identity = {fieldText(Children, "LAST_NAME"), fieldText(Children, "FIRST_NAME"),
                                fieldText(Children, "MID_NAME"), fieldText(Children, "DATE_BIRTH")};
  // No earlier identity is kept for children, so the rename runs on every press; the code finds
  // the rows whatever name they carry.
  RenameDeclarationsByCode(*Engine, code, identity);
  postEdits(Children);
  if (identity[0].isEmpty() || identity[1].isEmpty() || identity[3].isEmpty()) {
    platform::tell(kMissingIdentity);
    return;
  }
  const QString title = identity[0] + u' ' + identity[1] + u' ' + identity[2] + QStringLiteral(" (") +
                        fieldText(Children, "RELATION") + QStringLiteral(" - дата рождения - ") +
                        identity[3] + QStringLiteral(")");
  runDeclaration(2, Children, code, title,
                 {QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"), QStringLiteral("MID_NAME"),
                  QStringLiteral("DATE_BIRTH"), kCode},
                 identity + QStringList{code});
}
