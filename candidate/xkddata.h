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
//   xkddata_tabs.cpp    the eight declaration tabs' controls
//   xkddata_detail.cpp  the declaration copies opened, bound and released
//   xkddata_rules.cpp   the rules of the controls: combos, keys, exits, addresses
//   xkddata_rows.cpp    the rows of the declaration tabs and the tab-edit state
//   xkddata_save.cpp    the checks, "Сохранить", "Отменить" and "Выход"
#include "platform/widgets/form.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class tdbengine;
struct RowFindings;

namespace platform {
class DataSet;
class DataSource;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class FieldBinding;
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
  platform::DBEdit* DBEdit8;         // ABIRTH
  QPushButton* Button28;             // the address classifier
  QGroupBox* Panel4;                 // "Дополнительные сведения"
  platform::DBMemo* DBMemo2;         // UINFO
  QLineEdit* DBEdit5;                // unbound, beneath DBMemo2
  platform::DBMemo* DBMemo3;         // GINFO
  platform::DBEdit* DBEdit7;         // FINFO (hidden)

  // ---- Declaration tabs (xkddata_tabs.cpp) -------------------------------------
  // Each tab: the grid of the person's rows (grid copy, read-only) under its
  // heading with "Редактировать" and "Удалить", and the editor of one row
  // (edit table) with "Добавить".
  // "Доходы"
  QLabel* Label20;           // "Введенные сведения об источниках дохода"
  platform::DBGrid* DBGrid1; // itg
  QPushButton *Button1, *Button2, *Button3;  // Add, Edit, Delete
  platform::DBEdit* DBEdit98;                // INCOME_SUM
  platform::DBComboBox* DBComboBox2;         // INTYPE
  QLabel* Label17;                           // "Уточнение вида источника дохода:"
  platform::DBEdit* DBEdit10;                // INCOMMENT
  QRadioButton *RadioButton1, *RadioButton2; // "организация", "физическое лицо"
  QLabel* Label18;                           // "Наименование:"
  platform::DBEdit* DBEdit11;                // INSOURCE
  QLabel *Label136, *Label137, *Label138;    // "Фамилия:", "Имя:", "Отчество:"
  platform::DBEdit *DBEdit31, *DBEdit93, *DBEdit94; // ISLNAME, ISFNAME, ISMNAME
  QLabel* Label140;                                 // "Страна:"
  platform::DBComboBox* DBComboBox25;               // COUNTRY
  QLabel* Label139;                                 // "Субъект РФ:"
  platform::DBEdit* DBEdit95;                       // SCODE
  platform::DBLookupComboBox* DBLookupComboBox6;    // SCODE
  QLabel* Label141;           // "Регион, район, населенный пункт:"
  platform::DBEdit* DBEdit96; // LPLACE
  QPushButton* Button32;      // classifier
  QLabel* Label142;           // "Улица, дом:"
  platform::DBEdit* DBEdit97; // LADDRESS
  platform::DBEdit* DBEdit12; // ADD
  QFrame* Panel8;             // "Совокупный доход (руб.)", never shown
  QLineEdit* DBEdit9;
  // "Недвиж."
  QLabel* Label50;
  platform::DBGrid* DBGrid2; // ptg
  QPushButton *Button6, *Button4, *Button5;
  QTabWidget* PageControl2;
  QWidget *TabSheet11, *TabSheet12;
  platform::DBComboBox* DBComboBox4;     // RTYPE
  QLabel* Label22;                       // "Уточнение вида недвижимости:"
  platform::DBEdit* DBEdit13;            // RCOM
  QLabel* Label21;                       // "Вид земельного участка:"
  platform::DBComboBox* DBComboBox5;     // LTYPE
  platform::DBEdit* DBEdit24;            // SQUARE
  platform::DBComboBox* DBComboBox6;     // PTYPE (hidden)
  QLabel *Label32, *Label33;             // "Доля собственности:", "/"
  platform::DBEdit *DBEdit19, *DBEdit20; // OPART, OPARTD
  QLabel* Label30;                       // "Совладельцы:"
  platform::DBGrid* DBGrid9;             // ppot
  QPushButton* Button25;                 // "Удалить"
  platform::DBComboBox* DBComboBox7;     // COUNTRY
  QLabel* Label35;                       // "Субъект РФ:"
  platform::DBEdit* DBEdit28;            // SCODE
  platform::DBLookupComboBox* DBLookupComboBox2;
  platform::DBEdit* DBEdit21; // CITY
  QPushButton* Button31;
  platform::DBEdit* DBEdit22; // ADDRESS
  platform::DBEdit* DBEdit23; // ADD
  // "Транспорт"
  QLabel* Label51;
  platform::DBGrid* DBGrid3; // ctg
  QPushButton *Button14, *Button7, *Button8;
  platform::DBComboBox* DBComboBox9; // TTYPE
  platform::DBEdit* DBEdit27;        // PNAME
  platform::DBEdit* DBEdit29;        // PYEAR
  platform::DBEdit* DBEdit32;        // ADD
  QTabWidget* PageControl3;          // hidden: "Транспортное средство"
  QWidget* TabSheet13;
  platform::DBComboBox* DBComboBox8; // PTYPE
  QLabel *Label45, *Label44;
  platform::DBEdit *DBEdit25, *DBEdit26;
  QLabel* Label47;
  platform::DBGrid* DBGrid10; // cpot
  QPushButton* Button26;
  // "Ден. средства"
  QLabel* Label52;
  platform::DBGrid* DBGrid4; // atg
  QPushButton *Button13, *Button9, *Button10;
  platform::DBEdit* DBEdit38;         // BANKNAME
  platform::DBComboBox* DBComboBox11; // ATYPE (hidden)
  QLabel* Label55;
  platform::DBEdit* DBEdit37;         // ACOM (hidden)
  platform::DBComboBox* DBComboBox10; // COUNTRY
  QLabel* Label57;
  platform::DBEdit* DBEdit33;
  platform::DBLookupComboBox* DBLookupComboBox3;
  platform::DBEdit* DBEdit34; // CITY
  QPushButton* Button30;
  platform::DBEdit* DBEdit35;         // ADDRESS
  platform::DBEdit* DBEdit40;         // AREST
  platform::DBEdit* DBEdit92;         // ABNUM
  platform::DBEdit* DBEdit39;         // ADATE (hidden)
  platform::DBComboBox* DBComboBox12; // ANUM (hidden)
  platform::DBEdit* DBEdit36;         // ADD
  // "Акции"
  QLabel* Label53;
  platform::DBGrid* DBGrid5; // stg
  QPushButton *Button18, *Button11, *Button12;
  QTabWidget* PageControl4;
  QWidget *TabSheet15, *TabSheet16;
  platform::DBComboBox* DBComboBox18; // OTYPE
  QLabel* Label79;
  platform::DBEdit* DBEdit58; // OTCOM
  platform::DBEdit* DBEdit59; // ONAME
  platform::DBComboBox* DBComboBox13;
  QLabel* Label69;
  platform::DBEdit* DBEdit44;
  platform::DBLookupComboBox* DBLookupComboBox4;
  platform::DBEdit* DBEdit43;
  QPushButton* Button29;
  platform::DBEdit* DBEdit42;
  platform::DBEdit* DBEdit60; // SMONEY (hidden)
  platform::DBEdit* DBEdit61; // APART
  QLabel *Label95, *Label96;
  platform::DBEdit *DBEdit62, *DBEdit63; // SNUM, NPRICE
  platform::DBComboBox* DBComboBox19;    // OREASON (hidden)
  QLabel* Label98;
  platform::DBEdit* DBEdit64;                       // ORCOM (hidden)
  platform::DBEdit *DBEdit65, *DBEdit66, *DBEdit67; // DNAME, DNUMBER, DDATE (hidden)
  platform::DBEdit* DBEdit41;                       // ADD
  // "Ценные бумаги"
  QLabel* Label70;
  platform::DBGrid* DBGrid6; // optg
  QPushButton *Button17, *Button15, *Button16;
  platform::DBComboBox* DBComboBox14; // OPTYPE
  QLabel* Label73;
  platform::DBEdit* DBEdit46;            // OPTCOM
  platform::DBEdit* DBEdit47;            // OPMAKER
  platform::DBEdit *DBEdit48, *DBEdit49; // OPNOMINAL, TNUM (hidden)
  platform::DBEdit* DBEdit50;            // TSUM
  platform::DBEdit* DBEdit45;            // ADD
  // "Недвиж. в польз."
  QLabel* Label88;
  platform::DBGrid* DBGrid7; // utg
  QPushButton *Button21, *Button19, *Button20;
  QTabWidget* PageControl5;
  QWidget *TabSheet17, *TabSheet18;
  platform::DBComboBox* DBComboBox15; // RTYPE
  QLabel* Label83;
  platform::DBEdit* DBEdit52;                       // RCOM
  platform::DBEdit* DBEdit56;                       // OWNER
  platform::DBEdit *DBEdit72, *DBEdit73, *DBEdit74; // UYEAR, UMONTH, UDAY (hidden)
  platform::DBComboBox* DBComboBox17;               // UTYPE
  QLabel* Label86;
  platform::DBEdit* DBEdit57;         // UCOM
  platform::DBComboBox* DBComboBox20; // UREASON
  QLabel* Label107;
  platform::DBEdit* DBEdit71;                       // URCOM
  platform::DBEdit *DBEdit68, *DBEdit69, *DBEdit70; // DNAME, DNUMBER, DDATE
  platform::DBEdit* DBEdit88;                       // SQUARE
  platform::DBComboBox* DBComboBox16;
  QLabel* Label87;
  platform::DBEdit* DBEdit51;
  platform::DBLookupComboBox* DBLookupComboBox5;
  platform::DBEdit* DBEdit53;
  QPushButton* Button33;
  platform::DBEdit* DBEdit54;
  platform::DBEdit* DBEdit55; // ADD
  // "Прочие обяз."
  QLabel* Label99;
  platform::DBGrid* DBGrid8; // otg
  QPushButton *Button24, *Button22, *Button23;
  QTabWidget* PageControl6;
  QWidget *TabSheet19, *TabSheet20;
  platform::DBComboBox* DBComboBox21; // OCONTENT
  QLabel* Label113;
  platform::DBEdit* DBEdit75; // OCCOM
  platform::DBEdit* DBEdit76; // SSIDE
  platform::DBComboBox* DBComboBox24;
  QLabel* Label130;
  platform::DBEdit* DBEdit89;
  platform::DBLookupComboBox* DBLookupComboBox7;
  platform::DBEdit* DBEdit90;
  QPushButton* Button34;
  platform::DBEdit* DBEdit91;
  platform::DBComboBox* DBComboBox23;               // OREASON (hidden)
  platform::DBComboBox* DBComboBox22;               // SSROLE
  platform::DBEdit* DBEdit83;                       // OSUM
  platform::DBEdit *DBEdit78, *DBEdit80, *DBEdit79; // DNAME, DNUMBER, DDATE (hidden)
  platform::DBEdit *DBEdit84, *DBEdit85, *DBEdit86; // OYEAR, OMONTH, ODAY (hidden)
  platform::DBEdit* DBEdit82;                       // OCONDITION (hidden)
  QLabel* Label117;
  platform::DBEdit* DBEdit77; // ORCOM (hidden)
  platform::DBEdit* DBEdit81; // ADD

