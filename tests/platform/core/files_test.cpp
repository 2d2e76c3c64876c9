#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/flushgroup.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "platform/core/textfile.h"
#include "support/file_size_limit.h"
#include "support/locked_file.h"
#include "support/open_descriptors.h"
#include "support/swap_medium.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <tuple>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::files;
using testsupport::descriptorsInto;

namespace {

QByteArray hostContent(const QString& host) {
  QFile f(host);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct FilesTest : ::testing::Test {
  TempDrive drive;
  void SetUp() override {
    drive.writeFile(QStringLiteral("c:\\Pelvorn\\Base1\\Actual\\Plist.DBF"), "plist");
    drive.writeFile(QStringLiteral("c:\\Pelvorn\\Base1\\Actual\\plist.dbt"), "memo");
    drive.writeFile(QStringLiteral("c:\\Pelvorn\\Base1\\Actual\\log.dbf"), "log");
    drive.writeFile(QStringLiteral("c:\\Pelvorn\\Base1\\Actual\\readme"), "r");
    QDir().mkpath(drive.root() + QStringLiteral("/Pelvorn/Base1/Actual/Sub"));
  }
};

} // namespace

TEST_F(FilesTest, ExistenceTellsFilesFromFolders) {
  EXPECT_TRUE(fileExists(QStringLiteral("c:\\pelvorn\\base1\\actual\\plist.dbf")));
  EXPECT_FALSE(fileExists(QStringLiteral("c:\\pelvorn\\base1\\actual")));
  EXPECT_TRUE(dirExists(QStringLiteral("C:\\PELVORN\\BASE1\\ACTUAL\\")));
  EXPECT_FALSE(dirExists(QStringLiteral("c:\\pelvorn\\base1\\actual\\plist.dbf")));
  EXPECT_FALSE(fileExists(QStringLiteral("c:\\none.dbf")));
  EXPECT_FALSE(fileExists(QStringLiteral("q:\\unmapped.dbf")));
  DriveMap::instance().setCurrentDir(QStringLiteral("c:\\pelvorn\\base1"));
  EXPECT_TRUE(fileExists(QStringLiteral("actual\\LOG.DBF")));
}

TEST_F(FilesTest, ListingWithWildcards) {
  const QString folder = QStringLiteral("c:\\pelvorn\\base1\\actual\\");
  const struct {
    const char* pattern;
    QStringList names;
  } cases[] = {
      {"*", {"log.dbf", "Plist.DBF", "plist.dbt", "readme"}},
      {"*.*", {"log.dbf", "Plist.DBF", "plist.dbt", "readme"}},
      {"*.dbf", {"log.dbf", "Plist.DBF"}},
      {"P*.DB?", {"Plist.DBF", "plist.dbt"}},
      {"???.dbf", {"log.dbf"}},
      {"*e*", {"readme"}},
      {"x*", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(listFiles(folder, QString::fromUtf8(c.pattern)), c.names) << c.pattern;
  EXPECT_EQ(listFiles(QStringLiteral("c:\\missing")), QStringList());
  EXPECT_EQ(listDirs(QStringLiteral("c:\\pelvorn\\base1\\actual")), QStringList{"Sub"});
  EXPECT_EQ(listDirs(QStringLiteral("c:\\")), QStringList{"Pelvorn"});
}

TEST_F(FilesTest, CopyOverwritesThroughAFileWrittenAside) {
  const QString from = QStringLiteral("c:\\pelvorn\\base1\\actual\\plist.dbf");
  ASSERT_TRUE(copyFile(from, QStringLiteral("c:\\pelvorn\\new.dbf")));
  EXPECT_EQ(hostContent(drive.root() + "/Pelvorn/new.dbf"), "plist");
  removeFile(QStringLiteral("c:\\pelvorn\\new.dbf"));
  drive.writeFile(QStringLiteral("c:\\pelvorn\\Copy.DBF"), "older and longer");
  ASSERT_TRUE(copyFile(from, QStringLiteral("c:\\pelvorn\\copy.dbf")));
  EXPECT_EQ(hostContent(drive.root() + "/Pelvorn/Copy.DBF"), "plist");
  EXPECT_EQ(listFiles(QStringLiteral("c:\\pelvorn")), QStringList{"Copy.DBF"}); // nothing left aside

  EXPECT_FALSE(copyFile(QStringLiteral("c:\\none.dbf"), QStringLiteral("c:\\x.dbf")));
  EXPECT_FALSE(copyFile(from, QStringLiteral("c:\\no\\folder\\x.dbf")));
  EXPECT_FALSE(copyFile(QStringLiteral("c:\\pelvorn"), QStringLiteral("c:\\x.dbf")));
  EXPECT_FALSE(fileExists(QStringLiteral("c:\\x.dbf")));
}

// A test may step in before each copy is written, given the target's host
// path: here it fills the target's place with a folder, and the copy fails.
TEST_F(FilesTest, ACopyHookRunsBeforeEachCopyIsWritten) {
  const QString from = QStringLiteral("c:\\pelvorn\\base1\\actual\\plist.dbf");
  QStringList asked;
  const CopyHook before = setCopyHook([&asked](const QString& host) {
    asked << host;
    if (host.endsWith("/taken.dbf")) QDir().mkpath(host);
  });
  EXPECT_TRUE(copyFile(from, QStringLiteral("c:\\pelvorn\\copy.dbf")));
  EXPECT_TRUE(copyFileUnflushed(from, QStringLiteral("c:\\pelvorn\\unflushed.dbf")));
  QString why;
  EXPECT_FALSE(copyFile(from, QStringLiteral("c:\\pelvorn\\taken.dbf"), &why));
  EXPECT_FALSE(why.isEmpty());
  // A copy that cannot start writes nothing and asks nothing.
  EXPECT_FALSE(copyFile(QStringLiteral("c:\\none.dbf"), QStringLiteral("c:\\pelvorn\\none.dbf")));
  EXPECT_EQ(asked, QStringList({drive.root() + "/Pelvorn/copy.dbf", drive.root() + "/Pelvorn/unflushed.dbf",
                                drive.root() + "/Pelvorn/taken.dbf"}));
  EXPECT_TRUE(static_cast<bool>(setCopyHook(before)));
  asked.clear();
  EXPECT_TRUE(copyFile(from, QStringLiteral("c:\\pelvorn\\again.dbf")));
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(FilesTest, RemoveAndRename) {
  const QString dbt = QStringLiteral("c:\\pelvorn\\base1\\actual\\PLIST.DBT");
  EXPECT_TRUE(renameFile(dbt, QStringLiteral("c:\\pelvorn\\moved.dbt")));
  EXPECT_FALSE(fileExists(dbt));
  EXPECT_EQ(hostContent(drive.root() + "/Pelvorn/moved.dbt"), "memo");
  // Renaming onto an existing file fails and keeps both.
  EXPECT_FALSE(renameFile(QStringLiteral("c:\\pelvorn\\moved.dbt"),
                          QStringLiteral("c:\\pelvorn\\base1\\actual\\log.dbf")));
  EXPECT_EQ(hostContent(drive.root() + "/Pelvorn/Base1/Actual/log.dbf"), "log");
  // A change of case only renames the file itself.
  EXPECT_TRUE(renameFile(QStringLiteral("c:\\pelvorn\\moved.dbt"), QStringLiteral("c:\\pelvorn\\MOVED.dbt")));
  EXPECT_EQ(listFiles(QStringLiteral("c:\\pelvorn")), QStringList{"MOVED.dbt"});

  EXPECT_TRUE(removeFile(QStringLiteral("c:\\pelvorn\\moved.DBT")));
  EXPECT_FALSE(removeFile(QStringLiteral("c:\\pelvorn\\moved.dbt")));
  EXPECT_FALSE(removeFile(QStringLiteral("c:\\pelvorn\\base1"))); // a folder is not a file
  EXPECT_FALSE(renameFile(QStringLiteral("c:\\none"), QStringLiteral("c:\\other")));
}

TEST_F(FilesTest, Folders) {
  EXPECT_FALSE(makeDir(QStringLiteral("c:\\a\\b")));
  EXPECT_TRUE(makePath(QStringLiteral("c:\\a\\b\\c")));
  EXPECT_TRUE(makeDir(QStringLiteral("c:\\A\\New")));
  EXPECT_TRUE(QFileInfo(drive.root() + "/a/New").isDir());
  EXPECT_TRUE(makeDir(QStringLiteral("c:\\a\\new"))); // exists afterwards
  EXPECT_TRUE(makePath(QStringLiteral("c:\\a\\b\\c")));
  EXPECT_FALSE(removeDir(QStringLiteral("c:\\a\\b"))); // not empty
  EXPECT_TRUE(removeDir(QStringLiteral("c:\\a\\b\\C")));
  EXPECT_FALSE(dirExists(QStringLiteral("c:\\a\\b\\c")));
  EXPECT_FALSE(makeDir(QStringLiteral("q:\\x")));
  // A folder that cannot be made says why.
  QString why;
  EXPECT_FALSE(makeDir(QStringLiteral("c:\\a\\none\\x"), &why));
  EXPECT_EQ(why, platform::systemErrorText(ENOENT));
  ASSERT_TRUE(QFile(drive.root() + "/a/file").open(QIODevice::WriteOnly));
  EXPECT_FALSE(makeDir(QStringLiteral("c:\\a\\file"), &why));
  EXPECT_EQ(why, "на его месте файл");
}

TEST_F(FilesTest, SizesOfFilesAndTheRoomLeftInAFolder) {
  EXPECT_EQ(fileSize(QStringLiteral("c:\\pelvorn\\base1\\actual\\plist.dbf")), 5);
  EXPECT_EQ(fileSize(QStringLiteral("c:\\pelvorn\\base1\\actual\\none.dbf")), std::nullopt);
  EXPECT_EQ(fileSize(QStringLiteral("c:\\pelvorn\\base1\\actual\\sub")), std::nullopt);
  // The file system's own answer, as statvfs gives it.
  const std::optional<qint64> room = freeSpace(QStringLiteral("c:\\pelvorn\\base1\\actual"));
  ASSERT_TRUE(room.has_value());
  EXPECT_GT(*room, 0);
  // With the size of the blocks in which the file system gives files room.
  const std::optional<FreeRoom> blocks = freeRoom(QStringLiteral("c:\\pelvorn\\base1\\actual"));
  ASSERT_TRUE(blocks.has_value());
  EXPECT_GT(blocks->blockSize, 0);
  EXPECT_EQ(blocks->bytes % blocks->blockSize, 0);
  EXPECT_EQ(freeSpace(QStringLiteral("q:\\unmapped")), std::nullopt);
  // A test may answer in its place, given the folder's host path.
  QString asked;
  const FreeSpaceHook before = setFreeSpaceHook([&asked](const QString& host) -> std::optional<FreeRoom> {
    asked = host;
    return FreeRoom{1234, 512};
  });
  EXPECT_EQ(freeSpace(QStringLiteral("C:\\PELVORN")), 1234);
  EXPECT_EQ(asked, drive.root() + "/Pelvorn");
  const std::optional<FreeRoom> hooked = freeRoom(QStringLiteral("c:\\pelvorn"));
  ASSERT_TRUE(hooked.has_value());
  EXPECT_EQ(hooked->bytes, 1234);
  EXPECT_EQ(hooked->blockSize, 512);
  setFreeSpaceHook(before);
}

TEST_F(FilesTest, ReadAndAtomicSave) {
  EXPECT_EQ(readFile(QStringLiteral("c:\\pelvorn\\base1\\actual\\plist.dbf")), "plist");
  const QString target = QStringLiteral("c:\\pelvorn\\saved.txt");
  saveFileAtomic(target, QByteArray("first\r\n"));
  saveFileAtomic(QStringLiteral("c:\\pelvorn\\SAVED.TXT"), QByteArray("second\r\n"));
  EXPECT_EQ(readFile(target), "second\r\n");
  EXPECT_EQ(listFiles(QStringLiteral("c:\\pelvorn"), QStringLiteral("*.txt")), QStringList{"saved.txt"});

  for (const char* bad : {"c:\\none.txt", "c:\\pelvorn", "q:\\x.txt"}) {
    try {
      readFile(QString::fromUtf8(bad));
      ADD_FAILURE() << bad;
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(bad).section(u'\\', -1))) << e.what();
    }
  }
  EXPECT_THROW(saveFileAtomic(QStringLiteral("c:\\no\\folder\\x.txt"), "x"), Error);
  EXPECT_THROW(saveFileAtomic(QStringLiteral("c:\\pelvorn"), "x"), Error);
  EXPECT_TRUE(dirExists(QStringLiteral("c:\\pelvorn")));
}

namespace {

// Where the copy takes its content from; the test writes it first, since a
// write under a size limit would be capped.
const QString kSource = QStringLiteral("c:\\pelvorn\\source.dbf");

// A writer of a whole file at a Windows path; true when it says it succeeded.
struct WholeWriter {
  const char* name;
  std::function<bool(const QString& target, const QByteArray& content)> write;
};

const WholeWriter kWholeWriters[] = {
    {"copy", [](const QString& target, const QByteArray&) { return copyFile(kSource, target); }},
    {"save",
     [](const QString& target, const QByteArray& content) {
       saveFileAtomic(target, content);
       return true;
     }},
    {"text",
     [](const QString& target, const QByteArray& content) {
       TextFileWriter text(target);
       if (!text.open()) return false;
       text.writeEncodedLine(content);
       return text.commit();
     }},
};

} // namespace

TEST_F(FilesTest, AWholeFileThatFailsMidwayLeavesTheOldFileAndFails) {
  const QString target = QStringLiteral("c:\\pelvorn\\base1\\actual\\plist.dbf");
  const QByteArray old = hostContent(drive.host(target));
  // Past the copy's block size (a write cut short) and within it (the last
  // bytes held back until the end).
  const struct {
    long limit;
    qsizetype size;
  } sizes[] = {{30000, 70000}, {4096, 5000}};
  for (const WholeWriter& writer : kWholeWriters) {
    if (QByteArray(writer.name) == "text") continue; // it removes the target by design
    for (const auto& s : sizes) {
      const QByteArray content(s.size, 'n');
      saveFileAtomic(kSource, content);
      const std::optional<bool> succeeded =
          testsupport::succeedsUnderFileSizeLimit(s.limit, [&] { return writer.write(target, content); });
      EXPECT_EQ(succeeded, std::optional<bool>(false)) << writer.name << " of " << s.size;
      EXPECT_EQ(hostContent(drive.host(target)), old) << writer.name << " of " << s.size;
      EXPECT_EQ(listFiles(QStringLiteral("c:\\pelvorn\\base1\\actual")),
                QStringList({"log.dbf", "Plist.DBF", "plist.dbt", "readme"}))
          << writer.name << " of " << s.size;
    }
  }
}

TEST_F(FilesTest, ALinkAtTheTargetIsReplacedAndWhatItPointsAtIsKept) {
  const QString actual = QStringLiteral("c:\\pelvorn\\base1\\actual");
  const QStringList actualFiles = listFiles(actual);
  const QString data = drive.host(actual + QStringLiteral("\\log.dbf"));
  QDir().mkpath(drive.root() + QStringLiteral("/out"));
  const QString link = drive.root() + QStringLiteral("/out/settings.ini");
  // A link to a data file, and one to a data folder.
  for (const QString& pointedAt : {data, drive.host(actual)}) {
    for (const WholeWriter& writer : kWholeWriters) {
      QFile::remove(link);
      ASSERT_TRUE(QFile::link(pointedAt, link));
      saveFileAtomic(kSource, "new");
      EXPECT_TRUE(writer.write(QStringLiteral("c:\\out\\settings.ini"), "new")) << writer.name;
      EXPECT_FALSE(QFileInfo(link).isSymLink()) << writer.name;
      EXPECT_TRUE(hostContent(link).startsWith("new")) << writer.name;
      EXPECT_EQ(hostContent(data), "log") << writer.name;
      EXPECT_EQ(listFiles(actual), actualFiles) << writer.name;
    }
  }
}

namespace {

// Whether a host path names anything, a link that points nowhere included.
bool named(const QString& host) {
  struct stat at {};
  return ::lstat(QFile::encodeName(host).constData(), &at) == 0;
}

// Runs a whole write that answers false, or throws, as a failure.
bool writes(const WholeWriter& writer, const QString& target, const QByteArray& content) {
  try {
    return writer.write(target, content);
  } catch (const Error&) {
    return false;
  }
}

} // namespace

// A link is removed as a name, whatever it points at, through a path or by
// its name in its folder; what it points at stays. A folder is no file.
TEST_F(FilesTest, ALinkIsRemovedAsANameAndWhatItPointsAtStays) {
  const QString actual = QStringLiteral("c:\\pelvorn\\base1\\actual");
  const QStringList actualFiles = listFiles(actual);
  QDir().mkpath(drive.root() + QStringLiteral("/out"));
  const QString link = drive.root() + QStringLiteral("/out/akcii.txt");
  const struct {
    const char* what;
    QString pointedAt;
  } links[] = {
      {"to nothing", drive.root() + QStringLiteral("/missing.txt")},
      {"to a data file", drive.host(actual + QStringLiteral("\\log.dbf"))},
      {"to a data folder", drive.host(actual)},
  };
  const struct {
    const char* how;
    std::function<bool()> remove;
  } removals[] = {
      {"by path", [] { return removeFile(QStringLiteral("c:\\out\\akcii.txt")); }},
      {"by name", [] { return removeFileIn(QStringLiteral("c:\\out\\"), QStringLiteral("akcii.txt")); }},
  };
  // A link that points at a folder is no plain file, but a name of its folder
  // all the same.
  for (const auto& l : links)
    ASSERT_TRUE(QFile::link(l.pointedAt, drive.root() + QStringLiteral("/out/") + QString::fromUtf8(l.what)));
  EXPECT_EQ(listFiles(QStringLiteral("c:\\out")), QStringList({"to a data file", "to nothing"}));
  EXPECT_EQ(listFolderLinks(QStringLiteral("c:\\out")), QStringList{"to a data folder"});
  EXPECT_EQ(listFolderLinks(QStringLiteral("c:\\pelvorn\\base1")), QStringList());
  for (const auto& l : links)
    ASSERT_TRUE(QFile::remove(drive.root() + QStringLiteral("/out/") + QString::fromUtf8(l.what)));
  for (const auto& l : links) {
    for (const auto& r : removals) {
      SCOPED_TRACE(std::string(l.what) + ", " + r.how);
      ASSERT_TRUE(QFile::link(l.pointedAt, link));
      EXPECT_TRUE(r.remove());
      EXPECT_FALSE(named(link));
      EXPECT_EQ(listFiles(actual), actualFiles);
      EXPECT_EQ(hostContent(drive.host(actual + QStringLiteral("\\log.dbf"))), "log");
    }
  }
  EXPECT_FALSE(removeFileIn(QStringLiteral("c:\\pelvorn\\base1"), QStringLiteral("actual")));
  EXPECT_TRUE(dirExists(actual));
}

// A write stopped between naming its file beside the target and the rename
// (here the process is killed there) leaves a whole copy under a marked name;
// the next write of that target removes it.
TEST_F(FilesTest, AWriteStoppedBeforeItsRenameLeavesAMarkedFileThatTheNextWriteRemoves) {
  const QString folder = QStringLiteral("c:\\pelvorn\\base1\\actual");
  const QString target = folder + QStringLiteral("\\readme");
  const QStringList before = listFiles(folder);
  for (const WholeWriter& writer : kWholeWriters) {
    SCOPED_TRACE(writer.name);
    saveFileAtomic(kSource, "killed");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setAsideHook([](AsideStep step, const QString&) {
        if (step == AsideStep::Rename) ::raise(SIGKILL);
        return 0;
      });
      writes(writer, target, "killed");
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not stopped";

    EXPECT_EQ(hostContent(drive.host(target)), "r");
    QStringList left = listFiles(folder);
    for (const QString& name : before)
      left.removeOne(name);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(isAsideName(left[0])) << left[0].toStdString();
    EXPECT_TRUE(left[0].startsWith(QStringLiteral("readme~aside"))) << left[0].toStdString();
    EXPECT_TRUE(hostContent(drive.host(folder + u'\\' + left[0])).startsWith("killed"));

    saveFileAtomic(kSource, "r");
    EXPECT_TRUE(writer.write(target, "r"));
    EXPECT_EQ(listFiles(folder), before);
    drive.writeFile(target, "r");
  }
}

// The names beside a target: the target's name, the mark, six lowercase
// letters or digits.
TEST(AsideNames, AreTheTargetsNameTheMarkAndSixLettersOrDigits) {
  const struct {
    const char* name;
    bool aside;
  } cases[] = {
      {"settings.ini~aside5efb3a", true},
      {"report.txt~aside000000", true},
      {"x~asidezzzzzz", true},
      {"~aside5efb3a", false},
      {"settings.ini~aside5efb3", false},
      {"settings.ini~aside5efb3ab", false},
      {"settings.ini~aside5EFB3A", false},
      {"settings.ini~Aside5efb3a", false},
      {"settings.ini.5efb3", false},
      {"settings.ini", false},
      {"plist~new.dbf", false},
      {"plist.dbf~intent", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isAsideName(QString::fromUtf8(c.name)), c.aside) << c.name;
}

// A whole file is flushed before it takes its target's name, and the folder
// after that, both before the write says it is done.
TEST_F(FilesTest, AWholeFileIsFlushedBeforeItsRenameAndItsFolderAfterItBeforeSuccess) {
  const QString target = QStringLiteral("c:\\pelvorn\\base1\\actual\\readme");
  const QString host = drive.host(target);
  QStringList steps;
  setFileSyncHook([&](const QString& file) {
    if (file == host) steps << QStringLiteral("file flushed, target: ") + hostContent(host);
  });
  setFolderSyncHook([&](const QString& folder) {
    if (QDir(folder) == QFileInfo(host).dir())
      steps << QStringLiteral("folder flushed, target: ") + hostContent(host).trimmed();
  });
  const auto unhook = qScopeGuard([] {
    setFileSyncHook({});
    setFolderSyncHook({});
  });
  for (const WholeWriter& writer : kWholeWriters) {
    SCOPED_TRACE(writer.name);
    drive.writeFile(target, "old");
    saveFileAtomic(kSource, "new");
    steps.clear();
    const bool done = writer.write(target, "new");
    steps << QStringLiteral("done: ") + (done ? "yes" : "no");
    EXPECT_EQ(steps, QStringList({"file flushed, target: old", "folder flushed, target: new", "done: yes"}));
  }
  // Texts written together: each on the disk before any takes its name, the
  // folder once, after the last.
  drive.writeFile(target, "old");
  steps.clear();
  {
    TextFileBatch together;
    for (const WholeWriter& writer : kWholeWriters) {
      if (QByteArray(writer.name) == "text") {
        EXPECT_TRUE(writer.write(target, "new"));
      }
    }
    EXPECT_EQ(together.finish(), QStringList());
    steps << QStringLiteral("done");
  }
  EXPECT_EQ(steps, QStringList({"file flushed, target: old", "folder flushed, target: new", "done"}));
}

// A whole file has its name beside the target, with all its bytes, when it is
// flushed, so that the flush carries the name with the bytes; a flush that
// fails there fails the write and leaves no name beside, and the target as it
// was (a text removes it by design). The same for a text written in a batch.
TEST_F(FilesTest, AWholeFileIsNamedBesideItsTargetWhenItIsFlushed) {
  const QString target = QStringLiteral("c:\\pelvorn\\base1\\actual\\readme");
  const QString host = drive.host(target);
  const QDir folder = QFileInfo(host).dir();
  const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
  QStringList atFlush;
  bool failFlush = false;
  setFileSyncHook([&](const QString& file) {
    if (file != host) return;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
      if (isAsideName(name))
        atFlush << name.left(name.size() - 6) + ": " + hostContent(folder.filePath(name));
    if (failFlush) throw Error(QStringLiteral("flush failed"));
  });
  const auto unhook = qScopeGuard([] { setFileSyncHook({}); });
  struct Road {
    std::string name;
    std::function<bool()> write;
    QByteArray written; // as the file holds it
  };
  std::vector<Road> roads;
  for (const WholeWriter& writer : kWholeWriters)
    roads.push_back({writer.name, [&writer, &target] { return writes(writer, target, "new"); },
                     QByteArray(writer.name) == "text" ? "new\r\n" : "new"});
  roads.push_back({"text in a batch",
                   [&target] {
                     TextFileBatch together;
                     TextFileWriter text(target);
                     if (!text.open()) return false;
                     text.writeEncodedLine("new");
                     return text.commit() && together.finish().isEmpty();
                   },
                   "new\r\n"});
  for (const bool fails : {false, true}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(road.name + (fails ? ", its flush failing" : ""));
      drive.writeFile(target, "old");
      saveFileAtomic(kSource, "new");
      atFlush.clear();
      failFlush = fails;
      const bool done = road.write();
      failFlush = false;
      EXPECT_EQ(atFlush, QStringList("readme~aside: " + QString::fromLatin1(road.written)));
      EXPECT_EQ(done, !fails);
      QStringList expected = before;
      if (!fails)
        EXPECT_EQ(hostContent(host), road.written);
      else if (road.name.starts_with("text"))
        expected.removeOne(QStringLiteral("readme"));
      else
        EXPECT_EQ(hostContent(host), "old");
      EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), expected);
    }
  }
}

