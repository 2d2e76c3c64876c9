// Whole-table replacement stopped at each of its steps, by an exception and by
// a killed process: afterwards the table opens with all its old rows and memos
// or all the new ones, through our reader and through Python's dbfread.
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/tablereplace.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

using Rows = QList<QStringList>;

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/platform/core/dbf_interop.py");

const QList<DbfField> kFields = {{"NAME", 'C', 10}, {"NOTE", 'M'}};

// Old and new rows differ in count and in memo lengths, so that old pointers
// into the new memo file (or the other way round) read other texts.
Rows oldRows() {
  return {{"old 1", QStringLiteral("старое примечание первой строки")},
          {"old 2", QString()},
          {"old 3", QStringLiteral("старое длинное примечание\r\n").repeated(30)}};
}
Rows newRows() {
  return {{"new 1", QStringLiteral("новое длинное примечание\r\n").repeated(45)},
          {"new 2", QStringLiteral("новое второе")}};
}

struct Stopped {}; // thrown by the hook where a crash is played

struct StopPoint {
  const char* name;
  bool inCommit; // false: the process stops while the new rows are written
  ReplaceStep step;
  int rename;
  bool asideLeft; // the new table is still beside the old one
};

const StopPoint kStops[] = {
    {"while the new rows are written", false, ReplaceStep::IntentWritten, -1, true},
    {"right after the intent record", true, ReplaceStep::IntentWritten, -1, true},
    {"before the memo file's rename", true, ReplaceStep::BeforeRename, 0, true},
    {"before the table's rename", true, ReplaceStep::BeforeRename, 1, true},
    {"after the renames", true, ReplaceStep::RenamesDone, -1, false},
};

class TableReplacementTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath(QStringLiteral("plist.dbf")); }

  void TearDown() override { setReplaceHook({}); }

  void writeOld() {
    DbfTable::create(path(), kFields);
    DbfTable t(path(), DbfTable::ReadWrite);
    for (const QStringList& row : oldRows()) {
      DbfRecord r = t.blankRecord();
      t.setText(r, 0, row[0]);
      t.setText(r, 1, row[1]);
      t.append(r);
    }
  }

  // Rewrites the table with the new rows; at a stop that is not in the
  // commit, stop() is called once they are written.
  void rewrite(const StopPoint& at, const std::function<void()>& stop) {
    DbfRewrite rw(path(), kFields);
    for (const QStringList& row : newRows()) {
      DbfRecord r = rw.table().blankRecord();
      rw.table().setText(r, 0, row[0]);
      rw.table().setText(r, 1, row[1]);
      rw.table().append(r);
    }
    if (!at.inCommit) stop();
    struct Unhook {
      ~Unhook() { setReplaceHook({}); }
    } unhook;
    setReplaceHook([&](ReplaceStep step, int rename) {
      if (at.inCommit && step == at.step && rename == at.rename) stop();
    });
    rw.commit();
  }

  Rows ourRows() {
    DbfTable t(path());
    Rows rows;
    for (int row = 0; row < t.recordCount(); ++row)
      rows << QStringList{t.text(row, 0), t.text(row, 1)};
    return rows;
  }

  // What dbfread reads, or nothing when Python or the module is missing.
  std::optional<Rows> dbfreadRows() {
    static const bool available =
        QFile::exists(kPython) && QProcess::execute(kPython, {kScript, "modules"}) == 0;
    if (!available) return std::nullopt;
    QProcess p;
    p.start(kPython, {kScript, "read", path()});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Rows rows;
    const QJsonObject read = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& row : read.value("dbfread").toObject().value("rows").toArray())
      rows << QStringList{row.toArray()[0].toString(), row.toArray()[1].toString()};
    return rows;
  }

  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

  // The table as the next open finds it: all old or all new, nothing left aside.
  void expectWhole(const StopPoint& at) {
    const Rows expected = at.inCommit ? newRows() : oldRows();
    EXPECT_EQ(ourRows(), expected);
    EXPECT_EQ(files(), (QStringList{"plist.dbf", "plist.dbt"}));
    if (const auto rows = dbfreadRows()) {
      EXPECT_EQ(*rows, expected);
    }
  }
};

} // namespace

