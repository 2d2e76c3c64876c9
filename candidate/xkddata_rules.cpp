// The rules of the personal-data form's controls: reference combos and their
// clarifications, ownership kinds, key filters, date and name exits, the
// income source's kind, and the address blocks (subject into locality, the
// country, the address classifier).
#include "candidate/xkddata.h"

#include "candidate/declarationrows.h"
#include "candidate/declarationrules.h"
#include "engine/xdbengine.h"
#include "persons/documentrules.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "persons/xaddress.h"
#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Keeps the form's controls and the rows behind them in step while the operator works: a choice in
// a combo enables, shows or empties the fields that depend on it, leaving a field checks or
// rewrites its value, and key filters drop unwanted characters. Most handlers are thin and pass
// their own widgets to a shared helper, which finds the row through the control's binding and does
// nothing when no open row stands behind it. Values set through setField stay in the row's pending
// edit, while the other writes go through PostFieldValue. connectRules ties the handlers to the
// widgets and needs the controls to exist already.
platform::DataSet* dataSetOf(platform::FieldBinding* control) {
  platform::DataSource* source = control->dataSource();
  return source ? source->dataSet() : nullptr;
}

// Sets a field of the control's row; the row goes into edit unless it is.
void setField(platform::FieldBinding* control, const QString& field, const QString& value) {
  platform::DataSet* row = dataSetOf(control);
  // A control without a data source, or one whose table is closed, makes this a silent no-op, so
  // the combo rules may run before a tab's table is open.
  if (!row || !row->active()) return;
  // Only a row in Browse is put into edit; a row already being inserted or edited keeps its state
  // and its typed values, and the new value joins them without being posted.
  if (row->state() == platform::DataSetState::Browse) row->edit();
  row->fieldByName(field)->setAsString(value);
}

void enableAll(std::initializer_list<QWidget*> widgets, bool on) {
  for (QWidget* widget : widgets)
    widget->setEnabled(on);
}

void showAll(std::initializer_list<QWidget*> widgets, bool on) {
  for (QWidget* widget : widgets)
    widget->setVisible(on);
}

QStringList itemsOf(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i)
    items << combo->itemText(i);
  return items;
}

} // namespace

// ---- Reference combos ---------------------------------------------------------

void TForm7::otherEntry(platform::DBComboBox* combo, QLabel* label, platform::DBEdit* clarification,
                        const QString& fixedText) {
  // The decision rests on the chosen text, the combo's whole current list and the optional fixed
  // text, so refilling a pick list can change which choice asks for a clarification.
  if (IsOtherEntry(combo->currentText(), itemsOf(combo), fixedText)) {
    enableAll({label, clarification}, true);
    return;
  }
  // The clarification is emptied in the row before the box is disabled; otherwise a text typed for
  // an earlier choice would stay in the record where the operator could no longer change it.
  setField(clarification, clarification->dataField(), QString());
  enableAll({label, clarification}, false);
}

void TForm7::DBComboBox2Change() {
  otherEntry(DBComboBox2, Label17, DBEdit10);
}
void TForm7::DBComboBox5Change() {
  // DBEdit13 and Label22 are shared with DBComboBox4Change: the kind of property and the kind of
  // land both keep their clarification in this one box, so a change to either handler affects the
  // other.
  otherEntry(DBComboBox5, Label22, DBEdit13);
}
void TForm7::DBComboBox11Change() {
  otherEntry(DBComboBox11, Label55, DBEdit37);
}
void TForm7::DBComboBox19Change() {
  otherEntry(DBComboBox19, Label98, DBEdit64);
}
void TForm7::DBComboBox14Change() {
  otherEntry(DBComboBox14, Label73, DBEdit46);
}
void TForm7::DBComboBox15Change() {
  otherEntry(DBComboBox15, Label83, DBEdit52);
}
void TForm7::DBComboBox17Change() {
  otherEntry(DBComboBox17, Label86, DBEdit57);
}
void TForm7::DBComboBox20Change() {
  // This combo alone passes a fixed text, so its clarifying choice is also looked for by that
  // wording and not by the list alone.
  otherEntry(DBComboBox20, Label107, DBEdit71, QStringLiteral("другой"));
}
void TForm7::DBComboBox21Change() {
  otherEntry(DBComboBox21, Label113, DBEdit75);
}
void TForm7::DBComboBox23Change() {
  otherEntry(DBComboBox23, Label117, DBEdit77);
}

