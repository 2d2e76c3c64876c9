#pragma once
// Drag and drop between the system's item views (tree, list box, grid) in the
// manner its forms are written with: the target's drag-over handler accepts or
// refuses by the source control, and its drop handler does the move itself;
// the views never move items on their own.
#include <QAbstractItemView>
#include <QPoint>
#include <QWidget>
#include <functional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace platform {

// Source is the control the drag started from; pos is in the target's viewport.
using DragOverHandler = std::function<bool(QWidget* source, const QPoint& pos)>;
using DragDropHandler = std::function<void(QWidget* source, const QPoint& pos)>;

// The data a view drags: it names the source control. Tests use it to drop.
QMimeData* dragMimeData(QWidget* source);
// The source control named by dragged data, or null for a drag that did not
// start from a live view of this program.
QWidget* dragSourceOf(const QMimeData* data);

// The drag-and-drop part of a view; the views own one and route their events.
class DragSupport {
public:
  explicit DragSupport(QAbstractItemView* view);
  ~DragSupport();
  DragSupport(const DragSupport&) = delete;
  DragSupport& operator=(const DragSupport&) = delete;

  // A view with a drag-over handler accepts drops; without one it refuses all.
  DragOverHandler onDragOver;
  DragDropHandler onDragDrop;
  void setDragSource(bool on);

  void startDrag();
  void dragEnter(QDragEnterEvent* event);
  void dragMove(QDragMoveEvent* event);
  void drop(QDropEvent* event);

private:
  bool accepts(const QMimeData* data, const QPoint& pos) const;
  QAbstractItemView* view_;
};

// An item view (View is a QAbstractItemView) whose drag events go to its
// drag support.
template <class View> class DragDropView : public View {
public:
  explicit DragDropView(QWidget* parent = nullptr) : View(parent), dragDrop_(this) {}

  DragSupport& dragDrop() { return dragDrop_; }

protected:
  void startDrag(Qt::DropActions) override { dragDrop_.startDrag(); }
  void dragEnterEvent(QDragEnterEvent* event) override { dragDrop_.dragEnter(event); }
  void dragMoveEvent(QDragMoveEvent* event) override {
    View::dragMoveEvent(event); // scrolls near the edges
    dragDrop_.dragMove(event);
  }
  void dropEvent(QDropEvent* event) override {
    dragDrop_.drop(event);
    this->stopAutoScroll();
  }

private:
  DragSupport dragDrop_;
};

} // namespace platform
