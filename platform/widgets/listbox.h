#pragma once
// A list box of text rows, each with an optional attached key, several rows
// selectable at once, with the drag and drop of the system's views.
#include "platform/widgets/dragdrop.h"

#include <QListWidget>

namespace platform {

class ListBox : public DragDropView<QListWidget> {
  Q_OBJECT
public:
  explicit ListBox(QWidget* parent = nullptr);

  QListWidgetItem* addRow(const QString& text, const QString& key = QString());
  QString keyOf(int row) const;
  // Rows selected, in row order.
  QList<int> selectedRows() const;
  int rowAt(const QPoint& pos) const; // -1 when no row is there
};

} // namespace platform
