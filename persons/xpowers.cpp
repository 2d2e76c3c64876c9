// The powers reference.
#include "persons/xpowers.h"

#include "persons/powers.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/widgets/checklistbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// SelectedPowers is a reference to the caller's string, which must outlive the form. LoadPowers
// comes last because it fills the CheckListBox1 created here.
TForm17::TForm17(QWidget* owner, const QString& settingsFolder, QString& selectedPowers)
    : platform::Form(owner), SettingsFolder(settingsFolder), SelectedPowers(selectedPowers) {
  setWindowTitle(QStringLiteral("Справочник полномочий"));
  setCloseBox(false);
  N1 = menuBar()->addAction(QStringLiteral("Выход"));

  Label1 = new QLabel(QStringLiteral("Отметьте необходимые полномочия:"), this);
  CheckListBox1 = new platform::CheckListBox(this);
  Label1->setBuddy(CheckListBox1);
  Label2 = new QLabel(QStringLiteral("Полное наименование выделенного полномочия:"), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  // Room for four lines of text plus 12 pixels: with a line spacing of 16 the height is 4 * 16 +
  // 12 = 76.
  Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 4 + 12);
  Button1 = new QPushButton(QStringLiteral("Выбрать"), this);
  Button2 = new QPushButton(QStringLiteral("Отменить"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(CheckListBox1, 1);
  layout->addWidget(Label2);
  layout->addWidget(Memo1);
  layout->addLayout(buttons);
  resize(720, 460);

  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm17::CollectCheckedPowers));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm17::Button2Click));
  connect(N1, &QAction::triggered, this, platform::guarded(this, &TForm17::N1Click));
  connect(CheckListBox1, &platform::CheckListBox::clicked, this,
          platform::guarded(this, &TForm17::CheckListBox1Click));

  LoadPowers();
}

// Clearing the list drops the ticks as well, so a call after the caller has ticked items would
// lose them. When ReadPowers throws, powers is still empty and the loop adds nothing.
void TForm17::LoadPowers() {
  CheckListBox1->clear();
  QStringList powers;
  try {
    powers = ReadPowers(SettingsFolder);
  } catch (const platform::Error& e) {
    // An unreadable file leaves the list empty, like a missing one, but says so.
    platform::tell(e.message(), platform::Icon::Error);
  }
  for (const QString& power : powers)
    CheckListBox1->addItem(power);
}

// Walks the list by index, so ticking the third item and then the first still gives the first one
// first. With nothing ticked the form also closes with mrOk, and SelectedPowers is overwritten
// with what JoinPowers makes of an empty list.
void TForm17::CollectCheckedPowers() {
  QStringList ticked;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->checked(i)) ticked << CheckListBox1->itemText(i);
  SelectedPowers = JoinPowers(ticked);
  setModalResult(platform::mrOk);
}

// Like N1Click, leaves SelectedPowers untouched; the caller can tell the two exits apart by the
// modal result.
void TForm17::Button2Click() {
  if (platform::askYes(QStringLiteral("Отменить ввод?"))) setModalResult(platform::mrClosed);
}

void TForm17::N1Click() {
  if (platform::askYes(QStringLiteral("Закончить ввод?"))) setModalResult(platform::mrCancel);
}

// Follows the highlighted row, whether or not it is ticked.
void TForm17::CheckListBox1Click() {
  Memo1->setPlainText(CheckListBox1->itemText(CheckListBox1->itemIndex()));
}
