// The two set-up readers through their commands, on two campaign folders of
// one drive C: with the same campaign name (the main machine in base1, the
// other machine in base2) and the medium on drive A:, through the real
// archiver scripts and arj: whatever stops a set-up (a medium taken out or
// changed while its archive unpacks, a failure as its files go in, a medium
// for another kind of machine) changes nothing, and a set-up stopped by a
// crash at any step is whole or absent once the program starts again, which
// tells which once and records a set-up exactly when its files are in.
#include "exchange/media.h"

#include "engine/aftersave.h"
#include "engine/settings.h"
#include "exchange/divide.h"
#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/flushgroup.h"
#include "platform/core/tablereplace.h"
#include "support/db_fixture.h"
#include "support/media_fixture.h"
#include "tests/exchange/medium_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace files = platform::files;

namespace {

const QString kMedium = QStringLiteral("A:\\");
const QString kNothingChanged = QStringLiteral("; ничего не изменено");

// A folder as a command leaves it: every file, hidden ones included (a
// replacement stages its copies under hidden names), with its bytes.
QMap<QString, QByteArray> everyFile(const QString& hostFolder) {
  QMap<QString, QByteArray> found;
  for (const QFileInfo& info : QDir(hostFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
    QFile file(info.filePath());
    found[info.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unread>");
  }
  return found;
}

TEST(EveryFile, TakesHiddenFilesAndTheirBytesAndNoFolder) {
  QTemporaryDir dir;
  for (const auto& [name, bytes] : {std::pair{"a.dbf", "one"}, std::pair{".a~own.dbf", "two"}}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QDir(dir.path()).mkdir("sub");
  const QMap<QString, QByteArray> expected{{".a~own.dbf", "two"}, {"a.dbf", "one"}};
  EXPECT_EQ(everyFile(dir.path()), expected);
}

// A folder and every folder under it as a command leaves them: each file by
// its path there, with its bytes.
QMap<QString, QByteArray> everyFileUnder(const QString& hostFolder) {
  QMap<QString, QByteArray> found;
  for (auto [name, bytes] : everyFile(hostFolder).asKeyValueRange())
    found[name] = bytes;
  for (const QString& sub : QDir(hostFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    for (auto [name, bytes] : everyFileUnder(hostFolder + "/" + sub).asKeyValueRange())
      found[sub + "/" + name] = bytes;
  return found;
}

// What a set-up changes on the other machine: its actual and list folders.
struct Machine {
  QMap<QString, QByteArray> actual;
  QMap<QString, QByteArray> list;
  bool operator==(const Machine&) const = default;
};

class SetupReaderTest : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives();
    makeTwoCampaigns({"log"}, "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    // The main machine: the association, its groups and list, the persons
    // of the list and of a division's part with their declarations, the
    // association's branches.
    table("union", "a", "union.dbf", {{{"CONFNAME", "\"Партия\""}}});
    writeText("base1\\list\\regroups.ini", "[regroups]\r\n1=main\r\n");
    table("p2list", "a", "p2list.dbf");
    table("pubun_p", "l", "pubun_p.dbf");
    for (const char* kind : {"a", "t"}) {
      drive.writeFile(path(kind, "persons.dbf"), "persons of the main machine");
      drive.writeFile(path(kind, "persons.dbt"), "their memo texts");
    }
    drive.writeFile(path("t", "account.dbf"), "accounts of the part");
    drive.writeFile(path("t", "income.dbf"), "incomes of the part");
    // The other machine, with tables and branches of its own.
    onMachine(2);
    for (const char* name : {"union.dbf", "persons.dbf", "persons.dbt", "account.dbf", "income.dbf"})
      drive.writeFile(path("a", name), QByteArray("own ") + name);
    drive.writeFile(path("l", "pubun_p.dbf"), "own branches");
    onMachine(1);
    dialogs.verify();
  }

  exchange::MediumChooser choose() {
    return [](const QString&) { return kMedium; };
  }
  void onMachine(int n) { engine->SwitchCampaign(n); }
  QString hostMedium() { return drive.host(kMedium); }
  QMap<QString, QByteArray> medium() { return everyFile(hostMedium()); }
  // A file that a write killed between its naming and its flush left beside
  // its target is no file of the machine's: the next write of that target
  // removes it.
  Machine machine() {
    Machine m{everyFile(drive.host(path("a", ""))), everyFile(drive.host(path("l", "")))};
    for (QMap<QString, QByteArray>* files : {&m.actual, &m.list})
      for (const QString& name : files->keys())
        if (platform::isAsideName(name)) files->remove(name);
    return m;
  }
  // Puts the other machine's folders back as they were.
  void lay(const Machine& m) {
    for (const auto& [kind, content] : {std::pair{"a", &m.actual}, std::pair{"l", &m.list}}) {
      const QString folder = drive.host(path(kind, ""));
      for (const QString& name : everyFile(folder).keys())
        QFile::remove(folder + "/" + name);
      for (auto it = content->begin(); it != content->end(); ++it)
        drive.writeFile(path(kind, it.key()), it.value());
    }
  }
  int setUps() { return column(path("log", "log.dbf"), "ACTN_CODE").filter("202").size(); }
  QString hostOf(const QString& relative) { return drive.host(winPath(relative)); }
  // The set-up's mark and the files it gathered, on the other machine.
  bool marked() { return QFile::exists(hostOf("base2\\list\\.setup~unfinished")); }
  QMap<QString, QByteArray> gathered() { return everyFile(hostOf("base2\\trash\\setup")); }
  // The next start of the program over the same folders, as the start does
  // it: a new engine, the campaigns' folders settled and what was cut short
  // told. The texts of its boxes; the other machine current again.
  QStringList restart(int boxes) {
    engine = makeEngine();
    for (int i = 0; i < boxes; ++i)
      dialogs.ok();
    engine->SettleCampaigns({1, 2});
    exchange::TellSetUpsCutShort(*engine, {1, 2});
    QStringList told;
    for (const ScriptedDialogs::Box& box : dialogs.boxes())
      if (box.kind == ScriptedDialogs::Kind::Message) told << box.text;
    dialogs.verify();
    onMachine(2);
    return told;
  }
  QString role() { return CampaignSettings(path("l", "settings.ini")).machineRole(); }

  struct Reader {
    const char* what;
    std::function<void()> write; // on the main machine
    std::function<bool()> read;  // the command of the other machine
  };
  std::vector<Reader> readers() {
    return {
        {"the distributed set-up from a division's medium",
         [this] {
           EXPECT_TRUE(exchange::WriteTransferMedium(*engine,
                                                     {exchange::MachineRole::Divide, "no",
                                                      exchange::DivisionPartFiles("p", QString(), -1), true,
                                                      false, exchange::kSetupDone, 208},
                                                     kMedium));
         },
         [this] { return exchange::ReadDistributedSetupMedium(*engine, choose()); }},
        {"the autonomous set-up",
         [this] { exchange::WriteAutonomousSetupMedium(*engine, choose(), exchange::MachineRole::Property); },
         [this] { return exchange::ReadAutonomousSetupMedium(*engine, choose()); }}};
  }
  // The reader's medium written on the main machine; then the other machine.
  void writeMedium(const std::function<void()>& write) {
    onMachine(1);
    dialogs.ok(exchange::kSetupDone);
    write();
    dialogs.verify();
    onMachine(2);
  }
};

// The medium taken out (its files gone) or another put in (its auto.ini
// another) while the archiver unpacks it: the set-up stops with a box that
// says nothing was changed, and nothing was, on the machine or the medium.
TEST_F(SetupReaderTest, AMediumTakenOutOrChangedWhileItUnpacksChangesNothing) {
  const QString realArj = QStandardPaths::findExecutable("arj");
  ASSERT_FALSE(realArj.isEmpty());
  const QString standIns = drive.mapDrive(u'F');
  const QString holding = drive.mapDrive(u'H');
  const QByteArray unpack = "#!/bin/sh\n'" + realArj.toUtf8() + "' \"$@\"\nstatus=$?\n";
  struct Case {
    const char* what;
    QByteArray then; // what the archiver does once it has unpacked
    QString distributedBox, autonomousBox;
  };
  const QString takenOut =
      "Носитель не принят: файл A:\\auto.ini пропал с носителя во время чтения (носитель "
      "извлечён?)" +
      kNothingChanged;
  const QString changed =
      "Носитель не принят: файл A:\\auto.ini изменился во время чтения (носитель заменён?)" + kNothingChanged;
  const QList<Case> cases{
      {"taken out", "mv '" + hostMedium().toUtf8() + "'/* '" + holding.toUtf8() + "'/\n",
       "Настройка с носителя не выполнена: на носителе не найдены файлы, указанные в его auto.ini: "
       "A:\\settings.ini, A:\\pubun_p.dbf (носитель извлечён?)" +
           kNothingChanged,
       takenOut},
      {"another put in", "echo '; another medium' >> '" + hostMedium().toUtf8() + "/auto.ini'\n", changed,
       changed},
  };
  const std::vector<Reader> all = readers();
  for (const Reader& r : all) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.what) + ", " + c.what);
      writeMedium(r.write);
      const auto mediumBefore = medium();
      const Machine before = machine();
      const int setUpsBefore = setUps();
      {
        mediatest::StandInArchiver arj(standIns, unpack + c.then + "exit $status\n");
        dialogs.ok(&r == &all.front() ? c.distributedBox : c.autonomousBox);
        EXPECT_FALSE(r.read());
      }
      dialogs.verify();
      // The medium put back as it was taken out.
      for (const QString& name : everyFile(holding).keys())
        QFile::rename(holding + "/" + name, hostMedium() + "/" + name);
      if (QString(c.what) == "another put in")
        drive.writeFile(kMedium + "auto.ini", mediumBefore.value("auto.ini"));
      EXPECT_EQ(machine(), before);
      EXPECT_EQ(setUps(), setUpsBefore);
      EXPECT_EQ(role(), "none");
      EXPECT_EQ(medium(), mediumBefore);
    }
  }
}

// A disk that fills up while the files are written beside their targets,
// or a failure before they are all in place: the box names what was not
// copied and says nothing was changed; no table, setting or role of the
// machine changed, nothing is left beside them, and the medium is as it was.
TEST_F(SetupReaderTest, AFailureWhileTheFilesGoInChangesNothing) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const QList<Case> cases{
      {"a full disk",
       [] {
         platform::setFileSyncHook([](const QString& file) {
           if (file.contains("~new") || file.contains("~own"))
             throw platform::Error(file + ": на устройстве не осталось свободного места");
         });
       }},
      {"a failure after the first file",
       [] {
         platform::setReplaceHook([](platform::ReplaceStep step, int table) {
           if (step == platform::ReplaceStep::IntentWritten && table == 1)
             throw platform::Error("Не удалось записать файл");
         });
       }},
  };
  for (const Reader& r : readers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.what) + ", " + c.what);
      writeMedium(r.write);
      const auto mediumBefore = medium();
      const Machine before = machine();
      const int setUpsBefore = setUps();
      dialogs.ok();
      c.arrange();
      EXPECT_FALSE(r.read());
      platform::setFileSyncHook({});
      platform::setReplaceHook({});
      ASSERT_EQ(dialogs.texts().size(), 1);
      const QString box = dialogs.texts().first();
      EXPECT_TRUE(box.startsWith("Настройка с носителя не выполнена: не скопированы файлы: "))
          << box.toStdString();
      EXPECT_TRUE(box.endsWith(kNothingChanged)) << box.toStdString();
      dialogs.verify();
      EXPECT_EQ(machine(), before);
      EXPECT_EQ(role(), "none");
      EXPECT_EQ(medium(), mediumBefore);
      EXPECT_EQ(setUps(), setUpsBefore);
      EXPECT_EQ(gathered(), (QMap<QString, QByteArray>()));
      EXPECT_FALSE(marked());
    }
  }
}