// A folder's flush that fails fails the write that asked for it, alone, in a
// batch of texts or at the end of a scope that put the flushes off (whose
// command then hears of it); a file system that cannot flush a folder says so
// with EINVAL or ENOTSUP, and that is no failure. EROFS is one: a disk that an
// error switched to read-only, which never gets the renames.
TEST_F(FilesTest, AFolderFlushThatFailsFailsTheWriteThatAskedForIt) {
  const QString target = QStringLiteral("c:\\pelvorn\\base1\\actual\\readme");
  const QString host = drive.host(target);
  const QString folder = QFileInfo(host).absolutePath();
  int answer = 0;
  setFolderSyncHook([&](const QString& flushed) {
    if (answer != 0 && QFileInfo(flushed).absoluteFilePath() == folder)
      throw std::system_error(answer, std::generic_category());
  });
  const auto unhook = qScopeGuard([] { setFolderSyncHook({}); });
  const struct {
    int answer;
    bool fails;
  } answers[] = {{EIO, true}, {EROFS, true}, {ENOSPC, true}, {EINVAL, false}, {ENOTSUP, false}};
  for (const auto& a : answers) {
    SCOPED_TRACE(systemErrorText(a.answer).toStdString());
    answer = a.answer;
    QString why;
    EXPECT_EQ(replaceWholeFile(host, "whole", why), !a.fails);
    EXPECT_EQ(why, a.fails ? systemErrorText(a.answer) : QString());
    for (const bool batched : {false, true}) {
      std::optional<TextFileBatch> together;
      if (batched) together.emplace();
      TextFileWriter text(QStringLiteral("c:\\pelvorn\\base1\\actual\\text.txt"));
      ASSERT_TRUE(text.open());
      text.writeLine(QStringLiteral("строка"));
      const bool committed = text.commit();
      const QStringList failed = together ? together->finish() : QStringList();
      EXPECT_EQ(committed && failed.isEmpty(), !a.fails) << "batched: " << batched;
      EXPECT_EQ(textWriteFailure(text.path()), a.fails ? systemErrorText(a.answer) : QString());
    }
    try {
      DeferredFolderSyncs once;
      ASSERT_TRUE(replaceWholeFile(host, "deferred", why)) << why.toStdString();
      once.finish();
      EXPECT_FALSE(a.fails) << "no failure heard";
    } catch (const FolderFlushError& e) {
      EXPECT_TRUE(a.fails);
      EXPECT_EQ(e.error(), a.answer);
      EXPECT_TRUE(e.message().endsWith(systemErrorText(a.answer))) << e.what();
    }
  }
  answer = 0;
  QString why;
  EXPECT_TRUE(replaceWholeFile(host, "r", why));
}

