/*
 * Keeps the sharing of regional groups among carriers in regroups.ini and turns each carrier's
 * share into a set-up medium or a printed list. A carrier holds group keys only; GroupList turns
 * them into numbers when they are needed, and those numbers go into the SQL that picks link rows
 * and, through them, persons and declaration rows. Media and print both start from
 * buildCarrierList, which fills the same tables in the trash folder, so one carrier must be
 * finished before the next is built. Both run carrierFault first, because the number list is then
 * used without another check.
 */
#include "exchange/groupdivision.h"

#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "exchange/divide.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "printing/listeditorprint.h"

namespace files = platform::files;

namespace exchange {

namespace {

// Folder kinds for PathOf: the code below reads the campaign's tables from kA, takes clean
// templates from kC and builds in kT.
const QString kA = QStringLiteral("a");
const QString kC = QStringLiteral("c");
const QString kL = QStringLiteral("l");
const QString kT = QStringLiteral("t");
const QString kS = QStringLiteral("s");
const QString kRgdata = QStringLiteral("rgdata");

// The link columns copied by name as text; a column left out here would stay unfilled in the
// carrier's p2list.dbf.
const QStringList kLinkFields{"DATE_ACT", "TIME_ACT", "PERSONCODE", "RGNUM",
                              "OTYPE",    "ONUM",     "ONAME",      "LNUM"};

// The name is appended directly, so settingsFolder must end with a separator.
QString regroups(const QString& settingsFolder) {
  return settingsFolder + QStringLiteral("regroups.ini");
}

// Why a carrier cannot be taken, or the empty text.
QString carrierFault(const GroupList& groups, const Carrier& carrier) {
  // Tested first because a carrier without groups passes the loop below and would give an empty
  // number list.
  if (carrier.groups.isEmpty())
    return QStringLiteral("У носителя \"%1\" нет региональных групп.").arg(carrier.name);
  // Only the first unknown key is named.
  for (const QString& key : carrier.groups)
    if (!groups.numberOf(key))
      return QStringLiteral("Группа \"%1\" носителя \"%2\" не найдена среди региональных групп.")
          .arg(key, carrier.name);
  return QString();
}

// numbers goes into the statement as it stands, so it must be a non-empty comma-separated list:
// "1, 3" gives RGNUM IN (1, 3).
QString linkRowsQuery(const tdbengine& engine, const QString& numbers) {
  return QStringLiteral("SELECT * FROM ") +
         platform::sqlQuote(engine.PathOf(kA, QStringLiteral("p2list.dbf"))) +
         QStringLiteral(" WHERE RGNUM IN (") + numbers + QStringLiteral(") ");
}

// Persons and declaration tables are not asked for a group number: their rows are chosen by
// PERSONCODE through the link table p2list.dbf.
QString carrierRowsQuery(const tdbengine& engine, const QString& table, const QString& numbers) {
  return QStringLiteral("SELECT a.* FROM ") + platform::sqlQuote(engine.PathOf(kA, table)) +
         QStringLiteral(" a, ") + platform::sqlQuote(engine.PathOf(kA, QStringLiteral("p2list.dbf"))) +
         QStringLiteral(" b WHERE b.RGNUM IN (") + numbers +
         QStringLiteral(") AND a.PERSONCODE=b.PERSONCODE ");
}

// The carrier's link rows and persons in the trash folder.
void buildCarrierList(tdbengine& engine, const QString& numbers) {
  fillFromQuery(engine, linkRowsQuery(engine, numbers), engine.PathOf(kC, QStringLiteral("p2list.dbf")),
                engine.PathOf(kT, QStringLiteral("p2list.dbf")), RowCopy::Text, kLinkFields);
  // The clean template is named plist.dbf, but the filled copy takes the name persons.dbf, under
  // which the medium and the print look for it.
  fillFromQuery(engine, carrierRowsQuery(engine, QStringLiteral("persons.dbf"), numbers),
                engine.PathOf(kC, QStringLiteral("plist.dbf")),
                engine.PathOf(kT, QStringLiteral("persons.dbf")), RowCopy::DivisionPerson,
                tdbengine::CandidateSubsetFields());
}

// Taken from the trash folder and set up into the actual folder under the same name.
MediumFile fromTrash(const QString& name) {
  return {kT, name, name, kA, false};
}

} // namespace

// Returns nothing for an unknown key, which differs from the number "0" of the general part.
std::optional<QString> GroupList::numberOf(const QString& key) const {
  for (int i = 0; i < keys.size(); ++i)
    if (keys[i].compare(key, Qt::CaseInsensitive) == 0) return numbers.value(i);
  return std::nullopt;
}

// Numbers follow the carrier's own order: keys with numbers 3 and 1 give "3, 1". A carrier without
// groups gives an empty text, not nothing, so callers must rule that case out themselves.
std::optional<QString> GroupList::numberList(const Carrier& carrier) const {
  QStringList list;
  for (const QString& key : carrier.groups) {
    const auto number = numberOf(key);
    if (!number) return std::nullopt;
    list << *number;
  }
  return list.join(QStringLiteral(", "));
}

GroupList LoadGroups(const tdbengine& engine, const QString& settingsFolder) {
  GroupList groups;
  const platform::IniFile settings(engine.PathOf(kL, QStringLiteral("settings.ini")));
  // The general part goes in front without shifting the others: with two keys in [regroups] the
  // numbers are 0, 1, 2, and without it 1, 2.
  if (settings.readInteger(QStringLiteral("defaults"), QStringLiteral("zbool"), 0) == 1) {
    groups.keys << QStringLiteral("0");
    groups.numbers << QStringLiteral("0");
  }
  const QStringList keys =
      platform::IniFile(regroups(settingsFolder)).readSection(QStringLiteral("regroups"));
  // A group's number is its place in [regroups], counted from 1. Reordering that section therefore
  // changes which RGNUM a key selects.
  for (int i = 0; i < keys.size(); ++i) {
    groups.keys << keys[i];
    groups.numbers << QString::number(i + 1);
  }
  return groups;
}

// Each key of [rgdata] names a section and its value is the carrier's name; the keys of that
// section are the groups. The numbers saved beside them are not read, since LoadGroups derives
// them anew.
QList<Carrier> LoadDivision(const QString& settingsFolder) {
  const platform::IniFile ini(regroups(settingsFolder));
  QList<Carrier> carriers;
  for (const QString& key : ini.readSection(kRgdata))
    carriers << Carrier{ini.readString(kRgdata, key, QString()), ini.readSection(key)};
  return carriers;
}

bool SaveDivision(const QString& settingsFolder, const GroupList& groups, const QList<Carrier>& carriers) {
  // Every key is checked before the file is touched, so a refusal leaves the old division whole
  // and each numberOf below has a value.
  for (const Carrier& carrier : carriers) {
    for (const QString& key : carrier.groups) {
      if (groups.numberOf(key)) continue;
      platform::tell(
          QStringLiteral("Группа \"%1\" носителя \"%2\" не найдена среди региональных групп. Разделение не "
                         "сохранено.")
              .arg(key, carrier.name),
          platform::Icon::Warning, platform::kAttentionCaption);
      return false;
    }
  }
  platform::IniFile ini(regroups(settingsFolder));
  ini.beginUpdate();
  // The old carrier sections can be found only through [rgdata], so they go before it does.
  // Otherwise, when three carriers become two, [rgd2] would stay behind.
  for (const QString& key : ini.readSection(kRgdata))
    ini.eraseSection(key);
  ini.eraseSection(kRgdata);
  // Sections are numbered afresh from rgd0 in list order, which is the order LoadDivision gives
  // back.
  for (int k = 0; k < carriers.size(); ++k) {
    const QString section = QStringLiteral("rgd%1").arg(k);
    ini.writeString(kRgdata, section, carriers[k].name);
    for (const QString& key : carriers[k].groups)
      ini.writeString(section, key, *groups.numberOf(key));
  }
  ini.endUpdate();
  return true;
}

QList<MediumFile> CarrierMediumFiles() {
  QList<MediumFile> files{
      Packed(kA, QStringLiteral("union.dbf")),       fromTrash(QStringLiteral("p2list.dbf")),
      fromTrash(QStringLiteral("persons.dbf")),      fromTrash(QStringLiteral("persons.dbt")),
      Packed(kL, QStringLiteral("regroups.ini")),    ListedOnly(QStringLiteral("pubun_p.dbf"), kL),
      ListedOnly(QStringLiteral("settings.ini"), kL)};
  return files << DivisionDeclarationFiles();
}

void PrepareCarrierMedia(tdbengine& engine, const MediumChooser& choose, const GroupList& groups,
                         const QList<Carrier>& carriers) {
  const QString list = engine.PathOf(kA, QStringLiteral("p2list.dbf"));
  if (!files::fileExists(list) || engine.RecordCount(list) < 1) {
    platform::tell(QStringLiteral("Список кандидатов по пропорциональной системе не сформирован!"),
                   platform::Icon::Warning, QStringLiteral("Ошибка!"));
    return;
  }
  for (int k = 0; k < carriers.size(); ++k) {
    const Carrier& carrier = carriers[k];
    // A flag rather than an immediate skip, so that the operator hears of both missing files at
    // once.
    bool passed = true;
    if (!files::fileExists(engine.PathOf(kA, QStringLiteral("union.dbf")))) {
      platform::tell(
          QStringLiteral("Не введены сведения об избирательном объединении! Создание дискеты невозможно!"),
          platform::Icon::Warning);
      passed = false;
    }
    if (!files::fileExists(engine.PathOf(kL, QStringLiteral("regroups.ini")))) {
      platform::tell(
          QStringLiteral("Не введены сведения о региональных группах! Создание дискеты невозможно!"),
          platform::Icon::Warning);
      passed = false;
    }
    if (!passed) continue;
    // An empty IN list would fail the statement; an unknown group has no number.
    if (const QString fault = carrierFault(groups, carrier); !fault.isEmpty()) {
      platform::tell(fault + QStringLiteral(" Носитель не создан."), platform::Icon::Warning);
      continue;
    }
    // k counts skipped carriers too, so the third of three is labelled 3 of 3 even when the second
    // got no medium.
    const QString label = PartLabel(k, int(carriers.size()), carrier.name);
    // Refused before the carrier is built into the campaign's folders.
    const QString medium = ChooseMedium(engine, choose, PartChooserCaption(label), label);
    if (medium.isEmpty()) continue;
    const MediumSpec spec{MachineRole::Divide,
                          QStringLiteral("no"),
                          CarrierMediumFiles(),
                          true,
                          false,
                          kSetupDone,
                          static_cast<int>(ActionCode::ListSetupMediumWritten)};
    const QString numbers = *groups.numberList(carrier);
    // Kept as the command always did: a missing declaration table is made
    // in the actual folder.
    QStringList missing;
    for (const QString& table : kDeclarations)
      if (!files::fileExists(engine.PathOf(kA, table))) missing << table;
    // These names and the missing ones must cover what the build writes, since BuildPart looks for
    // obstacles only at the names it is given.
    const QStringList temporary = QStringList{QStringLiteral("p2list.dbf"), QStringLiteral("persons.dbf"),
                                              QStringLiteral("persons.dbt")}
                                  << DeclarationTableNames(engine);
    const bool built = BuildPart(engine, label, temporary, missing, [&] {
      buildCarrierList(engine, numbers);
      for (const QString& table : kDeclarations) {
        // The query below reads the table from the actual folder, so it must exist by then; one
        // just made from the template yields no rows.
        if (!files::fileExists(engine.PathOf(kA, table)))
          tablefiles::copyTemplateFiles(engine.PathOf(kC, table), engine.PathOf(kA, table));
        fillFromQuery(engine, carrierRowsQuery(engine, table, numbers), engine.PathOf(kC, table),
                      engine.PathOf(kT, table), RowCopy::Record);
      }
    });
    if (!built) continue;
    // Written within the loop, because the next carrier's build reuses the same file names in the
    // trash folder.
    WriteTransferMedium(engine, spec, medium, {}, label);
  }
}

void PrintCarrierCandidates(const printing::PrintContext& context, const GroupList& groups,
                            const Carrier& carrier) {
  if (const QString fault = carrierFault(groups, carrier); !fault.isEmpty()) {
    platform::tell(fault + QStringLiteral(" Печать невозможна."), platform::Icon::Warning);
    return;
  }
  const printing::PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  // The names are bound by position, so both lists must keep the same order.
  const auto [persons, association, groupsText] =
      frame.exportNames({OutFileKey::Persons, OutFileKey::Union, OutFileKey::Groups});
  printing::WriteListIniCarrier(engine, carrier.name);
  frame.handoffCopies({QStringLiteral("settings.ini"), QStringLiteral("code.ini")});
  buildCarrierList(engine, *groups.numberList(carrier));
  // The print works on copies in kS; the tables in the trash folder stay as built.
  tablefiles::copyTable(engine.PathOf(kT, QStringLiteral("p2list.dbf")),
                        engine.PathOf(kS, QStringLiteral("p2list.dbf")));
  tablefiles::copyTable(engine.PathOf(kT, QStringLiteral("persons.dbf")),
                        engine.PathOf(kS, QStringLiteral("persons.dbf")));
  engine.BuildSubListIncluded(QStringLiteral("p"));
  if (frame.exporting()) {
    frame.sortWorkingListByName(QStringLiteral("plist.dbf"));
    frame.exportAssociationTexts(persons, association, groupsText);
  }
  // By now the working tables, and the association texts when exporting, are already written; a
  // failed check stops only the form and the template.
  if (!frame.headerCheck(printing::HeaderRecord::Association)) return;
  frame.printForm(persons, &tdbengine::TransformProportionalListText);
  frame.runTemplate(QStringLiteral("persons.doc"));
}

} // namespace exchange
