#pragma once
// The report options of the proportional list print: whether the document
// shows the candidates' identity documents and the confidential part of their
// addresses. Both are on at every showing; the form writes its choice into the
// two option files that the template reads, however it is closed.
#include "platform/widgets/form.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;

class TForm26 : public platform::Form {
  Q_OBJECT
public:
  explicit TForm26(QWidget* owner);

  QGroupBox* GroupBox1; // "Использовать в отчете:"
  QCheckBox* CheckBox1; // "Паспорт"
  QCheckBox* CheckBox2; // "Конфеденциальную часть адреса"
  QPushButton* Button1; // "OK"

  // Why the option files could not be written; empty when they were.
  QString WriteFailure;

  void Button1Click();
  void FormClose();

private:
  void FormShow();
};

namespace printing {
// Step (1) of the proportional list print: TForm26 shown modally. Throws
// platform::Error when the option files could not be written.
void ShowReportOptions(QWidget* owner);
} // namespace printing
