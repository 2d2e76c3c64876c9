/*
 * Builds table files through the low-level DbfTable, extends and reads them through the dataset
 * Table, and stages crashes during a table's replacement. Paths arrive in Windows form: DbfTable
 * and DbfRewrite get them through toHostPath, while Table takes them as they are. A crash is
 * played either by an exception thrown from the replace hook in this process or by SIGKILL in a
 * forked child. The hooks are global to the process, so the first way has to clear its own, while
 * the child's hooks die with it.
 */
#include "db_fixture.h"

#include "platform/core/files.h"
#include "platform/core/flushgroup.h"
#include "platform/core/paths.h"

#include <QFile>
#include <QThreadPool>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

void makeTable(const QString& winPath, const QList<platform::DbfField>& fields,
               const QList<QStringList>& rows) {
  using namespace platform;
  // The folder is what precedes the last backslash: c:\Pelvorn\base1\log.dbf gives
  // c:\Pelvorn\base1.
  files::makePath(winPath.left(winPath.lastIndexOf(u'\\')));
  DbfTable::create(toHostPath(winPath), fields);
  DbfTable table(toHostPath(winPath), DbfTable::ReadWrite);
  for (const QStringList& row : rows) {
    DbfRecord record = table.blankRecord();
    for (int i = 0; i < row.size(); ++i)
      table.setText(record, i, row[i]);
    table.append(record);
  }
}

QStringList columnInFile(const QString& winPath, const QString& field) {
  platform::Table table(winPath);
  table.setReadOnly(true);
  table.open();
  QStringList texts;
  for (table.first(); !table.eof(); table.next())
    texts << table.fieldByName(field)->asString();
  return texts;
}

void addRows(const QString& winPath, std::initializer_list<TableRow> rows) {
  platform::Table table(winPath);
  table.open();
  for (const TableRow& row : rows) {
    table.append();
    for (const auto& [field, value] : row)
      table.fieldByName(QString::fromLatin1(field))->setAsString(value);
    table.post();
  }
}

QStringList rowsInFile(const QString& winPath, const QStringList& fields, const QString& separator) {
  platform::Table table(winPath);
  table.setReadOnly(true);
  table.open();
  const QStringList names = fields.isEmpty() ? table.fieldNames() : fields;
  QStringList rows;
  for (table.first(); !table.eof(); table.next()) {
    QStringList texts;
    for (const QString& name : names)
      texts << table.fieldByName(name)->asString();
    rows << texts.join(separator);
  }
  return rows;
}

void rewriteStopped(const QString& winPath, const QList<QStringList>& rows, platform::ReplaceStep step,
                    int rename) {
  using namespace platform;
  // A type local to this function, so the catch below takes only the staged stop and lets real
  // errors through.
  struct Stopped {};
  const QString host = toHostPath(winPath);
  QList<DbfField> fields;
  DbfFormat format;
  {
    // The block closes the old table before its file is replaced; the copied fields and format
    // outlive it.
    const DbfTable old(host);
    fields = old.fields();
    format = old.format();
  }
  try {
    DbfRewrite rewrite(host, fields, format);
    for (const QStringList& row : rows) {
      DbfRecord record = rewrite.table().blankRecord();
      for (int i = 0; i < row.size(); ++i)
        rewrite.table().setText(record, i, row[i]);
      rewrite.table().append(record);
    }
    // Both values must match: with BeforeRename and 1, a call with number 0 passes and the one
    // with number 1 throws out of commit.
    setReplaceHook([&](ReplaceStep at, int n) {
      if (at == step && n == rename) throw Stopped();
    });
    rewrite.commit();
    ADD_FAILURE() << "the replacement was not stopped";
  } catch (const Stopped&) {
  }
  // The hook refers to this call's parameters and would throw in later replacements, so it must
  // not outlast the function.
  setReplaceHook({});
  EXPECT_TRUE(QFile::exists(host + "~intent"));
}

bool killedAtStep(int kill, const std::function<bool()>& action, bool anyDiskStep) {
  // The child has none of the pool's idle threads, yet the pool would hand
  // them work (a form painted in the child waits for that forever): the pool
  // lets them go first, and the child starts its own.
  QThreadPool::globalInstance()->waitForDone();
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "no child process";
    return false;
  }
  // The child leaves through _exit, so exit handlers and output buffers inherited from the parent
  // are not run or flushed a second time.
  if (child == 0) {
    // One count is shared by all the hooks and starts at 0: with kill 2, two steps pass and the
    // third raises the signal. It is atomic, so steps on several threads get different numbers.
    static std::atomic<int> steps{0};
    const auto step = [kill] {
      if (steps++ == kill) ::raise(SIGKILL);
    };
    platform::setReplaceHook([step](platform::ReplaceStep, int) { step(); });
    if (anyDiskStep) {
      platform::setFileSyncHook([step](const QString&) { step(); });
      platform::setFolderSyncHook([step](const QString&) { step(); });
      platform::files::setRemoveHook([step](const QString&) { step(); });
    }
    ::_exit(action() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "the child was lost";
    return false;
  }
  // Only SIGKILL counts as the planned stop; a child ended by another signal, such as a
  // segmentation fault, fails the test.
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "the child failed";
  return killed;
}
