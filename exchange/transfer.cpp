// The steps every medium command shares: the medium folder's choice, the
// archiver's runs and what their statuses mean, the unpacking of a medium's
// archive and the checks of a medium's files. The writer is in
// mediumwriter.cpp, the set-up from a medium in mediumsetup.cpp; what the
// three have in common is declared in mediumparts.h.

#include "exchange/transfer.h"

#include "engine/mediumfolder.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "exchange/mediumparts.h"
#include "platform/core/archive.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/tablereplace.h"

#include <QFileInfo>

#include <algorithm>

namespace files = platform::files;

namespace exchange {

namespace {

// The scripts' own statuses (data/archiver).
constexpr int kArchiverMissing = 90;
constexpr int kFolderUnreachable = 91;
// The archiver's statuses that say why it stopped. A cut write is this
// machine's (a full disk, a write error); a spoiled byte, a damaged
// envelope and a file that is no archive are the medium's. A fatal error
// and a file it could not open may be either: a truncated archive, or a
// folder or a full disk where a member goes.
constexpr int kArchiverFatal = 2;
constexpr int kArchiverSpoiledByte = 3;
constexpr int kArchiverDamaged = 4;
constexpr int kArchiverWriteCut = 5;
constexpr int kArchiverCannotOpen = 6;
constexpr int kArchiverNoArchive = 9;

QStringList commandLine(const tdbengine& engine, const QString& script) {
  return {QStringLiteral("/bin/sh"), platform::toHostPath(platform::programDir() + script),
          platform::toHostPath(engine.ArcDir())};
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
  if (const QString taken =
          folderInTheWay(engine.PathOf(QStringLiteral("arc"), QString()), member.name, kInArchiveFolder);
      !taken.isEmpty())
    return QStringLiteral("Носитель не принят: файл «%1» не распаковать, %2").arg(member.name, taken);
  return QString();
}

// A time limit as the operator reads it: whole minutes, else seconds.
QString durationText(std::chrono::milliseconds limit) {
  if (limit >= std::chrono::minutes(1) && limit % std::chrono::minutes(1) == std::chrono::milliseconds(0))
    return QStringLiteral("%1 мин.").arg(std::chrono::duration_cast<std::chrono::minutes>(limit).count());
  return QStringLiteral("%1 с").arg((limit.count() + 999) / 1000);
}

// The room the unpacked members need in the archive folder and the room it
// has, measured before the archiver runs.
struct UnpackRoom {
  qint64 needed = 0;
  std::optional<qint64> free; // none when it cannot be told
};

// An exit status of the unpacking, told as the operator can act on it: a
// cut write as this machine's folder, a damaged archive as the medium's, and
// an error that may be either as the machine's only when the members do not
// fit. The machine's working folders are not touched yet.
QString unpackStatusText(const tdbengine& engine, int status, const UnpackRoom& room) {
  const QString arc = engine.PathOf(QStringLiteral("arc"), QString());
  QString text;
  switch (status) {
  case kArchiverWriteCut:
    text = QStringLiteral("Архив носителя не распакован: папка архива %1 на этом компьютере переполнена или "
                          "недоступна для записи (код архиватора %2)")
               .arg(arc)
               .arg(status);
    break;
  case kArchiverSpoiledByte:
  case kArchiverDamaged:
  case kArchiverNoArchive:
    text = kArchiveUnreadable.arg(status);
    break;
  case kArchiverFatal:
  case kArchiverCannotOpen:
    text = room.free && room.needed > *room.free
               ? QStringLiteral("Архив носителя не распакован: в папке архива %1 на этом компьютере "
                                "недостаточно места, нужно %2 байт, свободно %3 байт (код архиватора %4)")
                     .arg(arc)
                     .arg(room.needed)
                     .arg(*room.free)
                     .arg(status)
               : kArchiverFailed.arg(status);
    break;
  default:
    text = kArchiverFailed.arg(status);
  }
  return text + kNothingChanged;
}

// The archiver ends with status 0 also when a full disk cut the last write
// of a file short (a small file loses it as it is closed): the members, as
// they are in the archive folder, against their sizes and check sums. One
// missing beside others unpacked counts as cut short; when none is there the
// readers tell the medium that brought nothing. The text that names those
// unpacked short, or nothing.
QString unpackedShort(const tdbengine& engine, const QList<platform::ArchiveMember>& members) {
  QStringList cut;
  QStringList missing;
  for (const platform::ArchiveMember& member : members) {
    const QString path = engine.PathOf(QStringLiteral("arc"), member.name);
    if (!files::fileExists(path)) {
      missing << member.name;
      continue;
    }
    if (!packedFromFile(member, path)) cut << member.name;
  }
  if (missing.size() < members.size()) cut << missing;
  if (cut.isEmpty()) return QString();
  return QStringLiteral(
             "Архив носителя не распакован: в папке архива %1 на этом компьютере файлы распакованы не "
             "полностью: %2 (папка переполнена?)")
             .arg(engine.PathOf(QStringLiteral("arc"), QString()), cut.join(QStringLiteral(", "))) +
         kNothingChanged;
}

} // namespace

void journal(tdbengine& engine, int code) {
  if (engine.Journal)
    engine.Journal->WriteAction(static_cast<ActionCode>(code), QString(), engine.OperatorName);
}

// When a folder of `folder` takes the name a file should have there (in any
// case of its letters, as every path is looked up): the text that says so
// and what to do, else nothing.
QString folderInTheWay(const QString& folder, const QString& name, const QString& where) {
  for (const QString& own : files::listDirs(folder))
    if (own.compare(name, Qt::CaseInsensitive) == 0)
      return QStringLiteral("%1 это имя занято папкой %2; удалите эту папку").arg(where, folder + own);
  return QString();
}

// Why no file can be made in or removed from a folder the writer writes
// into (`into` says which), or nothing.
QString folderRefusal(const QString& folder, const QString& into) {
  QString why;
  try {
    why = platform::folderObstacle(platform::toHostPath(folder));
  } catch (const platform::Error& error) {
    why = error.message();
  }
  return why.isEmpty() ? QString()
                       : QStringLiteral("Не удалось записать файлы %1 %2: %3").arg(into, folder, why);
}

// Why a file the writer removes or rewrites (host path; a file in the
// archive folder may hold a "\" in its name) would refuse it, or nothing. A
// folder under its name is named as a folder elsewhere.
QString fileRefusal(const QString& hostPath) {
  return QFileInfo(hostPath).isFile() ? platform::replaceObstacle(hostPath) : QString();
}

// Why a run of the archiver failed, or nothing when it ended with status 0
// (`failed` tells an exit status of the archiver's own).
QString archiverFailure(const QStringList& commandLine, const std::function<QString(int status)>& failed,
                        std::chrono::milliseconds limit) {
  const auto result = platform::runAndWait(commandLine.value(0), commandLine.mid(1), QString(), limit);
  if (result.succeeded()) return QString();
  if (!result.started) return QStringLiteral("Архиватор не запущен: %1").arg(result.error);
  if (result.timedOut)
    return QStringLiteral("Архиватор не закончил работу за %1 и остановлен").arg(durationText(limit));
  if (result.crashed) return QStringLiteral("Архиватор завершился аварийно: %1").arg(result.error);
  if (result.exitCode == kArchiverMissing) return QStringLiteral("Архиватор arj не найден");
  if (result.exitCode == kFolderUnreachable)
    return QStringLiteral("Архиватор не нашёл папку архива %1").arg(commandLine.value(2));
  return failed(result.exitCode);
}

// An exit status of the packing. A cut write is the archive folder's on this
// machine: the medium is not touched yet, and no other medium would help.
QString packStatusText(const tdbengine& engine, int status) {
  if (status == kArchiverWriteCut)
    return QStringLiteral(
               "Архив не создан: папка архива %1 на этом компьютере переполнена или недоступна для "
               "записи (код архиватора %2); носитель не записан")
        .arg(engine.PathOf(QStringLiteral("arc"), QString()))
        .arg(status);
  return kArchiverFailed.arg(status);
}

bool packedFromFile(const platform::ArchiveMember& member, const QString& path) {
  try {
    return platform::packedFrom(member, files::readFile(path));
  } catch (const platform::Error&) {
    return false; // not read back: not as packed
  }
}

// The room a file of that many bytes takes on a file system that gives
// files whole blocks of that size: at least one block, as every file has.
qint64 blocksTaken(qint64 bytes, qint64 blockSize) {
  return std::max<qint64>(1, (bytes + blockSize - 1) / blockSize) * blockSize;
}

QString ChooseMedium(const tdbengine& engine, const MediumChooser& choose, const QString& caption,
                     const QString& part) {
  return ChooseAllowedMedium(
      engine, [&choose, &caption] { return choose(caption); }, part);
}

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
  const QString text = archiverFailure(
      commandLine, [&failed](int status) { return failed.arg(status); }, limit);
  if (text.isEmpty()) return true;
  platform::tell(text, platform::Icon::Error);
  if (reason) *reason = text;
  return false;
}

