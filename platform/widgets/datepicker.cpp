#include "platform/widgets/datepicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace platform {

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
