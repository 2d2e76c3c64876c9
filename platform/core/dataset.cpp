// Placeholder until the dataset implementation lands.
#include "platform/core/dataset.h"

#include "platform/core/error.h"

namespace platform {

struct DataSet::Impl {};

DataSet::DataSet() = default;
DataSet::~DataSet() = default;
Table::Table(const QString&, QObject* parent) { setParent(parent); }
Query::Query(QObject* parent) { setParent(parent); }

} // namespace platform