// A flush, a close or a rename that fails fails the write, which leaves the
// target as it was (a text removes it by design) and nothing beside it.
TEST_F(FilesTest, AFailedFlushCloseOrRenameFailsTheWriteAndLeavesNothingBeside) {
  const QString folder = QStringLiteral("c:\\pelvorn\\base1\\actual");
  const QString target = folder + QStringLiteral("\\readme");
  const QStringList before = listFiles(folder);
  const struct {
    const char* step;
    std::function<void()> fail;
  } failures[] = {
      {"flush", [] { setFileSyncHook([](const QString&) { throw Error(QStringLiteral("flush failed")); }); }},
      {"close",
       [] {
         setAsideHook([](AsideStep step, const QString&) { return step == AsideStep::Close ? EIO : 0; });
       }},
      {"rename",
       [] {
         setAsideHook([](AsideStep step, const QString&) { return step == AsideStep::Rename ? EIO : 0; });
       }},
  };
  const auto unhook = qScopeGuard([] {
    setFileSyncHook({});
    setAsideHook({});
  });
  for (const auto& f : failures) {
    for (const WholeWriter& writer : kWholeWriters) {
      SCOPED_TRACE(std::string(f.step) + " of " + writer.name);
      drive.writeFile(target, "r");
      saveFileAtomic(kSource, "new");
      f.fail();
      EXPECT_FALSE(writes(writer, target, "new"));
      setFileSyncHook({});
      setAsideHook({});
      QStringList expected = before;
      if (QByteArray(writer.name) == "text")
        expected.removeOne(QStringLiteral("readme"));
      else
        EXPECT_EQ(hostContent(drive.host(target)), "r");
      EXPECT_EQ(listFiles(folder), expected);
    }
  }
}

