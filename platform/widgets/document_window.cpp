#include "platform/widgets/document_window.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {

// Room for the window manager's frame and title bar, which are not known
// before the window is first shown.
const QSize kFrameAllowance(16, 48);

int lastShown = 0;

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

void DocumentWindow::raiseAll() {
  for (DocumentWindow* window : shownWindows())
    window->raise();
}

void DocumentWindow::bringAllToFront() {
  const QList<DocumentWindow*> windows = shownWindows();
  for (DocumentWindow* window : windows)
    window->raise();
  if (!windows.isEmpty()) windows.last()->activateWindow();
}

bool DocumentWindow::event(QEvent* event) {
  // A modal form has opened (or this window opened under one): become its
  // dependant, which no modal window of its own chain blocks. The window stays
  // an ordinary window for the window manager, which stacks it freely. A
  // modal dialog of this window's own (its print or save dialog) blocks it.
  QWindow* modal = QGuiApplication::modalWindow();
  if (event->type() == QEvent::WindowBlocked && windowHandle() && modal &&
      !windowHandle()->isAncestorOf(modal, QWindow::IncludeTransients))
    windowHandle()->setTransientParent(modal);
  return QMainWindow::event(event);
}

} // namespace platform
