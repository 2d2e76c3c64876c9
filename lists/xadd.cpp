// The person entry form of the list editor.
#include "lists/xadd.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/listkinds.h"
#include "lists/personaldata.h"
#include "lists/personform.h"
#include "mainwindow/Main.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/plainfield.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QLineEdit* nameEdit(int maxLength, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // The limit cuts text set by code as well as typed text. It must not be smaller than the longest
  // stored name, or loading and saving a person would shorten it.
  edit->setMaxLength(maxLength);
  platform::keepOneLine(edit);
  return edit;
}

// The candidate's card command of the input menu, as the campaign laid it out.
bool candidateCardShown() {
  // Both pointers are tested first, so without a main form or its menu item the answer is no.
  return MainForm && MainForm->N8 && MainForm->N8->isVisible();
}

// A name the persons table could not hold stops both commands before the
// table is touched.
bool refusedNames(const TForm22& form) {
  return platform::refusedPlainText({{form.Edit1, QStringLiteral("Фамилия")},
                                     {form.Edit2, QStringLiteral("Имя")},
                                     {form.Edit3, QStringLiteral("Отчество")}});
}

} // namespace

TForm22::TForm22(QWidget* owner, tdbengine* engine) : platform::Form(owner), Engine(engine) {
  setWindowTitle(QStringLiteral("Добавление нового лица"));

  Edit1 = nameEdit(40, this);
  Edit2 = nameEdit(20, this);
  Edit3 = nameEdit(20, this);
  DateTimePicker1 = new platform::DatePicker(this);
  DateTimePicker1->setShowCheckBox(true);
  // Only the date at which the calendar starts. While the field is unticked, Typed leaves the
  // birth date unset, so 1970 does not get into a person by itself.
  DateTimePicker1->setDate(QDate(1970, 1, 1));
  DateTimePicker1->setChecked(false);
  DateTimePicker1->setToolTip(QStringLiteral("Отметьте поле, чтобы производить по нему поиск"));
  Edit4 = new QComboBox(this);
  Edit4->setEditable(true);
  Edit4->addItems({QString(), QStringLiteral("ф")});
  Edit4->setCurrentIndex(0);
  // A typed "Ф" stays as typed, to be refused, rather than completed into "ф".
  Edit4->completer()->setCaseSensitivity(Qt::CaseSensitive);
  platform::keepOneLine(Edit4);

  Label1 = fieldLabel(QStringLiteral("Фамилия"), Edit1, this);
  Label2 = fieldLabel(QStringLiteral("Имя"), Edit2, this);
  Label3 = fieldLabel(QStringLiteral("Отчество"), Edit3, this);
  Label4 = fieldLabel(QStringLiteral("Дата рождения"), DateTimePicker1, this);
  Label5 = fieldLabel(QStringLiteral("Полномочия"), Edit4, this);
  for (QLabel* label : {Label1, Label2, Label4})
    platform::markMandatory(label);
  // Hidden until FormShow decides. Typed and loadPerson look at this state to tell whether the
  // field counts.
  Label5->hide();
  Edit4->hide();

  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setFocusPolicy(Qt::NoFocus);
  Memo1->setPlainText(QStringLiteral("Отметьте дату рождения галочкой и откройте календарь\n"
                                     "стрелкой справа от поля даты, чтобы выбрать дату."));
  QPalette memoColours = Memo1->palette();
  memoColours.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));
  memoColours.setColor(QPalette::Text, Qt::black);
  Memo1->setPalette(memoColours);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  const QFontMetrics metrics(Memo1->font());
  // Room for exactly two lines, as the scroll bars are off and anything beyond would be cut. With
  // a line spacing of 16, a margin of 4 and a frame of 1 this gives 32 + 8 + 2 + 2 = 44 pixels. A
  // third line of text needs the first factor changed.
  Memo1->setFixedHeight(2 * metrics.lineSpacing() + 2 * int(Memo1->document()->documentMargin()) +
                        2 * Memo1->frameWidth() + 2);
  // The width follows the longer first line, which does not wrap; the measured text must be
  // changed together with the text shown above.
  Memo1->setMinimumWidth(
      metrics.horizontalAdvance(QStringLiteral("Отметьте дату рождения галочкой и откройте календарь")) +
      2 * int(Memo1->document()->documentMargin()) + 2 * Memo1->frameWidth() + 8);

  Button3 = new QPushButton(QStringLiteral("Персональные данные"), this);
  Button1 = new QPushButton(QStringLiteral("Добавить"), this);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  for (QPushButton* button : {Button3, Button1, Button2})
    button->setAutoDefault(false);
  // Escape leaves the form as "Отмена" does, nothing written.
  setCancelButton(Button2);

  auto* fields = new QGridLayout;
  fields->setColumnStretch(1, 1);
  fields->setVerticalSpacing(8);
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(Edit1, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(Edit2, 1, 1);
  fields->addWidget(Label3, 2, 0);
  fields->addWidget(Edit3, 2, 1);
  fields->addWidget(Label4, 3, 0);
  fields->addWidget(DateTimePicker1, 3, 1, Qt::AlignLeft);
  fields->addWidget(Label5, 4, 0);
  fields->addWidget(Edit4, 4, 1, Qt::AlignLeft);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button3);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(Memo1);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // The form keeps to the size its layout asks for, so it grows or shrinks when FormShow shows or
  // hides the powers row. The minimum widths below therefore set its width.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Room for a long double surname without scrolling.
  Edit1->setMinimumWidth(300);
  DateTimePicker1->setMinimumWidth(150);
  Edit4->setMinimumWidth(80);

  platform::onKeyPress(Edit1, [this](QChar& key) { Edit1KeyPress(key); });
  platform::onKeyPress(Edit2, [this](QChar& key) { Edit2KeyPress(key); });
  platform::onKeyPress(Edit3, [this](QChar& key) { Edit3KeyPress(key); });
  platform::onExit(Edit1, platform::guarded(this, &TForm22::Edit1Exit));
  platform::onExit(Edit2, platform::guarded(this, &TForm22::Edit2Exit));
  platform::onExit(Edit3, platform::guarded(this, &TForm22::Edit3Exit));
  // Loading waits for the form to be shown, because ExecPersonForm fills in the mode, the code and
  // the table only after the constructor has returned.
  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm22::FormShow));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm22::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm22::Button2Click));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm22::Button3Click));
}

