// The division of the regional groups: the groups and their numbers, the
// saved division, the carriers' media through the real archiver scripts and
// arj, and the print of a carrier's candidates.
#include "exchange/groupdivision.h"

#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "support/locked_file.h"
#include "support/media_fixture.h"
#include "support/recording_office.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace files = platform::files;

namespace {

// The campaign in base1 has a general part and three regional groups, with five candidates spread
// over them: K0 in 0, K1 in 1, K2 and K3 in 2, K4 in 3. The expected contents of media and prints
// below all follow from this spread.
class GroupDivision : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    // Two media drives, since the two-carrier case writes a separate medium to each.
    mapMediaDrives({u'A', u'B'});
    for (const char* folder : {"base1\\arc", "base1\\log", "base1\\sort", "docs"})
      QDir().mkpath(drive.host(winPath(folder)));
    // Empty tables in the clean folder, from which missing declaration tables are made. SetUp
    // creates only account.dbf among the actual declaration tables, so a medium's carz.dbf, for
    // instance, starts from here.
    for (const char* schema :
         {"plist", "p2list", "ulist", "account", "income", "opaper", "stock", "property", "carz"})
      copyTemplate(schema, QStringLiteral("base1\\clean\\%1.dbf").arg(QLatin1String(schema)));
    for (const char* d : {"plist", "union"}) {
      QFile f(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/%1.ini").arg(d));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      drive.writeFile(path("l", QStringLiteral("%1.ini").arg(d)), f.readAll());
    }
    writeText("base1\\list\\settings.ini", "[defaults]\r\nvtype=1\r\nzbool=1\r\n");
    // The order of the keys in [regroups] gives the groups their numbers, from 1 to 3. The section
    // [Северная] belongs to a group and not to the division, so saving a division must leave it
    // alone.
    writeText(
        "base1\\list\\regroups.ini",
        "[regroups]\r\nСеверная=\r\nЮжная=\r\nЗападная=\r\n[Северная]\r\n0=\r\n[subjects]\r\nТверь=\r\n");
    table("union", "a", "union.dbf", {{{"CONFNAME", "Партия"}}});
    // Candidates of the general part (0) and of the groups 1 to 3.
    const QString persons = table("plist", "a", "persons.dbf");
    const QString links = table("p2list", "a", "p2list.dbf");
    // The group number goes only into the link table's RGNUM. The persons' own RGNUM stays blank,
    // and the media case checks that it is still blank after the copy.
    const QList<std::tuple<const char*, const char*, int>> candidates{{"K0", "Яковлев", 0},
                                                                      {"K1", "Борисов", 1},
                                                                      {"K2", "Сидоров", 2},
                                                                      {"K3", "Алексеев", 2},
                                                                      {"K4", "Дмитриев", 3}};
    for (const auto& [code, name, group] : candidates) {
      // Each UINFO names its person, so a text that lands on another row during the filtering
      // would be noticed.
      addRows(persons, {{{"PERSONCODE", code}, {"LAST_NAME", name}, {"UINFO", QString("о ") + name}}});
      addRows(links, {{{"PERSONCODE", code}, {"RGNUM", QString::number(group)}, {"LNUM", "1"}}});
    }
    // One account in group 2 and one in group 1, in the reverse order of the persons, so a medium
    // for a single group must drop exactly one of them.
    table("account", "a", "account.dbf",
          {{{"PERSONCODE", "K2"}, {"BANKNAME", "Банк К2"}}, {{"PERSONCODE", "K1"}, {"BANKNAME", "Банк К1"}}});
    dialogs.verify();
  }

