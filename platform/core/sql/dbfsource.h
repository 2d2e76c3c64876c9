#pragma once
// The local-SQL engine over dBase files: snapshots of tables read whole, the
// catalog that finds a statement's tables on disk, and the change counter that
// lets every dataset on a file notice what another one wrote.
#include "platform/core/dbf.h"
#include "platform/core/sql/source.h"

#include <atomic>

namespace platform::sql {

FieldType fieldType(char dbfType);
std::vector<Column> columnsOf(const DbfTable& table);

// Every row of a table (deleted rows left out), copied into memory with its
// memo texts, so that it stays readable after the file is replaced or changed.
class DbfSnapshot : public RowSource {
public:
  explicit DbfSnapshot(DbfTable& table);
  const std::vector<Column>& columns() const override { return columns_; }
  int rowCount() const override { return int(records_.size()); }
  Value value(int row, int column) const override;
  int recordNumber(int row) const override { return records_[row]; }

private:
  std::vector<Column> columns_;
  std::vector<int> offsets_;
  std::vector<int> memoSlot_; // column -> index among memo columns, -1 for others
  int memoColumns_ = 0;
  QByteArray cells_;            // the fields of every row, trailing blanks dropped
  std::vector<quint32> starts_; // per row: where each field starts in cells_, then its end
  std::vector<int> records_;    // row -> record number in the file
  std::vector<QString> memo_;   // rowCount x memoColumns
};

// Value of one field from its bytes in a record.
Value decodeField(const Column& column, const char* bytes, int length);
// The same from the text the table layer gives.
Value valueFromText(const Column& column, const QString& text);

// Tables of statements: a quoted name is a full Windows path, a bare name a
// file "<name>.dbf" of the database folder (the current folder when empty).
class DbfCatalog : public Catalog {
public:
  DbfCatalog(const QString& statement, const QString& databaseDir)
      : statement_(statement), dir_(databaseDir) {}
  std::shared_ptr<const RowSource> read(const TableRef& table) override;
  void apply(const TableRef& table, const RowSource& snapshot, const ChangeSet& changes) override;

  QString windowsPath(const TableRef& table) const;

private:
  QString hostPath(const TableRef& table) const; // throws when the table does not exist
  QString statement_;
  QString dir_;
};

// Change counter of a table file, shared by everything open on it and raised
// by every write that goes through datasets and statements.
using TableCounter = std::shared_ptr<std::atomic<quint64>>;
TableCounter tableCounter(const QString& hostPath);
inline void touchTable(const QString& hostPath) {
  ++*tableCounter(hostPath);
}

// Size, modification time and file identity, to notice writes made around
// this layer (a file copied over the table).
struct FileStamp {
  qint64 size = -1;
  qint64 mtimeNs = 0;
  quint64 inode = 0;
  quint64 device = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const QString& hostPath);

} // namespace platform::sql
