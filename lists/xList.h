#pragma once
// The list editor: one list of persons composed from the free-persons box on
// the left (persons of the list's persons table not on the list) and the list
// tree on the right (roots: regional groups, districts or one root; under
// each, the entries in list order). It works on the working copies of the
// temporary folder; its opener copies them back when it ends with mrOk.
//
// Each display tree has a hidden key tree of the same shape whose entry nodes
// hold the persons' PERSONCODE: TreeView1 (edit tree) with TreeView2, and
// TreeView3 (view tree: a filter or a sort is on) with TreeView4. The box
// ListView1 has its codes in BoxCodes, same index.
//
// The handlers live by area:
//   xList.cpp          construction, menus, FormShow, the modal end, helpers
//   xList_build.cpp    key loaders, box fillers, tree builders, numbering
//   xList_save.cpp     saving the tree into the working link table
//   xList_close.cpp    "Выход", "Отменить" and FormClose
//   xList_drag.cpp     drag and drop between the box and the edit tree
//   xList_persons.cpp  the refresh and the commands that add, edit and delete persons
//   xList_views.cpp    alphabetical views, filters, finds, the hint, the hidden page
//   xList_persondata.cpp  personal data of a person, the hidden synchronisation
//   xList_sortview.cpp personal data and the mouse in the view tree
//   xList_moves.cpp    cut and paste from the box, remember and move in the edit
//                      tree, the text under the mouse
//   xList_print.cpp    the print of the persons outside the list
#include "lists/entryref.h"
#include "platform/widgets/form.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QEvent;
class QPaintEvent;
class QPoint;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidgetItem;
class QWidget;
class tdbengine;
struct LinkRow;
struct StoredLinkRow;
struct ListEntry;
struct ListRoot;

namespace platform {
class DataSource;
class DBGrid;
class DBNavigator;
class ListBox;
class ProgressBar;
class Query;
class TreeView;
} // namespace platform

class TForm21 : public platform::Form {
  Q_OBJECT
public:
  TForm21(QWidget* owner, tdbengine* engine);
  ~TForm21() override;

  // ---- Components ---------------------------------------------------------
  QTabWidget* PageControl1;
  QWidget* TabSheet1;            // "Версия 2011", the working page
  QWidget* TabSheet2;            // "Классический", its tab hidden: never reached
  QLabel* Label2;                // box title
  QLabel* Label3;                // tree title
  QLabel* Label4;                // "Внимание" over the box, while BoxFilter is set
  QLabel* Label5;                // "Включен фильтр" over the box
  QLabel* Label6;                // "Внимание" over the tree, in view mode
  QLabel* Label7;                // "Включен фильтр" over the tree
  QLabel* Label9;                // "В списке: n лиц", n the box rows
  platform::ListBox* ListView1;  // the free-persons box
  platform::ListBox* ListView2;  // lies under the box; nothing fills it
  QListWidget* ListView3;        // hidden scratch list of the box sort
  platform::TreeView* TreeView1; // the edit tree
  platform::TreeView* TreeView2; // hidden key tree of TreeView1
  platform::TreeView* TreeView3; // the view tree, shown over TreeView1 in view mode
  platform::TreeView* TreeView4; // hidden key tree of TreeView3
  QPushButton* Button1;          // "Развернуть"
  QPushButton* Button2;          // "Свернуть"
  QLabel* Label8;                // "Лицо"
  QLineEdit* Edit1;              // the entry text under the mouse pointer
  QWidget* Panel4;               // "Сохранение результатов", never shown
  platform::ProgressBar* ProgressBar2;
  QStatusBar* StatusBar1;
  platform::Query* Query1;
  platform::DataSource* DataSource1;
  // "Классический" page.
  QWidget* Panel1;
  QLabel* Label1;
  QWidget* Panel2;
  platform::DBGrid* DBGrid1;
  QPlainTextEdit* Memo1;
  platform::DBNavigator* DBNavigator1;
  QWidget* Panel3; // "Идет проверка сведений, подождите..."
  platform::ProgressBar* ProgressBar1;
  QWidget* pnButtons;
  QPushButton *btInsert, *btDelete, *btSave, *btQuit, *btPrev, *btNext, *BitBtn1, *BitBtn2;

