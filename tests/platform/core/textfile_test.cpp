// Line files in code page 1251: what reaches the disk, byte for byte, and what
// comes back.
#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/flushgroup.h"
#include "platform/core/textfile.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A line the code page cannot hold names the file and the whole character.
TEST(TextFileWriter, ALineTheCodePageLacksNamesTheWholeCharacter) {
  TempDrive drive;
  platform::TextFileWriter out("C:\\t.txt");
  ASSERT_TRUE(out.open());
  try {
    out.writeLine(QStringLiteral("Иванов#\U0001F600#"));
    ADD_FAILURE() << "written";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Файл C:\\t.txt: знак \"\U0001F600\" (U+1F600) нельзя записать в "
                                          "кодировке 1251"));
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

// A text takes its target's name only once all of it is on the disk: when
// its flush ends the target is still as it was, and a text whose flush fails
// is not put in place (its target removed, as for any failed text), alone or
// in a batch, while the others are.
TEST(TextFileBatch, ATextTakesItsNameOnlyOnceItsFlushSucceeded) {
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "batched" : "one by one");
    TempDrive drive;
    drive.writeFile("C:\\b.txt", "old\r\n");
    const QString failing = drive.host("C:\\b.txt");
    QMutex mutex;
    QStringList flushed; // each text, and its target as the flush found it
    platform::setFileSyncHook([&](const QString& file) {
      const QMutexLocker lock(&mutex);
      flushed << QFileInfo(file).fileName() + ": " + QString::fromLatin1(readHost(file));
      if (file == failing) throw platform::Error(QStringLiteral("flush failed"));
    });
    const auto unhook = qScopeGuard([] { platform::setFileSyncHook({}); });
    std::optional<platform::TextFileBatch> together;
    if (batched) together.emplace();
    QStringList failed;
    for (const char* name : {"a", "b", "c"}) {
      const QString path = QStringLiteral("C:\\%1.txt").arg(QLatin1String(name));
      platform::TextFileWriter out(path);
      ASSERT_TRUE(out.open());
      out.writeLine(QLatin1String(name));
      if (!out.commit()) failed << path;
    }
    if (together) failed << together->finish();
    flushed.sort();
    EXPECT_EQ(flushed, (QStringList{"a.txt: <missing>", "b.txt: old\r\n", "c.txt: <missing>"}));
    EXPECT_EQ(failed, QStringList{"C:\\b.txt"});
    EXPECT_EQ(readHost(drive.host("C:\\a.txt")), "a\r\n");
    EXPECT_EQ(readHost(drive.host("C:\\c.txt")), "c\r\n");
    EXPECT_EQ(QDir(drive.root()).entryList(QDir::Files), (QStringList{"a.txt", "c.txt"}));
  }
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

namespace {

// Makes every later open of a file without a name fail as a file system
// without such files (vfat, some network shares) fails it; false when the
// kernel takes no such filter.
bool refuseUnnamedFiles() {
  constexpr unsigned kUnnamed = __O_TMPFILE;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 4),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kUnnamed),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kUnnamed, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Runs the steps in a child process that cannot make files without a name;
// what the child found wrong comes back as text ("skip" when the filter
// could not be set).
QString inProcessWithoutUnnamedFiles(const std::function<QString()>& steps) {
  int channel[2];
  if (::pipe(channel) != 0) return QStringLiteral("no pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const QByteArray found = (refuseUnnamedFiles() ? steps() : QStringLiteral("skip")).toUtf8();
    [[maybe_unused]] const auto written = ::write(channel[1], found.constData(), size_t(found.size()));
    ::_exit(0);
  }
  ::close(channel[1]);
  QByteArray found;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    found.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return QStringLiteral("the child process did not end by itself");
  return QString::fromUtf8(found);
}

} // namespace

