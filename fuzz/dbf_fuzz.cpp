// dBase tables from arbitrary bytes. The input is split into a table and its
// memo file: the first two bytes give the table's length (little-endian,
// modulo what is left), the rest after the table is the memo file. Opening
// and reading everything either works or throws platform::Error; then every
// value read is written back through the text conversion, and character, date
// and logical values must read back unchanged; a record is appended and read.
#include "platform/core/dbf.h"
#include "platform/core/error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "dbf invariant broken: %s\n", what);
  std::abort();
}

void writeFile(const QString& path, const char* data, size_t size) {
  QFile f(path);
  check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
  f.write(data, qint64(size));
}

void readAll(DbfTable& t) {
  for (int row = 0; row < t.recordCount(); ++row) {
    t.isDeleted(row);
    for (int f = 0; f < t.fieldCount(); ++f) {
      const QByteArrayView raw = t.rawField(row, f);
      check(raw.size() == t.fields()[f].length, "raw field of the wrong width");
      t.text(row, f);
    }
  }
}

// Writes each value back as text; values that convert must read back the same.
void rewriteAll(DbfTable& t) {
  for (int row = 0; row < std::min(t.recordCount(), 4); ++row) {
    DbfRecord r = t.recordWithMemos(row);
    for (int f = 0; f < t.fieldCount(); ++f) {
      const QString text = t.text(r, f);
      const char type = t.fields()[f].type;
      try {
        t.setText(r, f, text);
      } catch (const Error&) {
        check((type != 'C' && type != 'L' && type != 'M') || text.contains(QChar(0xFFFD)),
              "text read from a field cannot be written back");
        continue;
      }
      if (type == 'C' || type == 'D' || type == 'L' || type == 'M')
        check(t.text(r, f) == text, "value changed");
    }
    t.update(row, r);
    const int added = t.append(r);
    for (int f = 0; f < t.fieldCount(); ++f)
      check(t.text(added, f) == t.text(r, f), "appended value changed");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  static const QString dbf = dir.filePath(QStringLiteral("t.dbf"));
  static const QString dbt = dir.filePath(QStringLiteral("t.dbt"));
  if (size < 2) return 0;
  const size_t rest = size - 2;
  const size_t tableSize = rest == 0 ? 0 : (data[0] | (size_t(data[1]) << 8)) % (rest + 1);
  const char* bytes = reinterpret_cast<const char*>(data + 2);
  writeFile(dbf, bytes, tableSize);
  writeFile(dbt, bytes + tableSize, rest - tableSize);
  try {
    DbfTable t(dbf);
    readAll(t);
  } catch (const Error&) {
    return 0;
  }
  try {
    DbfTable t(dbf, DbfTable::ReadWrite);
    rewriteAll(t);
    DbfTable again(dbf);
    readAll(again);
    check(again.recordCount() == t.recordCount(), "count differs between table objects");
  } catch (const Error&) {
  }
  return 0;
}
