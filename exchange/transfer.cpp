#include "exchange/transfer.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "platform/core/archive.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace files = platform::files;

namespace exchange {

namespace {

const QString kGeneral = QStringLiteral("general");
const QString kFiles = QStringLiteral("files");
const QString kDescriptor = QStringLiteral("auto.ini");
const QString kArchive = QStringLiteral("send.arj");
const QString kSettings = QStringLiteral("settings.ini");
const QString kBranches = QStringLiteral("pubun_p.dbf");

// The scripts' own statuses (data/archiver).
constexpr int kArchiverMissing = 90;
constexpr int kFolderUnreachable = 91;

void journal(tdbengine& engine, int code) {
  if (engine.Journal)
    engine.Journal->WriteAction(static_cast<ActionCode>(code), QString(), engine.OperatorName);
}

QStringList commandLine(const tdbengine& engine, const QString& script) {
  return {QStringLiteral("/bin/sh"), platform::toHostPath(platform::programDir() + script),
          platform::toHostPath(engine.ArcDir())};
}

// When a folder of the archive folder takes the name a file should have
// there (in any case of its letters, as every path is looked up): the text
// that says so and what to do, else nothing.
QString folderInTheWay(const tdbengine& engine, const QString& name) {
  const QString path = engine.PathOf(QStringLiteral("arc"), name);
  if (!files::dirExists(path)) return QString();
  // The folder under its own name, whatever the case asked for.
  const QString own = QFileInfo(platform::toHostPath(path)).fileName();
  return QStringLiteral("в папке архива это имя занято папкой %1; удалите эту папку")
      .arg(engine.PathOf(QStringLiteral("arc"), own));
}

// A member the archiver puts straight into the archive folder as itself: no
// folder part, which it would drop or, written the other way, keep as part of
// a name nothing can delete, and no leading dot, on which it never ends.
bool isPlainMember(const QString& name) {
  return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/')) &&
         !name.contains(QLatin1Char('\\'));
}

// Why a member of a medium's archive may not be unpacked, or nothing. A
// folder (or any entry but a file) would stay in the archive folder, which
// the clearing keeps, and every later medium naming it would fail; so would a
// file whose name a folder there already takes.
QString memberRefusal(const tdbengine& engine, const platform::ArchiveMember& member) {
  if (!isPlainMember(member.name))
    return QStringLiteral("Носитель не принят: в архиве носителя файл с недопустимым именем «%1»")
        .arg(member.name);
  if (!member.isFile)
    return QStringLiteral("Носитель не принят: в архиве носителя «%1» хранится не как файл").arg(member.name);
  if (const QString taken = folderInTheWay(engine, member.name); !taken.isEmpty())
    return QStringLiteral("Носитель не принят: файл «%1» не распаковать, %2").arg(member.name, taken);
  return QString();
}

// Removes a file the writer writes anew. False, after a box naming it, when
// it stays, or when another file still answers to its name (names match
// whatever the case of their letters): the old file would then be read for
// the new one, or go out beside it.
bool removeOld(const QString& path, const QString& where = QString()) {
  if (files::fileExists(path) && !files::removeFile(path)) {
    platform::tell(QStringLiteral("Не удалось удалить файл %1%2").arg(path, where), platform::Icon::Error);
    return false;
  }
  if (files::fileExists(path)) {
    const QString folder = tdbengine::DirOf(path);
    const QString twin = files::listFiles(folder, path.section(QLatin1Char('\\'), -1)).value(0);
    platform::tell(QStringLiteral("Не удалось удалить файл %1%2: этим именем называется и файл %3, чьё имя "
                                  "отличается только регистром букв; удалите его")
                       .arg(path, where, folder + twin),
                   platform::Icon::Error);
    return false;
  }
  return true;
}

// A time limit as the operator reads it: whole minutes, else seconds.
QString durationText(std::chrono::milliseconds limit) {
  if (limit >= std::chrono::minutes(1) && limit % std::chrono::minutes(1) == std::chrono::milliseconds(0))
    return QStringLiteral("%1 мин.").arg(std::chrono::duration_cast<std::chrono::minutes>(limit).count());
  return QStringLiteral("%1 с").arg((limit.count() + 999) / 1000);
}

} // namespace

MediumFile Packed(const QString& kind, const QString& name, const QString& archiveName) {
  return {kind, name, archiveName.isEmpty() ? name : archiveName, kind, false};
}

MediumFile ListedOnly(const QString& name, const QString& filesValue) {
  return {filesValue, name, QString(), filesValue, true};
}

QStringList PackCommandLine(const tdbengine& engine) {
  return commandLine(engine, QStringLiteral("pack.bat"));
}

QStringList UnpackCommandLine(const tdbengine& engine) {
  return commandLine(engine, QStringLiteral("unpack.bat"));
}

bool RunAndWait(const QStringList& commandLine, const QString& failed, std::chrono::milliseconds limit,
                QString* reason) {
  const auto result = platform::runAndWait(commandLine.value(0), commandLine.mid(1), QString(), limit);
  if (result.succeeded()) return true;
  QString text;
  if (!result.started)
    text = QStringLiteral("Архиватор не запущен: %1").arg(result.error);
  else if (result.timedOut)
    text = QStringLiteral("Архиватор не закончил работу за %1 и остановлен").arg(durationText(limit));
  else if (result.crashed)
    text = QStringLiteral("Архиватор завершился аварийно: %1").arg(result.error);
  else if (result.exitCode == kArchiverMissing)
    text = QStringLiteral("Архиватор arj не найден");
  else if (result.exitCode == kFolderUnreachable)
    text = QStringLiteral("Архиватор не нашёл папку архива %1").arg(commandLine.value(2));
  else
    text = failed.arg(result.exitCode);
  platform::tell(text, platform::Icon::Error);
  if (reason) *reason = text;
  return false;
}

QString UnpackMediumArchive(tdbengine& engine) {
  const QString archive = engine.PathOf(QStringLiteral("arc"), kArchive);
  if (!files::fileExists(archive)) return QString();
  QString failure;
  try {
    for (const platform::ArchiveMember& member : platform::archiveMembers(archive)) {
      failure = memberRefusal(engine, member);
      if (!failure.isEmpty()) break;
    }
  } catch (const platform::Error& error) {
    failure = QStringLiteral("Архив носителя повреждён или не читается (%1)").arg(error.message());
  }
  if (!failure.isEmpty()) {
    platform::tell(failure, platform::Icon::Error);
    return failure;
  }
  RunAndWait(UnpackCommandLine(engine), kArchiveUnreadable, platform::kProcessTimeLimit, &failure);
  return failure;
}

QStringList RestoreShortArchiveNames(tdbengine& engine) {
  const QList<QPair<QString, QString>> shortNames{{QStringLiteral("rpersons"), QStringLiteral("rupersons")},
                                                  {QStringLiteral("kpersons"), QStringLiteral("kdpersons")}};
  QStringList failures;
  for (const auto& [shortName, longName] : shortNames) {
    if (!files::fileExists(engine.PathOf(QStringLiteral("arc"), shortName + QStringLiteral(".dbf"))))
      continue;
    for (const QString& ext : {QStringLiteral(".dbf"), QStringLiteral(".dbt")}) {
      const QString from = engine.PathOf(QStringLiteral("arc"), shortName + ext);
      const QString to = engine.PathOf(QStringLiteral("arc"), longName + ext);
      if (const QString failed = files::copyIfPresent(from, to); !failed.isEmpty()) failures << failed;
    }
  }
  return failures;
}

QStringList UnsoundMediumFiles(const platform::IniFile& descriptor) {
  QStringList unsound;
  for (const QString& key : descriptor.readSection(kFiles)) {
    const QString value = descriptor.readString(kFiles, key, QStringLiteral("t"));
    const bool knownKind = value.isEmpty() || value == QLatin1String("a") || value == QLatin1String("l") ||
                           value == QLatin1String("t");
    if (!tdbengine::IsPlainName(key) || !knownKind) unsound << key + QLatin1Char('=') + value;
  }
  return unsound;
}

bool WriteTransferMedium(tdbengine& engine, const MediumSpec& spec, const QString& medium,
                         const DivisionPart& division) {
  // A data medium is read through its archive, which packs what exists of
  // the list; a set-up medium may carry its files beside it only.
  const bool toPack = std::any_of(spec.files.begin(), spec.files.end(), [&](const MediumFile& file) {
    return !file.listedOnly && files::fileExists(engine.PathOf(file.kind, file.name));
  });
  if (spec.importFlag != QLatin1String("no") && !toPack) {
    platform::tell(kNothingToTransfer, platform::Icon::Warning);
    return false;
  }
  // The descriptor is written into a folder that holds none: one kept there
  // would be updated, not replaced, and go out with its stale keys.
  const QString descriptorPath = engine.PathOf(QStringLiteral("t"), kDescriptor);
  if (!removeOld(descriptorPath)) return false;
  // An old descriptor or archive must not outlive a failed write beside new files.
  for (const QString& name : {kDescriptor, kArchive})
    if (!removeOld(medium + name, QStringLiteral(" на носителе"))) return false;
  // A file left from an earlier medium would be packed into this one; the
  // clearing names what it could not delete.
  if (!engine.ClearDirectory(QStringLiteral("arc"))) return false;
  for (const MediumFile& file : spec.files) {
    if (file.listedOnly) continue;
    const QString from = engine.PathOf(file.kind, file.name);
    const QString to = engine.PathOf(QStringLiteral("arc"), file.archiveName);
    if (!files::fileExists(from)) continue;
    if (QString why; !files::copyFile(from, to, &why)) {
      // A folder in the way is the reason the operator can act on.
      if (const QString taken = folderInTheWay(engine, file.archiveName); !taken.isEmpty()) why = taken;
      platform::tell(files::copyFailureText(from, to, why), platform::Icon::Error);
      return false;
    }
  }
  QStringList toMedium{kSettings};
  if (spec.withBranches) toMedium << kBranches;
  for (const QString& name : toMedium) {
    const QString from = engine.PathOf(QStringLiteral("l"), name);
    if (const QString failed = files::copyIfPresent(from, medium + name); !failed.isEmpty()) {
      platform::tell(failed, platform::Icon::Error);
      return false;
    }
  }
  {
    platform::IniFile descriptor(descriptorPath);
    descriptor.beginUpdate();
    descriptor.writeString(kGeneral, QStringLiteral("auto"), spec.role);
    descriptor.writeString(kGeneral, QStringLiteral("import"), spec.importFlag);
    if (!division.table.isEmpty()) descriptor.writeString(kGeneral, kDivisionPartKey, division.table);
    if (division.wholeRows) descriptor.writeString(kGeneral, kDivisionRowsKey, QStringLiteral("yes"));
    for (const MediumFile& file : spec.files)
      descriptor.writeString(kFiles, file.name, file.filesValue);
    descriptor.endUpdate();
  }
  if (!RunAndWait(PackCommandLine(engine))) return false;
  const QString archive = engine.PathOf(QStringLiteral("arc"), kArchive);
  if (toPack && !files::fileExists(archive)) {
    platform::tell(QStringLiteral("Архив %1 не создан, носитель не записан").arg(archive),
                   platform::Icon::Error);
    return false;
  }
  if (const QString failed = files::copyIfPresent(archive, medium + kArchive); !failed.isEmpty()) {
    platform::tell(failed, platform::Icon::Error);
    return false;
  }
  if (const QString failed = files::copyOrFailure(descriptorPath, medium + kDescriptor); !failed.isEmpty()) {
    platform::tell(failed, platform::Icon::Error);
    return false;
  }
  // After the medium is complete: the settings.ini it carries keeps the role
  // the machine had before, and a failed write leaves the role alone.
  if (spec.ownRoleMain) CampaignSettings::of(engine).setMachineRole(MachineRole::Main);
  platform::tell(spec.doneText, platform::Icon::Information);
  journal(engine, spec.journalCode);
  return true;
}

std::optional<QString> ReadSetupMedium(tdbengine& engine, const MediumChooser& choose, bool restoreShortNames,
                                       const WriterFiles& writerFiles, QString* mediumFolder) {
  const QString medium = choose(QStringLiteral("Выбор места загрузки"));
  if (medium.isEmpty()) return std::nullopt;
  if (mediumFolder) *mediumFolder = medium;
  if (!files::fileExists(medium + kDescriptor)) {
    platform::tell(QStringLiteral("На носителе необходимых сведений не найдено"), platform::Icon::Error);
    return std::nullopt;
  }
  if (tdbengine::ReadCampaignName(medium + kSettings) !=
      tdbengine::ReadCampaignName(engine.PathOf(QStringLiteral("l"), kSettings))) {
    platform::tell(QStringLiteral("Носитель создан для другой избирательной кампании!"),
                   platform::Icon::Error);
    return std::nullopt;
  }
  const QString descriptorPath = engine.PathOf(QStringLiteral("t"), kDescriptor);
  if (const QString failed = files::copyOrFailure(medium + kDescriptor, descriptorPath); !failed.isEmpty()) {
    platform::tell(failed, platform::Icon::Error);
    return std::nullopt;
  }
  // A file left from an earlier medium would be read as this one's.
  if (!engine.ClearDirectory(QStringLiteral("arc"))) return std::nullopt;
  const QString archive = engine.PathOf(QStringLiteral("arc"), kArchive);
  if (const QString failed = files::copyIfPresent(medium + kArchive, archive); !failed.isEmpty()) {
    platform::tell(failed, platform::Icon::Error);
    return std::nullopt;
  }
  if (!UnpackMediumArchive(engine).isEmpty()) return std::nullopt;
  // A table restored only in part would be set up as if the medium held none.
  if (restoreShortNames) {
    if (const QStringList failures = RestoreShortArchiveNames(engine); !failures.isEmpty()) {
      platform::tell(failures.first(), platform::Icon::Error);
      return std::nullopt;
    }
  }
  const platform::IniFile descriptor(descriptorPath);
  const QString importFlag = descriptor.readString(kGeneral, QStringLiteral("import"), QStringLiteral("no"));
  const QString role = descriptor.readString(kGeneral, QStringLiteral("auto"), MachineRole::None);
  if (importFlag != QLatin1String("no")) {
    platform::tell(QStringLiteral("Носитель НЕ содержит файлов настройки!"), platform::Icon::Error);
    return std::nullopt;
  }
  // Only what the role's writer lists: a settings.ini or another file in
  // its place could set the machine up for something else.
  const QList<MediumFile> written = writerFiles(role);
  QStringList unsound = UnsoundMediumFiles(descriptor);
  QSet<QString> fromMediumFolder;
  for (const MediumFile& file : written)
    if (file.listedOnly) fromMediumFolder.insert(file.name.toLower());
  for (const QString& key : descriptor.readSection(kFiles)) {
    const QString value = descriptor.readString(kFiles, key, QString());
    const bool listed = std::any_of(written.begin(), written.end(), [&](const MediumFile& file) {
      return file.name.compare(key, Qt::CaseInsensitive) == 0 && file.filesValue == value;
    });
    const QString line = key + QLatin1Char('=') + value;
    if (!listed && !unsound.contains(line)) unsound << line;
  }
  if (!unsound.isEmpty()) {
    platform::tell(QStringLiteral("Носитель не принят: недопустимые строки [files] в auto.ini:\n") +
                       unsound.join(QLatin1Char('\n')),
                   platform::Icon::Error);
    return std::nullopt;
  }
  journal(engine, static_cast<int>(ActionCode::MachineSetUp));
  for (const QString& key : descriptor.readSection(kFiles)) {
    // Files that travel beside the archive are never taken from inside it.
    if (fromMediumFolder.contains(key.toLower())) continue;
    QString kind = descriptor.readString(kFiles, key, QStringLiteral("t"));
    if (kind.isEmpty()) kind = QStringLiteral("t");
    const QString from = engine.PathOf(QStringLiteral("arc"), key);
    const QString to = engine.PathOf(kind, key);
    if (const QString failed = files::copyIfPresent(from, to); !failed.isEmpty()) {
      platform::tell(failed + QStringLiteral(". Настройка с носителя не выполнена."), platform::Icon::Error);
      return std::nullopt;
    }
  }
  return role;
}

} // namespace exchange
