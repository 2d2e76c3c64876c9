// Memo files (.dbt) and the file helpers of the table layer.
//
// dBase III: 512-byte blocks; block 0 holds the next free block; a memo is
// its text followed by 0x1A 0x1A, over as many blocks as it needs.
// dBase IV: the block size is in the header (offset 20); a memo block starts
// with FF FF 08 00 and the length of header and text.
// A changed memo value always goes to new blocks at the end of the file; the
// old blocks are left unused, as dBase does until the table is packed.
#include "platform/core/asidefile.h"
#include "platform/core/dbfinternal.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "platform/core/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace dbfdetail;

namespace {

constexpr int kMemoHeaderSize = 512;
const unsigned char kBlockMark[4] = {0xFF, 0xFF, 0x08, 0x00};

quint32 le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}
void put32(unsigned char* p, quint32 v) {
  for (int i = 0; i < 4; ++i)
    p[i] = (v >> (8 * i)) & 0xFF;
}

QString errnoText() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

namespace dbfdetail {

namespace {

// A positioned read or write may do part of the span, or be interrupted by a
// signal before doing any: repeat it until the whole span is done.
template <typename Bytes, typename Call>
bool wholeSpan(Call call, int fd, Bytes* p, size_t size, qint64 offset) {
  while (size > 0) {
    const ssize_t n = call(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
    offset += n;
  }
  return true;
}

} // namespace

bool preadAll(int fd, void* data, size_t size, qint64 offset) {
  return wholeSpan(::pread, fd, static_cast<char*>(data), size, offset);
}

bool pwriteAll(int fd, const void* data, size_t size, qint64 offset) {
  return wholeSpan(::pwrite, fd, static_cast<const char*>(data), size, offset);
}

QString memoPathFor(const QString& tablePath) {
  const QString ext = tablePath.right(4);
  if (ext.compare(QLatin1String(".dbf"), Qt::CaseInsensitive) == 0)
    return tablePath.chopped(4) +
           (ext == QLatin1String(".DBF") ? QLatin1String(".DBT") : QLatin1String(".dbt"));
  return tablePath + QLatin1String(".dbt");
}

QString existingMemoPath(const QString& tablePath) {
  const QString wanted = memoPathFor(tablePath);
  if (QFileInfo::exists(wanted)) return wanted;
  const QFileInfo info(wanted);
  const QDir dir = info.dir();
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : names)
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return wanted;
}

QByteArray emptyMemoFile(const QString& tablePath, DbfFormat format) {
  QByteArray h(kMemoHeaderSize, '\0');
  auto* u = reinterpret_cast<unsigned char*>(h.data());
  put32(u, 1); // next free block
  if (format == DbfFormat::DBase4) {
    // Name of the table (8 characters) and the block size.
    const QByteArray name = QFileInfo(tablePath).completeBaseName().toUpper().toLatin1().left(8);
    std::memcpy(u + 8, name.constData(), size_t(name.size()));
    u[20] = kMemoHeaderSize & 0xFF;
    u[21] = kMemoHeaderSize >> 8;
  } else {
    u[16] = 0x03;
  }
  return h;
}

QString shownPath(const QString& hostPath) {
  // A table written beside its target before the commit is the target to
  // the operator, who never sees the staged name.
  const QString shown = stagedTarget(hostPath);
  const QString winPath = toWinPath(shown);
  return winPath.isEmpty() ? shown : winPath;
}

void writeFileAtomic(const QString& path, const QByteArray& content) {
  QString why;
  if (!replaceWholeFile(path, content, why))
    throw Error(QStringLiteral("Не удаётся записать файл \"%1\": %2").arg(shownPath(path), why));
}

void writeAsideFile(const QString& path, const QByteArray& content) {
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    errno = 0;
    // No byte written without an error is a full disk all the same.
    if (!pwriteAll(fd, content.constData(), size_t(content.size()), 0)) error = errno != 0 ? errno : ENOSPC;
    if (::close(fd) != 0 && error == 0) error = errno;
  }
  if (error != 0)
    throw Error(
        QStringLiteral("Не удаётся записать файл \"%1\": %2").arg(shownPath(path), systemErrorText(error)));
}

