#include "form_driver.h"

#include "platform/widgets/dragdrop.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>

namespace {
struct PendingAct {
  QString what;
  std::source_location where;
};

// The acts of untilDone still polling.
std::map<QTimer*, PendingAct>& pendingActs() {
  static std::map<QTimer*, PendingAct> acts;
  return acts;
}

// Ends one window as a driver must, whatever the window's own code does: a
// dialog is done with Rejected, without the question its close may ask;
// another window is closed. One still shown then (a close or a done that
// does nothing) is hidden, which ends a dialog's loop too.
void endWindow(QWidget* window) {
  const QPointer<QWidget> shown(window);
  if (auto* dialog = qobject_cast<QDialog*>(window))
    dialog->done(QDialog::Rejected);
  else
    window->close();
  if (shown && shown->isVisible()) shown->hide();
}

// Ends a modal window a test left open: first every modal window above it,
// the topmost first, then the window itself, so the loops that wait for them
// return.
void closeModal(QWidget* window) {
  const QPointer<QWidget> target(window);
  for (int above = 0; above < 100; ++above) { // each one ended is hidden: the stack is finite
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == target) break;
    endWindow(modal);
  }
  if (target) endWindow(target);
}

// The watch of failIfLeftOpen: a child of the window, so it goes with it; a
// hide of the window ends it.
class LeftOpenWatch : public QObject {
public:
  LeftOpenWatch(QWidget* window, int timeoutMs, const QString& what, std::source_location where)
      : QObject(window), window_(window), what_(what), where_(where), timeoutMs_(timeoutMs) {
    window->installEventFilter(this);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      ADD_FAILURE_AT(where_.file_name(), int(where_.line()))
          << "The window was still open " << timeoutMs_ << " ms after " << what_.toStdString();
      finish();
      closeModal(window_);
    });
    timer_.start(timeoutMs);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) finish();
    return false;
  }

private:
  void finish() {
    timer_.stop();
    window_->removeEventFilter(this);
    deleteLater();
  }

  QWidget* window_;
  QTimer timer_;
  QString what_;
  std::source_location where_;
  int timeoutMs_;
};
} // namespace

void failIfLeftOpen(QWidget* window, int timeoutMs, const QString& what, std::source_location where) {
  if (window->isVisible()) new LeftOpenWatch(window, timeoutMs, what, where);
}

ModalShowings::ModalShowings(std::function<QWidget*()> find, std::function<void(QWidget&, int)> act,
                             int showings, int timeoutMs, const QString& what, std::source_location where)
    : find_(std::move(find)), act_(std::move(act)), showings_(showings), timeoutMs_(timeoutMs), what_(what),
      where_(where) {
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
  timer_.start(10);
}

ModalShowings::~ModalShowings() {
  timer_.stop();
  if (count_ < showings_)
    ADD_FAILURE_AT(where_.file_name(), int(where_.line()))
        << "Only " << count_ << " of " << showings_ << " showings came for " << what_.toStdString();
}

bool ModalShowings::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && driven_.removeAll(watched) > 0) watched->removeEventFilter(this);
  return false;
}

void ModalShowings::poll() {
  const QPointer<QWidget> shown = find_();
  if (!shown || !shown->isVisible() || driven_.contains(shown.data())) return;
  driven_.append(shown.data());
  shown->installEventFilter(this);
  // One gone without hiding must not match another made at its address.
  QObject::connect(shown, &QObject::destroyed, this, [this](QObject* gone) { driven_.removeAll(gone); });
  const int showing = count_++;
  if (showing >= showings_) {
    ADD_FAILURE_AT(where_.file_name(), int(where_.line()))
        << "The window came up again (showing " << count_ << ") after the " << showings_ << " that "
        << what_.toStdString() << " drives";
    closeModal(shown);
    return;
  }
  // Not called again from a loop the act itself runs (a window it opens, a
  // wait for the window manager).
  timer_.stop();
  act_(*shown, showing);
  if (shown) failIfLeftOpen(shown, timeoutMs_, what_, where_);
  timer_.start();
}

int execWhile(QDialog& dialog, const std::function<void()>& action, int timeoutMs,
              std::source_location where) {
  bool ran = false;
  QTimer start;
  start.setSingleShot(true);
  QObject::connect(&start, &QTimer::timeout, &dialog, [&ran, &action] {
    ran = true;
    action();
  });
  start.start(0);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&dialog, where] {
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << "The dialog \"" << dialog.windowTitle().toStdString() << "\" was still open";
    closeModal(&dialog);
  });
  watchdog.start(timeoutMs);
  const int result = dialog.exec();
  if (!ran)
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << "The dialog \"" << dialog.windowTitle().toStdString() << "\" ended before the action on it ran";
  return result;
}

void untilDone(const std::function<bool()>& act, int timeoutMs, const QString& what,
               std::source_location where) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  pendingActs()[timer] = {what, where};
  QObject::connect(timer, &QObject::destroyed, [timer, clock] {
    pendingActs().erase(timer);
    delete clock;
  });
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act, timeoutMs, what, where] {
    // Not called again from a loop the act itself runs (a window it opens).
    timer->stop();
    const bool done = act();
    if (!done && clock->elapsed() < timeoutMs) {
      timer->start();
      return;
    }
    if (!done)
      ADD_FAILURE_AT(where.file_name(), int(where.line()))
          << "Nothing to act on within " << timeoutMs << " ms for " << what.toStdString();
    pendingActs().erase(timer);
    timer->deleteLater();
  });
  timer->start(10);
}

void failActsNotDone() {
  // Taken first: deleting a timer erases it from the map.
  const std::map<QTimer*, PendingAct> acts = std::exchange(pendingActs(), {});
  for (const auto& [timer, act] : acts) {
    ADD_FAILURE_AT(act.where.file_name(), int(act.where.line()))
        << "The test ended before " << act.what.toStdString() << " ran";
    delete timer;
  }
}

void typeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // Each key goes where the focus is when it is inside the widget (an editor
    // the first key opened, say), as typing does.
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && widget->isAncestorOf(focus) ? focus : widget;
    const Qt::Key key = c.unicode() < 0x80 && c.isPrint() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
  }
}

bool dragAndDrop(QWidget* source, QAbstractItemView* target, const QPoint& pos) {
  std::unique_ptr<QMimeData> data(platform::dragMimeData(source));
  QWidget* viewport = target->viewport();
  QDragEnterEvent enter(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &move);
  if (!move.isAccepted()) {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    return false;
  }
  QDropEvent drop(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}
