// Installation of the configuration files and reference books of the three
// campaigns from the install folder under the data root.
#include "engine/xdbengine.h"

#include "engine/settings.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <functional>

namespace files = platform::files;

namespace {

const QString kDataRoot = tdbengine::DataRoot();
const QString kInstall = tdbengine::InstallFolder();
// Laid out with the data root, put there again by every installation before
// its first copy, and removed only by a whole one: a data root that holds it
// was never installed, or its last installation (a first launch or a reload)
// did not finish, whatever its files say (one cut short leaves almost every
// file in place). The start takes it as a first launch still to come.
const QString kPendingMark = QStringLiteral("install.pending");

// The list folder of campaign n at its fixed place under the data root.
QString fixedListFolder(int n) {
  return kDataRoot + QStringLiteral("base") + QString::number(n) + QStringLiteral("\\list\\");
}

// Copies what the install folder holds and notes what could not be installed:
// a source that is not there is no failure, a copy that could not be made is,
// and so is a step that failed with an error. Every step runs whatever failed
// before it, so one bad file costs only itself.
class Installer {
public:
  void copy(const QString& source, const QString& target) {
    if (files::fileExists(source) && !files::copyFile(source, target)) failed_ << target;
  }
  void fail(const QString& what) { failed_ << what; }
  void step(const QString& what, const std::function<void()>& work) {
    try {
      work();
    } catch (const platform::Error& e) {
      failed_ << what + QStringLiteral(": ") + e.message();
    }
  }
  const QStringList& failed() const { return failed_; }

private:
  QStringList failed_;
};

} // namespace

QString tdbengine::NormalizeVoteDate(const QString& settingsPath) {
  if (!files::fileExists(settingsPath)) return QString();
  CampaignSettings settings(settingsPath);
  const QString dvote = settings.dvote();
  // Both separators must sit where a dd?mm?yyyy date has them: "7/1/2003"
  // cut at the same places would lose its day and month.
  const auto separator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('-'); };
  if (dvote.size() < 7 || !separator(dvote[2]) || !separator(dvote[5])) return QString();
  const QString date =
      dvote.mid(0, 2) + QLatin1Char('.') + dvote.mid(3, 2) + QLatin1Char('.') + dvote.mid(6, 4);
  settings.setDvote(date);
  return date;
}

QString tdbengine::DataRoot() {
  return QStringLiteral("c:\\Pelvorn\\");
}

QString tdbengine::InstallFolder() {
  return DataRoot() + QStringLiteral("install\\");
}

bool tdbengine::InstallationPending() {
  // A link that leads nowhere is listed as a file: it stands at the name.
  return files::dirExists(kDataRoot + kPendingMark) || !files::listFiles(kDataRoot, kPendingMark).isEmpty();
}

