/*
 * Runs a modal window that imports data from a medium as soon as it is shown and lists the
 * resulting lines in a memo. ImportOtherMachinesData is the way in: it checks the medium and the
 * out folder, creates the form, sets MediumFolder and calls exec. The folder must be set before
 * exec, because the shown signal starts the import. The button pressed decides the modal result,
 * and on mrPrint the caller prints the memo's lines after the window has ended. Separate handlers
 * import representatives and trusted persons from a text file the user picks.
 */
#include "exchange/ximport.h"

#include "engine/xdbengine.h"
#include "exchange/import.h"
#include "exchange/textimport.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& caption, QWidget* parent, bool bold) {
  auto* b = new QPushButton(caption, parent);
  if (bold) {
    QFont font = b->font();
    font.setBold(true);
    b->setFont(font);
  }
  return b;
}

} // namespace

TForm10::TForm10(QWidget* owner, tdbengine& engine) : platform::Form(owner), Engine(engine) {
  setObjectName(QStringLiteral("Form10"));
  setWindowTitle(QStringLiteral("Импорт сведений о кандидатах"));
  build();
  setCloseResult(platform::mrClosed);
  // The import hangs on the shown signal and not on the constructor, since MediumFolder is still
  // unset while the form is being constructed.
  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm10::FormShow));
}

void TForm10::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(8);
  outer->addWidget(Panel1);

  auto* page = new QVBoxLayout;
  page->setContentsMargins(10, 2, 10, 10);
  page->setSpacing(8);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The palette is changed on a copy and set back, so the memo alone gets the tooltip background
  // and blue text.
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::Text, Qt::blue);
  Memo1->setPalette(palette);
  page->addWidget(Memo1, 1);

  Button7 = button(QStringLiteral("Печать отчета"), this, true);
  Button8 = button(QStringLiteral("Закрыть окно"), this, true);
  for (QPushButton* b : {Button7, Button8}) {
    b->setMinimumHeight(30);
    page->addWidget(b);
  }
  // The two visible buttons borrow handlers with other numbers: Button7 prints through
  // Button2Click, and Button8 closes through Button1Click. A change to either handler therefore
  // affects two buttons.
  connect(Button7, &QPushButton::clicked, this, platform::guarded(this, &TForm10::Button2Click));
  connect(Button8, &QPushButton::clicked, this, platform::guarded(this, &TForm10::Button1Click));

  Button1 = button(QStringLiteral("Избирательный коллектив"), this, true);
  Button2 = button(QStringLiteral("Кандидаты по пропорциональной системе"), this, false);
  Button3 = button(QStringLiteral("Кандидаты по мажоритарной системе"), this, false);
  Button4 = button(QStringLiteral("Уполномоченные представители"), this, false);
  Button5 = button(QStringLiteral("Доверенные лица"), this, false);
  Button6 = button(QStringLiteral("Доходы и имущество"), this, false);
  // Hidden widgets take no room in a layout, so these six leave no gap under the visible buttons.
  for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5, Button6}) {
    b->hide();
    page->addWidget(b);
  }
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm10::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm10::Button2Click));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm10::Button3Click));
  connect(Button4, &QPushButton::clicked, this, platform::guarded(this, &TForm10::Button4Click));
  connect(Button5, &QPushButton::clicked, this, platform::guarded(this, &TForm10::Button5Click));
  connect(Button6, &QPushButton::clicked, this, platform::guarded(this, &TForm10::Button6Click));
  outer->addLayout(page, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);
  resize(485, 393);
  // Runs after resize because rect() depends on the size. At 485 by 393 the form's centre is (242,
  // 196), so an owner centred at (800, 500) puts the top left corner at (558, 304).
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

// Returns the memo's text as it stands when called, including edits, since the memo is not made
// read-only. Wrapped lines are not split, and an empty memo gives one empty string, not an empty
// list.
QStringList TForm10::ReportLines() const {
  return Memo1->toPlainText().split(QLatin1Char('\n'));
}

void TForm10::FormShow() {
  ImportFromMedia();
}

void TForm10::ImportFromMedia() {
  Memo1->clear();
  // The qualifier is needed: without it the name would mean this method. The lines appear together
  // once the import has returned.
  const QStringList lines = exchange::ImportFromMedia(Engine, MediumFolder);
  if (!lines.isEmpty()) Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm10::Button1Click() {
  setModalResult(platform::mrClosed);
}

void TForm10::Button2Click() {
  // Nothing is printed here; the result tells ImportOtherMachinesData to print while the form
  // still exists to supply its lines.
  setModalResult(platform::mrPrint);
}

void TForm10::Button3Click() {}

void TForm10::Button4Click() {
  ImportRepresentativesText();
}

void TForm10::Button5Click() {
  ImportTrustedPersonsText();
}

void TForm10::Button6Click() {}

void TForm10::ImportRepresentativesText() {
  // The kind and the table name go together, as in ImportTrustedPersonsText, so change them as a
  // pair.
  importText(exchange::HashTextKind::Representatives, QStringLiteral("ulist.dbf"));
}

void TForm10::ImportTrustedPersonsText() {
  importText(exchange::HashTextKind::TrustedPersons, QStringLiteral("dlist.dbf"));
}

void TForm10::SplitHashLine(const QString& line, QStringList& fields) const {
  // The caller's list is replaced, not appended to.
  fields = exchange::SplitHashLine(line);
}

void TForm10::importText(exchange::HashTextKind kind, const QString& tableName) {
  // OpenDialog1: no filter, no folder, no title of its own.
  const auto chosen = platform::dialogs().openFile(QString(), QString(), QString());
  // A cancelled dialog ends here with nothing imported.
  if (!chosen) return;
  exchange::ImportHashText(Engine, *chosen, kind, tableName);
}

void ImportOtherMachinesData(QWidget* owner, tdbengine& engine, const QString& mediumFolder) {
  // The empty folder is tested first, so the medium check does not run without a path. Either case
  // returns without opening the window.
  if (mediumFolder.isEmpty() || !exchange::IsImportableMedium(engine, mediumFolder)) return;
  // An out folder that the report's print could not use is told before
  // anything is merged; a missing one only stops that print.
  if (!engine.OutFolderReady(tdbengine::OutFolderUse::FilledOnRequest, QStringLiteral("Импорт не выполнен.")))
    return;
  TForm10 form(owner, engine);
  form.MediumFolder = mediumFolder;
  // The import has already run by the time exec returns, so closing without printing skips the
  // report but does not undo the merge.
  if (form.exec() == platform::mrPrint) exchange::PrintImportReport(engine, form.ReportLines());
}
