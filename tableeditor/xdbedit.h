#pragma once
// "Редактирование таблицы": the one editor for any table of a campaign, the
// whole table in a grid laid out by its dictionary, hint lines under it and a
// column of buttons beside it. It edits the table in place (every posted row
// is in the file at once); its result tells the opener whether the table was
// saved after its checks (mrSaved), left (mrDiscarded) or a row was chosen
// (mrChosen). Only on mrSaved does an opener copy the working copy back.
//
// The handlers live by area: xdbedit.cpp the construction, the set-up when
// shown, the plain exits and movement and the name capitalisation;
// xdbedit_save.cpp the save commands and the list validation they run;
// xdbedit_grid.cpp the grid's keys, the column rules, copy, paste and the row
// deletion; xdbedit_persons.cpp the person data of a row and the person
// buttons.
#include "platform/widgets/form.h"
#include "tableeditor/listchecks.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class tdbengine;
namespace platform {
class DataSet;
class DBGrid;
class DBNavigator;
class ProgressBar;
} // namespace platform

class TfTEdit : public platform::Form {
  Q_OBJECT
public:
  // Runs InitEditorHints; the opener sets the caption, the table and the
  // folder, opens the table in DBGrid1 and shows the form.
  TfTEdit(QWidget* owner, tdbengine* engine);
  ~TfTEdit() override;

  // ---- Members ------------------------------------------------------------
  tdbengine* Engine;
  QString TableName; // "plist.dbf": every per-table decision tests it
  QString TablePath; // set by OpenTableEditor only
  // The table a working copy stands for, which the operator knows: boxes
  // about the table name it. Empty when the table edited is itself the one.
  QString ActualTable;
  QString SettingsFolder;              // the campaign's list folder, ending in "\"
  QStringList* DetailTables = nullptr; // borrowed from the opener
  int DeletionCount = 0;
  int RowsAfterDeletion = 0;
  bool RowDeleted = false;
  QString FirstErrorKey;
  // Set by the journal view: "Выход" and the close box leave at once.
  bool JournalView = false;

  // ---- Components ---------------------------------------------------------
  QFrame* Panel1;
  QLabel* Label1;
  QFrame* Panel2;
  platform::DBGrid* DBGrid1;
  QPlainTextEdit* Memo1;
  platform::DBNavigator* DBNavigator1;
  QFrame* Panel3; // "Идет проверка сведений, подождите..."
  platform::ProgressBar* ProgressBar1;
  QStatusBar* StatusBar1;
  QFrame* pnButtons;
  QPushButton* btPrev;   // "Первая запись"
  QPushButton* btNext;   // "Последняя запись"
  QPushButton* btInsert; // "Добавить запись"
  QPushButton* btDelete; // "Удалить запись"
  QPushButton* BitBtn1;  // "Поиск персоны"
  QPushButton* BitBtn2;  // "Изменение данных"
  QPushButton* btSave;   // "Выход с сохранением"
  QPushButton* btQuit;   // "Выход без сохранения"
  QAction* choose;       // "Выбрать"
  QAction* save;         // "Сохранить"
  QAction* cancel;       // "Отменить"
  QAction* exit;         // "Выход"
  QMenu* pmTEdit;        // "Поиск", "Изменение"; no control uses it
  QAction* nFind;
  QAction* N1;

  // ---- Construction and show (xdbedit.cpp) --------------------------------
  // The hint memo from settings.ini [defaults] `refer`, `ref_iklevel`,
  // `ref_subjcod`; with `auto` "property" the grid takes no typing.
  void InitEditorHints();
  // Start column, hidden columns, more hints and the person buttons by
  // TableName and settings.ini [defaults] `rgbool`, `vtype`.
  void FormShow();
  // The journal view: only "Выход" and a close box, which both leave at once.
  void MakeJournalView();