void renameOver(const QString& from, const QString& to) {
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    throw Error(QStringLiteral("Не удаётся заменить файл \"%1\": %2").arg(shownPath(to), errnoText()));
}

void syncFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw Error(QStringLiteral("Не удаётся открыть файл \"%1\": %2").arg(shownPath(path), errnoText()));
  const int rc = ::fsync(fd);
  ::close(fd);
  if (rc != 0)
    throw Error(QStringLiteral("Ошибка записи файла \"%1\": %2").arg(shownPath(path), errnoText()));
}

} // namespace dbfdetail

void DbfTable::Impl::openMemo() {
  memoPath = existingMemoPath(path);
  memo4 = format == DbfFormat::DBase4;
  memoFd =
      ::open(QFile::encodeName(memoPath).constData(), (mode == ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (memoFd < 0)
    throw error(QStringLiteral("не удаётся открыть файл примечаний \"%1\" (%2)")
                    .arg(shownPath(memoPath), errnoText()));
  refreshMemo();
}

void DbfTable::Impl::refreshMemo() {
  struct stat st {};
  unsigned char h[24];
  if (::fstat(memoFd, &st) != 0 || st.st_size < qint64(sizeof h) || !preadAll(memoFd, h, sizeof h, 0))
    throw error(
        QStringLiteral("файл примечаний \"%1\" повреждён: короче заголовка").arg(shownPath(memoPath)));
  memoSize = st.st_size;
  blockSize = 512;
  if (memo4) {
    const int size = h[20] | (h[21] << 8);
    if (size != 0) blockSize = size;
    if (blockSize < 64)
      throw error(QStringLiteral("файл примечаний \"%1\" повреждён: размер блока %2")
                      .arg(shownPath(memoPath))
                      .arg(blockSize));
  }
}

// The block number, written right-justified (some programs left-justify it);
// 0 for none.
quint32 DbfTable::Impl::memoPointer(int field, int row, const char* p, int length) const {
  auto bad = [&] { return recordError(field, row, QStringLiteral("испорчена ссылка на примечание")); };
  int i = 0;
  while (i < length && (p[i] == ' ' || p[i] == '\0'))
    ++i;
  quint64 block = 0;
  for (; i < length && p[i] >= '0' && p[i] <= '9'; ++i) {
    block = block * 10 + quint64(p[i] - '0');
    if (block > 0xFFFFFFFFull) throw bad();
  }
  for (; i < length; ++i)
    if (p[i] != ' ' && p[i] != '\0') throw bad();
  return quint32(block);
}

void DbfTable::Impl::putMemoPointer(char* p, int length, quint32 block) {
  std::memset(p, ' ', size_t(length));
  if (block == 0) return;
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%u", block);
  std::memcpy(p + length - n, digits, size_t(n));
}

Error DbfTable::Impl::memoDamage(int field, int row, const QString& what) const {
  return recordError(
      field, row, QStringLiteral("примечание в файле \"%1\" повреждено: %2").arg(shownPath(memoPath), what));
}

QByteArray DbfTable::Impl::readMemo(quint32 block, int field, int row) {
  const qint64 offset = qint64(block) * blockSize;
  auto bad = [&] {
    return recordError(
        field, row,
        QStringLiteral("ссылка на блок %1 вне файла примечаний \"%2\"").arg(block).arg(shownPath(memoPath)));
  };
  if (offset < kMemoHeaderSize || offset >= memoSize) {
    // Written through another table object since we looked?
    refreshMemo();
    if (offset < kMemoHeaderSize || offset >= memoSize) throw bad();
  }
  // A pointer copied from another record would hand out that record's text
  // as this one's: the memo of a live record is its own.
  if (const MemoStart* other = otherMemoStart(block, row, field))
    throw memoDamage(
        field, row,
        other->row != row
            ? QStringLiteral("с блока %1 начинается и примечание записи %2").arg(block).arg(other->row + 1)
            : QStringLiteral("с блока %1 начинается и примечание поля %2 этой записи")
                  .arg(block)
                  .arg(fields[other->field].name));
  if (memo4) {
    unsigned char h[8];
    if (offset + 8 > memoSize || !preadAll(memoFd, h, 8, offset) || std::memcmp(h, kBlockMark, 4) != 0)
      throw bad();
    const quint32 length = le32(h + 4);
    if (length < 8 || offset + qint64(length) > memoSize) throw bad();
    QByteArray text(qsizetype(length - 8), '\0');
    if (!preadAll(memoFd, text.data(), size_t(text.size()), offset + 8)) throw bad();
    return text;
  }
  return readMemo3(block, field, row);
}

// dBase III: the text runs to its first end mark. A memo whose mark is lost
// would run on into the free blocks or the memos of other records, and a
// reader that stopped only at the end of the file would hand out their text
// as this one's: the text is damaged when it holds no mark before the end of
// the file or the header's next free block, when it runs into a block where
// another memo starts, or when it holds a zero byte (the padding of a block
// behind its mark). Other bytes, the soft line break 0x8D 0x0A too, are text.
QByteArray DbfTable::Impl::readMemo3(quint32 block, int field, int row) {
  const qint64 offset = qint64(block) * blockSize;
  QByteArray text;
  qint64 at = offset;
  qint64 end = memoSize;
  bool bounded = false;
  while (true) {
    if (at > offset) {
      // Past the first block: what else lies in the file bounds the text.
      if (!bounded) {
        end = memoTextEnd(offset);
        bounded = true;
      }
      if (at >= end) throw memoDamage(field, row, QStringLiteral("нет знака конца текста"));
      if (at % blockSize == 0 && otherMemoStart(quint32(at / blockSize), -1, -1))
        throw memoDamage(
            field, row,
            QStringLiteral("текст заходит в блок %1, где начинается другое примечание").arg(at / blockSize));
    }
    const qint64 blockEnd = (at / blockSize + 1) * blockSize;
    const qsizetype n = qsizetype(std::min(blockEnd, memoSize) - at);
    if (n <= 0) throw memoDamage(field, row, QStringLiteral("нет знака конца текста"));
    const qsizetype was = text.size();
    text.resize(was + n);
    if (!preadAll(memoFd, text.data() + was, size_t(n), at))
      throw memoDamage(field, row, QStringLiteral("файл не читается (%1)").arg(errnoText()));
    const qsizetype mark = text.indexOf('\x1A', was);
    if (mark >= 0) {
      text.truncate(mark);
      break;
    }
    at += n;
  }
  if (text.contains('\0')) throw memoDamage(field, row, QStringLiteral("в тексте нулевой байт"));
  return text;
}

// The end of the memo file, or of the blocks in use that the header names
// when that lies between the memo's start and the end of the file (the
// header's number is not trusted beyond that).
qint64 DbfTable::Impl::memoTextEnd(qint64 offset) {
  refreshMemo();
  unsigned char h[4];
  if (!preadAll(memoFd, h, 4, 0)) return memoSize;
  const qint64 nextFree = qint64(le32(h)) * blockSize;
  return nextFree > offset && nextFree < memoSize ? nextFree : memoSize;
}

// The memo pointers of the whole table are read once and then kept up to date
// by this object's own writes, until the table or its memo file grows through
// another. Deleted records are left out: their blocks are free, and writers
// that reuse freed blocks put other memos there.
void DbfTable::Impl::knowMemoStarts() {
  if (memoStartsKnown && memoStartsCount == count && memoStartsSize == memoSize) return;
  flushPending();
  memoStarts.clear();
  memoStartsKnown = true;
  std::vector<char> records(size_t(recordLength) * 256);
  for (int first = 0; first < count; first += 256) {
    const int rows = std::min(256, count - first);
    if (!preadAll(fd, records.data(), size_t(rows) * recordLength,
                  qint64(headerLength) + qint64(first) * recordLength)) {
      memoStartsKnown = false;
      throw damaged(QStringLiteral("файл обрезан: нет записи %1").arg(first + 1));
    }
    for (int r = 0; r < rows; ++r) {
      const char* record = records.data() + size_t(r) * recordLength;
      if (record[0] == '*') continue;
      for (int i = 0; i < fields.size(); ++i) {
        const DbfField& f = fields[i];
        if (f.type != 'M') continue;
        // A pointer that is no number starts no memo here; reading it is
        // its own record's error.
        try {
          if (const quint32 start = memoPointer(i, first + r, record + f.offset, f.length))
            memoStarts.push_back({start, first + r, i});
        } catch (const Error&) {
        }
      }
    }
  }
  std::stable_sort(memoStarts.begin(), memoStarts.end(), MemoStart::before);
  memoStartsCount = count;
  memoStartsSize = memoSize;
}

// The field of the row itself is not another memo; a row that is not among
// the live ones (deleted, or not known) finds one only where two live ones
// share the block.
const DbfTable::Impl::MemoStart* DbfTable::Impl::otherMemoStart(quint32 block, int row, int field) {
  knowMemoStarts();
  const auto [from, to] =
      std::equal_range(memoStarts.begin(), memoStarts.end(), MemoStart{block, 0, 0}, MemoStart::before);
  if (from == to) return nullptr;
  if (row < 0) return field < 0 || to - from > 1 ? &*from : nullptr;
  const bool live =
      std::any_of(from, to, [&](const MemoStart& s) { return s.row == row && s.field == field; });
  if (!live && to - from < 2) return nullptr;
  for (auto it = from; it != to; ++it)
    if (it->row != row || it->field != field) return &*it;
  return nullptr;
}

void DbfTable::Impl::noteMemoStarts(int row, const char* record, bool add) {
  if (!memoStartsKnown || record[0] == '*') return;
  for (int i = 0; i < fields.size(); ++i) {
    const DbfField& f = fields[i];
    if (f.type != 'M') continue;
    quint32 start = 0;
    try {
      start = memoPointer(i, row, record + f.offset, f.length);
    } catch (const Error&) {
    }
    if (start == 0) continue;
    const MemoStart s{start, row, i};
    auto [from, to] = std::equal_range(memoStarts.begin(), memoStarts.end(), s, MemoStart::before);
    if (add) {
      memoStarts.insert(to, s);
      continue;
    }
    const auto it = std::find_if(from, to, [&](const MemoStart& m) { return m.row == row && m.field == i; });
    if (it != to) memoStarts.erase(it);
  }
}

quint32 DbfTable::Impl::writeMemo(const QByteArray& text) {
  if (text.isEmpty()) return 0;
  refreshMemo(); // another table object may have written blocks
  const bool startsCurrent = memoStartsKnown && memoStartsSize == memoSize;
  QByteArray data;
  if (memo4) {
    data.resize(8);
    auto* u = reinterpret_cast<unsigned char*>(data.data());
    std::memcpy(u, kBlockMark, 4);
    put32(u + 4, quint32(text.size() + 8));
    data.append(text);
    // Beyond the memo's length: readers that look for a terminator stop here.
    data.append('\x1F');
  } else {
    data = text;
    data.append("\x1A\x1A", 2);
  }
  const qint64 blocks = (data.size() + blockSize - 1) / blockSize;
  data.append(QByteArray(blocks * blockSize - data.size(), '\0'));
  // New blocks go at the end of the file. The header's next free block is
  // kept up to date for other programs but not trusted: one behind the end
  // would overwrite memos, one far beyond it would make a huge sparse file.
  const qint64 firstFree = (memoSize + blockSize - 1) / blockSize;
  const qint64 headerBlocks = (kMemoHeaderSize + blockSize - 1) / blockSize;
  const qint64 block = std::max(firstFree, headerBlocks);
  if (block + blocks > 0xFFFFFFFFll)
    throw error(QStringLiteral("файл примечаний \"%1\" переполнен").arg(shownPath(memoPath)));
  if (!pwriteAll(memoFd, data.constData(), size_t(data.size()), block * blockSize)) throw writeError();
  unsigned char next[4];
  put32(next, quint32(block + blocks));
  if (!pwriteAll(memoFd, next, 4, 0)) throw writeError();
  memoSize = std::max(memoSize, (block + blocks) * blockSize);
  // New blocks that no record points at yet: the starts known stay right.
  if (startsCurrent) memoStartsSize = memoSize;
  return quint32(block);
}

} // namespace platform
