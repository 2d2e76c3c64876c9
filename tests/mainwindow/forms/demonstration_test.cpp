// The way `make run` goes on a fresh machine: the installation data laid out
// on drive C: by tools/prepare-data.sh, a first launch that installs the three
// demonstration campaigns and closes, and a second start that offers them and
// lays out the menus of each.
#include "support/demonstration_fixture.h"
#include "support/snapshot.h"

#include "platform/core/asidefile.h"
#include "platform/core/files.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QPushButton>

#include <QScopeGuard>
#include <map>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Demonstration = DemonstrationFixture;

// What an installation puts into the campaigns' list folders, by path under
// the data root, with each file's bytes.
std::map<QString, QByteArray> installedFiles(const QString& root) {
  std::map<QString, QByteArray> found;
  for (int n = 1; n <= 3; ++n) {
    QDirIterator it(root + QStringLiteral("/base%1/list").arg(n), QDir::Files);
    while (it.hasNext()) {
      QFile file(it.next());
      EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      found[QDir(root).relativeFilePath(file.fileName())] = file.readAll();
    }
  }
  return found;
}

// A program folder installed long ago starts over a data folder laid out
// again since (removed to start afresh, and laid out by another program
// folder, whose first launch was cancelled): its start-up file says the
// first launch is done and its layout keeps it so, but the data folder holds
// the mark of an installation to come, so the start installs it whole, with
// the first launch's box.
TEST_F(Demonstration, AProgramFolderWhoseFirstLaunchIsDoneInstallsADataFolderLaidOutAgain) {
  layOut();
  firstLaunch();
  const QString root = drive.root() + "/Pelvorn";
  const auto installed = installedFiles(root);
  ASSERT_FALSE(installed.empty());
  ASSERT_TRUE(QDir(root).removeRecursively());

  QTemporaryDir other;
  ASSERT_NO_FATAL_FAILURE(layOutDemonstration(other.path(), drive.root()));
  platform::DriveMap::instance().setDrive(u'P', other.path() + "/bin");
  dialogs.input(std::nullopt);
  {
    TMainForm cancelled;
    cancelled.close();
  }
  dialogs.verify();

  ASSERT_NO_FATAL_FAILURE(layOutDemonstration(build.path(), drive.root()));
  platform::DriveMap::instance().setDrive(u'P', build.path() + "/bin");
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);
  firstLaunch();
  EXPECT_FALSE(QFile::exists(root + "/install.pending"));
  EXPECT_EQ(installedFiles(root), installed);
  EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);

  // Installed: the next start offers the campaigns without a box.
  dialogs.input(QStringLiteral("Петров"));
  TMainForm next;
  EXPECT_FALSE(next.CloseAtShow);
  EXPECT_EQ(next.ComboBox1->count(), 3);
  next.close();
  dialogs.verify();
}

// «Повторная загрузка справочников с носителя» cut short, by a file that
// could not be copied or by the program killed as it puts a file in place:
// the data folder keeps the mark of an installation to come, and the next
// start, whose start-up file says the first launch is done, installs it
// whole from the same install folder with the first launch's box.
TEST_F(Demonstration, AReloadCutShortIsInstalledWholeAtTheNextStart) {
  const QString root = drive.root() + "/Pelvorn";
  const QString stopAt = root + "/base2/list/code.ini";
  const auto stopsAt = [](const QString& host) { return host.endsWith("/Pelvorn/base2/list/code.ini"); };
  const QString reloadQuestion = QStringLiteral("Загрузить справочники с носителя?");
  const struct {
    const char* name;
    std::function<void()> cutShort;
  } cases[] = {
      {"a copy failed",
       [&] {
         // A folder in place of the target: that copy fails.
         const auto noHook = qScopeGuard([] { platform::files::setCopyHook({}); });
         platform::files::setCopyHook([&](const QString& host) {
           if (stopsAt(host)) {
             ASSERT_TRUE(QDir().mkpath(host + "/in the way"));
           }
         });
         dialogs.yes(reloadQuestion)
             .ok()
             .ok(QStringLiteral("Обновление справочников не выполнено. Задача "
                                "будет закрыта. Для продолжения "
                                "работы запустите ее снова"));
         enterCampaign(1);
         window->N62->trigger();
         dialogs.verify();
         ASSERT_TRUE(QDir(stopAt).removeRecursively());
       }},
      {"killed at a rename",
       [&] {
         const pid_t child = ::fork();
         ASSERT_GE(child, 0);
         if (child == 0) {
           platform::setAsideHook([&](platform::AsideStep step, const QString& host) {
             if (step == platform::AsideStep::Rename && stopsAt(host)) ::raise(SIGKILL);
             return 0;
           });
           dialogs.yes(reloadQuestion);
           enterCampaign(1);
           window->N62->trigger();
           ::_exit(0);
         }
         int status = 0;
         ASSERT_EQ(::waitpid(child, &status, 0), child);
         ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the reload was not killed";
       }},
  };
  startProgram();
  const auto installed = installedFiles(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What the reload is to put back.
    ASSERT_TRUE(QFile::remove(stopAt));
    ASSERT_NO_FATAL_FAILURE(c.cutShort());
    window.reset();
    EXPECT_TRUE(QFile::exists(root + "/install.pending"));
    EXPECT_FALSE(QFile::exists(stopAt));
    EXPECT_EQ(startup().readInteger("settings", "firstlaunch", -1), 0);

    firstLaunch();
    EXPECT_FALSE(QFile::exists(root + "/install.pending"));
    EXPECT_EQ(installedFiles(root), installed);
    // Installed: the next start offers the campaigns without a box.
    dialogs.input(QStringLiteral("Петров"));
    window = std::make_unique<TMainForm>();
    EXPECT_FALSE(window->CloseAtShow);
    dialogs.verify();
  }
}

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
      // An association's party list by regional groups with single-member
      // districts.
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
