// Typed readers of inifile.ini, the main settings file and settings.ini.
#include "engine/settings.h"
#include "platform/core/error.h"

#include "support/drive_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks what the typed settings readers return when an ini value is absent, unusable or stored,
// and what the writers leave in the file. Many getters take a reader tag naming the place that
// asks, because the same key can have a different default there. A test writes its ini text first,
// builds the settings object on that path and then compares. The expected defaults thus pin down
// differences between call sites that must not be merged into one value.
class SettingsTest : public DriveFixture {};

// One getter call with its expected default. Flags are cast to int in the lambdas so that booleans
// and numbers fit the same table.
struct IntCase {
  const char* name;
  std::function<int(const CampaignSettings&)> read;
  int expected;
};

// The path names a file that does not exist, so each result is a pure default. The tag decides it:
// vsys gives 2 untagged, 0 for the menu layout and -1 for the settings form. Changing a default
// for one reader must leave the other rows here as they are.
TEST_F(SettingsTest, CampaignDefaultsOfEveryReadSite) {
  const CampaignSettings s(winPath("missing\\settings.ini"));
  const IntCase cases[] = {
      {"vtype", [](auto& c) { return c.vtype(); }, -1},
      {"vtype statistics", [](auto& c) { return c.vtype(VtypeReader::Statistics); }, 0},
      {"vtype copy to media", [](auto& c) { return c.vtype(VtypeReader::CopyToMedia); }, 0},
      {"vtype check-and-export", [](auto& c) { return c.vtype(VtypeReader::CheckAndExport); }, 1},
      {"vtype personal data", [](auto& c) { return c.vtype(VtypeReader::PersonalDataSave); }, 1},
      {"vtype as flag", [](auto& c) { return int(c.vtypeFlag()); }, 1},
      {"vsys", [](auto& c) { return c.vsys(); }, 2},
      {"vsys menu layout", [](auto& c) { return c.vsys(VsysReader::MenuLayout); }, 0},
      {"vsys association record", [](auto& c) { return c.vsys(VsysReader::AssociationRecord); }, 0},
      {"vsys copy to media", [](auto& c) { return c.vsys(VsysReader::CopyToMedia); }, 0},
      {"vsys settings form", [](auto& c) { return c.vsys(VsysReader::SettingsForm); }, -1},
      {"vsys list validation", [](auto& c) { return c.vsys(VsysReader::ListValidation); }, -1},
      {"pvz", [](auto& c) { return c.pvz(); }, 0},
      {"urovproved", [](auto& c) { return c.urovproved(); }, 1},
      {"subjcod", [](auto& c) { return c.subjcod(); }, 0},
      {"rgbool", [](auto& c) { return int(c.rgbool()); }, 0},
      {"rgbool table editor", [](auto& c) { return int(c.rgbool(RgboolReader::TableEditor)); }, 1},
      {"rgbool value", [](auto& c) { return c.rgboolValue(); }, 0},
      {"zbool", [](auto& c) { return c.zboolValue(); }, 0},
      {"rgedit", [](auto& c) { return c.rgedit(); }, 0},
      {"rgq groups editor", [](auto& c) { return c.rgq(RgqReader::RegionalGroupsEditor); }, -1},
      {"rgq check run", [](auto& c) { return c.rgq(RgqReader::CheckRun); }, 0},
      {"rgq list validation", [](auto& c) { return c.rgq(RgqReader::ListValidation); }, 0},
      {"rgminnum", [](auto& c) { return c.rgminnum(); }, 0},
      {"rgminnum editor close", [](auto& c) { return c.rgminnum(RgminnumReader::RegionalGroupsEditorClose); },
       7},
      {"maxpnum", [](auto& c) { return c.maxpnum(); }, 0},
      {"cobool", [](auto& c) { return int(c.cobool()); }, 0},
      {"fp82", [](auto& c) { return c.fp82(); }, -1},
      {"fp69", [](auto& c) { return c.fp69(); }, -1},
      {"fp80", [](auto& c) { return c.fp80(); }, 0},
      {"fp162", [](auto& c) { return c.fp162(); }, 3000000},
      {"refer", [](auto& c) { return c.refer(); }, 0},
      {"refer statistics", [](auto& c) { return c.refer(ReferReader::Statistics); }, -1},
      {"refer members check", [](auto& c) { return c.refer(ReferReader::GroupMembersCheck); }, -1},
      {"minage_pres", [](auto& c) { return c.minagePres(); }, 18},
      {"minage of a list", [](auto& c) { return c.minimumAgeForList("kd2list.dbf"); }, 18},
      {"prnum", [](auto& c) { return c.counter("p"); }, 1},
  };
  // EXPECT rather than ASSERT lets the loop go on, so one run reports every wrong default by its
  // name.
  for (const auto& c : cases)
    EXPECT_EQ(c.read(s), c.expected) << c.name;

  EXPECT_EQ(s.dvote(), "");
  EXPECT_EQ(s.dvote(DvoteReader::ListValidation), "01.01.2001");
  EXPECT_EQ(s.dvote(DvoteReader::ChildRecord), "01.01.2001");
  // Dates are compared as text, so this default keeps its one-digit day while the two above are
  // zero-padded.
  EXPECT_EQ(s.dvote(DvoteReader::AssociationRecord), "7.12.2003");
  EXPECT_EQ(s.machineRole(), "none");
  EXPECT_EQ(s.machineRole(MachineRoleReader::TableEditor), "main");
  EXPECT_EQ(s.machineRole(MachineRoleReader::DistributedDataWriter), "distributed");
  EXPECT_EQ(s.rgqText(), "");
  EXPECT_TRUE(s.electionKinds().isEmpty());
}

