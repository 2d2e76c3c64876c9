// "Настроиться с носителя" of an autonomous machine, as the main window runs
// it: a set-up killed once its files were committed is finished by the next
// start, which says so in one box and writes the journal record the set-up
// did not; a journal that cannot take the record leaves the set-up done with
// a warning, and the settings window follows as after any set-up. One killed
// before its files went in is told as not done, also where an earlier set-up
// left files of the same names; a record the next start cannot write keeps
// the mark for the start after. A set-up that cannot leave its mark, or copy
// the medium's descriptor, changes nothing.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "engine/settings.h"
#include "mainwindow/xdrive.h"
#include "mainwindow/xsettings.h"
#include "platform/core/asidefile.h"
#include "platform/core/tablereplace.h"
#include "support/file_size_limit.h"
#include "support/form_driver.h"
#include "support/out_folders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kName = QStringLiteral("Выборы депутатов");
const QString kNotDone = QStringLiteral("; настройка с носителя не выполнена; ничего не изменено");

// The files of a picture (filesUnder's) but those under the given host
// folders or at the given host paths.
QMap<QString, QByteArray> without(QMap<QString, QByteArray> files, const QStringList& hostPaths) {
  files.removeIf([&](const QMap<QString, QByteArray>::iterator& file) {
    return std::any_of(hostPaths.begin(), hostPaths.end(), [&](const QString& path) {
      return file.key() == path || file.key().startsWith(path + QLatin1Char('/'));
    });
  });
  return files;
}

TEST(Without, DropsTheFilesUnderAFolderOrAtAPathAndKeepsTheRest) {
  const QMap<QString, QByteArray> files{{"/d/arc/a", "1"},
                                        {"/d/arc/sub/b", "2"},
                                        {"/d/arc2/c", "3"},
                                        {"/d/log/log.dbf", "4"},
                                        {"/d/log/x", "5"}};
  const QMap<QString, QByteArray> kept{{"/d/arc2/c", "3"}, {"/d/log/x", "5"}};
  EXPECT_EQ(without(files, {"/d/arc", "/d/log/log.dbf"}), kept);
  EXPECT_EQ(without(files, {}), files);
}

// Pictures of a folder change with any byte of any file under it, hidden or
// nested: what the comparisons below rely on.
TEST(FilesUnder, TakesEveryFileUnderTheFolderHiddenAndNestedOnesWithItsBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(".hidden/deep"));
  for (const auto& [name, bytes] : {std::pair{"a.dbf", "one"}, std::pair{".hidden/deep/.mark", "two"}}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  const QMap<QString, QByteArray> expected{{dir.filePath("a.dbf"), "one"},
                                           {dir.filePath(".hidden/deep/.mark"), "two"}};
  EXPECT_EQ(filesUnder(dir.path()), expected);
}

// How a forked child ended, and what it wrote to its pipe.
struct ChildEnd {
  bool killed = false;   // by SIGKILL, as a crash ends it
  bool finished = false; // its body returned
  QByteArray said;
};

