#pragma once
// The association record: the one row of union.dbf with the body that
// nominated, the association's name and legal form and the signatures of its
// lists, and beside it in settings.ini the party's registration number and
// number of regional groups. The form edits the table it is given (the
// command's working copy).
#include "platform/widgets/form.h"

#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QWidget;
class tdbengine;

namespace platform {
class DBComboBox;
class DBEdit;
class DataSource;
class Table;
} // namespace platform

class TForm6 : public platform::Form {
  Q_OBJECT
public:
  explicit TForm6(QWidget* owner);

  QString TablePath;      // set by the opener before showing
  QString SettingsFolder; // the campaign's list folder, ending in a backslash
  // The settings file whose keys the form shows and a save writes: the
  // command's working copy of the list folder's settings.ini, which goes in
  // with the record; the list folder's own when the opener names none.
  QString SettingsPath;
  // SettingsPath is the copy the command made of the campaign's settings.ini:
  // a save never makes it anew.
  bool SettingsCopied = false;
  // The table a save puts in place (the command's actual table), which the
  // box of a save whose own write fails names; TablePath when the opener
  // names none.
  QString SavedTable;

  QPushButton* Button1; // "Справочник политических партий"
  QLabel* Label1;
  platform::DBEdit* DBEdit1; // CONFTYPE
  QLabel* Label2;
  platform::DBEdit* DBEdit2; // CONFNAME
  QLabel* Label3;
  platform::DBComboBox* DBComboBox1; // CODE, from code.ini
  QLabel* Label14;                   // never shown, like Edit1
  QLineEdit* Edit1;                  // numregup
  QGroupBox* GroupBox1;              // "Пропорциональная система"
  platform::DBEdit *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6;  // DSLP, NUMCLP, NDSLP, NSSLP
  QGroupBox* GroupBox2;                                     // "Мажоритарная система"
  platform::DBEdit *DBEdit7, *DBEdit8, *DBEdit9, *DBEdit10; // DSLM, NUMCLM, NDSLM, NSSLM
  QLabel* Label12;
  QLineEdit* MaskEdit1;  // rgq, up to three digits
  QPlainTextEdit* Memo1; // the hint box
  QStatusBar* StatusBar1;
  QAction* N2; // "Сохранить"
  QAction* N3; // "Отменить"
  QAction* N1; // "Выход"

  platform::Table* Table1 = nullptr; // over TablePath while the form is shown
  bool PartyChosen = false;          // a party taken from the chooser in this showing
  bool NumberShown = false;          // Edit1 filled from numregup in this showing
  bool GroupCountShown = false;      // MaskEdit1 shown and filled from rgq in this showing
  platform::DataSource* DataSource1;

  // On every show: opens the table, binds the fields, lays the form out for
  // the campaign's mode and, for a party without a name, opens the chooser.
  void BindUnionFields();
  // The checks of a save: each failing rule's box in turn; true when none refused.
  bool ValidateUnion();
  void N2Click(); // "Сохранить": the checks, the post, numregup and rgq, 101
  void N3Click(); // "Отменить изменения?": Yes gives 102
  void N1Click(); // "Сохранить?": No gives 102, Yes saves as "Сохранить"
  void Button1Click();
  void DBEdit4Exit();
  void DBEdit8Exit();
  void DBEdit5KeyPress(QChar& key); // the English-layout guard of the signers' fields
  void FormClose();

private:
  QString settingsFile() const;
  void showHint(const QString& field);
  void post(const QString& field, const QString& value);
  void save();
  void countExit(platform::DBEdit* edit, bool majoritarian);
};

// Opens the form on the table and the settings file its save writes into
// (`settingsCopied`: the command's copy of the campaign's settings.ini),
// `actualPath` being the table its save puts in place; true when it ended with
// 101. A missing table gives false with no form.
bool EditAssociation(QWidget* owner, tdbengine& engine, const QString& tablePath, const QString& actualPath,
                     const QString& settingsPath, bool settingsCopied);