// A stored number replaces the default of whichever reader asks, as vsys=1 does for the settings
// form's -1. Text that is no number, such as abc or an empty value, counts as absent and falls
// back to the default of that reader.
TEST_F(SettingsTest, StoredValuesWinAndNonNumbersGiveTheSiteDefault) {
  writeText("list\\settings.ini", "[defaults]\r\nvtype=abc\r\nvsys=1\r\nrgq=\r\nrgbool=2\r\n"
                                  "minage_k2list=21\r\nauto=divide\r\n"
                                  "[vtypes]\r\nКандидат=\r\nОбъединение=\r\n");
  const CampaignSettings s(winPath("list\\settings.ini"));
  EXPECT_EQ(s.vtype(), -1);
  EXPECT_EQ(s.vtype(VtypeReader::Statistics), 0);
  EXPECT_TRUE(s.vtypeFlag());
  EXPECT_EQ(s.vsys(VsysReader::SettingsForm), 1);
  // rgq cleared to the empty text: -1 in the groups editor, 0 in the check run.
  EXPECT_EQ(s.rgq(RgqReader::RegionalGroupsEditor), -1);
  EXPECT_EQ(s.rgq(RgqReader::CheckRun), 0);
  // Any doubt about the digit is settled here: 2 reads as true for the flag, while rgboolValue
  // keeps the number itself.
  EXPECT_TRUE(s.rgbool());
  EXPECT_EQ(s.rgboolValue(), 2);
  EXPECT_EQ(s.minimumAgeForList("kd2list.dbf"), 21);
  EXPECT_EQ(s.machineRole(MachineRoleReader::TableEditor), "divide");
  // The kinds are the key names of the vtypes section, in file order; their values are empty.
  EXPECT_EQ(s.electionKinds(), QStringList({"Кандидат", "Объединение"}));
}

// Level 2 gives the regional subgroup even with subject 50. Level 1 gives it for subject 99 and
// the agitation group otherwise, a missing subject included. Level 3, a missing level or one that
// is no number gives None, whatever the subject.
TEST_F(SettingsTest, ReferendumGroupByLevelAndSubject) {
  struct Case {
    const char* ini;
    ReferendumGroup expected;
  } cases[] = {
      {"ref_iklevel=2\r\nref_subjcod=50\r\n", ReferendumGroup::RegionalSubgroup},
      {"ref_iklevel=1\r\nref_subjcod=99\r\n", ReferendumGroup::RegionalSubgroup},
      {"ref_iklevel=1\r\nref_subjcod=50\r\n", ReferendumGroup::AgitationGroup},
      {"ref_iklevel=1\r\n", ReferendumGroup::AgitationGroup},
      {"ref_iklevel=3\r\nref_subjcod=99\r\n", ReferendumGroup::None},
      {"ref_subjcod=99\r\n", ReferendumGroup::None},
      {"ref_iklevel=два\r\n", ReferendumGroup::None},
  };
  for (const Case& c : cases) {
    writeText("list\\settings.ini", QStringLiteral("[defaults]\r\n") + QString::fromUtf8(c.ini));
    const CampaignSettings s(winPath("list\\settings.ini"));
    EXPECT_EQ(s.referendumGroup(), c.expected) << c.ini;
    // The static form, fed with the two raw values, must agree with the member that reads them
    // itself.
    EXPECT_EQ(CampaignSettings::referendumGroupOf(s.refIklevel(), s.refSubjcod()), c.expected) << c.ini;
  }
}