void say(int out, const QByteArray& text) {
  for (qsizetype done = 0; done < text.size();) {
    const ssize_t n = ::write(out, text.constData() + done, size_t(text.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += n;
  }
}

// Runs the body in a forked child with the write end of a pipe; a child
// still running after timeoutMs is killed and counts as neither killed nor
// finished, so that no test waits for a child without end.
ChildEnd inChild(const std::function<void(int out)>& body, int timeoutMs = 60000) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    return {};
  }
  if (child == 0) {
    ::close(pipe[0]);
    body(pipe[1]);
    ::_exit(0);
  }
  ::close(pipe[1]);
  ChildEnd end;
  QElapsedTimer clock;
  clock.start();
  bool late = false;
  for (;;) {
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0) {
      late = true;
      break;
    }
    pollfd ready{pipe[0], POLLIN, 0};
    if (::poll(&ready, 1, int(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    end.said.append(buffer, n);
  }
  ::close(pipe[0]);
  if (late) ::kill(child, SIGKILL);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || late) return {};
  end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  end.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return end;
}

// The boxes of a command run in a child, where no script can follow them:
// each message is answered OK and its text kept, after `shown` runs; any
// other dialog is cancelled and kept as unexpected.
class ChildBoxes : public platform::Dialogs {
public:
  explicit ChildBoxes(std::function<void()> shown)
      : shown_(std::move(shown)), previous_(platform::setDialogs(this)) {}
  ~ChildBoxes() override { platform::setDialogs(previous_); }
  ChildBoxes(const ChildBoxes&) = delete;
  ChildBoxes& operator=(const ChildBoxes&) = delete;

  platform::Answer message(const QString& text, const QString&, platform::Buttons, platform::Icon) override {
    if (shown_) shown_();
    texts << text;
    return platform::Answer::Ok;
  }
  std::optional<QString> input(const QString&, const QString& prompt, const QString&) override {
    texts << QStringLiteral("(unexpected input) ") + prompt;
    return std::nullopt;
  }
  std::optional<QString> openFile(const QString& caption, const QString&, const QString&) override {
    texts << QStringLiteral("(unexpected file dialog) ") + caption;
    return std::nullopt;
  }
  std::optional<QString> chooseFolder(const QString& caption, const QString&) override {
    texts << QStringLiteral("(unexpected folder dialog) ") + caption;
    return std::nullopt;
  }

  QStringList texts;

private:
  std::function<void()> shown_;
  platform::Dialogs* previous_;
};

TEST(InChild, TellsAChildThatFinishedOneKilledAndOneThatDidNotEnd) {
  const struct {
    const char* what;
    std::function<void(int)> body;
    bool killed, finished;
    QByteArray said;
  } cases[] = {
      {"finished", [](int out) { say(out, "box"); }, false, true, "box"},
      {"killed", [](int out) { say(out, "a"), ::raise(SIGKILL); }, true, false, "a"},
      {"ended by another signal", [](int) { ::raise(SIGTERM); }, false, false, ""},
      {"without end", [](int) { ::pause(); }, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QElapsedTimer clock;
    clock.start();
    const ChildEnd end = inChild(c.body, 500);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(end.killed, c.killed);
    EXPECT_EQ(end.finished, c.finished);
    EXPECT_EQ(end.said, c.said);
  }
}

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

  static QString base(int n) { return folder(n) + "\\"; }
  static QString folder(int n) { return pelvorn(QStringLiteral("base%1").arg(n)); }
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
  void pickMedium(const QString& folder = medium()) {
    whenModal<TForm15>(
        [folder](TForm15& chooser) {
          chooser.DirectoryListBox1->setDirectory(folder);
          QTest::mouseClick(chooser.Button2, Qt::LeftButton);
        },
        10000);
  }
  static QString medium() { return pelvorn("medium"); }
  static QString secondMedium() { return pelvorn("medium2"); }

  // A second medium for campaign n after prepare(n): it carries the
  // persons that the first one lacks.
  void writeSecondMedium(int n) {
    QDir().mkpath(drive.host(secondMedium()));
    dialogs.ok("Копирование сведений завершено, носитель может быть использован для настройки автономной "
               "машины");
    pickMedium(secondMedium());
    window->N45->trigger();
    dialogs.verify();
    ASSERT_EQ(persons(n), QStringList({"P1", "P2"}));
  }

  // "Настроиться с носителя" from the folder, the settings window that
  // follows closed.
  void setUpFrom(const QString& folder) {
    pickMedium(folder);
    whenModal<TForm1>([](TForm1& settings) { settings.reject(); });
    window->N50->trigger();
    dialogs.verify();
  }

  // "Настроиться с носителя" from the folder in a forked child, the hooks
  // set there first and `shown` run at each box; it says the texts of the
  // boxes it showed, one a line.
  ChildEnd setUpInChild(const QString& folder, const std::function<void()>& hooks,
                        const std::function<void()>& shown = {}) {
    return inChild([&](int out) {
      hooks();
      ChildBoxes boxes(shown);
      pickMedium(folder);
      whenModal<TForm1>([](TForm1& settings) { settings.reject(); });
      window->N50->trigger();
      say(out, boxes.texts.join(QLatin1Char('\n')).toUtf8());
    });
  }

  // The set-up from the folder killed at the step of its install.
  void setUpKilledAt(const QString& folder, platform::ReplaceStep at) {
    const ChildEnd end = setUpInChild(folder, [at] {
      platform::setReplaceHook([at](platform::ReplaceStep step, int) {
        if (step == at) ::raise(SIGKILL);
      });
    });
    ASSERT_TRUE(end.killed) << "the set-up was not killed: " << end.said.toStdString();
  }

  // Every campaign's folders and the media, each file with its bytes, but
  // the archive folder of campaign n, which every reading empties and fills,
  // and its journal, which the tests read by rows.
  QMap<QString, QByteArray> data(int n) {
    QMap<QString, QByteArray> all;
    for (int c = 1; c <= 4; ++c)
      all.insert(filesUnder(drive.host(folder(c))));
    all.insert(filesUnder(drive.host(medium())));
    all.insert(filesUnder(drive.host(secondMedium())));
    return without(all, {drive.host(base(n) + "arc"), drive.host(journalPath(n))});
  }
  QStringList setUpOperators(int n) {
    return rowsInFile(journalPath(n), {"ACTN_CODE", "OPER"}, " ").filter(QRegularExpression("^202 "));
  }
  static QString told(const char* name, const QString& rest) {
    return QStringLiteral("Настройка машины с носителя для кампании «%1» была прервана").arg(name) + rest;
  }
  QString role(int n) { return CampaignSettings(base(n) + "list\\settings.ini").machineRole(); }
  QStringList persons(int n) { return rowsInFile(base(n) + "actual\\persons.dbf", {"PERSONCODE"}); }
  int setUps(int n) { return journal(n).filter(QRegularExpression("^202 ")).size(); }
  bool marked(int n) { return platform::files::fileExists(base(n) + "list\\.setup~unfinished"); }
};

// A campaign the start settles, told at the start, and one it does not,
// told at its choice.
struct ToldCampaign {
  int campaign;
  const char* name;
  bool toldAtStart;
};
const ToldCampaign kToldCampaigns[] = {{1, "Выборы депутатов", true}, {4, "Выборы главы", false}};

// Killed once its files were committed, the set-up is finished by the next
// start, and one box, at the start for a campaign the start settles and at
// the choice for another, says the machine was set up; the journal then has
// its one record, and a later start and choice say nothing.
TEST_F(SetupMark, ASetUpKilledOnceItsFilesWereCommittedIsToldOnceByTheNextStart) {
  for (const auto& c : kToldCampaigns) {
    SCOPED_TRACE(c.campaign);
    prepare(c.campaign);
    const int setUpsBefore = setUps(c.campaign);
    setUpKilledAt(medium(), platform::ReplaceStep::GroupMarked);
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

// A machine set up from one medium, then a set-up from another killed before
// its files went in: the files in place have the names the mark lists but
// not its bytes, so the next start (or the choice) says nothing was set up,
// writes no record and changes nothing but the mark it drops.
TEST_F(SetupMark, ASetUpOfAnotherMediumKilledBeforeItsFilesWentInIsToldNotDone) {
  for (const auto& c : kToldCampaigns) {
    SCOPED_TRACE(c.campaign);
    prepare(c.campaign);
    writeSecondMedium(c.campaign);
    setUpFrom(secondMedium());
    const QMap<QString, QByteArray> before = data(c.campaign);
    const QStringList journalBefore = journal(c.campaign);

    setUpKilledAt(medium(), platform::ReplaceStep::IntentWritten);
    ASSERT_TRUE(marked(c.campaign));
    const QString box = told(c.name, " до установки файлов и не выполнена; ничего не изменено. Выполните "
                                     "настройку снова.");
    open(QStringLiteral("Петров"), c.toldAtStart ? QStringList{box} : QStringList{});
    if (!c.toldAtStart) dialogs.ok(box);
    choose(listIndex(c.campaign));
    dialogs.verify();
    EXPECT_EQ(data(c.campaign), before);
    EXPECT_EQ(persons(c.campaign), QStringList({"P1", "P2"}));
    // The one record of the killed reading: its archive folder cleared.
    EXPECT_EQ(journal(c.campaign),
              journalBefore + QStringList{QStringLiteral("5 c:\\Pelvorn\\base%1\\arc\\").arg(c.campaign)});
  }
}

// Killed once its files were committed, with a journal the next start cannot
// write: the box says the record is missing and keeps the mark, so that the
// start after says it again; once the journal takes the record, it carries
// the operator of the set-up, not of that start, and the mark goes.
TEST_F(SetupMark, ARecordTheNextStartCannotWriteIsWrittenByALaterOneWithTheSetUpsOperator) {
  for (const auto& c : kToldCampaigns) {
    SCOPED_TRACE(c.campaign);
    prepare(c.campaign);
    const QMap<QString, QByteArray> others = without(data(c.campaign), {drive.host(folder(c.campaign))});
    const QByteArray records = platform::files::readFile(journalPath(c.campaign));
    setUpKilledAt(medium(), platform::ReplaceStep::GroupMarked);
    ASSERT_TRUE(marked(c.campaign));

    // A start by another operator and the campaign's choice, with the boxes
    // each is to show (any text where one is empty); what they showed.
    const auto restart = [&](const QStringList& atStart, const QStringList& atChoice) {
      open(QStringLiteral("Сидоров"), atStart);
      for (const QString& box : atChoice)
        dialogs.ok(box);
      choose(listIndex(c.campaign));
      QStringList shown = dialogs.texts();
      shown.removeAll(QStringLiteral("Введите фамилию оператора:"));
      dialogs.verify();
      return shown;
    };
    const QString setUp = told(c.name, ", но её файлы уже на месте: машина настроена. Проверьте настройки "
                                       "кампании в окне «Настройки».");
    drive.writeFile(journalPath(c.campaign), "no table");
    QMap<QString, QByteArray> unrecorded;
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start);
      // Told at the start and again at the choice, while the mark stays.
      const QStringList shown = restart(c.toldAtStart ? QStringList{QString()} : QStringList{}, {QString()});
      ASSERT_EQ(shown.size(), c.toldAtStart ? 2 : 1);
      for (const QString& box : shown) {
        EXPECT_TRUE(box.startsWith(setUp + " Запись о настройке в журнал не сделана: ")) << box.toStdString();
        EXPECT_TRUE(box.endsWith(". Она будет сделана при следующем запуске.")) << box.toStdString();
      }
      EXPECT_TRUE(marked(c.campaign));
      if (start == 0) unrecorded = data(c.campaign);
      EXPECT_EQ(data(c.campaign), unrecorded);
    }
    drive.writeFile(journalPath(c.campaign), records);
    EXPECT_EQ(restart(c.toldAtStart ? QStringList{setUp} : QStringList{},
                      c.toldAtStart ? QStringList{} : QStringList{setUp}),
              QStringList{setUp});
    EXPECT_FALSE(marked(c.campaign));
    EXPECT_EQ(setUpOperators(c.campaign), QStringList({"202 Петров"}));
    EXPECT_EQ(persons(c.campaign), QStringList({"P1"}));
    EXPECT_EQ(role(c.campaign), "property");
    EXPECT_EQ(without(data(c.campaign), {drive.host(folder(c.campaign))}), others);
    EXPECT_EQ(restart({}, {}), QStringList());
    EXPECT_EQ(setUpOperators(c.campaign), QStringList({"202 Петров"}));
  }
}

// The mark naming the gathered files cannot be written (the disk full once
// they are gathered): the set-up stops before any of them goes in, says so
// and that nothing changed, and leaves no mark or gathered file.
TEST_F(SetupMark, ASetUpWhoseMarkOfTheGatheredFilesCannotBeWrittenChangesNothing) {
  prepare(1);
  const QMap<QString, QByteArray> before = data(1);
  const QStringList journalBefore = journal(1);
  const QString gatheredSettings = drive.host(base(1) + "trash\\setup\\settings.ini");
  // Lifted once the failure is told, so that nothing but the set-up itself
  // keeps its files from going in after.
  std::optional<testsupport::FileSizeLimit> diskFull;
  const ChildEnd end = setUpInChild(
      medium(),
      [&] {
        // The settings that take the role are the last file gathered.
        platform::setAsideHook([&](platform::AsideStep step, const QString& target) {
          if (step == platform::AsideStep::Rename && target == gatheredSettings) diskFull.emplace(0);
          return 0;
        });
      },
      [&] { diskFull.reset(); });
  ASSERT_TRUE(end.finished) << end.said.toStdString();
  const QString box = QString::fromUtf8(end.said);
  EXPECT_TRUE(box.startsWith("Не удалось записать файл c:\\Pelvorn\\base1\\list\\.setup~unfinished: "))
      << box.toStdString();
  EXPECT_TRUE(box.endsWith(kNotDone)) << box.toStdString();
  EXPECT_FALSE(box.contains('\n')) << box.toStdString();
  EXPECT_EQ(data(1), before);
  EXPECT_EQ(journal(1), journalBefore + QStringList{"5 c:\\Pelvorn\\base1\\arc\\"});
  EXPECT_EQ(persons(1), QStringList({"P1", "P2"}));
  // Nothing for the next start to tell.
  open();
  choose(0);
  dialogs.verify();
  EXPECT_EQ(data(1), before);
}

// The medium's descriptor cannot be copied to the temporary folder (a folder
// stands at its name): the set-up stops at once, and its box says that
// nothing changed.
TEST_F(SetupMark, ASetUpWhoseDescriptorCannotBeCopiedSaysNothingChanged) {
  prepare(1);
  // The medium's writer left its descriptor there.
  ASSERT_TRUE(QFile::remove(drive.host(base(1) + "trash\\auto.ini")));
  ASSERT_TRUE(QDir().mkpath(drive.host(base(1) + "trash\\auto.ini")));
  const QMap<QString, QByteArray> before = data(1);
  const QStringList journalBefore = journal(1);
  pickMedium();
  dialogs.ok();
  window->N50->trigger();
  ASSERT_EQ(dialogs.boxes().size(), 1);
  const QString box = dialogs.boxes().first().text;
  EXPECT_TRUE(box.contains("c:\\Pelvorn\\base1\\trash\\auto.ini")) << box.toStdString();
  EXPECT_TRUE(box.endsWith(kNotDone)) << box.toStdString();
  EXPECT_EQ(dialogs.boxes().first().icon, platform::Icon::Error);
  dialogs.verify();
  EXPECT_EQ(data(1), before);
  EXPECT_EQ(journal(1), journalBefore);
  EXPECT_FALSE(marked(1));
}

} // namespace
