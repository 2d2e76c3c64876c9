#pragma once
// The check report window: the report lines in a memo, "Печать отчета"
// (result 300) and "Закрыть окно" (result -1). The memo may be edited, but the
// printed report is made from the report list, never from the memo.
#include "platform/widgets/form.h"

#include <QStringList>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class TForm13 : public platform::Form {
  Q_OBJECT
public:
  explicit TForm13(QWidget* owner);

  // Replaces the memo's text by the lines, one a line, in order.
  void ShowLines(const QStringList& lines);

  QFrame* Panel1;
  QPlainTextEdit* Memo1;
  QPushButton* Button2; // "Печать отчета"
  QPushButton* Button1; // "Закрыть окно"
  QStatusBar* StatusBar1;

  void Button1Click();
  void Button2Click();
  void FormClose();
};

// The window as ShowCheckReport opens it: a TForm13 owned by owner with the
// lines, shown modally; returns its modal result.
int ExecCheckReportWindow(QWidget* owner, const QStringList& lines);
