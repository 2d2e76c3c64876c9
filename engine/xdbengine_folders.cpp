// Folder maintenance, archives and backups: operations that act on every
// plain file of one folder at once.
#include "engine/xdbengine.h"

#include "engine/aftersave.h"
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"

#include <QRegularExpression>

namespace files = platform::files;

namespace {

const QString kError = QStringLiteral("Ошибка!");
const QString kOut = QStringLiteral("o");

// The key of [databasedirs] that gives the folder of a kind.
QString folderKeyOf(const QString& kind) {
  if (kind == QLatin1String("o")) return QStringLiteral("outdir");
  if (kind == QLatin1String("d")) return QStringLiteral("docdir");
  return QStringLiteral("databasedir");
}

// A file a removal left in its folder, and why.
struct RefusedFile {
  QString name;
  QString reason;
};

// Removes the named files of a folder, each table before its memo file: a
// memo file stays while its table does (kept, or not removable), so that no
// table is ever left without it. The files that stayed against the caller's
// wish, memo files kept with their tables included, each with its reason.
QList<RefusedFile> removeFolderFiles(const QString& folder, const QStringList& names,
                                     const QStringList& keep) {
  const QLatin1StringView memoExtension(".dbt");
  QStringList memos;
  QList<RefusedFile> failed;
  const auto stayed = [&failed](const QString& name) {
    return std::any_of(failed.cbegin(), failed.cend(),
                       [&](const RefusedFile& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
  };
  // By the host's own name: a file unpacked from a foreign archive may hold a
  // "\" in its name, which a Windows path would take for a separator.
  for (const QString& name : names) {
    if (keep.contains(name, Qt::CaseInsensitive)) continue;
    QString why;
    if (name.endsWith(memoExtension, Qt::CaseInsensitive))
      memos << name;
    else if (!files::removeFileIn(folder, name, why))
      failed.append({name, why});
  }
  for (const QString& memo : memos) {
    const QString table = memo.chopped(memoExtension.size()) + QStringLiteral(".dbf");
    const bool tableKept =
        keep.contains(table, Qt::CaseInsensitive) && names.contains(table, Qt::CaseInsensitive);
    QString why;
    if (stayed(table))
      failed.append({memo, QStringLiteral("остается при таблице %1").arg(table)});
    else if (!tableKept && !files::removeFileIn(folder, memo, why))
      failed.append({memo, why});
  }
  return failed;
}

// "name (reason)" of each file a removal left, for a box.
QString refusedFilesText(const QList<RefusedFile>& refused) {
  QStringList texts;
  for (const RefusedFile& f : refused)
    texts << (f.reason.isEmpty() ? f.name : QStringLiteral("%1 (%2)").arg(f.name, f.reason));
  return texts.join(QStringLiteral(", "));
}

// What a clearing of a folder goes through: its plain files, and its links to
// folders, which are names of this folder too (removed as names, the folders
// they point at untouched).
QStringList clearedNames(const QString& folder) {
  QStringList names = tablefiles::plainFiles(folder);
  for (const QString& link : files::listFolderLinks(folder))
    if (!link.startsWith(QLatin1Char('.'))) names << link;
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

// Restores every plain file of a folder (ending in a backslash) into the
// folders `targetOf` gives (`targets`), all as one step
// (tablefiles::copyFolderWhole); what a crash left of an earlier step there
// is settled first. `changed` runs once the files are in place. A failure
// before changes nothing and its box says so; a replacement left to the next
// open of its table is told as in the other saves. Once the files are in,
// what the campaign's earlier saves left waiting would follow data that are
// gone: it goes.
bool restoreFiles(tdbengine& engine, const QString& source, const QStringList& targets,
                  const std::function<QString(const QString& name)>& targetOf,
                  const std::function<void()>& changed = {}) {
  // What stays unsettled here is no obstacle: the copy settles each source
  // again, and overwrites a target whose replacement cannot be settled.
  tablefiles::settleFolders(QStringList{source} + targets);
  const tablefiles::WholeFolderCopy restore =
      tablefiles::copyFolderWhole(source, tablefiles::plainFiles(source), targetOf);
  if (!restore.done) {
    showError(QStringLiteral("Ошибка восстановления! ") + failedFilesText(restore.failed) +
              QStringLiteral(". Ничего не восстановлено."));
    return false;
  }
  aftersave::forgetCampaign(engine);
  if (changed) changed();
  if (!restore.pending.isEmpty()) tablefiles::tellPending(restore.pending);
  return true;
}

// The mark an archive leaves in its campaign's list folder from before its
// files leave their folder until its journal record is written (hidden, so
// that no listing of the folder takes it): a stop there leaves the folder
// part-cleared, or emptied without the record, with the archive whole, and
// the next start tells so. Its lines: the archive folder, the folder
// emptied and the operator.
QString archiveMarkOf(const tdbengine& engine, const QString& campaign) {
  return tdbengine::DirOf(campaign) + tdbengine::DirOf(engine.ListSubDir) +
         QStringLiteral(".archive~leaving");
}

// Whether the journal's latest record is this one: an archive stopped just
// after its record and before its mark went has it there already.
bool journalEndsWith(const TLog& journal, ActionCode code, const QString& target) {
  const QString path = journal.LogFolder + QStringLiteral("log.dbf");
  if (!files::fileExists(path)) return false;
  settleJournal(path);
  platform::Table table(path);
  table.setReadOnly(true);
  table.open();
  if (table.isEmpty()) return false;
  table.last();
  return table.fieldByName(QStringLiteral("ACTN_CODE"))->asInteger() == int(code) &&
         table.fieldByName(QStringLiteral("ACTN_TRGT"))->asString() == target;
}

// Tells of an archive of campaign n that a stop cut short once its copy was
// whole, by what its folder holds: the files still there, which stay (nothing
// more is removed without the operator); or none, and then the archive's
// journal record is written, as the archive would have. The mark goes once
// told, or stays while the record cannot be written.
void tellArchiveCutShort(const tdbengine& engine, int n) {
  const QString mark = archiveMarkOf(engine, engine.CampaignFolderOf(n));
  if (!files::fileExists(mark)) return;
  QStringList lines;
  try {
    lines = QString::fromUtf8(files::readFile(mark)).split(QLatin1Char('\n'));
  } catch (const platform::Error&) {
    // named by the box below all the same
  }
  const QString archive = lines.value(0).trimmed();
  QString folder = lines.value(1).trimmed();
  // The folder that the archive command empties, should the mark not say.
  if (folder.isEmpty()) folder = engine.CampaignFolderOf(n) + engine.ActualSubDir;
  const QString cutShort = QStringLiteral("Перенос сведений кампании %1 в архив %2 был прерван")
                               .arg(engine.CampaignNameForBox(n),
                                    archive.isEmpty() ? QStringLiteral("(имя не прочитано)") : archive);
  const QStringList left = tablefiles::plainFiles(folder);
  bool told = true;
  if (!left.isEmpty()) {
    showError(cutShort + QStringLiteral(". Архив создан полностью; в папке %1 остались файлы: %2. Они не "
                                        "удалялись: удалите их или восстановите сведения из архива.")
                             .arg(folder, left.join(QStringLiteral(", "))));
  } else {
    QString text = cutShort + QStringLiteral(" на последнем шаге. Архив создан полностью; все файлы из папки "
                                             "%1 перенесены в него.")
                                  .arg(folder);
    if (!archive.isEmpty() && engine.Journal) {
      const QString campaign = engine.CampaignFolderOf(n);
      TLog journal(nullptr, campaign + engine.LogSubDir, campaign + engine.ListSubDir);
      const QString oper = lines.value(2).trimmed();
      try {
        if (!journalEndsWith(journal, ActionCode::FolderArchived, archive))
          journal.WriteAction(ActionCode::FolderArchived, archive,
                              oper.isEmpty() ? engine.OperatorName : oper);
      } catch (const platform::Error& e) {
        text += QStringLiteral(" Запись об этом в журнал не сделана: %1. Она будет сделана при следующем "
                               "запуске.")
                    .arg(e.message());
        told = false;
      }
    }
    platform::tell(text, told ? platform::Icon::Information : platform::Icon::Warning);
  }
  if (!told) return;
  files::removeFile(mark);
  files::flushFolder(tdbengine::DirOf(mark));
}

// A folder of the program's data, as the host resolves it, and whether the
// folders under it are data too.
struct DataFolder {
  QString path;
  bool withSubFolders;
};

// Whether path is the folder or lies under it (host paths, resolved).
bool sameOrUnder(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// The folders whose files the clearing of an out folder must never take:
// the data root (and the folder of the main settings file in use), the
// install, documents and program folders, the program's clean folder (the
// plug-in's templates) with all under it, and every campaign the program
// knows (the three it always installs and backs up, those of [campaigns],
// and the stem the journal starts in) with each of its folders, archives and
// backups included, and all that lies under them. The program may live in
// the data root, so its other sub-folders (the out folder among them) are
// not data.
QList<DataFolder> dataFolders(const tdbengine& engine) {
  QStringList single{tdbengine::DataRoot(), tdbengine::DirOf(engine.MainIniPath), tdbengine::InstallFolder(),
                     engine.PathOf(QStringLiteral("d"), QString())};
  QStringList whole;
  try {
    const QString program = platform::programDir();
    single << program;
    whole << program + QStringLiteral("clean\\");
  } catch (const platform::Error&) {
    // a program outside every drive shares no folder with the out folder
  }
  QList<int> campaigns = QList<int>{0} + tdbengine::InstalledCampaigns();
  const MainSettings main(engine.MainIniPath);
  for (const QString& name : main.campaignNames()) {
    const int n = main.campaignNumber(name, CampaignNumberReader::SelectCampaign);
    if (n > 0 && !campaigns.contains(n)) campaigns << n;
  }
  for (int n : campaigns) {
    const QString campaign = engine.CampaignFolderOf(n);
    whole << campaign;
    for (const QString* sub :
         {&engine.CleanSubDir, &engine.ActualSubDir, &engine.SortSubDir, &engine.TrashSubDir,
          &engine.ArcSubDir, &engine.ListSubDir, &engine.LogSubDir, &engine.BackupSubDir})
      whole << tdbengine::DirOf(campaign) + tdbengine::DirOf(*sub);
  }
  QList<DataFolder> folders;
  const auto add = [&folders](const QString& folder, bool withSubFolders) {
    if (!platform::hasDriveRoot(folder)) return; // nothing it names for certain
    try {
      folders.append({platform::resolvedHostPath(folder), withSubFolders});
    } catch (const platform::Error&) {
      // on no drive: no folder the out folder could be
    }
  };
  for (const QString& folder : single)
    add(folder, false);
  for (const QString& folder : whole)
    add(folder, true);
  return folders;
}

// Whether the clearing would take files of the program's data: the out folder
// is one of its folders, lies under a campaign's, or holds any of them.
bool isDataFolder(const QString& outFolder, const QList<DataFolder>& folders) {
  const QString out = platform::resolvedHostPath(outFolder);
  for (const DataFolder& data : folders)
    if (sameOrUnder(data.path, out) || (data.withSubFolders && sameOrUnder(out, data.path))) return true;
  return false;
}

} // namespace

QString tdbengine::CampaignNameForBox(int n) const {
  const MainSettings main(MainIniPath);
  for (const QString& name : main.campaignNames())
    if (main.campaignNumber(name, CampaignNumberReader::SelectCampaign) == n)
      return QStringLiteral("«%1»").arg(name);
  return QStringLiteral("в папке %1").arg(CampaignFolderOf(n));
}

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

bool tdbengine::OutFolderReady(OutFolderUse use, const QString& consequence) const {
  const QString folder = PathOf(kOut, QString());
  QString reason;
  // Anything but a full path ("out\", "c:out\", "\\?\c:\...") names a folder
  // that hangs on the current one, or one the program cannot tell: each
  // command stops here, before it has changed anything.
  if (!platform::hasDriveRoot(folder)) {
    reason = QStringLiteral("Папка выгрузки «%1» не задана полным путём: проверьте ключ outdir раздела "
                            "[databasedirs] главного файла настроек.")
                 .arg(folder);
  } else {
    try {
      if (use == OutFolderUse::Filled && !files::dirExists(folder)) {
        const QString bare = folder.endsWith(QLatin1Char('\\')) ? folder.chopped(1) : folder;
        reason = (files::fileExists(bare) ? QStringLiteral("На месте папки выгрузки %1 находится файл.")
                                          : QStringLiteral("Папка выгрузки %1 не найдена."))
                     .arg(folder);
      } else if (isDataFolder(folder, dataFolders(*this))) {
        reason = QStringLiteral("Папка выгрузки %1 — папка данных программы.").arg(folder);
      }
    } catch (const platform::Error& e) {
      // On a drive that is not mapped: there is no such folder to work in.
      reason = e.message() + QLatin1Char('.');
    }
  }
  if (reason.isEmpty()) return true;
  platform::dialogs().message(reason + QLatin1Char(' ') + consequence, platform::kListsCaption,
                              platform::Buttons::Ok, platform::Icon::Error);
  return false;
}

bool tdbengine::ClearDirectory(const QString& kind, const QStringList& keep) {
  const QString folder = PathOf(kind, QString());
  // An empty or relative folder would name whatever folder is current.
  if (!platform::hasDriveRoot(folder)) {
    showError(QStringLiteral("Папка «%1» не задана полным путём: проверьте ключ %2 раздела [databasedirs] "
                             "главного файла настроек. Файлы не удалены.")
                  .arg(folder, folderKeyOf(kind)));
    return false;
  }
  // The last line of defence for every caller: the commands ask first, so
  // that they can stop before they change anything else.
  if (kind == kOut && !OutFolderReady(OutFolderUse::Cleared, QStringLiteral("Файлы не удалены.")))
    return false;
  const QList<RefusedFile> failed = removeFolderFiles(folder, clearedNames(folder), keep);
  // What the campaign's saves left waiting would write into the emptied
  // folder from tables that are gone.
  if (kind == QLatin1String("a")) aftersave::forgetCampaign(*this);
  writeAction(*this, ActionCode::FolderCleared, folder);
  if (failed.isEmpty()) return true;
  // Each file once, with the reason the system gave: the operator can mend
  // that (a protected file, a folder in its place) and clear again.
  showError(QStringLiteral("Не удалось удалить файлы из папки %1: %2").arg(folder, refusedFilesText(failed)));
  return false;
}

QStringList tdbengine::CopyFolderToOut(const QString& folder) {
  QStringList failed;
  for (const QString& name : tablefiles::plainFiles(folder))
    if (!files::copyFile(folder + name, PathOf(QStringLiteral("o"), name))) failed << name;
  writeAction(*this, ActionCode::FolderCleared, folder);
  return failed;
}

bool tdbengine::DeleteDocuments(const QString& kind) {
  const QString folder = PathOf(kind, QString());
  // The commands ask first; this is the last line of defence, as for the clearing.
  if (kind == kOut && !OutFolderReady(OutFolderUse::Cleared, QStringLiteral("Файлы не удалены.")))
    return false;
  if (!platform::hasDriveRoot(folder)) return false;
  writeAction(*this, ActionCode::DocumentsDeleting, folder);
  // The name decides, not the whole path: a folder named "x.doc" must not
  // cost its other files.
  QList<RefusedFile> failed;
  for (const QString& name : clearedNames(folder)) {
    QString why;
    if (name.contains(QLatin1String(".doc")) && !files::removeFileIn(folder, name, why))
      failed.append({name, why});
  }
  writeAction(*this, ActionCode::FolderCleared, folder);
  if (failed.isEmpty()) return true;
  // A document left behind would be gathered with those made next.
  showError(QStringLiteral("Не удалось удалить файлы из папки %1: %2").arg(folder, refusedFilesText(failed)));
  return false;
}

bool tdbengine::ArchiveDirectory(const QString& kind, const QString& name) {
  if (!IsPlainName(name)) {
    refuseName(name);
    return false;
  }
  const QStringList names = tablefiles::plainFiles(PathOf(kind, QString()));
  const QString archive = ArchiveFolder(name);
  if (QString why; !files::makeDir(archive, &why)) {
    showError(QStringLiteral("Ошибка создания архивной копии! Не удалось создать директорию %1: %2")
                  .arg(archive, why));
    return false;
  }
  // The files go into the archive as one step over an earlier archive of
  // the name (tablefiles::copyFolderWhole), and leave their folder only once
  // all of them are in place there.
  const QString folder = PathOf(kind, QString());
  const QString archiveFolder = archive + QLatin1Char('\\');
  tablefiles::settleFolders({folder, archiveFolder});
  const tablefiles::WholeFolderCopy copy =
      tablefiles::copyFolderWhole(folder, names, [&](const QString&) { return archiveFolder; });
  if (!copy.done || !copy.pending.isEmpty()) {
    showError(QStringLiteral("Ошибка создания архивной копии! ") +
              (copy.done ? copy.pending : failedFilesText(copy.failed)));
    return false;
  }
  // A stop from here until the journal record is written (or a record that
  // fails) leaves the folder part-cleared or emptied without its record: the
  // mark lets the next start say which, and write the record once the folder
  // is empty.
  const QString mark = archiveMarkOf(*this, CampaignFolder);
  try {
    files::saveFileAtomic(
        mark,
        (QStringList{archive, folder, OperatorName}.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  } catch (const platform::Error& e) {
    showError(QStringLiteral("Архив %1 создан, но файлы из папки %2 не удалены: %3")
                  .arg(archive, folder, e.message()));
    return false;
  }
  // What cannot leave stays, a table with its memo file; the clearing of
  // the folder that follows names it.
  removeFolderFiles(folder, copy.copied, {});
  writeAction(*this, ActionCode::FolderArchived, archive);
  files::removeFile(mark);
  files::flushFolder(DirOf(mark));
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
  const QString source = archive + QLatin1Char('\\');
  const QString target = PathOf(kind, QString());
  return restoreFiles(
      *this, source, {target}, [&](const QString&) { return target; },
      [&] { writeAction(*this, ActionCode::ArchiveRestored, archive); });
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
  if (QString why; !files::makeDir(backup, &why)) {
    platform::dialogs().message(
        failure + QStringLiteral(" Не удалось создать папку %1: %2").arg(backup.chopped(1), why), kError,
        platform::Buttons::Ok);
    return false;
  }
  // All files as one step over an earlier copy of the name: a restore must
  // never read a copy mixed from two moments, nor a table of this copy with
  // the memo file of an older one. A copy that fails leaves the earlier one.
  const QString actual = CampaignFolder + ActualSubDir;
  const QString list = CampaignFolder + ListSubDir;
  tablefiles::settleFolders({actual, list, backup});
  const tablefiles::WholeFolderCopy copy = tablefiles::copyFolderWhole(
      actual, tablefiles::plainFiles(actual), [&](const QString&) { return backup; },
      {list + QStringLiteral("regroups.ini")});
  if (!copy.done) {
    platform::dialogs().message(failure + QLatin1Char('\n') + failedFilesText(copy.failed), kError,
                                platform::Buttons::Ok);
    return false;
  }
  // Past its commit the copy stands; a rename left to the next settling is
  // told as in the saves.
  if (!copy.pending.isEmpty()) tablefiles::tellPending(copy.pending);
  writeAction(*this, ActionCode::FolderArchived,
              DirOf(CampaignFolder) + BackupSubDir + subFolder + QLatin1Char('\\'));
  return true;
}

tdbengine::UnsettledFiles tdbengine::SettleCampaignFolders(int n) const {
  const QString campaign = CampaignFolderOf(n);
  UnsettledFiles unsettled;
  unsettled.own = tablefiles::settleFolders({campaign + ActualSubDir, campaign + ListSubDir});
  // The archives, the copies of a day and the copies of each kind under them.
  QStringList copies;
  const QString archives = DirOf(campaign) + DirOf(ArcSubDir);
  for (const QString& archive : files::listDirs(archives))
    copies << archives + archive + u'\\';
  const QString backups = campaign + BackupSubDir;
  for (const QString& day : files::listDirs(backups)) {
    copies << backups + day + u'\\';
    for (const QString& kind : files::listDirs(backups + day + u'\\'))
      copies << backups + day + u'\\' + kind + u'\\';
  }
  for (const QString& copy : copies)
    if (QStringList left = tablefiles::settleFolders({copy}); !left.isEmpty()) {
      // A table of a group stays for the same cause as the group's other files.
      left.removeDuplicates();
      unsettled.copies.append({copy, left});
    }
  return unsettled;
}

bool tdbengine::SettleCampaigns(const QList<int>& campaigns) {
  QStringList own;
  QStringList copies;
  for (int n : campaigns) {
    const UnsettledFiles left = SettleCampaignFolders(n);
    own << left.own;
    for (const auto& [folder, names] : left.copies)
      copies << QStringLiteral("Папка копии %1: %2").arg(folder, names.join(QStringLiteral("; ")));
    tellArchiveCutShort(*this, n);
  }
  // A table of a group stays for the same cause as the group's other files.
  own.removeDuplicates();
  QStringList parts;
  if (!own.isEmpty())
    parts << QStringLiteral("Не удалось завершить прерванную запись файлов:\n") +
                 own.join(QLatin1Char('\n')) +
                 QStringLiteral(
                     "\nЭти файлы остаются в прежнем виде. Устраните причину и запустите программу "
                     "снова.");
  // A copy is read only by its restore, which refuses it while it is so; the
  // campaign's own files are whole without it.
  if (!copies.isEmpty())
    parts << QStringLiteral("Не удалось завершить прерванную запись копий сведений:\n") +
                 copies.join(QLatin1Char('\n')) +
                 QStringLiteral("\nЭти копии остаются в прежнем виде; сведения из них не восстанавливаются, "
                                "пока причина не устранена.");
  if (!parts.isEmpty()) showError(parts.join(QStringLiteral("\n\n")));
  return own.isEmpty();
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
  const QString list = CampaignFolder + ListSubDir;
  const QString actual = CampaignFolder + ActualSubDir;
  return restoreFiles(*this, backup, {actual, list}, [&](const QString& name) {
    return name.contains(QLatin1String("regroups.ini")) ? list : actual;
  });
}
