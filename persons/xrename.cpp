// The identity change form.
#include "persons/xrename.h"

#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/textutil.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/plainfield.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Throws instead of returning an invalid date, so the constructor can hand the result to both date
// pickers without a test of its own.
QDate birthDateOf(const QString& text) {
  const QDate date = platform::parseDate(text);
  if (!date.isValid()) throw platform::Error(QStringLiteral("Неверная дата рождения: «%1»").arg(text));
  return date;
}

// One panel of the four identifying fields.
QGroupBox* panel(const QString& title, QLineEdit* last, QLineEdit* first, QLineEdit* middle,
                 platform::DatePicker* date, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  // A layout installed on the box makes the added fields and captions children of the box. The
  // constructor relies on this when it looks up the children of GroupBox2 to reset their font.
  auto* form = new QFormLayout(box);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->addRow(QStringLiteral("Фамилия"), last);
  form->addRow(QStringLiteral("Имя"), first);
  form->addRow(QStringLiteral("Отчество"), middle);
  form->addRow(QStringLiteral("Дата рождения"), date);
  return box;
}

} // namespace

// The four texts are kept as references to the caller's strings, so those strings must outlive the
// form. They are read here to fill both panels and written only by ReplaceIdentity.
TForm20::TForm20(QWidget* owner, const QString& settingsFolder, platform::DataSet* person, QString& lastName,
                 QString& firstName, QString& midName, QString& birthDate)
    : platform::Form(owner), SettingsFolder(settingsFolder), Person(person), LastName(lastName),
      FirstName(firstName), MidName(midName), BirthDate(birthDate) {
  const QDate birth = birthDateOf(birthDate);
  // Remembered because the duplicate search in ReplaceIdentity can move the list to another
  // record. Zero stands for no position to return to.
  personRecNo_ = Person ? Person->recNo() : 0;

  setWindowTitle(QStringLiteral("Изменение идентифицирующих полей"));
  // Only the two buttons end the form.
  setCloseBox(false);
  setCloseResult(platform::mrNone);

  Edit1 = new QLineEdit(lastName, this);
  Edit2 = new QLineEdit(firstName, this);
  Edit3 = new QLineEdit(midName, this);
  DateTimePicker1 = new platform::DatePicker(this);
  DateTimePicker1->setDate(birth);
  GroupBox1 = panel(QStringLiteral("Идентифицирующие поля"), Edit1, Edit2, Edit3, DateTimePicker1, this);
  for (QWidget* current : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, DateTimePicker1})
    current->setEnabled(false);

  // The numbering runs backwards in this panel: Edit6 is the last name, Edit5 the first name and
  // Edit4 the middle name. The current values are the starting text, so only what changes has to
  // be retyped.
  Edit6 = new QLineEdit(lastName, this);
  Edit5 = new QLineEdit(firstName, this);
  Edit4 = new QLineEdit(midName, this);
  DateTimePicker2 = new platform::DatePicker(this);
  DateTimePicker2->setDate(birth);
  GroupBox2 = panel(QStringLiteral("НОВЫЕ ЗНАЧЕНИЯ"), Edit6, Edit5, Edit4, DateTimePicker2, this);
  // The title of the new values stands out; the fields keep the usual font.
  QFont bold = GroupBox2->font();
  // Child widgets inherit the font of their group box, so the bold set for the title would spread
  // to the captions and fields. Each child is therefore given the plain font explicitly.
  bold.setBold(true);
  GroupBox2->setFont(bold);
  QFont plain = font();
  plain.setBold(false);
  for (QWidget* child : GroupBox2->findChildren<QWidget*>())
    child->setFont(plain);

  Button1 = new QPushButton(QStringLiteral("Заменить"), this);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  // An auto-default button in a dialog is pressed by Enter. Switched off so that Enter in a name
  // field does not start the replacement.
  for (QPushButton* button : {Button1, Button2})
    button->setAutoDefault(false);

  auto* panels = new QHBoxLayout;
  panels->addWidget(GroupBox1, 1);
  panels->addWidget(GroupBox2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(panels);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  for (QLineEdit* edit : {Edit1, Edit6})
    edit->setMinimumWidth(220);
  // A new name takes no more than the list's field holds.
  const std::pair<QLineEdit*, const char*> names[] = {
      {Edit6, "LAST_NAME"}, {Edit5, "FIRST_NAME"}, {Edit4, "MID_NAME"}};
  // A LAST_NAME field of size 30, for example, limits Edit6 to 30 characters. Without a list, or
  // without such a field in it, the edit keeps its default limit.
  for (const auto& [edit, name] : names)
    if (const platform::Field* field = Person ? Person->findField(QLatin1String(name)) : nullptr)
      edit->setMaxLength(field->size());

  // Only the new-value fields need the key handling, since the current ones are disabled.
  for (QLineEdit* edit : {Edit4, Edit5, Edit6}) {
    platform::keepOneLine(edit);
    platform::onKeyPress(edit, [this](QChar& key) { Edit4KeyPress(key); });
  }
  platform::onExit(Edit4, platform::guarded(this, &TForm20::Edit4Exit));
  platform::onExit(Edit5, platform::guarded(this, &TForm20::Edit5Exit));
  platform::onExit(Edit6, platform::guarded(this, &TForm20::Edit6Exit));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm20::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm20::Button2Click));
  // widgets only: the new name is typed first.
  connect(this, &platform::Form::shown, this, [this] { Edit6->setFocus(Qt::OtherFocusReason); });
}

