/*
 * Asks for two report options in a small modal form and writes them out as the form closes.
 * Button1Click only ends the form; FormClose does the writing and keeps a failure in WriteFailure,
 * which ShowReportOptions throws once exec has returned. The result of exec is not looked at, so
 * closing the form without OK also takes the boxes as they stand.
 */
#include "printing/konfpas.h"

#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "printing/listprints.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TForm26::TForm26(QWidget* owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("Form26"));
  setWindowTitle(QStringLiteral("Параметры отчета"));

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(16, 14, 16, 14);
  page->setSpacing(12);

  GroupBox1 = new QGroupBox(QStringLiteral("Использовать в отчете:"), this);
  auto* options = new QVBoxLayout(GroupBox1);
  options->setContentsMargins(12, 10, 12, 10);
  options->setSpacing(8);
  CheckBox1 = new QCheckBox(QStringLiteral("Паспорт"), GroupBox1);
  CheckBox2 = new QCheckBox(QStringLiteral("Конфеденциальную часть адреса"), GroupBox1);
  // Nothing is kept between prints: the form is made for each one, with both
  // options on.
  CheckBox1->setChecked(true);
  CheckBox2->setChecked(true);
  options->addWidget(CheckBox1);
  options->addWidget(CheckBox2);
  page->addWidget(GroupBox1);

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  QFont bold = Button1->font();
  bold.setBold(true);
  Button1->setFont(bold);
  Button1->setMinimumWidth(100);
  // Lets Enter accept the form.
  Button1->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(Button1);
  bottom->addStretch(1);
  page->addLayout(bottom);
  // A dialog of fixed size: the window manager gives it no resize handle.
  setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm26::FormShow));
  connect(this, &platform::Form::closed, this, platform::guarded(this, &TForm26::FormClose));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm26::Button1Click));
}

// Centres by subtracting the form's own middle: on a free area of 1920 by 1040, a form of 320 by
// 200 goes to (959, 519) - (159, 99) = (800, 420). Without a primary screen the form stays where
// it is.
void TForm26::FormShow() {
  Button1->setFocus();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TForm26::Button1Click() {
  setModalResult(platform::mrOk);
}

// Runs as a signal handler, so a platform::Error is kept as text for ShowReportOptions instead of
// being thrown from here.
void TForm26::FormClose() {
  WriteFailure.clear();
  try {
    printing::WriteReportOptions(CheckBox1->isChecked(), CheckBox2->isChecked());
  } catch (const platform::Error& e) {
    WriteFailure = e.message();
  }
}

namespace printing {

void ShowReportOptions(QWidget* owner) {
  TForm26 form(owner);
  form.exec();
  if (!form.WriteFailure.isEmpty())
    throw platform::Error(form.WriteFailure + QStringLiteral("\nПечать списка прервана."));
}

} // namespace printing
