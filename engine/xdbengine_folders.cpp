// Folder maintenance, archives and backups: operations that act on every
// plain file of one folder at once.
#include "engine/xdbengine.h"

#include "engine/tablefiles.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"

#include <QRegularExpression>

namespace files = platform::files;

namespace {

const QString kError = QStringLiteral("Ошибка!");

// The key of [databasedirs] that gives the folder of a kind.
QString folderKeyOf(const QString& kind) {
  if (kind == QLatin1String("o")) return QStringLiteral("outdir");
  if (kind == QLatin1String("d")) return QStringLiteral("docdir");
  return QStringLiteral("databasedir");
}

// The plain files of a folder given by its absolute path, hidden files left
// out. A relative path or a missing folder lists nothing, so an operation can
// never reach the files of whatever folder happens to be current.
QStringList listPlainFiles(const QString& folder) {
  if (!platform::hasDriveRoot(folder) || !files::dirExists(folder)) return {};
  QStringList names = files::listFiles(folder);
  names.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('.')); });
  return names;
}

void writeAction(tdbengine& engine, ActionCode code, const QString& target) {
  if (engine.Journal) engine.Journal->WriteAction(code, target, engine.OperatorName);
}

void showError(const QString& text) {
  platform::dialogs().message(text, kError, platform::Buttons::Ok, platform::Icon::Error);
}

void refuseName(const QString& name) {
  showError(QStringLiteral("Недопустимое имя директории: «%1»").arg(name));
}

// A sub folder of the backup root: one or more plain names joined by "\".
bool isPlainSubFolder(const QString& subFolder) {
  const QStringList parts = subFolder.split(QLatin1Char('\\'));
  return std::all_of(parts.begin(), parts.end(), tdbengine::IsPlainName);
}

QString failedFilesText(const QStringList& failed) {
  return QStringLiteral("Не скопированы файлы: ") + failed.join(QStringLiteral(", "));
}

} // namespace

bool tdbengine::IsPlainName(const QString& name) {
  static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  // Windows drops trailing dots and blanks, so such a name would name another folder.
  if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) return false;
  return !forbidden.match(name).hasMatch();
}

QString tdbengine::ArchiveFolder(const QString& name) const {
  return DirOf(CampaignFolder) + DirOf(ArcSubDir) + DirOf(name);
}

QString tdbengine::BackupFolder(const QString& subFolder) const {
  return CampaignFolder + BackupSubDir + subFolder + QLatin1Char('\\');
}

bool tdbengine::ClearDirectory(const QString& kind) {
  const QString folder = PathOf(kind, QString());
  // An empty or relative folder would name whatever folder is current.
  if (!platform::hasDriveRoot(folder)) {
    showError(QStringLiteral("Папка «%1» не задана полным путём: проверьте ключ %2 раздела [databasedirs] "
                             "главного файла настроек. Файлы не удалены.")
                  .arg(folder, folderKeyOf(kind)));
    return false;
  }
  QStringList kept;
  // By the host's own name: a file unpacked from a foreign archive may hold a
  // "\" in its name, which a Windows path would take for a separator.
  for (const QString& name : listPlainFiles(folder))
    if (!files::removeFileIn(folder, name)) kept << name;
  writeAction(*this, ActionCode::FolderCleared, folder);
  if (kept.isEmpty()) return true;
  showError(QStringLiteral("Не удалось удалить файлы из папки %1: %2")
                .arg(folder, kept.join(QStringLiteral(", "))));
  return false;
}

QStringList tdbengine::CopyFolderToOut(const QString& folder) {
  QStringList failed;
  for (const QString& name : listPlainFiles(folder))
    if (!files::copyFile(folder + name, PathOf(QStringLiteral("o"), name))) failed << name;
  writeAction(*this, ActionCode::FolderCleared, folder);
  return failed;
}

void tdbengine::DeleteDocuments(const QString& kind) {
  const QString folder = PathOf(kind, QString());
  writeAction(*this, ActionCode::DocumentsDeleting, folder);
  // The name decides, not the whole path: a folder named "x.doc" must not
  // cost its other files.
  for (const QString& name : listPlainFiles(folder))
    if (name.contains(QLatin1String(".doc"))) files::removeFile(PathOf(kind, name));
  writeAction(*this, ActionCode::FolderCleared, folder);
}

