// Whole-table replacement stopped at each of its steps, by an exception and by
// a killed process: afterwards the table opens with all its old rows and memos
// or all the new ones, through our reader and through Python's dbfread.
#include "platform/core/asidefile.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/flushgroup.h"
#include "platform/core/tablereplace.h"
#include "support/file_size_limit.h"
#include "support/flushes_past_mark.h"
#include "support/locked_file.h"
#include "support/temp_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

using namespace platform;

namespace {

// Runs body in a child process that body kills.
::testing::AssertionResult killedInChild(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return ::testing::AssertionFailure() << "no child process";
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "the child was lost";
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
    return ::testing::AssertionFailure() << "the child was not killed";
  return ::testing::AssertionSuccess();
}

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

// Appends the rows (name, note) to a table.
void appendRows(DbfTable& t, const Rows& rows) {
  for (const QStringList& row : rows) {
    DbfRecord r = t.blankRecord();
    t.setText(r, 0, row[0]);
    t.setText(r, 1, row[1]);
    t.append(r);
  }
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

// The refusal of a commit that must be refused before it is recorded, not
// left waiting: its message, and the table it carries when it carries one.
struct Refusal {
  QString message;
  std::optional<QString> target;
};
std::optional<Refusal> refusalOf(const std::function<void()>& commit) {
  try {
    commit();
    ADD_FAILURE() << "the commit was not refused";
  } catch (const ReplacementPending& e) {
    ADD_FAILURE() << "recorded and left waiting: " << e.message().toStdString();
  } catch (const Error& e) {
    const auto* refusal = dynamic_cast<const ReplacementError*>(&e);
    return Refusal{e.message(), refusal ? std::optional<QString>(refusal->target()) : std::nullopt};
  }
  return std::nullopt;
}

class TableReplacementTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath(QStringLiteral("plist.dbf")); }

  void TearDown() override {
    setReplaceHook({});
    setFolderSyncHook({});
    setFileSyncHook({});
  }

  void writeOld() {
    DbfTable::create(path(), kFields);
    DbfTable t(path(), DbfTable::ReadWrite);
    appendRows(t, oldRows());
  }

  // Rewrites the table with the new rows; at a stop that is not in the
  // commit, stop() is called once they are written.
  void rewrite(const StopPoint& at, const std::function<void()>& stop) {
    DbfRewrite rw(path(), kFields);
    appendRows(rw.table(), newRows());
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
    ASSERT_TRUE(killedInChild([&] { rewrite(at, [] { ::raise(SIGKILL); }); }));
    // Left as the crash left them: the new version aside, and in the commit
    // its intent record.
    EXPECT_EQ(files().contains("plist~new.dbf"), at.asideLeft);
    EXPECT_EQ(files().contains("plist.dbf~intent"), at.inCommit);
    expectWhole(at);
  }
}

// A table whose replacement cannot be finished (it refuses any change)
// comes back from its folder's settling with the cause, and stays as it was
// until the cause is gone.
TEST_F(TableReplacementTest, AFolderSettlingGivesTheCauseOfWhatItCouldNotSettle) {
  writeOld();
  ASSERT_TRUE(killedInChild([&] { rewrite(kStops[2], [] { ::raise(SIGKILL); }); }));
  {
    const LockedFile locked(path());
    if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
    const QStringList unsettled = settleFolder(dir.path());
    ASSERT_EQ(unsettled.size(), 1) << unsettled.join('\n').toStdString();
    EXPECT_TRUE(unsettled.first().contains(QStringLiteral("plist.dbf\": ") + LockedFile::reason()))
        << unsettled.first().toStdString();
    EXPECT_TRUE(files().contains("plist.dbf~intent"));
  }
  EXPECT_EQ(settleFolder(dir.path()), QStringList());
  expectWhole(kStops[2]);
}

// A table that refuses any change (immutable) is found before its
// replacement is recorded: the commit is refused naming it, not left waiting
// for the next open, and the folder is as it was.
TEST_F(TableReplacementTest, ATableThatRefusesChangeIsFoundBeforeItsReplacementIsRecorded) {
  writeOld();
  const QStringList before = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  const LockedFile locked(path());
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  if (const auto refusal = refusalOf([&] { rewrite(kStops[0], [] {}); })) {
    EXPECT_TRUE(refusal->message.contains(QStringLiteral("plist.dbf\": файл защищён от изменений")))
        << refusal->message.toStdString();
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), before);
  EXPECT_EQ(ourRows(), oldRows());
}

namespace {

// Ways an intent record is found damaged: each makes it unreadable.
struct Damage {
  const char* name;
  std::function<QByteArray(const QByteArray&)> of;
};

const Damage kDamages[] = {
    {"garbage", [](const QByteArray& r) { return QByteArray(r.size(), '\x9c'); }},
    {"cut short", [](const QByteArray& r) { return r.left(r.size() - 10); }},
    {"empty", [](const QByteArray&) { return QByteArray(); }},
};

void damage(const QString& record, const Damage& how) {
  QFile file(record);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray damaged = how.of(file.readAll());
  ASSERT_TRUE(file.resize(0));
  file.write(damaged);
}

} // namespace

// A damaged record still proves the commit: the table opens new, never old
// rows with new memos, and nothing is left beside it.
TEST_F(TableReplacementTest, ADamagedIntentRecordIsFinishedByTheFixedNames) {
  for (const StopPoint& at : kStops) {
    if (!at.inCommit) continue;
    for (const Damage& how : kDamages) {
      SCOPED_TRACE(std::string(at.name) + ", record " + how.name);
      writeOld();
      EXPECT_THROW(rewrite(at, [] { throw Stopped(); }), Stopped);
      damage(path() + "~intent", how);
      expectWhole(at);
    }
  }
}

// A new version without memo fields takes the old memo file away, also when
// its record does not read.
TEST_F(TableReplacementTest, ADamagedRecordOfATableWithoutMemoFieldsTakesTheOldMemoFileAway) {
  for (const StopPoint& at : kStops) {
    if (!at.inCommit || (at.step == ReplaceStep::BeforeRename && at.rename > 0)) continue;
    SCOPED_TRACE(at.name);
    writeOld();
    {
      DbfRewrite rw(path(), {{"NAME", 'C', 10}});
      DbfRecord r = rw.table().blankRecord();
      rw.table().setText(r, 0, "only");
      rw.table().append(r);
      setReplaceHook([&](ReplaceStep step, int rename) {
        if (step == at.step && rename == at.rename) throw Stopped();
      });
      EXPECT_THROW(rw.commit(), Stopped);
      setReplaceHook({});
    }
    damage(path() + "~intent", kDamages[0]);
    EXPECT_EQ(DbfTable(path()).text(0, 0), "only");
    EXPECT_EQ(files(), QStringList{"plist.dbf"});
  }
}

// A rename that fails past the commit point is tried once more. Failing
// again, commit() says that the next open finishes the replacement, and it
// does.
TEST_F(TableReplacementTest, ARenameFailingAfterTheCommitIsLeftToTheNextOpen) {
  const struct {
    const char* what;
    int rename;
    int failures;
    bool pending;
  } cases[] = {
      {"the memo file's, once", 0, 1, false},
      {"the table's, once", 1, 1, false},
      {"the memo file's, again", 0, 2, true},
      {"the table's, again", 1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeOld();
    int failures = c.failures;
    {
      DbfRewrite rw(path(), kFields);
      appendRows(rw.table(), newRows());
      setReplaceHook([&](ReplaceStep step, int rename) {
        if (step == ReplaceStep::BeforeRename && rename == c.rename && failures-- > 0)
          throw Error("Не удаётся заменить файл");
      });
      try {
        rw.commit();
        EXPECT_FALSE(c.pending);
      } catch (const ReplacementPending& e) {
        EXPECT_TRUE(c.pending);
        EXPECT_TRUE(e.message().startsWith("Изменения записаны; замена таблицы "))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith("plist.dbf будет завершена при следующем её открытии"));
      }
      setReplaceHook({});
    }
    EXPECT_EQ(files().contains("plist.dbf~intent"), c.pending);
    expectWhole(kStops[1]);
  }
}

