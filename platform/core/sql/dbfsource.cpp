/*
 * Copies dBase tables into memory for the SQL engine and writes a statement's changes back.
 * DbfCatalog turns a table reference into a host file, read makes a snapshot of it, and apply maps
 * snapshot rows back to record numbers in that file. Cells stay raw bytes until they are asked for
 * and decoded. Once apply starts writing, the file's change counter is raised whether the writes
 * succeed or are undone.
 */
#include "platform/core/sql/dbfsource.h"

#include "platform/core/dbfinternal.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <functional>
#include <sys/stat.h>

namespace platform::sql {

FieldType fieldType(char t) {
  switch (t) {
  case 'N':
    return FieldType::Numeric;
  case 'F':
    return FieldType::Float;
  case 'D':
    return FieldType::Date;
  case 'L':
    return FieldType::Logical;
  case 'M':
    return FieldType::Memo;
  default:
    return FieldType::Character;
  }
}

std::vector<Column> columnsOf(const DbfTable& table) {
  std::vector<Column> out;
  for (const DbfField& f : table.fields())
    out.push_back({f.name, fieldType(f.type), f.length, f.decimals});
  return out;
}

Value decodeField(const Column& c, const char* p, int n) {
  switch (c.type) {
  case FieldType::Character: {
    return Value::text(fromCp1251(QByteArray::fromRawData(p, dbfdetail::withoutTrailingBlanks(p, n))));
  }
  case FieldType::Numeric:
  case FieldType::Float: {
    const QByteArray t = QByteArray::fromRawData(p, n).trimmed();
    // A blank number is null, not zero.
    if (t.isEmpty()) return {};
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok) return textToNumber(QString::fromLatin1(t)).value_or(Value());
    return Value::number(d);
  }
  case FieldType::Date: {
    if (n < 8) return {};
    // Gives -1 at the first character that is not a digit, so a blank date ends as null, while
    // "20240315" splits into 2024, 3 and 15.
    auto digits = [&](int from, int count) {
      int v = 0;
      for (int i = from; i < from + count; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
      }
      return v;
    };
    const int y = digits(0, 4), m = digits(4, 2), d = digits(6, 2);
    if (y < 0 || m < 0 || d < 0) return {};
    return Value::date(QDate(y, m, d));
  }
  case FieldType::Logical:
    if (n < 1) return {};
    switch (p[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return Value::boolean(true);
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return Value::boolean(false);
    // Any other mark, a blank included, is null rather than false.
    default:
      return {};
    }
  case FieldType::Memo:
    // The record's own bytes hold only a block pointer, so DbfSnapshot::value answers memo columns
    // before it gets here.
    return {};
  }
  return {};
}

Value valueFromText(const Column& c, const QString& text) {
  switch (c.type) {
  case FieldType::Character:
  case FieldType::Memo:
    return Value::text(text);
  default:
    return convertForField(Value::text(text), c.type).value_or(Value());
  }
}

namespace {

// A memo field whose block number is blank or zero has no text.
bool blankPointer(const char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] != ' ' && p[i] != '\0' && p[i] != '0') return false;
  return true;
}

} // namespace