  // ---- Menus (items in menu order) ----------------------------------------
  // MainMenu1
  QAction *N5, *N22, *choose, *save, *cancel, *N4, *N8, *exit;
  // PopupMenu1, the box
  QMenu* PopupMenu1;
  QAction *N1, *N6, *N2, *N7, *N11, *N12, *N23;
  // pmTEdit, the edit tree
  QMenu* pmTEdit;
  QAction *nFind, *N9, *MenuItem5, *N3, *N10, *N17, *N13, *N18, *N14, *N15, *N16, *N25, *N26, *N27;
  // PopupMenu2, the view tree
  QMenu* PopupMenu2;
  QAction *N19, *N20, *N21, *N24;
  // MainMenu2: not the window's menu, no handlers.
  QMenu* MainMenu2;
  QAction *MenuItem1, *MenuItem2, *MenuItem3, *MenuItem4;

  // ---- Members ------------------------------------------------------------
  tdbengine* Engine;
  QStringList PListCodes;   // PERSONCODE of each row of the working p2list.dbf
  QStringList BoxCodes;     // PERSONCODE of each box row, same index
  QStringList CutLines;     // box rows cut with "ВЫРЕЗАТЬ", highest first
  EntryRef RememberedEntry; // the edit-tree entry noted with "ЗАПОМНИТЬ"
  QStringList MListCodes, UListCodes, RuListCodes, DListCodes, KdListCodes;
  QStringList DetailTables;  // declaration-table lines for the personal-data form
  QStringList RemovedCodes;  // persons removed from the box, deleted at a saved close
  QString BoxFilter;         // the search form's FilterDescriptor; empty: none
  QString TreeFilter;        // the search form's FilterText condition; empty: none
  bool SortRootMode = false; // the view sorts the entries of one root
  bool SortAllMode = false;  // the view sorts the entries of every root
  int SortRootIndex = 0;     // absolute edit-tree index of the root sorted alone
  bool HintShown = false;
  QStringList DistrictNumbers; // ONUM text of each district root, root order
  QList<int> GroupNumbers;     // RGNUM of each proportional root, root order
  QString ListPath;            // the working copy of the link table (set by the caller)
  QString ListName;            // the list kind, "p2list.dbf" (set by the caller)
  QString SettingsFolder;      // the campaign's list folder (set by the caller)
  QString MainIniPath;         // the main settings file, for the print's [out] names (set by the caller)
  // One flag per edit-tree node by absolute index: 1 for a root expanded
  // when the tree was last saved; none until the first tree build.
  std::optional<QList<int>> ExpandedRoots;
  std::optional<int> LastHoveredLine; // the box row Edit1 shows; none at first
  // Persons FormClose took out of the working persons table: their
  // declaration rows go once the opener has copied the list back.
  QStringList DeletedPersonCodes;
  // FormClose could not finish: the opener must not copy back.
  bool CloseFailed = false;

  // ---- Show and the modal end (xList.cpp) ---------------------------------
  void FormShow();
  void PopupMenu1Popup();

  // ---- Key loaders and membership tests (xList_build.cpp) -----------------
  void LoadListKeysP();
  void LoadListKeysM();
  void LoadListKeysU();
  void LoadListKeysRu();
  void LoadListKeysD();
  void LoadListKeysKd();
  bool IsInPList(const QString& code) const;
  bool IsInMList(const QString& code) const;
  bool IsInUList(const QString& code) const;
  bool IsInRuList(const QString& code) const;
  bool IsInDList(const QString& code) const;
  bool IsInKdList(const QString& code) const;

  // ---- Box fillers --------------------------------------------------------
  void FillFreePersonsP();
  void FillFreePersonsM();
  void FillFreePersonsU();
  void FillFreePersonsRu();
  void FillFreePersonsD();
  void FillFreePersonsKd();