// Without memo files on either side the replacement is its one rename,
// without a record: stopped before it the old table stays, after it the new
// one is in place, and nothing is left beside either.
TEST_F(TableReplacementTest, ATableWithoutMemoFilesIsReplacedByOneRename) {
  const QList<DbfField> fields = {{"NAME", 'C', 10}};
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped before the rename" : "committed");
    DbfTable::create(path(), fields);
    {
      DbfTable t(path(), DbfTable::ReadWrite);
      DbfRecord r = t.blankRecord();
      t.setText(r, 0, "old");
      t.append(r);
    }
    QList<ReplaceStep> steps;
    {
      DbfRewrite rw(path(), fields);
      DbfRecord r = rw.table().blankRecord();
      rw.table().setText(r, 0, "new");
      rw.table().append(r);
      setReplaceHook([&](ReplaceStep step, int) {
        steps << step;
        if (stopped && step == ReplaceStep::BeforeRename) throw Stopped();
      });
      if (stopped)
        EXPECT_THROW(rw.commit(), Stopped);
      else
        rw.commit();
      setReplaceHook({});
    }
    EXPECT_FALSE(steps.contains(ReplaceStep::IntentWritten));
    EXPECT_EQ(files(), QStringList{"plist.dbf"});
    EXPECT_EQ(DbfTable(path()).text(0, 0), stopped ? "old" : "new");
  }
}

// A replacement flushes its folder once it is done, or, while a
// DeferredFolderSyncs lives, each folder is flushed once when the outermost
// one ends; a replacement with a record still flushes its folder before its
// renames and before its record goes.
TEST_F(TableReplacementTest, FinishedReplacementsFlushTheirFolderOnceWhenTheDeferringEnds) {
  QTemporaryDir other;
  const QString here = QDir(dir.path()).absolutePath();
  const QString there = QDir(other.path()).absolutePath();
  const QList<DbfField> plain = {{"NAME", 'C', 10}};
  const auto rewrite = [](const QString& table, const QList<DbfField>& fields) {
    DbfRewrite rw(table, fields);
    DbfRecord r = rw.table().blankRecord();
    rw.table().setText(r, 0, "new");
    rw.table().append(r);
    rw.commit();
  };
  const auto replace = [&rewrite](const QString& table, const QList<DbfField>& fields) {
    DbfTable::create(table, fields);
    rewrite(table, fields);
  };
  QStringList flushed;
  setFolderSyncHook([&](const QString& folder) { flushed << QDir(folder).absolutePath(); });

  // A new table is a whole file of its own, flushed with its folder; its
  // replacement flushes the folder once more.
  DbfTable::create(dir.filePath("alone.dbf"), plain);
  EXPECT_EQ(flushed, QStringList{here});
  flushed.clear();
  rewrite(dir.filePath("alone.dbf"), plain);
  EXPECT_EQ(flushed, QStringList{here});
  flushed.clear();
  {
    const DeferredFolderSyncs once;
    replace(dir.filePath("a.dbf"), plain);
    replace(dir.filePath("b.dbf"), plain);
    replace(other.filePath("c.dbf"), plain);
    EXPECT_EQ(flushed, QStringList{});
    replace(dir.filePath("memo.dbf"), kFields);
    EXPECT_EQ(flushed, (QStringList{here, here})); // the record in place, the renames done
    {
      const DeferredFolderSyncs inner;
      replace(dir.filePath("d.dbf"), plain);
    }
    EXPECT_EQ(flushed, (QStringList{here, here})); // the outer one flushes
    for (const QString& table : {dir.filePath("a.dbf"), dir.filePath("b.dbf"), other.filePath("c.dbf"),
                                 dir.filePath("memo.dbf"), dir.filePath("d.dbf")})
      EXPECT_EQ(DbfTable(table).text(0, 0), "new") << table.toStdString();
    flushed.clear();
  }
  flushed.sort();
  QStringList both{here, there};
  both.sort();
  EXPECT_EQ(flushed, both);
  EXPECT_EQ(QDir(dir.path()).entryList({"*~*"}, QDir::Files), QStringList{});
}

namespace {

const QList<DbfField> kPlain = {{"NAME", 'C', 10}};

// A table without memo fields holding one row.
void writePlain(const QString& table, const QString& name) {
  DbfTable::create(table, kPlain);
  DbfTable t(table, DbfTable::ReadWrite);
  DbfRecord r = t.blankRecord();
  t.setText(r, 0, name);
  t.append(r);
}

// Its row replaced by a rewrite committed (into the batch that lives, if any).
void replacePlain(const QString& table, const QString& name) {
  DbfRewrite rw(table, kPlain);
  DbfRecord r = rw.table().blankRecord();
  rw.table().setText(r, 0, name);
  rw.table().append(r);
  rw.commit();
}

QString plainRow(const QString& table) {
  return DbfTable(table).text(0, 0);
}

} // namespace

// Tables committed in a batch stay as they were, with no step of their
// replacement taken and no folder flushed, until it finishes; meanwhile one
// cannot be replaced again. Then each is put in place in the order they came,
// as its own commit would have, and each folder is flushed once; a commit
// after the batch is the thread's own again.
TEST_F(TableReplacementTest, ABatchPutsItsTablesInPlaceWhenItFinishes) {
  QTemporaryDir other;
  const QString here = QDir(dir.path()).absolutePath();
  const QString there = QDir(other.path()).absolutePath();
  writeOld();
  writePlain(dir.filePath("a.dbf"), "old");
  writePlain(other.filePath("b.dbf"), "old");
  QStringList flushed;
  setFolderSyncHook([&](const QString& folder) { flushed << QDir(folder).absolutePath(); });
  QList<ReplaceStep> steps;
  setReplaceHook([&](ReplaceStep step, int) { steps << step; });
  {
    ReplacementBatch together;
    replacePlain(dir.filePath("a.dbf"), "new");
    {
      DbfRewrite rw(path(), kFields);
      appendRows(rw.table(), newRows());
      rw.commit();
    }
    replacePlain(other.filePath("b.dbf"), "new");
    EXPECT_EQ(plainRow(dir.filePath("a.dbf")), "old");
    EXPECT_EQ(ourRows(), oldRows());
    EXPECT_EQ(plainRow(other.filePath("b.dbf")), "old");
    EXPECT_THROW(DbfRewrite(dir.filePath("a.dbf"), kPlain), Error);
    EXPECT_EQ(steps, QList<ReplaceStep>());
    EXPECT_EQ(flushed, QStringList());

    together.finish();
    using S = ReplaceStep;
    EXPECT_EQ(steps, (QList<ReplaceStep>{S::BeforeRename, S::RenamesDone,                    // a.dbf
                                         S::IntentWritten, S::BeforeRename, S::BeforeRename, // plist.dbf
                                         S::RenamesDone, S::BeforeRename, S::RenamesDone})); // b.dbf
    EXPECT_EQ(plainRow(dir.filePath("a.dbf")), "new");
    EXPECT_EQ(ourRows(), newRows());
    EXPECT_EQ(plainRow(other.filePath("b.dbf")), "new");
    // The record in place and the renames done, as without a batch; then
    // each folder once.
    ASSERT_EQ(flushed.size(), 4);
    EXPECT_EQ(flushed.mid(0, 2), (QStringList{here, here}));
    QStringList once = flushed.mid(2);
    once.sort();
    QStringList both{here, there};
    both.sort();
    EXPECT_EQ(once, both);

    flushed.clear();
    replacePlain(dir.filePath("a.dbf"), "after");
    EXPECT_EQ(plainRow(dir.filePath("a.dbf")), "after");
    EXPECT_EQ(flushed, QStringList{here});
  }
  EXPECT_EQ(QDir(dir.path()).entryList({"*~*"}, QDir::Files), QStringList());
  EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{"b.dbf"});
}

