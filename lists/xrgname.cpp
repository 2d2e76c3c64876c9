/*
 * Builds a small form that edits one text in one of two modes, and lets the mode pick which of two
 * stacked fields is visible, read and focused. The caller's string is held by reference: it fills
 * the chosen field at construction and is written again only by the OK and Cancel handlers. OK
 * runs its checks first and sets a modal result only when they pass. Enter in either field takes
 * the same path as the OK button.
 */
#include "lists/xrgname.h"

#include "lists/regroupkeys.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/maskedit.h"
#include "platform/widgets/plainfield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ValueText is bound to the caller's string, not copied, so that string must outlive the form.
TForm12::TForm12(QWidget* owner, int valueMode, QString& valueText)
    : platform::Form(owner), ValueMode(valueMode), ValueText(valueText) {
  setObjectName(QStringLiteral("Form12"));
  setWindowTitle(QStringLiteral("Введите значение"));

  Label1 = new QLabel(QStringLiteral("Номер региональной группы"), this);
  MaskEdit1 = new platform::MaskEdit(this);
  MaskEdit1->setEditMask(QStringLiteral("999"));
  Edit1 = new QLineEdit(this);
  platform::keepOneLine(Edit1); // the name is a key of regroups.ini
  Edit1->hide();
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton* button : {Button1, Button2}) {
    // Enter belongs to the fields' key handlers; an auto-default button in a dialog could react to
    // it as well.
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
  }

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(16, 14, 16, 14);
  page->setSpacing(8);
  page->addWidget(Label1);
  page->addWidget(MaskEdit1);
  page->addWidget(Edit1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  page->addSpacing(4);
  page->addLayout(buttons);
  setMinimumWidth(340);

  if (ValueMode == 1) {
    MaskEdit1->setText(ValueText);
  } else {
    Edit1->show();
    MaskEdit1->hide();
    Label1->setText(QStringLiteral("Наименование региональной группы"));
    Edit1->setText(ValueText);
    // Setting the limit after the text also cuts a longer initial name to 250 characters.
    Edit1->setMaxLength(250);
  }
  Label1->setBuddy(ValueMode == 1 ? static_cast<QWidget*>(MaskEdit1) : Edit1);

  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm12::FormShow));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm12::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm12::Button2Click));
  platform::onKeyDown(MaskEdit1, [this](int& key, Qt::KeyboardModifiers) { MaskEdit1KeyDown(key); });
  platform::onKeyDown(Edit1, [this](int& key, Qt::KeyboardModifiers) { Edit1KeyDown(key); });
}

void TForm12::FormShow() {
  (ValueMode == 1 ? static_cast<QWidget*>(MaskEdit1) : Edit1)->setFocus();
}

void TForm12::Button1Click() {
  // A name with a character no file of the list can hold is refused naming
  // the character, before the rules of a key.
  if (ValueMode != 1 && platform::refusedPlainText({{Edit1, Label1->text()}})) return;
  // A key that regroups.ini or the groups text cannot hold is refused as "0"
  // is: a name with "=" or a section's name would break the file.
  const bool refused = Edit1->text() == QLatin1String("0") || MaskEdit1->text() == QLatin1String("0") ||
                       (ValueMode != 1 && !Edit1->text().isEmpty() && !IsValidGroupKey(Edit1->text()));
  // An empty name skips the key check above. The comparison matches a single "0" only, so "00"
  // goes on to the zero stripping.
  if (refused) {
    platform::tell(ValueMode == 1 ? QStringLiteral("Введен недопустимый номер региональной группы!")
                                  : QStringLiteral("Введено недопустимое наименование региональной группы!"),
                   platform::Icon::Warning);
    // No modal result is set and ValueText is untouched, so the operator can correct the entry.
    return;
  }
  QString number = MaskEdit1->text();
  // "007" becomes "7" and "070" becomes "70"; "000" ends empty, which stops the loop, and is still
  // accepted with mrOk.
  while (number.startsWith(QLatin1Char('0')))
    number.remove(0, 1);
  MaskEdit1->setText(number);
  ValueText = ValueMode == 1 ? MaskEdit1->text() : Edit1->text();
  setModalResult(platform::mrOk);
}

void TForm12::Button2Click() {
  // This erases the caller's initial text too, so a caller that needs it after Cancel must keep
  // its own copy.
  ValueText.clear();
  setModalResult(platform::mrCancel);
}

void TForm12::MaskEdit1KeyDown(int& key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    key = 0;
    Button1Click();
  }
}

void TForm12::Edit1KeyDown(int& key) {
  MaskEdit1KeyDown(key);
}