// A set-up killed at each step that reaches the disk, then the next start:
// the machine is as it was or wholly set up (its tables, its settings and its
// role all the medium's), and a kill past the commit is finished by that
// start. The journal records the set-up exactly when its files are in, the
// missing record written by the start. Once the set-up's mark stands, the
// start says in one box whether the machine was set up, and then the mark
// and the gathered files are gone; a later start says nothing. The medium
// and the other campaign are never touched. A branches table the division's
// medium lists but lacks leaves the machine its own.
TEST_F(SetupReaderTest, ASetUpKilledAtAnyStepIsWholeOrAbsentAndToldOnceByTheNextStart) {
  const QMap<QString, QByteArray> none;
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.what);
    writeMedium(r.write);
    QFile::remove(hostMedium() + "/pubun_p.dbf");
    const auto mediumBefore = medium();
    const auto mainMachine = everyFileUnder(hostOf("base1"));
    const Machine before = machine();
    ASSERT_TRUE(r.read());
    dialogs.verify();
    const Machine after = machine();
    ASSERT_NE(after, before);
    EXPECT_EQ(after.list.value("pubun_p.dbf"), "own branches");
    EXPECT_EQ(after.actual.value("persons.dbf"), "persons of the main machine");
    EXPECT_NE(role(), "none");
    EXPECT_FALSE(marked());
    EXPECT_EQ(gathered(), none);
    // What each kill left before the start: the mark, the files in, the record.
    std::set<std::tuple<bool, bool, bool>> seen;
    bool finishedByTheStart = false;
    for (int kill = 0;; ++kill) {
      SCOPED_TRACE("killed at step " + std::to_string(kill));
      lay(before);
      const int records = setUps();
      const bool killed = killedAtStep(kill, r.read, true);
      const bool mark = marked();
      const bool recorded = setUps() > records;
      const Machine left = machine();
      const QStringList told = restart(mark ? 1 : 0);
      const Machine state = machine();
      EXPECT_TRUE(state == before || state == after);
      EXPECT_EQ(setUps(), records + (state == after ? 1 : 0));
      if (mark) {
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.first().contains(state == after ? ", но её файлы уже на месте: машина настроена"
                                                         : "до установки файлов и не выполнена; ничего не "
                                                           "изменено"))
            << told.first().toStdString();
      } else {
        // Killed before the mark stood, or once it was gone.
        EXPECT_EQ(told, QStringList());
        EXPECT_TRUE(state == before || !killed || recorded);
      }
      EXPECT_EQ(gathered(), none);
      EXPECT_FALSE(marked());
      EXPECT_EQ(restart(0), QStringList());
      EXPECT_EQ(setUps(), records + (state == after ? 1 : 0));
      EXPECT_EQ(medium(), mediumBefore);
      EXPECT_EQ(everyFileUnder(hostOf("base1")), mainMachine);
      if (killed) seen.insert({mark, state == after, recorded});
      if (killed && state == after && left.actual != after.actual) finishedByTheStart = true;
      if (!killed) {
        EXPECT_EQ(state, after);
        EXPECT_GT(kill, 2) << "the set-up took no steps";
        break;
      }
    }
    EXPECT_TRUE(finishedByTheStart);
    // Killed before the mark, with it before the files went in, after they
    // went in and before the record, after the record.
    for (const auto& expected : {std::tuple{false, false, false}, std::tuple{true, false, false},
                                 std::tuple{true, true, false}, std::tuple{true, true, true}})
      EXPECT_TRUE(seen.contains(expected))
          << std::get<0>(expected) << std::get<1>(expected) << std::get<2>(expected);
    lay(before);
  }
}