namespace {

QStringList sortedNames(QStringList names) {
  names.sort();
  return names;
}

} // namespace

// A folder's flush that fails fails a table's commit with the system's
// reason; a file system that cannot flush a folder (EINVAL, ENOTSUP) does not.
// EROFS fails like EIO: the disk was switched to read-only by an error. A
// table with memos is refused at its record's flush: no record is left, and
// the old rows stay.
TEST_F(TableReplacementTest, AFolderFlushThatFailsFailsTheCommit) {
  const struct {
    int answer;
    bool fails;
  } answers[] = {{EIO, true}, {EROFS, true}, {ENOSPC, true}, {EINVAL, false}, {ENOTSUP, false}};
  for (const auto& a : answers)
    for (const bool memos : {false, true}) {
      SCOPED_TRACE(systemErrorText(a.answer).toStdString() + (memos ? ", with memos" : ", no memos"));
      QDir(dir.path()).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(dir.path()));
      if (memos)
        writeOld();
      else
        writePlain(path(), "old");
      int flushes = 0;
      std::optional<QString> failure;
      try {
        DbfRewrite rw(path(), memos ? kFields : kPlain);
        if (memos) {
          appendRows(rw.table(), newRows());
        } else {
          DbfRecord r = rw.table().blankRecord();
          rw.table().setText(r, 0, "new");
          rw.table().append(r);
        }
        setFolderSyncHook([&](const QString&) {
          ++flushes;
          throw std::system_error(a.answer, std::generic_category());
        });
        rw.commit();
      } catch (const Error& e) {
        failure = e.message();
      }
      setFolderSyncHook({});
      EXPECT_GE(flushes, 1);
      EXPECT_EQ(failure.has_value(), a.fails) << failure.value_or(QString()).toStdString();
      if (failure) {
        EXPECT_TRUE(failure->contains(systemErrorText(a.answer))) << failure->toStdString();
      }
      if (memos) {
        EXPECT_EQ(ourRows(), a.fails ? oldRows() : newRows());
        EXPECT_EQ(files(), (QStringList{"plist.dbf", "plist.dbt"}));
      } else {
        EXPECT_EQ(files(), QStringList{"plist.dbf"});
      }
    }
}

// The folders a batch put its tables in are flushed at its end: one whose
// flush fails, whichever it is, fails the batch's finish with the system's
// reason and its folder, EROFS as EIO; every folder is flushed all the same.
TEST_F(TableReplacementTest, AFolderFlushThatFailsAtABatchsEndFailsTheBatch) {
  QTemporaryDir other;
  QTemporaryDir third;
  const QStringList folders{QDir(dir.path()).absolutePath(), QDir(other.path()).absolutePath(),
                            QDir(third.path()).absolutePath()};
  for (const int answer : {EIO, EROFS})
    for (const QString& failing : folders) {
      SCOPED_TRACE(systemErrorText(answer).toStdString() + ", " + failing.toStdString());
      for (const QString& folder : folders)
        writePlain(folder + "/a.dbf", "old");
      QStringList flushed;
      setFolderSyncHook([&](const QString& folder) {
        flushed << QDir(folder).absolutePath();
        if (QDir(folder).absolutePath() == failing) throw std::system_error(answer, std::generic_category());
      });
      std::optional<FolderFlushError> failure;
      {
        ReplacementBatch together;
        for (const QString& folder : folders)
          replacePlain(folder + "/a.dbf", "new");
        try {
          together.finish();
        } catch (const FolderFlushError& e) {
          failure = e;
        }
      }
      setFolderSyncHook({});
      ASSERT_TRUE(failure.has_value()) << "the batch's end heard of no failure";
      EXPECT_EQ(QDir(failure->folder()).absolutePath(), failing);
      EXPECT_EQ(failure->error(), answer);
      EXPECT_TRUE(failure->message().endsWith(systemErrorText(answer))) << failure->what();
      EXPECT_EQ(sortedNames(flushed), sortedNames(folders));
      for (const QString& folder : folders)
        EXPECT_EQ(plainRow(folder + "/a.dbf"), "new");
    }
}

// Folders whose flushes were put off are flushed together at the end of the
// scope: a failure of any one of them, however many there are, is heard there.
TEST_F(TableReplacementTest, EachFolderFlushedOnceAtTheEndIsHeardWhenItFails) {
  QTemporaryDir other;
  QTemporaryDir third;
  const QStringList all{QDir(dir.path()).absolutePath(), QDir(other.path()).absolutePath(),
                        QDir(third.path()).absolutePath()};
  for (const qsizetype count : {2, 3})
    for (qsizetype failing = 0; failing < count; ++failing) {
      const QStringList folders = all.mid(0, count);
      SCOPED_TRACE(std::to_string(count) + " folders, failing: " + folders[failing].toStdString());
      QStringList flushed;
      setFolderSyncHook([&](const QString& folder) {
        flushed << QDir(folder).absolutePath();
        if (QDir(folder).absolutePath() == folders[failing])
          throw std::system_error(EIO, std::generic_category());
      });
      std::optional<FolderFlushError> failure;
      try {
        DeferredFolderSyncs once;
        for (const QString& folder : folders)
          syncFolderOnceDone(folder);
        EXPECT_EQ(flushed, QStringList());
        once.finish();
      } catch (const FolderFlushError& e) {
        failure = e;
      }
      setFolderSyncHook({});
      ASSERT_TRUE(failure.has_value()) << "no failure heard";
      EXPECT_EQ(QDir(failure->folder()).absolutePath(), folders[failing]);
      EXPECT_EQ(failure->error(), EIO);
      EXPECT_EQ(sortedNames(flushed), sortedNames(folders));
    }
}

namespace {

QString stepName(ReplaceStep step) {
  switch (step) {
  case ReplaceStep::IntentWritten:
    return QStringLiteral("intent written");
  case ReplaceStep::BeforeRename:
    return QStringLiteral("rename");
  case ReplaceStep::RenamesDone:
    return QStringLiteral("renames done");
  case ReplaceStep::GroupMarked:
    return QStringLiteral("group marked");
  case ReplaceStep::IntentRemoved:
    return QStringLiteral("intent removed");
  case ReplaceStep::SaveGivenUp:
    return QStringLiteral("save given up");
  }
  return QString();
}

// What the replacements do, in the order they do it: "flushed <file>" once a
// new file is on the disk (on whichever thread flushed it), each step as the
// replace hook sees it, and "folder <name>" as a folder is flushed. Flushes
// that run side by side end in any order, so each run of them is sorted.
class Timeline {
public:
  explicit Timeline(const QMap<QString, QString>& folderNames) {
    setFileSyncHook([this](const QString& file) { add("flushed " + QFileInfo(file).fileName()); });
    setReplaceHook([this](ReplaceStep step, int) { add(stepName(step)); });
    setFolderSyncHook([this, folderNames](const QString& folder) {
      add("folder " + folderNames[QDir(folder).absolutePath()]);
    });
  }
  ~Timeline() {
    setFileSyncHook({});
    setReplaceHook({});
    setFolderSyncHook({});
  }
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  QStringList events() {
    const QMutexLocker lock(&mutex_);
    QStringList sorted = events_;
    for (qsizetype from = 0; from < sorted.size();) {
      const QString kind = sorted[from].section(' ', 0, 0);
      qsizetype to = from + 1;
      if (kind == "flushed" || kind == "folder")
        while (to < sorted.size() && sorted[to].section(' ', 0, 0) == kind)
          ++to;
      std::sort(sorted.begin() + from, sorted.begin() + to);
      from = to;
    }
    return sorted;
  }

private:
  void add(const QString& event) {
    const QMutexLocker lock(&mutex_);
    events_ << event;
  }
  QMutex mutex_;
  QStringList events_;
};

} // namespace

