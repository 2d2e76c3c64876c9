#pragma once
// The import window: it runs the import of the medium when it is shown and
// then holds the report, which the operator may edit and have printed. Its
// hidden buttons fill the flat tables of the representatives and of the
// trusted persons from text files.
//
// exec() gives 300 after "Печать отчета" and -1 after "Закрыть окно".
#include "exchange/textimport.h"
#include "platform/widgets/form.h"

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QWidget;
class tdbengine;

class TForm10 : public platform::Form {
  Q_OBJECT
public:
  TForm10(QWidget* owner, tdbengine& engine);

  QString MediumFolder; // the medium, ending in "\"; set before the form is shown

  QWidget* Panel1;
  QPlainTextEdit* Memo1;
  QPushButton* Button7; // "Печать отчета"
  QPushButton* Button8; // "Закрыть окно"
  QStatusBar* StatusBar1;
  QPushButton* Button1; // hidden: "Избирательный коллектив"
  QPushButton* Button2; // hidden: "Кандидаты по пропорциональной системе"
  QPushButton* Button3; // hidden: "Кандидаты по мажоритарной системе"
  QPushButton* Button4; // hidden: "Уполномоченные представители"
  QPushButton* Button5; // hidden: "Доверенные лица"
  QPushButton* Button6; // hidden: "Доходы и имущество"

  // The report as Memo1 holds it, one line per item.
  QStringList ReportLines() const;

  void FormShow();
  void ImportFromMedia();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void ImportRepresentativesText();
  void ImportTrustedPersonsText();
  // One line of a text file as its fields, in order (the list cleared first).
  void SplitHashLine(const QString& line, QStringList& fields) const;

private:
  void build();
  void importText(exchange::HashTextKind kind, const QString& tableName);

  tdbengine& Engine;
};

// The command "Импортировать данные других машин": the medium chosen, checked
// and imported in the import window; its report printed on request.
void ImportOtherMachinesData(QWidget* owner, tdbengine& engine, const QString& mediumFolder);
