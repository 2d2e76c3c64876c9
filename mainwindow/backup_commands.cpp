// Manual backup of the three campaigns and the restore command.
#include "mainwindow/backup_commands.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "mainwindow/xrecover.h"
#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/textutil.h"

#include <functional>

namespace BackupCommands {

namespace {

// Runs `copy` for campaigns 1, 2 and 3 in turn, each one even when one before
// it failed, then makes campaign `cnum` current again. Only then are the
// errors of the campaigns thrown (one platform::Error naming them all), so the
// engine never stays on another campaign than the one the window shows. True
// when every copy returned true.
bool ForEachCampaign(tdbengine& engine, int cnum, const std::function<bool(int)>& copy) {
  bool all = true;
  QStringList errors;
  for (int n = 1; n <= 3; ++n) {
    try {
      if (!copy(n)) all = false;
    } catch (const platform::Error& e) {
      all = false;
      errors << e.message();
    } catch (const std::exception& e) {
      all = false;
      errors << QString::fromStdString(e.what());
    }
  }
  engine.SwitchCampaign(cnum);
  if (!errors.isEmpty()) throw platform::Error(errors.join(QLatin1Char('\n')));
  return all;
}

} // namespace

QString DateKey(const QDate& date) {
  return QStringLiteral("%1_%2_%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString Stamp(const QDateTime& moment) {
  const QString date = platform::formatDate(moment.date());
  if (moment.time() == QTime(0, 0)) return date;
  return date + QLatin1Char(' ') + moment.time().toString(QStringLiteral("H:mm:ss"));
}

QString UnrecordedCopiesText(const QStringList& folders, const QStringList& causes) {
  QStringList unique;
  for (const QString& cause : causes)
    if (!unique.contains(cause)) unique << cause;
  return QStringLiteral("Резервные копии созданы, но не записаны в основной файл настройки:\n") +
         folders.join(QLatin1Char('\n')) + QLatin1Char('\n') + unique.join(QLatin1Char('\n'));
}

bool CopyAndRecord(tdbengine& engine, const QString& mainIniPath, int cnum, const QString& subFolder,
                   const QString& stamp) {
  // A record that cannot be written is kept to be said once, after every
  // campaign has had its copy: the copies exist even so.
  QStringList unrecorded;
  QStringList causes;
  bool made = false;
  try {
    made = ForEachCampaign(engine, cnum, [&](int n) {
      engine.SwitchCampaign(n);
      // Only a copy that was made is recorded, so the restore form never
      // offers a copy that does not exist.
      if (!engine.BackupDatabase(n, subFolder)) return false;
      try {
        MainSettings(mainIniPath).recordCopy(n, subFolder, stamp);
      } catch (const platform::Error& e) {
        unrecorded << engine.BackupFolder(subFolder);
        causes << e.message();
      }
      return true;
    });
  } catch (const platform::Error& e) {
    if (unrecorded.isEmpty()) throw;
    throw platform::Error(e.message() + QLatin1Char('\n') + UnrecordedCopiesText(unrecorded, causes));
  }
  if (!unrecorded.isEmpty()) throw platform::Error(UnrecordedCopiesText(unrecorded, causes));
  return made;
}

bool cbackupClick(tdbengine& engine, const QString& mainIniPath) {
  const QString subFolder = DateKey(platform::Clock::today()) + QStringLiteral("\\manual");
  const int cnum = MainSettings(mainIniPath).cnum(CnumReader::ManualCopy);
  const QString stamp = Stamp(platform::Clock::now());
  const bool made = CopyAndRecord(engine, mainIniPath, cnum, subFolder, stamp);
  if (!made) return false;
  platform::tell(QStringLiteral("Резервная копия БД создана - актуальные сведения скопированы в "
                                "директорию c:\\Pelvorn\\base%1\\backup")
                     .arg(cnum));
  return true;
}

void N64Click(QWidget* owner, tdbengine& engine, const QString& mainIniPath) {
  TForm23 form(owner, &engine);
  form.MainSettingsPath = mainIniPath;
  if (form.exec() == platform::mrOk)
    platform::tell(QStringLiteral("Резервная копия восстановлена"), platform::Icon::None,
                   platform::kAttentionCaption);
}

} // namespace BackupCommands
