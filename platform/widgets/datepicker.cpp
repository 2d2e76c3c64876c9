#include "platform/widgets/datepicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace platform {

namespace {

// A click into the date selects the part under the pointer (day, month or
// year), as ticking selects the day: the digits typed next replace it. With
// only a cursor placed, they would be refused or land in the wrong part. A
// drag keeps the text it selected; the calendar arrow lies outside the text.
class SectionOnClick : public QObject {
public:
  SectionOnClick(QDateEdit* edit, QLineEdit* text) : QObject(edit), edit_(edit) {
    text->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      clicking_ = mouse->button() == Qt::LeftButton;
      pressedAt_ = mouse->position().toPoint();
      return false;
    }
    case QEvent::MouseMove:
      if ((static_cast<QMouseEvent*>(event)->position().toPoint() - pressedAt_).manhattanLength() >=
          QApplication::startDragDistance())
        clicking_ = false;
      return false;
    case QEvent::MouseButtonDblClick:
      clicking_ = false;
      return false;
    case QEvent::MouseButtonRelease:
      return released(watched, static_cast<QMouseEvent*>(event));
    default:
      return false;
    }
  }

private:
  bool released(QObject* watched, QMouseEvent* event) {
    if (replaying_ || !clicking_ || event->button() != Qt::LeftButton) return false;
    clicking_ = false;
    // The text field ends its own click first: a click into a selection
    // clears it on the release, which would undo a selection made before.
    replaying_ = true;
    QCoreApplication::sendEvent(watched, event);
    replaying_ = false;
    const auto* text = static_cast<QLineEdit*>(watched);
    if (!text->hasSelectedText() && edit_->currentSection() != QDateTimeEdit::NoSection)
      edit_->setSelectedSection(edit_->currentSection());
    return true;
  }

  QDateEdit* edit_;
  QPoint pressedAt_;
  bool clicking_ = false;
  bool replaying_ = false;
};

} // namespace

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent), check_(new QCheckBox(this)), edit_(new QDateEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(check_);
  layout->addWidget(edit_, 1);
  edit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  edit_->setCalendarPopup(true);
  edit_->setDate(QDate::currentDate());
  check_->hide();
  setFocusProxy(edit_);
  if (auto* text = edit_->findChild<QLineEdit*>()) new SectionOnClick(edit_, text);
  connect(edit_, &QDateEdit::dateChanged, this, [this] { emit changed(); });
  connect(check_, &QCheckBox::toggled, this, [this](bool on) {
    updateEnabled();
    // The operator ticks the date to type it: the digits typed next go into
    // the day, not to the box, where they would be lost.
    if (on && check_->hasFocus()) {
      edit_->setFocus(Qt::OtherFocusReason);
      edit_->setSelectedSection(QDateTimeEdit::DaySection);
    }
    emit changed();
  });
}

void DatePicker::setShowCheckBox(bool on) {
  check_->setVisible(on);
  updateEnabled();
}

bool DatePicker::showCheckBox() const {
  return !check_->isHidden();
}

void DatePicker::setChecked(bool on) {
  const QSignalBlocker blocker(check_);
  check_->setChecked(on);
  updateEnabled();
}

bool DatePicker::checked() const {
  return check_->isChecked();
}

void DatePicker::setDate(const QDate& date) {
  const QSignalBlocker blocker(edit_);
  edit_->setDate(date);
}

QDate DatePicker::date() const {
  return edit_->date();
}

QString DatePicker::text() const {
  return edit_->date().toString(QStringLiteral("dd.MM.yyyy"));
}

void DatePicker::updateEnabled() {
  edit_->setEnabled(!showCheckBox() || checked());
}

} // namespace platform
