// Datasets: a cursor over the rows of a table file or of a query result, with
// an edit buffer. Tables read and write through the dBase layer; queries hold
// the rows their SELECT read.
#include "platform/core/dataset.h"

#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/sql/dbfsource.h"
#include "platform/core/sql/engine.h"
#include "platform/core/text.h"
#include "platform/core/textutil.h"

#include <QFileInfo>
#include <QPointer>
#include <functional>
#include <limits>

namespace platform {

using sql::Value;

namespace {

bool isNumber(const sql::Column& c) {
  return c.type == FieldType::Numeric || c.type == FieldType::Float;
}

// A field's text as the dataset gives it: numbers with the decimal separator
// of the operator's locale.
QString shownText(const sql::Column& c, QString text) {
  return isNumber(c) ? withDecimalSeparator(std::move(text)) : text;
}

// Encodes into a buffer of its own first, so that `out` stays as it was when the text has a
// character the code page cannot hold.
bool appendEncoded(const QString& text, QByteArray& out) {
  QByteArray bytes;
  if (!tryToCp1251(text, bytes)) return false;
  out += bytes;
  return true;
}

// Where a dataset's rows come from. Records are numbered as in the file
// (deleted ones included); a query's rows are its records.
class Backend {
public:
  virtual ~Backend() = default;
  virtual const std::vector<sql::Column>& columns() const = 0;
  virtual int recordCount() const = 0;
  virtual bool isDeleted(int rec) = 0;
  virtual QString text(int rec, int col) = 0;
  virtual void readText(int rec, int col, QString& into) { into = text(rec, col); }
  virtual bool appendCp1251(int rec, int col, QByteArray& out) { return appendEncoded(text(rec, col), out); }
  // False means that there are no stored bytes to show and `bytes` is left alone; the caller then
  // has to take the text another way.
  virtual bool storedCp1251(int rec, int col, QByteArrayView& bytes) { return false; }
  virtual Value value(int rec, int col) = 0;
  // True when another writer changed the rows since they were read; thorough
  // also looks at the file itself.
  virtual bool stale(bool thorough) { return false; }
  virtual void reload() {}
  // Where the rows are, after "в": "таблице <path>", "результате запроса".
  virtual QString name() const = 0;

  // A backend that overrides none of the methods from here on is read-only: each one that would
  // change rows throws. endBulk and flush do nothing instead, because DataSet::close calls endBulk
  // on whatever backend it holds.
  virtual bool writable() const { return false; }
  virtual void startEdit(int rec) { readOnly(); }
  virtual QString bufferText(int col) { return QString(); }
  virtual void setBufferText(int col, const QString& value) { readOnly(); }
  virtual int postBuffer() { readOnly(); }
  virtual void remove(int rec) { readOnly(); }
  virtual void beginBulk() { readOnly(); }
  // Writes what a bulk collected; called before the dataset closes.
  virtual void endBulk() {}
  // Puts the rows written so far on the disk.
  virtual void flush() {}

protected:
  [[noreturn]] void readOnly() const {
    throw Error(QStringLiteral("Набор данных %1 только для чтения").arg(name()));
  }
};

class TableBackend : public Backend {
public:
  TableBackend(const QString& winPath, bool readOnly) : winPath_(winPath), readOnly_(readOnly) {
    host_ = toHostPath(winPath);
    if (!QFileInfo(host_).isFile()) throw Error(QStringLiteral("Таблица не найдена: %1").arg(winPath));
    counter_ = sql::tableCounter(host_);
    openFile();
  }
  const std::vector<sql::Column>& columns() const override { return columns_; }
  int recordCount() const override { return table_->recordCount(); }
  bool isDeleted(int rec) override { return table_->isDeleted(rec); }
  QString text(int rec, int col) override { return shownText(columns_[col], table_->text(rec, col)); }
  void readText(int rec, int col, QString& into) override {
    table_->text(rec, col, into);
    if (isNumber(columns_[col])) into = withDecimalSeparator(std::move(into));
  }
  bool appendCp1251(int rec, int col, QByteArray& out) override {
    // The decimal separator is the operator's, whatever the code page holds.
    if (isNumber(columns_[col])) return appendEncoded(text(rec, col), out);
    table_->appendCp1251(rec, col, out);
    return true;
  }
  // Gives a view and no copy, so the bytes belong to someone else and must be used before the
  // table moves on. Other field types answer false, as their shown text is made from the stored
  // one.
  bool storedCp1251(int rec, int col, QByteArrayView& bytes) override {
    if (columns_[col].type != FieldType::Character) return false;
    bytes = table_->storedText(rec, col);
    return true;
  }
  Value value(int rec, int col) override { return sql::valueFromText(columns_[col], table_->text(rec, col)); }
  // The counter is compared first and costs no look at the file, which is what single steps such
  // as next() use. The file's stamp is taken only for a thorough check, as first(), last() and
  // locate() ask for.
  bool stale(bool thorough) override {
    return counter_->load() != seen_ || (thorough && sql::fileStamp(host_) != stamp_);
  }
  void reload() override {
    // Rows that a bulk has collected must be written before openFile puts a new table object in
    // place of the one collecting them.
    endBulk();
    openFile();
  }
  QString name() const override { return QStringLiteral("таблице ") + winPath_; }

