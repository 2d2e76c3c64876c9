// The list editor's box and trees built from the working tables: key loaders,
// box fillers, node fillers, tree builders, the expansion record, the sorted
// view and the numbering of entries.
//
// A builder reads everything it shows before it touches a tree, so a table
// that cannot be read leaves the trees as they were.
#include "engine/xdbengine.h"
#include "lists/listentries.h"
#include "lists/listkinds.h"
#include "lists/xList.h"
#include "platform/core/dialogs.h"
#include "platform/core/textutil.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/progressbar.h"
#include "platform/widgets/treeview.h"

#include <algorithm>

namespace {

// Rows read through the engine become texts and person codes kept side by side: box rows beside
// BoxCodes, display nodes beside key nodes at the same positions. The membership tests look only
// at the key lists in memory, so the matching loader has to run before a box is filled. A tree
// build reads the entries, picks the edit or view pair of trees, fills both in step, then applies
// expansion, sorting and numbering before showing the result. ListName decides which persons table
// and link table a tree is read from, whichever builder is called.
const QString kDistrictList = QStringLiteral("m2list.dbf");

} // namespace

// ---- Key loaders and membership tests ---------------------------------------

void TForm21::LoadKeys(const QString& linkTable, QStringList& codes) {
  // Assignment replaces the whole list, so codes from an earlier load do not linger in the
  // membership tests.
  codes = LoadListKeys(*Engine, linkTable);
}

void TForm21::LoadListKeysP() {
  LoadKeys(QStringLiteral("p2list.dbf"), PListCodes);
}
void TForm21::LoadListKeysM() {
  LoadKeys(QStringLiteral("m2list.dbf"), MListCodes);
}
void TForm21::LoadListKeysU() {
  LoadKeys(QStringLiteral("u2list.dbf"), UListCodes);
}
void TForm21::LoadListKeysRu() {
  LoadKeys(QStringLiteral("ru2list.dbf"), RuListCodes);
}
void TForm21::LoadListKeysD() {
  LoadKeys(QStringLiteral("d2list.dbf"), DListCodes);
}
void TForm21::LoadListKeysKd() {
  LoadKeys(QStringLiteral("kd2list.dbf"), KdListCodes);
}

bool TForm21::IsInPList(const QString& code) const {
  return ContainsCode(PListCodes, code);
}
bool TForm21::IsInMList(const QString& code) const {
  return ContainsCode(MListCodes, code);
}
bool TForm21::IsInUList(const QString& code) const {
  return ContainsCode(UListCodes, code);
}
bool TForm21::IsInRuList(const QString& code) const {
  return ContainsCode(RuListCodes, code);
}
bool TForm21::IsInDList(const QString& code) const {
  return ContainsCode(DListCodes, code);
}
bool TForm21::IsInKdList(const QString& code) const {
  return ContainsCode(KdListCodes, code);
}

// ---- Box fillers --------------------------------------------------------------

void TForm21::FillBox(const QString& personsTable, bool (TForm21::*isMember)(const QString&) const) {
  // The member pointer lets one filler serve every kind of list: the lambda calls whichever test
  // the wrapper passed. Reading comes first, while the old rows still stand.
  const FreePersonsBox box = FreePersons(
      *Engine, personsTable, [&](const QString& code) { return (this->*isMember)(code); }, RemovedCodes,
      BoxFilter);
  // A filter fault does not end the filling: the entries returned with it are still shown below.
  if (!box.filterFault.isEmpty()) {
    // Dropped with its one box, so that no later filling repeats it.
    BoxFilter.clear();
    MarkFilter(N12, false, Label4, Label5);
    platform::tell(box.filterFault, platform::Icon::Warning);
  }
  const QList<ListEntry>& persons = box.entries;
  // Cut lines are row numbers of the box about to be emptied; kept, they would paste whoever
  // stands in those rows after the refill.
  ForgetNotedPlaces();
  // The box is hidden while it fills and then gets back its own earlier flag, so one that was
  // hidden on purpose stays hidden.
  const bool hidden = ListView1->isHidden();
  ListView1->hide();
  ListView1->clear();
  BoxCodes.clear();
  for (const ListEntry& person : persons) {
    ListView1->addRow(person.text, person.code);
    // Code i belongs to box row i. Drops and pastes find the person by row number alone, so the
    // two must grow and shrink together.
    BoxCodes << person.code;
  }
  ListView1->setHidden(hidden);
}

