#include "exchange/import.h"

#include "engine/mediumfolder.h"
#include "engine/personindex.h"
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "exchange/merge.h"
#include "exchange/transfer.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <utility>
#include <vector>

namespace files = platform::files;

namespace exchange {

namespace {

const QString kFiles = QStringLiteral("files");
const QString kGeneral = QStringLiteral("general");
const QString kDescriptor = QStringLiteral("auto.ini");
const QString kArchive = QStringLiteral("send.arj");
const QString kSettings = QStringLiteral("settings.ini");
const QString kNotDone = QStringLiteral("Импорт не выполнен");
const QString kPersons = QStringLiteral("persons.dbf");

// A table the import knows by name: its report heading, whether it is a
// declaration table, and the clean templates of a missing target.
struct KnownTable {
  const char* name;
  const char* heading;
  bool property;
  const char* templateName;
};

const KnownTable kKnownTables[] = {
    {"persons.dbf", "<b>Импортирование кандидатов по пропорциональной системе<b>", false, "plist.dbf"},
    {"account.dbf", "<b>Импортирование сведений об имуществе - денежные средства<b>", true, "account.dbf"},
    {"income.dbf", "<b>Импортирование сведений об имуществе - доходы<b>", true, "income.dbf"},
    {"opaper.dbf", "<b>Импортирование сведений об имуществе - ценные бумаги<b>", true, "opaper.dbf"},
    {"stock.dbf", "<b>Импортирование сведений об имуществе - акции<b>", true, "stock.dbf"},
    {"property.dbf", "<b>Импортирование сведений об имуществе - недвижимость<b>", true, "property.dbf"},
    {"carz.dbf", "<b>Импортирование сведений об имуществе - транспорт<b>", true, "carz.dbf"},
    {"upersons.dbf", "<b>Импортирование уполномоченных представителей<b>", false, "ulist.dbf"},
    {"rupersons.dbf", "<b>Импортирование уполномоченных представителей региональных отделений<b>", false,
     "ulist.dbf"},
    {"dpersons.dbf", "<b>Импортирование доверенных лиц коллектива<b>", false, "ulist.dbf"},
    {"kdpersons.dbf", "<b>Импортирование доверенных лиц кандидата на должность<b>", false, "ulist.dbf"},
};

const QStringList kPersonFields{QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"),
                                QStringLiteral("MID_NAME"), QStringLiteral("DATE_BIRTH")};

// A known table whose name the file begins with (headings), or whose name
// the file is (templates).
const KnownTable* knownByPrefix(const QString& file) {
  for (const KnownTable& table : kKnownTables)
    if (file.startsWith(QLatin1String(table.name), Qt::CaseInsensitive)) return &table;
  return nullptr;
}

const KnownTable* knownByName(const QString& file) {
  for (const KnownTable& table : kKnownTables)
    if (file.compare(QLatin1String(table.name), Qt::CaseInsensitive) == 0) return &table;
  return nullptr;
}

// The fields of a table, read without its rows.
QStringList fieldsOf(const QString& tablePath) {
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  return table.fieldNames();
}

bool hasField(const QStringList& fields, const QString& name) {
  return fields.contains(name, Qt::CaseInsensitive);
}

// Throws when the target cannot be opened for writing (read-only, damaged):
// then nothing of the medium may be put in place.
void requireWritable(const QString& targetPath) {
  if (!files::fileExists(targetPath)) return;
  platform::Table table(targetPath);
  table.open();
}

// A journal record refused (a full disk): the import stops where it is.
QString notRecorded(const platform::Error& error) {
  return QStringLiteral("Запись в журнал не сделана (%1); ничего не изменено").arg(error.message());
}

QString notMerged(const QString& file, const QString& cause) {
  return QStringLiteral("Таблица %1 носителя не объединена: %2").arg(file, cause);
}

// The link table of a list (p2list.dbf, u2list.dbf, ...): a place in the
// list per row, the person by code only.
bool isLinkTable(const QString& file) {
  return file.endsWith(QLatin1String("2list.dbf"), Qt::CaseInsensitive);
}

// The persons table a link table places: p2list.dbf places persons.dbf,
// u2list.dbf upersons.dbf, and so on.
QString personsTableOf(const QString& linkTable) {
  const QString prefix = linkTable.left(linkTable.size() - int(qstrlen("2list.dbf")));
  return (prefix.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0 ? QString() : prefix) + kPersons;
}

// The texts of one field of every row of a table.
QStringList columnOf(const QString& tablePath, const QString& field) {
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  platform::Field* column = table.findField(field);
  QStringList values;
  if (!column) return values;
  for (table.first(); !table.eof(); table.next())
    values << column->asString();
  return values;
}

class Import {
public:
  Import(tdbengine& engine, const QString& medium) : engine_(engine), medium_(medium) {}

