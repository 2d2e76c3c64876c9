// dBase III/IV tables: header and records here, value conversions in
// dbfvalue.cpp, memo blocks in dbfmemo.cpp.
#include "platform/core/dbf.h"

#include "platform/core/clock.h"
#include "platform/core/dbfinternal.h"
#include "platform/core/error.h"
#include "platform/core/flushgroup.h"
#include "platform/core/tablereplace.h"
#include "platform/core/text.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace dbfdetail;

namespace {

constexpr int kReadBufferBytes = 256 * 1024;
// Records of a bulk append written together at most.
constexpr size_t kBulkBytes = 4 * 1024 * 1024;
// The buffer of this thread's last ended bulk append, kept for the next.
thread_local std::vector<char> spareBulkBuffer;
constexpr char kEndOfFile = 0x1A;
constexpr char kHeaderEnd = 0x0D;
constexpr unsigned char kCp1251Driver = 0xC9;

quint32 le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}
quint16 le16(const unsigned char* p) {
  return quint16(p[0] | (p[1] << 8));
}
void put32(unsigned char* p, quint32 v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
  p[2] = (v >> 16) & 0xFF;
  p[3] = (v >> 24) & 0xFF;
}
void put16(unsigned char* p, quint16 v) {
  p[0] = v & 0xFF;
  p[1] = v >> 8;
}

bool knownVersion(unsigned char v) {
  switch (v) {
  case 0x03:
  case 0x04:
  case 0x05:
  case 0x83:
  case 0x8B:
  case 0xCB:
    return true;
  default:
    return false;
  }
}

void stampDate(unsigned char* p) {
  const QDate today = Clock::today();
  p[0] = static_cast<unsigned char>(today.year() - 1900);
  p[1] = static_cast<unsigned char>(today.month());
  p[2] = static_cast<unsigned char>(today.day());
}

// The 32-byte file header and the field descriptors of a new table.
QByteArray buildHeader(const QString& path, const QList<DbfField>& fields, DbfFormat format, bool memo) {
  const int headerLength = 32 + 32 * int(fields.size()) + 1;
  int recordLength = 1;
  for (const DbfField& f : fields)
    recordLength += f.length;
  if (recordLength > 0xFFFF)
    throw Error(QStringLiteral("Таблица \"%1\": слишком длинная запись").arg(shownPath(path)));
  QByteArray h(headerLength, '\0');
  auto* u = reinterpret_cast<unsigned char*>(h.data());
  u[0] = !memo ? 0x03 : format == DbfFormat::DBase4 ? 0x8B : 0x83;
  stampDate(u + 1);
  put32(u + 4, 0);
  put16(u + 8, quint16(headerLength));
  put16(u + 10, quint16(recordLength));
  u[29] = kCp1251Driver;
  for (int i = 0; i < fields.size(); ++i) {
    unsigned char* fd = u + 32 + 32 * i;
    const QByteArray name = toCp1251(fields[i].name);
    std::memcpy(fd, name.constData(), size_t(name.size()));
    fd[11] = static_cast<unsigned char>(fields[i].type);
    fd[16] = static_cast<unsigned char>(fields[i].length);
    fd[17] = static_cast<unsigned char>(fields[i].decimals);
  }
  u[headerLength - 1] = kHeaderEnd;
  return h;
}

} // namespace

namespace dbfdetail {

// Checks a field list for a new table and fills in implicit widths and offsets.
QList<DbfField> checkedFields(const QString& path, QList<DbfField> fields) {
  auto bad = [&](const QString& what) {
    return Error(QStringLiteral("Таблица \"%1\": %2").arg(shownPath(path), what));
  };
  if (fields.isEmpty()) throw bad(QStringLiteral("нет ни одного поля"));
  int offset = 1;
  for (int i = 0; i < fields.size(); ++i) {
    DbfField& f = fields[i];
    f.name = f.name.toUpper();
    if (f.name.isEmpty() || f.name.size() > 10 || !fitsCp1251(f.name) || f.name.contains(QChar(' ')))
      throw bad(QStringLiteral("недопустимое имя поля \"%1\"").arg(f.name));
    for (int j = 0; j < i; ++j)
      if (fields[j].name == f.name) throw bad(QStringLiteral("поле %1 повторяется").arg(f.name));
    f.type = char(std::toupper(static_cast<unsigned char>(f.type)));
    bool ok = true;
    switch (f.type) {
    case 'C':
      ok = f.length >= 1 && f.length <= 254 && f.decimals == 0;
      break;
    case 'N':
    case 'F':
      ok = f.length >= 1 && f.length <= 20 && f.decimals >= 0 &&
           (f.decimals == 0 || f.decimals <= f.length - 2);
      break;
    case 'D':
      ok = (f.length == 0 || f.length == 8) && f.decimals == 0;
      f.length = 8;
      break;
    case 'L':
      ok = (f.length == 0 || f.length == 1) && f.decimals == 0;
      f.length = 1;
      break;
    case 'M':
      ok = (f.length == 0 || f.length == 10) && f.decimals == 0;
      f.length = 10;
      break;
    default:
      ok = false;
    }
    if (!ok)
      throw bad(QStringLiteral("недопустимое описание поля %1 (%2 %3 %4)")
                    .arg(f.name, QString(QChar(f.type)))
                    .arg(f.length)
                    .arg(f.decimals));
    f.offset = offset;
    offset += f.length;
  }
  return fields;
}

} // namespace dbfdetail

