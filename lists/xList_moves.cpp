// Moving persons without the mouse: rows of the box cut and pasted at the end
// of a root of the edit tree, an entry of the edit tree remembered and moved
// before another entry or to the end of a root; and the text of the box row
// or tree node under the mouse shown in Edit1. Everything changes the box,
// BoxCodes and both edit trees in memory, in step; the working link table
// follows when the editor saves.
#include "lists/xList.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"

#include <QAction>
#include <QLineEdit>
#include <algorithm>

namespace {

const QString kDistrictList = QStringLiteral("m2list.dbf");

} // namespace

void TForm21::ForgetNotedPlaces() {
  CutLines.clear();
  RememberedEntry.reset();
  N25->setEnabled(false);
  N27->setEnabled(false);
  LastHoveredLine.reset();
}

// ---- Cut and paste from the box ----------------------------------------------

void TForm21::N23Click() {
  CutLines.clear();
  for (int row = ListView1->count() - 1; row >= 0; --row)
    if (ListView1->item(row)->isSelected()) CutLines << QString::number(row);
  N25->setEnabled(true);
}

void TForm21::N25Click() {
  if (CutLines.isEmpty()) return;
  // Rows from the top down; a row the box no longer has pastes nothing.
  QList<int> rows;
  for (const QString& line : CutLines) {
    bool isNumber = false;
    const int row = line.toInt(&isNumber);
    if (!isNumber || row < 0 || row >= ListView1->count() || row >= BoxCodes.size()) return;
    rows << row;
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  QTreeWidgetItem* root = platform::TreeView::rootOf(TreeView1->selectedNode());
  QTreeWidgetItem* keyRoot = root ? TreeView2->topLevelItem(TreeView1->indexOfTopLevelItem(root)) : nullptr;
  // A root without its key root (trees out of step) takes nothing.
  if (root && !keyRoot) return;

  const bool numbered = ListName != kDistrictList;
  if (numbered) StripEntryNumbers(TreeView1);
  if (root) {
    for (int row : rows) {
      TreeView1->setSelectedNode(TreeView1->addChild(root, ListView1->item(row)->text()));
      TreeView2->addChild(keyRoot, BoxCodes.at(row));
    }
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
      delete ListView1->takeItem(rows[i]);
      BoxCodes.removeAt(rows[i]);
    }
    LastHoveredLine.reset();
    ShowBoxCount();
  }
  if (numbered) NumberEntries(TreeView1);
  CutLines.clear();
  N25->setEnabled(false);
}

// ---- Remember and move in the edit tree -------------------------------------------

void TForm21::N26Click() {
  RememberedEntry.reset();
  QTreeWidgetItem* selected = TreeView1->selectedNode();
  if (!selected || !selected->parent()) return;
  RememberedEntry.set(TreeView1, selected);
  N27->setEnabled(true);
}

bool TForm21::MoveEntry(QTreeWidgetItem* moved, QTreeWidgetItem* target) {
  QTreeWidgetItem* fromRoot = moved->parent();
  const int fromEntry = fromRoot->indexOfChild(moved);
  QTreeWidgetItem* toRoot = platform::TreeView::rootOf(target);
  QTreeWidgetItem* keyFromRoot = TreeView2->topLevelItem(TreeView1->indexOfTopLevelItem(fromRoot));
  QTreeWidgetItem* keyToRoot = TreeView2->topLevelItem(TreeView1->indexOfTopLevelItem(toRoot));
  QTreeWidgetItem* keyMoved = keyFromRoot ? keyFromRoot->child(fromEntry) : nullptr;
  QTreeWidgetItem* keyTarget =
      target->parent() && keyToRoot ? keyToRoot->child(toRoot->indexOfChild(target)) : keyToRoot;
  // A place without its key node (trees out of step) moves nothing.
  if (!keyMoved || !keyTarget) return false;
  fromRoot->takeChild(fromEntry);
  keyFromRoot->takeChild(fromEntry);
  if (target->parent()) {
    // Just before the target entry, in whichever root it stands.
    toRoot->insertChild(toRoot->indexOfChild(target), moved);
    keyToRoot->insertChild(keyToRoot->indexOfChild(keyTarget), keyMoved);
  } else {
    // On a root, its own included: the end of that root.
    toRoot->addChild(moved);
    keyToRoot->addChild(keyMoved);
  }
  return true;
}

void TForm21::N27Click() {
  QTreeWidgetItem* moved = RememberedEntry.in(TreeView1);
  if (!moved) return;
  QTreeWidgetItem* target = TreeView1->selectedNode();
  if (target && target != moved) {
    if (!MoveEntry(moved, target)) return;
    TreeView1->setSelectedNode(target);
  }
  if (ListName != kDistrictList) RenumberEntries();
  RememberedEntry.reset();
  N27->setEnabled(false);
}

// ---- The text under the mouse ----------------------------------------------------------

void TForm21::ListView1MouseMove(const QPoint& pos) {
  const int row = ListView1->rowAt(pos);
  if (row < 0 || LastHoveredLine == row) return;
  Edit1->setText(ListView1->item(row)->text());
  LastHoveredLine = row;
  Edit1->repaint();
}

void TForm21::TreeView1MouseMove(const QPoint& pos) {
  QTreeWidgetItem* node = TreeView1->nodeAt(pos);
  if (!node) return;
  Edit1->setText(node->text(0));
  Edit1->repaint();
}
