#include "platform/widgets/keyfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform {

namespace {

class KeyFilter : public QObject {
public:
  explicit KeyFilter(QWidget* widget) : QObject(widget) {
    setObjectName(QStringLiteral("platform_keyfilter"));
    widget->installEventFilter(this);
  }

  static KeyFilter* of(QWidget* widget) {
    auto* filter =
        widget->findChild<KeyFilter*>(QStringLiteral("platform_keyfilter"), Qt::FindDirectChildrenOnly);
    return filter ? filter : new KeyFilter(widget);
  }

  KeyPressHandler press;
  KeyDownHandler down;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || replaying_) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (down) {
      int key = keyEvent->key();
      down(key, keyEvent->modifiers());
      if (key == 0) return true;
    }
    if (press && !keyEvent->text().isEmpty()) {
      const QChar typed = keyEvent->text().at(0);
      QChar key = typed;
      press(key);
      if (key.isNull()) return true;
      if (key != typed) {
        // The handler typed another character: deliver that one instead.
        QKeyEvent replaced(QEvent::KeyPress, keyEvent->key(), keyEvent->modifiers(), QString(key),
                           keyEvent->isAutoRepeat());
        replaying_ = true;
        QCoreApplication::sendEvent(watched, &replaced);
        replaying_ = false;
        return true;
      }
    }
    return false;
  }

private:
  bool replaying_ = false;
};

} // namespace

void onKeyPress(QWidget* widget, KeyPressHandler handler) {
  KeyFilter::of(widget)->press = std::move(handler);
}

void onKeyDown(QWidget* widget, KeyDownHandler handler) {
  KeyFilter::of(widget)->down = std::move(handler);
}

} // namespace platform