  // ---- Node fillers and tree builders -------------------------------------
  void FillGroupNode(int group, QTreeWidgetItem* root, QTreeWidgetItem* keyRoot);
  // The district by the ONUM text the save writes ("05" stays "05").
  void FillDistrictNode(const QString& district, QTreeWidgetItem* root, QTreeWidgetItem* keyRoot);
  void FillListNodeU(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot);
  void FillListNodeRu(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot);
  void FillListNodeD(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot);
  void FillListNodeKd(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot);
  void BuildGroupTree();
  void BuildDistrictTree();
  void BuildListTreeU();
  void BuildListTreeRu();
  void BuildListTreeD();
  void BuildListTreeKd();

  // ---- Numbering ----------------------------------------------------------
  static void StripEntryNumbers(platform::TreeView* tree);
  static void NumberEntries(platform::TreeView* tree);
  void RenumberEntries();

  // ---- The kind's steps, chosen by equality of ListName --------------------
  struct KindSteps {
    const char* listName;
    void (TForm21::*load)();  // LoadListKeysP ...
    void (TForm21::*fill)();  // FillFreePersonsP ...
    void (TForm21::*build)(); // BuildGroupTree ...
    void (TForm21::*save)();  // SaveListP ...
  };
  // The steps of ListName's kind; null for a name of no kind.
  const KindSteps* StepsOfKind() const;
  // Key loader, box filler and tree builder of the kind: the reload sequence.
  void ReloadList();
  // The kind's save (SaveListP ... SaveListKd); a name of no kind saves nothing.
  void SaveList();
  // In view mode: a filter is set or a sort is on.
  bool ViewMode() const;
  // The box count "В списке: n лиц".
  void ShowBoxCount();

  // ---- Saving the list (xList_save.cpp) -----------------------------------
  void SaveListP();
  void SaveListM();
  void SaveListU();
  void SaveListRu();
  void SaveListD();
  void SaveListKd();
  void saveClick();
  // The list saved as "Сохранить" and "Выход" save it, ending the editor with
  // mrOk. A repeated person refuses it (RefuseRepeatedPerson), and so does a
  // write that fails, with a box of why and that the list was not saved: the
  // editor stays open on its trees either way.
  void SaveAndClose();
  // A tree that holds one person more than once is not saved: a box names the
  // person and her places, and the editor stays as it is. True when refused.
  bool RefuseRepeatedPerson();
  // The codes under each root of the key tree, root order.
  QList<QStringList> KeyTreeCodes() const;

  // ---- Closing (xList_close.cpp) ------------------------------------------
  void exitClick();
  void cancelClick();
  void FormClose();

  // ---- Drag and drop (xList_drag.cpp) -------------------------------------
  // pos is in the target's viewport; source is the control dragged from.
  bool TreeView1DragOver(QWidget* source, const QPoint& pos);
  void TreeView1DragDrop(QWidget* source, const QPoint& pos);
  bool ListView1DragOver(QWidget* source, const QPoint& pos);
  void ListView1DragDrop(QWidget* source, const QPoint& pos);
  bool ListView2DragOver(QWidget* source, const QPoint& pos);
  void ListView2DragDrop(QWidget* source, const QPoint& pos);
  void TreeView1MouseDown(const QPoint& pos);
  void ListView1MouseDown(const QPoint& pos);
  void ListView2MouseDown(const QPoint& pos);

  // ---- Person commands (xList_persons.cpp) ---------------------------------
  // Writes the working link table from the edit tree, then rebuilds the box
  // and the trees from the tables.
  void RefreshListEditor();
  void ShowEditedPerson(const QString& text);
  void N1Click();
  void N5Click();
  void N6Click();
  void N9Click();
  void N19Click();
  void N7Click();

  // ---- Views, filters, finds, hint (xList_views.cpp) -----------------------
  void N11Click();
  void pmTEditPopup();
  void N10Click();
  void N17Click();
  void N12Click();
  void N13Click();
  void N21Click();
  void N24Click();
  void FormPaint();
  void N14Click();
  void N15Click();
  void N16Click();
  void N8Click();
  void Button1Click();
  void Button2Click();
  void TabSheet2Show();
  void N18Click();
  // The hint topic: ListName before its first ".".
  QString HintTopic() const;