// A text whose writer only says it failed keeps the system's reason for its
// path: at its start, at its putting in place alone or in a batch; the next
// write of the path that succeeds takes it away.
TEST_F(FilesTest, ATextThatFailedKeepsItsReasonUntilItIsWritten) {
  const QString target = QStringLiteral("c:\\pelvorn\\base1\\actual\\reason.txt");
  const auto write = [&target] {
    TextFileWriter out(target);
    if (!out.open()) return false;
    out.writeLine(QStringLiteral("строка"));
    return out.commit();
  };
  // The reasons are kept for the whole process: the last one goes with a
  // write that succeeds, so that the test finds none when run again.
  const auto unhook = qScopeGuard([&write] {
    setAsideHook({});
    write();
  });
  EXPECT_EQ(textWriteFailure(target), QString());

  ASSERT_TRUE(QDir().mkpath(drive.host(target)));
  EXPECT_FALSE(write());
  EXPECT_EQ(textWriteFailure(target), systemErrorText(EISDIR));
  ASSERT_TRUE(QDir(drive.host(target)).removeRecursively());
  EXPECT_TRUE(write());
  EXPECT_EQ(textWriteFailure(target), QString());

  setAsideHook([](AsideStep step, const QString&) { return step == AsideStep::Rename ? EIO : 0; });
  EXPECT_FALSE(write());
  EXPECT_EQ(textWriteFailure(target), systemErrorText(EIO));
  setAsideHook({});
  EXPECT_TRUE(write());

  setAsideHook([](AsideStep step, const QString&) { return step == AsideStep::Rename ? ENOSPC : 0; });
  {
    TextFileBatch together;
    EXPECT_TRUE(write());
    EXPECT_EQ(together.finish(), QStringList(target));
  }
  EXPECT_EQ(textWriteFailure(target), systemErrorText(ENOSPC));
  // Another path's failure is its own.
  EXPECT_EQ(textWriteFailure(target + QStringLiteral("2")), QString());
}

// A text whose replacement was left waiting and cannot be put in place (the
// old text refuses any change) is not written, and keeps that cause for its
// path; once the cause is gone the next write puts the waiting one in place
// first and then writes.
TEST_F(FilesTest, ATextWhoseWaitingReplacementCannotBeSettledKeepsTheCause) {
  const QString target = QStringLiteral("c:\\pelvorn\\base1\\actual\\reason.txt");
  const auto write = [&target] {
    TextFileWriter out(target);
    if (!out.open()) return false;
    out.writeLine(QStringLiteral("строка"));
    return out.commit();
  };
  ASSERT_TRUE(write());
  {
    // The text and another file put in place together, their renames failing.
    TableReplacement text(drive.host(target), Staging::PlainFile);
    TableReplacement other(drive.host(target) + QStringLiteral("2"), Staging::PlainFile);
    for (const TableReplacement* r : {&text, &other}) {
      QFile file(r->asidePath());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("waiting");
    }
    setReplaceHook([](ReplaceStep step, int) {
      if (step == ReplaceStep::BeforeRename) throw Error(QStringLiteral("Не удаётся заменить файл"));
    });
    const auto unhook = qScopeGuard([] { setReplaceHook({}); });
    EXPECT_THROW(commitTogether({&text, &other}), ReplacementPending);
  }
  {
    const LockedFile locked(drive.host(target));
    if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
    EXPECT_FALSE(write());
    const QString why = textWriteFailure(target);
    EXPECT_TRUE(why.contains(QStringLiteral("reason.txt\": "), Qt::CaseInsensitive)) << why.toStdString();
  }
  EXPECT_TRUE(write());
  EXPECT_EQ(textWriteFailure(target), QString());
}

// A write of a target that starts while another write of it has its file
// named beside the target (between the naming and the rename) takes that
// file for no leftover: the other write still puts all of its bytes in place.
TEST_F(FilesTest, AWriteStartedWhileAnotherIsBeingPutInPlaceLeavesItsFileAlone) {
  const QString target = drive.host(QStringLiteral("c:\\pelvorn\\base1\\actual\\readme"));
  bool started = false;
  bool secondOpened = false;
  setAsideHook([&](AsideStep step, const QString& hostTarget) {
    if (step != AsideStep::Close || started || hostTarget != target) return 0;
    started = true;
    AsideFile second(target);
    secondOpened = second.open();
    return 0; // given up: the target stays the first write's
  });
  const auto unhook = qScopeGuard([] { setAsideHook({}); });
  AsideFile first(target);
  ASSERT_TRUE(first.open());
  ASSERT_TRUE(first.write("first"));
  EXPECT_TRUE(first.commit()) << first.errorString().toStdString();
  EXPECT_TRUE(started);
  EXPECT_TRUE(secondOpened);
  EXPECT_EQ(hostContent(target), "first");
}

namespace {

// Leaves a new version of a file that is no table, replaced together with
// another such file, whose renames were refused (twice, as a commit tries
// them): the commit stands and the file is left to its next use.
void leavePending(const QString& host, const QString& other, const QByteArray& content) {
  TableReplacement file(host, Staging::PlainFile);
  TableReplacement partner(other, Staging::PlainFile);
  for (const auto& [replacement, bytes] :
       {std::pair{&file, content}, std::pair{&partner, QByteArray("other new")}}) {
    QFile staged(replacement->asidePath());
    ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
    staged.write(bytes);
  }
  setReplaceHook([](ReplaceStep step, int) {
    if (step == ReplaceStep::BeforeRename) throw Error(QStringLiteral("занят"));
  });
  const auto unhook = qScopeGuard([] { setReplaceHook({}); });
  try {
    commitTogether({&file, &partner});
    ADD_FAILURE() << "the renames were not refused";
  } catch (const ReplacementPending& e) {
    // A file, not a table, is what waits.
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Изменения записаны; замена файла ")))
        << e.message().toStdString();
  }
}

} // namespace