void TForm21::FillFreePersonsP() {
  FillBox(QStringLiteral("persons.dbf"), &TForm21::IsInPList);
}
// Reads the same persons table as the P box; only the membership test differs, so a person taken
// in one list can still be free for the other.
void TForm21::FillFreePersonsM() {
  FillBox(QStringLiteral("persons.dbf"), &TForm21::IsInMList);
}
void TForm21::FillFreePersonsU() {
  FillBox(QStringLiteral("upersons.dbf"), &TForm21::IsInUList);
}
void TForm21::FillFreePersonsRu() {
  FillBox(QStringLiteral("rupersons.dbf"), &TForm21::IsInRuList);
}
void TForm21::FillFreePersonsD() {
  FillBox(QStringLiteral("dpersons.dbf"), &TForm21::IsInDList);
}
void TForm21::FillFreePersonsKd() {
  FillBox(QStringLiteral("kdpersons.dbf"), &TForm21::IsInKdList);
}

// ---- Node fillers -------------------------------------------------------------

namespace {

struct FilledRoot {
  ListRoot root;
  QList<ListEntry> entries;
};

// Child i of the key node holds the code of child i of the display node, which is why both lists
// are built in one loop. The new items have no parent until addChildren hands them over to their
// nodes.
void addEntries(QTreeWidgetItem* display, QTreeWidgetItem* keys, const QList<ListEntry>& entries) {
  QList<QTreeWidgetItem*> texts, codes;
  texts.reserve(entries.size());
  codes.reserve(entries.size());
  for (const ListEntry& entry : entries) {
    texts << new QTreeWidgetItem(QStringList(entry.text));
    codes << new QTreeWidgetItem(QStringList(entry.code));
  }
  display->addChildren(texts);
  keys->addChildren(codes);
}

} // namespace

// Appends to the two nodes without clearing them, so filling the same node twice would double its
// entries. An unknown ListName adds nothing.
void TForm21::FillRoot(const ListRoot& root, QTreeWidgetItem* display, QTreeWidgetItem* keys) {
  const ListKind* kind = ListKindOf(ListName);
  if (!kind) return;
  addEntries(
      display, keys,
      RootEntries(*Engine, kind->personsTable, kind->listName, root, TreeFilter, ListName != kDistrictList));
}

void TForm21::FillGroupNode(int group, QTreeWidgetItem* root, QTreeWidgetItem* keyRoot) {
  // The nodes already exist, so the root's text, which BuildTree uses as a caption, stays empty
  // here.
  FillRoot(ListRoot{QString(), ListRoot::Rows::Group, group, {}}, root, keyRoot);
}

void TForm21::FillDistrictNode(const QString& district, QTreeWidgetItem* root, QTreeWidgetItem* keyRoot) {
  FillRoot(ListRoot{QString(), ListRoot::Rows::District, 0, district}, root, keyRoot);
}

// The table read comes from ListName, not from the method's name: the fillers for U, Ru, D and Kd
// share one body. constFirst requires SingleRoot to return at least one root.
void TForm21::FillListNodeU(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot) {
  FillRoot(SingleRoot().constFirst(), root, keyRoot);
}
void TForm21::FillListNodeRu(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot) {
  FillRoot(SingleRoot().constFirst(), root, keyRoot);
}
void TForm21::FillListNodeD(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot) {
  FillRoot(SingleRoot().constFirst(), root, keyRoot);
}
void TForm21::FillListNodeKd(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot) {
  FillRoot(SingleRoot().constFirst(), root, keyRoot);
}

