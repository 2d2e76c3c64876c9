// Placeholder until the dataset implementation lands.
#include "platform/core/dataset.h"

#include "platform/core/error.h"

namespace platform {

struct DataSet::Impl {};

DataSet::DataSet() = default;
DataSet::~DataSet() = default;
Table::Table(const QString&, QObject* parent) {
  setParent(parent);
}
Query::Query(QObject* parent) {
  setParent(parent);
}

} // namespace platform

namespace platform {
QString sqlQuote(const QString& value) {
  QString out = value;
  out.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}
} // namespace platform
