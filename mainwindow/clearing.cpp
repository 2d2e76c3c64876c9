#include "mainwindow/clearing.h"

#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <optional>

namespace files = platform::files;

namespace {

const QString kOut = QStringLiteral("o");
const QString kActual = QStringLiteral("a");
const QString kTrash = QStringLiteral("t");
const QString kList = QStringLiteral("l");
const QString kDefaultArchive = QStringLiteral("arc01");

std::optional<QString> askName(const QString& prompt) {
  return platform::dialogs().input(platform::kListsCaption, prompt, kDefaultArchive);
}

// Copies the persons files that the actual folder holds into the trash
// folder, each table with its memo file as one step; the names copied, or
// nothing (after a box) when one of them could not be copied. A table left in
// the middle of a replacement is settled first, so that no copy pairs it with
// another version's memo file.
std::optional<QStringList> parkPersons(tdbengine& engine) {
  QStringList present;
  for (const QString& name : SavedPersonsFiles())
    if (files::fileExists(engine.PathOf(kActual, name))) present << name;
  const QString trash = engine.PathOf(kTrash, QString());
  const tablefiles::FolderCopy parked = tablefiles::copyFolderFiles(
      engine.PathOf(kActual, QString()), present, [&](const QString&) { return trash; }, false);
  if (!parked.failed.isEmpty()) {
    platform::tell(QStringLiteral("Не удалось сохранить файл %1 в директории %2. Сведения не удалены.")
                       .arg(parked.failed.first(), trash),
                   platform::Icon::Error);
    return std::nullopt;
  }
  return parked.copied;
}

// Copies back into the actual folder, from the archive this run made of it,
// the files of `before` (the folder's files before the archive) that have
// left it, each table with its memo file; the names that could not come back.
QStringList putBackFromArchive(tdbengine& engine, const QString& archive, const QStringList& before) {
  const QString folder = engine.ArchiveFolder(archive) + QLatin1Char('\\');
  QStringList gone;
  for (const QString& name : before)
    if (!files::fileExists(engine.PathOf(kActual, name)) && files::fileExists(folder + name)) gone << name;
  const QString actual = engine.PathOf(kActual, QString());
  return tablefiles::copyFolderFiles(
             folder, gone, [&](const QString&) { return actual; }, true)
      .failed;
}

// After a restore that failed, whose own box named why. A restore goes in
// whole or not at all (tdbengine::RestoreDirectory), so the cleared actual folder is still
// empty and the archive this run made of it comes back whole (`putBack` gives
// what did not, empty when all did).
void tellFailedRestore(tdbengine& engine, const std::optional<QString>& archive,
                       const std::function<QString()>& putBack) {
  QString text = QStringLiteral("Сведения не восстановлены.");
  if (!archive)
    text += QStringLiteral(" Папка актуальных сведений пуста.");
  else if (const QString failed = putBack(); failed.isEmpty())
    text += QStringLiteral(" Прежние сведения возвращены из архива %1.").arg(engine.ArchiveFolder(*archive));
  else
    text += QLatin1Char(' ') + failed + QStringLiteral(" Прежние сведения остаются в этом архиве.");
  platform::tell(text, platform::Icon::Error);
}

// The regional groups, their division among machines and the territories
// taken by groups are forgotten; the territories themselves stay.
void forgetRegionalGroups(tdbengine& engine) {
  const QString path = engine.PathOf(kList, QStringLiteral("regroups.ini"));
  if (!files::fileExists(path)) return;
  platform::IniFile groups(path);
  groups.beginUpdate();
  groups.eraseSection(QStringLiteral("avaliable"));
  for (const QString& list : {QStringLiteral("regroups"), QStringLiteral("rgdata")}) {
    for (const QString& key : groups.readSection(list))
      groups.eraseSection(key);
    groups.eraseSection(list);
  }
  groups.endUpdate();
}

// The mark "Очистить все" leaves in its campaign's list folder from before
// its first removal to after its last step (hidden, so that no listing of
// the folder takes it): a stop in between (a kill, a power cut) leaves the
// campaign part-cleared with no box, and the next start or choice of the
// campaign tells so. A clearing that stops with its own box drops it.
QString clearingMarkOf(const tdbengine& engine, const QString& campaign) {
  return tdbengine::DirOf(campaign) + tdbengine::DirOf(engine.ListSubDir) +
         QStringLiteral(".clearing~unfinished");
}

// Leaves the mark of the current campaign; false, after a box and before
// anything is removed, when it cannot be written.
bool markClearing(const tdbengine& engine) {
  try {
    files::saveFileAtomic(clearingMarkOf(engine, engine.CampaignFolder),
                          (engine.PathOf(kActual, QString()) + QLatin1Char('\n')).toUtf8());
  } catch (const platform::Error& e) {
    platform::tell(e.message() + QStringLiteral(". Сведения не удалены."), platform::Icon::Error);
    return false;
  }
  return true;
}

void dropClearingMark(const QString& mark) {
  files::removeFile(mark);
  files::flushFolder(tdbengine::DirOf(mark));
}

// Resets the numbers and regional groups of the campaign's settings once its
// files are gone; false, after a box, when a settings file cannot be written.
bool resetCampaignSettings(tdbengine& engine) {
  try {
    CampaignSettings settings = CampaignSettings::of(engine);
    settings.setNumregup(QString());
    settings.setRgqText(QString());
    forgetRegionalGroups(engine);
  } catch (const platform::Error& e) {
    platform::tell(QStringLiteral("Очистка не завершена: файлы удалены, но номера и региональные группы в "
                                  "настройках кампании могли остаться прежними. %1. Выполните «Очистить все» "
                                  "снова.")
                       .arg(e.message()),
                   platform::Icon::Error);
    return false;
  }
  return true;
}

} // namespace

