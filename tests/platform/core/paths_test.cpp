/*
 * Checks the translation of Windows paths into host paths and back through DriveMap, a single
 * shared object that holds the folder of each drive and a current folder. The fixture puts
 * Pelvorn\Base1\Main.ini on a temporary drive C: and makes c:\Pelvorn current, so relative inputs
 * start from there. Most tests then name files in another case, through dots or links, or on other
 * drives, and compare the result with the real path under the temporary root. The test of map
 * files runs this same executable again as a child, so that a read that blocks can be ended from
 * outside.
 */
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "support/temp_drive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace platform;

namespace {

struct PathsTest : ::testing::Test {
  TempDrive drive;
  void SetUp() override {
    drive.writeFile(QStringLiteral("C:\\Pelvorn\\Base1\\Main.ini"), "x");
    // The file has to be written first: setCurrentDir() throws for a folder that does not exist,
    // and writing the file is what creates Pelvorn.
    DriveMap::instance().setCurrentDir(QStringLiteral("c:\\Pelvorn"));
  }
  // The host path of something on C:. The argument is appended as it stands, so it has to begin
  // with a slash; without one the result is the drive's folder itself.
  QString root(const char* rest = "") const { return drive.root() + QString::fromUtf8(rest); }
};

} // namespace

TEST_F(PathsTest, AbsoluteWindowsPaths) {
  // The current folder lies on C:, so C:x is taken from C:\Pelvorn, while d:x can only start at
  // the root of D:.
  drive.mapDrive(u'D');
  // The drive letter comes out in upper case and the other names as typed. Going up stops at the
  // root, so c:\..\.. is C:\, and dots and blanks at the end of a name are dropped, as Windows
  // does: "name. " becomes "name". A closing backslash is kept for a root only.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\a\\b", "C:\\a\\b"},
      {"c:/a/b/", "C:\\a\\b"},
      {"x.txt", "C:\\Pelvorn\\x.txt"},
      {"..\\x", "C:\\x"},
      {"\\x", "C:\\x"},
      {"C:x", "C:\\Pelvorn\\x"},
      {"d:x", "D:\\x"},
      {"c:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"c:\\..\\..", "C:\\"},
      {"c:\\a\\\\b", "C:\\a\\b"},
      {"c:\\name. \\f.", "C:\\name\\f"},
      {"C:", "C:\\Pelvorn"},
      {".", "C:\\Pelvorn"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(absoluteWinPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  // A path of blanks or one on a network share is refused rather than taken from the current
  // folder.
  for (const char* bad : {"", "  ", "\\\\server\\share\\f"})
    EXPECT_THROW(absoluteWinPath(QString::fromUtf8(bad)), Error) << bad;
}

TEST_F(PathsTest, CurrentFolderIsTheLayersNotTheProcesss) {
  const QString processDir = QDir::currentPath();
  EXPECT_EQ(DriveMap::instance().currentDir(), QStringLiteral("C:\\Pelvorn\\"));
  // A relative folder is taken from the current one. It keeps the case it was typed in, base1,
  // though the disk has Base1; the lookup below still finds the real name.
  DriveMap::instance().setCurrentDir(QStringLiteral("base1"));
  EXPECT_EQ(DriveMap::instance().currentDir(), QStringLiteral("C:\\Pelvorn\\base1\\"));
  EXPECT_EQ(toHostPath(QStringLiteral("MAIN.INI")), root("/Pelvorn/Base1/Main.ini"));
  // A failed change must leave the current folder as it was, which is checked after both throws.
  EXPECT_THROW(DriveMap::instance().setCurrentDir(QStringLiteral("c:\\nowhere")), Error);
  EXPECT_THROW(DriveMap::instance().setCurrentDir(QStringLiteral("q:\\")), Error);
  EXPECT_EQ(DriveMap::instance().currentDir(), QStringLiteral("C:\\Pelvorn\\base1\\"));
  EXPECT_EQ(QDir::currentPath(), processDir);
}

TEST_F(PathsTest, ComponentsResolveCaseInsensitively) {
  // Names are matched one after another. In the second row Pelvorn is found and New is not, so New
  // and what follows are appended unchanged. A file in the middle of a path, as in main.ini\x, is
  // no error either.
  const struct {
    const char* in;
    const char* host;
  } cases[] = {
      {"c:\\pelvorn\\BASE1\\main.INI", "/Pelvorn/Base1/Main.ini"},
      {"C:\\PELVORN\\New\\File.TXT", "/Pelvorn/New/File.TXT"}, // missing parts keep their case
      {"c:\\Pelvorn\\base1\\main.ini\\x", "/Pelvorn/Base1/Main.ini/x"},
      {"c:\\", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toHostPath(QString::fromUtf8(c.in)), root(c.host)) << c.in;
}

// One folder gives one resolved path however it is named: in another case,
// through "..", through a link (the part that does not exist yet is kept
// after the resolved part).
TEST_F(PathsTest, ResolvedPathsFollowCaseDotsAndLinks) {
  // The expected path is made canonical too, because the temporary folder may itself be reached
  // through a link on some hosts.
  const QString base = QFileInfo(root("/Pelvorn/Base1")).canonicalFilePath();
  QFile::link(root("/Pelvorn/Base1"), root("/Linked"));
  // Other is never created: "Other\.." has to cancel out in the text of the path, not by a look at
  // the disk.
  const struct {
    const char* in;
    QString resolved;
  } cases[] = {
      {"c:\\Pelvorn\\Base1", base},
      {"C:\\PELVORN\\BASE1\\", base},
      {"c:\\Pelvorn\\Other\\..\\Base1", base},
      {"c:\\Linked", base},
      {"c:\\linked\\New\\Deeper", base + "/New/Deeper"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolvedHostPath(QString::fromUtf8(c.in)), c.resolved) << c.in;
}

TEST_F(PathsTest, ExactNameWinsThenFirstInCodeOrder) {
  drive.writeFile(QStringLiteral("c:\\a.txt"), "1");
  drive.writeFile(QStringLiteral("c:\\B.txt"), "2");
  // Now a.txt and A.TXT stand side by side, which needs a host file system that tells case apart.
  // The name a.TXT equals neither, and since the code of A (65) is below that of a (97), A.TXT is
  // taken.
  QFile::copy(root("/a.txt"), root("/A.TXT"));
  EXPECT_EQ(toHostPath(QStringLiteral("c:\\a.txt")), root("/a.txt"));
  EXPECT_EQ(toHostPath(QStringLiteral("c:\\A.TXT")), root("/A.TXT"));
  EXPECT_EQ(toHostPath(QStringLiteral("c:\\a.TXT")), root("/A.TXT"));
  EXPECT_EQ(toHostPath(QStringLiteral("c:\\b.TXT")), root("/B.txt"));
}

TEST_F(PathsTest, ResolutionFollowsTheDiskAtOnce) {
  EXPECT_EQ(toHostPath(QStringLiteral("c:\\pelvorn\\base1")), root("/Pelvorn/Base1"));
  // The folder is renamed behind the layer's back after a first lookup has seen the old name. A
  // folder listing remembered from that lookup would give Base1 here.
  QDir(root()).rename(QStringLiteral("Pelvorn/Base1"), QStringLiteral("Pelvorn/BASE1"));
  EXPECT_EQ(toHostPath(QStringLiteral("c:\\pelvorn\\base1")), root("/Pelvorn/BASE1"));
}

TEST_F(PathsTest, CyrillicNamesMatchInAnyCase) {
  drive.writeFile(QStringLiteral("c:\\Ёлка\\Отчёт.txt"), "x");
  // Case has to be folded for Cyrillic as well, Ё included; folding ASCII letters alone would find
  // nothing.
  EXPECT_EQ(toHostPath(QStringLiteral("c:\\ЁЛКА\\отчЁт.TXT")), root("/Ёлка/Отчёт.txt"));
}

TEST_F(PathsTest, UnmappedDriveIsAnError) {
  EXPECT_THROW(toHostPath(QStringLiteral("q:\\x")), Error);
  // A null path throws as well; it does not stand for the current folder.
  EXPECT_THROW(toHostPath(QString()), Error);
}

TEST_F(PathsTest, HostPathsBackToWindowsPaths) {
  DriveMap& map = DriveMap::instance();
  // Z: covers the whole host, so a file on C: lies within Z: too, and one below Pelvorn within all
  // three drives. This is what makes the choice between them visible.
  map.setDrive(u'z', QStringLiteral("/"));
  map.setDrive(u'd', root("/Pelvorn/"));
  // The path is cleaned before a drive is sought: /./other/../x becomes /x below the root of C:.
  const struct {
    QString host;
    const char* win;
  } cases[] = {
      {root("/Pelvorn/Base1/Main.ini"), "D:\\Base1\\Main.ini"}, // the longest drive folder wins
      {root("/other/f.txt"), "C:\\other\\f.txt"},
      {root(), "C:\\"},
      {root("/./other/../x"), "C:\\x"},
      {QStringLiteral("/etc/passwd"), "Z:\\etc\\passwd"},
      {QStringLiteral("/"), "Z:\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toWinPath(c.host), QString::fromUtf8(c.win)) << c.host.toStdString();
  // With Z: gone no drive holds /etc/passwd, and the answer is a null text. The other direction
  // differs: toHostPath() throws for a drive that is not mapped.
  map.removeDrive(u'Z');
  EXPECT_EQ(toWinPath(QStringLiteral("/etc/passwd")), QString());
  EXPECT_EQ(toHostPath(toWinPath(root("/Pelvorn/Base1/Main.ini"))), root("/Pelvorn/Base1/Main.ini"));
}

TEST_F(PathsTest, DriveMapEntries) {
  DriveMap& map = DriveMap::instance();
  map.setDrive(u'z', QStringLiteral("/"));
  // Set after z, yet listed first: drives() goes by letter and in upper case. The slash at the end
  // of a folder is cut, except for the root folder, which is nothing but a slash.
  map.setDrive(u'A', QStringLiteral("/tmp/floppy/"));
  EXPECT_EQ(map.drives(), (QList<QChar>{u'A', u'C', u'Z'}));
  EXPECT_EQ(map.hostFolder(u'a'), QStringLiteral("/tmp/floppy"));
  EXPECT_EQ(map.hostFolder(u'Z'), QStringLiteral("/"));
  map.removeDrive(u'A');
  EXPECT_EQ(map.hostFolder(u'A'), QString());
  // Only a letter can name a drive, and a drive needs a folder; removeDrive() is the way to unmap
  // one.
  EXPECT_THROW(map.setDrive(u'1', QStringLiteral("/")), Error);
  EXPECT_THROW(map.setDrive(u'B', QString()), Error);
}

TEST_F(PathsTest, DefaultsFromEnvironmentAndDrivesIni) {
  const QByteArray names[] = {"XDG_DATA_HOME", "ROSTERRA_DRIVES", "ROSTERRA_DRIVE_C", "ROSTERRA_DRIVE_F"};
  // Holds just the variables that were set, so that the end of the test can tell an unset variable
  // from an empty one.
  QList<QPair<QByteArray, QByteArray>> saved;
  for (const QByteArray& n : names)
    if (qEnvironmentVariableIsSet(n.constData())) saved.append({n, qgetenv(n.constData())});
  // Keys are taken in either case and with or without a colon. A relative folder counts from the
  // folder of the map file, so E:=media gives /cfg/media below the root. The key "bad" is no drive
  // letter and must not make the load fail.
  drive.writeFile(QStringLiteral("c:\\cfg\\drives.ini"),
                  "; drives of this machine\r\n[Drives]\r\nd=/mnt/d\r\nE:=media\r\nz=\r\nq=?\r\nbad=1\r\n");

  qputenv("XDG_DATA_HOME", root("/xdg").toUtf8());
  qputenv("ROSTERRA_DRIVES", root("/cfg/drives.ini").toUtf8());
  // Without this variable C: falls back to a folder below XDG_DATA_HOME. F: is not in the map
  // file, so its folder can come from the environment alone.
  qunsetenv("ROSTERRA_DRIVE_C");
  qputenv("ROSTERRA_DRIVE_F", "/srv/f");
  DriveMap& map = DriveMap::instance();
  map.loadDefaults();
  EXPECT_EQ(map.hostFolder(u'C'), root("/xdg/Rosterra/c"));
  EXPECT_EQ(map.hostFolder(u'D'), QStringLiteral("/mnt/d"));
  EXPECT_EQ(map.hostFolder(u'E'), root("/cfg/media"));
  EXPECT_EQ(map.hostFolder(u'F'), QStringLiteral("/srv/f"));
  EXPECT_EQ(map.hostFolder(u'Q'), root("/cfg/?"));
  EXPECT_EQ(map.hostFolder(u'Z'), QString()); // unmapped by the empty entry
  // Loading also resets the current folder, which the fixture had set to c:\Pelvorn.
  EXPECT_EQ(map.currentDir(), QStringLiteral("C:\\"));

  // The variable for C: wins over the folder below XDG_DATA_HOME. It takes a second load to show,
  // since the environment is read at that moment.
  qputenv("ROSTERRA_DRIVE_C", root("/elsewhere").toUtf8());
  map.loadDefaults();
  EXPECT_EQ(map.hostFolder(u'C'), root("/elsewhere"));

  // All are cleared first, so a variable that was not set before the test does not stay behind;
  // then the saved ones return.
  for (const QByteArray& n : names)
    qunsetenv(n.constData());
  for (const auto& [n, v] : saved)
    qputenv(n.constData(), v);
}

// Set in the child that loads the drive map of the test below.
constexpr const char* kMapChild = "ROSTERRA_DRIVE_MAP_CHILD";

// The drive map named by ROSTERRA_DRIVES read in a process of its own, which
// is ended where it blocks: a FIFO, a folder and a link to nothing give the
// drives of no map and a sentence naming the file; a file and a link to one
// are read.
TEST(DriveMapFile, WhatIsNoFileIsNamedAndReadAsNoMapWithoutBlocking) {
  // This branch runs in the child only. It prints what was loaded in a form the parent can search,
  // and returns before it could start a child of its own.
  if (qEnvironmentVariableIsSet(kMapChild)) {
    DriveMap& map = DriveMap::instance();
    map.loadDefaults();
    QStringList drives;
    for (QChar letter : map.drives())
      drives.append(QString(letter) + u'=' + map.hostFolder(letter));
    std::printf("drives: %s\nproblem: %s\n", qUtf8Printable(drives.join(u' ')),
                qUtf8Printable(map.mapProblem()));
    return;
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString d = dir.path();
  // Nobody writes to this FIFO, so a plain open for reading would wait without end.
  ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/fifo.ini").constData(), 0600), 0);
  ASSERT_TRUE(QDir(d).mkdir("folder.ini"));
  // The target gone.ini is never created, so the link leads nowhere.
  ASSERT_TRUE(QFile::link(d + "/gone.ini", d + "/dangling.ini"));
  QFile file(d + "/drives.ini");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[drives]\r\nA=/media/a\r\n");
  file.close();
  ASSERT_TRUE(QFile::link(d + "/drives.ini", d + "/link.ini"));

  // What the defaults give without a map file: C: below the data folder, F: from its variable and
  // Z: for the whole host. The letters stand in the order in which drives() returns them.
  const QString noMap = QStringLiteral("C=%1/xdg/Rosterra/c F=/srv/f Z=/").arg(d);
  const QString withMap = QStringLiteral("A=/media/a C=%1/xdg/Rosterra/c F=/srv/f Z=/").arg(d);
  const struct {
    const char* name;
    QString drives;
    const char* why; // empty: read without a word
  } cases[] = {
      {"fifo.ini", noMap, "это именованный канал, а не файл"},
      {"folder.ini", noMap, "это папка, а не файл"},
      {"dangling.ini", noMap, "ссылка ведёт к несуществующему файлу"},
      {"missing.ini", noMap, "не удаётся открыть файл"},
      {"drives.ini", withMap, ""},
      {"link.ini", withMap, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = d + u'/' + QLatin1String(c.name);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Drive variables inherited from the caller's environment would add drives to the list and
    // break the exact comparison.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      env.remove(QStringLiteral("ROSTERRA_DRIVE_") + QLatin1Char(letter));
    // Without this mark the child would take the parent's branch and start children in turn.
    env.insert(kMapChild, "1");
    env.insert("XDG_DATA_HOME", d + "/xdg");
    env.insert("ROSTERRA_DRIVES", path);
    env.insert("ROSTERRA_DRIVE_F", "/srv/f");
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=DriveMapFile.WhatIsNoFileIsNamedAndReadAsNoMapWithoutBlocking")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool ended = child.waitForFinished(10000);
    // A child that is still running has blocked on the file. It is killed and waited for, so that
    // no process outlives the test.
    if (!ended) {
      child.kill();
      child.waitForFinished(10000);
    }
    if (!ended) {
      ADD_FAILURE() << "the drive map was not loaded within 10 s";
      // The output of a killed child would only add misleading failures; the remaining kinds of
      // file are still tried.
      continue;
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
    // The newline belongs to the comparison: it makes an extra drive at the end of the list a
    // failure.
    EXPECT_TRUE(out.contains(QStringLiteral("drives: ") + c.drives + u'\n')) << out.toStdString();
    // The sentence has to reach two places: mapProblem(), which the child prints to its standard
    // output, and the child's standard error.
    if (*c.why) {
      const QString problem =
          QStringLiteral("Карта дисков %1 не прочитана: %2").arg(path, QString::fromUtf8(c.why));
      EXPECT_TRUE(out.contains(QStringLiteral("problem: ") + problem)) << out.toStdString();
      EXPECT_TRUE(err.contains(problem)) << err.toStdString();
    } else {
      EXPECT_TRUE(out.contains(QStringLiteral("problem: \n"))) << out.toStdString();
    }
  }
}

TEST_F(PathsTest, ProgramDirIsTheExecutablesFolder) {
  EXPECT_THROW(programDir(), Error); // only C: is mapped
  // With the whole host on Z: the executable's folder has a Windows name wherever it was built.
  DriveMap::instance().setDrive(u'Z', QStringLiteral("/"));
  const QString dir = programDir();
  EXPECT_TRUE(dir.startsWith(QStringLiteral("Z:\\")));
  EXPECT_TRUE(dir.endsWith(u'\\'));
  // The closing backslash of programDir() is gone after the way back, as the host path of a folder
  // carries no slash at its end.
  EXPECT_EQ(toHostPath(dir), QCoreApplication::applicationDirPath());
}
