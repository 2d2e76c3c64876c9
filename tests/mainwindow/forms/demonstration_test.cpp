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