// Each new file of a replacement is on the disk before the first step that
// puts it in place (its record, or its one rename), and each folder is
// flushed after the renames in it; a batch waits for all its tables' flushes
// before it puts the first in place.
TEST_F(TableReplacementTest, NewFilesAreFlushedBeforeTheirRenamesAndFoldersAfter) {
  QTemporaryDir other;
  const QMap<QString, QString> folderNames{{QDir(dir.path()).absolutePath(), "here"},
                                           {QDir(other.path()).absolutePath(), "there"}};
  const struct Case {
    bool batched;
    QStringList events;
  } cases[] = {
      {false,
       {"flushed a~new.dbf", "rename", "folder here", "renames done",                      // a.dbf
        "flushed plist~new.dbf", "flushed plist~new.dbt", "folder here", "intent written", // plist.dbf
        "rename", "rename", "folder here", "renames done", "folder here",                  //
        "flushed b~new.dbf", "rename", "folder there", "renames done"}},                   // b.dbf
      {true,
       {"flushed a~new.dbf", "flushed b~new.dbf", "flushed plist~new.dbf", "flushed plist~new.dbt", // all
        "rename", "renames done",                                                                   // a.dbf
        "folder here", "intent written", "rename", "rename", "folder here", "renames done", // plist.dbf
        "rename", "renames done",                                                           // b.dbf
        "folder here", "folder there"}},                                                    // once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batched ? "batched" : "one by one");
    writeOld();
    writePlain(dir.filePath("a.dbf"), "old");
    writePlain(other.filePath("b.dbf"), "old");
    {
      Timeline timeline(folderNames);
      std::optional<ReplacementBatch> together;
      if (c.batched) together.emplace();
      replacePlain(dir.filePath("a.dbf"), "new");
      {
        DbfRewrite rw(path(), kFields);
        appendRows(rw.table(), newRows());
        rw.commit();
      }
      replacePlain(other.filePath("b.dbf"), "new");
      if (together) together->finish();
      EXPECT_EQ(timeline.events(), c.events);
    }
    EXPECT_EQ(plainRow(dir.filePath("a.dbf")), "new");
    EXPECT_EQ(ourRows(), newRows());
    EXPECT_EQ(plainRow(other.filePath("b.dbf")), "new");
  }
}

// A new file whose flush fails is never put in place: its commit, or the
// batch's finish(), throws; the tables before it are new, it and the ones
// after it old, and nothing is left beside any of them.
TEST_F(TableReplacementTest, AFailedFlushLeavesItsTableAndTheOnesAfterItOld) {
  QTemporaryDir other;
  // The tables go a.dbf, plist.dbf, b.dbf: b.dbf, the last, stays old in every case.
  const struct Case {
    bool batched;
    const char* failing;
    bool aNew;
    bool plistNew;
  } cases[] = {
      {false, "plist~new.dbt", true, false}, {true, "a~new.dbf", false, false},
      {true, "plist~new.dbt", true, false},  {true, "plist~new.dbf", true, false},
      {true, "b~new.dbf", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.batched ? "batched, " : "one by one, ") + c.failing);
    writeOld();
    writePlain(dir.filePath("a.dbf"), "old");
    writePlain(other.filePath("b.dbf"), "old");
    setFileSyncHook([&c](const QString& file) {
      if (QFileInfo(file).fileName() == QLatin1String(c.failing)) throw Error(QStringLiteral("flush failed"));
    });
    const auto replaceAll = [&] {
      replacePlain(dir.filePath("a.dbf"), "new");
      {
        DbfRewrite rw(path(), kFields);
        appendRows(rw.table(), newRows());
        rw.commit();
      }
      replacePlain(other.filePath("b.dbf"), "new");
    };
    if (c.batched) {
      ReplacementBatch together;
      replaceAll();
      EXPECT_THROW(together.finish(), Error);
    } else {
      EXPECT_THROW(replaceAll(), Error);
    }
    setFileSyncHook({});
    EXPECT_EQ(plainRow(dir.filePath("a.dbf")), c.aNew ? "new" : "old");
    EXPECT_EQ(ourRows(), c.plistNew ? newRows() : oldRows());
    EXPECT_EQ(plainRow(other.filePath("b.dbf")), "old");
    EXPECT_EQ(QDir(dir.path()).entryList({"*~*"}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{"b.dbf"});
  }
}

// A batch stopped at each step of a table's replacement, by an exception and
// by a killed process: that table opens all old or all new; the one handed
// over before it is new, unless the process died before the batch finished;
// the one handed over after it is old; nothing is left beside any of them.
TEST_F(TableReplacementTest, ABatchStoppedAtEachStepLeavesEveryTableAllOldOrAllNew) {
  QTemporaryDir other;
  const QString before = other.filePath("b.dbf");
  const QString after = other.filePath("a.dbf");
  const auto run = [&](const StopPoint& at, const std::function<void()>& stop) {
    int seen = 0;
    setReplaceHook([&](ReplaceStep step, int rename) {
      // The first two steps are those of the table before.
      if (++seen > 2 && at.inCommit && step == at.step && rename == at.rename) stop();
    });
    ReplacementBatch together;
    replacePlain(before, "new");
    {
      DbfRewrite rw(path(), kFields);
      appendRows(rw.table(), newRows());
      if (!at.inCommit) stop();
      rw.commit();
    }
    replacePlain(after, "new");
    together.finish();
  };
  for (const bool killed : {false, true}) {
    for (const StopPoint& at : kStops) {
      SCOPED_TRACE(std::string(killed ? "killed " : "thrown ") + at.name);
      writeOld();
      writePlain(before, "old");
      writePlain(after, "old");
      if (killed) {
        ASSERT_TRUE(killedInChild([&] { run(at, [] { ::raise(SIGKILL); }); }));
      } else {
        EXPECT_THROW(run(at, [] { throw Stopped(); }), Stopped);
      }
      setReplaceHook({});
      expectWhole(at);
      EXPECT_EQ(plainRow(before), killed && !at.inCommit ? "old" : "new");
      EXPECT_EQ(plainRow(after), "old");
      EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), (QStringList{"a.dbf", "b.dbf"}));
    }
  }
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

