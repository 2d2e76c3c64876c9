/*
 * Gives typed access to three ini files: the startup file beside the program, the main settings
 * file with folders, campaigns and output names, and the settings.ini of one campaign. Each
 * accessor goes to its class's IniFile member with a fixed section and key, and keeps no copy of
 * the value. What matters most is the fallback for a missing key: several getters take a reader
 * argument that picks it, so two callers can see different values from the same file until the key
 * is written. Some keys are also read under two types, each with its own fallback.
 */
#include "engine/settings.h"

#include "engine/xdbengine.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"

namespace {

// Section of both the startup file and the main settings file; the campaign accessors use
// kDefaults instead.
const QString kSettings = QStringLiteral("settings");
const QString kDefaults = QStringLiteral("defaults");

} // namespace

// ---------------------------------------------------------------------------
// inifile.ini

StartupSettings::StartupSettings(const QString& path) : ini_(path) {}

// The name is appended without a separator, so programDir() has to end in one.
QString StartupSettings::defaultPath() {
  return platform::programDir() + QStringLiteral("inifile.ini");
}

QString StartupSettings::mainIniPath() const {
  return ini_.readString(kSettings, "inifile", QString());
}

// A missing key reads as false, the same as after clearFirstLaunch(), so only a file that says so
// explicitly counts as a first launch.
bool StartupSettings::firstLaunch() const {
  return ini_.readBool(kSettings, "firstlaunch", false);
}

void StartupSettings::clearFirstLaunch() {
  ini_.writeBool(kSettings, "firstlaunch", false);
}

bool StartupSettings::commissionMode() const {
  return ini_.readBool(kSettings, "zik", false);
}

// Reads the same key as commissionMode(), but as a number and with 1 for a missing key. Without
// the key commissionMode() is false while this returns 1, so this value alone does not tell
// whether the mode is on.
int StartupSettings::zik() const {
  return ini_.readInteger(kSettings, "zik", 1);
}

// ---------------------------------------------------------------------------
// Main settings file

namespace {

// Ties an output file's enum value to its key in [out] and its usual file name. The two names need
// not match: the key "rupol" stands for upol_r.txt.
struct OutFileEntry {
  OutFileKey key;
  const char* name;
  const char* def;
};

// In the order of the table of [out]; the last two are not exported.
const OutFileEntry kOutFiles[] = {
    {OutFileKey::Union, "union", "union.txt"},
    {OutFileKey::Groups, "groups", "groups.txt"},
    {OutFileKey::Prop, "prop", "prop.txt"},
    {OutFileKey::Mazh, "mazh", "mazh.txt"},
    {OutFileKey::Upol, "upol", "upol.txt"},
    {OutFileKey::Rupol, "rupol", "upol_r.txt"},
    {OutFileKey::Dover, "dover", "dover.txt"},
    {OutFileKey::Kdover, "kdover", "kdover.txt"},
    {OutFileKey::Pres, "pres", "pres.txt"},
    {OutFileKey::UnionGl, "union_gl", "union_gl.txt"},
    {OutFileKey::UnionrefRsg, "unionref_rsg", "union_irpg.txt"},
    {OutFileKey::ReflistRsg, "reflist_rsg", "members_irpg.txt"},
    {OutFileKey::UnionrefIag, "unionref_iag", "union_ag.txt"},
    {OutFileKey::ReflistIag, "reflist_iag", "members_ag.txt"},
    {OutFileKey::Account, "account", "account.txt"},
    {OutFileKey::Income, "income", "income.txt"},
    {OutFileKey::Opaper, "opaper", "opaper.txt"},
    {OutFileKey::Stock, "stock", "stock.txt"},
    {OutFileKey::Property, "property", "property.txt"},
    {OutFileKey::Carz, "carz", "carz.txt"},
    {OutFileKey::Ppowners, "ppowners", "ppowners.txt"},
    {OutFileKey::Cpowners, "cpowners", "cpowners.txt"},
    {OutFileKey::Obeez, "obeez", "obeez.txt"},
    {OutFileKey::Usage, "usage", "usage.txt"},
    {OutFileKey::Pmembers, "pmembers", "kand_pr.txt"},
    {OutFileKey::Persons, "persons", "persons.txt"},
};

// A key added to OutFileKey needs its row in kOutFiles; without one it would quietly get the ini
// key and file name of the union entry.
const OutFileEntry& outEntry(OutFileKey key) {
  for (const auto& e : kOutFiles)
    if (e.key == key) return e;
  return kOutFiles[0]; // unreachable: every key is in the table
}

} // namespace

