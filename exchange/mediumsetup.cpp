// The set-up of a machine from a medium (ReadSetupMedium): everything it
// takes gathered and checked in the temporary folder, then installed all or
// none under a mark in the list folder; and the next start's word on a
// set-up that was cut short (TellSetUpsCutShort).

#include "exchange/transfer.h"

#include "engine/aftersave.h"
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "exchange/mediumparts.h"
#include "platform/core/asidefile.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace files = platform::files;

namespace exchange {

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

// What a set-up left in its folder: the files it gathered, and what a write
// there cut short before its rename left beside its target.
QStringList setupFolderFiles(const QString& folder) {
  QStringList names = tablefiles::plainFiles(folder);
  if (files::dirExists(folder))
    for (const QString& name : files::listFiles(folder))
      if (platform::isAsideName(name)) names << name;
  return names;
}

// Removes what an earlier set-up left in the folder; the box names the first
// file that stays.
bool emptySetupFolder(const QString& folder) {
  for (const QString& name : setupFolderFiles(folder)) {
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
    settleJournal(path);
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
  for (const QString& name : setupFolderFiles(folder))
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
