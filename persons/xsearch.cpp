// The person search form.
#include "persons/xsearch.h"

#include "persons/personsearch.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

} // namespace

// FilterDescriptor and FilterText are references to the caller's strings, so these must outlive
// the form. RunPersonSearch is the one place that writes them.
TForm19::TForm19(QWidget* owner, QString& filterDescriptor, const QString& settingsFolder,
                 platform::DataSet* person, QString& filterText)
    : platform::Form(owner), FilterDescriptor(filterDescriptor), SettingsFolder(settingsFolder),
      Person(person), FilterText(filterText) {
  setWindowTitle(QStringLiteral("Поиск персоны"));
  // Only the two buttons end the form.
  setCloseBox(false);
  setCloseResult(platform::mrNone);

  Edit1 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Edit3 = new QLineEdit(this);
  DateTimePicker1 = new platform::DatePicker(this);
  // The check box makes the date an optional criterion. It starts unticked, so the initial
  // 22.07.2007 takes no part in a search until the user ticks it.
  DateTimePicker1->setShowCheckBox(true);
  DateTimePicker1->setDate(QDate(2007, 7, 22));
  DateTimePicker1->setChecked(false);
  DateTimePicker1->setToolTip(QStringLiteral("Отметьте поле, чтобы производить по нему поиск"));
  Label1 = fieldLabel(QStringLiteral("Фамилия"), Edit1, this);
  Label2 = fieldLabel(QStringLiteral("Имя"), Edit2, this);
  Label3 = fieldLabel(QStringLiteral("Отчество"), Edit3, this);
  Label4 = fieldLabel(QStringLiteral("Дата рождения"), DateTimePicker1, this);

  Label5 = new QLabel(QStringLiteral("Отметьте дату рождения галочкой,\n"
                                     "чтобы искать и по ней.\n"
                                     "Стрелка открывает календарь\n"
                                     "для выбора даты.\n"
                                     "Все поля пустые: фильтр снимается."),
                      this);
  Label5->setFrameShape(QFrame::Box);
  Label5->setMargin(6);
  // A label does not paint its background by default, so without this the tooltip colour set below
  // would not show.
  Label5->setAutoFillBackground(true);
  Label5->setBackgroundRole(QPalette::ToolTipBase);
  Label5->setForegroundRole(QPalette::ToolTipText);

  Button1 = new QPushButton(QStringLiteral("Поиск"), this);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  // Keeps Enter in a name field from pressing a button, as an auto-default button in a dialog
  // would be.
  for (QPushButton* button : {Button1, Button2})
    button->setAutoDefault(false);

  auto* fields = new QGridLayout;
  // Column 1 takes the spare width. The name fields span columns 1 and 2, while in the last row
  // the date takes column 1 and the note column 2.
  fields->setColumnStretch(1, 1);
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(Edit1, 0, 1, 1, 2);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(Edit2, 1, 1, 1, 2);
  fields->addWidget(Label3, 2, 0);
  fields->addWidget(Edit3, 2, 1, 1, 2);
  fields->addWidget(Label4, 3, 0, Qt::AlignTop);
  fields->addWidget(DateTimePicker1, 3, 1, Qt::AlignTop);
  fields->addWidget(Label5, 3, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  Edit1->setMinimumWidth(260);

  for (QLineEdit* edit : {Edit1, Edit2, Edit3}) {
    platform::keepOneLine(edit);
    platform::onKeyPress(edit, [this](QChar& key) { Edit1KeyPress(key); });
  }
  // Each field has its own exit handler, whereas the key handler above is shared: the handler has
  // to know which field's text to rewrite.
  platform::onExit(Edit1, platform::guarded(this, &TForm19::Edit1Exit));
  platform::onExit(Edit2, platform::guarded(this, &TForm19::Edit2Exit));
  platform::onExit(Edit3, platform::guarded(this, &TForm19::Edit3Exit));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm19::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm19::Button2Click));
}

void TForm19::Button1Click() {
  RunPersonSearch();
}

void TForm19::Button2Click() {
  setModalResult(platform::mrClosed);
}

void TForm19::RunPersonSearch() {
  // A pasted "#" passes by the key guard: the form stays open on its field.
  for (QLineEdit* edit : {Edit1, Edit2, Edit3})
    if (SplitsSearchDescriptor(edit->text())) {
      // The fields are tested in the order last, first, middle name, and the first one refused
      // ends the attempt. Two bad fields therefore give one box, and the second is reported on the
      // next try.
      platform::tell(SearchSeparatorRefusal(), platform::Icon::Warning);
      edit->setFocus();
      return;
    }
  // Stays empty while the date is unticked, which tells BuildPersonSearch apart "no date" from any
  // real one.
  std::optional<QDate> birthDate;
  if (DateTimePicker1->checked()) birthDate = DateTimePicker1->date();
  const PersonSearch search = BuildPersonSearch(Edit1->text(), Edit2->text(), Edit3->text(), birthDate);
  // Each text is replaced only by a non-empty result, so an empty part leaves the caller's string
  // as it was passed in.
  if (!search.descriptor.isEmpty()) FilterDescriptor = search.descriptor;
  if (!search.condition.isEmpty()) FilterText = search.condition;
  // Given even when neither text was changed, so this result alone does not tell the caller that
  // there is a new condition.
  setModalResult(platform::mrOk);
}

void TForm19::Edit1KeyPress(QChar& key) {
  // The layout guard runs first because it may alter the key; the separator test then looks at the
  // key as the guard left it.
  EnglishLayoutGuard(key);
  if (key == QLatin1Char('#')) {
    platform::tell(SearchSeparatorRefusal(), platform::Icon::Warning);
    // The null character takes the place of the "#", so the separator is not typed into the field.
    // This covers typing only; pasted text is checked in RunPersonSearch.
    key = QChar();
  }
}

void TForm19::properCase(QLineEdit* edit) {
  // The rewritten text replaces the typed one in the field itself, so the user sees the form of
  // the name that RunPersonSearch will read.
  edit->setText(ProperCaseName(SettingsFolder, edit->text()));
}

void TForm19::Edit1Exit() {
  properCase(Edit1);
}

void TForm19::Edit2Exit() {
  properCase(Edit2);
}

void TForm19::Edit3Exit() {
  properCase(Edit3);
}