// A file beside the tables whose new version a commit left waiting (its
// rename refused) is put in place by whatever next reads or writes it, so
// that a read sees the new version and a write made then is not undone by
// the settling of the next start.
TEST_F(FilesTest, AFileLeftWaitingIsPutInPlaceBeforeItsNextReadOrWrite) {
  const QString folder = QStringLiteral("c:\\pelvorn\\base1\\actual\\");
  const QString path = folder + QStringLiteral("groups.ini");
  const QString host = drive.host(path);
  const QByteArray waiting = "[s]\r\nk=new\r\n";
  const struct {
    const char* road;
    std::function<QByteArray()> use; // what the road read, when it reads
    QByteArray after;                // the file after the next start
  } roads[] = {
      {"an ini read", [&] { return IniFile(path).readString("s", "k", "").toUtf8(); }, waiting},
      {"an ini write",
       [&] {
         IniFile(path).writeString("s", "e", "1");
         return QByteArray("new");
       },
       "[s]\r\nk=new\r\ne=1\r\n"},
      {"a whole read", [&] { return readFile(path).mid(7, 3); }, waiting},
      {"a whole write",
       [&] {
         saveFileAtomic(path, "mine");
         return QByteArray("new");
       },
       "mine"},
      {"a copy from it",
       [&] {
         EXPECT_TRUE(copyFile(path, folder + QStringLiteral("copied.ini")));
         return hostContent(drive.host(folder + QStringLiteral("copied.ini"))).mid(7, 3);
       },
       waiting},
      {"a copy over it",
       [&] {
         saveFileAtomic(kSource, "mine");
         EXPECT_TRUE(copyFile(kSource, path));
         return QByteArray("new");
       },
       "mine"},
      {"a text read",
       [&] {
         TextFileReader text(path);
         QString line;
         EXPECT_TRUE(text.open() && text.readLine(line) && text.readLine(line));
         return line.mid(2).toUtf8();
       },
       waiting},
      {"a text write",
       [&] {
         TextFileWriter text(path);
         EXPECT_TRUE(text.open());
         text.writeLine(QStringLiteral("mine"));
         EXPECT_TRUE(text.commit());
         return QByteArray("new");
       },
       "mine\r\n"},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    drive.writeFile(path, "[s]\r\nk=old\r\n");
    drive.writeFile(folder + QStringLiteral("other.ini"), "other old");
    leavePending(host, drive.host(folder + QStringLiteral("other.ini")), waiting);
    ASSERT_EQ(hostContent(host), "[s]\r\nk=old\r\n");
    EXPECT_EQ(r.use(), "new");
    settleFolder(drive.host(folder)); // as the next start does
    EXPECT_EQ(hostContent(host), r.after);
    EXPECT_EQ(hostContent(drive.host(folder + QStringLiteral("other.ini"))), "other new");
    QFile::remove(drive.host(folder + QStringLiteral("copied.ini")));
  }
}

// An ini file opened before a commit left its new version waiting sees that
// version at its next read or write: it is put in place first, so the read
// gives the new value and the write keeps it, rather than writing the text
// read before over it (which the next start's settling would then undo).
TEST_F(FilesTest, AnIniFileOpenAcrossAReplacementLeftWaitingTakesTheNewVersion) {
  const QString folder = QStringLiteral("c:\\pelvorn\\base1\\actual\\");
  const QString path = folder + QStringLiteral("groups.ini");
  const QString host = drive.host(path);
  const struct {
    const char* road;
    std::function<QString(IniFile&)> use; // the value of k the road read
    QByteArray after;                     // the file after the next start
  } roads[] = {
      {"a read", [](IniFile& ini) { return ini.readString("s", "k", ""); }, "[s]\r\nk=new\r\n"},
      {"a write",
       [](IniFile& ini) {
         ini.writeString("s", "e", "1");
         return ini.readString("s", "k", "");
       },
       "[s]\r\nk=new\r\ne=1\r\n"},
      {"a run of writes",
       [](IniFile& ini) {
         ini.beginUpdate();
         ini.writeString("s", "e", "1");
         ini.endUpdate();
         return ini.readString("s", "k", "");
       },
       "[s]\r\nk=new\r\ne=1\r\n"},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    drive.writeFile(path, "[s]\r\nk=old\r\n");
    drive.writeFile(folder + QStringLiteral("other.ini"), "other old");
    IniFile ini(path);
    ASSERT_EQ(ini.readString("s", "k", ""), "old");
    leavePending(host, drive.host(folder + QStringLiteral("other.ini")), "[s]\r\nk=new\r\n");
    ASSERT_EQ(hostContent(host), "[s]\r\nk=old\r\n");
    EXPECT_EQ(r.use(ini), "new");
    settleFolder(drive.host(folder)); // as the next start does
    EXPECT_EQ(hostContent(host), r.after);
  }
}

// The same file or folder is told by what it is, not by how it is named.
TEST_F(FilesTest, TheSameEntryHoweverItIsNamed) {
  DriveMap::instance().setDrive(u'D', drive.root() + "/Pelvorn");
  const QString linked = drive.root() + "/linked";
  ASSERT_TRUE(QFile::link(drive.root() + "/Pelvorn/Base1/Actual", linked));
  ASSERT_TRUE(QFile::link(drive.root() + "/Pelvorn/Base1/Actual/log.dbf", drive.root() + "/log-link.dbf"));
  const QList<std::tuple<QString, QString, bool>> cases{
      {"c:\\Pelvorn\\Base1\\Actual\\", "c:\\Pelvorn\\Base1\\Actual\\", true},
      {"c:\\Pelvorn\\Base1\\Actual\\", "C:\\PELVORN\\BASE1\\ACTUAL", true},
      {"c:\\Pelvorn\\Base1\\Actual\\", "d:\\base1\\actual\\", true},
      {"c:\\Pelvorn\\Base1\\Actual\\", "c:\\linked\\", true},
      {"c:\\Pelvorn\\Base1\\Actual\\log.dbf", "c:\\log-link.dbf", true},
      {"c:\\Pelvorn\\Base1\\Actual\\log.dbf", "d:\\Base1\\Actual\\LOG.DBF", true},
      {"c:\\Pelvorn\\Base1\\Actual\\", "c:\\Pelvorn\\Base1\\", false},
      {"c:\\Pelvorn\\Base1\\Actual\\", "c:\\Pelvorn\\Base1\\Actual\\Sub\\", false},
      {"c:\\Pelvorn\\Base1\\Actual\\log.dbf", "c:\\Pelvorn\\Base1\\Actual\\readme", false},
      {"c:\\Pelvorn\\Base1\\Actual\\none", "c:\\Pelvorn\\Base1\\Actual\\none", false},
      {"c:\\Pelvorn\\Base1\\Actual\\", "q:\\unmapped\\", false},
  };
  for (const auto& [a, b, same] : cases) {
    EXPECT_EQ(sameEntry(a, b), same) << a.toStdString() << " / " << b.toStdString();
    EXPECT_EQ(sameEntry(b, a), same) << b.toStdString() << " / " << a.toStdString();
  }
}

// A folder holds what lies in it at any depth, however either is named: a
// link that leads into it is inside it, wherever the link stands, and so is
// a link that stands in it, wherever it leads.
TEST_F(FilesTest, InsideAFolderHoweverItIsNamed) {
  DriveMap::instance().setDrive(u'D', drive.root() + "/Pelvorn");
  ASSERT_TRUE(QFile::link(drive.root() + "/Pelvorn/Base1/Actual/Sub", drive.root() + "/linked"));
  ASSERT_TRUE(QFile::link(drive.root() + "/Pelvorn/Base1", drive.root() + "/Pelvorn/Base1/Actual/up"));
  const QList<std::tuple<QString, QString, bool>> cases{
      {"c:\\Pelvorn\\Base1\\Actual\\", "c:\\Pelvorn\\Base1\\Actual\\", true},
      {"c:\\Pelvorn\\Base1\\Actual\\Sub\\", "c:\\Pelvorn\\Base1\\", true},
      {"C:\\PELVORN\\BASE1\\ACTUAL\\SUB", "c:\\Pelvorn\\Base1\\Actual", true},
      {"d:\\base1\\actual\\sub\\", "c:\\Pelvorn\\Base1\\", true},
      {"c:\\linked\\", "c:\\Pelvorn\\Base1\\Actual\\", true},
      {"c:\\Pelvorn\\Base1\\Actual\\log.dbf", "c:\\Pelvorn\\", true},
      {"c:\\Pelvorn\\Base1\\Actual\\up\\", "c:\\Pelvorn\\Base1\\Actual\\", true},
      {"c:\\Pelvorn\\Base1\\Actual\\none\\", "c:\\Pelvorn\\Base1\\Actual\\", true},
      {"c:\\Pelvorn\\Base1\\", "c:\\Pelvorn\\Base1\\Actual\\", false},
      {"c:\\linked\\", "c:\\Pelvorn\\Base1\\", true},
      {"c:\\linked\\", "c:\\Pelvorn\\Base1\\Actual\\readme", false},
      {"c:\\", "c:\\Pelvorn\\", false},
      {"c:\\Pelvorn\\Base1\\Actual\\", "c:\\Pelvorn\\Base1\\Actual\\none\\", false},
      {"q:\\unmapped\\", "c:\\", false},
  };
  for (const auto& [path, folder, inside] : cases)
    EXPECT_EQ(sameOrInside(path, folder), inside) << path.toStdString() << " in " << folder.toStdString();
}

