// Steps that follow a save: kept while a table they read cannot be put in
// place, run once it can, and required before the export reads their work.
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

TEST_F(StepsAfterSaves, AStepWaitsForItsTableAndRunsOnceWhenItIsInPlace) {
  const QString tablePath = blockedTable();
  QStringList ran;
  aftersave::run(*engine, "index", {tablePath}, [&] { ran << "first"; });
  aftersave::run(*engine, "index", {tablePath}, [&] { ran << "second"; });
  aftersave::runKept(*engine);
  EXPECT_TRUE(ran.isEmpty());
  try {
    aftersave::runKept(*engine, true);
    ADD_FAILURE() << "a required step that cannot run stops the caller";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("income.dbf")) << e.message().toStdString();
  }

  ASSERT_TRUE(QDir(record).removeRecursively());
  aftersave::runKept(*engine, true);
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
