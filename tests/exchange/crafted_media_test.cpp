// Media crafted to break the readers, each read by the import on the main
// machine (base1) or by a set-up command on the other machine (base2): the
// archive built here through the real archiver scripts and arj, then
// changed. Whatever a medium holds, no table of either machine changes.
#include "exchange/import.h"
#include "exchange/media.h"

#include "engine/settings.h"
#include "platform/core/dbf.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "support/archive_craft.h"
#include "support/media_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace files = platform::files;

namespace {

// The trailing backslash matters: file names are appended straight to it, as in kMedium +
// "send.arj".
const QString kMedium = QStringLiteral("A:\\");
// %1 takes the member's name exactly as stored, folder part included: "sub/.x" is reported whole.
const QString kNotPlain =
    QStringLiteral("Носитель не принят: в архиве носителя файл с недопустимым именем «%1»");
// %1 takes the refused line as key=value, for example "union.dbf=l".
const QString kUnlisted = QStringLiteral("Носитель не принят: недопустимые строки [files] в auto.ini:\n%1");
const QString kNoFile = QStringLiteral("Носитель не принят: в архиве носителя «%1» хранится не как файл");
const QString kTwice = QStringLiteral("Носитель не принят: в архиве носителя файл «%1» хранится дважды");
// %1 is the table's name as the medium gives it, %2 the full path of the folder with the letter
// case it has there: "union.dbf" against "...\arc\UNION.DBF".
const QString kTaken = QStringLiteral("Носитель не принят: файл «%1» не распаковать, в папке архива это имя "
                                      "занято папкой %2; удалите эту папку");

// Decides which genuine medium is written, which machine then reads it and where the refusal is
// looked for: in the returned report for Import, in a false result for the two set-up readers.
enum class Reader { Import, DistributedSetup, AutonomousSetup };

// One row of the table test. An empty box means that no box at all may appear, and the set-up rows
// leave cause empty because those readers return no report.
struct Crafted {
  const char* why;
  Reader reader;
  std::function<void()> craft; // changes the genuine medium on A:
  QString box;                 // the one box shown, when the reader shows one
  // Compared as a prefix of the report's last line, so a row may stop before wording it does not
  // want to fix. An empty cause would match anything, so an import row needs one.
  QString cause;               // the cause under "Импорт не выполнен" (the import)
};

// Holds two campaigns on one drive, which play the main machine (1) and the other machine (2). A
// test writes a genuine medium to A:, changes send.arj, auto.ini or the archive folder, has a
// reader take it, and compares snapshots of both machines. Helpers that go through path() or the
// engine act on the campaign chosen last, so onMachine() must come before them; those that spell
// out base1 or base2 do not depend on it.
class CraftedMediaTest : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives();
    makeTwoCampaigns({"log", "plist", "ulist", "account", "income", "opaper", "stock", "property", "carz"},
                     "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\n");
    dialogs.verify();
    // The rows differ by machine (K1 and "Партия 1" against K2 and "Партия 2"), so data carried
    // from one to the other shows in a comparison. With equal rows a wrongly accepted medium could
    // pass unnoticed.
    for (int n : {1, 2}) {
      onMachine(n);
      table("union", "a", "union.dbf", {{{"CONFNAME", QStringLiteral("Партия %1").arg(n)}}});
      table("plist", "a", "persons.dbf",
            {{{"PERSONCODE", QStringLiteral("K%1").arg(n)},
              {"LAST_NAME", "Орлов"},
              {"FIRST_NAME", "Олег"},
              {"DATE_BIRTH", "01.02.1970"}}});
      // Carries the same PERSONCODE as the persons row above, so the declaration row has its
      // person.
      table("account", "a", "account.dbf",
            {{{"PERSONCODE", QStringLiteral("K%1").arg(n)}, {"BANKNAME", "Банк"}}});
      writeText(QStringLiteral("base%1\\list\\regroups.ini").arg(n), "[regroups]\r\n1=\r\n");
    }
    onMachine(1);
  }

  exchange::MediumChooser choose() {
    return [](const QString&) { return kMedium; };
  }
  void onMachine(int n) { engine->SwitchCampaign(n); }

  // The genuine medium the reader takes: the other machine's data medium for
  // the import, the main machine's set-up medium for a set-up reader.
  void writeGenuineMedium(Reader reader) {
    // Clears what the previous case left on A:, so that a changed auto.ini or archive cannot leak
    // into the next one.
    for (const QString& name : QDir(drive.host(kMedium)).entryList(QDir::Files))
      QFile::remove(drive.host(kMedium) + "/" + name);
    // The writer is expected to show one box, whose text does not matter here; verify() at the end
    // closes this expectation before the reader's own box is queued.
    dialogs.ok();
    if (reader == Reader::Import) {
      // The import runs on machine 1, so its medium has to come from machine 2. The current
      // machine stays switched on return, and callers choose theirs again.
      onMachine(2);
      exchange::WriteDistributedDataMedium(*engine, choose());
    } else if (reader == Reader::DistributedSetup) {
      onMachine(1);
      exchange::WriteDistributedSetupMedium(*engine, choose());
    } else {
      onMachine(1);
      exchange::WriteAutonomousSetupMedium(*engine, choose(), "plist");
      // Writing it made this machine the main one; the tables stay.
      CampaignSettings(path("l", "settings.ini")).setMachineRole("none");
    }
    dialogs.verify();
  }
  QByteArray archive() { return files::readFile(kMedium + "send.arj"); }
  void setArchive(const QByteArray& bytes) { drive.writeFile(kMedium + "send.arj", bytes); }
  // Touches only auto.ini. A case that names an additional file must also put it into the archive,
  // or the refusal could come from the missing file instead of the line.
  void setFilesLine(const QString& key, const QString& value) {
    platform::IniFile(kMedium + "auto.ini").writeString("files", key, value);
  }
  // The archive made anew from the genuine one's files and the extra files.
  void rebuildArchive(const QMap<QString, QByteArray>& extra, const QString& without = QString()) {
    // Unpacks a copy of send.arj on a scratch drive, edits the files there and packs the folder
    // again, so the result is a well-formed archive with other contents. A failed ASSERT leaves
    // only this helper, not the calling test, and send.arj then stays as it was.
    const QString folder = drive.mapDrive(u'W');
    QFile::copy(drive.host(kMedium + "send.arj"), folder + "/send.arj");
    ASSERT_TRUE(exchange::RunAndWait({"/bin/sh", QString(ROSTERRA_BINARY_DIR "/bin/unpack.bat"), folder}));
    // Has to go before the folder is listed for packing, or the new archive would contain the old
    // one.
    QFile::remove(folder + "/send.arj");
    if (!without.isEmpty()) QFile::remove(folder + "/" + without);
    // Opening with WriteOnly truncates, so an extra file named like a genuine one replaces it;
    // other names are added.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
      QFile file(folder + "/" + it.key());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(it.value());
    }
    setArchive(ArchiveOf(folder, QDir(folder).entryList(QDir::Files)));
  }
  // A persons table without LAST_NAME, as the archive would carry it.
  QByteArray personsWithoutLastName() {
    // Four of the five person fields are present, which shows that a single missing one is enough
    // for the refusal. The check on opening is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    const QString folder = drive.mapDrive(u'V');
    platform::DbfTable::create(
        folder + "/persons.dbf",
        {{"PERSONCODE", 'C', 16}, {"FIRST_NAME", 'C', 40}, {"MID_NAME", 'C', 40}, {"DATE_BIRTH", 'C', 10}});
    QFile file(folder + "/persons.dbf");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // Every table and memo file of both machines' actual and list folders.
  QMap<QString, QByteArray> tables() {
    // Keys are folder plus file name, so a table that appears or disappears breaks the comparison
    // just as changed bytes do. The pattern takes .dbf and .dbt but no .ini, which is why the
    // campaign name is checked separately.
    QMap<QString, QByteArray> result;
    for (const char* folder : {"base1\\actual", "base1\\list", "base2\\actual", "base2\\list"})
      for (const QString& name : files::listFiles(winPath(folder), "*.db?"))
        result[QString(folder) + "\\" + name] = files::readFile(winPath(folder) + "\\" + name);
    return result;
  }
  // The sub-folders of both machines' archive folders.
  QStringList archiveSubFolders() {
    // Names come back as "base1\arc\name", the form winPath() accepts, so the test can use the
    // same list to delete the folders.
    QStringList result;
    for (const char* arc : {"base1\\arc", "base2\\arc"})
      for (const QString& name : QDir(drive.host(winPath(arc))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        result << QString(arc) + "\\" + name;
    return result;
  }
  // The name is added after the path is turned into a host path, so the folder gets exactly the
  // letters given, as the "UNION.DBF" case needs.
  void makeArchiveSubFolder(int machine, const QString& name) {
    QDir().mkpath(drive.host(winPath(QStringLiteral("base%1\\arc").arg(machine))) + "/" + name);
  }
  // Reads the settings file of machine n directly, whichever campaign is current.
  QString campaignName(int n) {
    return tdbengine::ReadCampaignName(winPath(QStringLiteral("base%1\\list\\settings.ini").arg(n)));
  }
};

// Archive faults are refused with a box, and the import repeats the same text as its cause; faults
// found only while merging a table show no box and appear in the report alone. The craft functions
// run inside the loop, not while the list is built, because archive() must read the medium written
// for that very case.
TEST_F(CraftedMediaTest, NoCraftedMediumChangesATable) {
  // Ends after the table's path, leaving the rest of the engine's message open. The path must be
  // the Windows one, not the host's.
  const QString damagedCause = QStringLiteral(
      "Таблица account.dbf носителя не объединена: Таблица \"C:\\Pelvorn\\base1\\trash\\i_account.dbf\"");
  const QList<Crafted> cases{
      {"the archiver never ends on a leading dot", Reader::Import,
       [&] { setArchive(RenameMember(archive(), "account.dbf", ".x")); }, kNotPlain.arg(".x"),
       kNotPlain.arg(".x")},
      {"nor on a leading dot after a folder", Reader::Import,
       [&] { setArchive(RenameMember(archive(), "persons.dbt", "sub/.x")); }, kNotPlain.arg("sub/.x"),
       kNotPlain.arg("sub/.x")},
      {"a DOS name holding \"\\\" would be a file nothing deletes", Reader::Import,
       [&] { setArchive(RenameMember(archive(), "account.dbf", "a\\b.dbf")); }, kNotPlain.arg("a\\b.dbf"),
       kNotPlain.arg("a\\b.dbf")},
      {"a name leading out of the archive folder", Reader::DistributedSetup,
       [&] { setArchive(RenameMember(archive(), "union.dbf", "..\\x")); }, kNotPlain.arg("..\\x"), QString()},
      {"a stored folder", Reader::AutonomousSetup,
       [&] { setArchive(RenameMember(archive(), "persons.dbf", "sub/persons.dbf")); },
       kNotPlain.arg("sub/persons.dbf"), QString()},
      {"a folder stored under a table's name would stay in the archive folder", Reader::Import,
       [&] { setArchive(RetypeMember(archive(), "account.dbf", 3)); }, kNoFile.arg("account.dbf"),
       kNoFile.arg("account.dbf")},
      {"a volume label in a set-up medium", Reader::DistributedSetup,
       [&] { setArchive(RetypeMember(archive(), "union.dbf", 4)); }, kNoFile.arg("union.dbf"), QString()},
      {"a name stored twice: the second file would be taken for the first", Reader::Import,
       [&] { setArchive(RenameMember(archive(), "persons.dbf", "account.dbf")); }, kTwice.arg("account.dbf"),
       kTwice.arg("account.dbf")},
      {"the same in another case of its letters, on the set-up side", Reader::AutonomousSetup,
       [&] { setArchive(RenameMember(archive(), "persons.dbf", "UNION.DBF")); }, kTwice.arg("union.dbf"),
       QString()},
      {"a folder an earlier medium left takes a table's name", Reader::Import,
       [&] { makeArchiveSubFolder(1, "account.dbf"); },
       kTaken.arg("account.dbf", "c:\\Pelvorn\\base1\\arc\\account.dbf"),
       kTaken.arg("account.dbf", "c:\\Pelvorn\\base1\\arc\\account.dbf")},
      {"the same in another case of its letters, on the set-up side", Reader::DistributedSetup,
       [&] { makeArchiveSubFolder(2, "UNION.DBF"); },
       kTaken.arg("union.dbf", "c:\\Pelvorn\\base2\\arc\\UNION.DBF"), QString()},
      {"a dot-name in a set-up medium", Reader::AutonomousSetup,
       [&] { setArchive(RenameMember(archive(), "union.dbf", ".union")); }, kNotPlain.arg(".union"),
       QString()},
      {"a persons table without the person fields: its declaration rows would have nobody", Reader::Import,
       [&] {
         // The replaced table is listed and readable, so the refusal can rest only on its missing
         // field.
         rebuildArchive({{"persons.dbf", personsWithoutLastName()}});
       },
       QString(),
       "Таблица persons.dbf носителя не объединена: в ней нет полей персоны (PERSONCODE, LAST_NAME, "
       "FIRST_NAME, MID_NAME, DATE_BIRTH)"},
      {"persons.dbf listed but missing from the archive", Reader::Import,
       [&] { rebuildArchive({}, "persons.dbf"); }, QString(),
       "Таблица persons.dbf носителя не объединена: её нет в архиве носителя, хотя auto.ini её называет"},
      {"a declaration table the engine cannot read, named by its Windows path", Reader::Import,
       [&] {
         // The archive itself stays sound and the name is a listed one, so the failure arises only
         // when the engine opens the unpacked file.
         rebuildArchive({{"account.dbf", "not a table"}});
       },
       QString(), damagedCause},
      {"a [files] line the distributed-input writer never writes", Reader::DistributedSetup,
       [&] {
         // The file is really in the archive, so the added line alone is at fault.
         rebuildArchive({{"persons.dbf", files::readFile(winPath("base1\\actual\\persons.dbf"))}});
         setFilesLine("persons.dbf", "a");
       },
       kUnlisted.arg("persons.dbf=a"), QString()},
      {"a settings file in place of the list folder's", Reader::AutonomousSetup,
       [&] {
         // Again both the file and its line are supplied, so the refusal concerns the line and not
         // an absent file.
         rebuildArchive({{"plist.ini", "[order]\r\n"}});
         setFilesLine("plist.ini", "l");
       },
       kUnlisted.arg("plist.ini=l"), QString()},
      {"a listed file sent to another folder than its writer's", Reader::AutonomousSetup,
       [&] { setFilesLine("union.dbf", "l"); }, kUnlisted.arg("union.dbf=l"), QString()},
  };
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.why);
    writeGenuineMedium(c.reader);
    c.craft();
    // Snapshots follow the craft step because writing the medium and crafting it may themselves
    // change the folders; only the reader's effect is to be measured.
    const auto before = tables();
    const QStringList subFolders = archiveSubFolders();
    const QString name2 = campaignName(2);
    if (!c.box.isEmpty()) dialogs.ok(c.box);
    if (c.reader == Reader::Import) {
      onMachine(1);
      // The import rows leave auto.ini alone, so the medium is still recognised and the refusal
      // has to come from the import itself.
      ASSERT_TRUE(exchange::IsImportableMedium(*engine, kMedium));
      const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
      // Guards the index below: the verdict is the last line but one, the cause the last.
      ASSERT_GE(report.size(), 2);
      EXPECT_EQ(report[report.size() - 2], "Импорт не выполнен");
      EXPECT_TRUE(report.last().startsWith(c.cause)) << report.last().toStdString();
      EXPECT_FALSE(report.join('\n').contains(drive.root())) << "a host path in the report";
    } else {
      // writeGenuineMedium() ended on machine 1, whose own medium this is; the set-up has to be
      // read on the other one.
      onMachine(2);
      if (c.reader == Reader::DistributedSetup)
        EXPECT_FALSE(exchange::ReadDistributedSetupMedium(*engine, choose()));
      else
        EXPECT_FALSE(exchange::ReadAutonomousSetupMedium(*engine, choose()));
    }
    EXPECT_EQ(dialogs.texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    dialogs.verify();
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(campaignName(2), name2);
    // Nothing unpacked stays where a later medium would trip over it.
    for (const char* arc : {"base1\\arc", "base2\\arc"})
      EXPECT_TRUE(files::listFiles(winPath(arc)).filter("\\").isEmpty());
    // A folder that was in the way must still be there: the reader names it and leaves its removal
    // to the operator.
    EXPECT_EQ(archiveSubFolders(), subFolders);
    // Without this, the "account.dbf" folder of one case would block that name in the import cases
    // after it and give them the wrong message.
    for (const QString& folder : subFolders)
      QDir(drive.host(winPath(folder))).removeRecursively();
  }
}

// Writing a medium names the folder that takes a file's place in the archive
// folder too; once it is gone, the medium is written.
TEST_F(CraftedMediaTest, AFolderInTheArchiveFolderIsNamedByTheWriter) {
  // The blocking folder sits on machine 2, the one that writes the data medium, under the name of
  // a table the writer copies into its archive folder.
  makeArchiveSubFolder(2, "account.dbf");
  onMachine(2);
  dialogs.ok("Не удалось скопировать файл c:\\Pelvorn\\base2\\actual\\account.dbf в "
             "c:\\Pelvorn\\base2\\arc\\account.dbf: в папке архива это имя занято папкой "
             "c:\\Pelvorn\\base2\\arc\\account.dbf; удалите эту папку");
  exchange::WriteDistributedDataMedium(*engine, choose());
  dialogs.verify();
  // No auto.ini may be left on A: after the failure, so a half-made medium does not look like a
  // finished one.
  EXPECT_FALSE(files::fileExists(kMedium + "auto.ini"));
  QDir(drive.host(winPath("base2\\arc\\account.dbf"))).removeRecursively();
  dialogs.ok(exchange::kDataDone);
  exchange::WriteDistributedDataMedium(*engine, choose());
  dialogs.verify();
  EXPECT_TRUE(files::fileExists(kMedium + "auto.ini"));
}

// The autonomous machine keeps its own settings: a settings.ini inside the
// archive, even one the [files] lines name as the writer does, is not taken.
TEST_F(CraftedMediaTest, SettingsInsideTheArchiveAreNeverTaken) {
  writeGenuineMedium(Reader::AutonomousSetup);
  // Both planted values differ from what is expected afterwards: the name would become "Другие
  // выборы" and the role would not be "plist".
  rebuildArchive({{"settings.ini", "[defaults]\r\nname=Другие выборы\r\nauto=main\r\n"}});
  onMachine(2);
  // Machine 2 still holds its own K2 row here. The later comparison with these bytes shows that
  // the set-up was really carried out, not merely that the planted settings were passed over.
  const auto before = files::readFile(path("a", "persons.dbf"));
  EXPECT_TRUE(exchange::ReadAutonomousSetupMedium(*engine, choose()));
  EXPECT_EQ(campaignName(2), "Выборы депутатов");
  // "plist" is the value given to the writer of this medium, so the role does arrive with the
  // set-up, though not from the planted file.
  EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).machineRole(), "plist");
  // The genuine files came.
  EXPECT_EQ(column(path("a", "persons.dbf"), "PERSONCODE"), QStringList({"K1"}));
  EXPECT_NE(files::readFile(path("a", "persons.dbf")), before);
}

} // namespace