MainSettings::MainSettings(const QString& path) : ini_(path) {}

QString MainSettings::fixedPath() {
  return QStringLiteral("c:\\Pelvorn\\main.ini");
}

// A missing key leaves its member empty and is not reported here, so whoever joins these folders
// into paths has to check for empty ones.
FolderLayout MainSettings::folderLayout() const {
  const QString s = QStringLiteral("databasedirs");
  auto r = [&](const char* key) { return ini_.readString(s, QString::fromLatin1(key), QString()); };
  FolderLayout f;
  f.databasedir = r("databasedir");
  f.outdir = r("outdir");
  f.cleandir = r("cleandir");
  f.actualdir = r("actualdir");
  f.sortdir = r("sortdir");
  f.trashdir = r("trashdir");
  f.arcdir = r("arcdir");
  f.listdir = r("listdir");
  f.logdir = r("logdir");
  f.docdir = r("docdir");
  f.backupdir = r("backupdir");
  return f;
}

// The names are the keys of [campaigns] and the numbers their values, so a name from this list can
// go straight to campaignNumber().
QStringList MainSettings::campaignNames() const {
  return ini_.readSection(QStringLiteral("campaigns"));
}

// With no number to read, SelectCampaign gets campaign 1 and every other reader gets 0, which is
// how those can notice that the number is missing.
int MainSettings::campaignNumber(const QString& name, CampaignNumberReader reader) const {
  const int def = reader == CampaignNumberReader::SelectCampaign ? 1 : 0;
  return ini_.readInteger(QStringLiteral("campaigns"), name, def);
}

// The settings command and the saving of the settings form get 0 when no campaign has been stored;
// the other readers fall back to campaign 1.
int MainSettings::cnum(CnumReader reader) const {
  const bool zero = reader == CnumReader::SettingsCommand || reader == CnumReader::SettingsFormSave;
  return ini_.readInteger(kSettings, "cnum", zero ? 0 : 1);
}

void MainSettings::setCnum(int number) {
  ini_.writeInteger(kSettings, "cnum", number);
}

QString MainSettings::dbcopy() const {
  return ini_.readString(kSettings, "dbcopy", QString());
}

void MainSettings::setDbcopy(const QString& dateKey) {
  ini_.writeString(kSettings, "dbcopy", dateKey);
}

void MainSettings::setElectionKindFlags(bool p, bool gd) {
  ini_.writeBool(kSettings, "p", p);
  ini_.writeBool(kSettings, "gd", gd);
}

// The date key itself is the record and its value stays empty. These entries live in the plain
// [backups] section, apart from the numbered sections of the single campaigns.
void MainSettings::recordDailyCopy(const QString& dateKey) {
  ini_.writeString(QStringLiteral("backups"), dateKey, QString());
}

// One section per campaign: number 3 gives [backups3]. The reading and the recording of copies
// both come through here, so they cannot drift apart.
QString MainSettings::copiesSection(int campaign) {
  return QStringLiteral("backups") + QString::number(campaign);
}

QStringList MainSettings::copies(int campaign) const {
  return ini_.readSection(copiesSection(campaign));
}

// Empty when the campaign has no entry for that subfolder.
QString MainSettings::copyStamp(int campaign, const QString& subFolder) const {
  return ini_.readString(copiesSection(campaign), subFolder, QString());
}

// The subfolder is the key, so recording it again replaces its stamp instead of adding a second
// copy to the list.
void MainSettings::recordCopy(int campaign, const QString& subFolder, const QString& stamp) {
  ini_.writeString(copiesSection(campaign), subFolder, stamp);
}