  bool writable() const override { return !readOnly_; }
  void startEdit(int rec) override {
    if (readOnly_) readOnly();
    // The edit works on a copy of the record, or on a blank one when `rec` is negative; the table
    // is not touched until postBuffer. editRec_ remembers which of the two it was.
    buffer_ = rec >= 0 ? table_->record(rec) : table_->blankRecord();
    editRec_ = rec;
  }
  QString bufferText(int col) override { return shownText(columns_[col], table_->text(buffer_, col)); }
  void setBufferText(int col, const QString& value) override { table_->setText(buffer_, col, value); }
  // Returns the number of the record written: the edited one, or for a new row the number that
  // append gave it, which DataSet::post puts into its list of shown rows.
  int postBuffer() override {
    const bool current = beforeWrite();
    int rec = editRec_;
    if (rec >= 0)
      table_->update(rec, buffer_);
    else
      rec = table_->append(buffer_);
    afterWrite(current);
    return rec;
  }
  void remove(int rec) override {
    if (readOnly_) readOnly();
    const bool current = beforeWrite();
    table_->setDeleted(rec);
    afterWrite(current);
  }
  void beginBulk() override {
    if (readOnly_) readOnly();
    table_->beginBulkAppend();
    bulk_ = true;
  }
  void endBulk() override {
    // close, reload and flush all come through here, so a call with no bulk running must do
    // nothing. The stamp is taken after the rows are written, else our own rows would later look
    // like someone else's.
    if (!bulk_) return;
    table_->endBulkAppend();
    bulk_ = false;
    stamp_ = sql::fileStamp(host_);
  }
  void flush() override {
    endBulk();
    table_->flush();
  }

private:
  void openFile() {
    // The counter and the stamp are read before the table is opened. A write that falls in between
    // then makes the next check find the rows stale; read afterwards, it would pass unnoticed.
    seen_ = counter_->load();
    stamp_ = sql::fileStamp(host_);
    table_ = std::make_unique<DbfTable>(host_, readOnly_ ? DbfTable::ReadOnly : DbfTable::ReadWrite);
    columns_ = sql::columnsOf(*table_);
  }
  // A write by someone else since we read: take the header's count again so
  // that an append lands after their rows. Returns whether we were current.
  bool beforeWrite() {
    const bool current = !stale(false);
    if (!current) table_->refresh();
    return current;
  }
  // Counts our write so that other datasets on this table see it. With seen_ and the counter both
  // at 5, a write makes both 6 and nothing is read again. Had another writer already moved the
  // counter to 6, ours makes it 7 while seen_ stays 5, so the next move still takes up the other's
  // rows.
  void afterWrite(bool current) {
    const quint64 now = ++*counter_;
    if (current) seen_ = now;                   // our own write needs no re-read
    if (!bulk_) stamp_ = sql::fileStamp(host_); // a bulk takes it once, at its end
  }

  QString winPath_;
  QString host_;
  bool readOnly_;
  sql::TableCounter counter_;
  // The counter's value when the rows were last known to be current; any difference from the
  // counter means a re-read.
  quint64 seen_ = 0;
  sql::FileStamp stamp_;
  std::unique_ptr<DbfTable> table_;
  std::vector<sql::Column> columns_;
  DbfRecord buffer_;
  int editRec_ = -1;
  bool bulk_ = false;
};

// Rows of a finished SELECT, shared and constant. It overrides no writing method, so edits throw,
// and it is never stale: a move does not run the statement again, only DataSet::refresh does.
class QueryBackend : public Backend {
public:
  explicit QueryBackend(std::shared_ptr<const sql::RowSource> rows) : rows_(std::move(rows)) {}
  const std::vector<sql::Column>& columns() const override { return rows_->columns(); }
  int recordCount() const override { return rows_->rowCount(); }
  bool isDeleted(int) override { return false; }
  QString text(int rec, int col) override {
    const Value v = rows_->value(rec, col);
    if (v.kind != Value::Kind::Number) return sql::toText(v);
    // A field's column reads as the field does, every stored digit kept; a
    // computed one rounded to the digits that carry its value.
    const sql::Column& c = rows_->columns()[col];
    const bool field = !c.computed && isNumber(c);
    return withDecimalSeparator(field ? sql::formatNumber(v.num, c.decimals) : sql::formatNumber(v.num));
  }
  Value value(int rec, int col) override { return rows_->value(rec, col); }
  QString name() const override { return QStringLiteral("результате запроса"); }

private:
  std::shared_ptr<const sql::RowSource> rows_;
};

// The records of a backend as the expression evaluator reads them.
class BackendRows : public sql::RowSource {
public:
  // Rows are numbered here as the backend's records, deleted ones included, and not as places in
  // the list of shown rows. The backend is held by reference and must outlive this object.
  explicit BackendRows(Backend& b) : b_(b) {}
  const std::vector<sql::Column>& columns() const override { return b_.columns(); }
  int rowCount() const override { return b_.recordCount(); }
  Value value(int row, int column) const override { return b_.value(row, column); }

private:
  Backend& b_;
};

} // namespace

struct DataSet::Impl {
  // Set by the constructors of Table and Query. It reads the names and options when it is called,
  // so what was set after construction counts at the next open.
  std::function<std::unique_ptr<Backend>()> makeBackend;
  std::unique_ptr<Backend> backend;
  DataSetState state = DataSetState::Inactive;
  // Three numberings meet here: recNo counts from 1, `cur` from 0, and the values are record
  // numbers. With records 0 to 4 and record 1 deleted the list is {0, 2, 3, 4}, so recNo 2 is cur
  // 1 and record 2.
  std::vector<int> visible; // records shown, in order
  int cur = -1;             // index in visible; -1 when empty
  // Set by the moves and not worked out from `cur`: standing on the last row does not by itself
  // mean eof, a step that could not go its whole way does.
  bool bof = true, eof = true;
  int insertAt = 0; // where an inserted row goes in visible
  bool modified = false;
  std::vector<std::unique_ptr<Field>> fields;
  QString filterText;
  bool filtered = false;

