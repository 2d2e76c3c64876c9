#pragma once
// A reference to one node of a tree widget that cannot dangle: the node is
// marked with a number no other node ever carries, and the reference finds it
// again by that mark. A node that was deleted, or a tree that was rebuilt,
// gives no node, never another one.
#include <QtGlobal>

class QTreeWidget;
class QTreeWidgetItem;

class EntryRef {
public:
  // Notes the node; a null node notes nothing. The node noted before loses
  // its mark when it still exists in tree.
  void set(QTreeWidget* tree, QTreeWidgetItem* node);
  // Notes nothing; the mark left on a node is never looked for again.
  void reset() { mark_ = 0; }
  bool isSet() const { return mark_ != 0; }
  // The noted node when it still stands in tree, else null.
  QTreeWidgetItem* in(const QTreeWidget* tree) const;

private:
  quint64 mark_ = 0;
};