// A set-up repeated from the same medium on a machine it already set up,
// killed at each step that reaches the disk: the machine stays set up, and
// the next start, which cannot tell whether the install ran (the files in
// place are the medium's either way), never says that it did.
TEST_F(SetupReaderTest, ARepeatedSetUpKilledAtAnyStepIsNotToldAsInstalled) {
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.what);
    writeMedium(r.write);
    ASSERT_TRUE(r.read());
    dialogs.verify();
    const Machine after = machine();
    int toldSetUp = 0;
    for (int kill = 0;; ++kill) {
      SCOPED_TRACE("killed at step " + std::to_string(kill));
      lay(after);
      const bool killed = killedAtStep(kill, r.read, true);
      const bool mark = marked();
      const QStringList told = restart(mark ? 1 : 0);
      EXPECT_EQ(machine(), after);
      if (mark) {
        ASSERT_EQ(told.size(), 1);
        EXPECT_FALSE(told.first().contains("после установки файлов")) << told.first().toStdString();
        if (told.first().contains("машина настроена")) ++toldSetUp;
      }
      if (!killed) break;
    }
    // Killed once its files were gathered and marked, before they went in.
    EXPECT_GT(toldSetUp, 0);
    lay(after);
  }
}

// The journal cannot take the record once the files are in: the set-up is
// done all the same (the command goes on to the settings), with a warning
// that says the record is missing, and leaves no mark or gathered file.
TEST_F(SetupReaderTest, AJournalThatCannotBeWrittenLeavesTheSetUpDoneWithAWarning) {
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.what);
    writeMedium(r.write);
    const Machine before = machine();
    const QString journal = drive.host(path("log", "log.dbf"));
    const QByteArray records = everyFile(QFileInfo(journal).path()).value("log.dbf");
    // The journal is spoilt as the files go in.
    platform::setReplaceHook([&](platform::ReplaceStep step, int) {
      if (step == platform::ReplaceStep::GroupMarked) drive.writeFile(path("log", "log.dbf"), "no table");
    });
    dialogs.ok();
    EXPECT_TRUE(r.read());
    platform::setReplaceHook({});
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_TRUE(dialogs.boxes().first().text.startsWith(
        "Настройка с носителя выполнена, но запись о ней в журнал не сделана: "))
        << dialogs.boxes().first().text.toStdString();
    EXPECT_EQ(dialogs.boxes().first().icon, platform::Icon::Warning);
    dialogs.verify();
    EXPECT_NE(machine(), before);
    EXPECT_NE(role(), "none");
    EXPECT_FALSE(marked());
    EXPECT_EQ(gathered(), (QMap<QString, QByteArray>()));
    drive.writeFile(path("log", "log.dbf"), records);
    EXPECT_EQ(restart(0), QStringList());
    lay(before);
  }
}