  // Table
  QString tableName;
  bool readOnly = false;
  // Query
  QString sql;
  QString databaseDir;
  sql::Params params;

  bool isQuery = false; // refresh runs the statement again

  struct PendingWriter {
    // Becomes null when the owner is destroyed, so its writer is passed over instead of running on
    // a dead object.
    QPointer<QObject> owner;
    std::function<void()> write;
  };
  std::vector<PendingWriter> pendingWriters;

  int currentRecord() const { return cur >= 0 && cur < int(visible.size()) ? visible[cur] : -1; }
  const sql::Column& column(int index) const { return backend->columns()[index]; }
  void prepareMove(DataSet* q, bool thorough);
  void keepPosition(int rec, int old);
};

// ---------------------------------------------------------------- Field

Field::Field(DataSet* owner, int index) : owner_(owner), index_(index) {}

QString Field::name() const {
  return owner_->d->column(index_).name;
}
int Field::size() const {
  return owner_->d->column(index_).size;
}
int Field::decimals() const {
  return owner_->d->column(index_).decimals;
}
int Field::index() const {
  return index_;
}
FieldType Field::type() const {
  return owner_->d->column(index_).type;
}

// While a row is edited or inserted the text comes from the edit buffer, whatever `cur` is; an
// inserted row has no record yet. With no current row the text is empty.
QString Field::asString() const {
  DataSet::Impl& d = *owner_->d;
  if (d.state == DataSetState::Edit || d.state == DataSetState::Insert) return d.backend->bufferText(index_);
  const int rec = d.currentRecord();
  return rec >= 0 ? d.backend->text(rec, index_) : QString();
}

// Gives the same text as asString, but hands the caller's string down to be filled, so that a loop
// over many rows can use one string again.
void Field::readString(QString& into) const {
  DataSet::Impl& d = *owner_->d;
  if (d.state == DataSetState::Edit || d.state == DataSetState::Insert) {
    into = d.backend->bufferText(index_);
    return;
  }
  const int rec = d.currentRecord();
  if (rec >= 0)
    d.backend->readText(rec, index_, into);
  else
    into.resize(0);
}

bool Field::appendCp1251(QByteArray& bytes) const {
  DataSet::Impl& d = *owner_->d;
  if (d.state == DataSetState::Edit || d.state == DataSetState::Insert)
    return appendEncoded(d.backend->bufferText(index_), bytes);
  const int rec = d.currentRecord();
  // Having no current row counts as success with nothing appended; false is left for text that
  // cannot be encoded.
  return rec < 0 || d.backend->appendCp1251(rec, index_, bytes);
}

bool Field::storedCp1251(QByteArrayView& bytes) const {
  DataSet::Impl& d = *owner_->d;
  // In an edit or insert the current text is in the buffer, so the stored bytes could be out of
  // date; the answer is then false.
  if (d.state != DataSetState::Browse) return false;
  const int rec = d.currentRecord();
  return rec >= 0 && d.backend->storedCp1251(rec, index_, bytes);
}

void Field::setAsString(const QString& value) {
  DataSet::Impl& d = *owner_->d;
  if (d.state == DataSetState::Inactive) throw Error(QStringLiteral("Набор данных закрыт"));
  // The first change in Browse starts the edit by itself. On an empty dataset edit() turns into an
  // append, and on a read-only one it throws before the state changes.
  if (d.state == DataSetState::Browse) owner_->edit();
  d.backend->setBufferText(index_, value);
  // Set after the buffer has taken the value: one that the buffer refuses by throwing does not
  // mark the row as changed. prepareMove and refresh choose between post and cancel by this flag.
  d.modified = true;
  emit owner_->rowChanged();
}

namespace {
Value fieldValue(const Field& f) {
  const QString text = f.asString();
  sql::Column c;
  c.type = f.type();
  const Value v = sql::valueFromText(c, text);
  // A null value from text that is not blank means that the text could not be read as the field's
  // type; a blank text is a plain null.
  if (v.isNull() && !text.trimmed().isEmpty())
    throw Error(QStringLiteral("Значение \"%1\" поля %2 не подходит для этого типа").arg(text, f.name()));
  return v;
}
} // namespace

int Field::asInteger() const {
  const QString text = asString().trimmed();
  if (text.isEmpty()) return 0;
  const std::optional<Value> v = sql::textToNumber(text);
  if (!v || v->isNull())
    throw Error(QStringLiteral("Значение \"%1\" поля %2 не целое число").arg(text, name()));
  // The upper bound is the largest int plus one, 2147483648, and is itself excluded, so
  // 2147483647.5 passes and is cut to 2147483647. The test is written as a negation so that a NaN
  // fails it too. The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (!(v->num >= double(std::numeric_limits<int>::min()) &&
        v->num < double(std::numeric_limits<int>::max()) + 1))
    throw Error(QStringLiteral("Значение \"%1\" поля %2 слишком велико").arg(text, name()));
  return int(v->num);
}

