#pragma once
// Internals shared by dbf.cpp, dbfvalue.cpp, dbfmemo.cpp and the SQL layer's
// table snapshot.
#include "platform/core/dbf.h"
#include "platform/core/error.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform {

namespace dbfdetail {

bool preadAll(int fd, void* data, size_t size, qint64 offset);
bool pwriteAll(int fd, const void* data, size_t size, qint64 offset);

// Field values: raw bytes of a field to text, text to raw bytes (throws a
// platform::Error whose message the caller prefixes with file and field).
void decodeInto(const char* p, int n, QString& out);
void valueText(const DbfField& f, const char* p, QString& out);
// The length of p[0, n) without its trailing blanks (spaces and zeros).
int withoutTrailingBlanks(const char* p, int n);
void storeValue(const DbfField& f, const QString& value, char* p);
// A character field's stored bytes into a character field as they are (cut
// or padded to its width), which is what storeValue of their text writes.
void copyStoredText(const DbfField& f, QByteArrayView stored, char* p);

// Checks a field list for a new table and fills in implicit widths and
// offsets; errors name the table (or schema) given.
QList<DbfField> checkedFields(const QString& path, QList<DbfField> fields);

// Files.
// A file as errors name it: its Windows path through the drive map, which
// the operator knows, or the host path when no drive holds it; a table staged
// beside its target under the target's name.
QString shownPath(const QString& hostPath);
QString memoPathFor(const QString& tablePath);      // x.dbf -> x.dbt
QString existingMemoPath(const QString& tablePath); // as memoPathFor, found case-insensitively
QByteArray emptyMemoFile(const QString& tablePath, DbfFormat format);
void writeFileAtomic(const QString& path, const QByteArray& content);
// A file beside a table that a replacement flushes whole before it puts it in
// place: written straight in and not flushed. A link at its name is refused.
void writeAsideFile(const QString& path, const QByteArray& content);
void renameOver(const QString& from, const QString& to);
void syncFile(const QString& path);

} // namespace dbfdetail

struct DbfTable::Impl {
  QString path;
  Mode mode = ReadOnly;
  DbfFormat format = DbfFormat::DBase3;
  int fd = -1;
  unsigned char version = 0;
  int headerLength = 0;
  int recordLength = 0;
  int count = 0;
  QList<DbfField> fields;
  bool stamped = false;            // the header's date written in this session
  unsigned char* mapped = nullptr; // the first 32 bytes of the file, mapped (ReadWrite only)

  // Read buffer: rows [bufFirst, bufFirst + bufRows).
  std::vector<char> buf;
  int bufFirst = 0;
  int bufRows = 0;
  std::vector<char> scratch; // one record and the end-of-file mark

  // Bulk append: records appended but not yet written (the last rows of
  // count), followed by room for the end-of-file mark.
  bool bulk = false;
  std::vector<char> pending;

  // Memo file.
  bool hasMemo = false;
  QString memoPath;
  int memoFd = -1;
  bool memo4 = false;
  int blockSize = 512;
  qint64 memoSize = 0;
  // Where the memos of the live records start, sorted by block, and the
  // count and memo file size they were read at (knowMemoStarts).
  struct MemoStart {
    quint32 block;
    int row;
    int field;
    static bool before(const MemoStart& a, const MemoStart& b) { return a.block < b.block; }
  };
  std::vector<MemoStart> memoStarts;
  bool memoStartsKnown = false;
  int memoStartsCount = 0;
  qint64 memoStartsSize = 0;

  ~Impl();
  Error error(const QString& what) const;
  Error fieldError(int field, const QString& what) const;
  // As fieldError, naming the record too when row is not -1.
  Error recordError(int field, int row, const QString& what) const;
  Error damaged(const QString& what) const;
  Error writeError() const;

  // Opens the file and reads its header and field descriptors, the record
  // count left unchecked; h takes the first 32 bytes. Returns the file's size.
  qint64 openHeader(unsigned char* h);
  void open();
  void parseFields(const unsigned char* header);
  void readCount(const unsigned char* header, qint64 size);
  void refresh();
  const DbfField& field(int index) const; // throws for an index out of range
  void checkRow(int row) const;
  const char* raw(int row);
  void fieldText(const char* record, int row, int field, QString& out);

  void checkWritable() const;
  void checkRecord(const DbfRecord& r) const;
  void prepare(const DbfRecord& r);
  int append(const DbfRecord& r);
  void update(int row, const DbfRecord& r);
  void writeRaw(int row, const char* bytes);
  int pendingRows() const { return int(pending.size() / size_t(recordLength)); }
  void flushPending();
  void stampDate();

  void openMemo();
  void refreshMemo();
  // The block of the pointer; row (-1: not known) names the record in its
  // error.
  quint32 memoPointer(int field, int row, const char* p, int length) const;
  static void putMemoPointer(char* p, int length, quint32 block);
  // The memo text at the block; row (-1: not known) names the record in the
  // error of a damaged memo.
  QByteArray readMemo(quint32 block, int field, int row);
  QByteArray readMemo3(quint32 block, int field, int row);
  Error memoDamage(int field, int row, const QString& what) const;
  qint64 memoTextEnd(qint64 offset);
  void knowMemoStarts();
  // A live record's memo, other than the field of the row, that starts at
  // the block; null for none.
  const MemoStart* otherMemoStart(quint32 block, int row, int field);
  // The memo starts of a record written at the row added to those known, or
  // its earlier ones taken away.
  void noteMemoStarts(int row, const char* record, bool add);
  quint32 writeMemo(const QByteArray& text);
};

} // namespace platform
