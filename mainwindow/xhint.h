#pragma once
// The hint window: a page of guidance for one topic, read from the campaign's
// hints.ini, with a tick box that stops the automatic showing of the topic.
//
// hints.ini (list folder): [hints] holds one integer per topic (1: shown
// automatically, 0: not; a missing key counts as 1); the section named by a
// topic holds the page, one line per key name, in file order.
#include "platform/widgets/form.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class tdbengine;

class TForm24 : public platform::Form {
  Q_OBJECT
public:
  TForm24(QWidget* owner, tdbengine* engine);

  tdbengine* Engine;
  QString HintTopic; // set by the caller before showing

  QLabel* Label1;
  QPlainTextEdit* Memo1;
  QCheckBox* CheckBox1; // "Больше не показывать"
  QPushButton* Button1; // "Закрыть"

  void FormShow();
  void Button1Click();

private:
  QString hintsPath() const;
};

// Whether the topic's page is shown automatically: [hints] <topic> is 1.
bool HintWanted(tdbengine& engine, const QString& topic);
// Shows the topic's page modally.
void ShowHintPage(QWidget* owner, tdbengine& engine, const QString& topic);
// The automatic showing of a window's first paint: shows the page when the
// topic wants it and the window has not shown it yet (shownAlready, which
// this sets).
void ShowHintOnce(QWidget* owner, tdbengine& engine, const QString& topic, bool& shownAlready);
// A "Помощь" command: turns the automatic showing of the topic back on and
// shows the page.
void ShowHintOnRequest(QWidget* owner, tdbengine& engine, const QString& topic);