DbfField::DbfField(const QString& name, char type, int length, int decimals)
    : name(name), type(type), length(length), decimals(decimals) {
  if (length == 0) {
    if (type == 'D') this->length = 8;
    if (type == 'L') this->length = 1;
    if (type == 'M') this->length = 10;
  }
}

// ---------------------------------------------------------------------------
// Opening

Error DbfTable::Impl::error(const QString& what) const {
  return Error(QStringLiteral("Таблица \"%1\": %2").arg(shownPath(path), what));
}

Error DbfTable::Impl::fieldError(int field, const QString& what) const {
  return Error(QStringLiteral("Таблица \"%1\", поле %2: %3").arg(shownPath(path), fields[field].name, what));
}

Error DbfTable::Impl::recordError(int field, int row, const QString& what) const {
  if (row < 0) return fieldError(field, what);
  return Error(QStringLiteral("Таблица \"%1\", запись %2, поле %3: %4")
                   .arg(shownPath(path))
                   .arg(row + 1)
                   .arg(fields[field].name, what));
}

Error DbfTable::Impl::damaged(const QString& what) const {
  return Error(QStringLiteral("Таблица \"%1\" повреждена: %2").arg(shownPath(path), what));
}

DbfTable::Impl::~Impl() {
  try {
    flushPending(); // rows of a bulk append that was never ended
  } catch (const Error&) {
  }
  if (mapped) ::munmap(mapped, 32);
  if (fd >= 0) ::close(fd);
  if (memoFd >= 0) ::close(memoFd);
}