double Field::asFloat() const {
  const QString text = asString().trimmed();
  if (text.isEmpty()) return 0;
  const std::optional<Value> v = sql::textToNumber(text);
  if (!v || v->isNull()) throw Error(QStringLiteral("Значение \"%1\" поля %2 не число").arg(text, name()));
  return v->num;
}

QDate Field::asDate() const {
  const QString text = asString();
  // Blank text gives an invalid QDate and no error; asInteger and asFloat likewise give 0 for it.
  if (text.trimmed().isEmpty()) return QDate();
  const std::optional<Value> v = sql::textToDate(text);
  if (!v) throw Error(QStringLiteral("Значение \"%1\" поля %2 не дата").arg(text, name()));
  return v->toDate();
}

bool Field::asBoolean() const {
  // A logical field throws on text that does not fit its type. Other types are read leniently:
  // text that is no truth value counts as false.
  if (type() == FieldType::Logical) return fieldValue(*this).num != 0;
  const std::optional<Value> v = sql::textToBool(asString());
  return v && v->num != 0;
}

void Field::setAsInteger(int value) {
  setAsString(QString::number(value));
}
void Field::setAsFloat(double value) {
  setAsString(sql::formatNumber(value));
}
void Field::setAsDate(const QDate& value) {
  setAsString(formatDate(value));
}
void Field::setAsBoolean(bool value) {
  setAsString(value ? QStringLiteral("T") : QStringLiteral("F"));
}
bool Field::isNull() const {
  return asString().isEmpty();
}
void Field::clear() {
  setAsString(QString());
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet() : d(std::make_unique<Impl>()) {}
DataSet::~DataSet() = default;

namespace {

// Records that are not deleted and pass the filter.
std::vector<int> visibleRecords(Backend& b, const QString& filterText, bool filtered) {
  std::vector<int> out;
  const int n = b.recordCount();
  out.reserve(n);
  if (!filtered || filterText.trimmed().isEmpty()) {
    for (int r = 0; r < n; ++r)
      if (!b.isDeleted(r)) out.push_back(r);
    return out;
  }
  // The filter is parsed and bound to the columns once, then tested on each record. A faulty one
  // throws here, before the caller has taken over a new list.
  sql::ExprPtr expr = sql::parseExpression(filterText);
  BackendRows rows(b);
  const sql::Scope scope{{QString(), &rows}};
  sql::bindExpr(*expr, scope, {}, filterText);
  const sql::Evaluator ev(filterText, scope);
  for (int r = 0; r < n; ++r)
    if (!b.isDeleted(r) && ev.test(*expr, &r)) out.push_back(r);
  return out;
}

} // namespace

void DataSet::open() {
  if (d->state != DataSetState::Inactive) return;
  if (!d->makeBackend) throw Error(QStringLiteral("Набор данных не настроен"));
  // The backend and the list of rows are built in locals first. If the table is missing or the
  // filter does not fit its columns, the exception leaves the dataset closed and unchanged.
  std::unique_ptr<Backend> backend = d->makeBackend();
  std::vector<int> visible = visibleRecords(*backend, d->filterText, d->filtered);
  d->backend = std::move(backend);
  d->visible = std::move(visible);
  // The dataset owns its fields from open to close, so a Field pointer kept past a close dangles.
  // A refresh keeps them, as they hold just an index into the backend's columns.
  d->fields.clear();
  for (int i = 0; i < int(d->backend->columns().size()); ++i)
    d->fields.emplace_back(new Field(this, i));
  d->state = DataSetState::Browse;
  d->cur = d->visible.empty() ? -1 : 0;
  d->bof = true;
  d->eof = d->visible.empty();
  emit stateChanged();
  emit dataReloaded();
  emit rowMoved();
}

void DataSet::close() {
  if (d->state == DataSetState::Inactive) return;
  // Must run while the backend still exists, since it writes the rows of a bulk. An edit or insert
  // under way is not posted by a close: its changes are dropped.
  d->backend->endBulk();
  d->state = DataSetState::Inactive;
  d->modified = false;
  d->backend.reset();
  d->fields.clear();
  d->visible.clear();
  d->cur = -1;
  d->bof = d->eof = true;
  emit stateChanged();
}

bool DataSet::active() const {
  return d->state != DataSetState::Inactive;
}

namespace {

[[noreturn]] void inactive() {
  throw Error(QStringLiteral("Набор данных закрыт"));
}

} // namespace

// Leaves edit or insert (posting changes) and takes up rows another writer
// posted; called before every move.
void DataSet::Impl::prepareMove(DataSet* q, bool thorough) {
  if (state == DataSetState::Inactive) inactive();
  if (state != DataSetState::Browse) {
    // Changes are posted, but an insert in which nothing was set is cancelled, so that moving off
    // it leaves no blank row in the table.
    if (modified)
      q->post();
    else
      q->cancel();
  }
  if (backend->stale(thorough)) {
    // The record number and the place are taken before the re-read, while they still belong to the
    // old list.
    const int rec = currentRecord();
    const int old = cur;
    backend->reload();
    visible = visibleRecords(*backend, filterText, filtered);
    keepPosition(rec, old);
    emit q->dataReloaded();
  }
}

// After a re-read: the same record when it is still there, else the same place.
void DataSet::Impl::keepPosition(int rec, int old) {
  // With {0, 2, 5} shown and the cursor on record 2 (place 1), a re-read giving {0, 5} no longer
  // has it, so the cursor stays at place 1, now record 5. Had the last row gone, the place would
  // be drawn back to the new last row.
  const auto it = std::find(visible.begin(), visible.end(), rec);
  cur = it != visible.end() ? int(it - visible.begin()) : std::min(old, int(visible.size()) - 1);
  if (visible.empty()) {
    cur = -1;
    bof = eof = true;
  }
}

void DataSet::first() {
  d->prepareMove(this, true);
  d->cur = d->visible.empty() ? -1 : 0;
  d->bof = true;
  d->eof = d->visible.empty();
  emit rowMoved();
}

void DataSet::last() {
  d->prepareMove(this, true);
  d->cur = int(d->visible.size()) - 1;
  d->bof = d->visible.empty();
  d->eof = true;
  emit rowMoved();
}

void DataSet::next() {
  moveBy(1);
}
void DataSet::prior() {
  moveBy(-1);
}

// Returns the signed distance really moved. With 5 rows and cur 3, moveBy(3) stops at 4, moves 1
// and sets eof because 1 < 3. A next() on the last row moves 0 and sets eof without rowMoved, so a
// loop until eof handles the last row as well. A distance of 0 leaves both flags alone.
int DataSet::moveBy(int distance) {
  d->prepareMove(this, false);
  const int n = int(d->visible.size());
  if (n == 0) {
    d->bof = d->eof = true;
    return 0;
  }
  const int target = std::clamp(d->cur + distance, 0, n - 1);
  const int moved = target - d->cur;
  d->cur = target;
  if (distance > 0) {
    d->bof = false;
    d->eof = moved < distance;
  } else if (distance < 0) {
    d->eof = false;
    d->bof = moved > distance;
  }
  if (moved != 0) emit rowMoved();
  return moved;
}

bool DataSet::bof() const {
  return d->bof;
}
bool DataSet::eof() const {
  return d->eof;
}

int DataSet::recNo() const {
  // An inserted row is not in the list before it is posted, so it has no number here; insertRecNo
  // tells where it will go.
  if (d->state == DataSetState::Inactive || d->state == DataSetState::Insert) return 0;
  return d->cur + 1;
}

int DataSet::insertRecNo() const {
  if (d->state != DataSetState::Insert) return 0;
  return std::clamp(d->insertAt, 0, int(d->visible.size())) + 1;
}

// Reads any shown row without moving the cursor or sending a signal. The row under edit is read
// from the buffer, so a grid shows what has been typed so far; a number out of range gives an
// empty text.
QString DataSet::textAt(int recNo, int fieldIndex) const {
  if (d->state == DataSetState::Inactive) inactive();
  field(fieldIndex); // throws for a field that is not there
  if (recNo < 1 || recNo > int(d->visible.size())) return QString();
  if (d->state == DataSetState::Edit && recNo - 1 == d->cur) return d->backend->bufferText(fieldIndex);
  return d->backend->text(d->visible[recNo - 1], fieldIndex);
}

void DataSet::setRecNo(int recNo) {
  d->prepareMove(this, false);
  // Checked after prepareMove, because a re-read can change the number of rows. A number out of
  // range leaves the cursor where it was, though an open edit has been posted by then.
  if (recNo < 1 || recNo > int(d->visible.size())) return;
  d->cur = recNo - 1;
  d->bof = d->eof = false;
  emit rowMoved();
}

int DataSet::recordCount() const {
  if (d->state == DataSetState::Inactive) return 0;
  // Although const, this may read the rows again and send dataReloaded. It is held to Browse
  // because prepareMove would otherwise post or cancel the operator's edit just for asking the
  // count.
  if (d->state == DataSetState::Browse && d->backend->stale(false))
    d->prepareMove(const_cast<DataSet*>(this), false);
  return int(d->visible.size());
}

bool DataSet::isEmpty() const {
  return recordCount() == 0;
}

void DataSet::refresh() {
  if (d->state == DataSetState::Inactive) inactive();
  if (d->state != DataSetState::Browse) {
    if (d->modified)
      post();
    else
      cancel();
  }
  const int rec = d->currentRecord();
  const int old = d->cur;
  // The new result and its list are complete before the old ones are replaced, so a statement that
  // fails leaves the old rows in place. A query's record numbers are places in its result, so
  // keepPosition then keeps the place, whichever row is now there.
  if (d->isQuery) {
    // A query runs its statement again.
    std::unique_ptr<Backend> backend = d->makeBackend();
    d->visible = visibleRecords(*backend, d->filterText, d->filtered);
    d->backend = std::move(backend);
  } else {
    // Reads again without asking whether the rows are stale.
    d->backend->reload();
    d->visible = visibleRecords(*d->backend, d->filterText, d->filtered);
  }
  d->keepPosition(rec, old);
  emit dataReloaded();
  emit rowMoved();
}

int DataSet::fieldCount() const {
  return int(d->fields.size());
}

Field* DataSet::field(int index) const {
  if (index < 0 || index >= int(d->fields.size()))
    throw Error(QStringLiteral("Нет поля с номером %1").arg(index));
  return d->fields[index].get();
}

Field* DataSet::findField(const QString& name) const {
  const QString n = name.trimmed();
  for (const auto& f : d->fields)
    if (f->name().compare(n, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

Field* DataSet::fieldByName(const QString& name) const {
  Field* f = findField(name);
  if (!f) {
    // A closed dataset has no fields, so every name fails there. Telling this apart gives the
    // right message, and the backend, which is gone by then, is not asked for its name.
    if (d->state == DataSetState::Inactive) inactive();
    throw Error(QStringLiteral("Поле %1 не найдено в %2").arg(name, d->backend->name()));
  }
  return f;
}

QStringList DataSet::fieldNames() const {
  QStringList out;
  for (const auto& f : d->fields)
    out << f->name();
  return out;
}

DataSetState DataSet::state() const {
  return d->state;
}

void DataSet::append() {
  d->prepareMove(this, false);
  // startEdit comes before the state is changed: on a read-only dataset it throws and Browse
  // stays. The list of rows is not touched until post, so cancel has nothing to take out of it.
  d->backend->startEdit(-1);
  d->insertAt = int(d->visible.size());
  d->state = DataSetState::Insert;
  d->modified = false;
  emit stateChanged();
  emit rowChanged();
}

void DataSet::insert() {
  d->prepareMove(this, false);
  d->backend->startEdit(-1);
  // The new row goes before the current one; with no rows `cur` is -1 and the row goes to place 0.
  d->insertAt = std::max(d->cur, 0);
  d->state = DataSetState::Insert;
  d->modified = false;
  emit stateChanged();
  emit rowChanged();
}

void DataSet::edit() {
  if (d->state == DataSetState::Inactive) inactive();
  if (d->state != DataSetState::Browse) return;
  // Rows posted by another writer are taken up before the record is copied into the buffer, so
  // that the edit starts from current values.
  d->prepareMove(this, false);
  if (d->visible.empty()) { // editing an empty dataset adds its first row
    append();
    return;
  }
  d->backend->startEdit(d->currentRecord());
  d->state = DataSetState::Edit;
  d->modified = false;
  emit stateChanged();
}

void DataSet::addPendingWriter(QObject* owner, std::function<void()> write) {
  // Keeps one writer for each owner: registering again replaces the earlier one and moves it to
  // the end of the order. Entries whose owner has been destroyed are dropped along the way.
  removePendingWriter(owner);
  d->pendingWriters.push_back({owner, std::move(write)});
}

void DataSet::removePendingWriter(QObject* owner) {
  auto& writers = d->pendingWriters;
  writers.erase(std::remove_if(writers.begin(), writers.end(),
                               [owner](const auto& w) { return !w.owner || w.owner == owner; }),
                writers.end());
}

void DataSet::writePendingTexts() {
  // A writer may change the list (a control bound anew): run a copy.
  const std::vector<Impl::PendingWriter> writers = d->pendingWriters;
  for (const Impl::PendingWriter& w : writers)
    if (w.owner) w.write();
}

void DataSet::post() {
  if (d->state == DataSetState::Inactive) inactive();
  // Must come before the test for Browse: a control may hold text not yet handed over, and writing
  // it through setAsString can itself start the edit that is to be posted.
  writePendingTexts();
  if (d->state == DataSetState::Browse) return;
  // When this throws, the state and the buffer are still those of the edit, so the caller can
  // correct a value and post again or cancel.
  const int rec = d->backend->postBuffer();
  if (d->state == DataSetState::Insert) {
    d->insertAt = std::clamp(d->insertAt, 0, int(d->visible.size()));
    // The table appends at its end, but the row is shown where it was inserted. With records {0,
    // 1, 2} and an insert at place 1, the list becomes {0, 3, 1, 2}; a re-read puts it back in the
    // file's order, {0, 1, 2, 3}. The filter is not tested here, so a posted row stays shown until
    // the list is built again.
    d->visible.insert(d->visible.begin() + d->insertAt, rec);
    d->cur = d->insertAt;
    d->bof = d->eof = false;
  }
  d->state = DataSetState::Browse;
  d->modified = false;
  emit stateChanged();
  emit rowChanged();
  emit rowMoved();
}

void DataSet::cancel() {
  if (d->state != DataSetState::Edit && d->state != DataSetState::Insert) return;
  // The buffer is left as it is; the next startEdit overwrites it.
  d->state = DataSetState::Browse;
  d->modified = false;
  emit stateChanged();
  emit rowChanged();
}

void DataSet::deleteRecord() {
  if (d->state == DataSetState::Inactive) inactive();
  if (d->state == DataSetState::Insert) {
    cancel();
    return;
  }
  // Cancelled first, or prepareMove would post the changes of a row that is about to be deleted.
  if (d->state == DataSetState::Edit) cancel();
  d->prepareMove(this, false);
  if (d->visible.empty()) throw Error(QStringLiteral("Нет записи для удаления в %1").arg(d->backend->name()));
  d->backend->remove(d->currentRecord());
  // Taken out after the backend has marked the record, so a failed removal leaves the row shown.
  // `cur` now stands on the row that followed, so a loop that deletes needs no next().
  d->visible.erase(d->visible.begin() + d->cur);
  const int n = int(d->visible.size());
  // With 3 rows and the cursor at 2, deleting leaves 2 rows and moves the cursor to 1, with eof
  // set so that a loop over the rows ends.
  if (d->cur >= n) { // the last row went: nothing follows
    d->cur = n - 1;
    d->eof = true;
  }
  if (n == 0) d->bof = d->eof = true;
  emit dataReloaded();
  emit rowMoved();
}

namespace {

bool locateMatch(const Field& f, const QString& value, int options) {
  const QString text = f.asString();
  const bool partial = options & LocatePartialKey;
  const Qt::CaseSensitivity cs = (options & LocateCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // Numbers are compared by value, so 5 finds 5.00, and an empty field does not match a number.
  // When the value sought is blank or no number, the comparison of texts below decides; a partial
  // search goes straight to the texts.
  if (!partial && (f.type() == FieldType::Numeric || f.type() == FieldType::Float)) {
    const auto a = sql::textToNumber(text), b = sql::textToNumber(value);
    if (a && b && !b->isNull()) return !a->isNull() && a->num == b->num;
  }
  if (!partial && f.type() == FieldType::Date) {
    const auto a = sql::textToDate(text), b = sql::textToDate(value);
    if (a && b && !b->isNull()) return a->num == b->num && !a->isNull();
  }
  if (partial) return text.startsWith(value, cs);
  return text.compare(value, cs) == 0;
}

} // namespace

// Searches the shown rows from the first one, wherever the cursor is, and stops at the first row
// in which every field matches. Values beyond the number of fields are ignored.
bool DataSet::locate(const QString& fieldNames, const QStringList& values, int options) {
  d->prepareMove(this, true);
  std::vector<Field*> fs;
  for (const QString& n : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    fs.push_back(fieldByName(n));
  if (fs.empty()) throw Error(QStringLiteral("Не заданы поля поиска"));
  if (values.size() < int(fs.size()))
    throw Error(QStringLiteral("Для поиска по %1 задано %2 значений").arg(fieldNames).arg(values.size()));
  const int saved = d->cur;
  for (int i = 0; i < int(d->visible.size()); ++i) {
    // Field::asString reads the current row, so the cursor itself is moved along. No signal is
    // sent until a row matches, and without a match the old place is put back.
    d->cur = i;
    bool all = true;
    for (size_t k = 0; k < fs.size() && all; ++k)
      all = locateMatch(*fs[k], values[int(k)], options);
    if (all) {
      d->bof = d->eof = false;
      emit rowMoved();
      return true;
    }
  }
  d->cur = saved;
  return false;
}

void DataSet::setFilter(const QString& expression) {
  if (expression == d->filterText) return;
  // Parsed just to refuse bad syntax while the old filter is still in force. Blank text means no
  // filter and is not parsed, so a constant stands in for it. Whether the columns exist shows when
  // the filter is bound to the rows.
  sql::parseExpression(expression.trimmed().isEmpty() ? QStringLiteral("true") : expression);
  d->filterText = expression;
  if (d->filtered && active()) refresh();
}

QString DataSet::filter() const {
  return d->filterText;
}

void DataSet::setFiltered(bool on) {
  if (on == d->filtered) return;
  d->filtered = on;
  if (active()) {
    // refresh builds the new list but tries to keep the current record; first() then puts the
    // cursor at the top. A changed filter text, by contrast, keeps the record when it is still
    // shown.
    refresh();
    first();
  }
}

bool DataSet::filtered() const {
  return d->filtered;
}

// ---------------------------------------------------------------- Table

Table::Table(const QString& winPath, QObject* parent) {
  setParent(parent);
  d->tableName = winPath;
  d->makeBackend = [this]() -> std::unique_ptr<Backend> {
    if (d->tableName.trimmed().isEmpty()) throw Error(QStringLiteral("Не задано имя таблицы"));
    return std::make_unique<TableBackend>(d->tableName, d->readOnly);
  };
}

void Table::setTableName(const QString& winPath) {
  // An open backend keeps the file it was made for, so the dataset is closed before the name
  // changes; the new name counts at the next open.
  close();
  d->tableName = winPath;
}

QString Table::tableName() const {
  return d->tableName;
}

void Table::setReadOnly(bool readOnly) {
  close();
  d->readOnly = readOnly;
}

bool Table::readOnly() const {
  return d->readOnly;
}

bool Table::exists() const {
  if (d->tableName.trimmed().isEmpty()) return false;
  try {
    return QFileInfo(toHostPath(d->tableName)).isFile();
  } catch (const Error&) {
    return false;
  }
}

void Table::beginBulkAppend() {
  if (d->state == DataSetState::Inactive) inactive();
  d->backend->beginBulk();
}

void Table::endBulkAppend() {
  // No error on a closed table, since close() has already ended the bulk.
  if (d->state == DataSetState::Inactive) return;
  d->backend->endBulk();
}

void Table::flush() {
  if (d->state == DataSetState::Inactive) inactive();
  d->backend->flush();
}

// ---------------------------------------------------------------- Query

Query::Query(QObject* parent) {
  setParent(parent);
  d->isQuery = true;
  d->makeBackend = [this]() -> std::unique_ptr<Backend> {
    // Parsed on every open and refresh, so a faulty statement is reported there and not by setSql.
    sql::Statement st = sql::parseStatement(d->sql);
    if (st.kind != sql::Statement::Kind::Select)
      throw Error(
          sql::sqlErrorMessage(d->sql, 0, QStringLiteral("оператор без результата выполняется execSql")));
    sql::DbfCatalog catalog(d->sql, d->databaseDir);
    return std::make_unique<QueryBackend>(sql::runSelect(st, catalog, d->params));
  };
}

void Query::setSql(const QString& statement) {
  // Values bound earlier stay bound when the statement changes.
  close();
  d->sql = statement;
}

QString Query::sql() const {
  return d->sql;
}

void Query::setDatabaseDir(const QString& winFolder) {
  close();
  d->databaseDir = winFolder;
}

void Query::bindValue(const QString& name, const QVariant& value) {
  // Names are kept in upper case without the colon, so ":from", "from" and "FROM" are one
  // parameter and the last value bound to it counts. An open query is not closed: the value takes
  // effect at its next open or refresh.
  QString key = name.toUpper();
  if (key.startsWith(QLatin1Char(':'))) key.remove(0, 1);
  d->params.insert(key, sql::fromVariant(value));
}

// The dataset stays closed afterwards. A SELECT is run as well, but just its row count is returned
// and the rows are dropped.
int Query::execSql() {
  close();
  sql::Statement st = sql::parseStatement(d->sql);
  sql::DbfCatalog catalog(d->sql, d->databaseDir);
  if (st.kind == sql::Statement::Kind::Select) return sql::runSelect(st, catalog, d->params)->rowCount();
  return sql::runModify(st, catalog, d->params);
}

QString sqlQuote(const QString& value) {
  QString out = value;
  // A quote inside the value is doubled, so that it does not end the literal: it's becomes
  // 'it''s'.
  out.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QStringList rowTexts(const DataSet& data) {
  QStringList texts;
  for (int i = 0; i < data.fieldCount(); ++i)
    texts << data.field(i)->asString();
  return texts;
}

void restoreRowTexts(DataSet& data, const QStringList& texts) {
  // Leaves an open edit first, so that the comparison below reads the stored row and not the
  // buffer.
  if (data.state() != DataSetState::Browse) data.cancel();
  QList<int> changed;
  for (int i = 0; i < data.fieldCount() && i < texts.size(); ++i)
    if (data.field(i)->asString() != texts[i]) changed << i;
  // A row that already has these texts is neither edited nor posted. Otherwise just the fields
  // that differ are written, matched by their position; texts beyond the last field are ignored.
  if (changed.isEmpty()) return;
  data.edit();
  for (int i : changed)
    data.field(i)->setAsString(texts[i]);
  data.post();
}

} // namespace platform
