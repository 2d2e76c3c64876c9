#pragma once
// What the engine reads and writes: a table's rows as a snapshot, and the
// catalog that finds a table by the name a statement gives.
#include "platform/core/sql/ast.h"
#include "platform/core/sql/value.h"

#include <memory>
#include <vector>

namespace platform::sql {

struct Column {
  QString name;
  FieldType type = FieldType::Character;
  int size = 0;
  int decimals = 0;
  bool computed = false; // a result column that no field gives
};

// Rows that stay readable as they are, whatever later happens to the file.
class RowSource {
public:
  virtual ~RowSource() = default;
  virtual const std::vector<Column>& columns() const = 0;
  virtual int rowCount() const = 0;
  virtual Value value(int row, int column) const = 0;
  // Position of the row in its file (deleted rows counted), for writes.
  virtual int recordNumber(int row) const { return row; }

  int columnIndex(const QString& name) const; // case-insensitive; -1 when missing
};

// The changes of one INSERT, UPDATE or DELETE, gathered before anything is
// written; rows are those of the snapshot the statement read.
struct ChangeSet {
  std::vector<int> deleted;                                // snapshot rows
  std::vector<std::pair<int, std::vector<Value>>> updated; // snapshot row, all its new values
  std::vector<std::vector<Value>> inserted;                // all values of each new row
  int affected() const { return int(deleted.size() + updated.size() + inserted.size()); }
};

class Catalog {
public:
  virtual ~Catalog() = default;
  // The table's rows; throws platform::Error when there is no such table.
  virtual std::shared_ptr<const RowSource> read(const TableRef& table) = 0;
  // Applies every change or, on failure, none (throws platform::Error).
  virtual void apply(const TableRef& table, const RowSource& snapshot, const ChangeSet& changes) = 0;
};

// A table held in memory: the rows of a query result and of tests.
class MemorySource : public RowSource {
public:
  explicit MemorySource(std::vector<Column> columns) : columns_(std::move(columns)) {}
  const std::vector<Column>& columns() const override { return columns_; }
  int rowCount() const override { return int(rows_.size()); }
  Value value(int row, int column) const override { return rows_[row][column]; }
  void addRow(std::vector<Value> row) { rows_.push_back(std::move(row)); }
  std::vector<std::vector<Value>>& rows() { return rows_; }

private:
  std::vector<Column> columns_;
  std::vector<std::vector<Value>> rows_;
};

} // namespace platform::sql
