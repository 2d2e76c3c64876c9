/*
 * Builds a one-column tree whose nodes carry a string key beside their text. The key lies in the
 * node's user-role data, so it moves and dies with the node. Numbering nodes rests on one walk of
 * the tree, repeated at each call, so an index holds only until nodes are added, moved or removed.
 */
#include "platform/widgets/treeview.h"

#include <QHeaderView>

namespace platform {

TreeView::TreeView(QWidget* parent) : DragDropView(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAutoScroll(true);
}

QTreeWidgetItem* TreeView::addRoot(const QString& text, const QString& key) {
  // Building the item with its parent appends it there and hands over ownership.
  auto* node = new QTreeWidgetItem(this, QStringList(text));
  setKey(node, key);
  return node;
}

QTreeWidgetItem* TreeView::addChild(QTreeWidgetItem* parent, const QString& text, const QString& key) {
  auto* node = new QTreeWidgetItem(parent, QStringList(text));
  setKey(node, key);
  return node;
}

QString TreeView::keyOf(const QTreeWidgetItem* node) {
  return node ? node->data(0, Qt::UserRole).toString() : QString();
}

void TreeView::setKey(QTreeWidgetItem* node, const QString& key) {
  node->setData(0, Qt::UserRole, key);
}

QTreeWidgetItem* TreeView::rootOf(QTreeWidgetItem* node) {
  while (node && node->parent())
    node = node->parent();
  return node;
}

QTreeWidgetItem* TreeView::nodeAt(const QPoint& pos) const {
  return itemAt(pos);
}

// A node comes before its children: A with children B and C, followed by root D, gives A 0, B 1, C
// 2, D 3.
QList<QTreeWidgetItem*> TreeView::allNodes() const {
  QList<QTreeWidgetItem*> nodes;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
    nodes << node;
    for (int i = 0; i < node->childCount(); ++i)
      walk(node->child(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i)
    walk(topLevelItem(i));
  return nodes;
}

int TreeView::nodeCount() const {
  return int(allNodes().size());
}

// Gives -1 for null or a node outside this tree.
int TreeView::absoluteIndex(const QTreeWidgetItem* node) const {
  return int(allNodes().indexOf(const_cast<QTreeWidgetItem*>(node)));
}

QTreeWidgetItem* TreeView::nodeAtAbsoluteIndex(int index) const {
  const QList<QTreeWidgetItem*> nodes = allNodes();
  return index >= 0 && index < nodes.size() ? nodes.at(index) : nullptr;
}

void TreeView::setSelectedNode(QTreeWidgetItem* node) {
  setCurrentItem(node);
  if (node) scrollToItem(node);
}

} // namespace platform
