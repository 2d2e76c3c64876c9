#pragma once
// The candidate card: the nomination of a candidate for an elected post (the
// one header record of pres.dbf) and the persons of the card in jlist.dbf (the
// candidate, the spouse and, for a regional candidate, the children), edited
// on the working copies that the opener names. From the card the operator
// opens the party chooser, the child record form and the personal-data form of
// the candidate, the spouse or a child, whose declaration rows the card merges
// into the actual tables at once. The card ends with mrSaved (101) after a
// save whose checks passed, or mrDiscarded (102); it has no close box.
//
// The handlers live by area:
//   xpres.cpp         construction and layout
//   xpres_rules.cpp   FormShow, the binding, the kind, relation and name rules,
//                     the party chooser and the children
//   xpres_save.cpp    the checks, "Выход с сохранением", "Выход без сохранения"
//   xpres_family.cpp  the declarations of the candidate, the spouse and a child
#include "platform/widgets/form.h"

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TForm16;
class TForm7;
class TfmChildren;
class tdbengine;

namespace platform {
class DataSet;
class DataSource;
class DBComboBox;
class DBEdit;
class DBGrid;
class Table;
} // namespace platform

class TxPrez : public platform::Form {
  Q_OBJECT
public:
  // Builds the controls; touches no file. The opener sets the paths, the
  // settings folder, DetailTables and the caption before showing the card.
  TxPrez(QWidget* owner, tdbengine* engine);
  ~TxPrez() override;

  // ---- Members --------------------------------------------------------------
  tdbengine* Engine;
  QString TablePath;      // the working pres.dbf; also the personal-data form's ListName
  QString PersonsPath;    // the working jlist.dbf
  QString SettingsFolder; // the list folder, ending in a backslash
  QStringList DetailTables;
  // The main window's RegionalCandidateFlag, read when the card is made.
  bool RegionalCandidate = false;

  // Last name, first name, middle name, birth date of the candidate and of
  // the spouse: as the card showed them when it opened, and as the person's
  // declaration rows were last renamed by name.
  struct Identities {
    QStringList candidate, spouse;
  };
  Identities ShownIdentity;
  Identities PushedIdentity;

  // The four datasets, made at show: the header on TablePath, the candidate
  // (LNUM "1"), the spouse (LNUM "2") and the children on PersonsPath.
  platform::Table* Header = nullptr;
  platform::Table* Candidate = nullptr;
  platform::Table* Spouse = nullptr;
  platform::Table* Children = nullptr;
  platform::DataSource *HeaderSource, *CandidateSource, *SpouseSource, *ChildrenSource;

  // Run the personal-data form, the child record form and the party chooser
  // instead of showing them (tests): the modal result.
  std::function<int(TForm7&)> RunPersonForm;
  std::function<int(TfmChildren&)> RunChildForm;
  std::function<int(TForm16&)> RunPartyChooser;

  // ---- Nomination -------------------------------------------------------------
  QLabel* lbOPFIK;
  platform::DBComboBox* dbcbOPFIK; // CODE, the keys of code.ini [code]
  QLabel* lbIK;
  platform::DBEdit* dbeIK; // CONFNAME
  QPushButton* Button1;    // "Справочник политических партий"
  QLabel* Label7;          // "Дата собрания избирателей:"
  platform::DBEdit* dbeDate;
  QLabel *lbDLS, *Label9; // "Должность лица," "подписывающего решение о выдвижении:"
  platform::DBEdit* dbeDLS;
  QLabel *lbNLS, *Label10; // "Инициалы и фамилия лица," ...
  platform::DBEdit* dbeNLS;
  platform::DBEdit* DBEdit1; // POS2, shown for "СМ" only
  platform::DBEdit* DBEdit2; // NAME2, shown for "СМ" only
  QLabel* lbCode;            // never shown
  platform::DBEdit* dbeCode; // CONFTYPE, never shown

