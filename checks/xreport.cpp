/*
 * Builds a modal window that shows the lines of a report and ends with one of two results. The
 * constructor creates the widgets and connects the buttons, ShowLines fills the memo, and each
 * button handler only sets the modal result. ExecCheckReportWindow runs these steps in order and
 * hands that result to its caller, so printing is left to whoever opened the window.
 */
#include "checks/xreport.h"

#include "platform/core/guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TForm13::TForm13(QWidget* owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("Form13"));
  setWindowTitle(QStringLiteral("Отчет о проверке сведений"));
  // The window's close box does what "Закрыть окно" does.
  setCloseResult(platform::mrClosed);

  // The outer layout has no margins, so the top strip and the status bar reach the window's edges;
  // the page layout inside it carries the margins.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);
  Panel1->setFixedHeight(8);
  outer->addWidget(Panel1);

  auto* page = new QVBoxLayout;
  page->setContentsMargins(12, 0, 12, 10);
  page->setSpacing(10);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setPlainText(QStringLiteral("Memo1"));
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  page->addWidget(Memo1, 1);

  Button2 = new QPushButton(QStringLiteral("Печать отчета"), this);
  Button1 = new QPushButton(QStringLiteral("Закрыть окно"), this);
  for (QPushButton* button : {Button2, Button1}) {
    button->setMinimumWidth(130);
    // Without auto-default, a button does not become the dialog's default button merely by having
    // the focus.
    button->setAutoDefault(false);
  }
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm13::Button2Click));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm13::Button1Click));
  connect(this, &platform::Form::closed, this, platform::guarded(this, &TForm13::FormClose));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  page->addLayout(buttons);
  outer->addLayout(page, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);
  resize(760, 540);
}

void TForm13::ShowLines(const QStringList& lines) {
  Memo1->clear();
  Memo1->setPlainText(lines.join(u'\n'));
  // A long report opens at its first line.
  Memo1->moveCursor(QTextCursor::Start);
}

void TForm13::Button1Click() {
  setModalResult(platform::mrClosed);
}

void TForm13::Button2Click() {
  setModalResult(platform::mrPrint);
}

void TForm13::FormClose() {}

int ExecCheckReportWindow(QWidget* owner, const QStringList& lines) {
  // The form is local although it has an owner: it is destroyed on return and does not pile up
  // under the owner with each report.
  TForm13 form(owner);
  form.ShowLines(lines);
  const int result = form.exec();
  form.hide();
  return result;
}
