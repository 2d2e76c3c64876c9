// The candidate card: FormShow, the binding, the kind, relation and name
// rules, the party chooser and the children.
#include "candidate/candidatecard.h"
#include "candidate/xchildren.h"
#include "candidate/xpres.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "persons/association.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "persons/xppname.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Binds the card to its four tables and keeps the controls in step with the nomination kind, the
// spouse relation and the list of children. FormShow opens and binds everything first; the
// handlers then work on the open tables, and most check that a table is open because the card can
// be shown without its files. Rules write into the record without posting unless the handler posts
// itself, and FormClose drops whatever is still unposted.
void enable(std::initializer_list<QWidget*> widgets, bool on) {
  for (QWidget* w : widgets)
    w->setEnabled(on);
}

void setShown(std::initializer_list<QWidget*> widgets, bool on) {
  for (QWidget* w : widgets)
    w->setVisible(on);
}

// The field set in the record, which goes into edit unless it already is.
void setField(platform::DataSet* dataset, const char* field, const QString& value) {
  // A record already being edited or inserted is left in that state, so several calls in a row
  // collect in one pending change.
  if (dataset->state() == platform::DataSetState::Browse) dataset->edit();
  dataset->fieldByName(QString::fromLatin1(field))->setAsString(value);
}

} // namespace

// ---- Show --------------------------------------------------------------------

void TxPrez::FormShow() {
  BindCandidateFields();
  // The identities are read from the edit boxes, so this must follow the binding. Both copies
  // start equal, which means no declaration rows are renamed until a name changes.
  ShownIdentity = {CandidateTexts(), SpouseTexts()};
  PushedIdentity = ShownIdentity;
  // When a table file is missing the binding returns before applying the relation rule, so the
  // spouse controls are disabled here as well.
  if (ComboBox1->currentIndex() == 0) spouseControls(false);
  // The list of children and its add button are enabled for a regional candidate only; the other
  // child buttons also need at least one child.
  if (RegionalCandidate) {
    enable({Label11, DBGrid1, Button2}, true);
    childButtons();
  }
}

void TxPrez::bindEdit(platform::DBEdit* edit, platform::DataSource* source, const char* field) {
  edit->setDataSource(source);
  edit->setDataField(QString::fromLatin1(field));
}

void TxPrez::BindCandidateFields() {
  // The card is bound once. Header is set even when the files turn out to be missing, so a later
  // call does not try again.
  if (Header) return;
  Header = new platform::Table(TablePath, this);
  // Three tables on the same file give the candidate, the spouse and the children a current record
  // each; moving through the grid does not move the other two.
  Candidate = new platform::Table(PersonsPath, this);
  Spouse = new platform::Table(PersonsPath, this);
  Children = new platform::Table(PersonsPath, this);
  if (!platform::files::fileExists(TablePath) || !platform::files::fileExists(PersonsPath)) return;

  // This works on the persons file while none of the card's own tables is open, and before the
  // candidate and spouse rows are looked up by LNUM.
  EnsureCardPersons(PersonsPath);
  for (platform::Table* table : {Header, Candidate, Spouse, Children})
    table->setReadOnly(false);
  HeaderSource->setDataSet(Header);
  CandidateSource->setDataSet(Candidate);
  SpouseSource->setDataSet(Spouse);
  ChildrenSource->setDataSet(Children);
  dbcbOPFIK->setDataSource(HeaderSource);
  dbcbOPFIK->setDataField(QStringLiteral("CODE"));
  const std::pair<platform::DBEdit*, const char*> header[] = {{dbeIK, "CONFNAME"},
                                                              {dbeDate, "CONFDATE"},
                                                              {dbeDLS, "DLS"},
                                                              {dbeNLS, "NLS"},
                                                              {DBEdit1, "POS2"},
                                                              {DBEdit2, "NAME2"},
                                                              {dbeCode, "CONFTYPE"},
                                                              {dbeRLastName, "RLAST_NAME"},
                                                              {dbeRFirstName, "RF_NAME"},
                                                              {dbeRMidName, "RMID_NAME"}};
  for (const auto& [edit, field] : header)
    bindEdit(edit, HeaderSource, field);
  const std::pair<platform::DBEdit*, const char*> candidate[] = {{dbeILastName, "LAST_NAME"},
                                                                 {dbeIFirstName, "FIRST_NAME"},
                                                                 {dbeIMidName, "MID_NAME"},
                                                                 {dbeDateBirth, "DATE_BIRTH"}};
  for (const auto& [edit, field] : candidate)
    bindEdit(edit, CandidateSource, field);
  const std::pair<platform::DBEdit*, const char*> spouse[] = {{dbeSLastName, "LAST_NAME"},
                                                              {dbeSFirstName, "FIRST_NAME"},
                                                              {dbeSMidName, "MID_NAME"},
                                                              {dbeSDateBirth, "DATE_BIRTH"}};
  for (const auto& [edit, field] : spouse)
    bindEdit(edit, SpouseSource, field);
  dbcbOPFIK->clear();
  dbcbOPFIK->addItems(
      platform::IniFile(SettingsFolder + QStringLiteral("code.ini")).readSection(QStringLiteral("code")));

  Header->open();
  Candidate->open();
  Candidate->locate(QStringLiteral("LNUM"), {QStringLiteral("1")});
  Spouse->open();
  Spouse->locate(QStringLiteral("LNUM"), {QStringLiteral("2")});
  dbcbOPFIK->refresh();

  const QString relation = Header->fieldByName(QStringLiteral("HW"))->asString();
  // An empty HW gives item 0, "муж" 1 and "жена" 2. Any other text gives -1: the box shows no
  // choice and the relation rule is not run, so the spouse's fields stay as stored. Item 0 does
  // run the rule, which blanks and posts the spouse's name and birth date already at opening.
  const int item = relation.isEmpty()                   ? 0
                   : relation == QStringLiteral("муж")  ? 1
                   : relation == QStringLiteral("жена") ? 2
                                                        : -1;
  ComboBox1->setCurrentIndex(item);
  if (item >= 0) ComboBox1Change();

  // The candidate and the spouse share this file, so the filter on the relation keeps them out of
  // the grid, out of the record count and out of reach of the delete button.
  Children->setFilter(QStringLiteral("(RELATION='сын') or (RELATION='дочь')"));
  Children->setFiltered(true);
  DBGrid1->setDataSource(ChildrenSource);
  Children->open();
  Engine->SetupGrid(PersonsPath, *DBGrid1);

  // The kind rule runs last because it needs the open header and the refreshed box. It can leave
  // the header with a pending change before the operator has typed anything.
  dbcbOPFIKChange();
}