  // ---- Candidate --------------------------------------------------------------
  QFrame* Panel1; // "КАНДИДАТ"
  platform::DBEdit *dbeILastName, *dbeIFirstName, *dbeIMidName, *dbeDateBirth;
  QFrame* Panel2; // "РОДИТЕЛЬНЫЙ ПАДЕЖ"
  platform::DBEdit *dbeRLastName, *dbeRFirstName, *dbeRMidName;

  // ---- Spouse -----------------------------------------------------------------
  QFrame* Panel3;
  QLabel* Label1; // "СУПРУГ(А)", "СУПРУГ", "СУПРУГА"
  QLabel* lbRelation;
  QComboBox* ComboBox1;                      // "", "муж", "жена"; not bound
  QRadioButton *RadioButton1, *RadioButton2; // "Муж", "Жена", never shown
  QLabel *Label2, *Label3, *Label4, *Label17;
  platform::DBEdit *dbeSLastName, *dbeSFirstName, *dbeSMidName, *dbeSDateBirth;

  // ---- Children ---------------------------------------------------------------
  QFrame* Panel4;
  QLabel* Label11; // "ДЕТИ"
  platform::DBGrid* DBGrid1;
  QPushButton *Button2, *Button3, *Button4; // "Добавить", "Редактировать", "Удалить"

  // ---- Declarations and exits ---------------------------------------------------
  QGroupBox* GroupBox1;                     // "Сведения о доходах"
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3; // "Кандидата", "Супруга(и)", "Детей"
  QPushButton* btSave;                      // "Выход с сохранением"
  QPushButton* btQuit;                      // "Выход без сохранения"

  // ---- Show and rules (xpres_rules.cpp) -------------------------------------------
  void FormShow();
  // Opens the four datasets and binds the controls; nothing when either table
  // is missing.
  void BindCandidateFields();
  // The nomination-kind rule; posts nothing.
  void dbcbOPFIKChange();
  // The party chooser: a choice gives CONFNAME in quotes and the kind "ПП".
  void Button1Click();
  // The relation rule of the item chosen.
  void ComboBox1Change();
  void RadioButton1Click();
  void RadioButton2Click();
  // Leaving a name field: capitalised; a candidate's name also fills its
  // empty genitive.
  void NameExit(platform::DBEdit* edit);
  void Button2Click(); // add a child
  void Button3Click(); // edit the current child
  void Button4Click(); // delete the current child
  void FormClose();

  // ---- Checks, save and quit (xpres_save.cpp) --------------------------------------
  // Every failing check's box in turn; true when none failed.
  bool ValidateCandidate();
  void btSaveClick();
  void btQuitClick();

  // ---- Declarations (xpres_family.cpp) ----------------------------------------------
  // The person's working copies of the declaration tables: 0 the candidate,
  // 1 the spouse, 2 the current child.
  void PrepareIncomeTables(int which);
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();

  // The texts of the candidate's and of the spouse's four fields.
  QStringList CandidateTexts() const;
  QStringList SpouseTexts() const;

private:
  // A field of the table's current record; empty while the table is not open.
  static QString fieldText(const platform::Table* table, const char* field);
  static bool isOpen(const platform::Table* table);
  // Posts the open table's record when it holds changes.
  static void postEdits(platform::Table* table);
  void bindEdit(platform::DBEdit* edit, platform::DataSource* source, const char* field);
  void spouseControls(bool enabled);
  void relationCaptions(int item);
  void childButtons();
  bool isCandidateName(const platform::DBEdit* edit) const;
  int runChildForm(TfmChildren& form);
  // A declaration run for a person: the form set up and shown, keyed by the
  // stamp fields when given (a child's five key fields), else by PERSONCODE;
  // on 101 the copies are stamped with them and merged by the person's code.
  void runDeclaration(int which, platform::Table* person, const QString& personCode, const QString& title,
                      const QStringList& stampFields = {}, const QStringList& stampValues = {});
};
