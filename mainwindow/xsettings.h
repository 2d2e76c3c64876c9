#pragma once
// The settings window of a campaign: the main keys of its settings.ini. As
// the window is laid out its inputs are disabled and "Сохранить" is hidden, so
// it shows the settings read-only; its save applies when both are enabled.
//
// exec() gives -1 after "Выход" and, after a save, the index of the kind of
// election plus 3 when the list has a general part, plus 2.
#include "platform/widgets/form.h"

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;

class TForm1 : public platform::Form {
  Q_OBJECT
public:
  // settingsFolder: the campaign's list folder, ending in a backslash.
  // mainIniPath: the main settings file, whose [campaigns] the save renames.
  TForm1(QWidget* owner, const QString& settingsFolder, const QString& mainIniPath);

  QString SettingsFolder;
  QString MainIniPath;

  QAction* N2; // "Сохранить"
  QAction* N1; // "Выход"
  QLineEdit* Edit6;
  QLineEdit* Edit7;
  QLineEdit* Edit1;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QCheckBox* CheckBox2;
  QLabel* Label6;
  QLineEdit* Edit4;
  QCheckBox* CheckBox1;
  QLabel* Label7;
  QLineEdit* Edit5;
  QCheckBox* CheckBox3;
  QStatusBar* StatusBar1;

  void FormCreate();
  void N2Click();
  void N1Click();
  void ComboBox1Change();
  void Edit7Exit();
  // Shows a box for every failing rule; true when none failed.
  bool ValidateSettings();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  void save();
  bool checkDate();
  QString settingsFile(const QString& name) const { return SettingsFolder + name; }
};
