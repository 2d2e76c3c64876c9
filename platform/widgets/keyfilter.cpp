#include "platform/widgets/keyfilter.h"

#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/core/textutil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace platform {

namespace {

// Qt gives a character to Delete, Tab and Escape, which type nothing into a
// field: they pass by the key-press handlers, whose guards would refuse them
// (Delete would not delete, Tab not move on, Escape not reach the form).
bool typesCharacter(const QKeyEvent* event) {
  if (event->text().isEmpty()) return false;
  switch (event->key()) {
  case Qt::Key_Delete:
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Escape:
    return false;
  default:
    return true;
  }
}

class KeyFilter : public QObject {
public:
  explicit KeyFilter(QWidget* widget) : QObject(widget) {
    setObjectName(QStringLiteral("platform_keyfilter"));
    widget->installEventFilter(this);
  }

  static KeyFilter* find(QWidget* widget) {
    return widget->findChild<KeyFilter*>(QStringLiteral("platform_keyfilter"), Qt::FindDirectChildrenOnly);
  }
  static KeyFilter* of(QWidget* widget) {
    KeyFilter* filter = find(widget);
    return filter ? filter : new KeyFilter(widget);
  }

  KeyPressHandler press;
  KeyDownHandler down;
  bool forwarding = false; // a child forwards its keys through runKeyHandlers

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    // A key typed into a child that forwards its keys here (a grid's cell
    // editor) was handled on its way in; one the child leaves climbs to the
    // owner and is not handled twice.
    auto* owner = static_cast<QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    if (forwarding && focus && focus != owner && owner->isAncestorOf(focus)) return false;
    return handle(watched, static_cast<QKeyEvent*>(event));
  }

public:
  // True when the key is dropped or replaced.
  bool handle(QObject* watched, QKeyEvent* keyEvent) {
    if (replaying_) return false;
    // A handler that opens a form or a box runs its loop inside this filter.
    // The widget the key went to may go there (a grid's cell editor closes as
    // the focus leaves it), or this filter's own widget with the filter: the
    // key then ends here, touching neither. The handlers are copied, since a
    // filter that goes takes its members with it.
    const QPointer<QObject> target(watched);
    const QPointer<KeyFilter> self(this);
    const auto gone = [&] { return !target || !self; };
    // Every key handler runs under the command guard, here once for all: an
    // error is the guard's box and never unwinds through Qt's key delivery.
    // The key of a handler that failed ends with the box.
    if (down) {
      const KeyDownHandler handler = down;
      int key = keyEvent->key();
      const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
      const bool ran = runGuarded(kListsCaption, [&] { handler(key, modifiers); });
      if (gone() || !ran || key == 0) return true;
    }
    if (press && typesCharacter(keyEvent)) {
      const KeyPressHandler handler = press;
      const QChar typed = keyEvent->text().at(0);
      QChar key = typed;
      const bool ran = runGuarded(kListsCaption, [&] { handler(key); });
      if (gone() || !ran || key.isNull()) return true;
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

// A line edit shows a line break as a blank but keeps it in its text; this
// validator makes the text what it shows, the cursor staying where it was.
class OneLineValidator : public QValidator {
public:
  using QValidator::QValidator;

  State validate(QString& input, int& pos) const override {
    if (!hasLineBreak(input)) return Acceptable;
    // A cursor between CR and LF stands after the pair, which is one blank.
    if (pos > 0 && pos < input.size() && input[pos - 1] == QLatin1Char('\r') &&
        input[pos] == QLatin1Char('\n'))
      ++pos;
    pos = int(lineBreaksAsBlanks(input.left(pos)).size());
    input = lineBreaksAsBlanks(input);
    return Acceptable;
  }
};

} // namespace

void keepOneLine(QLineEdit* field) {
  field->setValidator(new OneLineValidator(field));
}

bool runKeyHandlers(QWidget* owner, QObject* target, QKeyEvent* event) {
  KeyFilter* filter = KeyFilter::find(owner);
  if (!filter) return false;
  filter->forwarding = true;
  return filter->handle(target, event);
}

void onKeyPress(QWidget* widget, KeyPressHandler handler) {
  KeyFilter::of(widget)->press = std::move(handler);
}

void onKeyDown(QWidget* widget, KeyDownHandler handler) {
  KeyFilter::of(widget)->down = std::move(handler);
}

} // namespace platform