  // ---- Rules of the controls (xkddata_rules.cpp) ---------------------------------
  // Reference combos: the clarification open only for the other-entry;
  // called by the Edit commands as well as by a change.
  void DBComboBox2Change();
  void DBComboBox4Change(); // real estate: land plot and other-entry
  void DBComboBox5Change();
  void DBComboBox6Change(); // real-estate ownership: share, co-owners
  void DBComboBox8Change(); // vehicle ownership
  void DBComboBox11Change();
  void DBComboBox14Change();
  void DBComboBox15Change();
  void DBComboBox17Change();
  void DBComboBox18Change(); // legal form, and the joint-stock fields
  void DBComboBox19Change();
  void DBComboBox20Change(); // compares "другой"
  void DBComboBox21Change();
  void DBComboBox23Change();
  // Countries: "Россия" opens the subject controls, another empties SCODE.
  void DBComboBox7Change();
  void DBComboBox10Change();
  void DBComboBox13Change();
  void DBComboBox16Change();
  void DBComboBox24Change();
  void DBComboBox25Change();
  // The identity document's date caption follows the kind.
  void DBComboBox3Change();
  // Date exits: a box (and the cursor back) for a date out of range.
  void DBEdit16Exit();
  void DBEdit70Exit();
  void DBEdit79Exit();
  // Payer and co-owner names capitalised on leaving.
  void DBEdit31Exit();
  void DBEdit93Exit();
  void DBEdit94Exit();
  void DBGrid9ColExit();
  void DBGrid10ColExit();
  void ProperCaseGridNames(platform::DataSet& dataset, platform::DBGrid& grid);
  // The income source: an organisation or a person.
  void RadioButton1Click();
  void RadioButton2Click();
  // Chooses the button from code; a change runs its click handler.
  void ChooseIncomeSource(bool person);
  // Keys.
  void DBEdit7KeyPress(QChar& key);
  void DBEdit61KeyPress(QChar& key);
  // Addresses.
  void CopySubjectNameToPlace(platform::DBLookupComboBox* lookup, platform::DBEdit* locality);
  void Button27Click(); // residence from the address classifier
  void Button28Click(); // birthplace
  void FillAddressFromClassifier(platform::DBEdit* locality, platform::DBEdit* code);
  void Button29Click();
  void Button30Click();
  void Button31Click();
  void Button32Click();
  void Button33Click();
  void Button34Click();
  // Runs the address classifier instead of showing TForm18 (tests): the
  // result and the texts it composed.
  std::function<int(QString& addressText, QString& regionName)> RunClassifier;