// A save of the other machine's tables whose follow-up waits for a table
// still being replaced: once the set-up has put the medium's tables in place,
// that follow-up never runs over them.
TEST_F(SetupReaderTest, AStepLeftWaitingByAnEarlierSaveNeverRunsOverTheSetUpTables) {
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.what);
    writeMedium(r.write);
    const Machine before = machine();
    const QString waiting = table("income", "a", "waiting.dbf");
    const QString record = drive.host(waiting) + "~intent";
    ASSERT_TRUE(QDir().mkpath(record + "/in the way"));
    aftersave::run(*engine, "persons.dbf", {waiting},
                   [&] { drive.writeFile(path("a", "persons.dbf"), "the earlier save's persons"); });
    EXPECT_TRUE(r.read());
    dialogs.verify();
    ASSERT_TRUE(QDir(record).removeRecursively());
    aftersave::runKept(*engine);
    EXPECT_EQ(machine().actual.value("persons.dbf"), "persons of the main machine");
    QFile::remove(drive.host(waiting));
    lay(before);
  }
}

// A save of a table the set-up does not bring, stopped by a crash once its
// intent was recorded: the set-up finishes it with the folders it installs
// into, so that nothing of it is left beside the tables.
TEST_F(SetupReaderTest, ASaveStoppedInATargetFolderIsFinishedBeforeTheFilesGoIn) {
  for (const Reader& r : readers()) {
    for (const ReplacementStop& stop : kReplacementStops) {
      SCOPED_TRACE(std::string(r.what) + ", " + stop.what);
      writeMedium(r.write);
      const Machine before = machine();
      table("plist", "a", "other.dbf");
      rewriteStopped(path("a", "other.dbf"), {}, stop.step, stop.rename);
      EXPECT_TRUE(r.read());
      dialogs.verify();
      const QStringList left = machine().actual.keys();
      EXPECT_EQ(left.filter("other"), QStringList({"other.dbf", "other.dbt"}));
      lay(before);
    }
  }
}