namespace {

// Three tables replaced together, the last in a folder of its own.
const QStringList kGroup = {"plist.dbf", "jlist.dbf", "sub/pres.dbf"};

struct GroupStop {
  const char* name;
  ReplaceStep step;
  int at;
  bool committed;
};

const GroupStop kGroupStops[] = {
    {"after the first record", ReplaceStep::IntentWritten, 0, false},
    {"after two records", ReplaceStep::IntentWritten, 1, false},
    {"after all records, before the mark", ReplaceStep::IntentWritten, 2, false},
    {"right after the mark", ReplaceStep::GroupMarked, -1, true},
    {"inside the first table's renames", ReplaceStep::BeforeRename, 1, true},
    {"between the first and the second table", ReplaceStep::BeforeRename, 2, true},
    {"between the second and the third table", ReplaceStep::BeforeRename, 4, true},
    {"after the renames", ReplaceStep::RenamesDone, -1, true},
    {"after the last table's record is removed", ReplaceStep::IntentRemoved, 2, true},
    {"after the records are removed", ReplaceStep::IntentRemoved, 0, true},
};

// The orders in which the tables are opened after the stop.
const QList<QList<int>> kOpenOrders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};

class GroupReplacementTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path(int table) const { return dir.filePath(kGroup[table]); }

  void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkdir("sub")); }
  void TearDown() override { setReplaceHook({}); }

  static void fill(const QString& path, const Rows& rows) {
    DbfTable::create(path, kFields);
    DbfTable t(path, DbfTable::ReadWrite);
    for (const QStringList& row : rows) {
      DbfRecord r = t.blankRecord();
      t.setText(r, 0, row[0]);
      t.setText(r, 1, row[1]);
      t.append(r);
    }
  }

  void writeOld() {
    for (int table = 0; table < kGroup.size(); ++table)
      fill(path(table), oldRows());
  }

  // Builds the new version of every table aside and commits them together;
  // stop() is called at the given point.
  // The new version of every table, built aside, to be committed together.
  struct NewVersions {
    std::vector<std::unique_ptr<TableReplacement>> owned;
    std::vector<TableReplacement*> group;
  };
  NewVersions newVersions(Staging staging = Staging::Aside) const {
    NewVersions versions;
    for (int table = 0; table < kGroup.size(); ++table) {
      versions.owned.push_back(std::make_unique<TableReplacement>(path(table), staging));
      fill(versions.owned.back()->asidePath(), newRows());
      versions.group.push_back(versions.owned.back().get());
    }
    return versions;
  }

  void replaceAll(const GroupStop& at, const std::function<void()>& stop) {
    const NewVersions versions = newVersions();
    struct Unhook {
      ~Unhook() { setReplaceHook({}); }
    } unhook;
    setReplaceHook([&](ReplaceStep step, int n) {
      if (step == at.step && n == at.at) stop();
    });
    commitTogether(versions.group);
  }

  static Rows rowsOf(const QString& path) {
    DbfTable t(path);
    Rows rows;
    for (int row = 0; row < t.recordCount(); ++row)
      rows << QStringList{t.text(row, 0), t.text(row, 1)};
    return rows;
  }

  // The group replaced in a child process killed at the given point.
  void killedAt(const GroupStop& at) {
    ASSERT_TRUE(killedInChild([&] { replaceAll(at, [] { ::raise(SIGKILL); }); }));
  }

  QStringList files() const {
    QStringList all = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    for (const QString& name : QDir(dir.filePath("sub")).entryList(QDir::Files, QDir::Name))
      all << "sub/" + name;
    return all;
  }

  // Opened in the given order, every table reads the same version, and
  // nothing is left beside them.
  void expectAllOneVersion(const GroupStop& at, const QList<int>& order) {
    const Rows expected = at.committed ? newRows() : oldRows();
    for (int table : order)
      EXPECT_EQ(rowsOf(path(table)), expected) << kGroup[table].toStdString();
    EXPECT_EQ(files(), (QStringList{"jlist.dbf", "jlist.dbt", "plist.dbf", "plist.dbt", "sub/pres.dbf",
                                    "sub/pres.dbt"}));
  }
};

} // namespace

TEST_F(GroupReplacementTest, AProcessKilledAtEachStepLeavesAllTablesOldOrAllNew) {
  for (const GroupStop& at : kGroupStops) {
    for (const QList<int>& order : kOpenOrders) {
      SCOPED_TRACE(std::string(at.name) + ", opened from table " + std::to_string(order.first()));
      writeOld();
      ASSERT_TRUE(killedInChild([&] { replaceAll(at, [] { ::raise(SIGKILL); }); }));
      EXPECT_EQ(files().contains("plist.dbf~group"), at.committed);
      expectAllOneVersion(at, order);
    }
  }
}

TEST_F(GroupReplacementTest, AnExceptionAtEachStepLeavesAllTablesOldOrAllNew) {
  for (const GroupStop& at : kGroupStops) {
    SCOPED_TRACE(at.name);
    writeOld();
    EXPECT_THROW(replaceAll(at, [] { throw Stopped(); }), Stopped);
    expectAllOneVersion(at, kOpenOrders.last());
  }
}

TEST_F(GroupReplacementTest, ACommittedGroupReplacesEveryTableAndLeavesNothingBeside) {
  writeOld();
  replaceAll({"", ReplaceStep::IntentWritten, 99, true}, [] {});
  expectAllOneVersion({"", ReplaceStep::IntentWritten, 99, true}, {0, 1, 2});
}

// A folder's flush that fails, any one of those up to the mark's (each
// record's, then the mark's), refuses the group with the system's reason: no
// record or mark is left to finish it at the next open, and every table keeps
// its old rows.
TEST_F(GroupReplacementTest, AFailedFlushUpToTheMarksRefusesTheGroupAndLeavesNothing) {
  // Builds the new versions aside and commits them with the hook in place.
  const auto commitAll = [this](const FolderSyncHook& hook) {
    const NewVersions versions = newVersions();
    setFolderSyncHook(hook);
    const auto unhook = qScopeGuard([] { setFolderSyncHook({}); });
    commitTogether(versions.group);
  };
  // The flushes of a good commit up to its mark's.
  writeOld();
  int flushes = 0;
  int upToMark = -1;
  setReplaceHook([&](ReplaceStep step, int) {
    if (step == ReplaceStep::GroupMarked) upToMark = flushes;
  });
  commitAll([&](const QString&) { ++flushes; });
  setReplaceHook({});
  ASSERT_GE(upToMark, kGroup.size() + 1) << "a flush for each record and the mark";
  for (int failing = 0; failing < upToMark; ++failing) {
    SCOPED_TRACE("flush " + std::to_string(failing + 1) + " of " + std::to_string(upToMark));
    writeOld();
    flushes = 0;
    const std::optional<Refusal> refusal = refusalOf([&] {
      commitAll([&](const QString&) {
        if (flushes++ == failing) throw std::system_error(EIO, std::generic_category());
      });
    });
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(refusal->message.contains(systemErrorText(EIO))) << refusal->message.toStdString();
    EXPECT_FALSE(QFile::exists(path(0) + "~group"));
    expectAllOneVersion({"", ReplaceStep::IntentWritten, -1, false}, kOpenOrders.first());
  }
}

// A record of a group that never committed does not take a later group's mark
// as its own.
TEST_F(GroupReplacementTest, AnOldUncommittedRecordIgnoresALaterGroupsMark) {
  writeOld();
  ASSERT_TRUE(killedInChild([&] { replaceAll(kGroupStops[2], [] { ::raise(SIGKILL); }); }));
  // The first two tables are replaced together again and that commit stops
  // right after its mark; the third table's old record is still there.
  {
    std::vector<std::unique_ptr<TableReplacement>> group;
    for (int table = 0; table < 2; ++table) {
      group.push_back(std::make_unique<TableReplacement>(path(table)));
      fill(group.back()->asidePath(), newRows());
    }
    setReplaceHook([](ReplaceStep step, int) {
      if (step == ReplaceStep::GroupMarked) throw Stopped();
    });
    EXPECT_THROW(commitTogether({group[0].get(), group[1].get()}), Stopped);
    setReplaceHook({});
  }
  EXPECT_EQ(rowsOf(path(2)), oldRows());
  EXPECT_EQ(rowsOf(path(0)), newRows());
  EXPECT_EQ(rowsOf(path(1)), newRows());
  EXPECT_EQ(files(), (QStringList{"jlist.dbf", "jlist.dbt", "plist.dbf", "plist.dbt", "sub/pres.dbf",
                                  "sub/pres.dbt"}));
}

