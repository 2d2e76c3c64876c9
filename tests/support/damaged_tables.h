#pragma once
// Tables damaged by hand, as the operator may bring them: bytes of a table or
// memo file replaced in place.
#include "platform/core/dbf.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// Replaces every occurrence of `from` in the file at the host path by `to`
// (of the same length, so that the records keep their places).
inline void replaceBytes(const QString& hostPath, const QByteArray& from, const QByteArray& to) {
  ASSERT_EQ(from.size(), to.size());
  QFile f(hostPath);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << hostPath.toStdString();
  QByteArray bytes = f.readAll();
  ASSERT_TRUE(bytes.contains(from)) << hostPath.toStdString();
  bytes.replace(from, to);
  f.seek(0);
  f.write(bytes);
}

// A dBase III memo file whose end marks are lost: each 0x1A a blank.
inline void removeMemoEndMarks(const QString& hostMemoPath) {
  replaceBytes(hostMemoPath, QByteArray(1, '\x1A'), QByteArray(1, ' '));
}

// Sets the memo pointer of a field of one record to that of another record,
// in the table file itself: a record copied by hand, whose memo is then the
// other one's. The table is named by its host path.
inline void copyMemoPointer(const QString& hostTable, const QString& field, int fromRow, int toRow) {
  int offset = 0, length = 0, recordLength = 0;
  {
    platform::DbfTable table(hostTable);
    const int index = table.fieldIndex(field);
    ASSERT_GE(index, 0) << field.toStdString();
    ASSERT_EQ(table.fields()[index].type, 'M') << field.toStdString();
    offset = table.fields()[index].offset;
    length = table.fields()[index].length;
    recordLength = table.recordLength();
  }
  QFile f(hostTable);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << hostTable.toStdString();
  QByteArray bytes = f.readAll();
  // The header's length is bytes 8 and 9.
  const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
  const QByteArray pointer = bytes.mid(header + fromRow * recordLength + offset, length);
  ASSERT_FALSE(pointer.trimmed().isEmpty()) << "no memo to copy";
  bytes.replace(header + toRow * recordLength + offset, length, pointer);
  f.seek(0);
  f.write(bytes);
}

// The table as a power cut between appends can leave it: the header still
// counts its last `lost` records, of which the file holds only `partial`
// bytes of the first. The table is named by its host path.
inline void cutAsAPowerCutLeavesIt(const QString& hostTable, int lost, int partial = 0) {
  QFile f(hostTable);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << hostTable.toStdString();
  const QByteArray h = f.read(12);
  ASSERT_EQ(h.size(), 12) << hostTable.toStdString();
  const qint64 count =
      quint8(h[4]) | (quint8(h[5]) << 8) | (quint8(h[6]) << 16) | (qint64(quint8(h[7])) << 24);
  const int header = quint8(h[8]) | (quint8(h[9]) << 8);
  const int record = quint8(h[10]) | (quint8(h[11]) << 8);
  ASSERT_GE(count, lost) << hostTable.toStdString();
  ASSERT_TRUE(f.resize(header + (count - lost) * record + partial)) << hostTable.toStdString();
}

// The record count in a table's header, and whether the file is what that
// count says: the header, the records, the end mark. The table is named by
// its host path.
struct CountedRecords {
  qint64 counted = -1;
  bool fileMatches = false;
};
inline CountedRecords countedRecords(const QString& hostTable) {
  QFile f(hostTable);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  if (bytes.size() < 12) return {};
  const qint64 count = quint8(bytes[4]) | (quint8(bytes[5]) << 8) | (quint8(bytes[6]) << 16) |
                       (qint64(quint8(bytes[7])) << 24);
  const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
  const int record = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
  const qint64 end = header + count * record;
  return {count, bytes.size() == end + 1 && bytes[end] == '\x1A'};
}

} // namespace testsupport