// The test applies to whatever name results, the built-in default included. Callers must expect
// the exception, whose text gives the name, the settings file and the key to correct.
QString MainSettings::outFileName(OutFileKey key, OutFileReader reader) const {
  const QString name =
      ini_.readString(QStringLiteral("out"), outFileKeyName(key), outFileDefault(key, reader));
  // The name is joined to the out folder: a path or a wildcard would write,
  // or clear, a file outside it.
  if (!tdbengine::IsPlainName(name))
    throw platform::Error(QStringLiteral("Недопустимое имя файла \"%1\" в разделе [out] файла %2 (ключ %3). "
                                         "Укажите имя файла без пути.")
                              .arg(name, ini_.path(), outFileKeyName(key)));
  return name;
}

QString MainSettings::outFileKeyName(OutFileKey key) {
  return QString::fromLatin1(outEntry(key).name);
}

// Two commands have a fallback of their own: for Prop, N30Click gets kand_pr.txt where the others
// get prop.txt, and for Mazh, N43Click gets kand_m.txt instead of mazh.txt. A name set in [out]
// overrides these for every reader.
QString MainSettings::outFileDefault(OutFileKey key, OutFileReader reader) {
  if (key == OutFileKey::Prop && reader == OutFileReader::N30Click) return QStringLiteral("kand_pr.txt");
  if (key == OutFileKey::Mazh && reader == OutFileReader::N43Click) return QStringLiteral("kand_m.txt");
  return QString::fromLatin1(outEntry(key).def);
}

QList<OutFileKey> MainSettings::allOutFiles() {
  QList<OutFileKey> keys;
  for (const auto& e : kOutFiles)
    keys.append(e.key);
  return keys;
}

// Drops the two entries by key and not by position, so the rows of kOutFiles can be reordered
// without changing which files are exported. The order of the remaining keys is still that of the
// table.
QList<OutFileKey> MainSettings::exportedOutFiles() {
  QList<OutFileKey> keys = allOutFiles();
  keys.removeAll(OutFileKey::Pmembers);
  keys.removeAll(OutFileKey::Persons);
  return keys;
}

// ---------------------------------------------------------------------------
// settings.ini

CampaignSettings::CampaignSettings(const QString& path, platform::IniFile::Missing missing)
    : ini_(path, platform::IniFile::Link::Follow, missing) {}

// The path is worked out once, here: the object stays with that file even if the engine turns to
// another campaign later.
CampaignSettings CampaignSettings::of(const tdbengine& engine) {
  return CampaignSettings(engine.PathOf(QStringLiteral("l"), QStringLiteral("settings.ini")));
}

QString CampaignSettings::name() const {
  return ini_.readString(kDefaults, "name", QString());
}
void CampaignSettings::setName(const QString& value) {
  ini_.writeString(kDefaults, "name", value);
}

QString CampaignSettings::vote() const {
  return ini_.readString(kDefaults, "vote", QString());
}
void CampaignSettings::setVote(const QString& value) {
  ini_.writeString(kDefaults, "vote", value);
}

// Returned as text and not checked as a date. The fallbacks differ in form, one with a zero before
// a single-digit day and one without, so a caller must not count on a fixed width. Usual readers
// get an empty text and can tell that no date is set.
QString CampaignSettings::dvote(DvoteReader reader) const {
  QString def;
  switch (reader) {
  case DvoteReader::Usual:
    break;
  case DvoteReader::ListValidation:
  case DvoteReader::CandidateCard:
  case DvoteReader::ChildRecord:
    def = QStringLiteral("01.01.2001");
    break;
  case DvoteReader::AssociationRecord:
    def = QStringLiteral("7.12.2003");
    break;
  }
  return ini_.readString(kDefaults, "dvote", def);
}
void CampaignSettings::setDvote(const QString& value) {
  ini_.writeString(kDefaults, "dvote", value);
}

QString CampaignSettings::numregup() const {
  return ini_.readString(kDefaults, "numregup", QString());
}
void CampaignSettings::setNumregup(const QString& value) {
  ini_.writeString(kDefaults, "numregup", value);
}

QString CampaignSettings::refRsgterr() const {
  return ini_.readString(kDefaults, "ref_rsgterr", QString());
}
void CampaignSettings::setRefRsgterr(const QString& value) {
  ini_.writeString(kDefaults, "ref_rsgterr", value);
}