  // Reads the list folder anew at each call, so the result reflects regroups.ini as it stands at
  // that moment.
  exchange::GroupList groups() { return exchange::LoadGroups(*engine, engine->ListDir()); }
  QString regroupsText() { return readText("base1\\list\\regroups.ini"); }
  // Unpacks the medium's send.arj into drive X: with the real script. The medium must end in a
  // backslash, because the file name is simply appended: "A:\" gives "A:\send.arj". Each call
  // replaces what the last one unpacked, so check one medium before unpacking the next.
  QString unpack(const QString& medium) {
    const QString folder = drive.mapDrive(u'X');
    // Emptied first, or tables of an earlier medium could pass for this one's.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::copy(platform::toHostPath(medium + "send.arj"), folder + "/send.arj");
    EXPECT_TRUE(exchange::RunAndWait({"/bin/sh", QString(ROSTERRA_BINARY_DIR "/bin/unpack.bat"), folder}));
    // The archive goes, so that only unpacked files remain in the folder.
    QFile::remove(folder + "/send.arj");
    return folder;
  }
};

TEST_F(GroupDivision, GroupsNumbersAndTheSavedDivision) {
  const exchange::GroupList list = groups();
  // The general part "0" is put first though [regroups] does not name it, so a key's index equals
  // its number: "Южная" is at index 2.
  EXPECT_EQ(list.keys, QStringList({"0", "Северная", "Южная", "Западная"}));
  EXPECT_EQ(list.numbers, QStringList({"0", "1", "2", "3"}));
  // The lookup ignores letter case.
  EXPECT_EQ(list.numberOf("южная"), "2");
  // The numbers follow the carrier's own order and are not sorted: "Южная", "0" gives "2, 0".
  EXPECT_EQ(list.numberList({"A", {"Южная", "0"}}), "2, 0");

  ASSERT_TRUE(exchange::SaveDivision(engine->ListDir(), list, {{"A", {"Южная", "0"}}, {"B", {}}}));
  const platform::IniFile ini(path("l", "regroups.ini"));
  // A carrier without groups is still listed in [rgdata]; it just gets no section of its own, as
  // the check on rgd1 shows.
  EXPECT_EQ(ini.readSectionValues("rgdata"), QStringList({"rgd0=A", "rgd1=B"}));
  EXPECT_EQ(ini.readSectionValues("rgd0"), QStringList({"Южная=2", "0=0"}));
  EXPECT_FALSE(ini.sectionExists("rgd1"));
  EXPECT_EQ(ini.readSectionValues("Северная"), QStringList({"0="}));
  const QList<exchange::Carrier> loaded = exchange::LoadDivision(engine->ListDir());
  // Asserted, because the lines below index into the list.
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].name, "A");
  EXPECT_EQ(loaded[0].groups, QStringList({"Южная", "0"}));

  // An unknown group: refused before anything is written.
  const QString before = regroupsText();
  dialogs.ok();
  EXPECT_FALSE(exchange::SaveDivision(engine->ListDir(), list, {{"C", {"Восточная"}}}));
  EXPECT_EQ(regroupsText(), before);
  dialogs.verify();

  // An empty tree erases the saved division.
  ASSERT_TRUE(exchange::SaveDivision(engine->ListDir(), list, {}));
  EXPECT_FALSE(platform::IniFile(path("l", "regroups.ini")).sectionExists("rgdata"));
  EXPECT_FALSE(platform::IniFile(path("l", "regroups.ini")).sectionExists("rgd0"));
}

