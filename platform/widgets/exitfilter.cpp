#include "platform/widgets/exitfilter.h"

#include <QFocusEvent>

namespace platform {

namespace {

class ExitFilter : public QObject {
public:
  explicit ExitFilter(QWidget* widget) : QObject(widget) {
    setObjectName(QStringLiteral("platform_exitfilter"));
    widget->installEventFilter(this);
  }

  static ExitFilter* of(QWidget* widget) {
    auto* filter =
        widget->findChild<ExitFilter*>(QStringLiteral("platform_exitfilter"), Qt::FindDirectChildrenOnly);
    return filter ? filter : new ExitFilter(widget);
  }

  std::function<void()> handler;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusOut || !handler) return false;
    // A closed window's controls lose the focus as the window goes: no exit
    // then, and its form may be half destroyed.
    if (!static_cast<QWidget*>(watched)->isVisible()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // The focus stays with the control while another window or a popup is up.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    handler();
    return false;
  }
};

} // namespace

void onExit(QWidget* widget, std::function<void()> handler) {
  ExitFilter::of(widget)->handler = std::move(handler);
}

} // namespace platform