// The extension is dropped and, in the list names, so is the second character: p2list becomes
// plist and kd2list becomes k2list. The names pres and x pass unshortened, so the removal must not
// be applied to every name.
TEST_F(SettingsTest, MinimumAgeKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"p2list.dbf", "minage_plist"},   {"m2list.dbf", "minage_mlist"},
      {"u2list.dbf", "minage_ulist"},   {"d2list.dbf", "minage_dlist"},
      {"kd2list.dbf", "minage_k2list"}, {"ru2list.dbf", "minage_r2list"},
      {"pres.dbf", "minage_pres"},      {"x", "minage_x"},
  };
  for (const auto& [name, key] : cases)
    EXPECT_EQ(CampaignSettings::minimumAgeKey(name), key) << name;
}

// Flags must reach the file as 1 and 0, not as words. The counter's key is built from the prefix,
// c giving crnum, just as p gives prnum among the defaults.
TEST_F(SettingsTest, WritersStoreFlagsAsDigits) {
  writeText("list\\settings.ini", "[defaults]\r\nname=Дума\r\n");
  {
    // The inner scope destroys the settings object before the file is read back as text.
    CampaignSettings s(winPath("list\\settings.ini"));
    s.setCobool(true);
    s.setZbool(false);
    s.setVtype(0);
    s.setCounter("c", 5);
  }
  const QString text = readText("list\\settings.ini");
  EXPECT_TRUE(text.contains("cobool=1"));
  EXPECT_TRUE(text.contains("zbool=0"));
  EXPECT_TRUE(text.contains("vtype=0"));
  EXPECT_TRUE(text.contains("crnum=5"));
}

// With no file, commissionMode() is false although zik() returns 1, so the mode cannot be derived
// from zik() being nonzero.
TEST_F(SettingsTest, StartupFile) {
  {
    const StartupSettings s(winPath("inifile.ini"));
    EXPECT_EQ(s.mainIniPath(), "");
    EXPECT_FALSE(s.firstLaunch());
    EXPECT_FALSE(s.commissionMode());
    EXPECT_EQ(s.zik(), 1); // zik missing: normal mode, yet 1 for the campaign choice
  }
  writeText("inifile.ini", "[settings]\r\ninifile=c:\\Pelvorn\\Main.ini\r\nfirstlaunch=1\r\nzik=0\r\n");
  StartupSettings s(winPath("inifile.ini"));
  EXPECT_EQ(s.mainIniPath(), "c:\\Pelvorn\\Main.ini");
  EXPECT_TRUE(s.firstLaunch());
  EXPECT_EQ(s.zik(), 0);
  s.clearFirstLaunch();
  // A second object reads the flag while s is still alive, so the clearing must not wait for the
  // destructor of s.
  EXPECT_FALSE(StartupSettings(winPath("inifile.ini")).firstLaunch());
}

// Without a stored number the two settings readers get 0, while closing, copying and restoring get
// campaign 1. The lookup by name splits the same way between its two readers.
TEST_F(SettingsTest, MainFileDefaults) {
  const MainSettings m(winPath("Main.ini"));
  EXPECT_EQ(m.cnum(CnumReader::SettingsCommand), 0);
  EXPECT_EQ(m.cnum(CnumReader::SettingsFormSave), 0);
  EXPECT_EQ(m.cnum(CnumReader::Close), 1);
  EXPECT_EQ(m.cnum(CnumReader::DailyCopy), 1);
  EXPECT_EQ(m.cnum(CnumReader::ManualCopy), 1);
  EXPECT_EQ(m.cnum(CnumReader::RestoreForm), 1);
  EXPECT_EQ(m.campaignNumber("Выборы", CampaignNumberReader::SelectCampaign), 1);
  EXPECT_EQ(m.campaignNumber("Выборы", CampaignNumberReader::SettingsCommand), 0);
  EXPECT_EQ(m.dbcopy(), "");
  EXPECT_TRUE(m.folderLayout().databasedir.isEmpty());
}