// Where the folder's file system has no files without a name, a text is
// written under a fresh name beside its target and renamed over it: the same
// result, a partial text still never under the target's name, nothing left
// beside it.
TEST(TextFileWriter, AFileSystemWithoutUnnamedFilesGetsTheSameTexts) {
  TempDrive drive;
  drive.writeFile("C:\\t.txt", "old\r\n");
  const QString found = inProcessWithoutUnnamedFiles([&]() -> QString {
    QStringList wrong;
    const auto check = [&wrong](bool ok, const char* what) {
      if (!ok) wrong << QString::fromUtf8(what);
    };
    const QString folder = drive.root();
    errno = 0;
    check(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600) < 0 &&
              errno == EOPNOTSUPP,
          "the file system still takes files without a name");
    const auto besideTarget = [&folder] {
      return QDir(folder).entryList({QStringLiteral("t.txt~aside*")}, QDir::Files);
    };
    {
      platform::TextFileWriter out("C:\\t.txt");
      check(out.open(), "open failed");
      out.writeLine(QStringLiteral("первая"));
      check(besideTarget().size() == 1, "no named file beside the target while writing");
      check(readHost(drive.host("C:\\t.txt")) == "old\r\n", "the target changed before the commit");
      check(out.commit(), "commit failed");
    }
    check(readHost(drive.host("C:\\t.txt")) == cp("первая\r\n"), "the committed text differs");
    {
      platform::TextFileWriter out("C:\\t.txt");
      check(out.open(), "second open failed");
      out.writeLine(QStringLiteral("вторая"));
      try {
        out.writeLine(QString::fromUtf8("знак \u4e2d"));
        wrong << QStringLiteral("a character outside the code page was written");
      } catch (const platform::Error&) {
      }
    }
    check(!QFile::exists(drive.host("C:\\t.txt")), "an unfinished text left its target");
    {
      platform::TextFileBatch together;
      for (const char* name : {"a", "b"}) {
        platform::TextFileWriter out(QStringLiteral("C:\\%1.txt").arg(QLatin1String(name)));
        check(out.open(), "batch open failed");
        out.writeLine(QLatin1String(name));
        check(out.commit(), "batch commit failed");
      }
      check(together.finish().isEmpty(), "the batch reported a failure");
    }
    check(readHost(drive.host("C:\\a.txt")) == "a\r\n" && readHost(drive.host("C:\\b.txt")) == "b\r\n",
          "the batch's texts differ");
    check(QDir(folder).entryList(QDir::Files) == QStringList({"a.txt", "b.txt"}),
          "files left beside the texts");
    return wrong.join(QStringLiteral("; "));
  });
  if (found == QLatin1String("skip")) GTEST_SKIP() << "the kernel takes no system call filter here";
  EXPECT_EQ(found, QString());
}

// Where the file beside has a name from the start, a whole file given up,
// one dropped without a commit and one whose rename failed leave nothing
// beside the target, which stays as it was.
TEST(AsideFile, WithoutUnnamedFilesAWriteGivenUpLeavesNothingBeside) {
  TempDrive drive;
  drive.writeFile("C:\\t.txt", "old");
  const QString target = drive.host("C:\\t.txt");
  const QString found = inProcessWithoutUnnamedFiles([&]() -> QString {
    QStringList wrong;
    const struct {
      const char* how;
      std::function<void(platform::AsideFile&)> end;
    } ends[] = {
        {"cancelled", [](platform::AsideFile& file) { file.cancel(); }},
        {"dropped", [](platform::AsideFile&) {}},
        {"whose rename failed",
         [&wrong](platform::AsideFile& file) {
           platform::setAsideHook([](platform::AsideStep step, const QString&) {
             return step == platform::AsideStep::Rename ? EIO : 0;
           });
           if (file.commit()) wrong << QStringLiteral("a failed rename was told as done");
           platform::setAsideHook({});
         }},
    };
    for (const auto& e : ends) {
      {
        platform::AsideFile file(target);
        if (!file.open() || !file.write("new")) wrong << QStringLiteral("%1: no write").arg(e.how);
        if (QDir(drive.root()).entryList(QDir::Files).size() != 2)
          wrong << QStringLiteral("%1: no file beside while writing").arg(e.how);
        e.end(file);
      }
      if (readHost(target) != "old") wrong << QStringLiteral("%1: the target changed").arg(e.how);
      if (QDir(drive.root()).entryList(QDir::Files) != QStringList{"t.txt"})
        wrong << QStringLiteral("%1: left beside: %2")
                     .arg(e.how, QDir(drive.root()).entryList(QDir::Files).join(QLatin1Char(' ')));
    }
    return wrong.join(QStringLiteral("; "));
  });
  if (found == QLatin1String("skip")) GTEST_SKIP() << "the kernel takes no system call filter here";
  EXPECT_EQ(found, QString());
}
