#pragma once
// The header of a referendum group: for a regional subgroup its subject, the
// date of its meeting and the chairman and secretary who signed; for an
// agitation group the body that created it, the date and the signers; for both
// the referendum questions. The campaign's settings, not the table, decide the
// wording and the rules. The form edits the table it is given (the command's
// working copy).
#include "platform/widgets/form.h"

#include <QString>

class QAction;
class QLabel;
class QPlainTextEdit;
class QStatusBar;
class tdbengine;

namespace platform {
class DBComboBox;
class DBEdit;
class DBMemo;
class DataSource;
class Table;
} // namespace platform

class Txref : public platform::Form {
  Q_OBJECT
public:
  explicit Txref(QWidget* owner);

  QString TablePath;      // set by the opener before showing
  QString SettingsFolder; // the campaign's list folder, ending in a backslash
  // The settings file a save writes ref_rsgterr into: the command's working
  // copy of the list folder's settings.ini, which goes in with the header;
  // the list folder's own when the opener names none.
  QString SettingsPath;
  // SettingsPath is the copy the command made of the campaign's settings.ini:
  // a save never makes it anew.
  bool SettingsCopied = false;
  // The table a save puts in place (the command's actual table), which the
  // box of a save whose own write fails names; TablePath when the opener
  // names none.
  QString SavedTable;

  QLabel* Label8;
  platform::DBComboBox* DBComboBox1; // SNAM, from subjects.ini
  QLabel* Label1;
  platform::DBEdit* DBEdit1; // CONFTYPE
  QLabel* Label3;
  platform::DBEdit* DBEdit3; // DIASG
  QLabel* Label5;
  platform::DBEdit* DBEdit5; // NDP1
  QLabel* Label6;
  platform::DBEdit* DBEdit6; // NLP1
  QLabel* Label9;
  platform::DBEdit* DBEdit9; // NDP2
  QLabel* Label10;
  platform::DBEdit* DBEdit10; // NLP2
  QLabel* Label7;
  platform::DBMemo* DBMemo1; // QREF
  QPlainTextEdit* Memo1;     // the hint box
  QStatusBar* StatusBar1;
  QAction* N2; // "Сохранить"
  QAction* N3; // "Отменить"
  QAction* N1; // "Выход"

  platform::Table* Table1 = nullptr; // over TablePath while the form is shown
  platform::DataSource* DataSource1;

  // On every show: opens the table, binds the fields, words the form for the
  // kind of group and gives empty questions those of the settings.
  void BindGroupHeaderFields();
  // The checks of a save: each failing rule's box in turn; true when none failed.
  bool ValidateGroupHeader();
  void N2Click(); // "Сохранить": the checks, the post, ref_rsgterr and SNUM, 101
  void N3Click(); // "Отменить изменения?": Yes gives 102
  void N1Click(); // "Сохранить?": No gives 102, Yes saves as "Сохранить"
  void DBEdit3Exit();
  void DBEdit5KeyPress(QChar& key); // the English-layout guard of the signers' fields
  void FormClose();

private:
  void showHint(const QString& field);
  void save();
};

// Opens the form on the table and the settings file its save writes into
// (`settingsCopied`: the command's copy of the campaign's settings.ini),
// `actualPath` being the table its save puts in place; true when it ended with
// 101. A missing table gives false with no form.
bool EditGroupInfo(QWidget* owner, tdbengine& engine, const QString& tablePath, const QString& actualPath,
                   const QString& settingsPath, bool settingsCopied);
