#include "platform/widgets/dragdrop.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QSet>

namespace platform {

namespace {

const QString kMimeType = QStringLiteral("application/x-rosterra-drag-source");

// Views that can be named as a drag source; a pointer in dragged data is used
// only when it is one of these.
QSet<QWidget*>& liveSources() {
  static QSet<QWidget*> sources;
  return sources;
}

} // namespace

QMimeData* dragMimeData(QWidget* source) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << qint64(QCoreApplication::applicationPid()) << quint64(quintptr(source));
  auto* data = new QMimeData;
  data->setData(kMimeType, bytes);
  return data;
}

QWidget* dragSourceOf(const QMimeData* data) {
  if (!data || !data->hasFormat(kMimeType)) return nullptr;
  QDataStream in(data->data(kMimeType));
  qint64 pid = 0;
  quint64 pointer = 0;
  in >> pid >> pointer;
  if (in.status() != QDataStream::Ok || pid != QCoreApplication::applicationPid()) return nullptr;
  auto* widget = reinterpret_cast<QWidget*>(quintptr(pointer));
  return liveSources().contains(widget) ? widget : nullptr;
}

DragSupport::DragSupport(QAbstractItemView* view) : view_(view) {
  liveSources().insert(view);
  view->setDragDropMode(QAbstractItemView::DragDrop);
  view->setDragEnabled(false);
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);
  view->setDropIndicatorShown(false);
}

DragSupport::~DragSupport() {
  liveSources().remove(view_);
}

void DragSupport::setDragSource(bool on) {
  view_->setDragEnabled(on);
}

void DragSupport::startDrag() {
  auto* drag = new QDrag(view_);
  drag->setMimeData(dragMimeData(view_));
  // The drop handler has moved whatever moves; the result is not needed.
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool DragSupport::accepts(const QMimeData* data, const QPoint& pos) const {
  QWidget* source = dragSourceOf(data);
  return source && onDragOver && onDragOver(source, pos);
}

void DragSupport::dragEnter(QDragEnterEvent* event) {
  // Entering is allowed for any of our drags; the position decides on moves.
  if (dragSourceOf(event->mimeData()) && onDragOver)
    event->acceptProposedAction();
  else
    event->ignore();
}

void DragSupport::dragMove(QDragMoveEvent* event) {
  if (accepts(event->mimeData(), event->position().toPoint())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void DragSupport::drop(QDropEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (!accepts(event->mimeData(), pos)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  if (onDragDrop) onDragDrop(dragSourceOf(event->mimeData()), pos);
}

} // namespace platform
