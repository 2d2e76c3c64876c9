#include "archive_craft.h"

#include "platform/core/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

quint32 crc32(const QByteArray& data) {
  quint32 crc = 0xFFFFFFFFu;
  for (char c : data) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0);
  }
  return ~crc;
}

int word16(const QByteArray& bytes, qsizetype at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

quint32 word32(const QByteArray& bytes, qsizetype at) {
  return quint32(word16(bytes, at)) | quint32(word16(bytes, at + 2)) << 16;
}

QByteArray bytes16(int value) {
  return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8 & 0xFF));
}

QByteArray bytes32(quint32 value) {
  return bytes16(int(value & 0xFFFF)) + bytes16(int(value >> 16));
}

} // namespace

QByteArray ArchiveOf(const QString& hostFolder, const QStringList& relativePaths) {
  for (const QString& name : relativePaths) {
    const QString path = hostFolder + QLatin1Char('/') + name;
    if (QFileInfo::exists(path)) continue;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("line of " + name.toUtf8() + "\n");
  }
  QTemporaryDir out;
  const QString archive = out.filePath(QStringLiteral("made.arj"));
  const auto result = platform::runAndWait(QStringLiteral("arj"),
                                           QStringList{"a", "-y", "-i", archive} + relativePaths, hostFolder);
  EXPECT_TRUE(result.succeeded()) << "arj a: " << result.exitCode;
  QFile made(archive);
  EXPECT_TRUE(made.open(QIODevice::ReadOnly));
  return made.readAll();
}

namespace {

// The archive with the basic part of the member named `name` changed by
// `edit` (given the part and the length of its fixed part), its length and
// check sum made anew.
QByteArray editMember(QByteArray archive, const QByteArray& name,
                      const std::function<void(QByteArray& part, int fixed)>& edit) {
  // Headers: mark 60 EA, the basic part's length, the part (its fixed part's
  // length first, the entry type at 6, the packed size at 12, the name after
  // the fixed part), its check sum, extended headers ended by a zero length,
  // then the packed data.
  qsizetype pos = 0;
  bool first = true;
  while (pos + 4 <= archive.size()) {
    const int length = word16(archive, pos + 2);
    if (length == 0) break;
    QByteArray part = archive.mid(pos + 4, length);
    qsizetype next = pos + 4 + length + 4;
    while (word16(archive, next) != 0)
      next += 2 + word16(archive, next) + 4;
    next += 2;
    const int fixed = static_cast<unsigned char>(part[0]);
    const qsizetype end = part.indexOf('\0', fixed);
    if (!first && part.mid(fixed, end - fixed) == name) {
      edit(part, fixed);
      archive = archive.left(pos + 2) + bytes16(int(part.size())) + part + bytes32(crc32(part)) +
                archive.mid(pos + 4 + length + 4);
      return archive;
    }
    pos = next + (first ? 0 : qsizetype(word32(part, 12)));
    first = false;
  }
  ADD_FAILURE() << "no member " << name.toStdString();
  return archive;
}

} // namespace

QByteArray RenameMember(QByteArray archive, const QByteArray& from, const QByteArray& to) {
  return editMember(std::move(archive), from, [&](QByteArray& part, int fixed) {
    part = part.left(fixed) + to + part.mid(part.indexOf('\0', fixed));
  });
}

QByteArray RetypeMember(QByteArray archive, const QByteArray& name, int type) {
  return editMember(std::move(archive), name, [&](QByteArray& part, int) { part[6] = char(type); });
}
