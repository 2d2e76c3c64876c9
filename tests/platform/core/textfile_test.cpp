// Line files in code page 1251: what reaches the disk, byte for byte, and what
// comes back.
#include "platform/core/error.h"
#include "platform/core/textfile.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray cp(const char* utf8) {
  // The expected bytes are written in UTF-8 here and compared in code page 1251.
  QByteArray out;
  for (QChar c : QString::fromUtf8(utf8)) {
    const ushort u = c.unicode();
    if (u < 0x80)
      out.append(char(u));
    else if (u >= 0x410 && u <= 0x44F)
      out.append(char(0xC0 + (u - 0x410)));
    else if (u == 0x401)
      out.append(char(0xA8));
    else if (u == 0x451)
      out.append(char(0xB8));
    else
      ADD_FAILURE() << "no cp1251 byte in this helper for U+" << u;
  }
  return out;
}

QByteArray readHost(const QString& host) {
  QFile f(host);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList readAll(const QString& winPath) {
  platform::TextFileReader in(winPath);
  EXPECT_TRUE(in.open());
  QStringList lines;
  QString line;
  while (in.readLine(line))
    lines << line;
  return lines;
}

} // namespace

TEST(TextFileWriter, WritesCp1251LinesEachEndingInCrLf) {
  TempDrive drive;
  struct Case {
    QStringList lines;
    QByteArray bytes;
  } cases[] = {
      {{}, ""},
      {{"Иванов#Иван#"}, cp("Иванов#Иван#\r\n")},
      {{"", "ёЁ"}, cp("\r\nёЁ\r\n")},
      {{"один\r\nдва", "три\nчетыре", "a\rb"}, cp("один\r\nдва\r\nтри\r\nчетыре\r\na\rb\r\n")},
  };
  for (const Case& c : cases) {
    platform::TextFileWriter out("C:\\t.txt");
    ASSERT_TRUE(out.open());
    for (const QString& l : c.lines)
      out.writeLine(l);
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(readHost(drive.host("C:\\t.txt")), c.bytes);
  }
}

TEST(TextFileWriter, MissingFolderIsAFailureNotASilentSuccess) {
  TempDrive drive;
  platform::TextFileWriter out("C:\\нет\\t.txt");
  EXPECT_FALSE(out.open());
  EXPECT_TRUE(out.errorString().contains("C:\\нет\\t.txt"));
}

TEST(TextFileWriter, UnfinishedOrFailedWriteLeavesNoPartialFile) {
  TempDrive drive;
  drive.writeFile("C:\\t.txt", "old\r\n");
  {
    platform::TextFileWriter out("C:\\t.txt");
    ASSERT_TRUE(out.open());
    out.writeLine("первая");
    EXPECT_THROW(out.writeLine(QString::fromUtf8("знак \u4e2d")), platform::Error);
  }
  EXPECT_FALSE(QFile::exists(drive.host("C:\\t.txt")));
  EXPECT_EQ(QDir(drive.root()).entryList(QDir::Files), QStringList());
}

// Texts of a batch stay beside their targets until it finishes; then each is
// in place whole, or, when it cannot be put there, named and gone. A batch
// that ends without finish() puts its texts in place all the same.
TEST(TextFileBatch, TextsGoInPlaceTogetherWhenTheBatchFinishes) {
  TempDrive drive;
  drive.writeFile("C:\\old.txt", "old\r\n");
  QFile::setPermissions(drive.host("C:\\old.txt"), QFile::ReadOwner | QFile::WriteOwner);
  const auto write = [](const QString& path, const QString& line) {
    platform::TextFileWriter out(path);
    ASSERT_TRUE(out.open());
    out.writeLine(line);
    EXPECT_TRUE(out.commit());
  };
  {
    platform::TextFileBatch together;
    write("C:\\old.txt", "новый");
    write("C:\\a.txt", "первый");
    write("C:\\b.txt", "второй");
    EXPECT_EQ(readHost(drive.host("C:\\old.txt")), "old\r\n");
    EXPECT_FALSE(QFile::exists(drive.host("C:\\a.txt")));
    // A folder that took b.txt's place meanwhile keeps b.txt out.
    ASSERT_TRUE(QDir().mkpath(drive.host("C:\\b.txt\\inside")));
    EXPECT_EQ(together.finish(), QStringList{"C:\\b.txt"});
    EXPECT_EQ(readHost(drive.host("C:\\old.txt")), cp("новый\r\n"));
    EXPECT_EQ(readHost(drive.host("C:\\a.txt")), cp("первый\r\n"));
    EXPECT_EQ(QFile::permissions(drive.host("C:\\old.txt")) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    write("C:\\c.txt", "третий");
  }
  EXPECT_EQ(readHost(drive.host("C:\\c.txt")), cp("третий\r\n"));
  EXPECT_EQ(QDir(drive.root()).entryList(QDir::Files), (QStringList{"a.txt", "c.txt", "old.txt"}));
}

TEST(TextFileReader, TakesWholeLinesAndStripsOnlyRealLineEnds) {
  TempDrive drive;
  const QString longLine(10000, 'x');
  struct Case {
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"a\nb\r\n", {"a", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},
      {"#", {"#"}},
      {longLine.toLatin1() + "#y", {longLine + "#y"}},
      {cp("Тверь#ул. Мира\r\n"), {"Тверь#ул. Мира"}},
  };
  for (const Case& c : cases) {
    drive.writeFile("C:\\r.txt", c.bytes);
    EXPECT_EQ(readAll("C:\\r.txt"), c.lines) << c.bytes.left(40).toStdString();
  }
  platform::TextFileReader missing("C:\\нет.txt");
  EXPECT_FALSE(missing.open());
}