  // ---- Plain exits and movement (xdbedit.cpp) -----------------------------
  void cancelClick(); // "Отменить изменения?" Yes: mrDiscarded
  void btQuitClick(); // mrDiscarded
  void chooseClick(); // mrChosen
  void btPrevClick();
  void btNextClick();
  void btInsertClick();

  // ---- Name capitalisation (xdbedit.cpp) ----------------------------------
  // Rewrites each name field of flc.ini [names] that has a column in the grid
  // (shown or hidden) on the dataset's current row by ProperCaseName. The row
  // is posted only when a name changed or it already held changes, so a save
  // that runs this per rule and row leaves unchanged rows alone.
  void CapitaliseNames(platform::DataSet& dataset);
  // The grid's columns, shown or hidden, in order.
  QList<GridColumnView> GridColumns() const;

  // ---- Saving and the list validation (xdbedit_save.cpp) ------------------
  // "Выход с сохранением" and "Сохранить" check the table behind the
  // checking panel; "Выход" asks "Сохранить?" first and shows no panel. A
  // table that passes ends the editor with mrSaved.
  void btSaveClick();
  void saveClick();
  void exitClick();
  // The check of the table by its name: lists and the branches table by
  // their rules, any other table passes. A value the rules cannot judge is a
  // box; the check then fails.
  bool CheckTable(platform::DataSet& dataset);

  // ---- Grid aids (xdbedit_grid.cpp) ---------------------------------------
  // Ctrl+C copies the row into copy.ini, Ctrl+V pastes it (in an open cell
  // both are the cell's own), Enter acts as the double-click; the key goes on
  // to the grid afterwards.
  void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift);
  // The keyboard-layout guard: no character under the US English layout.
  void DBGrid1KeyPress(QChar& key);
  void DBGrid1ColEnter();
  // The rules of the column being left (mandatory fields, names, the
  // district's name, the regional branch).
  void DBGrid1ColExit();
  // Deletes the current row after a question; a list row's person is queued
  // in delete.ini. An empty list table: nothing.
  void btDeleteClick();

  // ---- Person data (xdbedit_persons.cpp) ----------------------------------
  // The row's person in its personal-data form, by the table's kind. An
  // empty list table shows the identity box and gains no row.
  void DBGrid1DblClick();
  // The row's declaration rows copied into the temporary folder; returns the
  // twenty tag lines of the copies. Throws platform::Error naming a missing
  // template or a damaged table.
  QStringList PrepareCandidateSubTables();
  void BitBtn1Click(); // "Поиск персоны": the search form, its result unused
  void BitBtn2Click(); // "Изменение данных": the identity change

  // The grid's dataset; null before the opener opened the table.
  platform::DataSet* Data() const;
  // A message about the edited table (or its memo file) naming ActualTable.
  QString ActualNamed(const QString& message) const;
  // A handler's failure that names the working copy: told as about the
  // actual table when the copy cannot be read whole (the damage came from
  // there); otherwise the working copy stays named and the actual table is
  // said to be unchanged.
  QString FailureNamed(const QString& message) const;
  // A cell of the grid cannot be read (a damaged memo): the first one is a
  // box naming the table to repair; the cell shows empty.
  void DBGrid1Unreadable(const QString& why);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  // A handler started by the operator: what it throws is shown in one box.
  void run(const std::function<void()>& handler);
  bool hasRow() const;
  QString WorkingTable() const; // the table the grid edits
  bool unreadableTold_ = false;
  void openCandidate(platform::DataSet& data, const QStringList& identity);
  void openDistrictCandidate(platform::DataSet& data, const QStringList& identity);
  void openRepresentative(platform::DataSet& data, const QStringList& identity);
  void saveWith(bool panel);
  void showChecking(bool on, int rows);
};

// copy.ini of the editor's list folder: the current row written, and read
// back into the current row (visible columns only) and posted.
void CopyRecordToIni(TfTEdit& form, platform::DataSet& dataset);
void PasteRecordFromIni(TfTEdit& form, platform::DataSet& dataset);