  // ---- Personal data (xList_persondata.cpp) ---------------------------------
  // The person of the selected edit-tree entry, or of the box's current row,
  // handed to the personal-data form with the entry's text as its heading.
  void MenuItem5Click();
  void N2Click();
  // "Синхронизировать": the flat proportional list rebuilt from the saved
  // tables.
  void N4Click();
  // The candidate's declaration rows copied into the temporary folder; the
  // tag lines become DetailTables.
  void ExtractPersonRows(const QString& personCode);
  void HandOverPerson(const QString& personCode, const QString& entryText);

  // ---- The view tree (xList_sortview.cpp) --------------------------------
  void N20Click();
  void TreeView3MouseDown(const QPoint& pos);
  void TreeView3MouseMove(const QPoint& pos);

  // ---- Moving entries, the text under the mouse (xList_moves.cpp) ----------
  void N23Click();
  void N25Click();
  void N26Click();
  void N27Click();
  void ListView1MouseMove(const QPoint& pos);
  void TreeView1MouseMove(const QPoint& pos);
  // The cut rows, the remembered entry and the hovered row name places of the
  // box and the edit tree as they were; whatever refills or reorders the box
  // or rebuilds the trees forgets them, so no paste or move acts on another
  // place.
  void ForgetNotedPlaces();

  // ---- Print (xList_print.cpp) ---------------------------------------------
  void N22Click();

protected:
  // A window-manager close asks as "Отменить" does.
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildPage();
  void buildClassicPage();
  void buildMenus();
  void connectViews();
  QAction* item(QMenu* menu, QAction*& member, const char* name, const QString& caption,
                void (TForm21::*handler)(), bool visible = true);

  // The pair of trees builders fill: the view trees in view mode, else the
  // edit trees (the view tree hidden).
  struct TreePair {
    platform::TreeView* display;
    platform::TreeView* keys;
  };
  TreePair ChooseTrees();
  // Reads the entries of every root, then rebuilds the chosen pair of trees
  // with them: the expansion record (when asked), the sorted view and the
  // final show.
  void BuildTree(const QList<ListRoot>& roots, bool applyExpansion);
  void FillRoot(const ListRoot& root, QTreeWidgetItem* display, QTreeWidgetItem* keys);
  void StepProgress();
  void ApplyExpansion();
  void ApplySortedView();
  void SortRoot(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot);
  void FinishTree();
  void FillBox(const QString& personsTable, bool (TForm21::*isMember)(const QString&) const);
  void LoadKeys(const QString& linkTable, QStringList& codes);
  // kept: rows written after the tree's as they were stored.
  void WriteLinkTable(const QString& linkTable, const QList<LinkRow>& rows, const QList<StoredLinkRow>& kept);
  // The candidates no root shows (the district list's whose district the
  // book lacks, the proportional list's whose group has no root), named in
  // one box; none: no box.
  void TellUnplacedRows();

  // The kind's box filler and tree builder (exact equality of ListName).
  void FillBoxOfKind();
  void BuildTreeOfKind();
  // Opens the person form with the members every command sets.
  int OpenPersonForm(int editMode, const QString& personCode, const QString& entryCaption);
  // An edit-tree entry and its key node move just before the target entry, or
  // to the end of the target root; false (nothing moved) when the trees are
  // out of step.
  bool MoveEntry(QTreeWidgetItem* moved, QTreeWidgetItem* target);
  // An edit-tree entry and its key node leave the trees for the end of the
  // box, text as it stands, code in step; a person who stands elsewhere in the
  // tree as well only leaves this place.
  void MoveEntryToBox(QTreeWidgetItem* entry);
  // The code behind an entry of a display tree, from its key tree.
  static QString EntryCode(platform::TreeView* keys, QTreeWidgetItem* entry);
  // Sets the check mark, caption and labels of a tree or box filter item.
  void MarkFilter(QAction* item, bool on, QLabel* attention, QLabel* notice);
  void MarkSort(QAction* item, bool on, const QString& offCaption);
  // The check marks of the view and filter items show the editor's state;
  // Qt ticks or unticks a checkable item before its command runs.
  void ShowMarks();
  // The finds of the kind, visible by exact equality of ListName.
  void ShowFinds();
  bool HintQueued = false;
};