// ---- Nomination ----------------------------------------------------------------

void TxPrez::dbcbOPFIKChange() {
  // The decision follows the text shown in the box, not the CODE field, so code that sets CODE
  // must refresh the box before calling this.
  const bool self = dbcbOPFIK->currentText() == QStringLiteral("СМ");
  if (self) {
    if (isOpen(Header)) {
      setField(Header, "CONFNAME", kSelfNomination);
      setField(Header, "DLS", QStringLiteral("Председатель"));
      setField(Header, "POS2", QStringLiteral("Секретарь"));
    }
    enable({lbIK, dbeIK, dbeDLS, DBEdit1, Button1}, false);
    setShown({DBEdit1, DBEdit2, Label7, dbeDate}, true);
    // For a regional candidate the date and signatory fields of a self-nomination stay visible but
    // cannot be edited.
    enable({Label7, dbeDate, Label9, Label10, lbDLS, lbNLS, dbeNLS, DBEdit2}, !RegionalCandidate);
    return;
  }
  setShown({DBEdit1, DBEdit2}, false);
  if (isOpen(Header)) {
    // Only the fixed self-nomination text is removed. A party name already in CONFNAME survives,
    // which Button1Click relies on when it calls this rule after storing its choice.
    if (fieldText(Header, "CONFNAME") == kSelfNomination) setField(Header, "CONFNAME", QString());
    // These fields belong to a self-nomination, and their controls are hidden for other kinds;
    // clearing them keeps values the operator can no longer see out of the record.
    for (const char* field : {"POS2", "NAME2", "CONFDATE"})
      setField(Header, field, QString());
  }
  enable({lbIK, dbeIK, dbeDLS, DBEdit1, dbeNLS, DBEdit2, Button1, Label7, dbeDate}, true);
  setShown({Label7, dbeDate}, false);
  enable({Label9, Label10, lbDLS, lbNLS}, true);
}

void TxPrez::Button1Click() {
  const CampaignSettings settings(SettingsFolder + QStringLiteral("settings.ini"));
  QString name, number;
  TForm16 chooser(this, SettingsFolder, name, number, settings.urovproved(), settings.subjcod());
  const int result = RunPartyChooser ? RunPartyChooser(chooser) : chooser.exec();
  // Cancelling the chooser changes nothing in the header.
  if (result != platform::mrOk || !isOpen(Header)) return;
  setField(Header, "CONFNAME", QuotedPartyName(name));
  setField(Header, "CODE", QStringLiteral("ПП"));
  // The post and the refresh bring "ПП" into the box before the kind rule reads its text. Without
  // them the rule would act on the previous kind; with "СМ" still shown it would replace the
  // chosen party's name.
  Header->post();
  dbcbOPFIK->refresh();
  dbcbOPFIKChange();
}

// ---- Spouse ----------------------------------------------------------------------

void TxPrez::spouseControls(bool enabled) {
  // The spouse's declaration button goes with the fields, so no declaration can be opened while no
  // relation is chosen.
  enable({Label2, Label3, Label4, Label17, dbeSLastName, dbeSFirstName, dbeSMidName, dbeSDateBirth, BitBtn2},
         enabled);
}

void TxPrez::relationCaptions(int item) {
  Label1->setText(item == 1 ? QStringLiteral("СУПРУГ") : QStringLiteral("СУПРУГА"));
  BitBtn2->setText(item == 1 ? QStringLiteral("Супруга") : QStringLiteral("Супруги"));
}

