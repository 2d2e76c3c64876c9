// Drag and drop in the list editor: persons from the box onto the edit tree
// (with the district cap of the district list), entries within the tree, and
// entries back onto the box. Each drop keeps the key tree in the shape of the
// edit tree and BoxCodes parallel to the box rows.
#include "lists/listentries.h"
#include "lists/xList.h"
#include "platform/core/dialogs.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"

#include <QAction>
#include <QListWidget>

namespace {

const QString kDistrictList = QStringLiteral("m2list.dbf");

// Scrolls the tree one row while the pointer is past its top or bottom edge.
void scrollAtEdges(platform::TreeView* tree, const QPoint& pos) {
  QTreeWidgetItem* top = tree->itemAt(QPoint(0, 0));
  if (!top) return;
  QTreeWidgetItem* next = nullptr;
  if (pos.y() < 0)
    next = tree->itemAbove(top);
  else if (pos.y() >= tree->viewport()->height())
    next = tree->itemBelow(top);
  if (next) tree->scrollToItem(next, QAbstractItemView::PositionAtTop);
}

} // namespace

bool TForm21::TreeView1DragOver(QWidget* source, const QPoint& pos) {
  scrollAtEdges(TreeView1, pos);
  return source == ListView1 || source == TreeView1;
}

void TForm21::TreeView1DragDrop(QWidget* source, const QPoint& pos) {
  const bool numbered = ListName != kDistrictList;
  if (source == ListView1) {
    if (!numbered) {
      QTreeWidgetItem* under = TreeView1->nodeAt(pos);
      if (!under) return;
      QTreeWidgetItem* root = platform::TreeView::rootOf(under);
      const QString number = DistrictNumbers.value(TreeView1->indexOfTopLevelItem(root));
      bool isNumber = false;
      const int district = number.trimmed().toInt(&isNumber);
      if (!isNumber) {
        platform::tell(QStringLiteral("Неверный номер округа «") + number + QStringLiteral("»"),
                       platform::Icon::Warning, platform::kAttentionCaption);
        return;
      }
      const int cap = DistrictCap(SettingsFolder + QStringLiteral("okrugs.ini"), district);
      const int held = root->childCount();
      if (held >= cap || held + int(ListView1->selectedRows().size()) > cap) {
        platform::tell(QStringLiteral("Число кандидатов в округе не может превышать ") + QString::number(cap),
                       platform::Icon::Warning, platform::kAttentionCaption);
        return;
      }
    }
    CutLines.clear();
    N25->setEnabled(false);
    // The box loses rows: the row under the mouse is another one now.
    LastHoveredLine.reset();
    if (numbered) StripEntryNumbers(TreeView1);
    if (QTreeWidgetItem* under = TreeView1->nodeAt(pos)) {
      QTreeWidgetItem* root = platform::TreeView::rootOf(under);
      QTreeWidgetItem* keyRoot = TreeView2->topLevelItem(TreeView1->indexOfTopLevelItem(root));
      const QList<int> rows = ListView1->selectedRows();
      for (int row : rows) {
        QTreeWidgetItem* entry = TreeView1->addChild(root, ListView1->item(row)->text());
        TreeView1->setSelectedNode(entry);
        TreeView2->addChild(keyRoot, BoxCodes.value(row));
      }
      for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        delete ListView1->takeItem(rows[i]);
        BoxCodes.removeAt(rows[i]);
      }
    }
    if (numbered) NumberEntries(TreeView1);
    ShowBoxCount();
    return;
  }
  if (source != TreeView1) return;

  QTreeWidgetItem* dragged = TreeView1->selectedNode();
  if (!dragged || !dragged->parent()) return;
  QTreeWidgetItem* target = TreeView1->nodeAt(pos);
  if (target && target != dragged && MoveEntry(dragged, target)) TreeView1->setSelectedNode(dragged);
  if (numbered) RenumberEntries();
  ShowBoxCount();
}

bool TForm21::ListView1DragOver(QWidget* source, const QPoint&) {
  return source == TreeView1;
}

void TForm21::ListView1DragDrop(QWidget* source, const QPoint&) {
  if (source != TreeView1) return;
  QTreeWidgetItem* dragged = TreeView1->selectedNode();
  if (!dragged || !dragged->parent()) return;
  ForgetNotedPlaces();
  const bool numbered = ListName != kDistrictList;
  if (numbered) StripEntryNumbers(TreeView1);
  MoveEntryToBox(dragged);
  ListView1->setCurrentRow(ListView1->count() - 1);
  if (numbered) NumberEntries(TreeView1);
  ShowBoxCount();
}

bool TForm21::ListView2DragOver(QWidget* source, const QPoint&) {
  return source == TreeView1;
}

void TForm21::ListView2DragDrop(QWidget* source, const QPoint&) {
  // The covered view: the entry leaves the tree for the box as it stands,
  // number and all.
  if (source != TreeView1) return;
  QTreeWidgetItem* dragged = TreeView1->selectedNode();
  if (!dragged || !dragged->parent()) return;
  ForgetNotedPlaces();
  MoveEntryToBox(dragged);
}

void TForm21::MoveEntryToBox(QTreeWidgetItem* entry) {
  QTreeWidgetItem* root = entry->parent();
  const int r = TreeView1->indexOfTopLevelItem(root);
  const int c = root->indexOfChild(entry);
  QTreeWidgetItem* keyRoot = TreeView2->topLevelItem(r);
  const QString code = keyRoot && keyRoot->child(c) ? keyRoot->child(c)->text(0) : QString();
  const QString text = entry->text(0);
  if (keyRoot) delete keyRoot->takeChild(c);
  delete root->takeChild(c);
  // A person who still stands elsewhere in the tree (a list saved with her
  // twice) loses this place only: she is never in the box and the tree at once.
  if (!code.isEmpty())
    for (const QStringList& codes : KeyTreeCodes())
      if (ContainsCode(codes, code)) return;
  ListView1->addRow(text, code);
  BoxCodes << code;
}

void TForm21::TreeView1MouseDown(const QPoint& pos) {
  if (QTreeWidgetItem* node = TreeView1->nodeAt(pos)) TreeView1->setSelectedNode(node);
}

void TForm21::ListView1MouseDown(const QPoint& pos) {
  // Current, the selection left to the view: a press that starts a drag of
  // several rows keeps them all.
  const int row = ListView1->rowAt(pos);
  if (row >= 0) ListView1->setCurrentRow(row, QItemSelectionModel::NoUpdate);
}

void TForm21::ListView2MouseDown(const QPoint& pos) {
  if (QListWidgetItem* item = ListView2->itemAt(pos)) ListView2->setCurrentItem(item);
}