const QStringList& SavedPersonsFiles() {
  static const QStringList names = {
      QStringLiteral("persons.dbf"),   QStringLiteral("persons.dbt"),   QStringLiteral("upersons.dbf"),
      QStringLiteral("upersons.dbt"),  QStringLiteral("rupersons.dbf"), QStringLiteral("rupersons.dbt"),
      QStringLiteral("dpersons.dbf"),  QStringLiteral("dpersons.dbt"),  QStringLiteral("kdpersons.dbf"),
      QStringLiteral("kdpersons.dbt"),
  };
  return names;
}

void ClearOutFolder(tdbengine& engine) {
  if (!platform::askYes(QStringLiteral("Очистить директорию с выходными файлами?"))) return;
  // A refused or failed clearing has said so in its own box.
  if (!engine.ClearDirectory(kOut)) return;
  platform::tell(QStringLiteral("Директория с выходными файлами очищена"));
}

void ClearAllData(tdbengine& engine, const std::function<bool()>& backup) {
  if (!platform::askYes(
          QStringLiteral("Очистить директорию с выходными файлами и удалить актуальные сведения?")))
    return;
  if (!platform::askYes(QStringLiteral("ВСЕ актуальные сведения будут удалены. Продолжить?"))) return;
  if (!engine.OutFolderReady(tdbengine::OutFolderUse::Cleared, QStringLiteral("Сведения не удалены.")))
    return;
  if (platform::askYes(QStringLiteral("Создать резервную копию?"))) {
    // Copies that cannot be recorded are not where the restore looks for
    // them: the data stay, and the one box says both.
    bool made = false;
    try {
      made = backup();
    } catch (const platform::Error& e) {
      platform::tell(e.message() + QStringLiteral("\nСведения не удалены."), platform::Icon::Error);
      return;
    }
    if (!made) {
      platform::tell(QStringLiteral("Резервная копия не создана. Сведения не удалены."),
                     platform::Icon::Warning);
      return;
    }
  }
  QStringList parked;
  if (platform::askYes(QStringLiteral("Сохранить персональные данные?"))) {
    const std::optional<QStringList> saved = parkPersons(engine);
    if (!saved) return;
    parked = *saved;
  }

  if (!markClearing(engine)) return;
  const QString mark = clearingMarkOf(engine, engine.CampaignFolder);
  // The actual folder goes only with the out folder: a clearing that stopped
  // has named what it left.
  if (!engine.ClearDirectory(kOut)) {
    dropClearingMark(mark);
    return;
  }
  // The kept persons never leave the actual folder, so that no crash can
  // leave them only in the trash folder; the trash copies stay as the
  // operator's spare. A clearing that stopped changes no settings: the
  // groups and numbers still belong to the files it left.
  if (!engine.ClearDirectory(kActual, parked)) {
    platform::tell(QStringLiteral("Очистка не завершена: не все файлы удалены из папки актуальных сведений. "
                                  "Директория с выходными файлами очищена, настройки не изменены."),
                   platform::Icon::Error);
    dropClearingMark(mark);
    return;
  }
  const bool reset = resetCampaignSettings(engine);
  dropClearingMark(mark);
  if (reset)
    platform::tell(QStringLiteral("Директория с выходными файлами очищена, актуальные сведения удалены"));
}