DbfSnapshot::DbfSnapshot(DbfTable& table) : columns_(columnsOf(table)) {
  const int fieldCount = int(columns_.size());
  for (int c = 0; c < fieldCount; ++c) {
    offsets_.push_back(table.fields()[c].offset);
    // Columns of types C, M, N, M get the slots -1, 0, -1, 1, and memoColumns_ ends at 2.
    memoSlot_.push_back(columns_[c].type == FieldType::Memo ? memoColumns_++ : -1);
  }
  const int count = table.recordCount();
  const int length = table.recordLength();
  records_.reserve(count);
  // One entry more than there are fields: the extra one is the end of the last cell, so a cell's
  // length is the difference of two neighbours.
  starts_.reserve(size_t(count) * (fieldCount + 1));
  // Each field is kept without its trailing blanks, most of a record's bytes.
  auto add = [&](const char* rec, int r) {
    // Skipping deleted records makes row numbers drift from record numbers; records_ keeps the
    // link that apply needs.
    if (rec[0] == '*') return;
    records_.push_back(r);
    for (int c = 0; c < fieldCount; ++c) {
      const char* p = rec + offsets_[c];
      // A memo field records a start too, though it adds no bytes, so that the index arithmetic in
      // value is the same for all columns.
      starts_.push_back(quint32(cells_.size()));
      if (memoSlot_[c] >= 0) {
        memo_.push_back(blankPointer(p, columns_[c].size) ? QString() : table.text(r, c));
        continue;
      }
      cells_.append(p, dbfdetail::withoutTrailingBlanks(p, columns_[c].size));
    }
    starts_.push_back(quint32(cells_.size()));
  };
  // The records are read in large blocks when the file holds what the table
  // layer counted (the header's length is bytes 8-9), else one by one.
  QFile file(table.path());
  bool blocks = false;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray head = file.read(12);
    // Low byte first: bytes 0x41 0x01 give 0x0141, or 321. A head shorter than 12 bytes gives 0,
    // which rules out block reading.
    const qint64 headerLength = head.size() == 12 ? (uchar(head[8]) | (uchar(head[9]) << 8)) : 0;
    blocks =
        headerLength > 0 && file.size() >= headerLength + qint64(count) * length && file.seek(headerLength);
  }
  if (blocks) {
    // Blocks of about 1 MiB: with records of 100 bytes, 10485 at a time. The outer max keeps at
    // least one record per block when a record is longer than that.
    const int perBlock = std::max(1, (1 << 20) / std::max(length, 1));
    std::vector<char> block(size_t(perBlock) * length);
    for (int first = 0; first < count && blocks; first += perBlock) {
      const int n = std::min(perBlock, count - first);
      if (file.read(block.data(), qint64(n) * length) != qint64(n) * length) {
        blocks = false; // changed under us: start again record by record
        break;
      }
      for (int i = 0; i < n; ++i)
        add(block.data() + size_t(i) * length, first + i);
    }
  }
  if (!blocks) {
    // Earlier blocks may already have added rows; without clearing, those would appear twice.
    records_.clear();
    starts_.clear();
    cells_.clear();
    memo_.clear();
    for (int r = 0; r < count; ++r)
      add(table.rawRecord(r), r);
  }
}

Value DbfSnapshot::value(int row, int column) const {
  const Column& c = columns_[column];
  if (c.type == FieldType::Memo) return Value::text(memo_[size_t(row) * memoColumns_ + memoSlot_[column]]);
  // With 3 columns a row takes 4 entries, so row 2, column 1 starts at entry 9 and ends where
  // entry 10 begins.
  const size_t at = size_t(row) * (columns_.size() + 1) + column;
  return decodeField(c, cells_.constData() + starts_[at], int(starts_[at + 1] - starts_[at]));
}

QString DbfCatalog::windowsPath(const TableRef& t) const {
  if (t.quoted) return t.name.trimmed();
  const QString file = t.name + QStringLiteral(".dbf");
  if (dir_.isEmpty()) return file;
  return dir_.endsWith(QLatin1Char('\\')) ? dir_ + file : dir_ + QLatin1Char('\\') + file;
}

QString DbfCatalog::hostPath(const TableRef& t) const {
  const QString win = windowsPath(t);
  QString host;
  try {
    host = toHostPath(win);
  } catch (const Error& e) {
    throw Error(sqlErrorMessage(statement_, t.pos, e.message()));
  }
  if (!QFileInfo(host).isFile())
    throw Error(sqlErrorMessage(statement_, t.pos, QStringLiteral("таблица не найдена: %1").arg(win)));
  return host;
}

std::shared_ptr<const RowSource> DbfCatalog::read(const TableRef& t) {
  DbfTable table(hostPath(t), DbfTable::ReadOnly);
  return std::make_shared<DbfSnapshot>(table);
}

