#pragma once
// "Справочник полномочий": the powers of powers.ini in a check list; "Выбрать"
// hands the ticked ones back, joined by ";" in list order. The caller may tick
// items between construction and showing the form.
#include "platform/widgets/form.h"

#include <QString>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace platform {
class CheckListBox;
}

class TForm17 : public platform::Form {
  Q_OBJECT
public:
  // Loads the powers at once, none ticked.
  TForm17(QWidget* owner, const QString& settingsFolder, QString& selectedPowers);

  QString SettingsFolder;
  QString& SelectedPowers; // written only by "Выбрать"

  QLabel* Label1;
  platform::CheckListBox* CheckListBox1;
  QLabel* Label2;
  QPlainTextEdit* Memo1;
  QPushButton* Button1; // "Выбрать"
  QPushButton* Button2; // "Отменить"
  QAction* N1;          // "Выход"

  // Fills the list from powers.ini [powers]; a missing file gives an empty list.
  void LoadPowers();
  // Writes the ticked powers into SelectedPowers and closes with mrOk.
  void CollectCheckedPowers();
  // "Отменить ввод?": Yes closes with mrClosed.
  void Button2Click();
  // "Закончить ввод?": Yes closes without a choice (mrCancel).
  void N1Click();
  // Shows the highlighted power's full text in Memo1.
  void CheckListBox1Click();
};
