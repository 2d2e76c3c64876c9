#include "platform/widgets/document_window.h"

#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {

// Room for the window manager's frame and title bar, which are not known
// before the window is first shown.
const QSize kFrameAllowance(16, 48);

int lastShown = 0;

QWidget* widgetOf(const QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window) return widget;
  return nullptr;
}

// A box asks one thing and is answered at once: while it is open it blocks
// every window, the documents too, and no document stands in front of it.
bool isBox(const QWindow* window) {
  const QWidget* widget = widgetOf(window);
  return qobject_cast<const QMessageBox*>(widget) || qobject_cast<const QInputDialog*>(widget);
}

// When a modal window closes, the document windows that hung from it hang
// from the modal window below, if any: Qt tells a window nothing when the
// window it hangs from goes away.
// The documents never go in front of a box, which waits for its answer.
bool boxOpen() {
  const QWindow* modal = QGuiApplication::modalWindow();
  return modal && isBox(modal);
}

class ModalWatch : public QObject {
public:
  using QObject::QObject;
  static void install() {
    static ModalWatch* watch = nullptr;
    if (!watch) qApp->installEventFilter(watch = new ModalWatch(qApp));
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
      const auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && widget->isModal())
        QMetaObject::invokeMethod(this, &DocumentWindow::rehangAll, Qt::QueuedConnection);
    }
    return false;
  }
};

// Raises the document windows over a form each time it is shown, once the
// window manager has put the form up: when it is first exposed and when it
// first becomes active (a window manager raises the window it activates).
class FrontKeeper : public QObject {
public:
  explicit FrontKeeper(QWidget& form) : QObject(&form), form_(form) { form.installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_ && event->type() == QEvent::Show) {
      exposed_ = activated_ = false;
      if (QWindow* window = form_.windowHandle(); window && window != watching_) {
        window->installEventFilter(this);
        watching_ = window;
      }
    } else if (watched == &form_ && event->type() == QEvent::WindowActivate && !activated_) {
      activated_ = true;
      DocumentWindow::bringAllToFront();
    } else if (watched == watching_ && event->type() == QEvent::Expose && !exposed_ &&
               watching_->isExposed()) {
      exposed_ = true;
      DocumentWindow::bringAllToFront();
    }
    return false;
  }

private:
  QWidget& form_;
  QPointer<QWindow> watching_;
  bool exposed_ = false;
  bool activated_ = false;
};

} // namespace

QList<DocumentWindow*> DocumentWindow::shownWindows() {
  QList<DocumentWindow*> found;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<DocumentWindow*>(widget); window && window->isVisible()) found << window;
  std::sort(found.begin(), found.end(),
            [](const DocumentWindow* a, const DocumentWindow* b) { return a->shownAt_ < b->shownAt_; });
  return found;
}

DocumentWindow::DocumentWindow(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  ModalWatch::install();
}

void DocumentWindow::place(QSize preferred) {
  const QScreen* screen = QApplication::activeWindow() ? QApplication::activeWindow()->screen()
                                                       : QGuiApplication::primaryScreen();
  if (!screen) {
    resize(preferred);
    return;
  }
  const QRect area = screen->availableGeometry();
  const QSize size = preferred.boundedTo(area.size() - kFrameAllowance).expandedTo(QSize(200, 150));
  resize(size);
  move(area.x() + (area.width() - size.width() - kFrameAllowance.width()) / 2,
       area.y() + (area.height() - size.height() - kFrameAllowance.height()) / 2);
}

void DocumentWindow::showInFront(QSize preferred) {
  // Shown again, it stays where and as large as the operator left it.
  if (!placed_) place(preferred);
  placed_ = true;
  shownAt_ = ++lastShown;
  show();
  raise();
  activateWindow();
}

void DocumentWindow::keepInFrontOf(QWidget& form) {
  new FrontKeeper(form);
}

void DocumentWindow::bringAllToFront() {
  if (boxOpen()) return;
  const QList<DocumentWindow*> windows = shownWindows();
  for (DocumentWindow* window : windows)
    window->raise();
  if (!windows.isEmpty()) windows.last()->activateWindow();
}

void DocumentWindow::hang() {
  QWindow* self = windowHandle();
  if (!self) return;
  QWindow* modal = QGuiApplication::modalWindow();
  if (!modal) {
    self->setTransientParent(nullptr);
    return;
  }
  // A dialog of this window's own (its print or save dialog, or a box it
  // shows) blocks it; so does a box, until it is answered.
  if (self->isAncestorOf(modal, QWindow::IncludeTransients) || isBox(modal)) return;
  if (self->transientParent() != modal) self->setTransientParent(modal);
}

void DocumentWindow::rehangAll() {
  for (DocumentWindow* window : shownWindows())
    window->hang();
}

bool DocumentWindow::event(QEvent* event) {
  // A modal window has opened (or this window opened under one): hang from
  // it, as its dependant, which no modal window of its own chain blocks. The
  // window stays an ordinary window for the window manager, which stacks it
  // freely (only dialogs are kept over the window they belong to).
  if (event->type() == QEvent::WindowBlocked) hang();
  return QMainWindow::event(event);
}

} // namespace platform
