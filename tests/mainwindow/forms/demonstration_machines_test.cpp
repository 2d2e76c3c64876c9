// Two demonstration machines on one host, each with a program folder of its
// own as the README sets the second one up: both laid out by
// tools/prepare-data.sh, started in either order, and once with the second
// machine's first launch cancelled at the operator's name before the first
// machine starts. Each machine's first launch installs its own data folder
// once; no layout or start of one machine changes a file of the other's.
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
    bool installed = false;
    // The list folders of its campaigns once installed, with the operator's
    // own change: a reinstallation would take it away.
    QMap<QString, QByteArray> lists;

    QString programFolder() const { return folder.path(); }
    QString driveC() const { return folder.path() + "/c"; }
  };

  TempDrive drive; // puts the drive map back at the end
  ScriptedDialogs dialogs;

  ~TwoMachines() override { platform::setProgramDir(QString()); }

  // The machine's program folder as the program's own and its data folder as
  // drive C:, as its own process would have them.
  static void use(const Machine& m) {
    platform::DriveMap::instance().setDrive(u'C', m.driveC());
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
      EXPECT_EQ(firstLaunchFlag(m), m.installed ? 0 : 1);
      if (m.installed) {
        EXPECT_EQ(changedFiles(m.lists, lists(m)), QStringList());
      }
      EXPECT_EQ(changedFiles(otherBefore, filesUnder(other.programFolder())), QStringList());
    }
    for (const Machine& m : machines)
      EXPECT_TRUE(m.installed);
  }
}

} // namespace
