/*
 * Fills a multiple-selection list from a table and hands the picked rows back as key strings. The
 * constructor does the layout, the wiring and the loading, so the key lists are ready before the
 * window is shown. A row's number ties a line to its keys: sorting the list or inserting a line
 * without changing RowKeys and RowPersonKeys alike would return the wrong person. The accepting
 * handlers write Selected first and then set the modal result.
 */
#include "export/xcsel.h"

#include "export/chooserrows.h"
#include "platform/core/guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Selected is bound to the caller's list, not copied, so that list must outlive the form.
TForm9::TForm9(QWidget* owner, const tdbengine& engine, const QString& tablePath, QStringList& selected,
               ChooserSource source)
    : platform::Form(owner), TablePath(tablePath), Selected(selected) {
  setObjectName(QStringLiteral("Form9"));
  setWindowTitle(QStringLiteral("Печать сведений об имуществе"));
  setWindowState(windowState() | Qt::WindowMaximized);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(12, 12, 12, 12);
  page->setSpacing(8);
  Label1 = new QLabel(QStringLiteral("Выберите из списка необходимого(ых) кандидата(ов):"), this);
  page->addWidget(Label1);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  page->addWidget(ListBox1, 1);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setPlainText(QStringLiteral("Чтобы выбрать несколько кандидатов, отметьте их,\n"
                                     "удерживая нажатой клавишу Ctrl"));
  // Room for the two lines of the text plus 16 pixels: a line spacing of 15 gives a height of 46.
  Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 2 + 16);
  Memo1->setFrameShape(QFrame::NoFrame);
  QPalette info = Memo1->palette();
  info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
  info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
  Memo1->setPalette(info);
  page->addWidget(Memo1);

  Button1 = new QPushButton(QStringLiteral("Печать"), this);
  Button3 = new QPushButton(QStringLiteral("Выбрать всех"), this);
  Button4 = new QPushButton(QStringLiteral("Отменить выбор"), this);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button3);
  buttons->addWidget(Button4);
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  for (QPushButton* b : {Button1, Button3, Button4, Button2}) {
    b->setMinimumWidth(130);
    // In a dialog, Enter can press an auto-default button while another widget has the focus.
    b->setAutoDefault(false);
  }
  page->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm9::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm9::Button2Click));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm9::Button3Click));
  connect(Button4, &QPushButton::clicked, this, platform::guarded(this, &TForm9::Button4Click));
  connect(ListBox1, &QListWidget::itemDoubleClicked, this,
          platform::guarded(this, &TForm9::ListBox1DblClick));
  connect(this, &platform::Form::activated, this, platform::guarded(this, &TForm9::FormActivate));

  const ChooserRows rows = LoadChooserRows(engine, TablePath, source);
  ListBox1->addItems(rows.lines);
  RowKeys = rows.rowKeys;
  RowPersonKeys = rows.rowPersonKeys;
  resize(720, 520);
}

void TForm9::Button1Click() {
  QStringList chosen;
  // Walks the rows from the top, so the keys come in list order, not in the order of clicking.
  for (int i = 0; i < ListBox1->count(); ++i)
    if (ListBox1->item(i)->isSelected()) chosen << RowKeys.value(i);
  // With nothing marked the window stays open and the caller's list is untouched.
  if (chosen.isEmpty()) return;
  Selected = chosen;
  setModalResult(platform::mrOk);
}

// Takes the current row alone: with rows 1 and 3 marked, a double click on 3 returns just the key
// of row 3.
void TForm9::ListBox1DblClick() {
  const int row = ListBox1->currentRow();
  if (row < 0) return;
  Selected = QStringList{RowKeys.value(row)};
  setModalResult(platform::mrOk);
}

void TForm9::Button2Click() {
  setModalResult(platform::mrClosed);
}

void TForm9::Button3Click() {
  ListBox1->selectAll();
}

void TForm9::Button4Click() {
  ListBox1->clearSelection();
}

void TForm9::FormActivate() {}