// A group whose record is found damaged: a committed group is finished whole
// whichever table is opened first. Of a group that never committed, a record
// whose group line still reads is discarded with the others; one that does
// not read at all is taken for a table replaced alone and finished. Each
// state meets each damage once; the table damaged and whether it is opened
// first or last change from case to case.
TEST_F(GroupReplacementTest, ADamagedRecordNeitherLocksNorSplitsATable) {
  int round = 0;
  for (const GroupStop& at : kGroupStops) {
    for (const Damage& how : kDamages) {
      ++round;
      writeOld();
      killedAt(at);
      QList<int> withRecord;
      for (int table = 0; table < kGroup.size(); ++table)
        if (QFile::exists(path(table) + "~intent")) withRecord << table;
      if (withRecord.isEmpty()) continue; // nothing left to damage
      const int damaged = withRecord[round % withRecord.size()];
      const bool damagedFirst = round % 2 == 0;
      SCOPED_TRACE(std::string(at.name) + ", record of " + kGroup[damaged].toStdString() + " " + how.name +
                   (damagedFirst ? ", opened first" : ", opened last"));
      damage(path(damaged) + "~intent", how);
      const bool groupLineReads = std::string(how.name) == "cut short";
      QList<int> order = {0, 1, 2};
      order.removeOne(damaged);
      if (damagedFirst)
        order.prepend(damaged);
      else
        order.append(damaged);
      for (int table : order) {
        const bool replaced = at.committed || (table == damaged && !groupLineReads);
        EXPECT_EQ(rowsOf(path(table)), replaced ? newRows() : oldRows()) << kGroup[table].toStdString();
      }
      EXPECT_EQ(files(), (QStringList{"jlist.dbf", "jlist.dbt", "plist.dbf", "plist.dbt", "sub/pres.dbf",
                                      "sub/pres.dbt"}));
    }
  }
}

// The commit mark found damaged in each state that leaves it: it still proves
// the commit, so whichever table is opened first every table of the group
// opens new, and nothing is left beside them.
TEST_F(GroupReplacementTest, ADamagedMarkNeitherLocksNorSplitsTheGroup) {
  for (const GroupStop& at : kGroupStops) {
    if (!at.committed) continue;
    for (const Damage& how : kDamages) {
      for (const QList<int>& order : kOpenOrders) {
        SCOPED_TRACE(std::string(at.name) + ", mark " + how.name + ", opened from table " +
                     std::to_string(order.first()));
        writeOld();
        killedAt(at);
        ASSERT_TRUE(QFile::exists(path(0) + "~group"));
        damage(path(0) + "~group", how);
        expectAllOneVersion(at, order);
      }
    }
  }
}

// With a damaged mark and a table whose renames failed twice, the first
// table's record stays with the one left, so that its own open does not take
// the mark away before the table left is finished.
TEST_F(GroupReplacementTest, ADamagedMarkWaitsForATableLeftPending) {
  for (const Damage& how : kDamages) {
    SCOPED_TRACE(how.name);
    writeOld();
    const GroupStop failing{"", ReplaceStep::BeforeRename, 2, true};
    EXPECT_THROW(replaceAll(failing, [] { throw Error("Не удаётся заменить файл"); }), ReplacementPending);
    damage(path(0) + "~group", how);
    expectAllOneVersion(failing, {0, 2, 1});
  }
}

// A table of a group whose renames fail twice keeps its record and the mark;
// the others are done. The next open of any table finishes it.
TEST_F(GroupReplacementTest, ATableWhoseRenamesFailTwiceIsLeftToTheNextOpen) {
  for (const QList<int>& order : kOpenOrders) {
    SCOPED_TRACE("opened from table " + std::to_string(order.first()));
    writeOld();
    // The second table's memo file is rename 2.
    const GroupStop failing{"", ReplaceStep::BeforeRename, 2, true};
    try {
      replaceAll(failing, [] { throw Error("Не удаётся заменить файл"); });
      ADD_FAILURE() << "saved";
    } catch (const ReplacementPending& e) {
      EXPECT_TRUE(e.message().endsWith("jlist.dbf будет завершена при следующем её открытии"))
          << e.message().toStdString();
    }
    EXPECT_TRUE(files().contains("jlist.dbf~intent"));
    EXPECT_TRUE(files().contains("plist.dbf~group"));
    // The first table's record stays while another is left.
    EXPECT_TRUE(files().contains("plist.dbf~intent"));
    EXPECT_FALSE(files().contains("sub/pres.dbf~intent"));
    expectAllOneVersion(failing, order);
  }
}

// A folder's flush failing once the mark is in place (the device failing for
// a moment), each flush past the mark in turn or every one: the commit is
// told as made but not confirmed, with the folder and the system's reason;
// every table is already renamed, each rename made once, and opening the
// tables in any order finishes what is left.
TEST_F(GroupReplacementTest, AFlushFailingPastTheMarkLeavesEveryTableRenamedAndIsToldSo) {
  using testsupport::FlushesPastTheMark;
  // The message of a commit told as not confirmed, empty when it went through.
  const auto commitAll = [&](FlushesPastTheMark& disk) {
    const NewVersions versions = newVersions();
    try {
      commitTogether(versions.group);
    } catch (const ReplacementUnconfirmed& e) {
      disk.heal();
      return e.message();
    }
    return QString();
  };
  const GroupStop committed{"", ReplaceStep::IntentWritten, -1, true};
  int flushesPastTheMark = 0;
  {
    writeOld();
    FlushesPastTheMark disk(FlushesPastTheMark::kNone);
    EXPECT_EQ(commitAll(disk), QString());
    flushesPastTheMark = disk.counted();
    EXPECT_GT(flushesPastTheMark, 2);
    expectAllOneVersion(committed, kOpenOrders.first());
  }
  for (int failing = FlushesPastTheMark::kEvery; failing < flushesPastTheMark; ++failing)
    for (const QList<int>& order : kOpenOrders) {
      SCOPED_TRACE((failing == FlushesPastTheMark::kEvery ? std::string("every flush")
                                                          : "flush " + std::to_string(failing)) +
                   " past the mark failing, opened from table " + std::to_string(order.first()));
      writeOld();
      FlushesPastTheMark disk(failing);
      const QString told = commitAll(disk);
      EXPECT_TRUE(told.startsWith("Изменения внесены, но диск сообщил об ошибке при их записи: ") &&
                  told.contains(systemErrorText(EIO)))
          << told.toStdString();
      for (const QString& file : files())
        EXPECT_FALSE(file.contains("~new")) << file.toStdString() << " not renamed";
      ASSERT_FALSE(disk.renames().empty());
      for (const auto& [rename, made] : disk.renames())
        EXPECT_EQ(made, 1) << "rename " << rename;
      expectAllOneVersion(committed, order);
    }
}

