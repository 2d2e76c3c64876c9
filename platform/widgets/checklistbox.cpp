/*
 * Keeps a list of tickable items on top of QListWidget and turns its notices into two signals of
 * its own. Qt reports an item change the same way whether code or the operator made it, so the
 * methods that alter items raise filling_ around the change, and the itemChanged handler stays
 * silent meanwhile. Reads and writes by index go through at(), and an index without an item reads
 * as empty or false and is ignored on writing.
 */
#include "platform/widgets/checklistbox.h"

#include <QKeyEvent>

namespace platform {

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemClicked, this, [this] { emit clicked(); });
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!filling_) emit clickCheck(row(item));
  });
}

int CheckListBox::addItem(const QString& text) {
  filling_ = true;
  auto* item = new QListWidgetItem(text, this);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  filling_ = false;
  return count() - 1;
}

void CheckListBox::clear() {
  filling_ = true;
  QListWidget::clear();
  filling_ = false;
}

void CheckListBox::keyPressEvent(QKeyEvent* event) {
  // The keys move the highlight without a click; the forms treat that move as
  // one, as they would a click on the item.
  const int before = currentRow();
  // The base class moves the highlight, so the row is compared only afterwards. A key that leaves
  // the row unchanged emits no clicked().
  QListWidget::keyPressEvent(event);
  if (currentRow() != before) emit clicked();
}

QListWidgetItem* CheckListBox::at(int index) const {
  return item(index);
}

QString CheckListBox::itemText(int index) const {
  const QListWidgetItem* entry = at(index);
  return entry ? entry->text() : QString();
}

bool CheckListBox::checked(int index) const {
  const QListWidgetItem* entry = at(index);
  return entry && entry->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool on) {
  QListWidgetItem* entry = at(index);
  if (!entry) return;
  filling_ = true;
  entry->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
}

bool CheckListBox::itemEnabled(int index) const {
  const QListWidgetItem* entry = at(index);
  return entry && (entry->flags() & Qt::ItemIsEnabled);
}

void CheckListBox::setItemEnabled(int index, bool on) {
  QListWidgetItem* entry = at(index);
  if (!entry) return;
  // A change of flags also raises itemChanged, which would otherwise pass for a tick.
  filling_ = true;
  entry->setFlags(on ? entry->flags() | Qt::ItemIsEnabled : entry->flags() & ~Qt::ItemIsEnabled);
  filling_ = false;
}

} // namespace platform
