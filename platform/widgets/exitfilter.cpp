#include "platform/widgets/exitfilter.h"

#include "platform/widgets/dbcontrols.h"

#include <QFocusEvent>

namespace platform {

namespace {

class ExitFilter : public QObject {
public:
  explicit ExitFilter(QWidget* widget) : QObject(widget) {
    setObjectName(QStringLiteral("platform_exitfilter"));
    // A data-aware control is left once it wrote its text into its field: its
    // handler sees the field as the control shows it, and a text the field
    // refuses gives one box, the control's own, and no exit.
    if (!onExited<DBEdit>(widget) && !onExited<DBMemo>(widget) && !onExited<DBComboBox>(widget) &&
        !onExited<DBLookupComboBox>(widget))
      widget->installEventFilter(this);
  }

  static ExitFilter* of(QWidget* widget) {
    auto* filter =
        widget->findChild<ExitFilter*>(QStringLiteral("platform_exitfilter"), Qt::FindDirectChildrenOnly);
    return filter ? filter : new ExitFilter(widget);
  }

  std::function<void()> handler;

private:
  template <class Control> bool onExited(QWidget* widget) {
    auto* control = qobject_cast<Control*>(widget);
    if (!control) return false;
    connect(control, &Control::exited, this, [this, control] {
      if (handler && control->isVisible()) handler();
    });
    return true;
  }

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