// A committed group whose two tables refuse any change: the settling of
// their folder looks at every table before it finishes one, names both in
// the cause it gives for each, and finishes none until both are free.
TEST_F(GroupReplacementTest, EveryTableThatStopsTheGroupIsNamedBeforeAnyIsFinished) {
  writeOld();
  killedAt(kGroupStops[3]); // right after the mark: every table has its record
  {
    const LockedFile first(path(0));
    const LockedFile second(path(1));
    if (!first.locked() || !second.locked()) GTEST_SKIP() << "no immutable files here";
    const QStringList unsettled = settleFolder(dir.path());
    ASSERT_EQ(unsettled.size(), 2) << unsettled.join('\n').toStdString();
    for (const QString& cause : unsettled)
      for (const QString& table : {kGroup[0], kGroup[1]})
        EXPECT_TRUE(cause.contains(table + QStringLiteral("\": файл защищён от изменений")))
            << cause.toStdString();
    for (int table = 0; table < kGroup.size(); ++table)
      EXPECT_TRUE(QFile::exists(path(table) + "~intent")) << kGroup[table].toStdString();
  }
  EXPECT_EQ(settleFolder(dir.path()), QStringList());
  expectAllOneVersion(kGroupStops[3], {2, 0, 1});
}

// A table of a group that refuses any change is found before the group
// commits: the commit is refused naming it, not marked and left waiting, and
// every table and the folder are as they were.
TEST_F(GroupReplacementTest, ATableThatRefusesChangeIsFoundBeforeTheGroupCommits) {
  writeOld();
  const QStringList before = files();
  const LockedFile locked(path(1));
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  if (const auto refusal = refusalOf([&] { replaceAll(kGroupStops[0], [] {}); })) {
    EXPECT_TRUE(refusal->message.contains(kGroup[1] + QStringLiteral("\": файл защищён от изменений")))
        << refusal->message.toStdString();
    // The caller is told which table, apart from the message.
    EXPECT_EQ(refusal->target, std::optional<QString>(path(1)));
  }
  EXPECT_EQ(files(), before);
  for (int table = 0; table < kGroup.size(); ++table)
    EXPECT_EQ(rowsOf(path(table)), oldRows()) << kGroup[table].toStdString();
}

// Two tables of a group that refuse any change: the refusal names both
// obstacles in its message, whichever folders they are in, and carries the
// first table of the two, in the group's order; nothing is changed.
TEST_F(GroupReplacementTest, TwoTablesThatRefuseChangeAreBothNamedBeforeTheGroupCommits) {
  const QList<QList<int>> cases = {{0, 1}, {1, 2}, {0, 2}};
  for (const QList<int>& refusing : cases) {
    SCOPED_TRACE(kGroup[refusing[0]].toStdString() + " and " + kGroup[refusing[1]].toStdString());
    writeOld();
    const QStringList before = files();
    std::vector<std::unique_ptr<LockedFile>> locked;
    for (const int table : refusing) {
      locked.push_back(std::make_unique<LockedFile>(path(table)));
      if (!locked.back()->locked()) GTEST_SKIP() << "no immutable files here";
    }
    if (const auto refusal = refusalOf([&] { replaceAll(kGroupStops[0], [] {}); })) {
      // Named by their Windows paths.
      for (const int table : refusing)
        EXPECT_TRUE(refusal->message.contains(QString(kGroup[table]).replace('/', '\\') +
                                              QStringLiteral("\": файл защищён от изменений")))
            << refusal->message.toStdString();
      EXPECT_EQ(refusal->target, std::optional<QString>(path(refusing[0])));
    }
    locked.clear();
    EXPECT_EQ(files(), before);
    for (int table = 0; table < kGroup.size(); ++table)
      EXPECT_EQ(rowsOf(path(table)), oldRows()) << kGroup[table].toStdString();
  }
}

// What stops a replacement is told by the table's Windows path, which the
// operator knows, not by the host's.
TEST(TableReplacementErrors, NameTheTableByItsWindowsPath) {
  const TempDrive drive;
  const QString table = drive.host("C:\\plist.dbf");
  const struct {
    const char* what;
    const char* folderInTheWay;
    std::function<void()> replace;
    const char* named;
  } cases[] = {
      {"the record cannot be begun", "plist.dbf~intent.tmp",
       [&] {
         DbfRewrite rw(table, kFields);
         rw.commit();
       },
       "C:\\plist.dbf"},
      {"a record that cannot be read", "plist.dbf~intent", [&] { settleTable(table); },
       "C:\\plist.dbf~intent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbfTable::create(table, kFields);
    ASSERT_TRUE(QDir(drive.root()).mkdir(c.folderInTheWay));
    try {
      c.replace();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().contains(c.named, Qt::CaseInsensitive)) << e.message().toStdString();
      EXPECT_FALSE(e.message().contains(drive.root())) << e.message().toStdString();
    }
    ASSERT_TRUE(QDir(drive.root()).rmdir(c.folderInTheWay));
  }
}

// Records written by hand whose group line names, for its commit mark, a file
// that no commit writes: a table of the group, a file outside the record's
// folder, or the mark of a table the record does not list. Each is a damaged
// record: its table takes its new version by the fixed names, whole, and no
// other file goes.
TEST_F(GroupReplacementTest, ARecordNamingAnotherFileForItsMarkDeletesNothing) {
  const struct {
    const char* what;
    int table; // whose record is written by hand
    const char* mark;
    bool listsTables; // as records do now; an earlier build listed none
  } cases[] = {
      {"a table of the group", 1, "plist.dbf", true},
      {"a table of the group, in an earlier build's record", 1, "plist.dbf", false},
      {"a table of the group in another folder", 2, "../jlist.dbf", true},
      {"a file outside the folder", 2, "../keep.txt", true},
      {"a file outside the folder, in an earlier build's record", 2, "../keep.txt", false},
      {"the mark of a table not listed", 1, "keep.txt~group", true},
  };
  const QStringList keep = {"keep.txt", "keep.txt~group"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeOld();
    for (const QString& name : keep) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("kept");
    }
    const QString table = path(c.table);
    fill(tableAsidePath(table), newRows());
    const QDir folder = QFileInfo(table).dir();
    QByteArray record = "table replacement\ngroup\t" + QByteArray(c.mark) + "\tcrafted\n";
    if (c.listsTables)
      for (int member = 0; member < kGroup.size(); ++member)
        record += "member\t" + folder.relativeFilePath(path(member)).toUtf8() + '\n';
    const QString name = QFileInfo(table).completeBaseName();
    record += "rename\t" + name.toUtf8() + "~new.dbt\t" + name.toUtf8() + ".dbt\n";
    record += "rename\t" + name.toUtf8() + "~new.dbf\t" + name.toUtf8() + ".dbf\nend\n";
    QFile file(table + "~intent");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record);
    file.close();

    QList<int> order = {0, 1, 2};
    order.removeOne(c.table);
    order.prepend(c.table);
    for (int t : order)
      EXPECT_EQ(rowsOf(path(t)), t == c.table ? newRows() : oldRows()) << kGroup[t].toStdString();
    EXPECT_EQ(files(), (QStringList{"jlist.dbf", "jlist.dbt", "keep.txt", "keep.txt~group", "plist.dbf",
                                    "plist.dbt", "sub/pres.dbf", "sub/pres.dbt"}));
    for (const QString& name : keep) {
      QFile kept(dir.filePath(name));
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), "kept");
      ASSERT_TRUE(kept.remove());
    }
  }
}