TEST_F(GroupDivision, MediaOfTwoCarriersCarryTheirGroupsOnly) {
  int asked = 0;
  // One folder per expected question. The carrier without groups must not ask, or it would use up
  // the drive meant for "Второй".
  QStringList folders{"A:\\", "B:\\"};
  const auto choose = [&](const QString&) {
    ++asked;
    return folders.takeFirst();
  };
  // The boxes follow the order of the carriers: the one without groups is reported between the two
  // finished media and does not stop the third.
  dialogs.ok(exchange::kSetupDone)
      .ok("У носителя \"Пустой\" нет региональных групп. Носитель не создан.")
      .ok(exchange::kSetupDone);
  exchange::PrepareCarrierMedia(*engine, choose, groups(),
                                {{"Первый", {"Южная", "0"}}, {"Пустой", {}}, {"Второй", {"Северная"}}});
  EXPECT_EQ(asked, 2);
  const platform::IniFile descriptor("A:\\auto.ini");
  // With import=no the medium is not taken for one that brings data back.
  EXPECT_EQ(descriptor.readSectionValues("general"), QStringList({"auto=divide", "import=no"}));
  EXPECT_EQ(descriptor.readSection("files"),
            QStringList({"union.dbf", "p2list.dbf", "persons.dbf", "persons.dbt", "regroups.ini",
                         "pubun_p.dbf", "settings.ini", "account.dbf", "income.dbf", "opaper.dbf",
                         "stock.dbf", "property.dbf", "carz.dbf"}));
  unpack("A:\\");
  // "Южная" and "0" stand for the numbers 2 and 0, which selects K0, K2 and K3; K1 of group 1 and
  // K4 of group 3 stay out.
  EXPECT_EQ(rowsInFile("X:\\p2list.dbf", {"PERSONCODE", "RGNUM"}), QStringList({"K0|0", "K2|2", "K3|2"}));
  EXPECT_EQ(rowsInFile("X:\\persons.dbf", {"PERSONCODE", "UINFO"}),
            QStringList({"K0|о Яковлев", "K2|о Сидоров", "K3|о Алексеев"}));
  // The persons' blank group numbers stay blank: 0 is the general part's.
  EXPECT_EQ(columnInFile("X:\\persons.dbf", "RGNUM"), QStringList({"", "", ""}));
  // Declaration rows follow their persons: K2 is on this medium and K1 is not.
  EXPECT_EQ(columnInFile("X:\\account.dbf", "BANKNAME"), QStringList({"Банк К2"}));
  EXPECT_EQ(columnInFile("X:\\carz.dbf", "PERSONCODE"), QStringList());
  unpack("B:\\");
  EXPECT_EQ(columnInFile("X:\\persons.dbf", "PERSONCODE"), QStringList({"K1"}));
  // One journal row for each medium written, none for the carrier without groups.
  EXPECT_EQ(columnInFile(winPath("base1\\log\\log.dbf"), "ACTN_CODE").filter("208").size(), 2);
}

// A carrier whose part cannot be built (the temporary folder locked, or the
// actual folder where a missing declaration table is made) is named in one
// box with what stands in the way, after its chooser, whose caption names
// it too; the next carrier follows, and no medium is written.
TEST_F(GroupDivision, ACarrierThatCannotBeBuiltIsNamedInOneBox) {
  QStringList captions;
  // Both carriers get the same drive, so a single look for auto.ini afterwards covers them both.
  const auto choose = [&](const QString& caption) {
    captions << caption;
    return QStringLiteral("A:\\");
  };
  const QString locked = ": папка защищена от изменений";
  // Each case holds a label, the host folder to lock and the line that must explain the failure.
  const QList<std::tuple<const char*, QString, QString>> cases{
      {"the temporary folder", drive.host(path("t", "")),
       "Не удалось записать файлы во временную папку " + path("t", "") + locked},
      {"the actual folder, where declaration tables are missing", drive.host(path("a", "")),
       "Не удалось записать файлы в папку рабочих таблиц " + path("a", "") + locked},
  };
  for (const auto& [what, folder, line] : cases) {
    SCOPED_TRACE(what);
    captions.clear();
    // The lock lives for one pass of the loop, so in the second case the temporary folder is
    // writable again and only the actual folder is in the way.
    LockedFile lock(folder);
    if (!lock.locked()) GTEST_SKIP() << "no immutable files here";
    dialogs.ok("Носитель «Первый», 1 из 2 не записан:\n" + line)
        .ok("Носитель «Второй», 2 из 2 не записан:\n" + line);
    exchange::PrepareCarrierMedia(*engine, choose, groups(),
                                  {{"Первый", {"Южная"}}, {"Второй", {"Северная"}}});
    dialogs.verify();
    EXPECT_EQ(captions, QStringList({"Выбор места сохранения — носитель «Первый», 1 из 2",
                                     "Выбор места сохранения — носитель «Второй», 2 из 2"}));
    EXPECT_FALSE(files::fileExists("A:\\auto.ini"));
  }
  // Neither attempt may leave a declaration table behind in the actual folder.
  EXPECT_FALSE(files::fileExists(path("a", "income.dbf")));
}