// Choosing the empty item is destructive: the spouse's four fields are blanked and posted at once,
// and going back to "муж" or "жена" only enables the controls without restoring the texts. HW
// itself is not written here.
void TxPrez::ComboBox1Change() {
  const int item = ComboBox1->currentIndex();
  if (item == 0) {
    Label1->setText(QStringLiteral("СУПРУГ(А)"));
    spouseControls(false);
    if (!isOpen(Spouse)) return;
    for (const char* field : {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"})
      setField(Spouse, field, QString());
    Spouse->post();
    return;
  }
  if (item != 1 && item != 2) return;
  relationCaptions(item);
  spouseControls(true);
}

// This and the next handler change only the buttons and the captions; the combo box and the
// spouse's record are not touched.
void TxPrez::RadioButton1Click() {
  RadioButton1->setChecked(true);
  RadioButton2->setChecked(false);
  relationCaptions(1);
}

void TxPrez::RadioButton2Click() {
  RadioButton2->setChecked(true);
  RadioButton1->setChecked(false);
  relationCaptions(2);
}

// ---- Names -------------------------------------------------------------------------

bool TxPrez::isCandidateName(const platform::DBEdit* edit) const {
  return edit == dbeILastName || edit == dbeIFirstName || edit == dbeIMidName;
}

void TxPrez::NameExit(platform::DBEdit* edit) {
  auto* dataset = edit->dataSource() ? edit->dataSource()->dataSet() : nullptr;
  if (!dataset || !dataset->active()) return;
  // Capitalising comes first and works on the dataset, so the genitive below is filled from the
  // field's value after it, not from the raw text of the box.
  if (!edit->text().isEmpty()) CapitaliseNameField(SettingsFolder, *dataset, edit->dataField());
  if (!isCandidateName(edit)) return;
  // The last branch can only be the middle name, since isCandidateName has already let through
  // just three edits.
  platform::DBEdit* genitive = edit == dbeILastName    ? dbeRLastName
                               : edit == dbeIFirstName ? dbeRFirstName
                                                       : dbeRMidName;
  const QString genitiveField = genitive->dataField();
  // A genitive that is already filled is never overwritten, so correcting the name later does not
  // touch it. When it is empty it receives the name unchanged, with no declension, as a starting
  // point for the operator.
  if (!Header->fieldByName(genitiveField)->asString().isEmpty()) return;
  PostFieldValue(*Header, genitiveField, dataset->fieldByName(edit->dataField())->asString());
}

// ---- Children ------------------------------------------------------------------------

void TxPrez::childButtons() {
  const bool any = isOpen(Children) && Children->recordCount() > 0;
  enable({Button3, Button4, BitBtn3}, any);
}

int TxPrez::runChildForm(TfmChildren& form) {
  return RunChildForm ? RunChildForm(form) : form.exec();
}

void TxPrez::Button2Click() {
  {
    // The empty code makes the form add a new child.
    TfmChildren form(this, PersonsPath, QString(), Engine);
    runChildForm(form);
  }
  if (!isOpen(Children)) return;
  // The form works on the persons file by its path, not through this table, so the rows are reread
  // whatever the form returned.
  Children->refresh();
  if (Children->recordCount() > 0) enable({Button3, Button4, BitBtn3}, true);
}

void TxPrez::Button3Click() {
  if (!isOpen(Children) || Children->isEmpty()) return;
  const QString code = fieldText(Children, "PERSONCODE");
  // Without its code the form would add a new child instead.
  if (code.isEmpty()) {
    platform::tell(kChildWithoutCode);
    return;
  }
  {
    TfmChildren form(this, PersonsPath, code, Engine);
    runChildForm(form);
    // A change still pending in the card's own table is posted before the refresh rereads the
    // rows.
    if (Children->state() != platform::DataSetState::Browse) Children->post();
  }
  Children->refresh();
}

void TxPrez::Button4Click() {
  if (!isOpen(Children) || Children->isEmpty()) return;
  if (!platform::askYes(QStringLiteral("Удалить запись?"))) return;
  Children->deleteRecord();
  // The count respects the filter, so the buttons go off when the last child is deleted even
  // though the candidate and the spouse remain in the file.
  if (Children->recordCount() == 0) enable({Button3, Button4, BitBtn3}, false);
}

void TxPrez::FormClose() {
  for (platform::Table* table : {Header, Candidate, Spouse, Children})
    if (isOpen(table)) {
      // Pending changes are cancelled, not posted; whatever must be kept has to be posted before
      // the card closes.
      if (table->state() != platform::DataSetState::Browse) table->cancel();
      table->close();
    }
}

// The texts come from the edit boxes and so include typing not yet posted. Callers rely on the
// order: item 0 is the last name, items 0 to 2 form the full name, and item 3 is the birth date.
QStringList TxPrez::CandidateTexts() const {
  return {dbeILastName->text(), dbeIFirstName->text(), dbeIMidName->text(), dbeDateBirth->text()};
}

QStringList TxPrez::SpouseTexts() const {
  return {dbeSLastName->text(), dbeSFirstName->text(), dbeSMidName->text(), dbeSDateBirth->text()};
}
