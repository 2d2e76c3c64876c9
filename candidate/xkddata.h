#pragma once
// "Персональные данные": the personal data of one person of a candidate list
// (work, address, education, party membership, identity document, place of
// birth, further information), written into the opener's dataset positioned
// on the person, and the person's income and property declaration on eight
// tabs, written into the working copies that the DetailTables lines name. The
// opener merges those copies into the actual tables when the form ends with
// mrSaved (101); mrDiscarded (102) and the close box (2) leave them unmerged.
//
// The handlers live by area:
//   xkddata.cpp         construction, tab strip, menu, FormShow, set-up, close
//   xkddata_person.cpp  the tabs "Работа/Адрес" and "Доп. сведения"
//   xkddata_save.cpp    the checks, "Сохранить", "Отменить" and "Выход"
#include "platform/widgets/form.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class tdbengine;

namespace platform {
class DataSet;
class DataSource;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class Table;
} // namespace platform

class TForm7 : public platform::Form {
  Q_OBJECT
public:
  // Stores the arguments (the key lists copied, DetailTables kept by
  // reference: the opener keeps it alive) and builds the controls; touches no
  // file. The caption names the proportional or the district list.
  TForm7(QWidget* owner, tdbengine* engine, const QString& listName, const QString& tablePath,
         const QString& settingsFolder, platform::DataSet* person, const QStringList& keyFields,
         const QStringList& keyValues, const QStringList& detailTables);
  ~TForm7() override;

  // ---- Members --------------------------------------------------------------
  tdbengine* Engine;
  QString SettingsFolder; // the list folder, ending in a backslash
  QString ListName;       // tested by substring only
  QString TablePath;      // the name of Table1, never opened
  platform::DataSet* Person;
  QStringList KeyFields;
  QStringList KeyValues;
  QString BirthDate; // "dd.mm.yyyy"; empty unless the opener sets it
  const QStringList& DetailTables;
  int NoDocumentDateRules = 0;
  // The working copies of the declaration tables by tag, and the data sources
  // of all but "ppotg" and "cpotg"; only the tags bound at set-up are here.
  QHash<QString, QString> DetailPath; // the DetailTables lines read at set-up
  QHash<QString, platform::Table*> DetailTable;
  QHash<QString, platform::DataSource*> DetailSource;

  // ---- Fixed components (xkddata.cpp) ----------------------------------------
  platform::DataSource* DataSource1; // Person
  platform::Table* Table1;           // TablePath, never opened
  platform::Table* Table2;           // sbase.dbf of the list folder
  platform::DataSource* DataSource2; // Table2
  QFrame* Panel1;                    // the top panel with Label1
  QLabel* Label1;                    // the person, in red
  QTabWidget* PageControl1;
  QWidget* TabSheet1;  // "Работа/Адрес"
  QWidget* TabSheet3;  // "Доп. сведения"
  QWidget* TabSheet2;  // "Доходы"
  QWidget* TabSheet4;  // "Недвиж."
  QWidget* TabSheet5;  // "Транспорт"
  QWidget* TabSheet6;  // "Ден. средства"
  QWidget* TabSheet7;  // "Акции"
  QWidget* TabSheet8;  // "Ценные бумаги"
  QWidget* TabSheet9;  // "Недвиж. в польз."
  QWidget* TabSheet10; // "Прочие обяз."
  QStatusBar* StatusBar1;
  QAction* N1;   // "Сохранить"
  QAction* N2;   // "Отменить"
  QAction* exit; // "Выход"

  // ---- "Работа/Адрес" (xkddata_person.cpp) ------------------------------------
  QGroupBox* Panel2;                             // work
  platform::DBEdit* DBEdit1;                     // JPLACE
  platform::DBEdit* DBEdit2;                     // JPOS
  QLabel* Label6;                                // "Занимаемая должность:"
  platform::DBMemo* DBMemo1;                     // DPOS
  QLineEdit* DBEdit30;                           // unbound, beneath DBMemo1
  QGroupBox* Panel3;                             // residence address
  QLabel* Label8;                                // "Регион проживания:" (hidden)
  platform::DBLookupComboBox* DBLookupComboBox1; // SNAME (hidden)
  platform::DBEdit* DBEdit87;                    // SCODE (hidden)
  QPushButton* Button27;                         // the address classifier
  QLabel* Label9;                    // "Регион, район, населенный пункт:"
  platform::DBEdit* DBEdit3;         // LPLACE
  platform::DBEdit* DBEdit4;         // LADDRESS
  QGroupBox* Panel6;                 // education
  QLabel* Label11;                   // "Уровень образования"
  platform::DBComboBox* DBComboBox1; // ECODE
  platform::DBCheckBox* DBCheckBox1; // PMEMBER "Член партии"

  // ---- "Доп. сведения" (xkddata_person.cpp) -----------------------------------
  QGroupBox* Panel7;                 // "Документ, удостоверяющий личность"
  QLabel* Label23;                   // "Вид документа:"
  platform::DBComboBox* DBComboBox3; // DTYPE
  QLabel* Label24;                   // "Серия документа:"
  platform::DBEdit* DBEdit14;        // DSERIAL
  QLabel* Label25;                   // "Номер документа:"
  platform::DBEdit* DBEdit15;        // DNUMBER
  QLabel* Label27;                   // the date's caption
  platform::DBEdit* DBEdit16;        // DDATE
  QLabel* Label28;                   // "Кем выдан:"
  platform::DBEdit* DBEdit17;        // DPLACE
  QLabel* Label29;                   // "Код выдавшей организации:"
  platform::DBEdit* DBEdit18;        // DCODE
  QGroupBox* Panel5;                 // place of birth
  QLabel* Label30;                   // "Место рождения"
  platform::DBEdit* DBEdit8;         // ABIRTH
  QPushButton* Button28;             // the address classifier
  QGroupBox* Panel4;                 // "Дополнительные сведения"
  platform::DBMemo* DBMemo2;         // UINFO
  QLineEdit* DBEdit5;                // unbound, beneath DBMemo2
  platform::DBMemo* DBMemo3;         // GINFO
  QLabel* Label35; // "Сведения о гражданстве иностранного государства:" (hidden)
  platform::DBEdit* DBEdit7; // FINFO (hidden)

  // ---- Life cycle (xkddata.cpp) -----------------------------------------------
  // Each show: the tab-edit state cleared, the set-up run, a grey party box
  // made unchecked.
  void FormShow();
  void SetupPersonForm();
  // Frees the declaration copies of a flat-list form.
  void FormClose();
  // "Сохранить", "Отменить" and "Выход" enabled only while no row is
  // corrected in place.
  void UpdateCommands();

  // ---- Checks and save (xkddata_save.cpp) ---------------------------------------
  // Each failing rule's box in turn; true when none failed. A passing series
  // is posted upper-cased at once.
  bool CheckPersonData();
  bool CheckIdentityDocument();
  void N1Click();
  void N2Click();
  void exitClick();

  // The caption of the date of the identity document, by its kind.
  static QString DocumentDateCaption(const QString& kind);

private:
  void buildWorkTab();
  void buildDocumentTab();
  void bindPersonControls();
  void fillReferenceCombos();
  void bindDetailTables();
  void run(void (TForm7::*handler)());
  // The warning before the save, the post, and 101.
  void finishSave();
};