void TForm7::DBComboBox18Change() {
  otherEntry(DBComboBox18, Label79, DBEdit58);
  // The test is a case-sensitive substring search, so a longer form such as "публичное акционерное
  // общество" counts as well. Only the visibility of the share count and nominal price changes
  // here; their field values are not touched.
  const bool jointStock = DBComboBox18->currentText().contains(QStringLiteral("акционерное общество"));
  showAll({Label95, Label96, DBEdit62, DBEdit63}, jointStock);
}

void TForm7::DBComboBox4Change() {
  const QString kind = DBComboBox4->currentText();
  const bool landPlot = kind == QStringLiteral("земельный участок");
  // The land kind belongs to a land plot alone. For another choice, including an empty one, LTYPE
  // is emptied first and then its combo is disabled, so no land kind stays behind on a building.
  if (landPlot) {
    enableAll({Label21, DBComboBox5}, true);
  } else {
    setField(DBComboBox5, QStringLiteral("LTYPE"), QString());
    enableAll({Label21, DBComboBox5}, false);
  }
  // The other-entry turns the clarification on and returns before the clearing below, which would
  // wipe the text the operator is about to type or has already typed.
  if (IsOtherEntry(kind, itemsOf(DBComboBox4))) {
    enableAll({Label21, DBComboBox5}, false);
    enableAll({Label22, DBEdit13}, true);
    return;
  }
  // A land plot keeps its clarification for the land kind's own other-entry.
  if (!landPlot) setField(DBEdit13, QStringLiteral("RCOM"), QString());
  // Reached by ordinary kinds and by a land plot. Going from the other-entry to an ordinary kind
  // empties RCOM and disables the box; going to "земельный участок" disables the box but keeps
  // RCOM, because DBComboBox5Change may need it.
  enableAll({Label22, DBEdit13}, false);
}

void TForm7::ownershipKind(platform::DBComboBox* combo, QLabel* shareLabel, QLabel* slash,
                           platform::DBEdit* numerator, platform::DBEdit* denominator, QLabel* coOwnersLabel,
                           platform::DBGrid* coOwners, QPushButton* remove, const QString& coOwnerTag) {
  // Three outcomes follow from the exact text: "долевая" shows the fraction and hides the
  // co-owners, "совместная" does the reverse, and anything else, an empty choice included, hides
  // both and empties the fraction.
  const QString kind = combo->currentText();
  if (kind == QStringLiteral("долевая")) {
    enableAll({numerator, denominator, slash}, true);
    showAll({shareLabel, slash, numerator, denominator}, true);
  } else {
    // The boxes are cleared directly as well as through the row, since setField does nothing
    // without an open row and the old fraction would then stay on screen.
    numerator->clear();
    denominator->clear();
    setField(numerator, QStringLiteral("OPART"), QString());
    setField(denominator, QStringLiteral("OPARTD"), QString());
    enableAll({numerator, denominator, slash}, false);
    showAll({shareLabel, slash, numerator, denominator}, false);
  }
  // The early return protects the co-owner rows: the code after it deletes them, and for joint
  // ownership they must survive a repeated change signal.
  if (kind == QStringLiteral("совместная")) {
    showAll({coOwnersLabel, coOwners, remove}, true);
    return;
  }
  // Leaving joint ownership drops the co-owners typed for the row, unasked.
  if (DetailOpen(coOwnerTag)) DeleteAllRows(*DetailTable.value(coOwnerTag));
  showAll({coOwnersLabel, coOwners, remove}, false);
}

