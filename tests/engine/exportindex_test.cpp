// The declaration tables' export goes by the persons table: whatever became
// of the person index since (a save left waiting, a program closed, a
// rewrite that failed), it is made to list the table's codes before it is
// read, and rewritten only when it does not.
#include "engine/aftersave.h"
#include "engine/personindex.h"
#include "engine/tablefiles.h"
#include "platform/core/error.h"
#include "platform/core/tablereplace.h"
#include "texts_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class ExportIndex : public TextsFixture {
protected:
  void SetUp() override {
    TextsFixture::SetUp();
    writeIni("l", "settings.ini", "[defaults]\r\nvsys=1\r\n");
    writeIni("l", "income.ini", "[export]\r\nPERSONCODE=\r\n");
    income = table("income", "a", "income.dbf", {{{"PERSONCODE", "A1"}}, {{"PERSONCODE", "N1"}}});
  }

  QString personsTable(std::initializer_list<TableRow> rows) {
    return table("plist", "a", "persons.dbf", rows);
  }
  QString index() { return readText("base1\\actual\\p2list.ini"); }
  void writeIndex(const QString& text) { writeText("base1\\actual\\p2list.ini", text); }

  // The income rows exported, by code.
  QByteArray exported() {
    EXPECT_TRUE(engine->ExportTable(path("o", "doxod.txt"), income));
    return bytesOf(path("o", "doxod.txt"));
  }

  // A save of the actual persons table holding A1 and N1 that is committed
  // but left to the table's next open: a folder takes the table's place
  // before its renames. The index still lists A1 alone, and the step that
  // rewrites it is kept as the list's save keeps it. The obstacle's path.
  QString leaveASaveWaiting(std::function<void()> step = {}) {
    const QString persons = personsTable({{{"PERSONCODE", "A1"}}});
    writeIndex("[p2list]\r\nA1=1\r\n");
    const QString working =
        table("plist", "t", "persons.dbf", {{{"PERSONCODE", "A1"}}, {{"PERSONCODE", "N1"}}});
    const QString obstacle = drive.host(persons);
    platform::setReplaceHook([obstacle](platform::ReplaceStep step, int) {
      if (step != platform::ReplaceStep::IntentWritten) return;
      QFile::remove(obstacle);
      QDir().mkpath(obstacle + "/in the way");
    });
    EXPECT_THROW(tablefiles::copyTable(working, persons), platform::ReplacementPending);
    platform::setReplaceHook({});
    if (!step) step = [e = engine.get(), persons] { WriteListCodeIndex(*e, persons, "p2"); };
    aftersave::run(*engine, "p2list.ini", {persons}, step);
    EXPECT_EQ(index(), "[p2list]\r\nA1=1\r\n");
    return obstacle;
  }

  QString income;
};

TEST_F(ExportIndex, TheIndexIsRewrittenFromThePersonsTableOnlyWhenTheyDiffer) {
  const QString rewritten = "[p2list]\r\nA1=1\r\nN1=1\r\n";
  const struct {
    const char* what;
    const char* index; // nullptr: no index file
    QString after;
  } cases[] = {
      {"no index", nullptr, rewritten},
      {"a person missing", "[p2list]\r\nA1=1\r\n", rewritten},
      {"a person gone", "[p2list]\r\nA1=1\r\nN1=1\r\nG1=1\r\n", rewritten},
      {"a person not listed", "[p2list]\r\nA1=1\r\nN1=0\r\n", rewritten},
      {"a person twice", "[p2list]\r\nA1=1\r\nN1=1\r\nn1=1\r\n", rewritten},
      // The same persons in another order, with other sections: left byte for byte.
      {"the same persons", "[other]\r\nx=1\r\n[p2list]\r\nn1=1\r\nA1=2\r\n",
       "[other]\r\nx=1\r\n[p2list]\r\nn1=1\r\nA1=2\r\n"},
  };
  personsTable({{{"PERSONCODE", "A1"}}, {{"PERSONCODE", "N1"}}});
  for (const auto& c : cases) {
    QFile::remove(drive.host(path("a", "p2list.ini")));
    if (c.index) writeIndex(c.index);
    EXPECT_EQ(exported(), "A1\r\nN1\r\n") << c.what;
    EXPECT_EQ(index(), c.after) << c.what;
  }
  EXPECT_TRUE(messages().isEmpty());
}

// Without a persons table nobody is listed; with the filter off the index is
// neither read nor written.
TEST_F(ExportIndex, NoPersonsTableListsNobodyAndNoFilterLeavesTheIndex) {
  writeIndex("[p2list]\r\nA1=1\r\n");
  EXPECT_EQ(exported(), "");
  EXPECT_EQ(index(), "");

  writeIni("l", "settings.ini", "[defaults]\r\nvsys=0\r\n");
  writeIndex("[p2list]\r\nA1=1\r\n");
  EXPECT_EQ(exported(), "A1\r\nN1\r\n");
  EXPECT_EQ(index(), "[p2list]\r\nA1=1\r\n");
}

// The program closed with the save waiting and its index step kept; it is
// started again once the obstacle is gone.
TEST_F(ExportIndex, APersonASaveLeftWaitingIsExportedAfterARestart) {
  const QString obstacle = leaveASaveWaiting();
  engine.reset();
  ASSERT_TRUE(QDir(obstacle).removeRecursively());
  engine = makeEngine();
  EXPECT_EQ(exported(), "A1\r\nN1\r\n");
  EXPECT_EQ(index(), "[p2list]\r\nA1=1\r\nN1=1\r\n");
}

// The kept step fails when it runs after a command (its box is the command's)
// and is not kept again; the export still takes the new person.
TEST_F(ExportIndex, APersonIsExportedAfterTheKeptIndexStepFailedOnce) {
  const QString obstacle = leaveASaveWaiting([] { throw platform::Error("p2list.ini не записан"); });
  ASSERT_TRUE(QDir(obstacle).removeRecursively());
  EXPECT_THROW(aftersave::runKept(*engine), platform::Error);
  EXPECT_EQ(index(), "[p2list]\r\nA1=1\r\n");
  EXPECT_EQ(exported(), "A1\r\nN1\r\n");
  EXPECT_EQ(index(), "[p2list]\r\nA1=1\r\nN1=1\r\n");
}

TEST_F(ExportIndex, AnIndexThatCannotBeMadeStopsTheExportNamingTheFile) {
  // The persons table's replacement cannot be finished.
  const QString obstacle = leaveASaveWaiting();
  try {
    engine->ExportTable(path("o", "doxod.txt"), income);
    ADD_FAILURE() << "the export went on";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("persons.dbf")) << e.message().toStdString();
  }
  EXPECT_EQ(index(), "[p2list]\r\nA1=1\r\n");

  // The index cannot be written.
  ASSERT_TRUE(QDir(obstacle).removeRecursively());
  const QString indexHost = drive.host(path("a", "p2list.ini"));
  QFile::remove(indexHost);
  ASSERT_TRUE(QDir().mkpath(indexHost + "/in the way"));
  try {
    engine->ExportTable(path("o", "doxod.txt"), income);
    ADD_FAILURE() << "the export went on";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("p2list.ini")) << e.message().toStdString();
  }
}

} // namespace