TEST_F(TableReplacementTest, AnExceptionAtEachStepLeavesAllOldOrAllNew) {
  for (const StopPoint& at : kStops) {
    SCOPED_TRACE(at.name);
    writeOld();
    EXPECT_THROW(rewrite(at, [] { throw Stopped(); }), Stopped);
    expectWhole(at);
  }
}

TEST_F(TableReplacementTest, AProcessKilledAtEachStepLeavesAllOldOrAllNew) {
  for (const StopPoint& at : kStops) {
    SCOPED_TRACE(at.name);
    writeOld();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rewrite(at, [] { ::raise(SIGKILL); });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed";
    // Left as the crash left them: the new version aside, and in the commit
    // its intent record.
    EXPECT_EQ(files().contains("plist~new.dbf"), at.asideLeft);
    EXPECT_EQ(files().contains("plist.dbf~intent"), at.inCommit);
    expectWhole(at);
  }
}

TEST_F(TableReplacementTest, ADamagedIntentRecordIsAnErrorThatLosesNothing) {
  writeOld();
  {
    QFile intent(path() + "~intent");
    ASSERT_TRUE(intent.open(QIODevice::WriteOnly));
    intent.write("table replacement\nrename\tplist~new.dbf\n"); // cut short
  }
  try {
    DbfTable t(path());
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains("повреждена")) << e.message().toStdString();
  }
  QFile::remove(path() + "~intent");
  EXPECT_EQ(ourRows(), oldRows());
}

TEST_F(TableReplacementTest, ANewVersionWithoutMemoFileTakesTheOldOnesAway) {
  writeOld();
  {
    DbfRewrite rw(path(), {{"NAME", 'C', 10}});
    DbfRecord r = rw.table().blankRecord();
    rw.table().setText(r, 0, "only");
    rw.table().append(r);
    rw.commit();
  }
  EXPECT_EQ(files(), QStringList{"plist.dbf"});
  EXPECT_EQ(DbfTable(path()).text(0, 0), "only");
}

// The rewrite reads the table it replaces: opening it meanwhile leaves the
// new version alone, and a second rewrite of it is refused.
TEST_F(TableReplacementTest, OpensDuringARewriteLeaveItsNewVersionAlone) {
  writeOld();
  DbfRewrite rw(path(), kFields);
  EXPECT_EQ(ourRows(), oldRows());
  EXPECT_THROW(DbfRewrite(path(), kFields), Error);
  DbfRecord r = rw.table().blankRecord();
  rw.table().setText(r, 0, "new");
  rw.table().append(r);
  rw.commit();
  EXPECT_EQ(ourRows(), (Rows{{"new", ""}}));
}

TEST_F(TableReplacementTest, TheNextRewriteClearsWhatAKilledOneLeft) {
  writeOld();
  for (const char* name : {"plist~new.dbf", "plist~new.dbt", "plist.dbf~intent.tmp"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left by a killed rewrite");
  }
  {
    DbfRewrite rw(path(), kFields);
    rw.commit();
  }
  EXPECT_EQ(files(), (QStringList{"plist.dbf", "plist.dbt"}));
  EXPECT_EQ(ourRows(), Rows());
}

// A folder where the table or its memo file goes cannot be renamed over: the
// replacement fails before its record, so nothing is left for the next open.
TEST_F(TableReplacementTest, AFolderInTheWayFailsTheReplacementBeforeItsRecord) {
  for (const char* inTheWay : {"plist.dbf", "plist.dbt"}) {
    SCOPED_TRACE(inTheWay);
    ASSERT_TRUE(QDir(dir.path()).mkdir(inTheWay));
    {
      DbfRewrite rw(path(), kFields);
      EXPECT_THROW(rw.commit(), Error);
    }
    EXPECT_EQ(files(), QStringList());
    ASSERT_TRUE(QDir(dir.path()).rmdir(inTheWay));
  }
}