void TForm7::DBComboBox6Change() {
  // The tag must be the one buildPropertyTab gives DBGrid9, "ppot", because the helper deletes the
  // rows of the table found under it; the vehicle's counterpart is "cpot".
  ownershipKind(DBComboBox6, Label32, Label33, DBEdit19, DBEdit20, Label30, DBGrid9, Button25,
                QStringLiteral("ppot"));
}

void TForm7::DBComboBox8Change() {
  ownershipKind(DBComboBox8, Label45, Label44, DBEdit25, DBEdit26, Label47, DBGrid10, Button26,
                QStringLiteral("cpot"));
}

// ---- Addresses ------------------------------------------------------------------

void TForm7::countryRule(platform::DBComboBox* country, QLabel* subject, platform::DBEdit* code,
                         platform::DBLookupComboBox* lookup) {
  // An empty country counts as foreign here. The code box and the lookup are both bound to SCODE,
  // so the single clearing empties the pair before they are disabled.
  const bool russia = country->currentText() == QStringLiteral("Россия");
  if (!russia) setField(code, QStringLiteral("SCODE"), QString());
  enableAll({subject, code, lookup}, russia);
}

void TForm7::DBComboBox7Change() {
  countryRule(DBComboBox7, Label35, DBEdit28, DBLookupComboBox2);
}
void TForm7::DBComboBox10Change() {
  countryRule(DBComboBox10, Label57, DBEdit33, DBLookupComboBox3);
}
void TForm7::DBComboBox13Change() {
  countryRule(DBComboBox13, Label69, DBEdit44, DBLookupComboBox4);
}
void TForm7::DBComboBox16Change() {
  countryRule(DBComboBox16, Label87, DBEdit51, DBLookupComboBox5);
}
void TForm7::DBComboBox24Change() {
  countryRule(DBComboBox24, Label130, DBEdit89, DBLookupComboBox7);
}
void TForm7::DBComboBox25Change() {
  countryRule(DBComboBox25, Label139, DBEdit95, DBLookupComboBox6);
}

void TForm7::CopySubjectNameToPlace(platform::DBLookupComboBox* lookup, platform::DBEdit* locality) {
  platform::DataSet* row = dataSetOf(locality);
  if (!row || !row->active()) return;
  const QString field = locality->dataField();
  // The present locality is read from the row, not from the box, and SubjectIntoLocality decides
  // whether the subject's name goes in. An empty result leaves the locality as it is, and no edit
  // is started.
  const std::optional<QString> place =
      SubjectIntoLocality(row->fieldByName(field)->asString(), lookup->currentText());
  if (place) setField(locality, field, *place);
}

int TForm7::runClassifier(QString& addressText, QString& regionName) {
  // A RunClassifier function set on the form replaces the dialog altogether. Either way the result
  // is a modal code, and the two strings are to be used only when it is mrOk.
  if (RunClassifier) return RunClassifier(addressText, regionName);
  TForm18 classifier(this, Engine->ListDir(), addressText, regionName);
  return classifier.exec();
}

void TForm7::Button27Click() {
  QString address, region;
  if (runClassifier(address, region) != platform::mrOk) return;
  PostFieldValue(*Person, QStringLiteral("LPLACE"), address);
  // The region's name is stored beside the address in the person's row, without the code search
  // that FillAddressFromClassifier makes for the declaration tabs.
  PostFieldValue(*Person, QStringLiteral("SNAME"), region);
}

void TForm7::Button28Click() {
  QString address, region;
  if (runClassifier(address, region) != platform::mrOk) return;
  // The birth place takes the address alone; the region returned by the classifier is not used.
  PostFieldValue(*Person, QStringLiteral("ABIRTH"), address);
}