void DbfCatalog::apply(const TableRef& t, const RowSource& snapshot, const ChangeSet& changes) {
  const QString host = hostPath(t);
  DbfTable table(host, DbfTable::ReadWrite);
  // Every new record is built and checked first; only then is anything written.
  auto setAll = [&](DbfRecord& rec, const std::vector<Value>& values, const std::vector<Value>* old) {
    for (int c = 0; c < int(values.size()); ++c) {
      // An unchanged field is not set again, so it keeps the bytes it has in the file's record.
      if (old && (*old)[c] == values[c]) continue;
      table.setText(rec, c, toText(values[c]));
    }
  };
  std::vector<std::pair<int, DbfRecord>> updates;
  std::vector<DbfRecord> inserts;
  try {
    for (const auto& [row, values] : changes.updated) {
      const int recNo = snapshot.recordNumber(row);
      // The update starts from the record in the file, not from the decoded snapshot; only the
      // fields that differ are then replaced.
      DbfRecord rec = table.record(recNo);
      std::vector<Value> old(values.size());
      for (int c = 0; c < int(values.size()); ++c)
        old[c] = snapshot.value(row, c);
      setAll(rec, values, &old);
      updates.emplace_back(recNo, std::move(rec));
    }
    for (const std::vector<Value>& values : changes.inserted) {
      DbfRecord rec = table.blankRecord();
      setAll(rec, values, nullptr);
      inserts.push_back(std::move(rec));
    }
  } catch (const Error& e) {
    throw Error(QStringLiteral("%1\nОператор: %2").arg(e.message(), statement_.trimmed()));
  }
  // A write that fails part-way (a full disk, say) puts back what the
  // statement had already written, so it applies all its rows or none: rows it
  // appended are marked deleted, updated rows get their old bytes (their old
  // memo blocks are never overwritten), deleted rows come back.
  std::vector<int> deletedDone;
  std::vector<std::pair<int, DbfRecord>> originals;
  std::vector<int> appended;
  try {
    for (int row : changes.deleted) {
      const int recNo = snapshot.recordNumber(row);
      table.setDeleted(recNo);
      deletedDone.push_back(recNo);
    }
    for (const auto& [recNo, rec] : updates) {
      // The old record is saved before the write, so an update that fails half-way is in the undo
      // list as well.
      originals.emplace_back(recNo, table.record(recNo));
      table.update(recNo, rec);
    }
    for (const DbfRecord& rec : inserts)
      appended.push_back(table.append(rec));
  } catch (...) {
    // Each step is undone on its own: the row whose write failed may refuse
    // its undo too, and must not keep the others from theirs.
    auto undo = [](const std::function<void()>& step) {
      try {
        step();
      } catch (...) {
      }
    };
    for (int recNo : appended)
      undo([&] { table.setDeleted(recNo); });
    for (auto it = originals.rbegin(); it != originals.rend(); ++it)
      undo([&] { table.update(it->first, it->second); });
    for (int recNo : deletedDone)
      undo([&] { table.setDeleted(recNo, false); });
    touchTable(host);
    throw;
  }
  touchTable(host);
}

TableCounter tableCounter(const QString& hostPath) {
  static QMutex mutex;
  static QHash<QString, TableCounter> counters;
  const QFileInfo fi(hostPath);
  QString key = fi.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist; the absolute path then serves as
  // the key. For an existing file, links to it share one counter.
  if (key.isEmpty()) key = fi.absoluteFilePath();
  QMutexLocker lock(&mutex);
  TableCounter& c = counters[key];
  if (!c) c = std::make_shared<std::atomic<quint64>>(0);
  // The shared pointer is copied out while the lock is still held, so a later insertion that moves
  // the hash entries does not matter to the caller.
  return c;
}

FileStamp fileStamp(const QString& hostPath) {
  struct stat st {};
  FileStamp s;
  // On failure the stamp keeps its size of -1, which differs from that of any existing file.
  if (::stat(QFile::encodeName(hostPath).constData(), &st) != 0) return s;
  s.size = st.st_size;
  s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.inode = st.st_ino;
  s.device = st.st_dev;
  return s;
}

} // namespace platform::sql
