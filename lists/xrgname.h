#pragma once
// "Введите значение": the key of a regional group typed by the operator, its
// number (three digits at most) or its name. The dialog edits one text of its
// caller; checks against the existing groups are the caller's.
#include "platform/widgets/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class MaskEdit;
}

class TForm12 : public platform::Form {
  Q_OBJECT
public:
  // valueMode 1: a number; any other value: a name. valueText is shown and
  // receives the result: empty for Cancel or a number of zeros only.
  TForm12(QWidget* owner, int valueMode, QString& valueText);

  int ValueMode;
  QString& ValueText;

  QLabel* Label1; // "Номер региональной группы" / "Наименование региональной группы"
  platform::MaskEdit* MaskEdit1;
  QLineEdit* Edit1;
  QPushButton* Button1; // "OK"
  QPushButton* Button2; // "Cancel"

  void FormShow();
  void Button1Click();
  void Button2Click();
  // Enter acts as OK.
  void MaskEdit1KeyDown(int& key);
  void Edit1KeyDown(int& key);
};