QString CampaignSettings::qref() const {
  return ini_.readString(kDefaults, "qref", QString());
}

// Without the key a machine is "none" for most callers, "main" for the table editor and
// "distributed" for the writer of distributed data; setMachineRole() makes all of them agree.
QString CampaignSettings::machineRole(MachineRoleReader reader) const {
  QString def = QStringLiteral("none");
  if (reader == MachineRoleReader::TableEditor) def = QStringLiteral("main");
  if (reader == MachineRoleReader::DistributedDataWriter) def = QStringLiteral("distributed");
  return ini_.readString(kDefaults, "auto", def);
}
void CampaignSettings::setMachineRole(const QString& role) {
  ini_.writeString(kDefaults, "auto", role);
}

QString CampaignSettings::divisionPart() const {
  return ini_.readString(kDefaults, "part", QString());
}
// An empty table name removes the key instead of storing an empty value; divisionPart() returns an
// empty text afterwards.
void CampaignSettings::setDivisionPart(const QString& table) {
  if (table.isEmpty())
    ini_.deleteKey(kDefaults, QStringLiteral("part"));
  else
    ini_.writeString(kDefaults, "part", table);
}

bool CampaignSettings::divisionRowsWhole() const {
  return ini_.readBool(kDefaults, "partrows", false);
}
// False is stored as the absence of the key, which divisionRowsWhole() reads as false.
void CampaignSettings::setDivisionRowsWhole(bool whole) {
  if (whole)
    ini_.writeBool(kDefaults, "partrows", true);
  else
    ini_.deleteKey(kDefaults, QStringLiteral("partrows"));
}

// Usual readers get -1 for a missing key, which keeps "nothing chosen" apart from index 0; the
// other readers need a usable index and get 0 or 1.
int CampaignSettings::vtype(VtypeReader reader) const {
  int def = -1;
  switch (reader) {
  case VtypeReader::Usual:
    break;
  case VtypeReader::Statistics:
  case VtypeReader::CopyToMedia:
    def = 0;
    break;
  case VtypeReader::CheckAndExport:
  case VtypeReader::PersonalDataSave:
    def = 1;
    break;
  }
  return ini_.readInteger(kDefaults, "vtype", def);
}
// The same key as vtype(), taken as a flag. When it is missing this is true although vtype() gives
// usual readers -1, so neither can stand in for the other.
bool CampaignSettings::vtypeFlag() const {
  return ini_.readBool(kDefaults, "vtype", true);
}
void CampaignSettings::setVtype(int index) {
  ini_.writeInteger(kDefaults, "vtype", index);
}

// The fallbacks are dealt out differently from vtype(): here usual readers get a real index, 2,
// while the settings form and the list validation get -1.
int CampaignSettings::vsys(VsysReader reader) const {
  int def = 2;
  switch (reader) {
  case VsysReader::Usual:
    break;
  case VsysReader::MenuLayout:
  case VsysReader::AssociationRecord:
  case VsysReader::CopyToMedia:
    def = 0;
    break;
  case VsysReader::SettingsForm:
  case VsysReader::ListValidation:
    def = -1;
    break;
  }
  return ini_.readInteger(kDefaults, "vsys", def);
}
void CampaignSettings::setVsys(int index) {
  ini_.writeInteger(kDefaults, "vsys", index);
}

int CampaignSettings::pvz() const {
  return ini_.readInteger(kDefaults, "pvz", 0);
}
int CampaignSettings::urovproved() const {
  return ini_.readInteger(kDefaults, "urovproved", 1);
}
int CampaignSettings::subjcod() const {
  return ini_.readInteger(kDefaults, "subjcod", 0);
}

// Only the table editor takes a missing key for true.
bool CampaignSettings::rgbool(RgboolReader reader) const {
  return ini_.readBool(kDefaults, "rgbool", reader == RgboolReader::TableEditor);
}
// The numeric reading of the same key; its fallbacks, 1 for the table editor and 0 otherwise,
// mirror those of rgbool() and have to change together with them.
int CampaignSettings::rgboolValue(RgboolReader reader) const {
  return ini_.readInteger(kDefaults, "rgbool", reader == RgboolReader::TableEditor ? 1 : 0);
}
void CampaignSettings::setRgbool(bool value) {
  ini_.writeBool(kDefaults, "rgbool", value);
}

