#include "exchange/transfer.h"

#include "engine/aftersave.h"
#include "engine/mediumfolder.h"
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "platform/core/archive.h"
#include "platform/core/asidefile.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/tablereplace.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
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

const QString kNothingChanged = QStringLiteral("; ничего не изменено");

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

void journal(tdbengine& engine, int code) {
  if (engine.Journal)
    engine.Journal->WriteAction(static_cast<ActionCode>(code), QString(), engine.OperatorName);
}

QStringList commandLine(const tdbengine& engine, const QString& script) {
  return {QStringLiteral("/bin/sh"), platform::toHostPath(platform::programDir() + script),
          platform::toHostPath(engine.ArcDir())};
}

const QString kInArchiveFolder = QStringLiteral("в папке архива");
const QString kOnMedium = QStringLiteral(" на носителе");
// Every file a writer puts into a medium folder, the descriptor first.
const QStringList kMediumNames{kDescriptor, kArchive, kSettings, kBranches};

// When a folder of `folder` takes the name a file should have there (in any
// case of its letters, as every path is looked up): the text that says so
// and what to do, else nothing.
QString folderInTheWay(const QString& folder, const QString& name, const QString& where) {
  for (const QString& own : files::listDirs(folder))
    if (own.compare(name, Qt::CaseInsensitive) == 0)
      return QStringLiteral("%1 это имя занято папкой %2; удалите эту папку").arg(where, folder + own);
  return QString();
}

// The text for a file that another answers to beside it: its name differs
// only in case. Removing the one, the writer would read or send the other.
QString twinText(const QString& path, const QString& where, const QString& twinPath) {
  return QStringLiteral("Не удалось удалить файл %1%2: этим именем называется и файл %3, чьё имя "
                        "отличается только регистром букв; удалите его")
      .arg(path, where, twinPath);
}