// A folder held open: its path is told to name it or another put there, and
// what is copied, read and removed through it is of the folder held, also
// when another stands at its path; the hooks are told the path.
TEST_F(FilesTest, AHeldFolderIsToldFromAnotherPutAtItsPathAndOnlyItIsWritten) {
  const QString folder = QStringLiteral("c:\\Pelvorn\\Medium\\");
  const QString source = QStringLiteral("c:\\Pelvorn\\Base1\\Actual\\Plist.DBF");
  const QString host = drive.root() + QStringLiteral("/Pelvorn/Medium");
  const QString away = host + QStringLiteral(".away");
  drive.writeFile(folder + QStringLiteral("old.txt"), "old");
  QStringList hooked;
  setCopyHook([&](const QString& path) { hooked << QStringLiteral("copy ") + path; });
  setRemoveHook([&](const QString& path) { hooked << QStringLiteral("remove ") + path; });
  const auto unhook = qScopeGuard([] {
    setCopyHook({});
    setRemoveHook({});
  });
  const HeldFolder held(folder);
  ASSERT_TRUE(held.isOpen()) << held.why().toStdString();
  EXPECT_TRUE(held.stillAt());
  EXPECT_TRUE(held.copyInto(source, QStringLiteral("new.dbf")));
  EXPECT_EQ(hostContent(host + QStringLiteral("/new.dbf")), "plist");
  EXPECT_EQ(held.readIn(QStringLiteral("old.txt")), QByteArray("old"));
  EXPECT_EQ(held.filesIn(QStringLiteral("OLD.*")), QStringList{QStringLiteral("old.txt")});
  EXPECT_EQ(hooked, QStringList{QStringLiteral("copy ") + host + QStringLiteral("/new.dbf")});

  // Another folder put at its path: nothing of what goes through the held
  // one reaches it.
  ASSERT_TRUE(QDir().rename(host, away));
  ASSERT_TRUE(QDir().mkpath(host));
  drive.writeFile(folder + QStringLiteral("old.txt"), "another's");
  EXPECT_FALSE(held.stillAt());
  EXPECT_TRUE(held.copyInto(source, QStringLiteral("second.dbf")));
  EXPECT_TRUE(held.removeIn(QStringLiteral("old.txt")));
  EXPECT_EQ(held.readIn(QStringLiteral("second.dbf")), QByteArray("plist"));
  QString why;
  EXPECT_EQ(held.readIn(QStringLiteral("old.txt"), &why), std::nullopt);
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(held.filesIn(QStringLiteral("*")),
            QStringList({QStringLiteral("new.dbf"), QStringLiteral("second.dbf")}));
  EXPECT_EQ(held.filesIn(QStringLiteral("OLD.TXT")), QStringList());
  EXPECT_EQ(QDir(host).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});
  EXPECT_EQ(hostContent(host + QStringLiteral("/old.txt")), "another's");
  EXPECT_EQ(QDir(away).entryList(QDir::Files),
            QStringList({QStringLiteral("new.dbf"), QStringLiteral("second.dbf")}));
  EXPECT_EQ(hooked.mid(1), QStringList({QStringLiteral("copy ") + host + QStringLiteral("/second.dbf"),
                                        QStringLiteral("remove ") + host + QStringLiteral("/old.txt")}));
  // No folder at its path at all.
  ASSERT_TRUE(QDir(host).removeRecursively());
  EXPECT_FALSE(held.stillAt());

  // A folder that is not there is not held, and nothing goes through it.
  const HeldFolder missing(QStringLiteral("c:\\Pelvorn\\None\\"));
  EXPECT_FALSE(missing.isOpen());
  EXPECT_FALSE(missing.why().isEmpty());
  EXPECT_FALSE(missing.stillAt());
  EXPECT_FALSE(missing.copyInto(source, QStringLiteral("new.dbf")));
  EXPECT_EQ(missing.filesIn(QStringLiteral("*")), std::nullopt);
}

// A held folder's files are its entries that are no folders, hidden ones
// and links to anything but a folder too, as the folder's listing by path
// names them; a folder without the name gives none. One that cannot be read
// (a medium pulled out without unmounting, which the hook stands for) is told
// from it: its reads give nothing, its copies and removals fail with the
// reason, and nothing in it changes. The hook is told each access and the
// folder's host path; let go, it is asked no more.
TEST_F(FilesTest, AHeldFolderThatCannotBeReadIsToldFromOneWithoutTheName) {
  const QString folder = QStringLiteral("c:\\Pelvorn\\Medium\\");
  const QString source = QStringLiteral("c:\\Pelvorn\\Base1\\Actual\\Plist.DBF");
  const QString host = drive.root() + QStringLiteral("/Pelvorn/Medium");
  drive.writeFile(folder + QStringLiteral("old.txt"), "old");
  drive.writeFile(folder + QStringLiteral(".hidden"), "h");
  ASSERT_TRUE(QDir(host).mkdir(QStringLiteral("Sub")));
  const std::pair<const char*, const char*> links[] = {
      {"folder link", "Sub"}, {"file link", "old.txt"}, {"dangling", "none"}};
  for (const auto& [link, to] : links)
    ASSERT_EQ(::symlink(to, QFile::encodeName(host + u'/' + QLatin1String(link)).constData()), 0);
  const HeldFolder held(folder);
  ASSERT_TRUE(held.isOpen()) << held.why().toStdString();
  const QStringList files{".hidden", "dangling", "file link", "old.txt"};
  EXPECT_EQ(held.filesIn(QStringLiteral("*")), files);
  EXPECT_EQ(listFiles(folder), files);
  EXPECT_EQ(held.filesIn(QStringLiteral("new.*")), QStringList());

  drive.writeFile(folder + QStringLiteral("older.txt"), "older");
  QList<std::pair<HeldAccess, QString>> asked;
  int error = ENOTCONN;
  HeldAccess failing = HeldAccess::Read;
  setHeldFolderHook([&](HeldAccess access, const QString& hostFolder) {
    asked.append({access, hostFolder});
    return access == failing ? error : 0;
  });
  const auto unhook = qScopeGuard([] { setHeldFolderHook({}); });
  QString why;
  using Asked = QList<std::pair<HeldAccess, QString>>;
  const struct {
    const char* what;
    HeldAccess access;
    std::function<bool()> done;
    bool says; // why it failed
    Asked asked;
    QStringList after; // the folder's files once it failed
  } cases[] = {
      {"its files",
       HeldAccess::Read,
       [&] { return held.filesIn(QStringLiteral("*")).has_value(); },
       false,
       {{HeldAccess::Read, host}},
       files + QStringList{"older.txt"}},
      {"its listing",
       HeldAccess::Read,
       [&] { return held.listing().has_value(); },
       false,
       {{HeldAccess::Read, host}},
       files + QStringList{"older.txt"}},
      {"its mark",
       HeldAccess::Read,
       [&] { return held.mark().has_value(); },
       false,
       {{HeldAccess::Read, host}},
       files + QStringList{"older.txt"}},
      {"a file's bytes",
       HeldAccess::Read,
       [&] { return held.readIn(QStringLiteral("old.txt"), &why).has_value(); },
       true,
       {{HeldAccess::Read, host}},
       files + QStringList{"older.txt"}},
      {"a copy",
       HeldAccess::Copy,
       [&] { return held.copyInto(source, QStringLiteral("new.dbf"), &why); },
       true,
       {{HeldAccess::Copy, host}},
       files + QStringList{"older.txt"}},
      {"a removal",
       HeldAccess::Remove,
       [&] { return held.removeIn(QStringLiteral("old.txt"), &why); },
       true,
       {{HeldAccess::Remove, host}},
       files + QStringList{"older.txt"}},
      {"the file system's flush",
       HeldAccess::FlushAll,
       [&] { return held.flushAll(&why); },
       true,
       {{HeldAccess::FlushAll, host}},
       files + QStringList{"older.txt"}},
      // Unlinked, not yet flushed: gone from the folder, yet not removed.
      {"a removal's flush",
       HeldAccess::Unlinked,
       [&] { return held.removeIn(QStringLiteral("older.txt"), &why); },
       true,
       {{HeldAccess::Remove, host}, {HeldAccess::Unlinked, host}},
       files},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    why.clear();
    failing = c.access;
    EXPECT_FALSE(c.done());
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(why, c.says ? systemErrorText(ENOTCONN) : QString());
    EXPECT_EQ(listFiles(folder), c.after);
  }
  EXPECT_EQ(hostContent(host + QStringLiteral("/old.txt")), "old");
  // Answered 0, each goes on.
  error = 0;
  drive.writeFile(folder + QStringLiteral("older.txt"), "older");
  for (const auto& c : cases)
    EXPECT_TRUE(c.done()) << c.what;
  EXPECT_EQ(listFiles(folder), QStringList({".hidden", "dangling", "file link", "new.dbf"}));
  EXPECT_TRUE(static_cast<bool>(setHeldFolderHook({})));
  asked.clear();
  EXPECT_EQ(held.filesIn(QStringLiteral("*")), QStringList({".hidden", "dangling", "file link", "new.dbf"}));
  EXPECT_TRUE(asked.isEmpty());

  // A folder the system itself can no longer read: that of the descriptors
  // of a process that has ended.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  DriveMap::instance().setDrive(u'Y', QStringLiteral("/proc/%1").arg(child));
  const auto unmap = qScopeGuard([] { DriveMap::instance().removeDrive(u'Y'); });
  const HeldFolder ended(QStringLiteral("y:\\fd\\"));
  ASSERT_TRUE(ended.isOpen()) << ended.why().toStdString();
  EXPECT_TRUE(ended.filesIn(QStringLiteral("*")).has_value());
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_EQ(ended.filesIn(QStringLiteral("*")), std::nullopt);
  EXPECT_EQ(ended.listing(), std::nullopt);
}

