/*
 * Keeps each row's key in the item's own Qt::UserRole data, so a key stays with its row when
 * others are inserted or removed.
 */
#include "platform/widgets/listbox.h"

#include <algorithm>

namespace platform {

ListBox::ListBox(QWidget* parent) : DragDropView(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAutoScroll(true);
}

QListWidgetItem* ListBox::addRow(const QString& text, const QString& key) {
  auto* row = new QListWidgetItem(text, this);
  row->setData(Qt::UserRole, key);
  return row;
}

// A row out of range gives the empty text, just as a row added without a key does.
QString ListBox::keyOf(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? entry->data(Qt::UserRole).toString() : QString();
}

QList<int> ListBox::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes())
    rows << index.row();
  // The selection model promises no row order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int ListBox::rowAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

} // namespace platform
