#pragma once
// "Персональные данные": place of work, address, regional branch, identity
// document and powers of one person of a list of representatives, trusted
// persons or referendum-group members. The form edits the caller's dataset,
// positioned on the person, and posts into it; the caller's own save decides
// whether its working copy survives.
//
// xuddata.cpp builds the form and holds the show, the checks and the three
// commands; xuddata_address.cpp the tab "Работа/Адрес"; xuddata_document.cpp
// the tab "Дополнительные сведения".
#include "platform/widgets/form.h"

#include <QString>
#include <QStringList>

class QAction;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class tdbengine;

namespace platform {
class DBComboBox;
class DBEdit;
class DBMemo;
class DataSet;
class DataSource;
} // namespace platform

class TForm11 : public platform::Form {
  Q_OBJECT
public:
  // A person that cannot be edited (no dataset, no current record, a read-only
  // table or a query) throws platform::Error and no form is made.
  TForm11(QWidget* owner, const QString& listName, const QString& tablePath, const QString& settingsFolder,
          platform::DataSet* person, const QStringList& keyFields, const QStringList& keyValues,
          tdbengine* engine);

  QString ListName;       // tested by substring: "u2list.dbf", "ru2list.dbf", "d2list.dbf", "reflist"
  QString TablePath;      // its name decides whether the telephone and powers are shown
  QString SettingsFolder; // the campaign's list folder, ending in a backslash
  platform::DataSet* Person;
  QStringList KeyFields;
  QStringList KeyValues;
  tdbengine* Engine;
  QString BirthDate;          // the person's DATE_BIRTH, set by the caller; empty: no date comparison
  bool AbroadAddress = false; // the operator said the person lives abroad

  QLabel* Label1; // the entry line, red, set by the caller
  QTabWidget* PageControl1;
  QAction* N1;    // "Сохранить"
  QAction* N2;    // "Отменить"
  QAction* Dsjl1; // "Выход"

  // ---- "Работа/Адрес" (xuddata_address.cpp)
  QWidget* TabSheet1;
  QGroupBox* Panel2;         // work
  platform::DBEdit* DBEdit1; // JPLACE
  platform::DBEdit* DBEdit2; // JPOS
  QLabel* Label19;
  platform::DBComboBox* DBComboBox4; // GM
  QGroupBox* Panel3;                 // address
  QLabel* Label4;
  platform::DBComboBox* DBComboBox2; // SCODE
  QLabel* Label5;
  platform::DBEdit* DBEdit3; // TOWN
  QLabel* Label6;
  platform::DBEdit* DBEdit4; // STREET
  QLabel* Label13;
  platform::DBEdit* DBEdit8;         // TELEFAX
  QPushButton* Button2;              // the address classifier
  QGroupBox* Panel8;                 // "Региональное отделение"
  platform::DBComboBox* DBComboBox5; // ROSNAME
  platform::DBEdit* DBEdit11;        // RONAME

  // ---- "Дополнительные сведения" (xuddata_document.cpp)
  QWidget* TabSheet2;
  QGroupBox* Panel7;                 // the document and the powers
  platform::DBComboBox* DBComboBox3; // DTYPE
  platform::DBEdit* DBEdit14;        // DSERIAL
  platform::DBEdit* DBEdit15;        // DNUMBER
  QLabel* Label27;
  platform::DBEdit* DBEdit16; // DDATE
  QLabel* Label18;
  platform::DBMemo* DBMemo1; // POWERS_ADD, set only through Button1
  QPushButton* Button1;      // "Объем полномочий"
  QLabel* Label20;
  platform::DBMemo* DBMemo2;  // PMORE
  QGroupBox* Panel6;          // the temporary certificate
  platform::DBEdit* DBEdit9;  // DTPER
  platform::DBEdit* DBEdit10; // DTOVD

  // Never shown; their key guards stay.
  platform::DBEdit *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit17;

  // On every show: binds the controls, lays the form out for the list and the
  // campaign, fills the lists, gives an empty DTYPE the passport and posts.
  void BindPersonFields();
  // The save checks: each failing rule's box in turn; true when none failed.
  bool ValidatePersonData();

  void N1Click();    // "Сохранить": the checks, the post, RONUM and the referendum clearing, 101
  void N2Click();    // "Отменить изменения?": Yes gives 102
  void Dsjl1Click(); // "Сохранить?": Yes posts unchecked and gives 101, No gives 102

  void DBEdit2KeyPress(QChar& key); // the English-layout guard (also DBEdit5, 6, 7, 17)
  void DBEdit3KeyPress(QChar& key); // the language of the address
  void DBEdit4KeyPress(QChar& key);
  void DBComboBox2Exit();
  void Button2Click();
  void DBComboBox5Exit();
  void DBComboBox5Change();

  void DBEdit16Exit();
  void DBComboBox3Change();
  void Button1Click();
  void DBMemo1KeyDown(int& key, Qt::KeyboardModifiers modifiers);
  void DBMemo1KeyPress(QChar& key);
  void DBMemo2KeyDown(int& key, Qt::KeyboardModifiers modifiers);
  void DBMemo2KeyPress(QChar& key);

private:
  void buildAddressTab();
  void buildDocumentTab();
  void bindAddressTab();
  void bindDocumentTab(bool groupMembers);
  void fillLists();
  void bind(QWidget* control, const QString& field);
  // A panel's grid of captions and fields; a row with its caption's label.
  static QGridLayout* formGrid(QWidget* panel);
  static QLabel* addRow(QGridLayout* grid, const QString& caption, QWidget* field, bool stretch = true);
  void wire();
  void addressLanguage(QChar& key);
  // The regional branch of the subject chosen in DBComboBox5.
  void regionalBranch(bool always);
  // The temporary certificate's panel in place of the date field, or back.
  void setCertificatePanel(bool on);
  // Label27 for a validity date or an issue date.
  void setDateLabel(bool validity);
  void post(const QString& field, const QString& value);
  QString fieldText(const QString& field) const;
  bool temporaryCertificateChosen() const;
  void leave(int result);

  platform::DataSource* DataSource1;
  QLabel* positionLabel_;
};
