#include "platform/widgets/datasource.h"

#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/fieldinput.h"
#include "platform/core/textutil.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace platform {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(DataSet* dataSet, QObject* parent) : QObject(parent) {
  setDataSet(dataSet);
}

void DataSource::setDataSet(DataSet* dataSet) {
  for (const auto& c : connections_)
    disconnect(c);
  connections_.clear();
  dataSet_ = dataSet;
  if (dataSet) {
    connections_ << connect(dataSet, &DataSet::rowMoved, this, &DataSource::rowMoved)
                 << connect(dataSet, &DataSet::rowChanged, this, &DataSource::rowChanged)
                 << connect(dataSet, &DataSet::stateChanged, this, &DataSource::stateChanged)
                 << connect(dataSet, &DataSet::dataReloaded, this, &DataSource::dataReloaded)
                 << connect(dataSet, &QObject::destroyed, this, [this] {
                      connections_.clear();
                      emit dataSetChanged();
                    });
  }
  emit dataSetChanged();
}

void DataSource::setAutoEdit(bool on) {
  autoEdit_ = on;
  emit stateChanged();
}

DataSetState DataSource::state() const {
  return dataSet_ ? dataSet_->state() : DataSetState::Inactive;
}

FieldLink::FieldLink(QWidget* control) : QObject(control) {}

FieldLink::~FieldLink() {
  if (enrolled_) enrolled_->removePendingWriter(this);
}

void FieldLink::setDataSource(DataSource* source) {
  for (const auto& c : connections_)
    disconnect(c);
  connections_.clear();
  source_ = source;
  pending_ = false;
  if (source) {
    // A text typed for a row is dropped when another row (or another
    // dataset) is shown, or the edit ends without a post.
    for (auto signal : {&DataSource::dataSetChanged, &DataSource::rowMoved, &DataSource::dataReloaded})
      connections_ << connect(source, signal, this, [this] {
        pending_ = false;
        enrol();
        if (!writing_) emit changed();
      });
    connections_ << connect(source, &DataSource::stateChanged, this, [this] {
      const DataSetState state = source_ ? source_->state() : DataSetState::Inactive;
      if (state != DataSetState::Edit && state != DataSetState::Insert) pending_ = false;
      if (!writing_) emit changed();
    });
    connections_ << connect(source, &DataSource::rowChanged, this, [this] {
      if (!writing_) emit changed();
    });
    connections_ << connect(source, &QObject::destroyed, this, [this] {
      pending_ = false;
      emit changed();
    });
  }
  enrol();
  emit changed();
}

void FieldLink::enrol() {
  DataSet* set = source_ ? source_->dataSet() : nullptr;
  if (set == enrolled_) return;
  if (enrolled_) enrolled_->removePendingWriter(this);
  enrolled_ = set;
  if (set) set->addPendingWriter(this, [this] { writeBeforePost(); });
}

void FieldLink::setFieldName(const QString& name) {
  fieldName_ = name;
  emit changed();
}

Field* FieldLink::field() const {
  DataSet* set = source_ ? source_->dataSet() : nullptr;
  if (!set || !set->active() || fieldName_.isEmpty()) return nullptr;
  return set->findField(fieldName_);
}

QString FieldLink::text() const {
  const Field* f = field();
  return f ? f->asString() : QString();
}

bool FieldLink::canModify() const {
  DataSet* set = source_ ? source_->dataSet() : nullptr;
  if (!field()) return false;
  if (qobject_cast<Query*>(set)) return false; // query results are read-only
  if (auto* table = qobject_cast<Table*>(set); table && table->readOnly()) return false;
  return source_->autoEdit() || set->state() == DataSetState::Edit || set->state() == DataSetState::Insert;
}

bool FieldLink::write(const QString& text, bool showError) {
  Field* f = field();
  if (!f) return false;
  writing_ = true;
  bool ok = true;
  try {
    store(text);
  } catch (const Error& e) {
    ok = false;
    if (showError) showDataError(e.message());
  }
  writing_ = false;
  return ok;
}

void FieldLink::store(const QString& text) {
  Field* f = field();
  if (!f) return;
  const QString fault = controlCharacterFault(f->name(), text, multiLine_);
  if (!fault.isEmpty()) throw Error(fault);
  if (f->asString() != text) f->setAsString(text);
}

bool FieldLink::typed(const QString& text) {
  Field* f = field();
  if (!f) return false;
  // The field's own text back again (an edit undone, a limit set): taken as
  // it is, so that an old value nobody changed never stops a save.
  if (f->asString() == text) {
    pending_ = false;
    return true;
  }
  writing_ = true;
  try {
    store(text);
    pending_ = false;
  } catch (const Error&) {
    pending_ = true;
  }
  // A text held back is still an edit of the row: the form asks to save it.
  if (pending_ && source_->state() == DataSetState::Browse) try {
      source_->dataSet()->edit();
    } catch (const Error& e) {
      showDataError(e.message());
    }
  writing_ = false;
  return !pending_;
}

bool FieldLink::writePending(bool showError) {
  if (!pending_) return true;
  if (!textOf_ || !write(textOf_(), showError)) return false;
  pending_ = false;
  return true;
}

void FieldLink::writeBeforePost() {
  if (!pending_ || !textOf_ || !field()) return;
  writing_ = true;
  try {
    store(textOf_());
  } catch (const Error&) {
    writing_ = false;
    bringBack();
    throw;
  }
  writing_ = false;
  pending_ = false;
  emit changed(); // the field's own spelling of the text
}

bool FieldLink::leave() {
  if (writePending(true)) return true;
  QTimer::singleShot(0, this, [this] { bringBack(); });
  return false;
}

// The refused control takes the focus back. It leaves the control that has
// it as a window takes it, so that this one runs no exit of its own, and the
// pages of tabs that hide the refused control are shown first (a hidden
// control takes no focus).
void FieldLink::bringBack() {
  auto* control = static_cast<QWidget*>(parent());
  if (control->hasFocus()) return;
  if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == control->window())
    control->window()->setFocus(Qt::ActiveWindowFocusReason);
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
    QWidget* up = w->parentWidget();
    if (auto* stack = qobject_cast<QStackedWidget*>(up)) {
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        tabs->setCurrentWidget(w);
      else
        stack->setCurrentWidget(w);
    }
  }
  control->setFocus(Qt::ActiveWindowFocusReason);
}

void showDataError(const QString& message) {
  dialogs().message(message, QStringLiteral("Ошибка"), Buttons::Ok, Icon::Error);
}

bool isControlFocusChange(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace platform
