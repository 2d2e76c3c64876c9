/*
 * Remembers a tree node by a number stored in the node's own data instead of by pointer, so a node
 * deleted since is simply not found.
 */
#include "lists/entryref.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Beside the key role of the trees, which holds a person's code.
constexpr int kMarkRole = Qt::UserRole + 1;

// Starts at 1, because 0 in mark_ means no node.
quint64 nextMark() {
  static quint64 last = 0;
  return ++last;
}

} // namespace

void EntryRef::set(QTreeWidget* tree, QTreeWidgetItem* node) {
  // Has to come before mark_ is cleared, since in() finds the old node by it.
  if (QTreeWidgetItem* before = in(tree)) before->setData(0, kMarkRole, QVariant());
  mark_ = 0;
  if (!node) return;
  mark_ = nextMark();
  node->setData(0, kMarkRole, mark_);
}

QTreeWidgetItem* EntryRef::in(const QTreeWidget* tree) const {
  if (!mark_ || !tree) return nullptr;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
    if ((*it)->data(0, kMarkRole).toULongLong() == mark_) return *it;
  return nullptr;
}
