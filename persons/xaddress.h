#pragma once
// "Справочник адресов": a place of residence composed level by level (country,
// subject, territory of regional subordination, settlement, territory within a
// rural settlement) from the classifier tables addresses.dbf and
// addresses_h.dbf, and handed back with its region.
#include "platform/widgets/form.h"

#include <QString>
#include <QStringList>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class DBGrid;
class DataSource;
class Query;
} // namespace platform

class TForm18 : public platform::Form {
  Q_OBJECT
public:
  // Starts from "Россия" on level 1 with the other levels empty; the caller's
  // texts are not read.
  TForm18(QWidget* owner, const QString& settingsFolder, QString& addressText, QString& regionName);

  QString SettingsFolder; // holds the classifier tables; ends in a backslash
  QString& AddressText;   // written only by "Выбрать адрес"
  QString& RegionName;    // written only by "Выбрать адрес"
  int CurrentLevel = 0;   // the level whose list is open or was opened last
  QStringList LevelIds;   // the key chosen on levels 1 to 5 (index 0 is level 1)
  QStringList OpenedIds;  // each level's key when its list was last opened

  // Levels 1 to 5 in that order: Label1, Label2, Label4, Label3, Label6 (and
  // likewise for the edits and buttons).
  QLabel *Label1, *Label2, *Label3, *Label4, *Label6;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit6;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn6;
  QPushButton* Button4; // "Выбрать адрес"
  QPushButton* Button5; // "Отменить ввод адреса"

  QGroupBox* Panel2; // the choice panel
  QLabel* Label7;    // its title
  platform::Query* Query1;
  platform::DataSource* DataSource1;
  platform::DBGrid* DBGrid1;
  QLineEdit* Edit7;
  QPushButton* Button1; // "Поиск"
  QPushButton* Button2; // "Выбрать"
  QPushButton* Button3; // "Отменить выбор"
  QPushButton* Button6; // "Очистить поле"
  QLabel* Label8;       // "Внимание!"
  QLabel* Label9;       // "Поиск с учетом регистра"
  QAction* N1;          // "Выход"

  // The controls of a level (1 to 5).
  QLabel* levelLabel(int level) const;
  QLineEdit* levelEdit(int level) const;
  QPushButton* levelButton(int level) const;

  void ShowCountries();
  void ShowSubjects();
  // Levels 3 to 5: the children of the nearest chosen upper unit.
  void ShowAddressLevel(int level);
  void OpenChoicePanel();
  void SearchLevel();
  void ChooseEntry();
  void ResetLowerLevels(int level);
  void ClearLevel();
  void CloseChoicePanel();
  void ComposeAddress();
  QString NearestUpperId(int level) const;
  // "Отменить ввод?": Yes closes with -1.
  void Button5Click();
  // "Закончить ввод?": Yes closes without a choice (2).
  void N1Click();

  // The pictures of a level that holds a value and of one that was cleared.
  static QString GoodPicturePath();
  static QString BadPicturePath();

private:
  void build();
  QGroupBox* buildChoicePanel();
  // Opens the level's list (not below a country other than Russia).
  void openLevel(int level);
  void openList(const QString& statement);
  void setColumns(bool withNum65);
  void setPicture(int level, bool good);
  void setLevelAvailable(int level, bool on);
};