// The code is written to the row found through the locality box, so both boxes passed in must be
// bound to the same table. A cancelled dialog changes nothing.
void TForm7::FillAddressFromClassifier(platform::DBEdit* locality, platform::DBEdit* code) {
  QString address, region;
  if (runClassifier(address, region) != platform::mrOk) return;
  platform::DataSet* row = dataSetOf(locality);
  if (!row || !row->active()) return;
  PostFieldValue(*row, locality->dataField(), address);
  QList<QPair<QString, QString>> subjects;
  platform::Table reference(SettingsFolder + QStringLiteral("sbase.dbf"));
  // Read-only has to be set before the open, as the subject reference is only read here.
  reference.setReadOnly(true);
  reference.open();
  for (reference.first(); !reference.eof(); reference.next())
    subjects.append({reference.fieldByName(QStringLiteral("SCODE"))->asString(),
                     reference.fieldByName(QStringLiteral("SNAME"))->asString()});
  // The region comes back as a name while the row keeps a code, so the name is looked up among the
  // pairs just read. When no subject matches, the address is still stored and the code field keeps
  // its value.
  if (const std::optional<QString> found = SubjectCodeForRegion(subjects, region))
    PostFieldValue(*row, code->dataField(), *found);
}

void TForm7::Button29Click() {
  FillAddressFromClassifier(DBEdit43, DBEdit44);
}
void TForm7::Button30Click() {
  FillAddressFromClassifier(DBEdit34, DBEdit33);
}
void TForm7::Button31Click() {
  FillAddressFromClassifier(DBEdit21, DBEdit28);
}
void TForm7::Button32Click() {
  FillAddressFromClassifier(DBEdit96, DBEdit95);
}
void TForm7::Button33Click() {
  FillAddressFromClassifier(DBEdit53, DBEdit51);
}
void TForm7::Button34Click() {
  FillAddressFromClassifier(DBEdit90, DBEdit89);
}

// ---- Dates and names ----------------------------------------------------------

bool TForm7::dateOutOfRange(const QString& label, const QString& text) const {
  const QDate date = ReadTypedDate(label, text);
  // Callers make sure BirthDate is not empty first. Both ends are accepted: if the fourteenth
  // birthday falls on 10.03.2004, then 10.03.2004 passes, 09.03.2004 does not, and today's date
  // passes while tomorrow's does not.
  const QDate birth = ReadTypedDate(QStringLiteral("Дата рождения"), BirthDate);
  return date > platform::Clock::today() || date < FourteenthBirthday(birth);
}

void TForm7::DBEdit16Exit() {
  // A date that cannot be read arrives as a platform::Error from the rules; it is shown here and
  // the focus goes back, so the operator stays on the field to correct it.
  try {
    documentDateRules();
  } catch (const platform::Error& e) {
    platform::tell(e.message());
    DBEdit16->setFocus();
  }
}

void TForm7::documentDateRules() {
  if (NoDocumentDateRules != 0) return;
  const QString text = DBEdit16->text();
  // The same box holds an issue date or an expiry date, and the label's text tells which. That
  // text is set by DBComboBox3Change, so the literal must match what DocumentDateCaption returns,
  // character for character.
  const bool validity = Label27->text() == QStringLiteral("Срок действия документа:");
  // The missing date is reported before the birth date is looked at, and the focus is not pulled
  // back, so the operator can move on and fill it in later.
  if (text.isEmpty()) {
    platform::tell(validity ? QStringLiteral("НЕ заполнено обязательное поле Срок действия документа!")
                            : QStringLiteral("НЕ заполнено обязательное поле Дата выдачи документа!"));
    return;
  }
  if (BirthDate.isEmpty()) return;
  if (!validity && dateOutOfRange(QStringLiteral("Дата выдачи документа"), text)) {
    platform::tell(kIssueDateRangeMessage);
    DBEdit16->setFocus();
  }
  // An expiry date equal to today still passes; only an earlier one is refused.
  if (validity && ReadTypedDate(QStringLiteral("Срок действия документа"), text) < platform::Clock::today()) {
    platform::tell(QStringLiteral("Срок действия документа НЕ может быть меньше текущей даты!"));
    DBEdit16->setFocus();
  }
}

