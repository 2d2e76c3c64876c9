// "Настроиться с носителя" of an autonomous machine, as the main window runs
// it: a set-up killed once its files were committed is finished by the next
// start, which says so in one box and writes the journal record the set-up
// did not; a journal that cannot take the record leaves the set-up done with
// a warning, and the settings window follows as after any set-up.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "engine/settings.h"
#include "exchange/media.h"
#include "mainwindow/xdrive.h"
#include "mainwindow/xsettings.h"
#include "platform/core/tablereplace.h"
#include "support/form_driver.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kName = QStringLiteral("Выборы депутатов");

// Four campaigns, the fourth not among those the start settles.
class SetupMark : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    writeMainIni({"Выборы депутатов=1", "Выборы губернатора=2", "Референдум=3", "Выборы главы=4"});
    makeCampaign(4, QStringLiteral("[defaults]\r\nvtype=1\r\n"));
    for (const char* script : {"pack.bat", "unpack.bat"})
      QFile::copy(QStringLiteral(ROSTERRA_BINARY_DIR "/bin/") + QLatin1String(script),
                  drive.host(QStringLiteral("c:\\Program\\") + QLatin1String(script)));
    QDir().mkpath(drive.host(medium()));
  }

  static QString base(int n) { return pelvorn(QStringLiteral("base%1\\").arg(n)); }
  static int listIndex(int n) { return n == 4 ? 3 : n - 1; }

  // A start and campaign n chosen, with what a property machine's medium
  // needs, and that medium written by this machine for itself; its persons
  // then differ from the medium's.
  void prepare(int n) {
    writeText(base(n) + "list\\settings.ini",
              "[defaults]\r\nname=" + kName + "\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    writeText(base(n) + "list\\regroups.ini", "[regroups]\r\nСеверная=\r\n");
    copySchemaTemplate("union", drive.host(base(n) + "actual\\union.dbf"));
    addRows(base(n) + "actual\\union.dbf", {{{"CONFNAME", "Партия"}}});
    copySchemaTemplate("plist", drive.host(base(n) + "actual\\persons.dbf"));
    addRows(base(n) + "actual\\persons.dbf", {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}}});
    copySchemaTemplate("p2list", drive.host(base(n) + "actual\\p2list.dbf"));
    addRows(base(n) + "actual\\p2list.dbf", {{{"PERSONCODE", "P1"}}});
    open();
    choose(listIndex(n));
    dialogs.verify();
    dialogs.ok("Копирование сведений завершено, носитель может быть использован для настройки автономной "
               "машины");
    pickMedium();
    window->N45->trigger();
    dialogs.verify();
    addRows(base(n) + "actual\\persons.dbf", {{{"PERSONCODE", "P2"}, {"LAST_NAME", "Борисов"}}});
  }

  // The medium folder picked in the real chooser when it opens.
  void pickMedium() {
    whenModal<TForm15>(
        [](TForm15& chooser) {
          chooser.DirectoryListBox1->setDirectory(medium());
          QTest::mouseClick(chooser.Button2, Qt::LeftButton);
        },
        10000);
  }
  static QString medium() { return pelvorn("medium"); }
  QString role(int n) { return CampaignSettings(base(n) + "list\\settings.ini").machineRole(); }
  QStringList persons(int n) { return rowsInFile(base(n) + "actual\\persons.dbf", {"PERSONCODE"}); }
  int setUps(int n) { return journal(n).filter(QRegularExpression("^202 ")).size(); }
  bool marked(int n) { return platform::files::fileExists(base(n) + "list\\.setup~unfinished"); }
};

// Killed once its files were committed, the set-up is finished by the next
// start, and one box, at the start for a campaign the start settles and at
// the choice for another, says the machine was set up; the journal then has
// its one record, and a later start and choice say nothing.
TEST_F(SetupMark, ASetUpKilledOnceItsFilesWereCommittedIsToldOnceByTheNextStart) {
  const struct {
    int campaign;
    const char* name;
    bool toldAtStart;
  } cases[] = {{1, "Выборы депутатов", true}, {4, "Выборы главы", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.campaign);
    prepare(c.campaign);
    const int setUpsBefore = setUps(c.campaign);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::setReplaceHook([](platform::ReplaceStep step, int) {
        if (step == platform::ReplaceStep::GroupMarked) ::raise(SIGKILL);
      });
      exchange::ReadAutonomousSetupMedium(*window->Engine, [](const QString&) { return medium() + "\\"; });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the set-up was not killed";
    ASSERT_TRUE(marked(c.campaign));
    EXPECT_EQ(setUps(c.campaign), setUpsBefore);

    const QString box = QStringLiteral("Настройка машины с носителя для кампании «%1» была прервана, но её "
                                       "файлы уже на месте: машина настроена. Проверьте настройки кампании в "
                                       "окне «Настройки».")
                            .arg(c.name);
    open(QStringLiteral("Петров"), c.toldAtStart ? QStringList{box} : QStringList{});
    dialogs.verify();
    if (!c.toldAtStart) dialogs.ok(box);
    choose(listIndex(c.campaign));
    dialogs.verify();
    EXPECT_FALSE(marked(c.campaign));
    EXPECT_EQ(platform::files::listFiles(base(c.campaign) + "trash\\setup"), QStringList());
    EXPECT_EQ(persons(c.campaign), QStringList({"P1"}));
    EXPECT_EQ(role(c.campaign), "property");
    EXPECT_EQ(setUps(c.campaign), setUpsBefore + 1);
    open();
    choose(listIndex(c.campaign));
    dialogs.verify();
    EXPECT_EQ(setUps(c.campaign), setUpsBefore + 1);
  }
}

// The journal spoilt as the files go in: the set-up is done, its warning
// says the record is missing, and the settings window follows.
TEST_F(SetupMark, AJournalThatCannotTakeTheRecordLeavesTheSetUpDoneAndTheSettingsFollow) {
  prepare(1);
  const QString journalHost = drive.host(journalPath(1));
  QFile saved(journalHost);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray records = saved.readAll();
  saved.close();
  platform::setReplaceHook([&](platform::ReplaceStep step, int) {
    if (step != platform::ReplaceStep::GroupMarked) return;
    QFile spoilt(journalHost);
    spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate);
    spoilt.write("no table");
  });
  dialogs.ok();
  pickMedium();
  whenModal<TForm1>([](TForm1& settings) { settings.reject(); });
  window->N50->trigger();
  platform::setReplaceHook({});
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes().first().text.startsWith(
      "Настройка с носителя выполнена, но запись о ней в журнал не сделана: "))
      << dialogs.boxes().first().text.toStdString();
  EXPECT_EQ(dialogs.boxes().first().icon, platform::Icon::Warning);
  dialogs.verify();
  EXPECT_EQ(persons(1), QStringList({"P1"}));
  EXPECT_EQ(role(1), "property");
  EXPECT_FALSE(marked(1));
  QFile journal(journalHost);
  ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
  journal.write(records);
  journal.close();
  open();
  dialogs.verify();
}

} // namespace
