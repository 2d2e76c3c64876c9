// Engine object and folder layout.
#include "engine/settings.h"
#include "platform/core/asidefile.h"
#include "platform/core/files.h"
#include "support/engine_fixture.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <functional>

namespace {

class EngineLayout : public EngineFixture {};

// The constructor asks for the operator's surname in one input box with an empty default, and the
// answer becomes OperatorName. When the answer is cancelled the engine is still built, with an
// empty name and CommissionMode off.
TEST_F(EngineLayout, AsksTheOperatorsSurname) {
  auto engine = makeEngine("Сидорова");
  EXPECT_EQ(engine->OperatorName, "Сидорова");
  // ASSERT stops the test here, because the next lines index the first box and would read past an
  // empty list.
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_EQ(dialogs.boxes()[0].caption, "Списки БД");
  EXPECT_EQ(dialogs.boxes()[0].defaultText, "");

  dialogs.input(std::nullopt);
  tdbengine cancelled(nullptr);
  EXPECT_EQ(cancelled.OperatorName, "");
  EXPECT_FALSE(cancelled.CommissionMode);
}

// Kinds "o" and "d" resolve outside the campaign folder and the other known kinds to a subfolder
// of it. Matching is case-sensitive, and an unknown or empty kind falls back to the campaign
// folder itself, so "A" and "LOG" both give base1\f.dbf.
TEST_F(EngineLayout, PathOfEveryFolderKind) {
  auto engine = makeEngine();
  const std::pair<const char*, const char*> cases[] = {
      {"c", "c:\\Pelvorn\\base1\\clean\\f.dbf"},  {"a", "c:\\Pelvorn\\base1\\actual\\f.dbf"},
      {"t", "c:\\Pelvorn\\base1\\trash\\f.dbf"},  {"l", "c:\\Pelvorn\\base1\\list\\f.dbf"},
      {"log", "c:\\Pelvorn\\base1\\log\\f.dbf"},  {"s", "c:\\Pelvorn\\base1\\sort\\f.dbf"},
      {"b", "c:\\Pelvorn\\base1\\backup\\f.dbf"}, {"arc", "c:\\Pelvorn\\base1\\arc\\f.dbf"},
      {"o", "c:\\Pelvorn\\out\\f.dbf"},           {"d", "c:\\Pelvorn\\docs\\f.dbf"},
      {"x", "c:\\Pelvorn\\base1\\f.dbf"},         {"A", "c:\\Pelvorn\\base1\\f.dbf"},
      {"", "c:\\Pelvorn\\base1\\f.dbf"},          {"LOG", "c:\\Pelvorn\\base1\\f.dbf"},
  };
  for (const auto& [kind, path] : cases)
    EXPECT_EQ(engine->PathOf(kind, "f.dbf"), path) << kind;
  // The file name is appended as given, so it may carry a subfolder of its own.
  EXPECT_EQ(engine->PathOf("a", "sub\\f.dbf"), "c:\\Pelvorn\\base1\\actual\\sub\\f.dbf");

  // After a switch to campaign 3 the "o" path stays the same while the "a" path moves from base1
  // to base3.
  engine->SwitchCampaign(3);
  EXPECT_EQ(engine->PathOf("o", "union.txt"), "c:\\Pelvorn\\out\\union.txt");
  EXPECT_EQ(engine->PathOf("a", "plist.dbf"), "c:\\Pelvorn\\base3\\actual\\plist.dbf");
}

// The folder settings are expected to end in a backslash, and PathOf adds none. OutDir
// "c:\Pelvorn\out" counts only up to its last backslash, so union.txt lands in c:\Pelvorn. The
// list subfolder is joined as text, so "list" and "settings.ini" run together into
// listsettings.ini.
TEST_F(EngineLayout, SettingsWithoutTrailingBackslash) {
  auto engine = makeEngine();
  engine->OutDir = "c:\\Pelvorn\\out";
  engine->ListSubDir = "list";
  engine->ArcSubDir = "arc";
  EXPECT_EQ(engine->PathOf("o", "union.txt"), "c:\\Pelvorn\\union.txt");
  EXPECT_EQ(engine->PathOf("l", "settings.ini"), "c:\\Pelvorn\\base1\\listsettings.ini");
  // ListDir and ArcDir join the texts as they are.
  EXPECT_EQ(engine->ListDir(), "c:\\Pelvorn\\base1\\list");
  EXPECT_EQ(engine->ArcDir(), "c:\\Pelvorn\\base1\\arc");
}

// DirOf keeps everything up to and including the last backslash. A text with no backslash comes
// back unchanged, and a forward slash does not count as a separator, so "c:/Pelvorn/out" is
// returned whole.
TEST_F(EngineLayout, DirOf) {
  const std::pair<QString, QString> cases[] = {
      {"plist.dbf", "plist.dbf"},
      {"c:\\Pelvorn\\", "c:\\Pelvorn\\"},
      {"c:\\Pelvorn\\base1\\actual\\plist.dbf", "c:\\Pelvorn\\base1\\actual\\"},
      {"c:/Pelvorn/out", "c:/Pelvorn/out"},
      {"", ""},
  };
  for (const auto& [path, dir] : cases)
    EXPECT_EQ(tdbengine::DirOf(path), dir) << path.toStdString();
  // No length limit.
  const QString deep = "c:\\" + QString(300, 'a') + "\\" + QString(300, 'b') + "\\f.dbf";
  // The name "f.dbf" is 5 characters, so cutting 5 from the 610 leaves 605, ending in the
  // backslash.
  EXPECT_EQ(tdbengine::DirOf(deep), deep.left(deep.size() - 5));
}

// The ini name is the table's file name less its last four characters, plus ".ini", in the
// campaign's list folder whatever folder the table is in. That fits a three-letter extension:
// "plist.dbf" gives "plist", while "abc.d" loses "bc.d" and leaves "a".
TEST_F(EngineLayout, TableIniPathCutsFourCharacters) {
  auto engine = makeEngine();
  EXPECT_EQ(engine->TableIniPath("c:\\Pelvorn\\base1\\actual\\plist.dbf"),
            "c:\\Pelvorn\\base1\\list\\plist.ini");
  EXPECT_EQ(engine->TableIniPath("c:\\x\\abc.d"), "c:\\Pelvorn\\base1\\list\\a.ini");
}

TEST_F(EngineLayout, LoadDirectories) {
  // The answer has to be queued before the engine is constructed, since the constructor is what
  // asks for the surname.
  dialogs.input(QString("Петров"));
  tdbengine engine(nullptr);
  EXPECT_FALSE(engine.LoadDirectories(winPath("Missing.ini")));
  // A failed load still leaves a Journal object but no campaign folder. The checks further down
  // dereference Journal, hence the ASSERT.
  ASSERT_TRUE(engine.Journal);
  EXPECT_EQ(engine.CampaignFolder, "");

  writeMainIni();
  // The clean table and the log folder are put in place first; the working copy base\log\log.dbf
  // is left for LoadDirectories to make, which the last check confirms.
  copyTemplate("log", "base\\clean\\log.dbf");
  QDir().mkpath(drive.host(winPath("base\\log")));
  // The same engine is loaded again, so an earlier failed load must not spoil a later good one.
  EXPECT_TRUE(engine.LoadDirectories(winPath("Main.ini")));
  EXPECT_EQ(engine.CampaignFolder, "c:\\Pelvorn\\base\\");
  EXPECT_EQ(engine.DatabaseDir, "c:\\Pelvorn\\base\\");
  EXPECT_EQ(engine.DocDir, "c:\\Pelvorn\\docs\\");
  EXPECT_EQ(engine.BackupSubDir, "backup\\");
  EXPECT_EQ(engine.Journal->LogFolder, "c:\\Pelvorn\\base\\log\\");
  EXPECT_EQ(engine.Journal->ActionsFolder, "c:\\Pelvorn\\base\\list\\");
  EXPECT_TRUE(exists("base\\log\\log.dbf"));
}

TEST_F(EngineLayout, SwitchCampaign) {
  auto engine = makeEngine();
  copyTemplate("log", "base2\\clean\\log.dbf");
  QDir().mkpath(drive.host(winPath("base2\\log")));
  engine->SwitchCampaign(2);
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base2\\");
  EXPECT_EQ(engine->Journal->LogFolder, "c:\\Pelvorn\\base2\\log\\");
  EXPECT_EQ(engine->Journal->ActionsFolder, "c:\\Pelvorn\\base2\\list\\");
  EXPECT_TRUE(exists("base2\\log\\log.dbf"));

  // Campaign 0 maps to "base" with no digit. The test body prepares a journal for base2 only, and
  // here the journal's LogFolder stays on base2 although CampaignFolder has moved on.
  engine->SwitchCampaign(0);
  EXPECT_EQ(engine->CampaignFolder, "c:\\Pelvorn\\base\\");
  EXPECT_EQ(engine->Journal->LogFolder, "c:\\Pelvorn\\base2\\log\\");
}

// A journal table that cannot be made (here a folder stands in its place) is
// said at once, naming both files.
TEST_F(EngineLayout, AJournalCopyThatFailsIsSaid) {
  // One way of reaching the journal copy: a label for failure messages, the campaign folder it
  // copies in, and the action, which receives the exact error text to expect.
  struct Road {
    const char* name;
    const char* campaign;
    std::function<void(const QString& box)> run;
  } roads[] = {
      {"the start", "base",
       [this](const QString& box) {
         writeMainIni();
         dialogs.input(QString("Петров")).ok(box);
         tdbengine engine(nullptr);
         // The load still returns true when the journal copy fails; the failure shows only in the
         // error box.
         EXPECT_TRUE(engine.LoadDirectories(winPath("Main.ini")));
       }},
      {"a switch of campaign", "base2",
       [this](const QString& box) {
         const auto engine = makeEngine();
         // The error box is queued after makeEngine, so it belongs to the switch and not to
         // building the engine.
         dialogs.ok(box);
         engine->SwitchCampaign(2);
       }},
  };
  for (const Road& road : roads) {
    const QString campaign = QLatin1String(road.campaign);
    copyTemplate("log", campaign + "\\clean\\log.dbf");
    // The path ends in log.dbf, so mkpath makes a folder of that name. Copying a file onto it
    // fails with EISDIR, the error whose system text is expected below.
    QDir().mkpath(drive.host(winPath(campaign + "\\log\\log.dbf")));
    road.run(platform::files::copyFailureText(winPath(campaign + "\\clean\\log.dbf"),
                                              winPath(campaign + "\\log\\log.dbf"),
                                              platform::systemErrorText(EISDIR)));
    ASSERT_FALSE(dialogs.boxes().isEmpty()) << road.name;
    EXPECT_EQ(dialogs.boxes().last().icon, platform::Icon::Error) << road.name;
    dialogs.verify();
    QDir(drive.host(winPath(campaign + "\\log\\log.dbf"))).removeRecursively();
  }
}

// NextNumber returns the stored counter and saves the next one: "p" is read from prnum as 7 and
// left at 8. A counter absent from the file starts at 1 and is left at 2.
TEST_F(EngineLayout, NextNumber) {
  auto engine = makeEngine();
  writeText("base1\\list\\settings.ini", "[defaults]\r\nprnum=7\r\n");
  EXPECT_EQ(engine->NextNumber("p"), 7);
  EXPECT_EQ(engine->NextNumber("c"), 1);
  // A separate settings object reads the file afresh, so the raised counters must already have
  // been written to it.
  const CampaignSettings s(winPath("base1\\list\\settings.ini"));
  EXPECT_EQ(s.counter("p"), 8);
  EXPECT_EQ(s.counter("c"), 2);
}

// The name comes from the [defaults] section, and a missing file gives an empty name, not an
// error.
TEST_F(EngineLayout, ReadCampaignName) {
  EXPECT_EQ(tdbengine::ReadCampaignName(winPath("missing.ini")), "");
  writeText("settings.ini", "[defaults]\r\nname=Думы города\r\n");
  EXPECT_EQ(tdbengine::ReadCampaignName(winPath("settings.ini")), "Думы города");
}

} // namespace
