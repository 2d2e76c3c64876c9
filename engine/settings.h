#pragma once
// Typed access to the three ini files that configure the program and each
// campaign: the start-up file inifile.ini, the main settings file and the
// campaign's settings.ini. Every object is opened for one operation and
// dropped at its end; nothing is cached between operations.
//
// Readers whose default differs from one read site to another take the site
// as an argument, so each caller states who it is and the defaults live here
// and nowhere else. Flags are written as "1"/"0" and read as integers, any
// non-zero value meaning true; a missing or non-numeric value gives the
// site's default.
#include "platform/core/ini.h"

#include <QList>
#include <QString>
#include <QStringList>

class tdbengine;

// ---------------------------------------------------------------------------
// inifile.ini in the program's folder, section [settings].
class StartupSettings {
public:
  explicit StartupSettings(const QString& path);
  // The program folder's inifile.ini.
  static QString defaultPath();

  // `inifile`: full path of the main settings file (empty when missing).
  QString mainIniPath() const;
  // `firstlaunch`: the next start installs the reference data (default false).
  bool firstLaunch() const;
  void clearFirstLaunch();
  // `zik` as the start-up reads it: commission mode (flag, default false).
  bool commissionMode() const;
  // `zik` as the campaign choice reads it (integer, default 1).
  int zik() const;

  platform::IniFile& ini() { return ini_; }

private:
  platform::IniFile ini_;
};

// ---------------------------------------------------------------------------
// The main settings file (MainIniPath).

// [databasedirs]: every key a text with the empty text as default.
struct FolderLayout {
  QString databasedir;
  QString outdir;
  QString cleandir;
  QString actualdir;
  QString sortdir;
  QString trashdir;
  QString arcdir;
  QString listdir;
  QString logdir;
  QString docdir;
  QString backupdir;
};

// Readers of [settings] `cnum`.
enum class CnumReader {
  SettingsCommand,  // 0
  SettingsFormSave, // 0
  Close,            // 1
  DailyCopy,        // 1 (the show of the main window)
  ManualCopy,       // 1 (cbackupClick)
  RestoreForm,      // 1
};

// Readers of the numbers of [campaigns].
enum class CampaignNumberReader {
  SelectCampaign,  // 1
  SettingsCommand, // 0
};

// Kinds of data with a text file in the out folder: the keys of [out].
enum class OutFileKey {
  Union,
  Groups,
  Prop,
  Mazh,
  Upol,
  Rupol,
  Dover,
  Kdover,
  Pres,
  UnionGl,
  UnionrefRsg,
  ReflistRsg,
  UnionrefIag,
  ReflistIag,
  Account,
  Income,
  Opaper,
  Stock,
  Property,
  Carz,
  Ppowners,
  Cpowners,
  Obeez,
  Usage,
  Pmembers,
  Persons,
};

// Readers of [out] whose default differs from the key's usual one.
enum class OutFileReader {
  Usual,
  N30Click, // `prop` defaults to "kand_pr.txt"
  N43Click, // `mazh` defaults to "kand_m.txt"
};

class MainSettings {
public:
  explicit MainSettings(const QString& path);
  // The one path the settings form's save uses, whatever inifile.ini names.
  static QString fixedPath();

  FolderLayout folderLayout() const;

  // [campaigns]: key names in file order, and the number of one of them.
  QStringList campaignNames() const;
  int campaignNumber(const QString& name, CampaignNumberReader reader) const;

  // [settings]
  int cnum(CnumReader reader) const;
  void setCnum(int number);
  QString dbcopy() const; // empty when missing
  void setDbcopy(const QString& dateKey);
  void setElectionKindFlags(bool p, bool gd);

  // [backups]: one key per daily copy (the date key), empty value.
  void recordDailyCopy(const QString& dateKey);
  // [backupsN]: the exit and manual copies of campaign n; key the copy's
  // sub-folder ("2027_5_3\exit"), value its date and time.
  static QString copiesSection(int campaign);
  QStringList copies(int campaign) const;
  QString copyStamp(int campaign, const QString& subFolder) const;
  void recordCopy(int campaign, const QString& subFolder, const QString& stamp);

  // [out]: the file name of a kind of data in the out folder. A value that is
  // no plain name (IsPlainName: a path, a wildcard, empty) throws
  // platform::Error naming the key, before anything is written.
  QString outFileName(OutFileKey key, OutFileReader reader = OutFileReader::Usual) const;
  static QString outFileKeyName(OutFileKey key);
  static QString outFileDefault(OutFileKey key, OutFileReader reader = OutFileReader::Usual);
  // The 24 kinds that the check-and-export writes and the copy to media reads
  // (all but `pmembers` and `persons`), in table order.
  static QList<OutFileKey> exportedOutFiles();
  static QList<OutFileKey> allOutFiles();

  platform::IniFile& ini() { return ini_; }

private:
  platform::IniFile ini_;
};

// ---------------------------------------------------------------------------
// settings.ini of a campaign, in its list folder: [defaults] (CampaignSettings),
// [vtypes], [vsys], [outbound].

enum class DvoteReader {
  Usual,             // ""
  ListValidation,    // "01.01.2001"
  CandidateCard,     // "01.01.2001"
  ChildRecord,       // "01.01.2001"
  AssociationRecord, // "7.12.2003"
};

enum class VtypeReader {
  Usual,            // -1
  Statistics,       // 0
  CopyToMedia,      // 0
  CheckAndExport,   // 1
  PersonalDataSave, // 1
};

enum class VsysReader {
  Usual,             // 2
  MenuLayout,        // 0 (the regional-groups command)
  AssociationRecord, // 0 (the record form's field binding)
  CopyToMedia,       // 0
  SettingsForm,      // -1
  ListValidation,    // -1
};