void TForm20::Button1Click() {
  ReplaceIdentity();
}

void TForm20::Button2Click() {
  setModalResult(platform::mrClosed);
}

void TForm20::ReplaceIdentity() {
  // The caller stores the new names in its table.
  if (platform::refusedPlainText({{Edit6, QStringLiteral("Фамилия")},
                                  {Edit5, QStringLiteral("Имя")},
                                  {Edit4, QStringLiteral("Отчество")}}))
    return;
  // The middle name may be empty and is not tested. The date needs no test either, as it comes
  // from a picker that started with a valid one.
  if (Edit6->text().isEmpty() || Edit5->text().isEmpty()) {
    platform::tell(
        QStringLiteral("Заполнены НЕ все идентифицирующие сведения (Фамилия, Имя, Дата рождения)"));
    return;
  }
  // Formatted once, so the text compared with DATE_BIRTH is the same text that is handed back.
  const QString date = platform::formatDate(DateTimePicker2->date());
  // Exact values: a cleared middle name, or a name that only begins another
  // person's, identifies nobody else; the unchanged own record still does.
  if (Person && Person->locate(QStringLiteral("LAST_NAME;FIRST_NAME;MID_NAME;DATE_BIRTH"),
                               {Edit6->text(), Edit5->text(), Edit4->text(), date})) {
    platform::tell(
        QStringLiteral("Персона с указанными идентифицирующими сведениями ПРИСУТСТВУЕТ в списке!"));
    return;
  }
  // The caller's strings are written only after all the checks, so a refused attempt leaves them
  // as they were.
  LastName = Edit6->text();
  FirstName = Edit5->text();
  MidName = Edit4->text();
  BirthDate = date;
  // Returns the list to the person being edited before the form ends. The search above, or an
  // earlier attempt that found a duplicate, may have left it on another record, and the caller's
  // next write would go there.
  if (Person && personRecNo_ > 0) Person->setRecNo(personRecNo_);
  setModalResult(platform::mrOk);
}

void TForm20::Edit4KeyPress(QChar& key) {
  EnglishLayoutGuard(key);
}

void TForm20::properCase(QLineEdit* edit) {
  // Called on leaving a field and not on each key, because setText moves the cursor to the end and
  // would disturb typing. The length limit of the field applies to the new text as well.
  edit->setText(ProperCaseName(SettingsFolder, edit->text()));
}

void TForm20::Edit4Exit() {
  properCase(Edit4);
}

void TForm20::Edit5Exit() {
  properCase(Edit5);
}

void TForm20::Edit6Exit() {
  properCase(Edit6);
}