QString JournalRefusal(const tdbengine& engine) {
  if (!engine.Journal) return QString();
  const QString path = engine.Journal->LogFolder + QStringLiteral("log.dbf");
  try {
    settleJournal(path);
    platform::Table table(path);
    table.open();
    for (const char* field :
         {"ACTN_CODE", "ACTN_NAME", "ACTN_TRGT", "ACTN_DATE", "ACTN_TIME", "USER", "OPER"})
      table.fieldByName(QLatin1String(field));
    table.close();
  } catch (const platform::Error& error) {
    return QStringLiteral("в журнал %1 нельзя сделать запись (%2)").arg(path, error.message());
  }
  return QString();
}

QString UnpackMediumArchive(tdbengine& engine) {
  const QString archive = engine.PathOf(QStringLiteral("arc"), kArchive);
  if (!files::fileExists(archive)) return QString();
  QString failure;
  QList<platform::ArchiveMember> members;
  try {
    members = platform::archiveMembers(archive);
    QStringList names;
    for (const platform::ArchiveMember& member : members) {
      failure = memberRefusal(engine, member);
      // Unpacked, the later one would take the earlier one's place (names
      // match whatever their case): nobody packed it.
      if (failure.isEmpty() && names.contains(member.name, Qt::CaseInsensitive))
        failure = QStringLiteral("Носитель не принят: в архиве носителя файл «%1» хранится дважды")
                      .arg(member.name);
      if (!failure.isEmpty()) break;
      names << member.name;
    }
  } catch (const platform::Error& error) {
    failure = QStringLiteral("Архив носителя повреждён или не читается (%1)").arg(error.message());
  }
  if (!failure.isEmpty()) {
    platform::tell(failure, platform::Icon::Error);
    return failure;
  }
  // Taken before the archiver writes: what the members take in whole blocks
  // against what the folder has free.
  UnpackRoom room;
  if (const std::optional<files::FreeRoom> free =
          files::freeRoom(engine.PathOf(QStringLiteral("arc"), QString()))) {
    const qint64 block = std::max<qint64>(free->blockSize, 1);
    for (const platform::ArchiveMember& member : members)
      room.needed += blocksTaken(member.originalSize, block);
    room.free = free->bytes;
  }
  failure = archiverFailure(
      UnpackCommandLine(engine), [&](int status) { return unpackStatusText(engine, status, room); },
      platform::kProcessTimeLimit);
  if (failure.isEmpty()) failure = unpackedShort(engine, members);
  if (!failure.isEmpty()) platform::tell(failure, platform::Icon::Error);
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

QStringList WriteObstacles(const QString& folder, const QString& into, const QString& where,
                           const QStringList& names) {
  QStringList found;
  if (const QString refused = folderRefusal(folder, into); !refused.isEmpty()) found << refused;
  for (const QString& name : names) {
    const QString path = folder + name;
    if (files::fileExists(path)) {
      if (const QString why = fileRefusal(platform::toHostPath(path)); !why.isEmpty())
        found << QStringLiteral("Не удалось записать файл %1: %2").arg(path, why);
    }
    if (const QString taken = folderInTheWay(folder, name, where); !taken.isEmpty())
      found << QStringLiteral("Не удалось записать файл %1: %2").arg(path, taken);
  }
  return found;
}

QString MediumFolder(const QString& chosen) {
  QString folder = chosen;
  while (folder.endsWith(QLatin1String("\\\\")))
    folder.chop(1);
  return folder;
}

} // namespace exchange
