// The journal: records written to log.dbf and the purge of old records.
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "support/damaged_tables.h"
#include "support/db_fixture.h"
#include "support/engine_fixture.h"
#include "support/file_sync_log.h"

#include <gtest/gtest.h>

namespace {

// Holds ProductName, which decides the value name WindowsUser reads under the Control key.
const QString kVersion = QStringLiteral("\\Software\\Microsoft\\Windows NT\\CurrentVersion");
const QString kControl = QStringLiteral("\\System\\CurrentControlSet\\Control");

class Journal : public EngineFixture {
protected:
  // The registry values are set through free functions and do not belong to the fixture object, so
  // without this reset they could carry over into the next test.
  ~Journal() override { platform::registry::reset(); }

  // Reads the table file itself and not the engine's state, so the checks see what was really
  // stored.
  QStringList column(const QString& field) { return columnInFile(winPath("base1\\log\\log.dbf"), field); }

  // Adds a row directly with a chosen date, since WriteAction would stamp the current one. The
  // date is text in day.month.year form, and an empty text makes an undated record.
  void addRecord(const QString& target, const QString& date) {
    addRows(winPath("base1\\log\\log.dbf"), {{{"ACTN_TRGT", target}, {"ACTN_DATE", date}}});
  }
};

// The date is padded with zeros but the hour is not, so the fixed clock gives "05.03.2027" and
// "9:07:02". Action names are looked up by code in actions.ini; code 99 has no entry there and is
// stored as NOT_DEFINED.
TEST_F(Journal, WriteActionFillsEveryField) {
  FixedClock clock(QDateTime(QDate(2027, 3, 5), QTime(9, 7, 2)));
  platform::registry::setValue(kVersion, "ProductName", "Debian");
  platform::registry::setValue(kControl, "Current User", "ivanov");
  auto engine = makeEngine("Петров");
  writeText("base1\\list\\actions.ini", "[names]\r\n6=Удаление персоны\r\n");

  engine->Journal->WriteAction(ActionCode::PersonRowsDeleted, "Иванов Иван  01.02.1970",
                               engine->OperatorName);
  engine->Journal->WriteAction(ActionCode::ProgramClosed, "Pelvorn", engine->OperatorName);

  EXPECT_EQ(column("ACTN_CODE"), QStringList({"6", "99"}));
  EXPECT_EQ(column("ACTN_NAME"), QStringList({"Удаление персоны", "NOT_DEFINED"}));
  EXPECT_EQ(column("ACTN_TRGT"), QStringList({"Иванов Иван  01.02.1970", "Pelvorn"}));
  EXPECT_EQ(column("ACTN_DATE"), QStringList({"05.03.2027", "05.03.2027"}));
  EXPECT_EQ(column("ACTN_TIME"), QStringList({"9:07:02", "9:07:02"}));
  EXPECT_EQ(column("USER"), QStringList({"ivanov", "ivanov"}));
  EXPECT_EQ(column("OPER"), QStringList({"Петров", "Петров"}));
}

// With Windows 2000 as the product the user is read from "CurrentUser", with XP from "Current
// User". Both values are set to different names, so a wrong choice shows.
TEST_F(Journal, UserValueFollowsTheProductName) {
  platform::registry::setValue(kControl, "Current User", "modern");
  platform::registry::setValue(kControl, "CurrentUser", "w2k");
  auto engine = makeEngine();
  platform::registry::setValue(kVersion, "ProductName", "Microsoft Windows 2000");
  EXPECT_EQ(TLog::WindowsUser(), "w2k");
  platform::registry::setValue(kVersion, "ProductName", "Microsoft Windows XP");
  EXPECT_EQ(TLog::WindowsUser(), "modern");
  platform::registry::reset();
  EXPECT_FALSE(TLog::WindowsUser().isEmpty()); // the login name of the host
}

// Writing needs the table and throws without it, while purging a table that is not there returns
// quietly.
TEST_F(Journal, MissingTableIsAnError) {
  auto engine = makeEngine();
  engine->Journal->LogFolder = winPath("nowhere\\");
  EXPECT_THROW(engine->Journal->WriteAction(ActionCode::FolderCleared, "x", "y"), platform::Error);
  engine->Journal->PurgeOlderThan(30); // nothing to purge, no error
}

// With today at 31.05.2027 and a limit of 30 days, 01.05 is exactly 30 days old and stays, while
// 30.04 is 31 days old and goes. A future date is kept and an undated record is removed. The three
// expired rows stand next to each other, so a purge that skipped the row after a deleted one would
// fail here.
TEST_F(Journal, PurgeBoundaries) {
  FixedClock clock(QDateTime(QDate(2027, 5, 31), QTime(12, 0)));
  auto engine = makeEngine();
  addRecord("30 days", "01.05.2027");
  addRecord("31 days", "30.04.2027");
  addRecord("old 1", "01.01.2020");
  addRecord("old 2", "02.01.2020");
  addRecord("tomorrow", "01.06.2027");
  addRecord("undated", "");
  addRecord("today", "31.05.2027");
  engine->Journal->PurgeOlderThan(30);
  EXPECT_EQ(column("ACTN_TRGT"), QStringList({"30 days", "tomorrow", "today"}));
}

// A journal that a power cut left counting records it does not hold whole
// takes the next record after its whole ones, and the purge runs over it,
// with nothing to tell; each record is on the disk before WriteAction
// returns. A journal damaged otherwise still refuses the record.
TEST_F(Journal, ACutJournalIsPutRightAndEachRecordIsOnTheDiskOnceWritten) {
  FixedClock clock(QDateTime(QDate(2027, 1, 10), QTime(12, 0)));
  const struct {
    const char* what;
    // How many of the counted records the file no longer holds whole, and how much of a broken one
    // is left at its end.
    int lost, partial;
  } cases[] = {{"one record ahead", 1, 0}, {"two records ahead", 2, 0}, {"a partial record", 1, 30}};
  auto engine = makeEngine();
  const QString host = drive.host(winPath("base1\\log\\log.dbf"));
  // The journal's targets on the disk at each of its flushes.
  testsupport::FileSyncLog flushed(
      [&](const QString& file) { return file == host ? column("ACTN_TRGT").join(",") : QString(); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy of the table, so rows of the case before do not mix in.
    copyTemplate("log", "base1\\log\\log.dbf");
    for (const char* target : {"a", "b", "c"})
      addRecord(target, "01.01.2027");
    testsupport::cutAsAPowerCutLeavesIt(host, c.lost, c.partial);
    flushed.clear();

    engine->Journal->WriteAction(ActionCode::FolderCleared, "d", engine->OperatorName);
    // The whole records stay and the new one follows them: with two lost, "a" remains and the
    // result is "a,d".
    const QStringList expected = QStringList({"a", "b", "c"}).mid(0, 3 - c.lost) << "d";
    EXPECT_EQ(column("ACTN_TRGT"), expected);
    EXPECT_EQ(testsupport::countedRecords(host).counted, expected.size());
    EXPECT_TRUE(testsupport::countedRecords(host).fileMatches);
    ASSERT_FALSE(flushed.files().isEmpty());
    // The last flush must already include "d"; a record written after it would be missing from
    // this entry.
    EXPECT_EQ(flushed.files().last(), expected.join(","));

    // The second cut takes away the "d" just written. The remaining rows are 9 days old, inside
    // the 30-day limit, so the purge itself removes none and the shorter list comes from the
    // repair alone.
    testsupport::cutAsAPowerCutLeavesIt(host, 1, c.partial);
    engine->Journal->PurgeOlderThan(30);
    EXPECT_EQ(column("ACTN_TRGT"), expected.mid(0, expected.size() - 1));
    EXPECT_TRUE(testsupport::countedRecords(host).fileMatches);
  }

  // One byte of a field name is replaced by another, so the file keeps its length. The literal is
  // split because "\x01C" would be read as a single longer hex escape.
  testsupport::replaceBytes(host, QByteArray("ACTN_CODE"),
                            QByteArray("ACTN\x01"
                                       "CODE"));
  testsupport::cutAsAPowerCutLeavesIt(host, 1);
  // Taken after both kinds of damage, so the final comparison proves that the refused write
  // changed nothing, not even the record count that the cut left wrong.
  const QByteArray spoilt = platform::files::readFile(winPath("base1\\log\\log.dbf"));
  try {
    engine->Journal->WriteAction(ActionCode::FolderCleared, "e", engine->OperatorName);
    ADD_FAILURE() << "a damaged journal took a record";
  } catch (const platform::Error& error) {
    EXPECT_TRUE(error.message().contains("повреждена")) << error.message().toStdString();
  }
  EXPECT_EQ(platform::files::readFile(winPath("base1\\log\\log.dbf")), spoilt);
}

} // namespace
