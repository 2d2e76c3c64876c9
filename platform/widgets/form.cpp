#include "platform/widgets/form.h"

#include "platform/core/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>

namespace platform {

Form::Form(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

Form::~Form() {
  // The form's own parts are gone by now, but a form destroyed while shown
  // hides only in QDialog's destructor, and its children are destroyed after
  // that: a field losing the focus or a child signalling as it goes must not
  // reach the form's handlers.
  const QList<QObject*> children = findChildren<QObject*>();
  for (QObject* child : children)
    disconnect(child, nullptr, this, nullptr);
}

void Form::setModalResult(int result) {
  modalResult_ = result;
  if (result == mrNone) return;
  done(result);
}

void Form::setCloseBox(bool on) {
  closeBox_ = on;
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowCloseButtonHint, on);
  // Without a close box the window has no system menu either.
  flags.setFlag(Qt::WindowSystemMenuHint, on);
  const bool wasVisible = isVisible();
  setWindowFlags(flags);
  if (wasVisible) show();
}

void Form::setCancelButton(QAbstractButton* button) {
  cancelButton_ = button;
}

QMenuBar* Form::menuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    attachMenuBar();
  }
  return menuBar_;
}

void Form::attachMenuBar() {
  if (menuBar_ && layout() && layout()->menuBar() != menuBar_) layout()->setMenuBar(menuBar_);
}

void Form::done(int result) {
  modalResult_ = result;
  setResult(result);
  if (!isVisible()) return; // nothing to close: the result is only recorded
  emit closed();
  if (inShow_) {
    // Ended while being shown (a show handler gave up): exec() has not started
    // its loop yet, so end the form from that loop.
    QMetaObject::invokeMethod(
        this, [this, result] { QDialog::done(result); }, Qt::QueuedConnection);
    return;
  }
  QDialog::done(result);
}

void Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  attachMenuBar();
  if (!event->spontaneous()) {
    modalResult_ = mrNone;
    inShow_ = true;
    emit shown();
    inShow_ = false;
  }
}

void Form::closeEvent(QCloseEvent* event) {
  if (!isVisible()) {
    event->accept();
    return;
  }
  if (closeResult_ == mrNone) {
    event->ignore();
    return;
  }
  done(closeResult_);
  event->accept();
}

void Form::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    if (cancelButton_ && cancelButton_->isVisible() && cancelButton_->isEnabled()) {
      cancelButton_->click();
      return;
    }
    event->ignore();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
      button->click();
      return;
    }
    event->ignore();
    return;
  default:
    QDialog::keyPressEvent(event);
  }
}

void Form::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
}

bool Form::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) attachMenuBar();
  return QDialog::event(event);
}

void markMandatory(QLabel* label, bool on) {
  QFont font = label->font();
  font.setBold(on);
  label->setFont(font);
  QPalette palette = label->palette();
  if (on) {
    palette.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    label->setPalette(palette);
  } else {
    label->setPalette(QPalette()); // the parent's colours again
  }
}

QFont boldFont(QFont font) {
  font.setBold(true);
  return font;
}

} // namespace platform