// ---- Tree builders ------------------------------------------------------------

TForm21::TreePair TForm21::ChooseTrees() {
  // In view mode the edit trees keep their contents, which ApplySortedView relies on to find the
  // chosen root.
  if (ViewMode()) return {TreeView3, TreeView4};
  TreeView3->hide();
  return {TreeView1, TreeView2};
}

void TForm21::StepProgress() {
  ProgressBar2->stepIt();
  // Only the bar shows progress; repainting the whole window at every root
  // cost more than reading the root.
  if (ProgressBar2->isVisible()) ProgressBar2->repaint();
}

void TForm21::BuildTree(const QList<ListRoot>& roots, bool applyExpansion) {
  const ListKind* kind = ListKindOf(ListName);
  if (!kind) return;
  // entries[i] belongs to roots[i]; the filling loop below pairs them by index.
  QList<QList<ListEntry>> entries;
  for (const ListRoot& root : roots) {
    StepProgress();
    entries << RootEntries(*Engine, kind->personsTable, kind->listName, root, TreeFilter,
                           ListName != kDistrictList);
  }

  // Clearing a tree deletes its nodes, so a remembered entry has to be dropped before that.
  ForgetNotedPlaces();
  // Both display trees stay hidden while nodes are added; FinishTree brings them back. The return
  // for an unknown list comes earlier, so it never leaves them hidden.
  TreeView1->hide();
  TreeView3->hide();
  const TreePair trees = ChooseTrees();
  trees.display->clear();
  trees.keys->clear();
  for (qsizetype i = 0; i < roots.size(); ++i) {
    QTreeWidgetItem* display = trees.display->addRoot(roots[i].text);
    QTreeWidgetItem* keys = trees.keys->addRoot(roots[i].text);
    addEntries(display, keys, entries[i]);
  }
  if (applyExpansion) ApplyExpansion();
  ApplySortedView();
  FinishTree();
}

void TForm21::BuildGroupTree() {
  const QList<ListRoot> roots = GroupRoots(*Engine);
  // Expansion flags go by node position. A filtered tree can hold fewer nodes, so the flags would
  // land on the wrong ones, and a first build would size the record too short.
  BuildTree(roots, TreeFilter.isEmpty());
  // Only once the tree stands: the save keeps the rows of the other groups.
  GroupNumbers.clear();
  for (const ListRoot& root : roots)
    GroupNumbers << root.group;
}

void TForm21::BuildDistrictTree() {
  const QList<ListRoot> roots = DistrictRoots(*Engine);
  // Number i is the district of root i; a drop from the box looks it up by the root's position to
  // find the cap.
  DistrictNumbers.clear();
  for (const ListRoot& root : roots)
    DistrictNumbers << root.district;
  BuildTree(roots, true);
}

void TForm21::BuildListTreeU() {
  BuildTree(SingleRoot(), true);
}
void TForm21::BuildListTreeRu() {
  BuildTree(SingleRoot(), true);
}
void TForm21::BuildListTreeD() {
  BuildTree(SingleRoot(), true);
}
void TForm21::BuildListTreeKd() {
  BuildTree(SingleRoot(), true);
}

void TForm21::ApplyExpansion() {
  const QList<QTreeWidgetItem*> nodes = TreeView1->allNodes();
  // The first call only creates the record, one zero per node, and expands nothing.
  if (!ExpandedRoots) {
    ExpandedRoots = QList<int>(nodes.size(), 0);
    return;
  }
  // The tree may have changed size since the record was made: with 5 flags and 7 nodes only the
  // first 5 are considered. Flags other than 1 leave a node as it is; nothing is collapsed here.
  const qsizetype count = std::min(nodes.size(), ExpandedRoots->size());
  for (qsizetype i = 0; i < count; ++i)
    if (ExpandedRoots->at(i) == 1) nodes[i]->setExpanded(true);
}

