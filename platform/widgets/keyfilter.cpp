#include "platform/widgets/keyfilter.h"

#include "platform/core/dialogs.h"
#include "platform/core/fieldinput.h"
#include "platform/core/guard.h"
#include "platform/core/textutil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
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
// It serves a text set by the program; what the operator brings in is made
// one line before it reaches the field (OneLineInput).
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

// The "Paste" of a line edit's own menu: named so by newer Qt, known by its
// text (as the line edit translates it) before.
QAction* pasteAction(const QMenu& menu) {
  if (auto* named = menu.findChild<QAction*>(QStringLiteral("edit-paste"))) return named;
  const QString text = QLineEdit::tr("&Paste");
  for (QAction* action : menu.actions())
    if (action->text() == text || action->text().startsWith(text + QLatin1Char('\t'))) return action;
  return nullptr;
}

// A paste, a middle click's selection or a drop that holds a line break or a
// TAB, made one line before the field takes it. Left to the field, it would be cut to
// the field's width with its breaks still in it, and the validator's new text
// would clear the field's undo steps, so that Ctrl+Z could not take it back.
// Text without a break goes the field's own way.
class OneLineInput : public QObject {
public:
  // keys is the widget the keys of the field go to: the field, or the combo
  // box whose line it is, which hands them to the field past its filters.
  OneLineInput(QLineEdit* field, QWidget* keys) : QObject(field), field_(field) {
    field->installEventFilter(this);
    if (keys != field) keys->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::KeyPress:
      return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && paste(QClipboard::Clipboard);
    case QEvent::MouseButtonRelease:
      return watched == field_ && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
             QGuiApplication::clipboard()->supportsSelection() && paste(QClipboard::Selection);
    case QEvent::ContextMenu:
      return watched == field_ && contextMenu(static_cast<QContextMenuEvent*>(event));
    case QEvent::Drop:
      return watched == field_ && drop(static_cast<QDropEvent*>(event));
    default:
      return false;
    }
  }

private:
  // False when the field's own paste is to run: nothing to make one line.
  bool paste(QClipboard::Mode mode) {
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (field_->isReadOnly() || !hasPastedBreak(text)) return false;
    if (mode == QClipboard::Selection) field_->deselect(); // it goes where the click put the cursor
    endUndoStep();
    field_->insert(pastedAsOneLine(text));
    endUndoStep();
    return true;
  }

  // The field's menu, whose "Paste" pastes as the keys do.
  bool contextMenu(const QContextMenuEvent* event) {
    QMenu* menu = field_->createStandardContextMenu();
    if (!menu) return false;
    if (QAction* action = pasteAction(*menu)) {
      disconnect(action, &QAction::triggered, field_, nullptr);
      connect(action, &QAction::triggered, field_, [this] {
        if (!paste(QClipboard::Clipboard)) field_->paste();
      });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    return true;
  }

  // The same drop with its text made one line; it comes back through this
  // filter without a break and goes the field's own way.
  bool drop(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (field_->isReadOnly() || !data || !data->hasText() || !hasPastedBreak(data->text())) return false;
    QMimeData line;
    line.setText(pastedAsOneLine(data->text()));
    QDropEvent oneLine(event->position(), event->possibleActions(), &line, event->buttons(),
                       event->modifiers());
    oneLine.setDropAction(event->dropAction());
    QCoreApplication::sendEvent(field_, &oneLine);
    event->setDropAction(oneLine.dropAction());
    event->setAccepted(oneLine.isAccepted());
    return true;
  }

  // The field keeps its undo steps apart where its cursor moves, as its own
  // paste does: a move there and back ends the step, the selection kept.
  void endUndoStep() {
    const QString text = field_->text();
    if (text.isEmpty()) return;
    const int cursor = field_->cursorPosition();
    const int start = field_->selectionStart();
    const int length = int(field_->selectedText().size());
    field_->setCursorPosition(cursor > 0 ? cursor - 1 : cursor + 1);
    if (length == 0)
      field_->setCursorPosition(cursor);
    else if (cursor == start)
      field_->setSelection(start + length, -length);
    else
      field_->setSelection(start, length);
  }

  QLineEdit* field_;
};

// The key filter of a widget handles its keys before the one-line paste does:
// Qt asks the filter installed last first.
void keysFirst(QWidget* widget) {
  if (KeyFilter* keys = KeyFilter::find(widget)) {
    widget->removeEventFilter(keys);
    widget->installEventFilter(keys);
  }
}

} // namespace

void keepOneLine(QLineEdit* field) {
  field->setValidator(new OneLineValidator(field));
  new OneLineInput(field, field);
  keysFirst(field);
}

void keepOneLine(QComboBox* box) {
  QLineEdit* line = box->lineEdit();
  if (!line) return;
  line->setValidator(new OneLineValidator(line));
  new OneLineInput(line, box);
  keysFirst(box);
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
