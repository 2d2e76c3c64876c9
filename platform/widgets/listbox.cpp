#include "platform/widgets/listbox.h"

#include <QDropEvent>
#include <algorithm>

namespace platform {

ListBox::ListBox(QWidget* parent) : QListWidget(parent), dragDrop_(this) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAutoScroll(true);
}

QListWidgetItem* ListBox::addRow(const QString& text, const QString& key) {
  auto* row = new QListWidgetItem(text, this);
  row->setData(Qt::UserRole, key);
  return row;
}

QString ListBox::keyOf(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry ? entry->data(Qt::UserRole).toString() : QString();
}

QList<int> ListBox::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes())
    rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

int ListBox::rowAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  return index.isValid() ? index.row() : -1;
}

void ListBox::startDrag(Qt::DropActions) {
  dragDrop_.startDrag();
}

void ListBox::dragEnterEvent(QDragEnterEvent* event) {
  dragDrop_.dragEnter(event);
}

void ListBox::dragMoveEvent(QDragMoveEvent* event) {
  QListWidget::dragMoveEvent(event); // scrolls near the edges
  dragDrop_.dragMove(event);
}

void ListBox::dropEvent(QDropEvent* event) {
  dragDrop_.drop(event);
  stopAutoScroll();
}

} // namespace platform