// When another file of `folder` answers to `name` beside the one of that
// name (names match whatever the case of their letters): the text that names
// it, else nothing.
QString twinInTheWay(const QString& folder, const QString& name, const QString& where) {
  const QStringList found = files::listFiles(folder, name);
  if (found.size() < 2) return QString();
  const QString twin = found.first().compare(name, Qt::CaseSensitive) != 0 ? found.first() : found.value(1);
  return twinText(folder + name, where, folder + twin);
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

// Removes a file the writer writes anew. The text of the box naming it when
// it stays, or when another file still answers to its name (names match
// whatever the case of their letters): the old file would then be read for
// the new one, or go out beside it. Empty when it is gone.
QString removeOld(const QString& path, const QString& where = QString()) {
  if (files::fileExists(path) && !files::removeFile(path))
    return QStringLiteral("Не удалось удалить файл %1%2").arg(path, where);
  if (files::fileExists(path)) {
    const QString folder = tdbengine::DirOf(path);
    const QString twin = files::listFiles(folder, path.section(QLatin1Char('\\'), -1)).value(0);
    return twinText(path, where, folder + twin);
  }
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

QString removalRefusal(const QString& path, const QString& where) {
  if (!files::fileExists(path)) return QString();
  const QString why = fileRefusal(platform::toHostPath(path));
  return why.isEmpty() ? QString() : QStringLiteral("Не удалось удалить файл %1%2: %3").arg(path, where, why);
}

// What would stop a writer once it has begun removing and writing: a folder
// it writes into that takes no file, a file it removes that refuses it (in
// the archive folder every file goes), a folder under a name it writes, in
// the temporary folder, the archive folder or the medium folder, and a twin
// of a file it removes; with the own role to change, the list folder's
// settings.ini that refuses it. Each as its text.
QStringList obstacles(const tdbengine& engine, const QList<MediumFile>& toPack,
                      const QStringList& besideArchive, const QString& medium, bool ownRoleMain) {
  QStringList found;
  const QString temp = engine.PathOf(QStringLiteral("t"), QString());
  const QString arc = engine.PathOf(QStringLiteral("arc"), QString());
  auto add = [&found](const QString& text, const QString& taken) {
    if (!taken.isEmpty()) found << text + QStringLiteral(": ") + taken;
  };
  auto addText = [&found](const QString& text) {
    if (!text.isEmpty()) found << text;
  };
  // The archive folder's clearing and the medium are recorded.
  if (const QString refused = JournalRefusal(engine); !refused.isEmpty())
    found << refused.at(0).toUpper() + refused.mid(1);
  addText(folderRefusal(temp, QStringLiteral("во временную папку")));
  addText(removalRefusal(temp + kDescriptor, QString()));
  addText(twinInTheWay(temp, kDescriptor, QString()));
  add(QStringLiteral("Не удалось записать файл %1").arg(temp + kDescriptor),
      folderInTheWay(temp, kDescriptor, QStringLiteral("во временной папке")));
  addText(folderRefusal(arc, QStringLiteral("в папку архива")));
  if (files::dirExists(arc)) {
    const QString hostArc = platform::toHostPath(arc);
    for (const QString& name : tablefiles::plainFiles(arc))
      if (const QString why = fileRefusal(hostArc + QLatin1Char('/') + name); !why.isEmpty())
        found << QStringLiteral("Не удалось удалить файл %1: %2").arg(arc + name, why);
  }
  for (const MediumFile& file : toPack)
    add(files::copyFailureText(engine.PathOf(file.kind, file.name), arc + file.archiveName),
        folderInTheWay(arc, file.archiveName, kInArchiveFolder));
  add(QStringLiteral("Не удалось создать архив %1").arg(arc + kArchive),
      folderInTheWay(arc, kArchive, kInArchiveFolder));
  addText(folderRefusal(medium, QStringLiteral("на носитель")));
  for (const QString& name : kMediumNames) {
    addText(removalRefusal(medium + name, kOnMedium));
    addText(twinInTheWay(medium, name, kOnMedium));
    const bool written =
        name == kDescriptor || (name == kArchive && !toPack.isEmpty()) || besideArchive.contains(name);
    if (written)
      add(QStringLiteral("Не удалось записать файл %1").arg(medium + name),
          folderInTheWay(medium, name, kOnMedium.trimmed()));
  }
  // The role is written once the medium is complete: then it must not fail.
  if (ownRoleMain) {
    const QString list = engine.PathOf(QStringLiteral("l"), QString());
    addText(folderRefusal(list, QStringLiteral("в папку списков")));
    if (files::fileExists(list + kSettings))
      add(QStringLiteral("Не удалось записать файл %1").arg(list + kSettings),
          fileRefusal(platform::toHostPath(list + kSettings)));
  }
  return found;
}

// When the archive does not hold exactly the files handed over for packing,
// each once, as a file, with the data it was packed from (names matched
// whatever their case): the text that says which it lacks, which it holds
// beyond them (an entry that is no file, a name stored again) and which hold
// other data, else nothing.
QString archiveShortfall(const tdbengine& engine, const QString& archive, const QList<MediumFile>& packed) {
  if (!files::fileExists(archive))
    return QStringLiteral("Архив %1 не создан, носитель не записан").arg(archive);
  QList<platform::ArchiveMember> members;
  QString unreadable;
  try {
    members = platform::archiveMembers(archive);
  } catch (const platform::Error& error) {
    unreadable = error.message();
  }
  QStringList found;
  QStringList beyond;
  QStringList otherData;
  for (const platform::ArchiveMember& member : members) {
    const auto file = std::find_if(packed.begin(), packed.end(), [&](const MediumFile& f) {
      return f.archiveName.compare(member.name, Qt::CaseInsensitive) == 0;
    });
    if (!member.isFile) {
      beyond << QStringLiteral("%1 (не файл)").arg(member.name);
    } else if (found.contains(member.name, Qt::CaseInsensitive)) {
      beyond << QStringLiteral("%1 (повторно)").arg(member.name);
    } else if (file == packed.end()) {
      beyond << member.name;
    } else {
      found << member.name;
      // The file as the writer has it: what it meant to send.
      QByteArray bytes;
      bool read = true;
      try {
        bytes = files::readFile(engine.PathOf(file->kind, file->name));
      } catch (const platform::Error&) {
        read = false;
      }
      if (!read || !platform::packedFrom(member, bytes)) otherData << member.name;
    }
  }
  QStringList lacking;
  for (const MediumFile& file : packed)
    if (!found.contains(file.archiveName, Qt::CaseInsensitive)) lacking << file.archiveName;
  if (lacking.isEmpty() && beyond.isEmpty() && otherData.isEmpty()) return QString();
  QStringList faults;
  if (!unreadable.isEmpty()) faults << QStringLiteral("не читается (%1)").arg(unreadable);
  if (!lacking.isEmpty())
    faults << QStringLiteral("не содержит файлов: %1").arg(lacking.join(QStringLiteral(", ")));
  if (!beyond.isEmpty())
    faults
        << QStringLiteral("содержит не упакованные в него файлы: %1").arg(beyond.join(QStringLiteral(", ")));
  if (!otherData.isEmpty())
    faults << QStringLiteral("хранит под именами файлов не их данные: %1")
                  .arg(otherData.join(QStringLiteral(", ")));
  return QStringLiteral("Архив %1 %2; носитель не записан").arg(archive, faults.join(QStringLiteral(" и ")));
}

// A time limit as the operator reads it: whole minutes, else seconds.
QString durationText(std::chrono::milliseconds limit) {
  if (limit >= std::chrono::minutes(1) && limit % std::chrono::minutes(1) == std::chrono::milliseconds(0))
    return QStringLiteral("%1 мин.").arg(std::chrono::duration_cast<std::chrono::minutes>(limit).count());
  return QStringLiteral("%1 с").arg((limit.count() + 999) / 1000);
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

// The room a file of that many bytes takes on a file system that gives
// files whole blocks of that size: at least one block, as every file has.
qint64 blocksTaken(qint64 bytes, qint64 blockSize) {
  return std::max<qint64>(1, (bytes + blockSize - 1) / blockSize) * blockSize;
}

// Whether the medium folder takes the new medium's files once the earlier
// medium's are gone, each counted as the medium's file system counts it, in
// whole blocks: the text that says what is needed and what is free, else
// nothing (also when the free space cannot be told; the copy then says what
// fails).
QString roomShortfall(const QString& medium, const QList<QPair<QString, QString>>& copies) {
  const std::optional<files::FreeRoom> room = files::freeRoom(medium);
  if (!room) return QString();
  const qint64 block = std::max<qint64>(room->blockSize, 1);
  qint64 needed = 0;
  for (const auto& [from, to] : copies)
    needed += blocksTaken(files::fileSize(from).value_or(0), block);
  qint64 freed = 0;
  for (const QString& name : kMediumNames)
    if (const std::optional<qint64> size = files::fileSize(medium + name)) freed += blocksTaken(*size, block);
  if (needed <= room->bytes + freed) return QString();
  return QStringLiteral("Носитель не записан: в папке %1 недостаточно места, нужно %2 байт, свободно %3 байт "
                        "(с местом файлов прежнего носителя); прежний носитель оставлен как был")
      .arg(medium)
      .arg(needed)
      .arg(room->bytes + freed);
}

// When a file of the earlier medium is the very file that a copy of this run
// reads (the same file named another way: a link, another drive, another
// case of its letters), removing it would lose what the medium is to carry:
// the text that names both, else nothing.
QString sourceOnMedium(const QString& medium, const QList<QPair<QString, QString>>& copies) {
  for (const QString& name : kMediumNames) {
    if (!files::fileExists(medium + name)) continue;
    for (const auto& [from, to] : copies)
      if (files::sameEntry(medium + name, from))
        return QStringLiteral("Носитель не записан: файл %1%2 — это тот же файл, что %3, который "
                              "копируется на носитель")
            .arg(medium + name, kOnMedium, from);
  }
  return QString();
}

// The folder on the machine that holds the earlier medium's files while a
// writer puts the new one in their place, so that they can come back. In the
// temporary folder, beside the set-up's gathering folder: every clearing of
// a folder takes its plain files only, so none empties it as a side effect.
QString keepingFolder(const tdbengine& engine) {
  return engine.PathOf(QStringLiteral("t"), QStringLiteral("oldmedium\\"));
}

// The files of the earlier medium in the medium folder, each by the name it
// has there (names match whatever the case of their letters), the
// descriptor first.
QStringList earlierFiles(const QString& medium) {
  QStringList found;
  for (const QString& name : kMediumNames)
    if (files::fileExists(medium + name)) found << files::listFiles(medium, name).value(0, name);
  return found;
}

// Removes the kept copies once nothing needs them, and what a copy there
// cut short left beside its target (a writer killed while it kept them),
// which no one else names or removes; one that stays is asked about by the
// next writer.
void dropKept(const QString& kept, const QStringList& names) {
  for (const QString& name : names)
    files::removeFile(kept + name);
  for (const QString& name : files::listFiles(kept))
    if (platform::isAsideName(name)) files::removeFileIn(kept, name);
  files::removeDir(kept);
}

// Files a writer cut short (a kill, a power cut) left in the keeping folder
// are an earlier medium's, which may exist nowhere else: the operator says
// whether they go, and Enter keeps them. What a copy there cut short left
// beside its target is no medium's file and goes without a question. True to
// go on (none there, or all removed); false when the operator keeps them or
// one stays (after a box naming it).
bool keepingFolderEmptied(const QString& kept, const QString& part) {
  const QStringList left = tablefiles::plainFiles(kept);
  const QString label = part.isEmpty() ? QString() : part + QStringLiteral(": ");
  // Named as what they are, the earlier medium's, lest they pass for what
  // the cut-short writer left half done.
  if (!left.isEmpty() &&
      !platform::askYesDefaultNo(
          label + QStringLiteral("В папке %1 остались файлы прежнего носителя: %2. Они были "
                                 "сохранены перед записью нового носителя, которая была "
                                 "прервана, и других их копий может не быть. Удалить их и "
                                 "продолжить? При ответе «Нет» команда остановится, а файлы "
                                 "останутся в папке.")
                      .arg(kept, left.join(QStringLiteral(", "))),
          platform::kAttentionCaption))
    return false;
  QStringList leftovers = left;
  for (const QString& name : files::listFiles(kept))
    if (platform::isAsideName(name)) leftovers << name;
  for (const QString& name : leftovers) {
    QString why;
    if (!files::removeFileIn(kept, name, why)) {
      platform::tell(
          label +
              QStringLiteral("Не удалось удалить файл %1%2 (%3); носитель не записан").arg(kept, name, why),
          platform::Icon::Error);
      return false;
    }
  }
  return true;
}

// Copies the earlier medium's files into the keeping folder before any of
// them is removed. The text naming the one that could not be copied, or the
// folder that could not be made (the copies made before are removed again),
// else nothing.
QString keepEarlier(const QString& medium, const QString& kept, const QStringList& earlier) {
  if (earlier.isEmpty()) return QString();
  QString why;
  if (!files::makeDir(kept, &why)) return QStringLiteral("Не удалось создать папку %1 (%2)").arg(kept, why);
  for (const QString& name : earlier) {
    if (!files::copyFile(medium + name, kept + name, &why)) {
      dropKept(kept, earlier);
      return files::copyFailureText(medium + name, kept + name, why);
    }
  }
  return QString();
}

// The earlier medium's name answering to `name` (names match whatever the
// case of their letters), or nothing.
QString earlierName(const QStringList& earlier, const QString& name) {
  const auto own = std::find_if(earlier.begin(), earlier.end(),
                                [&](const QString& e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
  return own == earlier.end() ? QString() : *own;
}

// The medium folder put in the place of the one held: a medium taken out and
// another put in, or unmounted.
QString replacedText(const QString& medium) {
  return QStringLiteral("папка %1 во время записи заменена другой (носитель извлечён или подменён)")
      .arg(medium);
}

// The end of a box that leaves the earlier medium's kept files where they
// are: the folder that holds them, when there were any.
QString keptAside(const QString& kept, const QStringList& earlier) {
  return earlier.isEmpty() ? QString()
                           : QStringLiteral("; файлы прежнего носителя сохранены в папке %1").arg(kept);
}

// Removes the earlier medium's file of that name from the held medium
// folder. The text of the box naming it when it stays, or when another file
// at the medium's path still answers to the name; else nothing.
QString removeEarlier(const files::HeldFolder& held, const QString& medium, const QStringList& earlier,
                      const QString& name) {
  if (const QString own = earlierName(earlier, name); !own.isEmpty() && !held.removeIn(own))
    return QStringLiteral("Не удалось удалить файл %1%2").arg(medium + own, kOnMedium);
  if (files::fileExists(medium + name))
    return twinText(medium + name, kOnMedium, medium + files::listFiles(medium, name).value(0, name));
  return QString();
}

// Whether the held medium folder holds the kept copy's bytes under its name.
bool keptOnMedium(const files::HeldFolder& held, const QString& kept, const QString& name) {
  const std::optional<QByteArray> there = held.readIn(name);
  if (!there) return false;
  try {
    return *there == files::readFile(kept + name);
  } catch (const platform::Error&) {
    return false;
  }
}

// What a written medium holds other than what was copied to it, read back by
// its path: the folder held no longer there, a file missing, of another
// size, or of other bytes. A medium changed during the write (another put in
// its place, one whose folder tells nothing: a medium's root is the same
// entry on every medium of its kind) is told only so. The box's text, or
// nothing when the medium is as written.
QString notAsWritten(const files::HeldFolder& held, const QString& medium,
                     const QList<QPair<QString, QString>>& copies) {
  if (!held.stillAt()) return QStringLiteral("Носитель не записан: ") + replacedText(medium);
  for (const auto& [from, to] : copies) {
    QString unlike;
    const std::optional<qint64> size = files::fileSize(to);
    const std::optional<qint64> sent = files::fileSize(from);
    if (!size) {
      unlike = QStringLiteral("его нет");
    } else if (size != sent) {
      unlike = QStringLiteral("%1 байт вместо %2").arg(*size).arg(sent.value_or(0));
    } else {
      try {
        if (files::readFile(to) != files::readFile(from)) unlike = QStringLiteral("в нём другие данные");
      } catch (const platform::Error& error) {
        unlike = error.message();
      }
    }
    if (!unlike.isEmpty())
      return QStringLiteral("Носитель не записан: файл %1 на носителе не совпадает с записанным (%2)")
          .arg(to, unlike);
  }
  return QString();
}

// Takes back what this run wrote to the held medium folder and puts the
// earlier medium's kept files back there, byte for byte, its descriptor last
// and only onto a medium that holds the rest of it again and nothing new:
// the medium is then whole or has no descriptor. Nothing goes back when
// another folder stands at the medium's path: it is not the earlier medium's
// place. The end of the box for the failure that stopped the writer: whether
// the earlier medium is kept, or, when it could not all come back (a medium
// taken out), the folder that holds its files.
QString takeBack(const files::HeldFolder& held, const QString& medium, const QString& kept,
                 const QStringList& earlier, const QStringList& written) {
  if (!held.stillAt()) {
    if (earlier.isEmpty()) return QStringLiteral("; носитель не записан: ") + replacedText(medium);
    return QStringLiteral("; новый носитель не записан, прежний не восстановлен: ") + replacedText(medium) +
           keptAside(kept, earlier);
  }
  QStringList failures;
  for (const QString& name : written)
    held.removeIn(name);
  QString descriptor;
  for (const QString& name : earlier) {
    if (name.compare(kDescriptor, Qt::CaseInsensitive) == 0) {
      descriptor = name;
      continue;
    }
    // A file the removal never reached is left as it is.
    if (keptOnMedium(held, kept, name)) continue;
    if (QString why; !held.copyInto(kept + name, name, &why))
      failures << files::copyFailureText(kept + name, medium + name, why);
  }
  // A new file left under a name the earlier medium did not use (one under
  // its name is written over by the put-back).
  QStringList stayed;
  for (const QString& name : written)
    if (earlierName(earlier, name).isEmpty() && held.readIn(name)) stayed << medium + name;
  if (!stayed.isEmpty())
    failures << QStringLiteral("не удалось удалить с носителя уже записанные файлы: %1")
                    .arg(stayed.join(QStringLiteral(", ")));
  if (earlier.isEmpty())
    return (failures.isEmpty() ? QString() : QStringLiteral("; ") + failures.join(QStringLiteral("; "))) +
           QStringLiteral("; носитель не записан");
  if (failures.isEmpty() && !held.stillAt()) failures << replacedText(medium);
  if (failures.isEmpty() && !descriptor.isEmpty() && !keptOnMedium(held, kept, descriptor)) {
    if (QString why; !held.copyInto(kept + descriptor, descriptor, &why))
      failures << files::copyFailureText(kept + descriptor, medium + descriptor, why);
  }
  if (failures.isEmpty()) {
    dropKept(kept, earlier);
    return QStringLiteral("; новый носитель не записан, прежний носитель оставлен");
  }
  return QStringLiteral("; новый носитель не записан, прежний не восстановлен: %1; файлы прежнего носителя "
                        "сохранены в папке %2")
      .arg(failures.join(QStringLiteral("; ")), kept);
}

} // namespace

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

bool WriteTransferMedium(tdbengine& engine, const MediumSpec& spec, const QString& chosen,
                         const DivisionPart& division, const QString& part) {
  const QString medium = MediumFolder(chosen);
  // A division's part names itself in every box of a failure.
  const auto fail = [&part](const QString& text) {
    platform::tell(part.isEmpty() ? text : part + QStringLiteral(": ") + text, platform::Icon::Error);
    return false;
  };
  // A folder that no medium may be, from a caller whose chooser let it
  // through: a campaign's files would go as the earlier medium's, or with the
  // work folders' clearing.
  if (const QString refused = MediumFolderRefusal(engine, medium); !refused.isEmpty()) return fail(refused);
  // A data medium is read through its archive, which packs what exists of
  // the list; a set-up medium may carry its files beside it only.
  QList<MediumFile> toPack;
  for (const MediumFile& file : spec.files)
    if (!file.listedOnly && files::fileExists(engine.PathOf(file.kind, file.name))) toPack << file;
  if (spec.importFlag != QLatin1String("no") && toPack.isEmpty()) {
    platform::tell(kNothingToTransfer, platform::Icon::Warning);
    return false;
  }
  // What the medium folder gets: the list folder's files beside the archive,
  // the archive, the descriptor last. An old one of each goes first, also of
  // a file this medium does not carry, which a reader would take for its.
  QStringList besideArchive;
  for (const QString& name : spec.withBranches ? QStringList{kSettings, kBranches} : QStringList{kSettings})
    if (files::fileExists(engine.PathOf(QStringLiteral("l"), name))) besideArchive << name;
  // Every obstacle is told at once, before anything is removed.
  if (const QStringList found = obstacles(engine, toPack, besideArchive, medium, spec.ownRoleMain);
      !found.isEmpty())
    return fail(found.join(QLatin1Char('\n')));
  // What a writer cut short left of an earlier medium goes only when the
  // operator says so.
  if (!keepingFolderEmptied(keepingFolder(engine), part)) return false;
  // The descriptor is written into a folder that holds none: one kept there
  // would be updated, not replaced, and go out with its stale keys.
  const QString descriptorPath = engine.PathOf(QStringLiteral("t"), kDescriptor);
  if (const QString stayed = removeOld(descriptorPath); !stayed.isEmpty()) return fail(stayed);
  // A file left from an earlier medium would be packed into this one; the
  // clearing names what it could not delete. A record the journal refuses
  // after all stops the writer as well.
  try {
    if (!engine.ClearDirectory(QStringLiteral("arc"))) return false;
  } catch (const platform::Error& error) {
    return fail(QStringLiteral("Запись в журнал не сделана (%1); носитель не записан").arg(error.message()));
  }
  for (const MediumFile& file : toPack) {
    const QString from = engine.PathOf(file.kind, file.name);
    const QString to = engine.PathOf(QStringLiteral("arc"), file.archiveName);
    if (const QString failed = files::copyOrFailure(from, to); !failed.isEmpty())
      return fail(failed + QStringLiteral("; носитель не записан"));
  }
  try {
    platform::IniFile descriptor(descriptorPath);
    descriptor.beginUpdate();
    descriptor.writeString(kGeneral, QStringLiteral("auto"), spec.role);
    descriptor.writeString(kGeneral, QStringLiteral("import"), spec.importFlag);
    if (!division.table.isEmpty()) descriptor.writeString(kGeneral, kDivisionPartKey, division.table);
    if (division.wholeRows) descriptor.writeString(kGeneral, kDivisionRowsKey, QStringLiteral("yes"));
    for (const MediumFile& file : spec.files)
      descriptor.writeString(kFiles, file.name, file.filesValue);
    descriptor.endUpdate();
  } catch (const platform::Error& error) {
    // Only what no look beforehand could see gets here; the medium is not
    // touched yet.
    return fail(error.message() + QStringLiteral("; носитель не записан"));
  }
  if (const QString failed = archiverFailure(
          PackCommandLine(engine), [&engine](int status) { return packStatusText(engine, status); },
          platform::kProcessTimeLimit);
      !failed.isEmpty())
    return fail(failed);
  const QString archive = engine.PathOf(QStringLiteral("arc"), kArchive);
  if (!toPack.isEmpty()) {
    if (const QString lacking = archiveShortfall(engine, archive, toPack); !lacking.isEmpty())
      return fail(lacking);
  }
  // The earlier medium stays until the new one is known to be whole and to
  // fit; what went there is taken back when it cannot be completed.
  QList<QPair<QString, QString>> copies;
  for (const QString& name : besideArchive)
    copies.append({engine.PathOf(QStringLiteral("l"), name), medium + name});
  // A medium with nothing to pack goes out without an archive.
  if (!toPack.isEmpty() || files::fileExists(archive)) copies.append({archive, medium + kArchive});
  copies.append({descriptorPath, medium + kDescriptor});
  if (const QString shortfall = roomShortfall(medium, copies); !shortfall.isEmpty()) return fail(shortfall);
  if (const QString source = sourceOnMedium(medium, copies); !source.isEmpty()) return fail(source);
  // The medium folder is held from before its earlier files are kept: every
  // removal, copy and put-back goes into that folder, and another put at its
  // path meanwhile (a medium taken out and another put in) is told.
  const files::HeldFolder held(medium);
  if (!held.isOpen())
    return fail(
        QStringLiteral("Не удалось открыть папку %1 (%2); носитель не записан").arg(medium, held.why()));
  // The earlier medium's files are kept on the machine first, so that
  // whatever stops the new one (a full medium, a file that refuses its
  // removal, a medium taken out) they come back.
  const QString kept = keepingFolder(engine);
  const QStringList earlier = earlierFiles(medium);
  if (const QString failed = keepEarlier(medium, kept, earlier); !failed.isEmpty())
    return fail(failed + QStringLiteral("; носитель не записан, прежний носитель оставлен"));
  // The copies are of the folder held, or of none: nothing is removed yet.
  if (!held.stillAt()) {
    dropKept(kept, earlier);
    return fail(QStringLiteral("Носитель не записан: ") + replacedText(medium));
  }
  // The medium's descriptor first: an old medium is then read by no one.
  for (const QString& name : kMediumNames)
    if (const QString stayed = removeEarlier(held, medium, earlier, name); !stayed.isEmpty())
      return fail(stayed + takeBack(held, medium, kept, earlier, {}));
  QStringList written;
  for (const auto& [from, to] : copies) {
    const QString name = to.mid(medium.size());
    // Another medium in its place gets nothing of this one.
    if (!held.stillAt())
      return fail(QStringLiteral("Носитель не записан: ") + replacedText(medium) + keptAside(kept, earlier));
    QString why;
    if (!held.copyInto(from, name, &why))
      return fail(files::copyFailureText(from, to, why) + takeBack(held, medium, kept, earlier, written));
    written << name;
  }
  // What the medium holds decides, read back by its path, before the only
  // copies of the earlier medium go; a medium changed meanwhile keeps them.
  if (const QString unlike = notAsWritten(held, medium, copies); !unlike.isEmpty())
    return fail(unlike + keptAside(kept, earlier));
  dropKept(kept, earlier);
  // After the medium is complete: the settings.ini it carries keeps the role
  // the machine had before, and a failed write leaves the role alone.
  if (spec.ownRoleMain) CampaignSettings::of(engine).setMachineRole(MachineRole::Main);
  platform::tell(spec.doneText, platform::Icon::Information);
  journal(engine, spec.journalCode);
  return true;
}

namespace {

const QString kNotSetUp = QStringLiteral("; настройка с носителя не выполнена");

// The menu command (or commands) that writes a set-up medium of the role, as
// the operator knows it; empty for a role no command writes.
QString writerCommands(const QString& role) {
  if (role == MachineRole::Plist)
    return QStringLiteral("«Сделать носитель для ввода пропорционального списка»");
  if (role == MachineRole::Property) return QStringLiteral("«Сделать носитель для ввода имущества»");
  if (role == MachineRole::Upoldover)
    return QStringLiteral("«Сделать носитель для ввода уполномоченных/доверенных»");
  if (role == MachineRole::Distributed) return QStringLiteral("«Подготовить носитель для других машин»");
  if (role == MachineRole::Divide)
    return QStringLiteral("«Разделить на группы» или «Разделить список по алфавиту»");
  return QString();
}

// The set-up gathered in SetupFolder: the files' names there and the folder
// each goes into.
struct GatheredSetup {
  QStringList names;
  QHash<QString, QString> targets; // by the name in lower case
};

// Removes what an earlier set-up left in the folder; the box names the first
// file that stays.
bool emptySetupFolder(const QString& folder) {
  for (const QString& name : tablefiles::plainFiles(folder)) {
    QString why;
    if (!files::removeFileIn(folder, name, why)) {
      platform::tell(QStringLiteral("Не удалось удалить файл %1%2 (%3)").arg(folder, name, why) + kNotSetUp +
                         kNothingChanged,
                     platform::Icon::Error);
      return false;
    }
  }
  return true;
}

// Gathers in SetupFolder what the set-up installs (the listed files come in
// the archive, the files beside it that the command takes from the medium
// folder, the completed settings.ini) and checks that they are one medium's.
// Nothing, after a box, when a file cannot be copied, the medium's
// settings.ini is missing or the medium changed while it was read.
std::optional<GatheredSetup> gatherSetup(tdbengine& engine, const SetupReading& reading,
                                         const QString& medium, const platform::IniFile& descriptor,
                                         const QStringList& fromArchive, const QString& role) {
  const QString folder = SetupFolder(engine);
  const auto stop = [](const QString& text) -> std::optional<GatheredSetup> {
    platform::tell(text, platform::Icon::Error);
    return std::nullopt;
  };
  if (QString why; !files::makeDir(folder, &why))
    return stop(QStringLiteral("Не удалось создать папку %1 (%2)").arg(folder, why) + kNotSetUp +
                kNothingChanged);
  if (!emptySetupFolder(folder)) return std::nullopt;
  GatheredSetup gathered;
  const QString list = engine.PathOf(QStringLiteral("l"), QString());
  const auto gather = [&](const QString& from, const QString& name, const QString& target) {
    QString why;
    if (!files::copyFileUnflushed(from, folder + name, &why))
      return files::copyFailureText(from, folder + name, why) + kNotSetUp + kNothingChanged;
    gathered.names << name;
    gathered.targets.insert(name.toLower(), target);
    return QString();
  };
  for (const QString& key : fromArchive) {
    const QString from = engine.PathOf(QStringLiteral("arc"), key);
    // Keys that differ only in case name one file.
    if (gathered.targets.contains(key.toLower()) || !files::fileExists(from)) continue;
    QString kind = descriptor.readString(kFiles, key, QStringLiteral("t"));
    if (kind.isEmpty()) kind = QStringLiteral("t");
    if (const QString failed = gather(from, key, engine.PathOf(kind, QString())); !failed.isEmpty())
      return stop(failed);
  }
  // The settings.ini a medium lists are the machine's new settings: gone
  // (the medium taken out), nothing is set up. A branches table the main
  // machine did not have leaves the machine its own.
  QStringList notFound;
  for (const QString& name : reading.besideArchive) {
    if (files::fileExists(medium + name)) {
      if (const QString failed = gather(medium + name, name, list); !failed.isEmpty()) return stop(failed);
    } else if (descriptor.valueExists(kFiles, name)) {
      notFound << medium + name;
    }
  }
  if (std::any_of(notFound.begin(), notFound.end(),
                  [](const QString& path) { return path.endsWith(kSettings, Qt::CaseInsensitive); }))
    return stop(QStringLiteral("Настройка с носителя не выполнена: на носителе не найдены файлы, указанные в "
                               "его auto.ini: %1 (носитель извлечён?)")
                    .arg(notFound.join(QStringLiteral(", "))) +
                kNothingChanged);
  // What was read is one medium's: its descriptor is still there and the
  // same, the settings it carries are still this campaign's.
  if (!files::fileExists(medium + kDescriptor))
    return stop(QStringLiteral("Носитель не принят: файл %1 пропал с носителя во время чтения "
                               "(носитель извлечён?)")
                    .arg(medium + kDescriptor) +
                kNothingChanged);
  try {
    if (files::readFile(medium + kDescriptor) !=
        files::readFile(engine.PathOf(QStringLiteral("t"), kDescriptor)))
      return stop(QStringLiteral("Носитель не принят: файл %1 изменился во время чтения (носитель заменён?)")
                      .arg(medium + kDescriptor) +
                  kNothingChanged);
  } catch (const platform::Error& error) {
    return stop(QStringLiteral("Носитель не принят: ") + error.message() + kNothingChanged);
  }
  const QString ownSettings = list + kSettings;
  if (gathered.targets.contains(kSettings) &&
      tdbengine::ReadCampaignName(folder + kSettings) != tdbengine::ReadCampaignName(ownSettings))
    return stop(QStringLiteral("Носитель не принят: файл %1 изменился во время чтения и создан для другой "
                               "избирательной кампании (носитель заменён?)")
                    .arg(medium + kSettings) +
                kNothingChanged);
  if (reading.completeSettings) {
    // The role goes in with the files, in the settings they come with.
    if (!gathered.targets.contains(kSettings) && files::fileExists(ownSettings)) {
      if (const QString failed = gather(ownSettings, kSettings, list); !failed.isEmpty()) return stop(failed);
    }
    try {
      CampaignSettings settings(folder + kSettings);
      reading.completeSettings(settings, role);
    } catch (const platform::Error& error) {
      return stop(error.message() + kNotSetUp + kNothingChanged);
    }
    if (!gathered.targets.contains(kSettings) && files::fileExists(folder + kSettings)) {
      gathered.names << kSettings;
      gathered.targets.insert(kSettings, list);
    }
  }
  return gathered;
}

// The mark a set-up leaves in its campaign's list folder from before it
// gathers its files until after its journal record (hidden, so that no
// listing of the folder takes it): a stop in between (a kill, a power cut)
// leaves the machine set up, or as it was, with no word, and the next start
// tells which (TellSetUpsCutShort). Its lines: the operator, the journal's
// records before the set-up (-1 when not read), then, once the files are
// gathered and before they go in, each one's check sum and the path it goes
// to. The check sums are taken from the gathered copies, so that the verdict
// needs no copy that a power cut may have lost.
QString setupMarkOf(const tdbengine& engine, const QString& campaign) {
  return tdbengine::DirOf(campaign) + tdbengine::DirOf(engine.ListSubDir) +
         QStringLiteral(".setup~unfinished");
}

QString setupFolderOf(const tdbengine& engine, const QString& campaign) {
  return tdbengine::DirOf(campaign) + tdbengine::DirOf(engine.TrashSubDir) + QStringLiteral("setup\\");
}

QByteArray checkSum(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The records of a journal and whether its latest is a set-up's; a journal
// not there has none, one that cannot be read gives -1.
struct JournalEnd {
  int records = -1;
  bool lastSetUp = false;
};
JournalEnd journalEnd(const QString& logFolder) {
  const QString path = logFolder + QStringLiteral("log.dbf");
  if (!files::fileExists(path)) return {0, false};
  try {
    platform::Table table(path);
    table.setReadOnly(true);
    table.open();
    JournalEnd end{table.recordCount(), false};
    if (!table.isEmpty()) {
      table.last();
      end.lastSetUp =
          table.fieldByName(QStringLiteral("ACTN_CODE"))->asInteger() == int(ActionCode::MachineSetUp);
    }
    return end;
  } catch (const platform::Error&) {
    return {};
  }
}

// Leaves the mark of the current campaign, naming the files gathered; false,
// after a box and before any file goes in, when it cannot be written.
bool markSetup(const tdbengine& engine, const GatheredSetup& gathered) {
  const QString folder = SetupFolder(engine);
  QByteArray text = engine.OperatorName.toUtf8() + '\n';
  text += QByteArray::number(engine.Journal ? journalEnd(engine.Journal->LogFolder).records : 0) + '\n';
  try {
    for (const QString& name : gathered.names)
      text += checkSum(files::readFile(folder + name)) + '\t' +
              (gathered.targets.value(name.toLower()) + name).toUtf8() + '\n';
    files::saveFileAtomic(setupMarkOf(engine, engine.CampaignFolder), text);
  } catch (const platform::Error& error) {
    platform::tell(error.message() + kNotSetUp + kNothingChanged, platform::Icon::Error);
    return false;
  }
  return true;
}

void dropSetupMark(const QString& mark) {
  files::removeFile(mark);
  files::flushFolder(tdbengine::DirOf(mark));
}

// What a set-up gathered goes once it is done or stopped, before its mark; a
// file that stays goes with the next set-up.
void emptySetupFolderQuietly(const QString& folder) {
  for (const QString& name : tablefiles::plainFiles(folder))
    files::removeFileIn(folder, name);
}

// Puts the gathered files in place as one step, as a restore does: what a
// crash left in their folders is settled first, and once they are in, what
// the campaign's earlier saves left waiting would follow tables that are
// gone. The journal record comes once the files are in, so that a set-up
// that never went in is never recorded; a record that cannot be written then
// leaves the set-up done, with a warning.
bool installSetup(tdbengine& engine, const GatheredSetup& gathered) {
  const QString folder = SetupFolder(engine);
  QStringList targets;
  for (const QString& target : gathered.targets)
    if (!targets.contains(target, Qt::CaseInsensitive)) targets << target;
  tablefiles::settleFolders(QStringList{folder} + targets);
  if (!markSetup(engine, gathered)) return false;
  const tablefiles::WholeFolderCopy install = tablefiles::copyFolderWhole(
      folder, gathered.names, [&](const QString& name) { return gathered.targets.value(name.toLower()); });
  if (!install.done) {
    platform::tell(QStringLiteral("Настройка с носителя не выполнена: не скопированы файлы: ") +
                       install.failed.join(QStringLiteral(", ")) + kNothingChanged,
                   platform::Icon::Error);
    return false;
  }
  try {
    journal(engine, static_cast<int>(ActionCode::MachineSetUp));
  } catch (const platform::Error& error) {
    platform::tell(QStringLiteral("Настройка с носителя выполнена, но запись о ней в журнал не сделана: %1")
                       .arg(error.message()),
                   platform::Icon::Warning);
  }
  aftersave::forgetCampaign(engine);
  if (!install.pending.isEmpty()) tablefiles::tellPending(install.pending);
  return true;
}

} // namespace

QString SetupFolder(const tdbengine& engine) {
  return setupFolderOf(engine, engine.CampaignFolder);
}

std::optional<QString> ReadSetupMedium(tdbengine& engine, const MediumChooser& choose,
                                       const SetupReading& reading) {
  const QString medium = MediumFolder(ChooseMedium(engine, choose, QStringLiteral("Выбор места загрузки")));
  if (medium.isEmpty()) return std::nullopt;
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
  // Its first step, the archive folder's clearing, is recorded in the
  // journal, and so is the set-up: one that cannot be recorded is not made.
  const auto notRecorded = [](const QString& why) {
    platform::tell(QStringLiteral("Настройка с носителя не выполнена: ") + why + kNothingChanged,
                   platform::Icon::Error);
    return std::nullopt;
  };
  if (const QString refused = JournalRefusal(engine); !refused.isEmpty()) return notRecorded(refused);
  const QString descriptorPath = engine.PathOf(QStringLiteral("t"), kDescriptor);
  if (const QString failed = files::copyOrFailure(medium + kDescriptor, descriptorPath); !failed.isEmpty()) {
    platform::tell(failed + kNotSetUp + kNothingChanged, platform::Icon::Error);
    return std::nullopt;
  }
  // A file left from an earlier medium would be read as this one's. A
  // record the journal refuses after all stops the set-up as well.
  try {
    if (!engine.ClearDirectory(QStringLiteral("arc"))) return std::nullopt;
  } catch (const platform::Error& error) {
    return notRecorded(QStringLiteral("запись в журнал не сделана (%1)").arg(error.message()));
  }
  const QString archive = engine.PathOf(QStringLiteral("arc"), kArchive);
  const bool archiveThere = files::fileExists(medium + kArchive);
  if (const QString failed = files::copyIfPresent(medium + kArchive, archive); !failed.isEmpty()) {
    platform::tell(failed + kNotSetUp + kNothingChanged, platform::Icon::Error);
    return std::nullopt;
  }
  // A medium taken out while it is read: what was read of it may be part of
  // another medium's, or nothing.
  if (!files::fileExists(medium + kDescriptor)) {
    platform::tell(QStringLiteral("Носитель не принят: файл %1 пропал с носителя во время чтения "
                                  "(носитель извлечён?)")
                           .arg(medium + kDescriptor) +
                       kNothingChanged,
                   platform::Icon::Error);
    return std::nullopt;
  }
  if (!UnpackMediumArchive(engine).isEmpty()) return std::nullopt;
  // A table restored only in part would be set up as if the medium held none.
  if (reading.restoreShortNames) {
    if (const QStringList failures = RestoreShortArchiveNames(engine); !failures.isEmpty()) {
      platform::tell(failures.first() + kNotSetUp + kNothingChanged, platform::Icon::Error);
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
  // A medium for a machine of another kind: the command would install its
  // files and then not take its role.
  if (!reading.roles.isEmpty() && !reading.roles.contains(role)) {
    QStringList commands;
    for (const QString& own : reading.roles)
      commands << writerCommands(own);
    const QString last = commands.takeLast();
    const QString accepted =
        commands.isEmpty()
            ? QStringLiteral("командой ") + last
            : QStringLiteral("командами %1 и %2").arg(commands.join(QStringLiteral(", ")), last);
    const QString written = writerCommands(role);
    platform::tell(QStringLiteral("Носитель не принят: он %1, а эта команда принимает только носители, "
                                  "записанные %2")
                           .arg(written.isEmpty()
                                    ? QStringLiteral("подготовлен для машины с ролью «%1»").arg(role)
                                    : QStringLiteral("записан командой ") + written,
                                accepted) +
                       kNothingChanged,
                   platform::Icon::Error);
    return std::nullopt;
  }
  // Only what the role's writer lists: a settings.ini or another file in
  // its place could set the machine up for something else.
  const QList<MediumFile> written = reading.writerFiles(role);
  QStringList unsound = UnsoundMediumFiles(descriptor);
  QSet<QString> fromMediumFolder;
  for (const MediumFile& file : written)
    if (file.listedOnly) fromMediumFolder.insert(file.name.toLower());
  QStringList fromArchive;
  for (const QString& key : descriptor.readSection(kFiles)) {
    const QString value = descriptor.readString(kFiles, key, QString());
    const bool listed = std::any_of(written.begin(), written.end(), [&](const MediumFile& file) {
      return file.name.compare(key, Qt::CaseInsensitive) == 0 && file.filesValue == value;
    });
    const QString line = key + QLatin1Char('=') + value;
    if (!listed && !unsound.contains(line)) unsound << line;
    if (!fromMediumFolder.contains(key.toLower())) fromArchive << key;
  }
  if (!unsound.isEmpty()) {
    platform::tell(QStringLiteral("Носитель не принят: недопустимые строки [files] в auto.ini:\n") +
                       unsound.join(QLatin1Char('\n')),
                   platform::Icon::Error);
    return std::nullopt;
  }
  // A writer lists every file of its list, packed or not, so one file
  // missing from the archive is no fault; none of them at all is a medium
  // whose archive never arrived, and the machine would take a role with
  // nothing of it installed.
  if (!fromArchive.isEmpty()) {
    const bool anyArrived = std::any_of(fromArchive.begin(), fromArchive.end(), [&](const QString& key) {
      return files::fileExists(engine.PathOf(QStringLiteral("arc"), key));
    });
    if (!archiveThere || !anyArrived) {
      const QString why =
          !archiveThere ? QStringLiteral("на носителе нет архива %1, а файлы из него указаны в auto.ini: %2")
                        : QStringLiteral("из архива %1 не распакован ни один из файлов, указанных в "
                                         "auto.ini: %2");
      platform::tell(QStringLiteral("Носитель не принят: ") +
                         why.arg(medium + kArchive, fromArchive.join(QStringLiteral(", "))) + kNothingChanged,
                     platform::Icon::Error);
      return std::nullopt;
    }
  }
  // From here on a set-up cut short is told by the next start.
  if (!markSetup(engine, {})) return std::nullopt;
  const std::optional<GatheredSetup> gathered =
      gatherSetup(engine, reading, medium, descriptor, fromArchive, role);
  const bool done = gathered && installSetup(engine, *gathered);
  // The copies before the mark: a set-up cut short leaves none without it.
  emptySetupFolderQuietly(SetupFolder(engine));
  dropSetupMark(setupMarkOf(engine, engine.CampaignFolder));
  if (!done) return std::nullopt;
  return role;
}

void TellSetUpsCutShort(const tdbengine& engine, const QList<int>& campaigns) {
  for (int n : campaigns) {
    const QString campaign = engine.CampaignFolderOf(n);
    const QString mark = setupMarkOf(engine, campaign);
    if (!files::fileExists(mark)) continue;
    QStringList lines;
    bool read = true;
    try {
      lines = QString::fromUtf8(files::readFile(mark)).split(QLatin1Char('\n'));
    } catch (const platform::Error&) {
      read = false; // told below as a set-up whose outcome cannot be told
    }
    QList<std::pair<QByteArray, QString>> installed; // check sum, target
    QStringList folders;
    for (const QString& line : lines.mid(2)) {
      const qsizetype tab = line.indexOf(QLatin1Char('\t'));
      if (tab < 0) continue;
      installed.append({line.left(tab).toLatin1(), line.mid(tab + 1)});
      if (!folders.contains(tdbengine::DirOf(line.mid(tab + 1)), Qt::CaseInsensitive))
        folders << tdbengine::DirOf(line.mid(tab + 1));
    }
    // An install the stop cut short is finished or dropped by the settling
    // first; one that cannot be settled yet was named by the start's box,
    // and the mark waits for the start that settles it.
    if (!tablefiles::settleFolders(folders).isEmpty()) continue;
    const bool setUp =
        !installed.isEmpty() && std::all_of(installed.begin(), installed.end(), [](const auto& file) {
          try {
            return files::fileExists(file.second) && checkSum(files::readFile(file.second)) == file.first;
          } catch (const platform::Error&) {
            return false;
          }
        });
    const QString cutShort = QStringLiteral("Настройка машины с носителя для кампании %1 была прервана")
                                 .arg(engine.CampaignNameForBox(n));
    QString text;
    bool told = true;
    if (!read) {
      text =
          cutShort + QStringLiteral(". Установлены ли её файлы, определить не удалось: проверьте настройки "
                                    "кампании и при необходимости выполните настройку снова.");
    } else if (!setUp) {
      text = cutShort + QStringLiteral(" до установки файлов и не выполнена; ничего не изменено. Выполните "
                                       "настройку снова.");
    } else {
      // Not "after its files went in": a repeated set-up finds the same
      // files in place whether or not its install ran.
      text = cutShort + QStringLiteral(", но её файлы уже на месте: машина настроена. Проверьте настройки "
                                       "кампании в окне «Настройки».");
      const QString logFolder = campaign + engine.LogSubDir;
      const JournalEnd end = journalEnd(logFolder);
      const bool recorded = end.records > lines.value(1).toInt() && end.lastSetUp;
      if (engine.Journal && !recorded) {
        TLog journal(nullptr, logFolder, campaign + engine.ListSubDir);
        const QString oper = lines.value(0).trimmed();
        try {
          journal.WriteAction(ActionCode::MachineSetUp, QString(),
                              oper.isEmpty() ? engine.OperatorName : oper);
        } catch (const platform::Error& error) {
          text += QStringLiteral(" Запись о настройке в журнал не сделана: %1. Она будет сделана при "
                                 "следующем запуске.")
                      .arg(error.message());
          told = false;
        }
      }
    }
    platform::tell(text, platform::Icon::Warning);
    if (!told) continue;
    emptySetupFolderQuietly(setupFolderOf(engine, campaign));
    dropSetupMark(mark);
  }
}

} // namespace exchange