// The entry a path names, taken before a folder is held, tells the folder
// held from another put at its path before the hold, on the same drive; a
// path that names nothing gives no entry.
TEST_F(FilesTest, AHeldFolderIsTheEntryLookedAtBeforeOrAnother) {
  const QString folder = QStringLiteral("c:\\Pelvorn\\Medium\\");
  const QString host = drive.root() + QStringLiteral("/Pelvorn/Medium");
  ASSERT_TRUE(QDir().mkpath(host));
  const std::optional<EntryId> looked = entryAt(folder);
  ASSERT_TRUE(looked.has_value());
  EXPECT_EQ(entryAt(QStringLiteral("c:\\PELVORN\\medium")), looked);
  EXPECT_EQ(entryAt(QStringLiteral("c:\\Pelvorn\\None\\")), std::nullopt);
  {
    const HeldFolder held(folder);
    ASSERT_TRUE(held.isOpen()) << held.why().toStdString();
    EXPECT_TRUE(held.is(*looked));
  }
  // Another folder at its path, the first still there under another name.
  ASSERT_TRUE(QDir().rename(host, host + QStringLiteral(".away")));
  ASSERT_TRUE(QDir().mkpath(host));
  const std::optional<EntryId> now = entryAt(folder);
  ASSERT_TRUE(now.has_value());
  EXPECT_NE(now, looked);
  HeldFolder held(folder);
  ASSERT_TRUE(held.isOpen()) << held.why().toStdString();
  EXPECT_FALSE(held.is(*looked));
  EXPECT_TRUE(held.is(*now));
  // A folder let go is no entry.
  held.release();
  EXPECT_FALSE(held.is(*now));
}

namespace {

// Sets a file's modification time, to the nanosecond.
void setModified(const QString& host, qint64 seconds, long nanoseconds = 0) {
  const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(host).constData(), times, 0), 0);
}

// A medium folder with a file, a hidden one, and a subfolder with a file.
struct MarkedFolder : FilesTest {
  const QString folder = QStringLiteral("c:\\Pelvorn\\Medium\\");
  QString host() const { return drive.root() + QStringLiteral("/Pelvorn/Medium"); }
  void fill() {
    QDir(host()).removeRecursively();
    drive.writeFile(folder + QStringLiteral("a.txt"), "abc");
    drive.writeFile(folder + QStringLiteral(".hidden"), "h");
    drive.writeFile(folder + QStringLiteral("Sub\\inner.txt"), "inner");
    setModified(host() + QStringLiteral("/a.txt"), 1700000000, 123456789);
    setModified(host() + QStringLiteral("/.hidden"), 1600000000);
  }
};

} // namespace

// A folder's mark: its entry and its listing, each file by name, size and
// modification time, hidden ones too, each subfolder by name only; the same
// by its path and through the folder held.
TEST_F(MarkedFolder, AFolderIsMarkedByItsEntryAndListing) {
  fill();
  const std::optional<FolderMark> mark = markAt(folder);
  ASSERT_TRUE(mark.has_value());
  EXPECT_EQ(mark->entry, entryAt(folder));
  using Entry = FolderListing::Entry;
  EXPECT_EQ(
      mark->listing.entries,
      QList<Entry>({Entry{QStringLiteral(".hidden"), false, 1, qint64(1600000000) * 1000000000},
                    Entry{QStringLiteral("Sub"), true, 0, 0},
                    Entry{QStringLiteral("a.txt"), false, 3, qint64(1700000000) * 1000000000 + 123456789}}));
  EXPECT_EQ(markAt(QStringLiteral("C:\\PELVORN\\medium"))->listing, mark->listing);
  EXPECT_EQ(markAt(QStringLiteral("c:\\Pelvorn\\None\\")), std::nullopt);
  EXPECT_EQ(markAt(folder + QStringLiteral("a.txt")), std::nullopt);
  EXPECT_EQ(markAt(QStringLiteral("q:\\unmapped\\")), std::nullopt);
  HeldFolder held(folder);
  ASSERT_TRUE(held.isOpen()) << held.why().toStdString();
  EXPECT_EQ(held.listing(), mark->listing);
  EXPECT_EQ(held.mark()->entry, mark->entry);
  EXPECT_EQ(held.mark()->listing, mark->listing);
  EXPECT_TRUE(held.matches(*mark));
  EXPECT_EQ(descriptorsInto({host()}).size(), 1);
  held.release();
  EXPECT_EQ(held.listing(), std::nullopt);
  EXPECT_EQ(held.mark(), std::nullopt);
  EXPECT_FALSE(held.matches(*mark));
  // No look leaves a descriptor behind.
  EXPECT_EQ(descriptorsInto({host()}), QStringList());
}

