#pragma once
// Tables damaged by hand, as the operator may bring them: bytes of a table or
// memo file replaced in place.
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

} // namespace testsupport