void TForm21::SortRoot(QTreeWidgetItem* root, QTreeWidgetItem* keyRoot) {
  // Texts and codes are sorted as pairs, so each entry keeps its person even
  // when two entries read alike.
  if (!root || !keyRoot || root->childCount() != keyRoot->childCount()) return;
  // The nodes stay in place and only their texts are rewritten. If EntryLess puts A before B,
  // texts B, A with codes 7, 3 become A, B with codes 3, 7.
  QList<ListEntry> entries;
  for (int i = 0; i < root->childCount(); ++i)
    entries << ListEntry{root->child(i)->text(0), keyRoot->child(i)->text(0)};
  // Stable, so entries that compare equal keep their earlier order.
  std::stable_sort(entries.begin(), entries.end(), EntryLess);
  for (int i = 0; i < root->childCount(); ++i) {
    root->child(i)->setText(0, entries[i].text);
    keyRoot->child(i)->setText(0, entries[i].code);
  }
}

void TForm21::ApplySortedView() {
  if (!ViewMode() || !(SortRootMode || SortAllMode)) return;
  const bool numbered = ListName != kDistrictList;
  // Numbers come off first so that old positions play no part in the comparison, and so that
  // NumberEntries below starts from bare texts.
  if (numbered) StripEntryNumbers(TreeView3);
  if (SortRootMode) {
    // The root chosen in the edit tree, found by its place among the roots.
    QTreeWidgetItem* chosen = platform::TreeView::rootOf(TreeView1->nodeAtAbsoluteIndex(SortRootIndex));
    // The position carries over to the view trees only because both pairs list their roots in the
    // same order. Without a chosen root it is -1 and this mode sorts nothing.
    const int position = chosen ? TreeView1->indexOfTopLevelItem(chosen) : -1;
    if (position >= 0) SortRoot(TreeView3->topLevelItem(position), TreeView4->topLevelItem(position));
  }
  if (SortAllMode)
    for (int i = 0; i < TreeView3->topLevelItemCount(); ++i)
      SortRoot(TreeView3->topLevelItem(i), TreeView4->topLevelItem(i));
  if (numbered) NumberEntries(TreeView3);
}

void TForm21::FinishTree() {
  // The edit tree is shown in both modes; in view mode TreeView3 is raised above it.
  TreeView1->show();
  if (ViewMode()) {
    TreeView3->expandAll();
    TreeView3->show();
    TreeView3->raise();
  }
}

// ---- Numbering ------------------------------------------------------------------

void TForm21::StripEntryNumbers(platform::TreeView* tree) {
  // Only entries are touched, root captions stay. Meant for a display tree: the key tree holds
  // bare codes that must not change.
  for (int r = 0; r < tree->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = tree->topLevelItem(r);
    for (int i = 0; i < root->childCount(); ++i)
      root->child(i)->setText(0, StripNumber(root->child(i)->text(0)));
  }
}

void TForm21::NumberEntries(platform::TreeView* tree) {
  for (int r = 0; r < tree->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = tree->topLevelItem(r);
    // Numbering restarts in each root: roots with 3 and 2 entries read 1, 2, 3 and 1, 2. The texts
    // must carry no number yet.
    for (int i = 0; i < root->childCount(); ++i)
      root->child(i)->setText(0, NumberedText(i + 1, root->child(i)->text(0)));
  }
}

// Strips and numbers in one pass, for entries moved with their old numbers on: moving the third
// entry to the front gives 3, 1, 2, which becomes 1, 2, 3.
void TForm21::RenumberEntries() {
  for (int r = 0; r < TreeView1->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = TreeView1->topLevelItem(r);
    for (int i = 0; i < root->childCount(); ++i)
      root->child(i)->setText(0, NumberedText(i + 1, StripNumber(root->child(i)->text(0))));
  }
}
