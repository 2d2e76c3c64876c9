/*
 * Decides which files travel on the set-up and data media exchanged between the main machine and
 * the others, and starts the writing and reading of those media. The list functions turn a role or
 * vtype into MediumFile lists; the writers put such a list into a MediumSpec for
 * WriteTransferMedium, and the readers fill a SetupReading for ReadSetupMedium. Reading a set-up
 * medium stores the role, and for a division its part, in the campaign settings. The data writers
 * take them from there later, so a machine reads its set-up medium before it writes its data
 * medium.
 */
#include "exchange/media.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "exchange/divide.h"
#include "exchange/groupdivision.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace files = platform::files;

namespace exchange {

namespace {

// The folder kinds that PathOf takes. They also go into the file lists, and partRowsHandedOut
// compares a descriptor value with kA, so the letters belong to the medium's format as well.
const QString kA = QStringLiteral("a");
const QString kL = QStringLiteral("l");

const QString kNoUnion =
    QStringLiteral("Не введены сведения об избирательном объединении! Создание носителя невозможно!");
const QString kNoGroups =
    QStringLiteral("Не введены сведения о региональных группах! Создание носителя невозможно!");
const QString kNoList = QStringLiteral(
    "Не введены сведения о кандидатах по пропорциональному списку! Создание носителя невозможно!");
const QString kNoCandidate =
    QStringLiteral("Не введены сведения о выдвижении кандидата! Создание носителя невозможно!");

CampaignSettings campaign(const tdbengine& engine) {
  return CampaignSettings::of(engine);
}

// Runs every pre-check (file kind, name, box), each failing one with its box.
bool preChecksPass(const tdbengine& engine, const QList<std::tuple<QString, QString, QString>>& checks) {
  // The loop goes on after a failure, so the operator sees everything that is missing in one go:
  // with union.dbf and p2list.dbf both absent, two boxes appear and the result is false. Only the
  // file's existence is tested, not whether it holds rows.
  bool passed = true;
  for (const auto& [kind, name, text] : checks) {
    if (files::fileExists(engine.PathOf(kind, name))) continue;
    platform::tell(text, platform::Icon::Warning);
    passed = false;
  }
  return passed;
}

// The persons tables carry their memo files right behind them.
void addPersons(QList<MediumFile>& files, const QString& table) {
  files << Packed(kA, table + QStringLiteral(".dbf")) << Packed(kA, table + QStringLiteral(".dbt"));
}

// The persons table a division's set-up medium handed out, as the set-up
// reader left it: the one [files] key naming a persons table, when its table
// came in the archive. Empty for none, or for more than one, which no
// division writes: the data media then name no part.
QString handedOutPart(const tdbengine& engine) {
  const platform::IniFile descriptor(engine.PathOf(QStringLiteral("t"), QStringLiteral("auto.ini")));
  QStringList tables;
  // The suffix test also takes upersons.dbf, dpersons.dbf and the like, while the .dbt memo files
  // don't count. A medium listing persons.dbf and persons.dbt thus gives one key; one listing
  // upersons.dbf and dpersons.dbf gives two, and so no part.
  for (const QString& key : descriptor.readSection(QStringLiteral("files")))
    if (key.endsWith(QLatin1String("persons.dbf"), Qt::CaseInsensitive)) tables << key;
  // The size test must stay first: it keeps first() from being called on an empty list.
  if (tables.size() != 1 || !files::fileExists(engine.PathOf(QStringLiteral("arc"), tables.first())))
    return QString();
  return tables.first();
}

// Whether a candidates' division's set-up medium, as the set-up reader left
// it, brought every declaration table of its part: each listed for the
// actual folder and come in the archive. A medium written before these
// tables travelled leaves the carrier its own older rows.
bool partRowsHandedOut(const tdbengine& engine, const QString& part) {
  // The whole name has to match, unlike the suffix test in handedOutPart: a part such as
  // upersons.dbf carries no declaration tables and gives false, as does no part at all.
  if (part.compare(QLatin1String("persons.dbf"), Qt::CaseInsensitive) != 0) return false;
  const platform::IniFile descriptor(engine.PathOf(QStringLiteral("t"), QStringLiteral("auto.ini")));
  for (const QString& table : kDeclarations) {
    // A table missing from the descriptor reads as the default, which differs from kA, so it fails
    // just like a table listed for another folder. One failing table makes the whole answer false.
    if (descriptor.readString(QStringLiteral("files"), table, QString()) != kA ||
        !files::fileExists(engine.PathOf(QStringLiteral("arc"), table)))
      return false;
  }
  return true;
}

const QString kSaveCaption = QStringLiteral("Выбор места сохранения");

void write(tdbengine& engine, const MediumChooser& choose, const MediumSpec& spec,
           const DivisionPart& division = {}) {
  // The writers that come through here run their pre-checks first, so nobody is asked for a medium
  // that could not be filled. An empty answer means no medium was chosen, and nothing is written.
  const QString medium = ChooseMedium(engine, choose, kSaveCaption);
  if (medium.isEmpty()) return;
  WriteTransferMedium(engine, spec, medium, division);
}

} // namespace

QList<MediumFile> DistributedSetupFiles(int vtype) {
  QList<MediumFile> files;
  if (vtype == 0) files << Packed(kA, QStringLiteral("pres.dbf")) << Packed(kA, QStringLiteral("jlist.dbf"));
  if (vtype == 1) files << Packed(kA, QStringLiteral("union.dbf"));
  // These two names are the ones ReadDistributedSetupMedium sets as besideArchive, so a change
  // here needs the same change there.
  files << ListedOnly(QStringLiteral("settings.ini"), kL) << ListedOnly(QStringLiteral("pubun_p.dbf"), kL);
  return files;
}

QList<MediumFile> DistributedDataFiles(int vtype, int vsys, int urovproved, bool selfNominated) {
  const bool regionalBranches = vsys == 1 && urovproved == 1;
  // Self-nomination matters only for vtype 0. With vtype 1 the dpersons files go in whatever the
  // flag says; with vtype 0 and a self-nominated candidate they stay out, though the kdpersons
  // files still go.
  const bool trustedPersons = vtype == 1 || (vtype == 0 && !selfNominated);
  QList<MediumFile> files;
  addPersons(files, QStringLiteral("persons"));
  for (const char* table : {"account", "income", "opaper", "stock", "property", "carz"})
    files << Packed(kA, QString::fromLatin1(table) + QStringLiteral(".dbf"));
  files << Packed(kA, QStringLiteral("upersons.dbf"));
  // The table and its memo file further down need the same pair of names and the same condition,
  // because a .dbf with memo fields can't be read properly without its own .dbt.
  if (regionalBranches) files << Packed(kA, QStringLiteral("rupersons.dbf"), QStringLiteral("rpersons.dbf"));
  if (trustedPersons) files << Packed(kA, QStringLiteral("dpersons.dbf"));
  files << Packed(kA, QStringLiteral("upersons.dbt"));
  if (regionalBranches) files << Packed(kA, QStringLiteral("rupersons.dbt"), QStringLiteral("rpersons.dbt"));
  if (trustedPersons) files << Packed(kA, QStringLiteral("dpersons.dbt"));
  if (vtype == 0)
    files << Packed(kA, QStringLiteral("kdpersons.dbf"), QStringLiteral("kpersons.dbf"))
          << Packed(kA, QStringLiteral("kdpersons.dbt"), QStringLiteral("kpersons.dbt"));
  return files;
}

QList<MediumFile> AutonomousSetupFiles(const QString& role, int vtype) {
  QList<MediumFile> files;
  const MediumFile unionTable = Packed(kA, QStringLiteral("union.dbf"));
  const MediumFile groups = Packed(kL, QStringLiteral("regroups.ini"));
  const MediumFile list = Packed(kA, QStringLiteral("p2list.dbf"));
  // Property and Plist get the same files in a different order, and vtype plays no part for them;
  // WriteAutonomousSetupMedium passes -1. Only Upoldover depends on vtype, and for a value other
  // than 0 or 1 its list holds nothing but settings.ini.
  if (role == MachineRole::Property) {
    files << unionTable << groups << list;
    addPersons(files, QStringLiteral("persons"));
  } else if (role == MachineRole::Plist) {
    files << unionTable << list;
    addPersons(files, QStringLiteral("persons"));
    files << groups;
  } else if (role == MachineRole::Upoldover) {
    if (vtype == 0)
      files << Packed(kA, QStringLiteral("pres.dbf")) << Packed(kA, QStringLiteral("jlist.dbf"));
    if (vtype == 1) files << unionTable;
  }
  files << ListedOnly(QStringLiteral("settings.ini"), kL);
  return files;
}

QList<MediumFile> AutonomousDataFiles(const QString& role, int vtype, bool selfNominated) {
  QList<MediumFile> files;
  const QStringList declarations{QStringLiteral("account.dbf"),  QStringLiteral("income.dbf"),
                                 QStringLiteral("opaper.dbf"),   QStringLiteral("stock.dbf"),
                                 QStringLiteral("property.dbf"), QStringLiteral("carz.dbf")};
  // Property sends back only the declaration tables. The persons came to it on the set-up medium
  // and are not returned, while Plist returns both its persons and p2list.dbf.
  if (role == MachineRole::Property) {
    for (const QString& table : declarations)
      files << Packed(kA, table);
  } else if (role == MachineRole::Plist) {
    files << Packed(kA, QStringLiteral("p2list.dbf"));
    addPersons(files, QStringLiteral("persons"));
    for (const QString& table : declarations)
      files << Packed(kA, table);
  } else if (role == MachineRole::Upoldover) {
    const bool trustedPersons = vtype == 1 || (vtype == 0 && !selfNominated);
    files << Packed(kA, QStringLiteral("u2list.dbf")) << Packed(kA, QStringLiteral("upersons.dbf"));
    if (trustedPersons)
      files << Packed(kA, QStringLiteral("d2list.dbf")) << Packed(kA, QStringLiteral("dpersons.dbf"));
    files << Packed(kA, QStringLiteral("upersons.dbt"));
    if (trustedPersons) files << Packed(kA, QStringLiteral("dpersons.dbt"));
    if (vtype == 0)
      files << Packed(kA, QStringLiteral("kd2list.dbf")) << Packed(kA, QStringLiteral("kdpersons.dbf"))
            << Packed(kA, QStringLiteral("kdpersons.dbt"));
  }
  // A role that matches no branch leaves the list empty, which WriteAutonomousDataMedium takes as
  // nothing to write.
  return files;
}

// Gives every file a set-up medium of this role may hold. Only the role is known here, not the
// vtype, so the lists for 0 and 1 are joined and names may repeat: for Distributed that makes 4 +
// 3 = 7 entries, with settings.ini and pubun_p.dbf in twice. An unknown role gives an empty list.
QList<MediumFile> SetupMediumFiles(const QString& role) {
  QList<MediumFile> files;
  if (role == MachineRole::Distributed) {
    for (int vtype : {0, 1})
      files << DistributedSetupFiles(vtype);
  } else if (role == MachineRole::Property || role == MachineRole::Upoldover || role == MachineRole::Plist) {
    for (int vtype : {0, 1})
      files << AutonomousSetupFiles(role, vtype);
  } else if (role == MachineRole::Divide) {
    files << DivisionPartFiles(QStringLiteral("p"), QString(), -1) << CarrierMediumFiles();
    // Four lists for two vtypes make eight calls, added to the persons part and the carrier files
    // above, so that whichever part a division medium brings is covered.
    for (const char* list : {"u", "d", "ru", "kd"})
      for (int vtype : {0, 1})
        files << DivisionPartFiles(QStringLiteral("u"), QLatin1String(list), vtype);
  }
  return files;
}

void WriteDistributedSetupMedium(tdbengine& engine, const MediumChooser& choose) {
  const int vtype = campaign(engine).vtype();
  // Each vtype needs one table before the medium makes sense; jlist.dbf travels with vtype 0 but
  // is not required. Any other vtype passes without a check.
  if (vtype == 0 && !preChecksPass(engine, {{kA, QStringLiteral("pres.dbf"), kNoCandidate}})) return;
  if (vtype == 1 && !preChecksPass(engine, {{kA, QStringLiteral("union.dbf"), kNoUnion}})) return;
  // The fields are filled by position, so the two neighbouring flags are easy to swap unnoticed:
  // this writer passes true and false, the autonomous set-up writer false and true, and both data
  // writers false twice. The text before the list is "no" for set-up media and "yes" for data
  // media.
  MediumSpec spec{MachineRole::Distributed,
                  QStringLiteral("no"),
                  DistributedSetupFiles(vtype),
                  true,
                  false,
                  kSetupDone,
                  static_cast<int>(ActionCode::RepresentativesSetupMediumWritten)};
  write(engine, choose, spec);
}

bool ReadDistributedSetupMedium(tdbengine& engine, const MediumChooser& choose) {
  SetupReading reading;
  reading.restoreShortNames = true;
  // The reader takes its lists from the same functions the writers use, so a table added to a
  // set-up list is known on both sides.
  reading.writerFiles = SetupMediumFiles;
  reading.besideArchive = {QStringLiteral("settings.ini"), QStringLiteral("pubun_p.dbf")};
  // The main machine's settings come with the role "divide" of a division
  // medium and the part it handed out, for the data media this machine
  // writes; any other medium leaves no part behind.
  reading.completeSettings = [&engine](CampaignSettings& settings, const QString& role) {
    if (role == MachineRole::Divide) settings.setMachineRole(MachineRole::Divide);
    // handedOutPart looks at the unpacked descriptor and archive, so both must still be in place
    // when this callback runs.
    const QString part = role == MachineRole::Divide ? handedOutPart(engine) : QString();
    settings.setDivisionPart(part);
    // Set in every case, not only for a division: without a part the answer is false, which clears
    // a flag left by an earlier medium.
    settings.setDivisionRowsWhole(partRowsHandedOut(engine, part));
  };
  return ReadSetupMedium(engine, choose, reading).has_value();
}

void WriteDistributedDataMedium(tdbengine& engine, const MediumChooser& choose) {
  const bool selfNominated = engine.IsSelfNominated();
  const CampaignSettings settings = campaign(engine);
  const int vtype = settings.vtype();
  const QString role = settings.machineRole(MachineRoleReader::DistributedDataWriter);
  MediumSpec spec{role,
                  QStringLiteral("yes"),
                  DistributedDataFiles(vtype, settings.vsys(), settings.urovproved(), selfNominated),
                  false,
                  false,
                  kDataDone,
                  static_cast<int>(ActionCode::DataMediumWritten)};
  // The part and its flag are those stored when the set-up medium was read. They go along only
  // under the Divide role; other roles pass an empty DivisionPart.
  write(engine, choose, spec,
        role == MachineRole::Divide ? DivisionPart{settings.divisionPart(), settings.divisionRowsWhole()}
                                    : DivisionPart{});
}

void WriteAutonomousSetupMedium(tdbengine& engine, const MediumChooser& choose, const QString& role) {
  // Stays -1 for Property and Plist, whose file lists don't look at it; only the last branch reads
  // the campaign's value.
  int vtype = -1;
  int journalCode = 0;
  bool passed = true;
  if (role == MachineRole::Property) {
    journalCode = static_cast<int>(ActionCode::PropertySetupMediumWritten);
    passed = preChecksPass(engine, {{kA, QStringLiteral("union.dbf"), kNoUnion},
                                    {kL, QStringLiteral("regroups.ini"), kNoGroups},
                                    {kA, QStringLiteral("p2list.dbf"), kNoList}});
  } else if (role == MachineRole::Plist) {
    journalCode = static_cast<int>(ActionCode::ListSetupMediumWritten);
    // p2list.dbf is in this role's file list too but is not demanded here, unlike for Property:
    // the Plist machine sends that table back on its own data medium.
    passed = preChecksPass(engine, {{kA, QStringLiteral("union.dbf"), kNoUnion},
                                    {kL, QStringLiteral("regroups.ini"), kNoGroups}});
  } else {
    journalCode = static_cast<int>(ActionCode::RepresentativesSetupMediumWritten);
    vtype = campaign(engine).vtype();
    if (vtype == 0) passed = preChecksPass(engine, {{kA, QStringLiteral("pres.dbf"), kNoCandidate}});
    if (vtype == 1) passed = preChecksPass(engine, {{kA, QStringLiteral("union.dbf"), kNoUnion}});
  }
  // Tested after the branches, so all the boxes for the role have been shown before the writer
  // gives up, and no medium has been asked for yet.
  if (!passed) return;
  MediumSpec spec{role,       QStringLiteral("no"), AutonomousSetupFiles(role, vtype), false, true,
                  kSetupDone, journalCode};
  write(engine, choose, spec);
}

bool ReadAutonomousSetupMedium(tdbengine& engine, const MediumChooser& choose) {
  SetupReading reading;
  reading.writerFiles = SetupMediumFiles;
  // The autonomous reader names the roles it takes, which the distributed reader does not. They
  // are the same three that AutonomousSetupFiles and AutonomousDataFiles have branches for.
  reading.roles = {MachineRole::Property, MachineRole::Upoldover, MachineRole::Plist};
  // The machine keeps its own settings; the role goes in with the files.
  reading.completeSettings = [](CampaignSettings& settings, const QString& role) {
    // WriteAutonomousDataMedium reads this role back to pick its file list, so without it that
    // writer would not know which tables to send.
    settings.setMachineRole(role);
  };
  return ReadSetupMedium(engine, choose, reading).has_value();
}

void WriteAutonomousDataMedium(tdbengine& engine, const MediumChooser& choose) {
  const bool selfNominated = engine.IsSelfNominated();
  const CampaignSettings settings = campaign(engine);
  const QString role = settings.machineRole();
  const int vtype = settings.vtype();
  const QString medium = ChooseMedium(engine, choose, kSaveCaption);
  if (medium.isEmpty()) return;
  const QList<MediumFile> files = AutonomousDataFiles(role, vtype, selfNominated);
  // Reached when the stored role is none of the three autonomous ones; the chosen medium is then
  // left unwritten.
  if (files.isEmpty()) return;
  // Property and Plist share the journal code of the distributed data medium; only Upoldover has a
  // code of its own.
  const int journalCode = role == MachineRole::Upoldover
                              ? static_cast<int>(ActionCode::RepresentativesDataMediumWritten)
                              : static_cast<int>(ActionCode::DataMediumWritten);
  WriteTransferMedium(engine, {role, QStringLiteral("yes"), files, false, false, kDataDone, journalCode},
                      medium);
}

} // namespace exchange