// A stored name wins over the built-in one. Otherwise the key decides, and for some keys the
// reader too: Prop is prop.txt untagged but kand_pr.txt for N30Click, the same name that Pmembers
// has.
TEST_F(SettingsTest, OutFileNames) {
  writeText("Main.ini", "[out]\r\nunion=u.txt\r\n");
  const MainSettings m(winPath("Main.ini"));
  EXPECT_EQ(m.outFileName(OutFileKey::Union), "u.txt");
  EXPECT_EQ(m.outFileName(OutFileKey::Rupol), "upol_r.txt");
  EXPECT_EQ(m.outFileName(OutFileKey::UnionrefRsg), "union_irpg.txt");
  EXPECT_EQ(m.outFileName(OutFileKey::ReflistIag), "members_ag.txt");
  EXPECT_EQ(m.outFileName(OutFileKey::Pmembers), "kand_pr.txt");
  EXPECT_EQ(m.outFileName(OutFileKey::Prop), "prop.txt");
  EXPECT_EQ(m.outFileName(OutFileKey::Prop, OutFileReader::N30Click), "kand_pr.txt");
  EXPECT_EQ(m.outFileName(OutFileKey::Mazh, OutFileReader::N43Click), "kand_m.txt");
  EXPECT_EQ(m.outFileName(OutFileKey::Mazh, OutFileReader::N30Click), "mazh.txt");
  EXPECT_EQ(MainSettings::outFileKeyName(OutFileKey::UnionGl), "union_gl");
  const auto exported = MainSettings::exportedOutFiles();
  EXPECT_EQ(exported.size(), 24);
  EXPECT_FALSE(exported.contains(OutFileKey::Persons));
  EXPECT_FALSE(exported.contains(OutFileKey::Pmembers));
}

// An out-file name must be a bare file name: a parent step, a drive, a subfolder, a wildcard and
// an empty text are refused with an exception. An empty stored value is thus an error and does not
// bring back the default.
TEST_F(SettingsTest, OutFileNamesThatAreNoPlainNamesAreRefused) {
  const char* const bad[] = {"..\\settings.ini", "c:\\x.txt", "sub\\prop.txt", "*.txt", ""};
  for (const char* value : bad) {
    writeText("Main.ini",
              QStringLiteral("[out]\r\nprop=%1\r\nunion=u.txt\r\n").arg(QString::fromUtf8(value)));
    // Construction stands outside the try block: a bad name must surface when its key is read, and
    // the union key of the same file stays usable.
    const MainSettings m(winPath("Main.ini"));
    try {
      m.outFileName(OutFileKey::Prop);
      ADD_FAILURE() << "accepted: " << value;
    } catch (const platform::Error& e) {
      EXPECT_TRUE(e.message().contains("prop")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("Main.ini")) << e.message().toStdString();
    }
    EXPECT_EQ(m.outFileName(OutFileKey::Union), "u.txt") << value;
  }
}

// Folder values keep their trailing backslash and a missing one is empty. Campaign names come in
// file order, not by number: Дума with 2 precedes Губернатор with 1.
TEST_F(SettingsTest, MainFileLayoutCampaignsAndCopies) {
  writeText("Main.ini", "[databasedirs]\r\ndatabasedir=c:\\Pelvorn\\base\\\r\nlistdir=list\\\r\n"
                        "[campaigns]\r\nДума=2\r\nГубернатор=1\r\n");
  MainSettings m(winPath("Main.ini"));
  const FolderLayout f = m.folderLayout();
  EXPECT_EQ(f.databasedir, "c:\\Pelvorn\\base\\");
  EXPECT_EQ(f.listdir, "list\\");
  EXPECT_EQ(f.outdir, "");
  EXPECT_EQ(m.campaignNames(), QStringList({"Дума", "Губернатор"}));
  EXPECT_EQ(m.campaignNumber("Дума", CampaignNumberReader::SelectCampaign), 2);
  m.setCnum(2);
  m.recordCopy(2, "2027_5_3\\exit", "03.05.2027 9:00:00");
  // Recording the same folder again for campaign 2 replaces its stamp, so the list still has one
  // entry and the 18:00 time is kept.
  m.recordCopy(2, "2027_5_3\\exit", "03.05.2027 18:00:00");
  EXPECT_EQ(m.cnum(CnumReader::Close), 2);
  EXPECT_EQ(m.copies(2), QStringList({"2027_5_3\\exit"}));
  EXPECT_EQ(m.copyStamp(2, "2027_5_3\\exit"), "03.05.2027 18:00:00");
}

} // namespace