bool CampaignSettings::zbool(ZboolReader reader) const {
  return ini_.readBool(kDefaults, "zbool", reader == ZboolReader::ListValidation);
}
// Takes no reader, so a missing key gives 0 even where zbool() would answer true to the list
// validation.
int CampaignSettings::zboolValue() const {
  return ini_.readInteger(kDefaults, "zbool", 0);
}
void CampaignSettings::setZbool(bool value) {
  ini_.writeBool(kDefaults, "zbool", value);
}

int CampaignSettings::rgedit() const {
  return ini_.readInteger(kDefaults, "rgedit", 0);
}

// The regional groups editor gets -1 for a missing key and so can tell it from a stored 0; for
// other readers the two look the same.
int CampaignSettings::rgq(RgqReader reader) const {
  return ini_.readInteger(kDefaults, "rgq", reader == RgqReader::RegionalGroupsEditor ? -1 : 0);
}
// The stored text as it stands, for a caller that must see an absent value as empty and not as a
// number.
QString CampaignSettings::rgqText() const {
  return ini_.readString(kDefaults, "rgq", QString());
}
void CampaignSettings::setRgqText(const QString& value) {
  ini_.writeString(kDefaults, "rgq", value);
}

// The 7 is used only when the regional groups editor closes with no value stored; elsewhere a
// missing minimum reads as 0.
int CampaignSettings::rgminnum(RgminnumReader reader) const {
  return ini_.readInteger(kDefaults, "rgminnum", reader == RgminnumReader::RegionalGroupsEditorClose ? 7 : 0);
}
void CampaignSettings::setRgminnum(int value) {
  ini_.writeInteger(kDefaults, "rgminnum", value);
}

// This and the similar limits below read 0 when nothing is stored, and their setters write the
// number without any range check.
int CampaignSettings::maxpnum() const {
  return ini_.readInteger(kDefaults, "maxpnum", 0);
}
void CampaignSettings::setMaxpnum(int value) {
  ini_.writeInteger(kDefaults, "maxpnum", value);
}
int CampaignSettings::maxmnum() const {
  return ini_.readInteger(kDefaults, "maxmnum", 0);
}
void CampaignSettings::setMaxmnum(int value) {
  ini_.writeInteger(kDefaults, "maxmnum", value);
}
int CampaignSettings::maxznum() const {
  return ini_.readInteger(kDefaults, "maxznum", 0);
}
void CampaignSettings::setMaxznum(int value) {
  ini_.writeInteger(kDefaults, "maxznum", value);
}
bool CampaignSettings::cobool() const {
  return ini_.readBool(kDefaults, "cobool", false);
}
void CampaignSettings::setCobool(bool value) {
  ini_.writeBool(kDefaults, "cobool", value);
}

// The fp values do not share one fallback: fp82 and fp69 give -1 for a missing key, fp162 gives
// 3000000 and the others 0.
int CampaignSettings::fp82() const {
  return ini_.readInteger(kDefaults, "fp82", -1);
}
int CampaignSettings::fp4() const {
  return ini_.readInteger(kDefaults, "fp4", 0);
}
int CampaignSettings::fp6() const {
  return ini_.readInteger(kDefaults, "fp6", 0);
}
int CampaignSettings::fp83() const {
  return ini_.readInteger(kDefaults, "fp83", 0);
}
int CampaignSettings::fp69() const {
  return ini_.readInteger(kDefaults, "fp69", -1);
}
int CampaignSettings::fp80() const {
  return ini_.readInteger(kDefaults, "fp80", 0);
}
int CampaignSettings::fp162() const {
  return ini_.readInteger(kDefaults, "fp162", 3000000);
}

