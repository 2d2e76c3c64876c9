// The way `make run` goes on a fresh machine: the installation data laid out
// on drive C: by tools/prepare-data.sh, a first launch that installs the three
// demonstration campaigns and closes, and a second start that offers them and
// lays out the menus of each.
#include "support/demonstration_fixture.h"
#include "support/snapshot.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace {

using Demonstration = DemonstrationFixture;

// A program folder laid out later over the same data folder (another build
// folder or clone) while that folder's first launch is still pending: the
// data folder says it was never installed, so the new program folder's first
// start installs it; one laid out after that installation starts as usual.
TEST_F(Demonstration, AProgramFolderLaidOutOverADataFolderNeverInstalledInstallsIt) {
  layOut();
  const QString mark = drive.root() + "/Pelvorn/install.pending";
  EXPECT_TRUE(QFile::exists(mark));
  // The first program's first launch cancelled at the operator's name.
  dialogs.input(std::nullopt);
  {
    TMainForm first;
    EXPECT_FALSE(first.CloseAtShow);
    first.close();
  }
  dialogs.verify();
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);

  const auto layOutAnother = [&](const QTemporaryDir& folder) {
    layOutDemonstration(folder.path(), drive.root());
    platform::DriveMap::instance().setDrive(u'P', folder.path() + "/bin");
  };
  QTemporaryDir second;
  ASSERT_NO_FATAL_FAILURE(layOutAnother(second));
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);
  firstLaunch();
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);
  EXPECT_FALSE(QFile::exists(mark));
  EXPECT_TRUE(QFile::exists(drive.root() + "/Pelvorn/base1/list/obase.dbf"));

  QTemporaryDir third;
  ASSERT_NO_FATAL_FAILURE(layOutAnother(third));
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);
}

TEST_F(Demonstration, FirstLaunchThenEveryCampaign) {
  layOut();
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 1);

  firstLaunch();
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);

  dialogs.input(QStringLiteral("Петров"));
  TMainForm window;
  ASSERT_FALSE(window.CloseAtShow);
  ASSERT_EQ(window.ComboBox1->count(), 3);

  struct Expectation {
    std::vector<QAction*> shown, hidden;
    bool regionalCandidate;
  };
  const Expectation expected[] = {
      // An association's party list by regional groups with single-member districts.
      {{window.N7, window.N11, window.N28, window.N29, window.N10, window.N9, window.N41},
       {window.N8, window.nkpdover, window.N52},
       false},
      // A candidate for an elected post with support sheets.
      {{window.N8, window.nkpdover, window.N10, window.N78}, {window.N7, window.N28, window.N11}, true},
      // A referendum group.
      {{window.N52, window.N55, window.N57}, {window.N7, window.N8, window.N28, window.Settings1}, false},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(window.ComboBox1->itemText(i).toStdString());
    window.ComboBox1->setCurrentIndex(i);
    window.Button1Click();
    ASSERT_EQ(window.Button1->text(), "Закрыть");
    for (QAction* a : expected[i].shown)
      EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    for (QAction* a : expected[i].hidden)
      EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_EQ(window.RegionalCandidateFlag, expected[i].regionalCandidate);
    if (i == 0) {
      window.resize(1100, 700);
      snapshot(window, QStringLiteral("demonstration_main_window"));
    }
    window.Button1Click();
  }
  dialogs.verify();
}

} // namespace
