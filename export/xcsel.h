#pragma once
// The person chooser "Печать сведений об имуществе": the persons of one table
// (or of the out folder's fallback texts) in a list with multiple selection.
// Its constructor loads the rows, so callers use it unshown as a loader too:
// entry i of RowKeys and RowPersonKeys belongs to row i. Shown, "Печать" or a
// double click puts the chosen rows' keys into Selected and ends with mrOk;
// "Отмена" ends with mrClosed, the frame's close with mrCancel.
#include "export/chooserrows.h"
#include "platform/widgets/form.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class tdbengine;

class TForm9 : public platform::Form {
  Q_OBJECT
public:
  TForm9(QWidget* owner, const tdbengine& engine, const QString& tablePath, QStringList& selected,
         ChooserSource source = ChooserSource::TableFirst);

  QString TablePath;
  QStringList& Selected; // the caller's, changed only on mrOk
  QStringList RowKeys;
  QStringList RowPersonKeys;

  QLabel* Label1;
  QListWidget* ListBox1;
  QPlainTextEdit* Memo1;
  QPushButton* Button1; // "Печать"
  QPushButton* Button3; // "Выбрать всех"
  QPushButton* Button4; // "Отменить выбор"
  QPushButton* Button2; // "Отмена"

  void Button1Click();
  void ListBox1DblClick();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void FormActivate();
};
