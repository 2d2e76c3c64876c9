// The view tree that covers the edit tree while a filter or a sort is on: the
// personal data of the person behind an entry, and the mouse (a press of any
// button selects, a move shows the text under it in Edit1). Changing or
// clearing the filter and leaving the sort are with the views
// (xList_views.cpp).
#include "lists/xList.h"
#include "platform/widgets/treeview.h"

#include <QLineEdit>

void TForm21::N20Click() {
  QTreeWidgetItem* entry = TreeView3->selectedNode();
  if (!entry || !entry->parent()) return;
  if (!ListName.contains(QLatin1String("list.dbf"))) return;
  // The entry's place in the view tree names the person in its key tree; a
  // place the key tree lacks names nobody.
  const QString code = EntryCode(TreeView4, entry);
  if (code.isEmpty()) return;
  HandOverPerson(code, entry->text(0));
}

void TForm21::TreeView3MouseDown(const QPoint& pos) {
  if (QTreeWidgetItem* node = TreeView3->nodeAt(pos)) TreeView3->setSelectedNode(node);
}

void TForm21::TreeView3MouseMove(const QPoint& pos) {
  QTreeWidgetItem* node = TreeView3->nodeAt(pos);
  if (!node) return;
  Edit1->setText(node->text(0));
  Edit1->repaint();
}