PersonEntryPlace TForm22::place() const {
  // Built anew for each check, so it carries the PersonCode of that moment.
  return PersonEntryPlace{Engine, SettingsFolder, ListName, PersonsTable, PersonCode};
}

// Takes a snapshot of the fields, which both commands check and then write, so what is stored is
// what was checked.
TypedPerson TForm22::Typed() const {
  TypedPerson person;
  person.lastName = Edit1->text();
  person.firstName = Edit2->text();
  person.midName = Edit3->text();
  if (DateTimePicker1->checked()) person.birthDate = DateTimePicker1->date();
  // isHidden asks whether the field itself was hidden, not whether it is on screen now. A hidden
  // field leaves the powers empty, whatever text it holds.
  if (!Edit4->isHidden()) person.powers = Edit4->currentText();
  return person;
}

// Turns a refusal into a message and true, so a command can stop with a plain return; no refusal
// gives false and shows nothing.
bool TForm22::refused(const std::optional<EntryRefusal>& refusal) {
  if (!refusal) return false;
  platform::dialogs().message(refusal->text, refusal->caption, platform::Buttons::Ok, platform::Icon::Error);
  return true;
}

bool TForm22::refusedPowers(const TypedPerson& person) {
  // What the opening loaded passes unchanged; an add has no row yet.
  if (!refused(CheckPowers(person.powers, LoadedPowers))) return false;
  // The cursor goes to the refused text with all of it selected, so the next key replaces it.
  Edit4->setFocus(Qt::OtherFocusReason);
  Edit4->lineEdit()->selectAll();
  return true;
}

void TForm22::FormShow() {
  const int urovproved = CampaignSettings::of(*Engine).urovproved();
  const bool powers = PowersFieldShown(PersonsTable, candidateCardShown(), urovproved);
  // The visibility has to be settled before loadPerson, which fills the powers only into a field
  // that is not hidden.
  Label5->setVisible(powers);
  Edit4->setVisible(powers);
  // Only 1 means editing; another value adds a person, and both commands below draw the same line.
  if (EditMode != 1) return;
  setWindowTitle(QStringLiteral("Редактирование персоны"));
  Button1->setText(QStringLiteral("Сохранить"));
  loadPerson();
}

void TForm22::loadPerson() {
  // An empty code loads nothing: no row is "the first one".
  const std::optional<StoredPerson> stored = LoadPerson(*Engine, PersonsTable, PersonCode);
  // Set before the return, so that refusedPowers compares with an empty text when no row was
  // found. It is kept even if the field is hidden.
  LoadedPowers = stored ? stored->powers : QString();
  if (!stored) return;
  Edit1->setText(stored->lastName);
  Edit2->setText(stored->firstName);
  Edit3->setText(stored->midName);
  if (!Edit4->isHidden()) Edit4->setCurrentText(stored->powers);
  // Without a stored date the field stays unticked at its starting date.
  if (stored->birthDate.isEmpty()) return;
  // Ticked, so that an unchanged person saves; a stored text that is no date
  // leaves the field unticked, after the reader's box.
  DateTimePicker1->setDate(ReadTypedDate(QStringLiteral("Дата рождения"), stored->birthDate));
  DateTimePicker1->setChecked(true);
}