// The distributed set-up takes the medium's settings.ini from the medium
// folder after its archive: one that another campaign's medium put there in
// the meantime is refused before anything changes.
TEST_F(SetupReaderTest, SettingsOfAnotherCampaignPutOnTheMediumWhileItUnpacksAreRefused) {
  const QString realArj = QStandardPaths::findExecutable("arj");
  ASSERT_FALSE(realArj.isEmpty());
  const QString standIns = drive.mapDrive(u'F');
  writeMedium(readers().front().write);
  const auto mediumBefore = medium();
  const Machine before = machine();
  const int setUpsBefore = setUps();
  {
    mediatest::StandInArchiver arj(standIns, "#!/bin/sh\n'" + realArj.toUtf8() + "' \"$@\"\nstatus=$?\n" +
                                                 "printf '[defaults]\\r\\nname=Another\\r\\n' > '" +
                                                 hostMedium().toUtf8() + "/settings.ini'\nexit $status\n");
    dialogs.ok("Носитель не принят: файл A:\\settings.ini изменился во время чтения и создан для другой "
               "избирательной кампании (носитель заменён?)" +
               kNothingChanged);
    EXPECT_FALSE(exchange::ReadDistributedSetupMedium(*engine, choose()));
  }
  dialogs.verify();
  EXPECT_EQ(machine(), before);
  EXPECT_EQ(setUps(), setUpsBefore);
  EXPECT_EQ(role(), "none");
  EXPECT_EQ(gathered(), (QMap<QString, QByteArray>()));
  EXPECT_NE(medium(), mediumBefore); // only its settings.ini, by the stand-in
}