  // True when the copy of the tag is open.
  bool DetailOpen(const QString& tag) const;
  // True when the kind's tables (and co-owner tables) opened at set-up: its
  // row buttons work.
  bool KindBound(const QString& tag) const { return boundKinds_.contains(tag); }
  // The items of a reference list file of the list folder (a missing file or
  // section: none); the countries sorted.
  QStringList ReferenceList(const QString& stem, bool sorted = false) const;

  // ---- Rows of the declaration tabs (xkddata_rows.cpp) ----------------------------
  // "Добавить", "Редактировать", "Удалить" of each tab, and the co-owner deletes.
  void Button1Click(); // income
  void Button2Click();
  void Button3Click();
  void Button6Click(); // real estate
  void Button4Click();
  void Button5Click();
  void Button14Click(); // vehicles
  void Button7Click();
  void Button8Click();
  void Button13Click(); // accounts
  void Button9Click();
  void Button10Click();
  void Button18Click(); // shares
  void Button11Click();
  void Button12Click();
  void Button17Click(); // securities
  void Button15Click();
  void Button16Click();
  void Button21Click(); // real estate in use
  void Button19Click();
  void Button20Click();
  void Button24Click(); // obligations
  void Button22Click();
  void Button23Click();
  void Button25Click(); // co-owners of real estate
  void Button26Click(); // co-owners of vehicles

