// Two demonstration machines on one host, each with a program folder of its
// own as the README sets the second one up: both laid out by
// tools/prepare-data.sh, started in either order, and once with the second
// machine's first launch cancelled at the operator's name before the first
// machine starts; and the second set up again and again by
// tools/second-machine.sh and started bare. Each machine's first launch
// installs its own data folder once; no layout, command or start of one
// machine changes a file of the other's.
#include "platform/core/initext.h"
#include "support/demonstration_fixture.h"
#include "support/out_folders.h"

#include <QSet>

#include <optional>
#include <vector>

namespace {

const QString kInstalled = QStringLiteral(
    "Инициализация справочников завершена. Задача будет закрыта. Для продолжения работы запустите ее снова");

// The files that differ between two states of a folder: changed, added or
// gone, by path.
QStringList changedFiles(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  QSet<QString> paths(before.keyBegin(), before.keyEnd());
  for (const QString& p : after.keys())
    paths.insert(p);
  QStringList changed;
  for (const QString& p : paths)
    if (before.value(p, "(none)") != after.value(p, "(none)")) changed.append(p);
  changed.sort();
  return changed;
}

TEST(ChangedFiles, NamesEveryChangedAddedAndGoneFile) {
  const QMap<QString, QByteArray> before{{"a", "1"}, {"b", "2"}, {"c", ""}};
  const struct {
    QMap<QString, QByteArray> after;
    QStringList changed;
  } cases[] = {
      {before, {}},
      {{{"a", "1"}, {"b", "3"}, {"c", ""}}, {"b"}},
      {{{"a", "1"}, {"c", ""}}, {"b"}},
      {{{"a", "1"}, {"b", "2"}, {"c", ""}, {"d", ""}}, {"d"}},
      {{{"a", "1"}, {"b", "2"}, {"c", "(none)"}}, {"c"}},
      {{}, {"a", "b", "c"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(changedFiles(before, c.after), c.changed);
}

class TwoMachines : public ::testing::Test {
protected:
  // A machine: its program folder (bin, data) with its drive C: in c.
  struct Machine {
    QTemporaryDir folder;
    QString c = folder.path() + "/c";
    // Started as its program starts bare: its drives from the drive map
    // beside it and the data home, no drive variable set.
    bool bare = false;
    bool installed = false;
    // The list folders of its campaigns once installed, with the operator's
    // own change: a reinstallation would take it away.
    QMap<QString, QByteArray> lists;

    QString programFolder() const { return folder.path(); }
    QString driveC() const { return c; }
  };

  TempDrive drive; // puts the drive map back at the end
  ScriptedDialogs dialogs;

  ~TwoMachines() override { platform::setProgramDir(QString()); }

  // The machine's program folder as the program's own and its data folder as
  // drive C:, as its own process would have them.
  static void use(const Machine& m) {
    if (m.bare) {
      qputenv("ROSTERRA_DRIVES", (m.programFolder() + "/bin/drives.ini").toUtf8());
      qunsetenv("ROSTERRA_DRIVE_C");
      qunsetenv("ROSTERRA_DRIVE_A");
      platform::DriveMap::instance().loadDefaults();
    } else {
      platform::DriveMap::instance().setDrive(u'C', m.driveC());
    }
    platform::DriveMap::instance().setDrive(u'P', m.programFolder() + "/bin");
    platform::setProgramDir(QStringLiteral("P:\\"));
  }

  static QMap<QString, QByteArray> lists(const Machine& m) {
    QMap<QString, QByteArray> files;
    for (int n = 1; n <= 3; ++n)
      files.insert(filesUnder(m.driveC() + QStringLiteral("/Pelvorn/base%1/list").arg(n)));
    return files;
  }

  // The start-up file's flag beside the machine's program, or -1 without one.
  static int firstLaunchFlag(const Machine& m) {
    QFile file(m.programFolder() + "/bin/inifile.ini");
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return platform::IniText(file.readAll()).value("settings", "firstlaunch").value_or("-1").toInt();
  }

  // After a step on machine `m`: its first launch pending until it has
  // installed, its installed lists as that installation left them, and the
  // other machine's files as they were before the step.
  static void expectOnlyItsOwn(const Machine& m, const QMap<QString, QByteArray>& otherBefore,
                               const QMap<QString, QByteArray>& otherAfter) {
    EXPECT_EQ(firstLaunchFlag(m), m.installed ? 0 : 1);
    if (m.installed) {
      EXPECT_EQ(changedFiles(m.lists, lists(m)), QStringList());
    }
    EXPECT_EQ(changedFiles(otherBefore, otherAfter), QStringList());
  }

  // The program started on the machine: the operator's name given (or the
  // box cancelled), the installation and its message at its first launch.
  void start(Machine& m, const std::optional<QString>& surname) {
    use(m);
    dialogs.input(surname);
    const bool installs = surname && !m.installed;
    if (installs) dialogs.ok(kInstalled);
    {
      TMainForm window;
      EXPECT_EQ(window.CloseAtShow, installs);
      window.close();
    }
    dialogs.verify();
    if (!installs) return;
    m.installed = true;
    // The operator's own setting: an installation would put the delivered one
    // back.
    platform::IniFile(QStringLiteral("C:\\Pelvorn\\base1\\list\\settings.ini"))
        .writeInteger("defaults", "maxpnum", 40);
    m.lists = lists(m);
  }
};

TEST_F(TwoMachines, EachFirstLaunchInstallsItsOwnDataFolderOnceWhateverTheOrder) {
  enum Kind { LayOut, Start, Cancel };
  struct Step {
    Kind kind;
    int machine;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } orders[] = {
      {"first, then second", {{LayOut, 0}, {Start, 0}, {LayOut, 1}, {Start, 1}, {Start, 0}, {Start, 1}}},
      {"second, then first", {{LayOut, 0}, {LayOut, 1}, {Start, 1}, {Start, 0}, {Start, 1}, {Start, 0}}},
      {"second cancelled, then first",
       {{LayOut, 0}, {Start, 0}, {LayOut, 1}, {Cancel, 1}, {Start, 0}, {Start, 1}, {Start, 0}}},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    Machine machines[2];
    for (const Step& step : order.steps) {
      Machine& m = machines[step.machine];
      Machine& other = machines[1 - step.machine];
      SCOPED_TRACE(QStringLiteral("%1 of machine %2")
                       .arg(QStringList{"layout", "start", "cancelled start"}[step.kind])
                       .arg(step.machine + 1)
                       .toStdString());
      const QMap<QString, QByteArray> otherBefore = filesUnder(other.programFolder());
      switch (step.kind) {
      case LayOut:
        ASSERT_NO_FATAL_FAILURE(layOutDemonstration(m.programFolder(), m.driveC()));
        break;
      case Start:
        start(m, QStringLiteral("Петров"));
        break;
      case Cancel:
        start(m, std::nullopt);
        break;
      }
      expectOnlyItsOwn(m, otherBefore, filesUnder(other.programFolder()));
    }
    for (const Machine& m : machines)
      EXPECT_TRUE(m.installed);
  }
}

// The environment variables that place the drives, set back as they were.
class DriveVariables {
public:
  DriveVariables() {
    for (const char* name : kNames)
      if (qEnvironmentVariableIsSet(name)) saved_.append({name, qgetenv(name)});
  }
  ~DriveVariables() {
    for (const char* name : kNames)
      qunsetenv(name);
    for (const auto& [name, value] : saved_)
      qputenv(name.constData(), value);
  }

private:
  static constexpr const char* kNames[] = {"XDG_DATA_HOME", "ROSTERRA_DRIVES", "ROSTERRA_DRIVE_C",
                                           "ROSTERRA_DRIVE_A"};
  QList<QPair<QByteArray, QByteArray>> saved_;
};

// The README's two machines: the first as `make run` lays it out, its drive C:
// in the data home; the second set up and started again and again by
// tools/second-machine.sh from the first's build folder. Both programs start
// bare, as the program reads its drives: from the drive map beside it.
class SecondMachineCommand : public TwoMachines {
protected:
  DriveVariables variables;
  QString dataHome; // the first machine's, set at its layout

  // The environment of a shell command: the data home, no drive variable.
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ROSTERRA_DRIVES", "ROSTERRA_DRIVE_C", "ROSTERRA_DRIVE_A"})
      env.remove(name);
    env.insert("XDG_DATA_HOME", dataHome);
    return env;
  }

  void runTool(const QString& script, const QStringList& args) const {
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start("sh", QStringList{QStringLiteral(ROSTERRA_SOURCE_DIR "/tools/") + script} + args);
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }

  // The first machine's build folder, its program a stand-in that the
  // second machine's command starts (the test starts each program itself),
  // laid out as `make run` does, its data home in that folder.
  void layOutFirst(Machine& first) {
    dataHome = first.programFolder() + "/xdg";
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    first.c = dataHome + "/Rosterra/c";
    ASSERT_TRUE(QDir(first.programFolder()).mkpath("bin"));
    ASSERT_TRUE(QFile::link(QStringLiteral(ROSTERRA_BINARY_DIR "/data"), first.programFolder() + "/data"));
    QFile program(first.programFolder() + "/bin/Rosterra");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nexit 0\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    ASSERT_NO_FATAL_FAILURE(runTool("prepare-data.sh", {first.programFolder()}));
  }

  // Every file of the machine: its program folder and its drive C:.
  static QMap<QString, QByteArray> files(const Machine& m) {
    QMap<QString, QByteArray> all = filesUnder(m.programFolder());
    all.insert(filesUnder(m.driveC()));
    return all;
  }
};

TEST_F(SecondMachineCommand, InstallsTheSecondMachinesOwnDataFolderOnceWhateverTheFirstsStartUpFileSays) {
  enum Kind { LayOutFirst, Command, Start, Cancel };
  struct Step {
    Kind kind;
    int machine;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } orders[] = {
      {"first installed, the command run twice",
       {{LayOutFirst, 0}, {Start, 0}, {Command, 1}, {Start, 1}, {Command, 1}, {Start, 1}, {Start, 0}}},
      {"first pending, the second's first launch cancelled once",
       {{LayOutFirst, 0},
        {Command, 1},
        {Cancel, 1},
        {Command, 1},
        {Start, 1},
        {Command, 1},
        {Start, 0},
        {Command, 1},
        {Start, 1}}},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    Machine machines[2];
    for (Machine& m : machines)
      m.bare = true;
    for (const Step& step : order.steps) {
      Machine& m = machines[step.machine];
      Machine& other = machines[1 - step.machine];
      SCOPED_TRACE(QStringLiteral("%1 of machine %2")
                       .arg(QStringList{"layout", "command", "start", "cancelled start"}[step.kind])
                       .arg(step.machine + 1)
                       .toStdString());
      const QMap<QString, QByteArray> otherBefore = files(other);
      switch (step.kind) {
      case LayOutFirst:
        ASSERT_NO_FATAL_FAILURE(layOutFirst(m));
        break;
      case Command:
        ASSERT_NO_FATAL_FAILURE(
            runTool("second-machine.sh", {machines[0].programFolder(), m.programFolder()}));
        break;
      case Start:
        start(m, QStringLiteral("Петров"));
        break;
      case Cancel:
        start(m, std::nullopt);
        break;
      }
      expectOnlyItsOwn(m, otherBefore, files(other));
    }
    for (const Machine& m : machines)
      EXPECT_TRUE(m.installed);
  }
}

} // namespace