qint64 DbfTable::Impl::openHeader(unsigned char* h) {
  const QByteArray native = QFile::encodeName(path);
  fd = ::open(native.constData(), (mode == ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0)
    throw error(
        QStringLiteral("не удаётся открыть файл (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw error(QStringLiteral("это не файл"));
  const qint64 size = st.st_size;
  if (size < 32 || !preadAll(fd, h, 32, 0)) throw damaged(QStringLiteral("файл короче заголовка"));
  version = h[0];
  if (!knownVersion(version))
    throw damaged(QStringLiteral("неизвестный формат 0x%1").arg(version, 2, 16, QLatin1Char('0')));
  headerLength = le16(h + 8);
  recordLength = le16(h + 10);
  if (headerLength < 32 + 32 + 1 || headerLength > size)
    throw damaged(QStringLiteral("неверная длина заголовка %1").arg(headerLength));
  if (recordLength < 2) throw damaged(QStringLiteral("неверная длина записи %1").arg(recordLength));
  QByteArray header(headerLength, '\0');
  if (!preadAll(fd, header.data(), headerLength, 0)) throw damaged(QStringLiteral("файл короче заголовка"));
  parseFields(reinterpret_cast<const unsigned char*>(header.constData()));
  return size;
}

void DbfTable::Impl::open() {
  unsigned char h[32];
  const qint64 size = openHeader(h);
  readCount(h, size);

  format = (version & 0x08) ? DbfFormat::DBase4 : DbfFormat::DBase3;
  for (const DbfField& f : fields)
    if (f.type == 'M') hasMemo = true;
  if (hasMemo) openMemo();
  if (mode == ReadWrite) {
    // The header is kept mapped: the record count is updated in the page
    // cache with every append, without a system call, and counts written by
    // other table objects on the file are seen at once.
    void* map = ::mmap(nullptr, 32, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
      throw error(
          QStringLiteral("не удаётся открыть файл (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    mapped = static_cast<unsigned char*>(map);
  }
  scratch.resize(size_t(recordLength) + 1);
}

void DbfTable::Impl::parseFields(const unsigned char* header) {
  int pos = 32;
  int offset = 1;
  while (true) {
    if (pos >= headerLength) throw damaged(QStringLiteral("нет конца описания полей"));
    if (header[pos] == kHeaderEnd) break;
    if (pos + 32 > headerLength) throw damaged(QStringLiteral("описание полей длиннее заголовка"));
    const unsigned char* fd = header + pos;
    int nameLength = 0;
    while (nameLength < 11 && fd[nameLength] != 0)
      ++nameLength;
    DbfField f;
    f.name = fromCp1251(QByteArray(reinterpret_cast<const char*>(fd), nameLength)).trimmed();
    f.type = char(std::toupper(fd[11]));
    f.length = fd[16];
    f.decimals = fd[17];
    f.offset = offset;
    if (f.name.isEmpty()) throw damaged(QStringLiteral("поле %1 без имени").arg(fields.size() + 1));
    // A name with a control byte, or one that an earlier field has, is a
    // damaged header: a field read by that name would be missing or another.
    if (std::any_of(fd, fd + nameLength, [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
      throw damaged(QStringLiteral("имя поля %1 нечитаемо").arg(fields.size() + 1));
    for (const DbfField& earlier : fields)
      if (earlier.name.compare(f.name, Qt::CaseInsensitive) == 0)
        throw damaged(QStringLiteral("имя поля %1 повторяется").arg(f.name));
    bool ok = f.length >= 1;
    switch (f.type) {
    case 'C':
    case 'N':
    case 'F':
    case 'M':
      break;
    case 'D':
      ok = f.length == 8;
      break;
    case 'L':
      ok = f.length == 1;
      break;
    default:
      throw damaged(QStringLiteral("поле %1 неизвестного типа '%2'").arg(f.name, QString(QChar(f.type))));
    }
    if (!ok) throw damaged(QStringLiteral("поле %1 неверной длины %2").arg(f.name).arg(f.length));
    offset += f.length;
    if (offset > recordLength)
      throw damaged(QStringLiteral("поля длиннее записи (%1 байт)").arg(recordLength));
    fields.append(f);
    pos += 32;
  }
  if (fields.isEmpty()) throw damaged(QStringLiteral("нет ни одного поля"));
}

void DbfTable::Impl::readCount(const unsigned char* h, qint64 size) {
  const quint32 n = le32(h + 4);
  const qint64 end = qint64(headerLength) + qint64(n) * recordLength;
  if (n > quint32(std::numeric_limits<int>::max()) || end > size)
    throw damaged(QStringLiteral("число записей %1 больше, чем есть в файле").arg(n));
  count = int(n);
  bufFirst = bufRows = 0;
}

void DbfTable::Impl::refresh() {
  flushPending();
  struct stat st {};
  unsigned char h[32];
  if (::fstat(fd, &st) != 0 || st.st_size < 32 || !preadAll(fd, h, 32, 0))
    throw damaged(QStringLiteral("файл короче заголовка"));
  readCount(h, st.st_size);
  if (hasMemo) refreshMemo();
  memoStartsKnown = false;
}

// ---------------------------------------------------------------------------
// Reading

const DbfField& DbfTable::Impl::field(int index) const {
  if (index < 0 || index >= fields.size()) throw error(QStringLiteral("нет поля %1").arg(index + 1));
  return fields[index];
}

void DbfTable::Impl::checkRow(int row) const {
  if (row < 0 || row >= count) throw error(QStringLiteral("нет записи %1").arg(row + 1));
}

const char* DbfTable::Impl::raw(int row) {
  if (row >= bufFirst && row < bufFirst + bufRows) return buf.data() + size_t(row - bufFirst) * recordLength;
  checkRow(row);
  if (row >= count - pendingRows()) flushPending();
  const int capacity = std::max(1, kReadBufferBytes / recordLength);
  int first = row;
  if (row < bufFirst && bufRows > 0) first = std::max(0, row - capacity + 1); // moving backwards
  const int rows = std::min(capacity, count - first);
  buf.resize(size_t(rows) * recordLength);
  bufFirst = bufRows = 0;
  if (!preadAll(fd, buf.data(), buf.size(), qint64(headerLength) + qint64(first) * recordLength))
    throw damaged(QStringLiteral("файл обрезан: нет записи %1").arg(row + 1));
  bufFirst = first;
  bufRows = rows;
  return buf.data() + size_t(row - first) * recordLength;
}

void DbfTable::Impl::fieldText(const char* rec, int row, int field, QString& out) {
  const DbfField& f = fields[field];
  const char* p = rec + f.offset;
  if (f.type == 'M') {
    const quint32 block = memoPointer(field, row, p, f.length);
    if (block == 0) {
      out.truncate(0);
      return;
    }
    const QByteArray text = readMemo(block, field, row);
    decodeInto(text.constData(), int(text.size()), out);
    return;
  }
  valueText(f, p, out);
}

// ---------------------------------------------------------------------------
// Writing

void DbfTable::Impl::checkWritable() const {
  if (mode != ReadWrite) throw error(QStringLiteral("таблица открыта только для чтения"));
}

void DbfTable::Impl::stampDate() {
  if (!stamped) platform::stampDate(mapped + 1); // date of the last update, once a session
  stamped = true;
}

Error DbfTable::Impl::writeError() const {
  return error(QStringLiteral("ошибка записи (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

void DbfTable::Impl::checkRecord(const DbfRecord& r) const {
  if (r.bytes_.size() != recordLength || r.memo_.size() != size_t(fields.size()))
    throw error(QStringLiteral("запись другой структуры"));
}

// Copies the record into scratch, writing its new memo values first.
void DbfTable::Impl::prepare(const DbfRecord& r) {
  std::memcpy(scratch.data(), r.bytes_.constData(), size_t(recordLength));
  if (!hasMemo) return;
  for (int i = 0; i < fields.size(); ++i) {
    const DbfField& f = fields[i];
    if (f.type != 'M') continue;
    char* p = scratch.data() + f.offset;
    if (r.memo_[size_t(i)]) {
      const quint32 block = writeMemo(*r.memo_[size_t(i)]);
      putMemoPointer(p, f.length, block);
    } else if (r.origin_ != path && memoPointer(i, -1, p, f.length) != 0) {
      throw fieldError(i, QStringLiteral("значение поля-примечания другой таблицы не перенесено"));
    }
  }
}

int DbfTable::Impl::append(const DbfRecord& r) {
  checkWritable();
  checkRecord(r);
  if (bulk) {
    if (hasMemo) {
      const bool tracked = memoStartsKnown && memoStartsCount == count;
      prepare(r);
      pending.insert(pending.end(), scratch.begin(), scratch.begin() + recordLength);
      if (tracked) {
        noteMemoStarts(count, scratch.data(), true);
        memoStartsCount = count + 1;
      }
    } else {
      pending.insert(pending.end(), r.bytes_.cbegin(), r.bytes_.cend());
    }
    ++count;
    if (pending.size() >= kBulkBytes) flushPending(); // a bounded buffer for the largest tables
    return count - 1;
  }
  // Another table object may have appended since: take the count from the file.
  const quint32 onDisk = le32(mapped + 4);
  if (onDisk != quint32(count)) {
    struct stat st {};
    ::fstat(fd, &st);
    if (onDisk > quint32(std::numeric_limits<int>::max()) ||
        qint64(headerLength) + qint64(onDisk) * recordLength > st.st_size)
      throw damaged(QStringLiteral("число записей %1 больше, чем есть в файле").arg(onDisk));
    count = int(onDisk);
  }
  const bool tracked = hasMemo && memoStartsKnown && memoStartsCount == count;
  prepare(r);
  scratch[size_t(recordLength)] = kEndOfFile;
  if (!pwriteAll(fd, scratch.data(), size_t(recordLength) + 1,
                 qint64(headerLength) + qint64(count) * recordLength))
    throw writeError();
  if (tracked) {
    noteMemoStarts(count, scratch.data(), true);
    memoStartsCount = count + 1;
  }
  ++count;
  put32(mapped + 4, quint32(count));
  stampDate();
  return count - 1;
}

void DbfTable::Impl::update(int row, const DbfRecord& r) {
  checkWritable();
  checkRecord(r);
  checkRow(row);
  flushPending();
  prepare(r);
  writeRaw(row, scratch.data());
}

void DbfTable::Impl::flushPending() {
  if (pending.empty()) return;
  const int first = count - pendingRows();
  pending.push_back(kEndOfFile);
  const bool written =
      pwriteAll(fd, pending.data(), pending.size(), qint64(headerLength) + qint64(first) * recordLength);
  pending.pop_back();
  if (!written) throw writeError();
  pending.clear();
  put32(mapped + 4, quint32(count));
  stampDate();
}

void DbfTable::Impl::writeRaw(int row, const char* bytes) {
  flushPending();
  // The memo starts known follow the record's pointers and deletion mark.
  const bool tracked = hasMemo && memoStartsKnown && memoStartsCount == count;
  if (tracked) noteMemoStarts(row, raw(row), false);
  memoStartsKnown = tracked;
  if (!pwriteAll(fd, bytes, size_t(recordLength), qint64(headerLength) + qint64(row) * recordLength)) {
    memoStartsKnown = false;
    throw writeError();
  }
  if (row >= bufFirst && row < bufFirst + bufRows)
    std::memcpy(buf.data() + size_t(row - bufFirst) * recordLength, bytes, size_t(recordLength));
  noteMemoStarts(row, bytes, true);
  stampDate();
}

// ---------------------------------------------------------------------------
// DbfTable

DbfTable::DbfTable(const QString& path, Mode mode) : d(std::make_unique<Impl>()) {
  settleTable(path);
  d->path = path;
  d->mode = mode;
  d->open();
}

bool DbfTable::trimToWholeRecords(const QString& path) {
  settleTable(path);
  Impl table;
  table.path = path;
  table.mode = ReadWrite;
  unsigned char h[32];
  qint64 size = 0;
  try {
    size = table.openHeader(h);
  } catch (const Error&) {
    return false; // not a table whose records alone are cut: its open says what is wrong
  }
  // Only a header laid out as this program writes one: the header ends the
  // byte after the descriptors' end mark and a record is the deletion mark and
  // the fields. Lengths that disagree with the fields are not what a cut
  // leaves; trimmed by them the table would be read at the wrong offset from
  // then on, so it is left byte for byte for its open to refuse.
  int fieldsLength = 1;
  for (const DbfField& f : table.fields)
    fieldsLength += f.length;
  if (table.headerLength != 32 + 32 * int(table.fields.size()) + 1 || table.recordLength != fieldsLength)
    return false;
  const qint64 whole = (size - table.headerLength) / table.recordLength;
  if (qint64(le32(h + 4)) <= whole || whole > std::numeric_limits<int>::max()) return false;
  // The end mark first, then the count: a cut between the two leaves the
  // count still ahead, and the next open trims it again. What a partial
  // record left after the mark goes last; a cut before that leaves bytes
  // that no reader looks at.
  const qint64 end = qint64(table.headerLength) + whole * table.recordLength;
  const char mark = kEndOfFile;
  unsigned char count[4];
  put32(count, quint32(whole));
  if (!pwriteAll(table.fd, &mark, 1, end) || !pwriteAll(table.fd, count, 4, 4) ||
      ::ftruncate(table.fd, end + 1) != 0 || ::fdatasync(table.fd) != 0)
    throw table.writeError();
  fileSynced(path);
  return true;
}

DbfTable::~DbfTable() = default;
DbfTable::DbfTable(DbfTable&&) noexcept = default;
DbfTable& DbfTable::operator=(DbfTable&&) noexcept = default;

namespace {

// An empty table and its memo file written at `at`, over whatever is there,
// as the table `table` (the name that errors and the memo header carry).
void writeEmptyTable(const QString& table, const QString& at, const QList<DbfField>& fieldList,
                     DbfFormat format) {
  const QList<DbfField> fields = checkedFields(table, fieldList);
  bool memo = false;
  for (const DbfField& f : fields)
    memo = memo || f.type == 'M';
  QByteArray content = buildHeader(table, fields, format, memo);
  content.append(kEndOfFile);
  // The new version of a replacement is flushed whole at its commit.
  const auto write = at == table ? writeFileAtomic : writeAsideFile;
  if (memo) write(memoPathFor(at), emptyMemoFile(table, format));
  write(at, content);
}

} // namespace

void DbfTable::create(const QString& path, const QList<DbfField>& fields, DbfFormat format) {
  settleTable(path);
  if (!QFileInfo::exists(path) && !QFileInfo::exists(existingMemoPath(path))) {
    // Nothing to replace: the memo file comes first, so that the table is
    // never there without it.
    writeEmptyTable(path, path, fields, format);
    return;
  }
  TableReplacement replacement(path);
  writeEmptyTable(path, replacement.asidePath(), fields, format);
  replacement.commit();
}

const QString& DbfTable::path() const {
  return d->path;
}
DbfFormat DbfTable::format() const {
  return d->format;
}
bool DbfTable::readOnly() const {
  return d->mode == ReadOnly;
}
bool DbfTable::hasMemo() const {
  return d->hasMemo;
}
const QList<DbfField>& DbfTable::fields() const {
  return d->fields;
}
int DbfTable::fieldCount() const {
  return int(d->fields.size());
}
int DbfTable::recordLength() const {
  return d->recordLength;
}
int DbfTable::recordCount() const {
  return d->count;
}

int DbfTable::fieldIndex(const QString& name) const {
  for (int i = 0; i < d->fields.size(); ++i)
    if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void DbfTable::flush() {
  d->flushPending();
  // The memo file first: no record on the disk points at a memo that is not.
  if (d->memoFd >= 0) {
    if (::fdatasync(d->memoFd) != 0)
      throw d->error(QStringLiteral("ошибка записи файла примечаний \"%1\" (%2)")
                         .arg(shownPath(d->memoPath), QString::fromLocal8Bit(std::strerror(errno))));
    fileSynced(d->memoPath);
  }
  // The header's count is written through a shared mapping, whose page is
  // the file's own page in the cache: the flush takes it with the records.
  if (::fdatasync(d->fd) != 0) throw d->writeError();
  fileSynced(d->path);
}

void DbfTable::refresh() {
  d->refresh();
}

const char* DbfTable::rawRecord(int row) {
  return d->raw(row);
}

bool DbfTable::isDeleted(int row) {
  return d->raw(row)[0] == '*';
}

QByteArrayView DbfTable::rawField(int row, int field) {
  const DbfField& f = d->field(field);
  return QByteArrayView(d->raw(row) + f.offset, f.length);
}

QString DbfTable::text(int row, int field) {
  QString out;
  text(row, field, out);
  return out;
}

void DbfTable::text(int row, int field, QString& out) {
  d->field(field);
  d->fieldText(d->raw(row), row, field, out);
}

void DbfTable::appendCp1251(int row, int field, QByteArray& out) {
  const DbfField& f = d->field(field);
  const char* p = d->raw(row) + f.offset;
  if (f.type == 'C') {
    out.append(p, withoutTrailingBlanks(p, f.length));
    return;
  }
  if (f.type == 'M') {
    const quint32 block = d->memoPointer(field, row, p, f.length);
    if (block != 0) out += d->readMemo(block, field, row);
    return;
  }
  // Numbers, dates and flags are short; their text holds stored bytes at most.
  QString text;
  valueText(f, p, text);
  out += toCp1251(text);
}

QByteArrayView DbfTable::storedText(int row, int field) {
  const DbfField& f = d->field(field);
  if (f.type != 'C') return {};
  const char* p = d->raw(row) + f.offset;
  return QByteArrayView(p, withoutTrailingBlanks(p, f.length));
}

DbfRecord DbfTable::record(int row) {
  DbfRecord r;
  r.bytes_ = QByteArray(d->raw(row), d->recordLength);
  r.origin_ = d->path;
  r.row_ = row;
  r.memo_.resize(size_t(d->fields.size()));
  return r;
}

DbfRecord DbfTable::recordWithMemos(int row) {
  DbfRecord r = record(row);
  for (int i = 0; i < d->fields.size(); ++i) {
    const DbfField& f = d->fields[i];
    if (f.type != 'M') continue;
    const quint32 block = d->memoPointer(i, row, r.bytes_.constData() + f.offset, f.length);
    r.memo_[size_t(i)] = block == 0 ? QByteArray() : d->readMemo(block, i, row);
  }
  return r;
}

DbfRecord DbfTable::blankRecord() const {
  DbfRecord r;
  r.bytes_ = QByteArray(d->recordLength, ' ');
  r.origin_ = d->path;
  r.memo_.resize(size_t(d->fields.size()));
  return r;
}

QString DbfTable::text(const DbfRecord& record, int field) {
  d->checkRecord(record);
  const DbfField& f = d->field(field);
  QString out;
  if (f.type == 'M') {
    if (const auto& m = record.memo_[size_t(field)]) return fromCp1251(*m);
    const bool own = record.origin_ == d->path;
    const quint32 block =
        d->memoPointer(field, own ? record.row_ : -1, record.bytes_.constData() + f.offset, f.length);
    if (block == 0) return out;
    if (!own) throw d->fieldError(field, QStringLiteral("значение поля-примечания другой таблицы"));
    return fromCp1251(d->readMemo(block, field, record.row_));
  }
  valueText(f, record.bytes_.constData() + f.offset, out);
  return out;
}

void DbfTable::setText(DbfRecord& record, int field, const QString& value) const {
  d->checkRecord(record);
  const DbfField& f = d->field(field);
  try {
    if (f.type == 'M') {
      record.memo_[size_t(field)] = toCp1251(value);
      return;
    }
    storeValue(f, value, record.bytes_.data() + f.offset);
  } catch (const Error& e) {
    throw d->fieldError(field, e.message());
  }
}

void DbfTable::setStoredText(DbfRecord& record, int field, QByteArrayView stored) const {
  d->checkRecord(record);
  const DbfField& f = d->field(field);
  if (f.type == 'C') {
    copyStoredText(f, stored, record.bytes_.data() + f.offset);
    return;
  }
  setText(record, field,
          fromCp1251(QByteArray(stored.data(), withoutTrailingBlanks(stored.data(), int(stored.size())))));
}

void DbfTable::setStoredTexts(DbfRecord& record, const char* from,
                              const std::vector<StoredTextCopy>& copies) const {
  d->checkRecord(record);
  for (size_t i = 0; i < copies.size();) {
    // The run of character fields from this one on that lie side by side in
    // both records, each as wide as its source.
    const int fromStart = copies[i].from.offset;
    const int toStart = d->field(copies[i].field).offset;
    int length = 0;
    size_t end = i;
    for (; end < copies.size(); ++end) {
      const DbfField& f = d->field(copies[end].field);
      const DbfField& source = copies[end].from;
      if (f.type != 'C' || source.type != 'C' || source.length != f.length ||
          source.offset != fromStart + length || f.offset != toStart + length)
        break;
      length += f.length;
    }
    // Bytes without a zero are their own text, padding and all (copyStoredText).
    if (end > i && !std::memchr(from + fromStart, 0, size_t(length))) {
      std::memcpy(record.bytes_.data() + toStart, from + fromStart, size_t(length));
      i = end;
      continue;
    }
    setStoredText(record, copies[i].field, QByteArrayView(from + fromStart, copies[i].from.length));
    ++i;
  }
}

int DbfTable::append(const DbfRecord& record) {
  return d->append(record);
}

void DbfTable::update(int row, const DbfRecord& record) {
  d->update(row, record);
}

void DbfTable::setDeleted(int row, bool deleted) {
  d->checkWritable();
  std::memcpy(d->scratch.data(), d->raw(row), size_t(d->recordLength));
  d->scratch[0] = deleted ? '*' : ' ';
  d->writeRaw(row, d->scratch.data());
}

void DbfTable::setText(int row, int field, const QString& value) {
  d->checkWritable();
  DbfRecord r = record(row);
  setText(r, field, value);
  update(row, r);
}

void DbfTable::beginBulkAppend() {
  d->checkWritable();
  d->bulk = true;
  // Room for the whole buffer at once, memory that an earlier bulk append
  // has already touched where there is one: a command that builds table
  // after table neither copies a growing buffer nor faults in fresh pages.
  if (d->pending.capacity() == 0) d->pending.swap(spareBulkBuffer);
  d->pending.reserve(kBulkBytes + size_t(d->recordLength) + 1);
}

void DbfTable::endBulkAppend() {
  d->bulk = false;
  d->flushPending();
  if (d->pending.capacity() > spareBulkBuffer.capacity()) d->pending.swap(spareBulkBuffer);
}

// ---------------------------------------------------------------------------
// DbfRewrite

DbfRewrite::DbfRewrite(const QString& path, const QList<DbfField>& fields, DbfFormat format)
    : replacement_(std::make_unique<TableReplacement>(path)) {
  writeEmptyTable(path, replacement_->asidePath(), fields, format);
  table_ = std::make_unique<DbfTable>(replacement_->asidePath(), DbfTable::ReadWrite);
}

DbfRewrite::~DbfRewrite() {
  table_.reset(); // closed before the replacement removes or keeps its files
}

DbfTable& DbfRewrite::table() {
  return *table_;
}

void DbfRewrite::commit() {
  table_.reset();
  replacement_->commit();
}

} // namespace platform