  // ---- Life cycle (xkddata.cpp) -----------------------------------------------
  // Each show: the tab-edit state cleared, the set-up run, a grey party box
  // made unchecked.
  void FormShow();
  void SetupPersonForm();
  // Brings the person back to what the form opened with when it is left
  // without saving, and frees the declaration copies of a flat-list form.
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
  // The controls of the declaration tabs by the tag of their table.
  struct DetailControl {
    QString tag;
    platform::FieldBinding* control;
    QString field;
  };
  struct DetailPickList {
    QString tag;
    platform::DBComboBox* combo;
    QString stem;
    bool sorted;
  };
  struct AddressBlock {
    platform::DBComboBox* country;
    QLabel* subject;
    platform::DBEdit* code;
    platform::DBLookupComboBox* lookup;
    platform::DBEdit* city;
    QPushButton* classifier;
    platform::DBEdit* street;
  };
  // The person's fields as the form opened with them, and the row they are on.
  QStringList openedPerson_;
  int openedRecNo_ = 0;
  void RestoreOpenedPerson();
  QStringList boundKinds_;
  QList<DetailControl> detailControls_;
  QList<DetailPickList> detailPickLists_;
  QHash<QString, QList<QWidget*>> clarifications_; // edit tag: disabled at set-up
  QHash<QString, platform::DBGrid*> detailGrids_;  // grid copy or co-owner tag
  QHash<QString, QList<QPushButton*>> tabButtons_; // edit tag: its row buttons