// An autonomous machine that has no settings.ini yet (a campaign without a
// name, so that the medium is its campaign's) gets one from its set-up, with
// the medium's role in it.
TEST_F(SetupReaderTest, TheAutonomousSetUpGivesAMachineWithoutSettingsItsRole) {
  writeText("base1\\list\\settings.ini", "[defaults]\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
  ASSERT_TRUE(QFile::remove(hostOf("base2\\list\\settings.ini")));
  writeMedium(readers().back().write);
  EXPECT_TRUE(exchange::ReadAutonomousSetupMedium(*engine, choose()));
  dialogs.verify();
  ASSERT_TRUE(QFile::exists(hostOf("base2\\list\\settings.ini")));
  EXPECT_EQ(role(), "property");
  EXPECT_EQ(machine().actual.value("persons.dbf"), "persons of the main machine");
}

// "Настроиться с носителя" of an autonomous machine given a medium for
// another kind of machine: refused with a box that names the command that
// wrote the medium and those whose media it takes, before anything is
// installed or recorded; the machine, its role and the medium stay as they
// were.
TEST_F(SetupReaderTest, TheAutonomousSetUpRefusesAMediumOfAnotherRoleBeforeAnythingChanges) {
  struct Case {
    const char* role;
    std::function<void()> write;
    QString written; // what the box says of the medium
  };
  const QList<Case> cases{
      {"distributed", [this] { exchange::WriteDistributedSetupMedium(*engine, choose()); },
       "записан командой «Подготовить носитель для других машин»"},
      {"divide", readers().front().write,
       "записан командой «Разделить на группы» или «Разделить список по алфавиту»"},
      {"main",
       [this] {
         EXPECT_TRUE(exchange::WriteTransferMedium(
             *engine,
             {exchange::MachineRole::Main, "no",
              exchange::AutonomousSetupFiles(exchange::MachineRole::Property, -1), false, false,
              exchange::kSetupDone, 203},
             kMedium));
       },
       "подготовлен для машины с ролью «main»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    writeMedium(c.write);
    const auto mediumBefore = medium();
    const Machine before = machine();
    const int setUpsBefore = setUps();
    dialogs.ok("Носитель не принят: он " + c.written +
               ", а эта команда принимает только носители, записанные командами «Сделать носитель для "
               "ввода имущества», «Сделать носитель для ввода уполномоченных/доверенных» и «Сделать "
               "носитель для ввода пропорционального списка»" +
               kNothingChanged);
    EXPECT_FALSE(exchange::ReadAutonomousSetupMedium(*engine, choose()));
    dialogs.verify();
    EXPECT_EQ(machine(), before);
    EXPECT_EQ(setUps(), setUpsBefore);
    EXPECT_EQ(role(), "none");
    EXPECT_EQ(medium(), mediumBefore);
  }
}

} // namespace