// Readers other than Usual get -1, so they can tell a campaign that never stored the key from one
// that stored 0.
int CampaignSettings::refer(ReferReader reader) const {
  return ini_.readInteger(kDefaults, "refer", reader == ReferReader::Usual ? 0 : -1);
}
int CampaignSettings::refIklevel() const {
  return ini_.readInteger(kDefaults, "ref_iklevel", 0);
}
int CampaignSettings::refSubjcod() const {
  return ini_.readInteger(kDefaults, "ref_subjcod", 0);
}
// Both keys missing read as 0 and 0, which gives None.
ReferendumGroup CampaignSettings::referendumGroup() const {
  return referendumGroupOf(refIklevel(), refSubjcod());
}
ReferendumGroup CampaignSettings::referendumGroupOf(int refIklevel, int refSubjcod) {
  const int abroad = 99;
  // Has to stand before the plain test for level 1, which would otherwise claim the code 99 as
  // well. Level 1 with code 99 is a RegionalSubgroup, level 1 with code 5 an AgitationGroup, level
  // 2 a RegionalSubgroup whatever the code, and level 0 or 3 None.
  if (refIklevel == 2 || (refIklevel == 1 && refSubjcod == abroad)) return ReferendumGroup::RegionalSubgroup;
  if (refIklevel == 1) return ReferendumGroup::AgitationGroup;
  return ReferendumGroup::None;
}
int CampaignSettings::rsgNum() const {
  return ini_.readInteger(kDefaults, "rsg_num", 0);
}
int CampaignSettings::iagNum() const {
  return ini_.readInteger(kDefaults, "iag_num", 0);
}

int CampaignSettings::minagePres() const {
  return ini_.readInteger(kDefaults, "minage_pres", 18);
}

// Builds the key from the first character and everything from the third up to the first dot,
// leaving out the second: "p34list.dbf" gives "minage_p4list". Apart from the pres.dbf case, which
// is found anywhere in the text and in lower case only, the argument must be a bare file name,
// since a folder in front would supply the characters instead.
QString CampaignSettings::minimumAgeKey(const QString& listFileName) {
  if (listFileName.contains(QStringLiteral("pres.dbf"))) return QStringLiteral("minage_pres");
  int dot = listFileName.indexOf(QLatin1Char('.'));
  if (dot < 0) dot = listFileName.size();
  // The lower bound of 0 matters for a dot at position 0 or 1: QString::mid takes a length of -1
  // as "to the end", so "a.dbf" would yield "minage_adbf" instead of "minage_a".
  return QStringLiteral("minage_") + listFileName.left(1) + listFileName.mid(2, qMax(0, dot - 2));
}

int CampaignSettings::minimumAgeForList(const QString& listFileName) const {
  return ini_.readInteger(kDefaults, minimumAgeKey(listFileName), 18);
}

// The key is the prefix followed by "rnum", so "p" reads "prnum". Counting starts at 1 when
// nothing is stored.
int CampaignSettings::counter(const QString& prefix) const {
  return ini_.readInteger(kDefaults, prefix + QStringLiteral("rnum"), 1);
}
QString CampaignSettings::counterText(const QString& prefix) const {
  return ini_.readString(kDefaults, prefix + QStringLiteral("rnum"), QString());
}
// Tells a damaged counter from an unset one: a missing or empty value passes, as counter() then
// has its fallback, while "12a" or a number too large for an int fails. Blanks around the number
// are accepted.
bool CampaignSettings::counterIsWhole(const QString& prefix) const {
  const QString text = counterText(prefix);
  bool whole = true;
  if (!text.isEmpty()) text.trimmed().toInt(&whole);
  return whole;
}
void CampaignSettings::setCounter(const QString& prefix, int value) {
  ini_.writeInteger(kDefaults, prefix + QStringLiteral("rnum"), value);
}

QStringList CampaignSettings::electionKinds() const {
  return ini_.readSection(QStringLiteral("vtypes"));
}
// The keys of a section named [vsys], not to be confused with the key "vsys" in [defaults] that
// holds the chosen index.
QStringList CampaignSettings::electoralSystems() const {
  return ini_.readSection(QStringLiteral("vsys"));
}

// Kept in [outbound], apart from the campaign's other single values in [defaults]; empty when no
// group has been stored.
QString CampaignSettings::rgout() const {
  return ini_.readString(QStringLiteral("outbound"), "rgout", QString());
}
void CampaignSettings::setRgout(const QString& groupName) {
  ini_.writeString(QStringLiteral("outbound"), "rgout", groupName);
}