TEST_F(GroupDivision, CarriersCandidatesPrintedInNameOrder) {
  testsupport::RecordingOffice office;
  // The name key is already there, to show that the print adds its code to an existing xl.ini and
  // keeps the other keys.
  writeText("out\\xl.ini", "[list]\r\nname=p\r\n");
  exchange::PrintCarrierCandidates({*engine, winPath("Main.ini"), false}, groups(), {"Юг", {"Южная", "0"}});
  const platform::IniFile xl(path("o", "xl.ini"));
  EXPECT_EQ(xl.readString("list", "code", ""), "носителя Юг");
  EXPECT_EQ(xl.readString("list", "name", ""), "p");
  QStringList names;
  // The third field of each line, index 2, is the last name. The table order would be Яковлев,
  // Сидоров, Алексеев, so the expected list proves the sorting.
  for (const QString& line :
       platform::fromCp1251(files::readFile(path("o", "persons.txt"))).split("\r\n", Qt::SkipEmptyParts))
    names << line.section('#', 2, 2);
  EXPECT_EQ(names, QStringList({"Алексеев", "Сидоров", "Яковлев"}));
  // Every group of the campaign, whatever the carrier.
  EXPECT_EQ(platform::fromCp1251(files::readFile(path("o", "groups.txt"))).count("\r\n"), 3);
  EXPECT_TRUE(office.calls().contains("openDocument(c:\\Pelvorn\\docs\\persons.doc)"));
}

// A link at xl.ini's name to a data table is replaced by a fresh xl.ini: the
// table is neither read into it nor changed.
TEST_F(GroupDivision, ACarriersPrintReplacesALinkAtTheListSettingsName) {
  testsupport::RecordingOffice office;
  const QString table = drive.host(path("l", "settings.ini"));
  // Taken before the print, since writing through the link would change this table.
  const QByteArray before = files::readFile(path("l", "settings.ini"));
  ASSERT_TRUE(QFile::link(table, drive.host(path("o", "xl.ini"))));
  exchange::PrintCarrierCandidates({*engine, winPath("Main.ini"), false}, groups(), {"Юг", {"Южная", "0"}});
  EXPECT_FALSE(QFileInfo(drive.host(path("o", "xl.ini"))).isSymLink());
  // The whole text is compared: any key of settings.ini, such as vtype, would show that the link
  // had been read.
  EXPECT_EQ(platform::fromCp1251(files::readFile(path("o", "xl.ini"))), "[list]\r\ncode=носителя Юг\r\n");
  EXPECT_EQ(files::readFile(path("l", "settings.ini")), before);
}

// An out folder among the program's data is named in one box before xl.ini
// or a text is written there, and nothing is printed.
TEST_F(GroupDivision, ACarriersPrintRefusesAnOutFolderAmongTheData) {
  testsupport::RecordingOffice office;
  const QStringList list = files::listFiles(path("l", ""));
  // The list folder serves as the out folder, and its file names were noted just before so that a
  // new file there would be seen.
  engine->OutDir = path("l", "");
  dialogs.ok("Папка выгрузки " + path("l", "") + " — папка данных программы. Документ не сформирован.");
  exchange::PrintCarrierCandidates({*engine, winPath("Main.ini"), false}, groups(), {"Юг", {"Южная", "0"}});
  dialogs.verify();
  EXPECT_EQ(files::listFiles(path("l", "")), list);
  EXPECT_EQ(office.calls(), QStringList());
}

} // namespace