  QStringList run();

private:
  bool unpack();
  void mergeTable(const QString& file);
  void warnLookAlikes(const QStringList& codes, const platform::IniSection& names);
  QStringList partCodes(const QString& file);
  const QSet<QString>& heldCodes(const QString& personsFile);
  QStringList replacedCodes(const QString& file, const QStringList& codes);
  void reportListPlaces();
  void reportAppended();
  QString workCopy(const QString& file, const QString& target);
  void commit();
  void discard();
  QString path(const QString& kind, const QString& name) const { return engine_.PathOf(kind, name); }
  void stop(const QString& cause) { report_ << QString() << kNotDone << cause; }

  tdbengine& engine_;
  QString medium_;
  QStringList report_;
  QString role_;
  // A divided list's carrier: the persons table of its part (empty when
  // its medium does not name one).
  QString divisionPart_;
  std::unique_ptr<platform::IniFile> descriptor_;
  QMap<QString, int> counts_;
  bool success_ = true;
  // The persons each persons table brought that the main base did not know,
  // and the link tables passed over (their places are the operator's to set).
  QHash<QString, QStringList> newPersons_;
  QHash<QString, QString> newNames_;
  QStringList linkTables_;
  // Whether this import indexed the main base's persons.dbf into noplist.ini.
  bool personsIndexed_ = false;
  // A divided list's carrier: per table outside its part, the names of the
  // persons appended whom the main base's table did not hold.
  QList<QPair<QString, QStringList>> appended_;
  // The codes of the medium's persons tables, read when first needed.
  QHash<QString, QStringList> partCodes_;
  // The codes of the main base's persons tables before this import.
  QHash<QString, QSet<QString>> heldCodes_;
  // Target and its work copy, in the order first met.
  QList<QPair<QString, QString>> work_;
};

QStringList Import::run() {
  // The clearings and the import are recorded: an import that cannot be is
  // not made.
  if (const QString refused = JournalRefusal(engine_); !refused.isEmpty()) {
    stop(refused.at(0).toUpper() + refused.mid(1) + QStringLiteral("; ничего не изменено"));
    return report_;
  }
  // A file left from an earlier medium would be read as this one's; the
  // clearing names what it could not delete. A record the journal refuses
  // after all stops the import as well.
  for (const QString& kind : {QStringLiteral("arc"), QStringLiteral("t")}) {
    try {
      if (!engine_.ClearDirectory(kind)) {
        stop(QStringLiteral("Не удалось очистить папку ") + path(kind, QString()));
        return report_;
      }
    } catch (const platform::Error& error) {
      stop(notRecorded(error));
      return report_;
    }
  }
  if (medium_.isEmpty() || !files::fileExists(medium_ + kDescriptor)) {
    platform::tell(QStringLiteral("Информация для импорта на представленной дискете не найдена!"),
                   platform::Icon::Warning);
    return report_;
  }
  if (!unpack()) return report_;
  descriptor_ = std::make_unique<platform::IniFile>(path(QStringLiteral("t"), kDescriptor));
  role_ = descriptor_->readString(kGeneral, QStringLiteral("auto"), QString());
  if (role_ == MachineRole::Divide)
    divisionPart_ = descriptor_->readString(kGeneral, kDivisionPartKey, QString());
  const QStringList list = descriptor_->readSection(kFiles);
  const QStringList unsound = UnsoundMediumFiles(*descriptor_);
  if (!unsound.isEmpty()) {
    stop(QStringLiteral("Недопустимые строки [files] в auto.ini носителя: ") +
         unsound.join(QStringLiteral(", ")));
    return report_;
  }
  for (const QString& file : list) {
    const QString from = path(QStringLiteral("arc"), file);
    if (const QString failed =
            files::copyIfPresent(from, path(QStringLiteral("t"), QStringLiteral("i_") + file));
        !failed.isEmpty()) {
      stop(failed);
      return report_;
    }
  }
  for (const KnownTable& table : kKnownTables) {
    const QString name = QLatin1String(table.name);
    const QString imported = path(QStringLiteral("t"), QStringLiteral("i_") + name);
    try {
      counts_[name] = files::fileExists(imported) ? engine_.RecordCount(imported) : 0;
    } catch (const platform::Error& error) {
      stop(notMerged(name, error.message()));
      return report_;
    }
  }
  // Recorded before anything is merged: a record the journal refuses stops
  // the import as the clearings' do, the report telling only that.
  try {
    if (engine_.Journal)
      engine_.Journal->WriteAction(ActionCode::OtherMachinesImported, QString(), engine_.OperatorName);
  } catch (const platform::Error& error) {
    stop(notRecorded(error));
    return report_;
  }
  report_ << QStringLiteral("<b>Импортирование сведений<b>") << QString();
  try {
    for (const QString& file : list) {
      if (file.contains(QLatin1String(".dbt"), Qt::CaseInsensitive)) continue;
      try {
        mergeTable(file);
      } catch (const platform::Error& error) {
        throw platform::Error(notMerged(file, error.message()));
      }
    }
    commit();
    reportListPlaces();
    reportAppended();
  } catch (const platform::Error& error) {
    discard();
    stop(error.message());
    return report_;
  }
  if (success_) report_ << QString() << QStringLiteral("Импорт прошел успешно");
  return report_;
}

bool Import::unpack() {
  const QString descriptor = path(QStringLiteral("t"), kDescriptor);
  const QString archive = path(QStringLiteral("arc"), kArchive);
  for (const auto& [from, to] : {std::pair{medium_ + kDescriptor, descriptor}, {medium_ + kArchive, archive}})
    if (const QString failed = files::copyOrFailure(from, to); !failed.isEmpty()) {
      stop(failed);
      return false;
    }
  if (const QString failure = UnpackMediumArchive(engine_); !failure.isEmpty()) {
    stop(failure);
    return false;
  }
  // A name that could not be restored leaves its table missing from the
  // archive folder, which the table's own step reports.
  RestoreShortArchiveNames(engine_);
  return true;
}

void Import::mergeTable(const QString& file) {
  const KnownTable* known = knownByPrefix(file);
  const bool propertyTable = known && known->property;
  if (known && counts_.value(QLatin1String(known->name)) > 0) report_ << QString::fromUtf8(known->heading);

  QString kind = descriptor_->readString(kFiles, file, QStringLiteral("t"));
  if (kind.isEmpty()) kind = QStringLiteral("t");
  const QString target = path(kind, file);
  const QString imported = path(QStringLiteral("t"), QStringLiteral("i_") + file);
  if (!files::fileExists(imported)) {
    // Declaration rows would arrive for persons that no table holds; but a
    // campaign that keeps no persons.dbf (a candidate for a post, whose
    // persons are in jlist.dbf) sends none. The campaign's kind tells which,
    // not its actual folder, which a clearing may have emptied.
    if (file.compare(kPersons, Qt::CaseInsensitive) == 0) {
      if (CampaignSettings::of(engine_).vtype() != 0)
        throw platform::Error(QStringLiteral("её нет в архиве носителя, хотя auto.ini её называет"));
      report_ << QString()
              << QStringLiteral("Таблица %1 в этой избирательной кампании не ведётся и пропущена").arg(file);
      return;
    }
    // Nothing of this table was entered on the other machine.
    report_ << QString() << QStringLiteral("Файл %1 не найден в архиве носителя и пропущен").arg(file);
    return;
  }
  if (isLinkTable(file)) {
    // Places in a list name persons by code only; the operator places the
    // new persons in the list editor (see reportListPlaces).
    linkTables_ << file;
    return;
  }
  const QStringList importedFields = fieldsOf(imported);
  bool personTable = hasField(importedFields, QStringLiteral("PERSONCODE"));
  for (const QString& name : kPersonFields)
    personTable = personTable && hasField(importedFields, name);
  if (!personTable)
    throw platform::Error(
        QStringLiteral("в ней нет полей персоны (PERSONCODE, LAST_NAME, FIRST_NAME, MID_NAME, DATE_BIRTH)"));
  requireWritable(target);
  const QString work = workCopy(file, target);

  WriteListCodeNameIndex(engine_, work, QStringLiteral("no"), 1);
  WriteListCodeNameIndex(engine_, imported, QStringLiteral("i_p"), 1);
  const QString nolist = path(QStringLiteral("a"), QStringLiteral("nolist.ini"));
  const QString noplist = path(QStringLiteral("a"), QStringLiteral("noplist.ini"));
  if (file.startsWith(kPersons, Qt::CaseInsensitive)) {
    // An index that lists nobody may not exist: then neither does its copy.
    if (files::fileExists(nolist)) {
      if (const QString failed = files::copyOrFailure(nolist, noplist); !failed.isEmpty())
        throw platform::Error(failed);
    } else if (files::fileExists(noplist) && !files::removeFile(noplist)) {
      throw platform::Error(QStringLiteral("Не удалось удалить файл ") + noplist);
    }
    personsIndexed_ = true;
  }

  const bool divide = role_ == MachineRole::Divide;
  const platform::IniFile importedIndex(path(QStringLiteral("a"), QStringLiteral("i_plist.ini")));
  const QStringList codes = importedIndex.readSection(QStringLiteral("i_plist"));
  const platform::IniSection importedNames(importedIndex, QStringLiteral("i_pname"));
  const bool personsTable = file.contains(kPersons, Qt::CaseInsensitive);
  if (personsTable) {
    WriteListDuplicateKeys(engine_, work, QStringLiteral("p34"), 1);
    if (!divide) warnLookAlikes(codes, importedNames);
  }

  const platform::IniSection present(platform::IniFile(nolist), QStringLiteral("nolist"));
  auto isPresent = [&](const QString& code) { return present.readInteger(code, 0) == 1; };
  // The part's persons are the carrier's to change; anyone else's rows stay
  // as the main machine has them, or join when it has none.
  const QStringList replace = replacedCodes(file, codes);
  const QSet<QString> replaced(replace.begin(), replace.end());
  QStringList skip;
  for (const QString& code : codes)
    if (!replaced.contains(code) && isPresent(code)) skip << code;
  if (!skip.isEmpty() && !divide) {
    report_ << QStringLiteral("<b>Сведения о следующих персонах НЕ будут импортированы, так как записи<b>")
            << QStringLiteral("<b>с их данными найдены в базе данных главной машины:<b>");
    // Without persons.dbf in this import noplist.ini is an older import's:
    // the declaration table's own rows name its persons.
    const platform::IniSection names(platform::IniFile(propertyTable && personsIndexed_ ? noplist : nolist),
                                     QStringLiteral("noname"));
    for (const QString& code : skip)
      report_ << names.readString(code, QString());
  }
  if (divide) {
    // A person the carrier brings whom the main machine does not hold may be
    // one it deleted after the division, so is named. Outside the part: whom
    // this table does not hold, the carrier's copy being older. Of the part,
    // whose rows replace the main machine's: whom the part's persons table
    // does not hold (persons.dbf for declaration rows), as before this import.
    QStringList names;
    for (const QString& code : codes) {
      const bool held =
          (!replaced.contains(code) || personsTable) ? isPresent(code) : heldCodes(kPersons).contains(code);
      if (!held) names << importedNames.readString(code, QString());
    }
    if (!names.isEmpty()) appended_.append({file, names});
  }
  if (personsTable) {
    QStringList& added = newPersons_[file.toLower()];
    for (const QString& code : codes) {
      if (isPresent(code)) continue;
      added << code;
      newNames_.insert(code, importedNames.readString(code, QString()));
    }
  }

  const QList<LostValue> lost = MergeImportedTable(work, imported, skip, replace);
  const bool personsTarget = target.contains(QLatin1String("persons"), Qt::CaseInsensitive);
  for (const LostValue& value : lost) {
    // A persons table has shown each in its box already.
    if (!personsTarget)
      report_ << QStringLiteral("Таблица %1: значение поля %2 у персоны %3 не перенесено (%4)")
                     .arg(file, value.field, value.person, value.cause);
  }
  if (!lost.isEmpty()) success_ = false;
  if (target.contains(QLatin1String("plist.dbf"), Qt::CaseInsensitive)) {
    const platform::IniFile dictionary(engine_.ListDir() + QStringLiteral("plist.ini"));
    engine_.SortTable(path(QStringLiteral("c"), QStringLiteral("plist.dbf")), work,
                      dictionary.readSection(QStringLiteral("order")),
                      dictionary.readSection(QStringLiteral("rule")));
  }
}

// The match warnings of a persons table: the main base's look-alikes of each
// imported person, its index read once.
void Import::warnLookAlikes(const QStringList& codes, const platform::IniSection& names) {
  const LookAlikeIndex index(path(QStringLiteral("a"), QStringLiteral("p34list.ini")));
  for (const QString& code : codes) {
    const QString name = names.readString(code, QString());
    const QString match = index.find(name);
    if (match.isEmpty()) continue;
    report_ << QString() << QStringLiteral("В импортируемых сведениях присутствуют записи для кандидата")
            << name
            << QStringLiteral(
                   "3 из 4 ключевых полей этого кандидата совпадают с имеющимся в главной базе кандидатом")
            << FormatPersonKey(match) << QString();
  }
}

// The persons of the medium's part that a table's rows belong to: those of
// the table itself for a persons table, else those of the medium's
// persons.dbf (none when the medium has none).
QStringList Import::partCodes(const QString& file) {
  const QString persons = file.contains(kPersons, Qt::CaseInsensitive) ? file : kPersons;
  const QString key = persons.toLower();
  if (!partCodes_.contains(key)) {
    const QString imported = path(QStringLiteral("t"), QStringLiteral("i_") + persons);
    partCodes_.insert(key, files::fileExists(imported) ? columnOf(imported, QStringLiteral("PERSONCODE"))
                                                       : QStringList());
  }
  return partCodes_.value(key);
}

// The codes of a persons table of the main base as it was before this
// import: its target, which nothing changes before the commit.
const QSet<QString>& Import::heldCodes(const QString& personsFile) {
  const QString key = personsFile.toLower();
  if (!heldCodes_.contains(key)) {
    QString kind = descriptor_->readString(kFiles, personsFile, QStringLiteral("a"));
    if (kind.isEmpty()) kind = QStringLiteral("t");
    const QString target = path(kind, personsFile);
    const QStringList codes =
        files::fileExists(target) ? columnOf(target, QStringLiteral("PERSONCODE")) : QStringList();
    heldCodes_.insert(key, QSet<QString>(codes.begin(), codes.end()));
  }
  return heldCodes_[key];
}

// The persons whose rows of a table the medium replaces: none but on a
// divided list's medium. A medium naming its part's table replaces that
// table's persons there; in the declaration tables, when the part is of
// persons.dbf, every part person when the medium says that the carrier
// holds all its part persons' rows (set up with them), so that a row it
// deleted goes; else those of its persons whose rows the medium carries, so
// that a part person without rows keeps the main machine's. The carrier's
// other tables are stale copies of the whole list's and replace nothing. A
// medium of a carrier set up before its part was named replaces, in every
// table, the persons of the table itself or of the medium's persons.dbf.
QStringList Import::replacedCodes(const QString& file, const QStringList& codes) {
  if (role_ != MachineRole::Divide) return {};
  if (divisionPart_.isEmpty()) return partCodes(file);
  if (file.compare(divisionPart_, Qt::CaseInsensitive) == 0) return codes;
  const KnownTable* known = knownByName(file);
  if (!known || !known->property || divisionPart_.compare(kPersons, Qt::CaseInsensitive) != 0) return {};
  QStringList persons = partCodes(kPersons);
  if (descriptor_->readString(kGeneral, kDivisionRowsKey, QString()) == QLatin1String("yes")) {
    // A blank code names nobody, and would take the main machine's
    // code-less rows along.
    persons.removeAll(QString());
    persons.removeDuplicates();
    return persons;
  }
  const QSet<QString> part(persons.begin(), persons.end());
  QStringList replaced;
  for (const QString& code : codes)
    if (part.contains(code)) replaced << code;
  return replaced;
}

// A link table passed over: the new persons it places, named so that the
// operator can place them in the list editor.
void Import::reportListPlaces() {
  for (const QString& link : linkTables_) {
    report_ << QString()
            << QStringLiteral("<b>Места в списке (таблица %1) в главную базу не переносятся.<b>").arg(link);
    const QStringList added = newPersons_.value(personsTableOf(link).toLower());
    const QStringList placed =
        columnOf(path(QStringLiteral("t"), QStringLiteral("i_") + link), QStringLiteral("PERSONCODE"));
    const QSet<QString> onList(placed.begin(), placed.end());
    QStringList names;
    for (const QString& code : added)
      if (onList.contains(code)) names << newNames_.value(code);
    if (names.isEmpty()) continue;
    report_ << QStringLiteral("<b>Внесите в список в редакторе списков:<b>") << names;
  }
}

// What a divided list's carrier added outside its part, told after the
// merge: the operator deletes again whom the main machine had deleted.
void Import::reportAppended() {
  for (const auto& [file, names] : appended_) {
    report_ << QString()
            << QStringLiteral("<b>В таблицу %1 добавлены персоны, которых в ней на главной машине не было<b>")
                   .arg(file)
            << QStringLiteral(
                   "<b>(если они удалены на главной машине после разделения, удалите их снова):<b>")
            << names;
  }
}

// The work copy of a target, made on first use: the target with its memo
// file, or the clean template of a target that does not exist yet.
QString Import::workCopy(const QString& file, const QString& target) {
  for (const auto& [known, work] : work_)
    if (known.compare(target, Qt::CaseInsensitive) == 0) return work;
  const QString work = path(QStringLiteral("t"), QStringLiteral("w_%1_").arg(work_.size()) + file);
  if (files::fileExists(target)) {
    tablefiles::copyTable(target, work);
  } else {
    const KnownTable* known = knownByName(file);
    tablefiles::copyTemplateFiles(
        path(QStringLiteral("c"), known ? QLatin1String(known->templateName) : file), work);
  }
  work_ << qMakePair(target, work);
  return work;
}

// The work copies go over their targets as one step that a crash cannot split.
void Import::commit() {
  std::vector<std::unique_ptr<tablefiles::StagedCopy>> staged;
  for (const auto& [target, work] : work_)
    staged.push_back(std::make_unique<tablefiles::StagedCopy>(work, target));
  std::vector<tablefiles::StagedCopy*> group;
  for (auto& copy : staged)
    group.push_back(copy.get());
  tablefiles::commitTogether(group);
  discard();
}

void Import::discard() {
  for (const auto& [target, work] : work_)
    tablefiles::removeTableFiles(work);
  work_.clear();
}

} // namespace

bool IsImportableMedium(const tdbengine& engine, const QString& mediumFolder) {
  // The import clears and fills the campaign's folders before it reads the
  // medium; the command's chooser refused such a folder already.
  if (const QString refused = MediumFolderRefusal(engine, MediumFolder(mediumFolder)); !refused.isEmpty()) {
    platform::tell(refused, platform::Icon::Error);
    return false;
  }
  const platform::IniFile descriptor(mediumFolder + kDescriptor);
  if (descriptor.readString(kGeneral, QStringLiteral("import"), QStringLiteral("no")) !=
      QLatin1String("yes")) {
    platform::tell(QStringLiteral("Носитель НЕ содержит сведений для импорта!"), platform::Icon::Warning);
    return false;
  }
  if (tdbengine::ReadCampaignName(mediumFolder + kSettings) !=
      tdbengine::ReadCampaignName(engine.PathOf(QStringLiteral("l"), kSettings))) {
    platform::tell(QStringLiteral("Носитель создан для другой избирательной кампании!"),
                   platform::Icon::Warning);
    return false;
  }
  return true;
}

QStringList ImportFromMedia(tdbengine& engine, const QString& mediumFolder) {
  const QString medium = MediumFolder(mediumFolder);
  if (const QString refused = MediumFolderRefusal(engine, medium); !refused.isEmpty()) {
    platform::tell(refused, platform::Icon::Error);
    return {QString(), kNotDone, refused};
  }
  return Import(engine, medium).run();
}

void PrintImportReport(tdbengine& engine, const QStringList& lines) {
  if (!engine.OutFolderReady(tdbengine::OutFolderUse::Filled, QStringLiteral("Отчет не напечатан."))) return;
  if (const QString failure = engine.WriteOutReport(lines); !failure.isEmpty()) {
    platform::tell(QStringLiteral("Не удалось записать отчет. ") + failure, platform::Icon::Warning);
    return;
  }
  // The template reads the campaign's name beside the report; without a
  // fresh copy it would print an older one.
  if (const QString failure = engine.CopySettingsToOut(); !failure.isEmpty()) {
    platform::tell(failure, platform::Icon::Warning);
    return;
  }
  engine.RunWordMacro(engine.PathOf(QStringLiteral("d"), QStringLiteral("report_i.doc")), 1, 0, 1);
}

} // namespace exchange
