// The writer of a medium (WriteTransferMedium): every obstacle found before
// anything is removed, the archive made and listed, the earlier medium kept
// on the machine while the new one takes its place and put back whole when
// the new one cannot be written, and the read-back that decides whether it
// was.

#include "exchange/transfer.h"

#include "engine/mediumfolder.h"
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "exchange/mediumparts.h"
#include "platform/core/archive.h"
#include "platform/core/asidefile.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"

#include <algorithm>

namespace files = platform::files;

namespace exchange {

namespace {

const QString kBranches = QStringLiteral("pubun_p.dbf");
const QString kOnMedium = QStringLiteral(" на носителе");
// Every file a writer puts into a medium folder, the descriptor first.
const QStringList kMediumNames{kDescriptor, kArchive, kSettings, kBranches};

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
      if (!packedFromFile(member, engine.PathOf(file->kind, file->name))) otherData << member.name;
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

// What a copy into the keeping folder cut short left beside its target (a
// writer killed while it kept the earlier medium's files): no medium's file.
QStringList asideLeftovers(const QString& kept) {
  QStringList found;
  for (const QString& name : files::listFiles(kept))
    if (platform::isAsideName(name)) found << name;
  return found;
}

// Removes the kept copies once nothing needs them, and what a copy there
// cut short left beside its target (a writer killed while it kept them),
// which no one else names or removes; one that stays is asked about by the
// next writer.
void dropKept(const QString& kept, const QStringList& names) {
  for (const QString& name : names)
    files::removeFile(kept + name);
  for (const QString& name : asideLeftovers(kept))
    files::removeFileIn(kept, name);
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
  for (const QString& name : left + asideLeftovers(kept)) {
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

// The medium folder put in the place of the one held: a medium taken out and
// another put in, or unmounted.
QString replacedText(const QString& medium) {
  return QStringLiteral("папка %1 во время записи заменена другой (носитель извлечён или подменён)")
      .arg(medium);
}

// The medium folder held other than the one first looked at: another put in
// its place, or its files changed meanwhile (a medium changed cannot be told
// from another put in its place).
QString replacedOrChangedText(const QString& medium) {
  return QStringLiteral("папка %1 во время записи заменена другой или изменена (носитель извлечён, "
                        "подменён или изменён)")
      .arg(medium);
}

// Copies the earlier medium's files into the keeping folder before any of
// them is removed. The text of the box when one could not be copied, or the
// folder could not be made (the copies made before are removed again), else
// nothing. A copy that fails once another folder stands at the medium's path
// (a medium taken out, another put in) tells only that: the file it missed
// is the other medium's, and the earlier one lost nothing.
QString keepEarlier(const files::HeldFolder& held, const QString& medium, const QString& kept,
                    const QStringList& earlier) {
  if (earlier.isEmpty()) return QString();
  const QString left = QStringLiteral("; носитель не записан, прежний носитель оставлен");
  QString why;
  if (!files::makeDir(kept, &why))
    return QStringLiteral("Не удалось создать папку %1 (%2)").arg(kept, why) + left;
  for (const QString& name : earlier) {
    if (!files::copyFile(medium + name, kept + name, &why)) {
      dropKept(kept, earlier);
      if (!held.stillAt()) return QStringLiteral("Носитель не записан: ") + replacedText(medium);
      return files::copyFailureText(medium + name, kept + name, why) + left;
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

// The end of a box that leaves the earlier medium's kept files where they
// are: the folder that holds them, when there were any.
QString keptAside(const QString& kept, const QStringList& earlier) {
  return earlier.isEmpty() ? QString()
                           : QStringLiteral("; файлы прежнего носителя сохранены в папке %1").arg(kept);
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

// Why a medium's file system could not be flushed.
QString flushFailureText(const QString& medium, const QString& why) {
  return QStringLiteral("не удалось сбросить записанное на носитель %1 (%2)").arg(medium, why);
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
  // A removal that failed (its flush too) counts with the files that stayed.
  QStringList unremoved;
  for (const QString& name : written)
    if (!held.removeIn(name)) unremoved << name;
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
    if (earlierName(earlier, name).isEmpty() && (unremoved.contains(name) || held.readIn(name)))
      stayed << medium + name;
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
  // The earlier medium is back only once its file system has it.
  if (QString why; failures.isEmpty() && !held.flushAll(&why)) failures << flushFailureText(medium, why);
  if (failures.isEmpty()) {
    dropKept(kept, earlier);
    return QStringLiteral("; новый носитель не записан, прежний носитель оставлен");
  }
  return QStringLiteral("; новый носитель не записан, прежний не восстановлен: %1; файлы прежнего носителя "
                        "сохранены в папке %2")
      .arg(failures.join(QStringLiteral("; ")), kept);
}

// Removes the earlier medium's file of that name from the held medium
// folder. The box's text when it stays, or when another file of that folder
// still answers to the name, with what became of the earlier medium
// (takeBack); else nothing. Once another folder stands at the medium's path
// (a medium taken out, another put in) nothing more of the earlier medium
// goes, and the box tells only that: a file there is the other medium's, and
// the kept copies stay, named.
QString removeEarlier(const files::HeldFolder& held, const QString& medium, const QString& kept,
                      const QStringList& earlier, const QString& name) {
  if (!held.stillAt())
    return QStringLiteral("Носитель не записан: ") + replacedText(medium) + keptAside(kept, earlier);
  QString stayed;
  if (const QString own = earlierName(earlier, name); !own.isEmpty() && !held.removeIn(own))
    stayed = QStringLiteral("Не удалось удалить файл %1%2").arg(medium + own, kOnMedium);
  else if (const QString twin = held.filesIn(name).value_or(QStringList()).value(0); !twin.isEmpty())
    stayed = twinText(medium + name, kOnMedium, medium + twin);
  return stayed.isEmpty() ? QString() : stayed + takeBack(held, medium, kept, earlier, {});
}

} // namespace

bool WriteTransferMedium(tdbengine& engine, const MediumSpec& spec, const QString& chosen,
                         const DivisionPart& division, const QString& part) {
  const QString medium = MediumFolder(chosen);
  // The folder every look before the hold is of: what they find (files in
  // the way, the room, the earlier medium) holds for it alone. It is not held
  // from here, so that no box or question before the hold keeps the medium
  // from being taken out; the folder held later must be this one.
  // Its entry alone does not tell it: another medium of the same kind put in
  // the same place may get the same device and root entry, and a medium on a
  // file system that keeps no entry numbers may come back under another; what
  // it holds is noted too.
  const std::optional<files::FolderMark> looked = files::markAt(medium);
  // The medium folder while it is held (below): every box comes after it is
  // let go, so that the operator may take the medium out while reading it.
  files::HeldFolder* holding = nullptr;
  // A division's part names itself in every box of a failure.
  const auto fail = [&part, &holding](const QString& text) {
    if (holding) holding->release();
    platform::tell(part.isEmpty() ? text : part + QStringLiteral(": ") + text, platform::Icon::Error);
    return false;
  };
  // A folder that no medium may be, from a caller whose chooser let it
  // through: a campaign's files would go as the earlier medium's, or with the
  // work folders' clearing.
  if (const QString refused = MediumFolderRefusal(engine, medium); !refused.isEmpty()) return fail(refused);
  // Where the medium folder cannot be held, each look at it and each copy
  // into it would go by its path, and a medium put in between would get this
  // one's files: nothing is begun.
  if (!files::foldersCanBeHeld())
    return fail(QStringLiteral("Носитель не записан: система не даёт программе держать папку %1 открытой "
                               "во время записи (папка /proc/self/fd недоступна), и носитель, вставленный "
                               "в это время вместо прежнего, получил бы файлы нового; прежний носитель "
                               "оставлен как был")
                    .arg(medium));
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
  // The medium folder is held from before its room is measured and its
  // earlier files are kept: every removal, copy and put-back goes into that
  // folder, and another put at its path meanwhile (a medium taken out and
  // another put in) is told, not taken for this one lacking room.
  files::HeldFolder held(medium);
  holding = &held;
  if (!held.isOpen())
    return fail(
        QStringLiteral("Не удалось открыть папку %1 (%2); носитель не записан").arg(medium, held.why()));
  // Another folder at the path since the first look (the bare mount-point
  // folder a medium taken out leaves, another medium), or the one looked at
  // with other files now, is no place for this one: what the looks found no
  // longer holds, and another medium would be written and told written.
  if (!looked || !held.matches(*looked))
    return fail(QStringLiteral("Носитель не записан: ") + replacedOrChangedText(medium));
  if (const QString shortfall = roomShortfall(medium, copies); !shortfall.isEmpty()) return fail(shortfall);
  if (const QString source = sourceOnMedium(medium, copies); !source.isEmpty()) return fail(source);
  // The earlier medium's files are kept on the machine first, so that
  // whatever stops the new one (a full medium, a file that refuses its
  // removal, a medium taken out) they come back.
  const QString kept = keepingFolder(engine);
  const QStringList earlier = earlierFiles(medium);
  if (const QString failed = keepEarlier(held, medium, kept, earlier); !failed.isEmpty()) return fail(failed);
  // The copies are of the folder held, or of none: nothing is removed yet.
  if (!held.stillAt()) {
    dropKept(kept, earlier);
    return fail(QStringLiteral("Носитель не записан: ") + replacedText(medium));
  }
  // The medium's descriptor first: an old medium is then read by no one.
  for (const QString& name : kMediumNames)
    if (const QString stayed = removeEarlier(held, medium, kept, earlier, name); !stayed.isEmpty())
      return fail(stayed);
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
  // Its file system's allocation is on the device with the files, before
  // they are read back and the earlier medium's copies go: a medium pulled
  // at the box then reads and takes the next write.
  if (QString why; !held.flushAll(&why))
    return fail(QStringLiteral("Носитель не записан: ") + flushFailureText(medium, why) +
                keptAside(kept, earlier));
  // What the medium holds decides, read back by its path, before the only
  // copies of the earlier medium go; a medium changed meanwhile keeps them.
  if (const QString unlike = notAsWritten(held, medium, copies); !unlike.isEmpty())
    return fail(unlike + keptAside(kept, earlier));
  // Nothing more goes through the medium folder.
  held.release();
  dropKept(kept, earlier);
  // After the medium is complete: the settings.ini it carries keeps the role
  // the machine had before, and a failed write leaves the role alone.
  if (spec.ownRoleMain) CampaignSettings::of(engine).setMachineRole(MachineRole::Main);
  platform::tell(spec.doneText, platform::Icon::Information);
  journal(engine, spec.journalCode);
  return true;
}

} // namespace exchange