bool tdbengine::ArchiveDirectory(const QString& kind, const QString& name) {
  if (!IsPlainName(name)) {
    refuseName(name);
    return false;
  }
  const QStringList names = listPlainFiles(PathOf(kind, QString()));
  const QString archive = ArchiveFolder(name);
  if (!files::makeDir(archive)) {
    showError(
        QStringLiteral("Ошибка создания архивной копии! Не удалось создать директорию %1").arg(archive));
    return false;
  }
  // A file leaves its folder only once its copy is safe in the archive.
  const QString folder = PathOf(kind, QString());
  const tablefiles::FolderCopy copy = tablefiles::copyFolderFiles(
      folder, names, [&](const QString&) { return archive + QLatin1Char('\\'); }, false);
  for (const QString& f : copy.copied)
    files::removeFile(folder + f);
  const QStringList& failed = copy.failed;
  writeAction(*this, ActionCode::FolderArchived, archive);
  if (!failed.isEmpty()) {
    showError(QStringLiteral("Ошибка создания архивной копии! ") + failedFilesText(failed));
    return false;
  }
  return true;
}

bool tdbengine::RestoreDirectory(const QString& kind, const QString& name) {
  if (!IsPlainName(name)) {
    refuseName(name);
    return false;
  }
  const QString archive = ArchiveFolder(name);
  if (!files::dirExists(archive)) {
    showError(QStringLiteral("Не найдена директория %1").arg(archive));
    return false;
  }
  // Each table comes back with its memo file as one step; a replacement of
  // it that a crash interrupted is settled or given up first, so that it is
  // never finished later over the copy.
  const QString source = archive + QLatin1Char('\\');
  const QString target = PathOf(kind, QString());
  const QStringList failed = tablefiles::copyFolderFiles(
                                 source, listPlainFiles(source), [&](const QString&) { return target; }, true)
                                 .failed;
  writeAction(*this, ActionCode::ArchiveRestored, archive);
  if (!failed.isEmpty()) {
    showError(QStringLiteral("Ошибка восстановления! ") + failedFilesText(failed));
    return false;
  }
  return true;
}

bool tdbengine::BackupDatabase(int n, const QString& subFolder) {
  const QString failure = QStringLiteral("Ошибка создания резервной копии!");
  if (!isPlainSubFolder(subFolder)) {
    refuseName(subFolder);
    return false;
  }
  // The first level (the date of a copy with a kind); without one this makes
  // the backup root itself.
  const QString firstLevel =
      subFolder.contains(QLatin1Char('\\')) ? subFolder.section(QLatin1Char('\\'), 0, 0) : QString();
  SwitchCampaign(n);
  files::makeDir(CampaignFolder + BackupSubDir + firstLevel);
  const QString backup = BackupFolder(subFolder);
  if (!files::makeDir(backup)) {
    platform::dialogs().message(failure, kError, platform::Buttons::Ok);
    return false;
  }
  // Each table with its memo file as one step: a restore must never read a
  // table of this copy with the memo file of an older one.
  const QString actual = CampaignFolder + ActualSubDir;
  QStringList failed = tablefiles::copyFolderFiles(
                           actual, listPlainFiles(actual), [&](const QString&) { return backup; }, false)
                           .failed;
  const QString regroups = CampaignFolder + ListSubDir + QStringLiteral("regroups.ini");
  if (files::fileExists(regroups) && !files::copyFile(regroups, backup + QStringLiteral("regroups.ini")))
    failed << QStringLiteral("regroups.ini");
  if (!failed.isEmpty()) {
    platform::dialogs().message(failure + QLatin1Char('\n') + failedFilesText(failed), kError,
                                platform::Buttons::Ok);
    return false;
  }
  writeAction(*this, ActionCode::FolderArchived,
              DirOf(CampaignFolder) + BackupSubDir + subFolder + QLatin1Char('\\'));
  return true;
}

bool tdbengine::RestoreDatabase(int n, const QString& subFolder) {
  if (!isPlainSubFolder(subFolder)) {
    refuseName(subFolder);
    return false;
  }
  SwitchCampaign(n);
  const QString backup = BackupFolder(subFolder);
  if (!files::dirExists(backup)) {
    showError(QStringLiteral("Не найдена директория %1").arg(backup));
    return false;
  }
  // As RestoreDirectory: each table with its memo file as one step.
  const QStringList failed = tablefiles::copyFolderFiles(
                                 backup, listPlainFiles(backup),
                                 [&](const QString& name) {
                                   return name.contains(QLatin1String("regroups.ini"))
                                              ? CampaignFolder + ListSubDir
                                              : CampaignFolder + ActualSubDir;
                                 },
                                 true)
                                 .failed;
  if (!failed.isEmpty()) {
    showError(QStringLiteral("Ошибка восстановления! ") + failedFilesText(failed));
    return false;
  }
  return true;
}
