#pragma once
// A tree of text nodes, each with an attached key (a person's code, say), with
// the hit test, absolute node numbering and drag and drop the list editor uses.
// Nodes are QTreeWidgetItems; the key is kept in the item's user role.
#include "platform/widgets/dragdrop.h"

#include <QTreeWidget>

namespace platform {

class TreeView : public DragDropView<QTreeWidget> {
  Q_OBJECT
public:
  explicit TreeView(QWidget* parent = nullptr);

  QTreeWidgetItem* addRoot(const QString& text, const QString& key = QString());
  QTreeWidgetItem* addChild(QTreeWidgetItem* parent, const QString& text, const QString& key = QString());
  static QString keyOf(const QTreeWidgetItem* node);
  static void setKey(QTreeWidgetItem* node, const QString& key);
  static QTreeWidgetItem* rootOf(QTreeWidgetItem* node);

  // The node at a point of the viewport, or null.
  QTreeWidgetItem* nodeAt(const QPoint& pos) const;
  // Nodes in display order, collapsed ones included: roots and, after each,
  // its descendants. The absolute index is a node's place in that order.
  QList<QTreeWidgetItem*> allNodes() const;
  int nodeCount() const;
  int absoluteIndex(const QTreeWidgetItem* node) const; // -1 when not in the tree
  QTreeWidgetItem* nodeAtAbsoluteIndex(int index) const;

  void setSelectedNode(QTreeWidgetItem* node);
  QTreeWidgetItem* selectedNode() const { return currentItem(); }
};

} // namespace platform
