/*
 * Shows guidance pages from hints.ini and keeps, for each topic, the flag that decides whether its
 * page comes up unasked. The automatic and the requested showing both end in ShowHintPage, which
 * sets the topic before exec() because FormShow reads the page by it. The flag is kept only in the
 * file, which is opened anew for each test, page and write.
 */
#include "mainwindow/xhint.h"

#include "engine/xdbengine.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kHints = QStringLiteral("hints");

QString hintsFile(tdbengine& engine) {
  return engine.PathOf(QStringLiteral("l"), QStringLiteral("hints.ini"));
}

} // namespace

// The engine is not owned and hintsPath() dereferences it, so it must not be null and must outlive
// the form.
TForm24::TForm24(QWidget* owner, tdbengine* engine) : platform::Form(owner), Engine(engine) {
  setObjectName(QStringLiteral("Form24"));
  setWindowTitle(QStringLiteral("Подсказка"));

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(16, 14, 16, 14);
  page->setSpacing(8);
  Label1 = new QLabel(QStringLiteral("Подсказка"), this);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  page->addWidget(Label1);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffe1; color: navy; }"));
  Memo1->setMinimumSize(440, 260);
  page->addWidget(Memo1, 1);

  CheckBox1 = new QCheckBox(QStringLiteral("Больше не показывать"), this);
  Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
  Button1->setFont(bold);
  Button1->setMinimumWidth(110);
  Button1->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(CheckBox1);
  bottom->addStretch(1);
  bottom->addWidget(Button1);
  page->addLayout(bottom);
  // A dialog of fixed size: the window manager gives it no resize handle.
  setFixedSize(sizeHint());

  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm24::FormShow));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm24::Button1Click));
}

QString TForm24::hintsPath() const {
  return hintsFile(*Engine);
}

// Reads the page afresh at each showing: a section with the lines "One=" and "Two=x" gives the two
// lines One and Two.
void TForm24::FormShow() {
  Memo1->clear();
  const platform::IniFile hints(hintsPath());
  // Only the key names make the page: a line shows what stands before its
  // first "=".
  Memo1->setPlainText(hints.readSection(HintTopic).join(u'\n'));
}

void TForm24::Button1Click() {
  // An unticked box leaves the stored flag as it is; leaving the window without this button writes
  // nothing.
  if (CheckBox1->isChecked()) {
    platform::IniFile hints(hintsPath());
    hints.writeInteger(kHints, HintTopic, 0);
  }
  setModalResult(platform::mrOk);
}

bool HintWanted(tdbengine& engine, const QString& topic) {
  const platform::IniFile hints(hintsFile(engine));
  // Exactly 1 counts as wanted, so 0 and 2 both suppress the page.
  return hints.readInteger(kHints, topic, 1) == 1;
}

void ShowHintPage(QWidget* owner, tdbengine& engine, const QString& topic) {
  TForm24 form(owner, &engine);
  form.HintTopic = topic;
  form.exec();
}

void ShowHintOnce(QWidget* owner, tdbengine& engine, const QString& topic, bool& shownAlready) {
  if (shownAlready || !HintWanted(engine, topic)) return;
  // Set before the page opens: exec() runs an event loop, in which a repaint of the owner could
  // otherwise open a second page. An unwanted topic leaves it false.
  shownAlready = true;
  ShowHintPage(owner, engine, topic);
}

void ShowHintOnRequest(QWidget* owner, tdbengine& engine, const QString& topic) {
  platform::IniFile hints(hintsFile(engine));
  // Written before the showing, so a tick set in the page stores its 0 afterwards and wins.
  hints.writeInteger(kHints, topic, 1);
  ShowHintPage(owner, engine, topic);
}