void TForm7::documentDateExit(platform::DBEdit* edit) {
  // Unlike DBEdit16, these document dates are optional: an empty box passes without a message.
  if (NoDocumentDateRules != 0 || edit->text().isEmpty() || BirthDate.isEmpty()) return;
  bool wrong = false;
  try {
    wrong = dateOutOfRange(QStringLiteral("Дата документа"), edit->text());
  } catch (const platform::Error& e) {
    platform::tell(e.message());
    edit->setFocus();
    return;
  }
  if (wrong) {
    platform::tell(kIssueDateRangeMessage);
    edit->setFocus();
  }
}

void TForm7::DBEdit70Exit() {
  documentDateExit(DBEdit70);
}
void TForm7::DBEdit79Exit() {
  documentDateExit(DBEdit79);
}

void TForm7::DBComboBox3Change() {
  Label27->setText(DocumentDateCaption(DBComboBox3->currentText()));
}

void TForm7::payerNameExit(platform::DBEdit* edit) {
  platform::DataSet* row = dataSetOf(edit);
  if (!row || !row->active() || edit->text().isEmpty()) return;
  ProperCaseNameField(*Engine, *row, edit->dataField());
}

void TForm7::DBEdit31Exit() {
  payerNameExit(DBEdit31);
}
void TForm7::DBEdit93Exit() {
  payerNameExit(DBEdit93);
}
void TForm7::DBEdit94Exit() {
  payerNameExit(DBEdit94);
}

void TForm7::ProperCaseGridNames(platform::DataSet& dataset, platform::DBGrid& grid) {
  const platform::IniFile flc(SettingsFolder + QStringLiteral("flc.ini"));
  const QStringList separators = NameSeparators(SettingsFolder);
  for (const QString& key : flc.readSection(QStringLiteral("names2"))) {
    const QString name = key.toUpper();
    bool column = false;
    // The section's keys are field names. One is used only if the grid shows a column of that name
    // in any letter case, so the list may name fields this table lacks without fieldByName being
    // asked for them.
    for (int i = 0; i < grid.dataModel()->columnCount(); ++i)
      column = column || grid.columnField(i).toUpper() == name;
    if (!column) continue;
    const QString value = dataset.fieldByName(name)->asString();
    PostFieldValue(dataset, name, SplitAndRebuildName(value, separators));
  }
}

void TForm7::coOwnerColumnExit(platform::DBGrid* grid) {
  const platform::Field* field = grid->selectedField();
  platform::DataSet* row = grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
  if (!field || !row || !row->active()) return;
  const QString name = field->name().toUpper();
  // Only the three personal name columns start the rewriting, and only when the cell just left has
  // text. The rewriting then covers the matching columns of the current row, not that cell alone.
  if (name != QLatin1String("LNAME") && name != QLatin1String("FNAME") && name != QLatin1String("MNAME"))
    return;
  if (field->asString().isEmpty()) return;
  ProperCaseGridNames(*row, *grid);
}

void TForm7::DBGrid9ColExit() {
  coOwnerColumnExit(DBGrid9);
}
void TForm7::DBGrid10ColExit() {
  coOwnerColumnExit(DBGrid10);
}

// ---- The income source's kind ---------------------------------------------------

void TForm7::payerControls(bool person) {
  for (QWidget* widget : std::initializer_list<QWidget*>{
           Label136, Label137, Label138, Label139, Label140, Label141, Label142, DBEdit31, DBEdit93, DBEdit94,
           DBEdit95, DBEdit96, DBEdit97, DBComboBox25, DBLookupComboBox6, Button32})
    widget->setEnabled(person);
}

void TForm7::RadioButton1Click() {
  payerControls(false);
  enableAll({Label18, DBEdit11}, true);
}

void TForm7::RadioButton2Click() {
  payerControls(true);
  enableAll({Label18, DBEdit11}, false);
  platform::DataSet* row = dataSetOf(DBComboBox25);
  // Russia is a default for a row with no country yet; a country already chosen is kept when the
  // operator returns to this button.
  if (row && row->active() && row->fieldByName(QStringLiteral("COUNTRY"))->asString().isEmpty())
    PostFieldValue(*row, QStringLiteral("COUNTRY"), QStringLiteral("Россия"));
}