// A record of an earlier build lists no tables; its mark, named from a table
// in another folder, still commits the group and rolls it forward.
TEST_F(GroupReplacementTest, RecordsOfAnEarlierBuildStillRollTheGroupForward) {
  const GroupStop& marked = kGroupStops[3];
  ASSERT_EQ(marked.step, ReplaceStep::GroupMarked);
  writeOld();
  killedAt(marked);
  for (int table = 0; table < kGroup.size(); ++table) {
    QFile file(path(table) + "~intent");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeIf([](const QByteArray& line) { return line.startsWith("member\t"); });
    ASSERT_TRUE(file.resize(0));
    file.write(lines.join('\n'));
  }
  expectAllOneVersion(marked, {2, 1, 0});
}

namespace {

Rows rowsIn(const QString& path) {
  DbfTable t(path);
  Rows rows;
  for (int row = 0; row < t.recordCount(); ++row)
    rows << QStringList{t.text(row, 0), t.text(row, 1)};
  return rows;
}

// A file that is no table and a table, replaced together in a child process
// killed at the kill-th step of the commit; true when it was killed.
bool plainAndTableKilledAt(const QString& ini, const QString& table, int kill) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    TableReplacement file(ini, Staging::PlainFile);
    QFile staged(file.asidePath());
    if (!staged.open(QIODevice::WriteOnly) || staged.write("new") != 3) ::_exit(1);
    staged.close();
    TableReplacement rebuilt(table);
    {
      DbfTable::create(rebuilt.asidePath(), kFields);
      DbfTable t(rebuilt.asidePath(), DbfTable::ReadWrite);
      appendRows(t, newRows());
    }
    int steps = 0;
    setReplaceHook([&](ReplaceStep, int) {
      if (steps++ == kill) ::raise(SIGKILL);
    });
    commitTogether({&file, &rebuilt});
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
  return WIFSIGNALED(status);
}

} // namespace

// A file that no open settles goes into a group with a table: killed at any
// step of the commit, the settling of its folder leaves both old or both new
// and nothing beside them; a staged file that never reached a record goes.
TEST(PlainFileReplacement, SettlingItsFolderLeavesTheGroupWhollyOldOrNew) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ini = dir.filePath("p2list.ini");
  const QString table = dir.filePath("persons.dbf");
  const auto text = [&] {
    QFile file(ini);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
  };
  for (int kill = 0;; ++kill) {
    SCOPED_TRACE(kill);
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    {
      QFile file(ini);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("old");
    }
    DbfTable::create(table, kFields);
    {
      DbfTable t(table, DbfTable::ReadWrite);
      appendRows(t, oldRows());
    }
    const bool killed = plainAndTableKilledAt(ini, table, kill);
    EXPECT_EQ(settleFolder(dir.path()), QStringList());
    const QString version = text();
    EXPECT_TRUE(version == "old" || version == "new") << version.toStdString();
    EXPECT_EQ(rowsIn(table), version == "new" ? newRows() : oldRows());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"p2list.ini", "persons.dbf", "persons.dbt"}));
    if (!killed) {
      EXPECT_EQ(version, "new");
      EXPECT_GT(kill, 3);
      break;
    }
  }
  for (const QString stray : {".p2list.ini~new", ".persons~own.dbf", ".persons~own.dbt"}) {
    QFile file(dir.filePath(stray));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(settleFolder(dir.path()), QStringList());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"p2list.ini", "persons.dbf", "persons.dbt"}));
}

// What a rename cannot replace is seen before anything is tried.
TEST(PlainFileReplacement, AnObstacleIsSeenBeforehand) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(replaceObstacle(dir.filePath("missing.ini")), QString());
  QFile plain(dir.filePath("plain.ini"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  EXPECT_EQ(replaceObstacle(plain.fileName()), QString());
  ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.ini")));
  EXPECT_EQ(replaceObstacle(dir.filePath("folder.ini")), "на его месте папка");
}

// A folder the process may not write into is named so, though no flag of
// the folder says it. Root may write anywhere, so the look runs in a child
// process that gives up root for the unprivileged user "nobody" (as it is
// when the tests run as root) or keeps the user it has.
TEST(FolderObstacle, AFolderThisProcessMayNotWriteIntoIsNamed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QList<std::pair<mode_t, QString>> cases{{0555, "папка недоступна для записи"}, {0777, QString()}};
  for (const auto& [mode, expected] : cases) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      constexpr uid_t nobody = 65534;
      if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(2);
      ::_exit(folderObstacle(dir.path()) == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "0 the expected text, 1 another, 2 root not given up";
  }
  ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

// What a copy cut short while staging leaves beside its targets (a table
// and its memo file under the staged names, in either letter case) goes with
// the settling of the folder; a file of another kind that only looks alike
// stays.
TEST(FolderSettling, StagedTablesThatNoRecordNamesGo) {
  QTemporaryDir dir;
  const QStringList staged = {"plist~new.dbf", "plist~new.dbt", "PERSONS~new.DBF", "PERSONS~new.DBT",
                              "union~new.dbt"};
  const QStringList kept = {"plist.dbf", "notes~new.txt", "~new.dbf"};
  for (const QString& name : staged + kept) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  EXPECT_EQ(settleFolder(dir.path()), QStringList());
  QStringList expected = kept;
  expected.sort();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// The table layer's errors about a table being built beside its target name
// the target, which the operator knows: here a write past a file size limit.
TEST(StagedTableErrors, AWriteThatFailsNamesTheTargetNotTheStagedFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath("plist.dbf");
  DbfTable::create(target, kFields);
  TableReplacement replacement(target);
  DbfTable::create(replacement.asidePath(), kFields);
  QString message;
  {
    const testsupport::FileSizeLimit limit(4096);
    try {
      DbfTable table(replacement.asidePath(), DbfTable::ReadWrite);
      for (int row = 0; row < 1000; ++row) {
        DbfRecord record = table.blankRecord();
        table.setText(record, 0, QStringLiteral("строка"));
        table.setText(record, 1, QString("примечание ").repeated(20));
        table.append(record);
      }
    } catch (const Error& e) {
      message = e.message();
    }
  }
  ASSERT_FALSE(message.isEmpty()) << "the size limit did not stop the writes";
  EXPECT_TRUE(message.contains(QStringLiteral("plist.dbf\""))) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("~new"))) << message.toStdString();
}

// A group whose commit mark cannot be written (a folder in its place, which
// the tables' settling cannot read either, so that they are staged under
// their own names) is not committed: every table stays old, the message
// names the first table and the system's reason once, and nothing of the
// attempt is left beside them.
TEST_F(GroupReplacementTest, AMarkThatCannotBeWrittenNamesTheTableAndLeavesNothing) {
  writeOld();
  ASSERT_TRUE(QDir().mkpath(path(0) + "~group/inside"));
  QString message;
  try {
    const NewVersions versions = newVersions(Staging::OwnName);
    commitTogether(versions.group);
    ADD_FAILURE() << "the group committed";
  } catch (const Error& e) {
    message = e.message();
  }
  EXPECT_TRUE(message.startsWith(QStringLiteral("Таблица \"")) &&
              message.contains(QStringLiteral("plist.dbf\": не удаётся начать замену (")) &&
              message.count(QStringLiteral("plist.dbf")) == 1)
      << message.toStdString();
  EXPECT_FALSE(message.contains("~group")) << message.toStdString();
  ASSERT_TRUE(QDir(path(0) + "~group").removeRecursively());
  for (int table = 0; table < kGroup.size(); ++table)
    EXPECT_EQ(rowsOf(path(table)), oldRows()) << kGroup[table].toStdString();
  EXPECT_EQ(files(), (QStringList{"jlist.dbf", "jlist.dbt", "plist.dbf", "plist.dbt", "sub/pres.dbf",
                                  "sub/pres.dbt"}));
}
