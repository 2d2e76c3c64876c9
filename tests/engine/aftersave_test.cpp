// Steps that follow a save: kept while a table they read cannot be put in
// place, and run once it can.
#include "tests/support/engine_tables_fixture.h"

#include "engine/aftersave.h"
#include "platform/core/error.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class StepsAfterSaves : public EngineTablesFixture {
protected:
  // An intent record that cannot be read stands beside the table: its
  // replacement cannot be finished until the record goes.
  QString blockedTable() {
    const QString tablePath = table("income", "a", "income.dbf");
    record = drive.host(tablePath) + "~intent";
    EXPECT_TRUE(QDir().mkpath(record + "/in the way"));
    return tablePath;
  }
  QString record;
};

// Campaign 1 and 2 each keep steps of the same names. A step waits for its
// own campaign, whatever became of its tables, and is not replaced by the
// other's; a step whose table is in place runs while another still waits.
TEST_F(StepsAfterSaves, AKeptStepBelongsToItsCampaign) {
  const QString firstIndex = blockedTable();
  const QString firstRecord = record;
  const QString otherTable = table("income", "a", "other.dbf");
  ASSERT_TRUE(QDir().mkpath(drive.host(otherTable) + "~intent/in the way"));
  QStringList ran;
  aftersave::run(*engine, "index", {firstIndex}, [&] { ran << "1 index"; });
  aftersave::run(*engine, "menu", {otherTable}, [&] { ran << "1 menu"; });

  engine->SwitchCampaign(2);
  ASSERT_TRUE(QDir().mkpath(drive.host(winPath("base2\\actual"))));
  const QString secondIndex = blockedTable();
  aftersave::run(*engine, "index", {secondIndex}, [&] { ran << "2 index"; });
  ASSERT_TRUE(QDir(firstRecord).removeRecursively());
  aftersave::runKept(*engine);
  EXPECT_TRUE(ran.isEmpty()) << ran.join(", ").toStdString();
  ASSERT_TRUE(QDir(record).removeRecursively());
  aftersave::runKept(*engine);
  EXPECT_EQ(ran, QStringList({"2 index"}));

  engine->SwitchCampaign(1);
  aftersave::runKept(*engine);
  EXPECT_EQ(ran, QStringList({"2 index", "1 index"}));
  ASSERT_TRUE(QDir(drive.host(otherTable) + "~intent").removeRecursively());
  aftersave::runKept(*engine);
  EXPECT_EQ(ran, QStringList({"2 index", "1 index", "1 menu"}));
}

TEST_F(StepsAfterSaves, AStepWaitsForItsTableAndRunsOnceWhenItIsInPlace) {
  const QString tablePath = blockedTable();
  QStringList ran;
  aftersave::run(*engine, "index", {tablePath}, [&] { ran << "first"; });
  aftersave::run(*engine, "index", {tablePath}, [&] { ran << "second"; });
  aftersave::runKept(*engine);
  EXPECT_TRUE(ran.isEmpty());

  ASSERT_TRUE(QDir(record).removeRecursively());
  aftersave::runKept(*engine);
  aftersave::runKept(*engine);
  EXPECT_EQ(ran, QStringList({"second"})) << "the later step of the name, once";
  aftersave::run(*engine, "index", {tablePath}, [&] { ran << "now"; });
  EXPECT_EQ(ran, QStringList({"second", "now"}));
}

TEST_F(StepsAfterSaves, AFailingStepIsSaidAfterTheOthersRan) {
  const QString tablePath = blockedTable();
  QStringList ran;
  aftersave::run(*engine, "failing", {tablePath}, [] { throw platform::Error("не записано"); });
  aftersave::run(*engine, "other", {tablePath}, [&] { ran << "other"; });
  ASSERT_TRUE(QDir(record).removeRecursively());
  EXPECT_THROW(aftersave::runKept(*engine), platform::Error);
  EXPECT_EQ(ran, QStringList({"other"}));
  aftersave::runKept(*engine);
  EXPECT_EQ(ran, QStringList({"other"})) << "a step that failed is not kept";
}

} // namespace
