#include "platform/widgets/datasource.h"

#include "platform/core/dialogs.h"
#include "platform/core/error.h"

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

void FieldLink::setDataSource(DataSource* source) {
  for (const auto& c : connections_)
    disconnect(c);
  connections_.clear();
  source_ = source;
  if (source) {
    for (auto signal : {&DataSource::dataSetChanged, &DataSource::rowMoved, &DataSource::rowChanged,
                        &DataSource::stateChanged, &DataSource::dataReloaded})
      connections_ << connect(source, signal, this, [this] {
        if (!writing_) emit changed();
      });
    connections_ << connect(source, &QObject::destroyed, this, [this] { emit changed(); });
  }
  emit changed();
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
    if (f->asString() != text) f->setAsString(text);
  } catch (const Error& e) {
    ok = false;
    if (showError) showDataError(e.message());
  }
  writing_ = false;
  return ok;
}

void showDataError(const QString& message) {
  dialogs().message(message, QStringLiteral("Ошибка"), Buttons::Ok, Icon::Error);
}

bool isControlFocusChange(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace platform
