#pragma once
// "Выберите наименование политической партии": the parties of the associations
// reference pubun.dbf (at the regional level with the subject's branches), a
// case-sensitive name search, and the chosen party's name and registration
// number handed back.
#include "platform/widgets/form.h"

#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
namespace platform {
class DBGrid;
class DataSource;
class Query;
} // namespace platform

class TForm16 : public platform::Form {
  Q_OBJECT
public:
  // Loads the list at once.
  TForm16(QWidget* owner, const QString& settingsFolder, QString& partyName, QString& registrationNumber,
          int electionLevel, int subjectCode);

  QString SettingsFolder;      // holds pubun.dbf; the query's database folder
  QString& PartyName;          // written only when a row is chosen
  QString& RegistrationNumber; // written only when a row is chosen
  int ElectionLevel;           // 2 adds the subject's regional branches
  int SubjectCode;

  platform::Query* Query1;
  platform::DataSource* DataSource1;
  platform::DBGrid* DBGrid1;
  QLineEdit* Edit1;
  QPushButton* Button1; // "Поиск"
  QPushButton* Button2; // "Выбрать"
  QPushButton* Button3; // "Отменить"
  QLabel* Label1;       // "Внимание!"
  QLabel* Label2;       // "Поиск с учетом регистра"
  QStatusBar* StatusBar1;
  QAction* exit; // "Выход"

  void LoadPartyList();
  void FormShow();
  // The search by the text of Edit1.
  void Button1Click();
  // Enter in the search field searches.
  void Edit1KeyDown(int key);
  void Button2Click();
  void DBGrid1DblClick();
  // Hands back the current row (asking for the short name past 7 words) and
  // closes with mrOk; an empty list does nothing.
  void SelectParty();
  // "Отменить ввод?": Yes closes with mrClosed.
  void Button3Click();
  // "Закончить ввод?": Yes closes without a choice (mrCancel).
  void exitClick();

private:
  // Runs the statement; a table that cannot be read is reported by a box and
  // leaves the list empty.
  void openList(const QString& statement);
  void setColumns();
};