enum class RgboolReader {
  Usual,       // false / 0
  TableEditor, // true / 1
};

enum class ZboolReader {
  Usual,          // false / 0
  ListValidation, // true: the general part of the list is allowed
};

enum class RgqReader {
  RegionalGroupsEditor, // -1
  CheckRun,             // 0
  ListValidation,       // 0
};

enum class RgminnumReader {
  Usual,                     // 0
  RegionalGroupsEditorClose, // 7
};

enum class ReferReader {
  Usual,             // 0
  Statistics,        // -1
  GroupMembersCheck, // -1
};

// Readers of `auto`, the machine's role (MachineRole).
enum class MachineRoleReader {
  Usual,                 // "none": the menu layout, the personal-data form, the data-medium writer
  TableEditor,           // "main"
  DistributedDataWriter, // "distributed"
};

// The group a referendum campaign registers, by `ref_iklevel` and
// `ref_subjcod`: a regional subgroup at level 2 or at level 1 abroad (subject
// 99), an agitation group at level 1 in a subject, none at any other level.
enum class ReferendumGroup { None, RegionalSubgroup, AgitationGroup };

class CampaignSettings {
public:
  explicit CampaignSettings(const QString& path,
                            platform::IniFile::Missing missing = platform::IniFile::Missing::Create);
  // The settings.ini of the engine's list folder: the current campaign's.
  static CampaignSettings of(const tdbengine& engine);

  // Text keys.
  QString name() const;
  void setName(const QString& value);
  QString vote() const;
  void setVote(const QString& value);
  QString dvote(DvoteReader reader = DvoteReader::Usual) const;
  void setDvote(const QString& value);
  QString numregup() const;
  void setNumregup(const QString& value);
  QString refRsgterr() const;
  void setRefRsgterr(const QString& value);
  QString qref() const;
  QString machineRole(MachineRoleReader reader = MachineRoleReader::Usual) const;
  void setMachineRole(const QString& role);
  // `part`: on a machine that holds a part of a divided list, the persons
  // table the division handed out (such as "upersons.dbf"); empty when
  // missing. The empty text removes the key.
  QString divisionPart() const;
  void setDivisionPart(const QString& table);
  // `partrows`: such a machine was set up with its part persons' declaration
  // rows as the main machine had them, so that its declaration tables hold
  // every row of its part persons; false when missing. False removes the key.
  bool divisionRowsWhole() const;
  void setDivisionRowsWhole(bool whole);

  // Kind of election and electoral system: indices into [vtypes] and [vsys].
  int vtype(VtypeReader reader = VtypeReader::Usual) const;
  // `vtype` read as a boolean (the campaign choice, the check-and-export):
  // default true; false means the candidate kind.
  bool vtypeFlag() const;
  void setVtype(int index);
  int vsys(VsysReader reader = VsysReader::Usual) const;
  void setVsys(int index);

  int pvz() const;
  int urovproved() const;
  int subjcod() const;

  bool rgbool(RgboolReader reader = RgboolReader::Usual) const;
  int rgboolValue(RgboolReader reader = RgboolReader::Usual) const;
  void setRgbool(bool value);
  bool zbool(ZboolReader reader = ZboolReader::Usual) const;
  int zboolValue() const;
  void setZbool(bool value);
  int rgedit() const;
  int rgq(RgqReader reader) const;
  // `rgq` as the association record form reads and writes it (text, default "").
  QString rgqText() const;
  void setRgqText(const QString& value);
  int rgminnum(RgminnumReader reader = RgminnumReader::Usual) const;
  void setRgminnum(int value);

  // Limits, 0 meaning no limit.
  int maxpnum() const;
  void setMaxpnum(int value);
  int maxmnum() const;
  void setMaxmnum(int value);
  int maxznum() const;
  void setMaxznum(int value);
  bool cobool() const;
  void setCobool(bool value);
  int fp82() const;  // -1
  int fp4() const;   // 0
  int fp6() const;   // 0
  int fp83() const;  // 0
  int fp69() const;  // -1
  int fp80() const;  // 0
  int fp162() const; // 3000000

  // Referendum.
  int refer(ReferReader reader = ReferReader::Usual) const;
  int refIklevel() const;
  int refSubjcod() const;
  ReferendumGroup referendumGroup() const;
  // The same test for a level and subject read elsewhere (a snapshot, a copy).
  static ReferendumGroup referendumGroupOf(int refIklevel, int refSubjcod);
  int rsgNum() const;
  int iagNum() const;

  // Minimum ages (default 18).
  int minagePres() const;
  // The key of a list's minimum age: `minage_pres` for a name containing
  // "pres.dbf", else "minage_" + the first character + the characters from
  // the third up to the first "." ("kd2list.dbf" gives `minage_k2list`).
  static QString minimumAgeKey(const QString& listFileName);
  int minimumAgeForList(const QString& listFileName) const;

  // Per-campaign counters `prnum`, `crnum` (prefix + "rnum", default 1).
  int counter(const QString& prefix) const;
  // The counter as stored, and whether it is missing or a whole number (a
  // text that is none reads as 1).
  QString counterText(const QString& prefix) const;
  bool counterIsWhole(const QString& prefix) const;
  void setCounter(const QString& prefix, int value);

  // [vtypes] and [vsys]: the key names in file order.
  QStringList electionKinds() const;
  QStringList electoralSystems() const;
  // [outbound] `rgout`.
  QString rgout() const;
  void setRgout(const QString& groupName);

  platform::IniFile& ini() { return ini_; }

private:
  platform::IniFile ini_;
};