bool tdbengine::InstallReferenceBooks() {
  if (!files::fileExists(kInstall + QStringLiteral("Main.ini"))) {
    platform::dialogs().message(QStringLiteral("Внимание! Не найден основной файл настройки main.ini!"),
                                QStringLiteral("Обновление справочников"), platform::Buttons::Ok);
    return false;
  }
  // The mark is on the disk before anything is replaced, so that a run
  // killed or cut short at any copy leaves it, and the next start installs
  // again. A folder at its name stands for it (and fails the run at its
  // end); a mark that cannot be written stops the run with nothing changed.
  if (!files::dirExists(kDataRoot + kPendingMark)) {
    try {
      files::saveFileAtomic(kDataRoot + kPendingMark, QByteArray());
    } catch (const platform::Error& e) {
      platform::dialogs().message(QStringLiteral("Справочники не установлены: ") + e.message(),
                                  QStringLiteral("Обновление справочников"), platform::Buttons::Ok,
                                  platform::Icon::Warning);
      return false;
    }
  }
  Installer installer;
  installer.copy(kInstall + QStringLiteral("Main.ini"), kDataRoot + QStringLiteral("Main.ini"));
  installer.copy(kInstall + QStringLiteral("inifile.ini"), kDataRoot + QStringLiteral("inifile.ini"));

  // Per-campaign configuration: source name stem + n + extension, installed
  // under the plain name into the fixed list folder.
  const QList<QPair<QString, QString>> numbered = {{QStringLiteral("settings"), QStringLiteral(".ini")},
                                                   {QStringLiteral("code"), QStringLiteral(".ini")},
                                                   {QStringLiteral("regroups"), QStringLiteral(".ini")},
                                                   {QStringLiteral("rg_pop"), QStringLiteral(".ini")},
                                                   {QStringLiteral("bounds"), QStringLiteral(".ini")},
                                                   {QStringLiteral("regr"), QStringLiteral(".txt")}};
  for (const auto& [stem, extension] : numbered)
    for (int n = 1; n <= 3; ++n) {
      const QString source = kInstall + stem + QString::number(n) + extension;
      const QString target = fixedListFolder(n) + stem + extension;
      const bool present = files::fileExists(source);
      installer.copy(source, target);
      if (present && stem == QLatin1String("settings"))
        installer.step(target, [&] { NormalizeVoteDate(target); });
    }

  // The files that lists.ini names go to every campaign's list folder; a
  // campaign's own district text is loaded into its district table.
  QStringList listed;
  installer.step(kInstall + QStringLiteral("lists.ini"), [&] {
    listed = platform::IniFile(kInstall + QStringLiteral("lists.ini")).readSection(QStringLiteral("lists"));
  });
  for (const QString& name : listed) {
    if (!IsPlainName(name)) {
      installer.fail(QStringLiteral("lists.ini: «%1»").arg(name));
      continue;
    }
    for (int n = 1; n <= 3; ++n)
      installer.step(name, [&] {
        SwitchCampaign(n);
        const QString target = PathOf(QStringLiteral("l"), name);
        installer.copy(kInstall + name, target);
        if (name.contains(QStringLiteral("okrugs%1.txt").arg(n)) && !ImportDistricts(target))
          installer.fail(target);
      });
  }

  if (files::fileExists(kInstall + QStringLiteral("obshob.txt")))
    for (int n = 1; n <= 3; ++n)
      installer.step(QStringLiteral("obshob.txt"), [&] {
        SwitchCampaign(n);
        const QString target = PathOf(QStringLiteral("l"), QStringLiteral("obshob.txt"));
        installer.copy(kInstall + QStringLiteral("obshob.txt"), target);
        if (!ImportAssociations(target)) installer.fail(target);
      });

  for (const QString& name :
       {QStringLiteral("addresses.dbf"), QStringLiteral("addresses_h.dbf"), QStringLiteral("levels.dbf"),
        QStringLiteral("levels_h.dbf"), QStringLiteral("CLSign.dbf"), QStringLiteral("DolgSign.dbf")})
    for (int n = 1; n <= 3; ++n)
      installer.copy(kInstall + name, fixedListFolder(n) + name);

  // The mark goes only with a whole installation; one that stays counts as a
  // file not installed, so that the data root still says it is to be
  // installed.
  if (installer.failed().isEmpty()) {
    const QString mark = kDataRoot + kPendingMark;
    QString why;
    if (files::removeFileIn(kDataRoot, kPendingMark, why))
      files::flushFolder(kDataRoot);
    else if (InstallationPending())
      installer.fail(mark + QStringLiteral(": ") + why);
  }

  // What could not be installed is told, and the installation is not made:
  // a first launch then stays pending and the next start, with the room or
  // the folder it lacked, installs everything again.
  if (installer.failed().isEmpty()) return true;
  platform::dialogs().message(
      QStringLiteral("Не установлены справочники:\n") + installer.failed().join(QLatin1Char('\n')),
      QStringLiteral("Обновление справочников"), platform::Buttons::Ok, platform::Icon::Warning);
  return false;
}