// The checks run from the names through the entry rules to the powers, and each refusal leaves the
// form open with nothing written. The result is set last, so an error while writing does not close
// the form as if the person had been saved.
void TForm22::Button1Click() {
  if (refusedNames(*this)) return;
  const TypedPerson person = Typed();
  if (refused(CheckPersonEntry(place(), person, EntryRules::Save))) return;
  if (refusedPowers(person)) return;
  if (EditMode == 1) {
    // A row that has gone (or an empty code) is not an error: nothing written.
    SavePerson(*Engine, PersonsTable, PersonCode, person);
  } else {
    AddPerson(*Engine, PersonsTable, person);
  }
  // The callers refresh the list on this result, and N1Click also opens an empty form for the next
  // person.
  setModalResult(platform::mrOk);
}

void TForm22::Button2Click() {
  // Any result other than mrOk ends the loop of N1Click and makes the edit commands return without
  // a refresh.
  setModalResult(platform::mrClosed);
}

void TForm22::Button3Click() {
  if (refusedNames(*this)) return;
  const TypedPerson person = Typed();
  if (refused(CheckPersonEntry(place(), person, EntryRules::PersonalData))) return;
  // Before the add and the representative's powers are written.
  if (refusedPowers(person)) return;
  const bool adding = EditMode != 1;
  // The new code goes into the member because the hand-over below reads it from there. When
  // editing, the code given at the opening stays.
  if (adding) PersonCode = AddPerson(*Engine, PersonsTable, person);
  if (PersonCode.isEmpty() || !ListName.contains(QLatin1String("list.dbf"))) return;

  // Captures by reference, which holds because it runs only within this call. It uses the person
  // as typed when the button was pressed, not a row read back from the table.
  const auto handOver = [&] {
    if (IsAuthorisedRepresentativesList(ListName))
      SavePowers(*Engine, QStringLiteral("upersons.dbf"), PersonCode, person.powers);
    PersonalDataHandOver handed;
    handed.Opener = this;
    handed.Engine = Engine;
    handed.PersonCode = PersonCode;
    handed.LabelText = PersonLabelText(person, EntryCaption, ListName);
    handed.ListName = ListName;
    handed.ListPath = ListPath;
    handed.SettingsFolder = SettingsFolder;
    // Points into this form, which lives on the stack of ExecPersonForm: the pointer must not be
    // used after that function returns.
    handed.DetailTables = &DetailTables;
    handed.ListForm = ListForm;
    HandOverPersonalData(handed);
  };
  if (!adding) {
    handOver();
    // The fields are read and checked a second time here, so a refusal still keeps the form open.
    // An error in the hand-over skips this save, whereas the add path below guards the hand-over
    // and closes in any case.
    Button1Click();
    return;
  }
  // The person is in the table now: whatever the personal-data form did, the
  // form closes with 1, so the list editor shows the new person and a second
  // "Добавить" cannot add it twice.
  platform::runGuarded(platform::kListsCaption, handOver);
  setModalResult(platform::mrOk);
}

void TForm22::properCase(QLineEdit* edit) {
  // Once with the separators, whatever flc.ini [names] holds.
  if (!edit->text().isEmpty())
    edit->setText(SplitAndRebuildName(edit->text(), NameSeparators(SettingsFolder)));
}

void TForm22::Edit1Exit() {
  properCase(Edit1);
}

void TForm22::Edit2Exit() {
  properCase(Edit2);
}

void TForm22::Edit3Exit() {
  properCase(Edit3);
}

void TForm22::Edit1KeyPress(QChar& key) {
  // The key is passed on by reference, so a change the guard makes to it reaches the caller; the
  // other two name fields work alike.
  EnglishLayoutGuard(key);
}

void TForm22::Edit2KeyPress(QChar& key) {
  EnglishLayoutGuard(key);
}

void TForm22::Edit3KeyPress(QChar& key) {
  EnglishLayoutGuard(key);
}

int ExecPersonForm(QWidget* owner, tdbengine* engine, const PersonFormMembers& members) {
  TForm22 form(owner, engine);
  // The members must all be set before exec, since FormShow reads them as soon as the form
  // appears. They are copies, apart from the pointers to the engine and the list form, which have
  // to outlive the call.
  form.SettingsFolder = members.SettingsFolder;
  form.PersonCode = members.PersonCode;
  form.EditMode = members.EditMode;
  form.ListName = members.ListName;
  form.ListPath = members.ListPath;
  form.PersonsTable = members.PersonsTable;
  form.ListForm = members.ListForm;
  form.EntryCaption = members.EntryCaption;
  return form.exec();
}
