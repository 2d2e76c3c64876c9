/*
 * Writes records to the journal table log.dbf and prunes old ones from it. A write gathers the
 * time, the Windows user and the action's name before it touches the table, then settles, opens,
 * appends, flushes and closes it. A purge settles the same table and walks it once from the first
 * record. No table stays open between calls, so the two folder paths are the only state they
 * share.
 */
#include "engine/xlog.h"

#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/dbf.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/textutil.h"

void settleJournal(const QString& journal) {
  // A missing journal is passed over here, so in WriteAction it is the later open that meets the
  // absence.
  if (platform::files::fileExists(journal))
    platform::DbfTable::trimToWholeRecords(platform::toHostPath(journal));
}

TLog::TLog(QObject* owner, const QString& logFolder, const QString& actionsFolder)
    : TableOwner(owner), LogFolder(logFolder), ActionsFolder(actionsFolder) {}

QString TLog::WindowsUser() {
  const QString product = platform::registry::readLocalMachine(
      QStringLiteral("\\Software\\Microsoft\\Windows NT\\CurrentVersion"), QStringLiteral("ProductName"));
  // The whole product string must match for the spelling without a space; any other product name
  // reads "Current User".
  const QString value = product == QStringLiteral("Microsoft Windows 2000") ? QStringLiteral("CurrentUser")
                                                                            : QStringLiteral("Current User");
  return platform::registry::readLocalMachine(QStringLiteral("\\System\\CurrentControlSet\\Control"), value);
}

void TLog::WriteAction(ActionCode code, const QString& target, const QString& oper) {
  // Taken once, so that ACTN_DATE and ACTN_TIME describe the same moment even when the write runs
  // across midnight.
  const QDateTime now = platform::Clock::now();
  const QString user = WindowsUser();
  // The number is the key: WordRunStarted looks up "304" in [names]. A code with no entry is still
  // journaled, as NOT_DEFINED.
  const QString name =
      platform::IniFile(ActionsFolder + QStringLiteral("actions.ini"))
          .readString(QStringLiteral("names"), QString::number(int(code)), QStringLiteral("NOT_DEFINED"));

  const QString path = LogFolder + QStringLiteral("log.dbf");
  settleJournal(path);
  platform::Table table(path);
  table.open();
  table.last();
  table.append();
  table.fieldByName(QStringLiteral("ACTN_CODE"))->setAsInteger(int(code));
  table.fieldByName(QStringLiteral("ACTN_NAME"))->setAsString(name);
  table.fieldByName(QStringLiteral("ACTN_TRGT"))->setAsString(target);
  table.fieldByName(QStringLiteral("ACTN_DATE"))->setAsString(platform::formatDate(now.date()));
  // The long time format of the Russian locale.
  table.fieldByName(QStringLiteral("ACTN_TIME"))->setAsString(now.time().toString(QStringLiteral("H:mm:ss")));
  table.fieldByName(QStringLiteral("USER"))->setAsString(user);
  table.fieldByName(QStringLiteral("OPER"))->setAsString(oper);
  table.post();
  // On the disk before the command goes on: a record written before an act
  // (the import's, a clearing's) outlasts a power cut after it.
  table.flush();
  table.close();
}

void TLog::PurgeOlderThan(int days) {
  const QDate today = platform::Clock::today();
  const QString path = LogFolder + QStringLiteral("log.dbf");
  // With no journal there is nothing to purge, so this returns quietly where WriteAction would
  // throw.
  if (!platform::files::fileExists(path)) return;
  settleJournal(path);

  platform::Table table(path);
  table.open();
  table.first();
  while (!table.eof()) {
    const QDate date = table.fieldByName(QStringLiteral("ACTN_DATE"))->asDate();
    // With days = 30 a record dated 30 days ago stays and one of 31 days goes. A date in the
    // future gives a negative distance and stays.
    if (!date.isValid() || date.daysTo(today) > days)
      table.deleteRecord(); // the cursor moves to the following record
    else
      table.next();
  }
  table.close();
}