void TellClearingsCutShort(const tdbengine& engine, const QList<int>& campaigns) {
  for (int n : campaigns) {
    const QString campaign = engine.CampaignFolderOf(n);
    const QString mark = clearingMarkOf(engine, campaign);
    if (!files::fileExists(mark)) continue;
    platform::tell(QStringLiteral("Команда «Очистить все» для кампании %1 была прервана и не завершена: в "
                                  "папке %2 и в папке выгрузки могли остаться файлы, а номера и региональные "
                                  "группы в настройках кампании — прежними. Больше ничего не удалялось. "
                                  "Выполните «Очистить все» снова.")
                       .arg(engine.CampaignNameForBox(n),
                            tdbengine::DirOf(campaign) + tdbengine::DirOf(engine.ActualSubDir)),
                   platform::Icon::Warning);
    dropClearingMark(mark);
  }
}

void RestoreEnteredData(tdbengine& engine) {
  if (!platform::askYes(QStringLiteral("Восстановить ранее введенные сведения?"))) return;
  // Every answer is taken before anything changes, so a Cancel leaves the
  // data as they were.
  std::optional<QString> archive;
  if (platform::askYes(QStringLiteral("Скопировать ранее введенные сведения?"))) {
    archive = askName(QStringLiteral("Введите имя директории, куда будет скопирована база:"));
    if (!archive) return;
  }
  const std::optional<QString> source =
      askName(QStringLiteral("Введите имя директории, откуда будет скопирована база:"));
  if (!source) return;

  if (!tdbengine::IsPlainName(*source)) {
    platform::tell(QStringLiteral("Недопустимое имя директории: «%1»").arg(*source), platform::Icon::Error);
    return;
  }
  const QString sourceFolder = engine.ArchiveFolder(*source);
  const bool sourceMadeNow =
      archive && engine.ArchiveFolder(*archive).compare(sourceFolder, Qt::CaseInsensitive) == 0;
  if (!sourceMadeNow && !files::dirExists(sourceFolder)) {
    platform::tell(QStringLiteral("Не найдена директория %1. Сведения не изменены.").arg(sourceFolder),
                   platform::Icon::Error);
    return;
  }
  if (!engine.OutFolderReady(tdbengine::OutFolderUse::Cleared, QStringLiteral("Сведения не изменены.")))
    return;
  // The actual folder is cleared only once its archive is safe; until the
  // restore itself every step that fails takes back what the archive moved,
  // so that the actual folder is as it was.
  const QStringList before = tablefiles::plainFiles(engine.PathOf(kActual, QString()));
  const auto putBack = [&]() -> QString {
    if (!archive) return QString();
    const QStringList failed = putBackFromArchive(engine, *archive, before);
    if (failed.isEmpty()) return QString();
    return QStringLiteral("Из архива %1 не возвращены файлы: %2.")
        .arg(engine.ArchiveFolder(*archive), failed.join(QStringLiteral(", ")));
  };
  if (archive && !engine.ArchiveDirectory(kActual, *archive)) {
    if (const QString failed = putBack(); !failed.isEmpty()) platform::tell(failed, platform::Icon::Error);
    return;
  }
  // The out folder goes before the actual one: a file that stays there stops
  // the restore while the data can still come back whole.
  if (!engine.ClearDirectory(kOut)) {
    if (const QString failed = putBack(); !failed.isEmpty()) platform::tell(failed, platform::Icon::Error);
    return;
  }
  if (!engine.ClearDirectory(kActual)) {
    QString text =
        QStringLiteral("Сведения не восстановлены: не все файлы удалены из папки актуальных сведений.");
    if (!archive) {
      text += QStringLiteral(" Папка актуальных сведений очищена частично.");
    } else if (const QString failed = putBack(); failed.isEmpty()) {
      text +=
          QStringLiteral(" Прежние сведения возвращены из архива %1.").arg(engine.ArchiveFolder(*archive));
    } else {
      text += QLatin1Char(' ') + failed + QStringLiteral(" Папка актуальных сведений очищена частично.");
    }
    platform::tell(text, platform::Icon::Error);
    return;
  }
  if (engine.RestoreDirectory(kActual, *source)) {
    platform::tell(QStringLiteral("Сведения восстановлены"));
    return;
  }
  tellFailedRestore(engine, archive, putBack);
}