void TForm7::ChooseIncomeSource(bool person) {
  QRadioButton* chosen = person ? RadioButton2 : RadioButton1;
  if (chosen->isChecked()) return;
  chosen->setChecked(true);
  // setChecked does not emit clicked, the signal the handlers are connected to, so the handler is
  // called by hand. Without this the mark would move while the boxes kept the state of the other
  // kind.
  person ? RadioButton2Click() : RadioButton1Click();
}

// ---- Keys -----------------------------------------------------------------------

void TForm7::DBEdit61KeyPress(QChar& key) {
  // The null character tells the key filter to drop the key. The text already in the box is passed
  // along because whether a key fits depends on what has been typed.
  if (!PercentKeyAccepted(key, DBEdit61->text())) key = QChar();
}

void TForm7::memoKeyPress(QChar& key) {
  EnglishLayoutGuard(key);
  // Both carriage return and line feed are dropped, which keeps Enter from starting a second line
  // in a memo set to one line.
  if (key == QChar(13) || key == QChar(10)) key = QChar();
}

void TForm7::DBEdit7KeyPress(QChar& key) {
  EnglishLayoutGuard(key);
  if (key == QChar(13)) key = QChar();
}

// ---- Wiring -----------------------------------------------------------------------

void TForm7::connectRules() {
  const auto change = [this](platform::DBComboBox* combo, void (TForm7::*handler)()) {
    connect(combo, &platform::DBComboBox::changed, this, platform::guarded(this, handler));
  };
  change(DBComboBox2, &TForm7::DBComboBox2Change);
  change(DBComboBox4, &TForm7::DBComboBox4Change);
  change(DBComboBox5, &TForm7::DBComboBox5Change);
  change(DBComboBox6, &TForm7::DBComboBox6Change);
  change(DBComboBox8, &TForm7::DBComboBox8Change);
  change(DBComboBox11, &TForm7::DBComboBox11Change);
  change(DBComboBox14, &TForm7::DBComboBox14Change);
  change(DBComboBox15, &TForm7::DBComboBox15Change);
  change(DBComboBox17, &TForm7::DBComboBox17Change);
  change(DBComboBox18, &TForm7::DBComboBox18Change);
  change(DBComboBox19, &TForm7::DBComboBox19Change);
  change(DBComboBox20, &TForm7::DBComboBox20Change);
  change(DBComboBox21, &TForm7::DBComboBox21Change);
  change(DBComboBox23, &TForm7::DBComboBox23Change);
  change(DBComboBox7, &TForm7::DBComboBox7Change);
  change(DBComboBox10, &TForm7::DBComboBox10Change);
  change(DBComboBox13, &TForm7::DBComboBox13Change);
  change(DBComboBox16, &TForm7::DBComboBox16Change);
  change(DBComboBox24, &TForm7::DBComboBox24Change);
  change(DBComboBox25, &TForm7::DBComboBox25Change);
  change(DBComboBox3, &TForm7::DBComboBox3Change);

  const auto leave = [this](QWidget* widget, void (TForm7::*handler)()) {
    platform::onExit(widget, platform::guarded(this, handler));
  };
  leave(DBEdit16, &TForm7::DBEdit16Exit);
  leave(DBEdit70, &TForm7::DBEdit70Exit);
  leave(DBEdit79, &TForm7::DBEdit79Exit);
  leave(DBEdit31, &TForm7::DBEdit31Exit);
  leave(DBEdit93, &TForm7::DBEdit93Exit);
  leave(DBEdit94, &TForm7::DBEdit94Exit);
  // Leaving a subject lookup offers its name to the locality of the same address.
  // DBLookupComboBox1 is paired with the person's own DBEdit3 and has no entry in the table of
  // code boxes below.
  const std::pair<platform::DBLookupComboBox*, platform::DBEdit*> lookups[] = {
      {DBLookupComboBox1, DBEdit3},  {DBLookupComboBox2, DBEdit21}, {DBLookupComboBox3, DBEdit34},
      {DBLookupComboBox4, DBEdit43}, {DBLookupComboBox5, DBEdit53}, {DBLookupComboBox6, DBEdit96},
      {DBLookupComboBox7, DBEdit90}};
  for (const auto& [lookup, locality] : lookups)
    platform::onExit(lookup, [this, lookup, locality] {
      platform::runGuarded(platform::kListsCaption, [&] { CopySubjectNameToPlace(lookup, locality); });
    });
  // A subject can also be chosen by typing its code. Each triple must name the three boxes of one
  // address, since the name is read from the lookup and written through the locality box.
  const std::tuple<platform::DBEdit*, platform::DBLookupComboBox*, platform::DBEdit*> codes[] = {
      {DBEdit28, DBLookupComboBox2, DBEdit21}, {DBEdit33, DBLookupComboBox3, DBEdit34},
      {DBEdit44, DBLookupComboBox4, DBEdit43}, {DBEdit51, DBLookupComboBox5, DBEdit53},
      {DBEdit89, DBLookupComboBox7, DBEdit90}, {DBEdit95, DBLookupComboBox6, DBEdit96}};
  for (const auto& [code, lookup, locality] : codes)
    platform::onExit(code, [this, code, lookup, locality] {
      platform::runGuarded(platform::kListsCaption, [&] {
        // An emptied code is skipped, so leaving the box blank does not disturb the locality.
        if (!code->text().isEmpty()) CopySubjectNameToPlace(lookup, locality);
      });
    });
  connect(DBGrid9, &platform::DBGrid::colExit, this, platform::guarded(this, &TForm7::DBGrid9ColExit));
  connect(DBGrid10, &platform::DBGrid::colExit, this, platform::guarded(this, &TForm7::DBGrid10ColExit));

  const auto click = [this](QAbstractButton* button, void (TForm7::*handler)()) {
    connect(button, &QAbstractButton::clicked, this, platform::guarded(this, handler));
  };
  click(RadioButton1, &TForm7::RadioButton1Click);
  click(RadioButton2, &TForm7::RadioButton2Click);
  click(Button27, &TForm7::Button27Click);
  click(Button28, &TForm7::Button28Click);
  click(Button29, &TForm7::Button29Click);
  click(Button30, &TForm7::Button30Click);
  click(Button31, &TForm7::Button31Click);
  click(Button32, &TForm7::Button32Click);
  click(Button33, &TForm7::Button33Click);
  click(Button34, &TForm7::Button34Click);

  for (QWidget* guarded : std::initializer_list<QWidget*>{
           DBEdit2,  DBEdit3,  DBEdit4,  DBEdit5,  DBEdit17, DBEdit10, DBEdit12, DBEdit13, DBEdit23, DBEdit32,
           DBEdit37, DBEdit36, DBEdit58, DBEdit64, DBEdit41, DBEdit65, DBEdit46, DBEdit45, DBEdit52, DBEdit57,
           DBEdit71, DBEdit68, DBEdit55, DBEdit75, DBEdit77, DBEdit81, DBEdit82, DBEdit78})
    platform::onKeyPress(guarded, [](QChar& key) { EnglishLayoutGuard(key); });
  // DBEdit7, DBEdit61 and the memos are left out of the list above because their own handlers do
  // more than, or something other than, the layout check.
  platform::onKeyPress(DBEdit7, [this](QChar& key) { DBEdit7KeyPress(key); });
  platform::onKeyPress(DBEdit61, [this](QChar& key) { DBEdit61KeyPress(key); });
  for (platform::DBMemo* memo : {DBMemo1, DBMemo2, DBMemo3}) {
    memo->setOneLine(true);
    platform::onKeyPress(memo, [this](QChar& key) { memoKeyPress(key); });
  }
}