  void buildDeclarationTabs();
  void buildIncomeTab();
  void buildPropertyTab();
  void buildVehicleTab();
  void buildAccountTab();
  void buildStockTab();
  void buildPaperTab();
  void buildUsageTab();
  void buildObligationTab();
  platform::DBEdit* detailEdit(const char* tag, const char* field, QWidget* parent, int maxLength = 0);
  platform::DBComboBox* detailCombo(const char* tag, const char* field, const char* stem, QWidget* parent,
                                    bool pickOnly = true);
  platform::DBLookupComboBox* subjectLookup(const char* tag, QWidget* parent);
  AddressBlock addressBlock(const char* tag, const char* cityField, const char* streetField, QWidget* parent);
  QWidget* gridPanel(const QString& heading, QLabel*& label, platform::DBGrid*& grid, const char* gridTag,
                     QPushButton*& edit, QPushButton*& remove, QWidget* parent);
  void bindDetail(const QString& tag);
  void setDefaultCountries();
  void connectRules();
  void otherEntry(platform::DBComboBox* combo, QLabel* label, platform::DBEdit* clarification,
                  const QString& fixedText = QString());
  void ownershipKind(platform::DBComboBox* combo, QLabel* shareLabel, QLabel* slash,
                     platform::DBEdit* numerator, platform::DBEdit* denominator, QLabel* coOwnersLabel,
                     platform::DBGrid* coOwners, QPushButton* remove, const QString& coOwnerTag);
  void countryRule(platform::DBComboBox* country, QLabel* subject, platform::DBEdit* code,
                   platform::DBLookupComboBox* lookup);
  int runClassifier(QString& addressText, QString& regionName);
  bool dateOutOfRange(const QString& label, const QString& text) const;
  void documentDateRules();
  void documentDateExit(platform::DBEdit* edit);
  void payerNameExit(platform::DBEdit* edit);
  void coOwnerColumnExit(platform::DBGrid* grid);
  void payerControls(bool person);
  void memoKeyPress(QChar& key);
  // One declaration tab of the row cycle.
  struct RowTab {
    QString tag; // the edit table's
    int page = 0;
    QLabel* heading = nullptr;
    platform::DBGrid* grid = nullptr;
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    QTabWidget* pages = nullptr; // sub-pages, the first shown after a row
    QWidget* firstPage = nullptr;
    bool country = true; // the next row starts in "Россия"
  };
  RowTab rowTab(const QString& tag) const;
  bool correcting(const RowTab& tab) const;
  void showGrid(const RowTab& tab, bool on);
  void reopenGrid(const RowTab& tab, bool writable, int recNo);
  void disableClarifications(const QString& tag);
  void finishTabEdit(const RowTab& tab);
  void startTabEdit(const RowTab& tab);
  void acceptRow(const RowTab& tab);
  void prepareNextRow(const RowTab& tab);
  bool showFindings(const RowFindings& findings);
  void addRow(const QString& tag, const std::function<bool()>& check);
  platform::DataSet& rowOf(const QString& tag);
  void acceptNumberedRow(const RowTab& tab, const QString& prefix, const QString& coOwnerTag);
  void hideOwnership(bool realEstate);
  bool editRow(const QString& tag);
  void loadCoOwners(const QString& tag, const QString& coOwnerTag, const QString& tableName);
  void deleteRow(const QString& tag, const QString& coOwnerTag = QString());
  void connectRows();
  void buildWorkTab();
  void buildDocumentTab();
  void bindPersonControls();
  void fillReferenceCombos();
  void bindDetailTables();
  // The warning before the save, the post, and 101.
  void finishSave();
};