// The folder held is the one marked only while its listing is the same: any
// change of a file's size or time, a file or subfolder added, removed or
// renamed tells it; what a subfolder holds does not count.
TEST_F(MarkedFolder, AChangedListingIsAnotherFolder) {
  const struct {
    const char* what;
    std::function<void(MarkedFolder&)> change;
    bool matches;
  } cases[] = {
      {"unchanged", [](MarkedFolder&) {}, true},
      {"a file's size, its time put back",
       [](MarkedFolder& f) {
         f.drive.writeFile(f.folder + QStringLiteral("a.txt"), "abcd");
         setModified(f.host() + QStringLiteral("/a.txt"), 1700000000, 123456789);
       },
       false},
      {"a file's time",
       [](MarkedFolder& f) { setModified(f.host() + QStringLiteral("/a.txt"), 1700000000, 1); }, false},
      {"a hidden file's time", [](MarkedFolder& f) { setModified(f.host() + QStringLiteral("/.hidden"), 1); },
       false},
      {"a new file", [](MarkedFolder& f) { f.drive.writeFile(f.folder + QStringLiteral("b.txt"), ""); },
       false},
      {"a new hidden file", [](MarkedFolder& f) { f.drive.writeFile(f.folder + QStringLiteral(".b"), ""); },
       false},
      {"a new subfolder", [](MarkedFolder& f) { ASSERT_TRUE(QDir(f.host()).mkdir(QStringLiteral("Sub2"))); },
       false},
      {"a file removed",
       [](MarkedFolder& f) { ASSERT_TRUE(QFile::remove(f.host() + QStringLiteral("/a.txt"))); }, false},
      {"a file renamed",
       [](MarkedFolder& f) {
         ASSERT_TRUE(QFile::rename(f.host() + QStringLiteral("/a.txt"), f.host() + QStringLiteral("/A.txt")));
       },
       false},
      {"a file in a subfolder",
       [](MarkedFolder& f) { f.drive.writeFile(f.folder + QStringLiteral("Sub\\new.txt"), "n"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill();
    const std::optional<FolderMark> mark = markAt(folder);
    ASSERT_TRUE(mark.has_value());
    HeldFolder held(folder);
    ASSERT_TRUE(held.isOpen()) << held.why().toStdString();
    c.change(*this);
    EXPECT_EQ(held.matches(*mark), c.matches);
    EXPECT_EQ(held.listing() == mark->listing, c.matches);
  }
}

// A copy of the folder put at its path, the same listing at another inode:
// the folder marked where its file system keeps no inode numbers (FAT,
// exFAT, FUSE, network shares), another where it keeps them; the type is
// asked of the folder held.
TEST_F(MarkedFolder, TheSameListingAtAnotherInodeMatchesOnlyWhereNumbersAreNotKept) {
  fill();
  const std::optional<FolderMark> mark = markAt(folder);
  ASSERT_TRUE(mark.has_value());
  testsupport::swapMediumForCopy(host(), host() + QStringLiteral(".away"));
  ASSERT_NE(entryAt(folder), mark->entry);
  const auto unhook = qScopeGuard([] { setFsTypeHook({}); });
  const struct {
    const char* what;
    std::optional<qint64> type; // nothing: the system's own, here one that keeps them
    bool matches;
    bool otherDevice = false; // the mark's device changed
  } cases[] = {
      {"FAT", 0x4d44, true},
      {"exFAT", 0x2011BAB0, true},
      {"FUSE", 0x65735546, true},
      {"share", 0xFF534D42, true},
      {"share, later", 0xFE534D42, true},
      {"ext4", 0xEF53, false},
      {"tmpfs", 0x01021994, false},
      {"the system's", std::nullopt, false},
      // The device counts wherever the inode does not.
      {"FAT, another device", 0x4d44, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList asked;
    setFsTypeHook([&](const QString& hostFolder) {
      asked << hostFolder;
      return c.type;
    });
    FolderMark noted = *mark;
    if (c.otherDevice) noted.entry.device ^= 1;
    HeldFolder copy(folder);
    ASSERT_TRUE(copy.isOpen()) << copy.why().toStdString();
    EXPECT_EQ(copy.listing(), noted.listing);
    EXPECT_EQ(copy.matches(noted), c.matches);
    if (!c.otherDevice) {
      EXPECT_EQ(asked, QStringList{host()});
    }
    // The folder marked, wherever it is now, is the one marked.
    const HeldFolder marked(QStringLiteral("c:\\Pelvorn\\Medium.away\\"));
    EXPECT_EQ(marked.matches(noted), !c.otherDevice);
  }
  // Where numbers are not kept, the listing still decides.
  setFsTypeHook([](const QString&) { return qint64(0x4d44); });
  drive.writeFile(folder + QStringLiteral("b.txt"), "");
  EXPECT_FALSE(HeldFolder(folder).matches(*mark));
  // The hook let go, the system is asked again.
  setFsTypeHook({});
  ASSERT_TRUE(QFile::remove(host() + QStringLiteral("/b.txt")));
  EXPECT_FALSE(HeldFolder(folder).matches(*mark));
}

// A file system's root: the system's own root and a file system mounted on
// a folder, by the mount table or by a device other than the one above; a
// plain folder, a file, a missing folder are none. The hook answers in place
// of the system, given the host path, and nothing from it asks the system.
TEST_F(FilesTest, AFileSystemRootIsToldFromAPlainFolder) {
  DriveMap::instance().setDrive(u'Z', QStringLiteral("/"));
  ASSERT_TRUE(QFileInfo(QStringLiteral("/proc/self")).exists());
  const struct {
    const char* path;
    bool root;
  } cases[] = {
      {"z:\\", true},
      {"z:\\proc\\", true},
      {"Z:\\PROC", true},
      {"z:\\proc\\self\\", false},
      {"z:\\etc\\", false},
      {"c:\\", false},
      {"c:\\Pelvorn\\Base1\\Actual\\", false},
      {"c:\\Pelvorn\\Base1\\Actual\\log.dbf", false},
      {"c:\\Pelvorn\\None\\", false},
      {"q:\\unmapped\\", false},
  };
  for (const auto& [path, root] : cases)
    EXPECT_EQ(isFileSystemRoot(QLatin1String(path)), root) << path;

  const QString plain = QStringLiteral("c:\\Pelvorn\\Base1\\Actual\\");
  QStringList asked;
  setRootHook([&](const QString& host) -> std::optional<bool> {
    asked << host;
    if (host.endsWith(QStringLiteral("Actual"))) return true;
    if (host == QStringLiteral("/")) return false;
    return std::nullopt;
  });
  const auto unhook = qScopeGuard([] { setRootHook({}); });
  EXPECT_TRUE(isFileSystemRoot(plain));
  EXPECT_FALSE(isFileSystemRoot(QStringLiteral("z:\\")));
  EXPECT_TRUE(isFileSystemRoot(QStringLiteral("z:\\proc\\")));
  EXPECT_EQ(asked, QStringList({drive.root() + QStringLiteral("/Pelvorn/Base1/Actual"), QStringLiteral("/"),
                                QStringLiteral("/proc")}));
  setRootHook({});
  EXPECT_FALSE(isFileSystemRoot(plain));
  EXPECT_TRUE(isFileSystemRoot(QStringLiteral("z:\\")));
}

// Where the system names no open descriptor, no folder is held, and nothing
// goes to the folder's path in its stead; a folder released is as one not
// open, and no descriptor of it stays.
TEST_F(FilesTest, NothingGoesThroughAFolderNotHeldOrReleased) {
  const QString folder = QStringLiteral("c:\\Pelvorn\\Medium\\");
  const QString source = QStringLiteral("c:\\Pelvorn\\Base1\\Actual\\Plist.DBF");
  const QString host = drive.root() + QStringLiteral("/Pelvorn/Medium");
  drive.writeFile(folder + QStringLiteral("old.txt"), "old");
  ASSERT_TRUE(foldersCanBeHeld());
  const struct {
    const char* what;
    bool named; // the system names open descriptors
    bool released;
  } cases[] = {{"no names of descriptors", false, false}, {"released", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setHoldingHook([&] { return c.named; });
    const auto unhook = qScopeGuard([] { setHoldingHook({}); });
    EXPECT_EQ(foldersCanBeHeld(), c.named);
    HeldFolder held(folder);
    EXPECT_EQ(held.isOpen(), c.named);
    if (c.released) {
      EXPECT_EQ(descriptorsInto({host}).size(), 1);
      held.release();
    }
    EXPECT_EQ(descriptorsInto({host}), QStringList());
    EXPECT_FALSE(held.isOpen());
    EXPECT_FALSE(held.why().isEmpty());
    EXPECT_FALSE(held.stillAt());
    QString why;
    EXPECT_FALSE(held.copyInto(source, QStringLiteral("new.dbf"), &why));
    EXPECT_EQ(why, held.why());
    EXPECT_FALSE(held.removeIn(QStringLiteral("old.txt")));
    EXPECT_EQ(held.readIn(QStringLiteral("old.txt")), std::nullopt);
    EXPECT_EQ(QDir(host).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});
    EXPECT_EQ(hostContent(host + QStringLiteral("/old.txt")), "old");
  }
  setHoldingHook({});
  EXPECT_TRUE(foldersCanBeHeld());
}

// The descriptors into a folder: the folder's own and a file's in it, by the
// folder's real path, not a folder whose name only begins with its name; one
// renamed away counts where it is now; one removed still counts; none once
// closed.
TEST(DescriptorsInto, NamesTheDescriptorsOpenOnAFolderOrInIt) {
  QTemporaryDir dir;
  const QString root = QFileInfo(dir.path()).canonicalFilePath();
  const QString a = root + QStringLiteral("/a");
  for (const char* name : {"a", "a2", "b"})
    ASSERT_TRUE(QDir(root).mkdir(QLatin1String(name)));
  const int folder = ::open(QFile::encodeName(a).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int file =
      ::open(QFile::encodeName(a + QStringLiteral("/f")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const int other =
      ::open(QFile::encodeName(a + QStringLiteral("2")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_TRUE(folder >= 0 && file >= 0 && other >= 0);
  EXPECT_EQ(descriptorsInto({a}), QStringList({QStringLiteral("%1 -> %2").arg(folder).arg(a),
                                               QStringLiteral("%1 -> %2/f").arg(file).arg(a)}));
  EXPECT_EQ(descriptorsInto({root + QStringLiteral("/b")}), QStringList());
  ::close(file);
  ASSERT_TRUE(QDir().rename(a, a + QStringLiteral(".away")));
  ASSERT_TRUE(QDir().mkdir(a));
  EXPECT_EQ(descriptorsInto({a}), QStringList());
  EXPECT_EQ(descriptorsInto({a + QStringLiteral(".away")}).size(), 1);
  ASSERT_TRUE(QDir(a + QStringLiteral(".away")).removeRecursively());
  EXPECT_EQ(descriptorsInto({a + QStringLiteral(".away")}).size(), 1);
  ::close(folder);
  ::close(other);
  EXPECT_EQ(descriptorsInto({a + QStringLiteral(".away"), a}), QStringList());
}
