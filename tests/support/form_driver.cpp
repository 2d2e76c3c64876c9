#include "form_driver.h"

#include "platform/widgets/dragdrop.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

int execWhile(QDialog& dialog, const std::function<void()>& action, int timeoutMs) {
  QTimer::singleShot(0, &dialog, action);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&dialog] {
    ADD_FAILURE() << "The dialog \"" << dialog.windowTitle().toStdString() << "\" was still open";
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog) modal->close();
    dialog.done(QDialog::Rejected);
  });
  watchdog.start(timeoutMs);
  return dialog.exec();
}

void untilDone(const std::function<bool()>& act, int timeoutMs) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act, timeoutMs] {
    const bool done = act();
    if (!done && clock->elapsed() < timeoutMs) return;
    if (!done) ADD_FAILURE() << "Nothing to act on within " << timeoutMs << " ms";
    timer->stop();
    timer->deleteLater();
    delete clock;
  });
  timer->start(10);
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
