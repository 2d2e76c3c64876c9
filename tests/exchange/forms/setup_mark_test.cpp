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

class SetupMark : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    writeText(pelvorn("base1\\list\\settings.ini"),
              "[defaults]\r\nname=" + kName + "\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    writeText(pelvorn("base1\\list\\regroups.ini"), "[regroups]\r\nСеверная=\r\n");
    copySchemaTemplate("union", drive.host(pelvorn("base1\\actual\\union.dbf")));
    addRows(pelvorn("base1\\actual\\union.dbf"), {{{"CONFNAME", "Партия"}}});
    copySchemaTemplate("plist", drive.host(pelvorn("base1\\actual\\persons.dbf")));
    addRows(pelvorn("base1\\actual\\persons.dbf"), {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}}});
    copySchemaTemplate("p2list", drive.host(pelvorn("base1\\actual\\p2list.dbf")));
    addRows(pelvorn("base1\\actual\\p2list.dbf"), {{{"PERSONCODE", "P1"}}});
    for (const char* script : {"pack.bat", "unpack.bat"})
      QFile::copy(QStringLiteral(ROSTERRA_BINARY_DIR "/bin/") + QLatin1String(script),
                  drive.host(QStringLiteral("c:\\Program\\") + QLatin1String(script)));
    QDir().mkpath(drive.host(pelvorn("medium")));
    open();
    choose(0);
    dialogs.verify();
    // The property machine's medium, written by this machine for itself.
    dialogs.ok("Копирование сведений завершено, носитель может быть использован для настройки автономной "
               "машины");
    pickMedium();
    window->N45->trigger();
    dialogs.verify();
    // The persons the set-up brings differ from the machine's own from here.
    addRows(pelvorn("base1\\actual\\persons.dbf"), {{{"PERSONCODE", "P2"}, {"LAST_NAME", "Борисов"}}});
  }

  // The medium folder picked in the real chooser when it opens.
  void pickMedium() {
    whenModal<TForm15>(
        [this](TForm15& chooser) {
          chooser.DirectoryListBox1->setDirectory(medium());
          QTest::mouseClick(chooser.Button2, Qt::LeftButton);
        },
        10000);
  }
  QString medium() const { return pelvorn("medium"); }
  QString role() { return CampaignSettings(pelvorn("base1\\list\\settings.ini")).machineRole(); }
  QStringList persons() { return rowsInFile(pelvorn("base1\\actual\\persons.dbf"), {"PERSONCODE"}); }
  int setUps() { return journal(1).filter(QRegularExpression("^202 ")).size(); }
  bool marked() { return platform::files::fileExists(pelvorn("base1\\list\\.setup~unfinished")); }
};

TEST_F(SetupMark, ASetUpKilledOnceItsFilesWereCommittedIsToldOnceByTheNextStart) {
  const int setUpsBefore = setUps();
  const QString mediumFolder = medium() + "\\";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::setReplaceHook([](platform::ReplaceStep step, int) {
      if (step == platform::ReplaceStep::GroupMarked) ::raise(SIGKILL);
    });
    exchange::ReadAutonomousSetupMedium(*window->Engine, [&](const QString&) { return mediumFolder; });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the set-up was not killed";
  ASSERT_TRUE(marked());
  EXPECT_EQ(setUps(), setUpsBefore);

  open(QStringLiteral("Петров"),
       {"Настройка машины с носителя для кампании «" + kName +
        "» была прервана после установки файлов: машина настроена. Проверьте настройки кампании в окне "
        "«Настройки»."});
  dialogs.verify();
  EXPECT_FALSE(marked());
  EXPECT_EQ(platform::files::listFiles(pelvorn("base1\\trash\\setup")), QStringList());
  EXPECT_EQ(persons(), QStringList({"P1"}));
  EXPECT_EQ(role(), "property");
  EXPECT_EQ(setUps(), setUpsBefore + 1);
  choose(0);
  dialogs.verify();
  open();
  dialogs.verify();
  EXPECT_EQ(setUps(), setUpsBefore + 1);
}

TEST_F(SetupMark, AJournalThatCannotTakeTheRecordLeavesTheSetUpDoneAndTheSettingsFollow) {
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
  EXPECT_EQ(persons(), QStringList({"P1"}));
  EXPECT_EQ(role(), "property");
  EXPECT_FALSE(marked());
  QFile journal(journalHost);
  ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
  journal.write(records);
  journal.close();
  open();
  dialogs.verify();
}

} // namespace
