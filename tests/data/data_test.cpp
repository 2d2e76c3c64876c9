// The shipped installation data: laid out on drive C: by tools/prepare-data.sh,
// every file has the format its readers expect and the three demonstration
// campaigns agree with the rules the program checks.
#include "engine/settings.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "support/temp_drive.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failure messages name files, keys and values.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
  // Stands outside the unnamed namespace because GoogleTest's templates find it through QString's
  // own, global, namespace.
  return os << s.toUtf8().constData();
}

namespace {

const QString kSource = QStringLiteral(ROSTERRA_SOURCE_DIR);
const QString kBinary = QStringLiteral(ROSTERRA_BINARY_DIR);

// Throws instead of returning nothing, so a missing file ends the test as a failure and is not
// taken for an empty one.
QByteArray readHostFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
  return f.readAll();
}

// Names come sorted and without folders. A folder that does not exist gives an empty list, so
// callers that loop over the result need their own check that something was found.
QStringList hostFiles(const QString& dir, const QString& pattern = QStringLiteral("*")) {
  return QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
}

QSet<QString> upper(const QStringList& names) {
  QSet<QString> out;
  for (const QString& n : names)
    out.insert(n.toUpper());
  return out;
}

// Runs the layout script with drive C: in a folder of its own and a build
// folder whose data are those of this build.
struct Layout {
  QTemporaryDir dir;
  QString drive() const { return dir.filePath(QStringLiteral("c")); }
  QString bin() const { return dir.filePath(QStringLiteral("build/bin")); }

  // Only the data folder is shared with the real build, through a link. The bin folder lies in the
  // temporary folder, which is deleted together with the Layout.
  Layout() {
    QDir().mkpath(dir.filePath(QStringLiteral("build")));
    QFile::link(kBinary + QStringLiteral("/data"), dir.filePath(QStringLiteral("build/data")));
    run();
  }
  // Can be called again on the same folders, which is how a second run of the script is tested.
  // The environment variables point drive C: into the temporary folder and the drive list to a
  // file that nothing here creates; they are set for the child process alone.
  void run() const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ROSTERRA_DRIVE_C"), drive());
    env.insert(QStringLiteral("ROSTERRA_DRIVES"), dir.filePath(QStringLiteral("no-drives.ini")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/sh"),
            {kSource + QStringLiteral("/tools/prepare-data.sh"), dir.filePath(QStringLiteral("build"))});
    // waitForFinished is false both when the shell does not start and when the script takes longer
    // than two minutes. Either case, like a non-zero exit code, becomes an exception with the
    // script's error output.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
      throw std::runtime_error(("prepare-data.sh failed: " + p.readAllStandardError()).toStdString());
  }
};

// One layout for the whole suite; each test maps C: to it (and P: to the
// program's folder) on a drive map of its own.
class InstalledData : public ::testing::Test {
protected:
  // The script runs once and the tests of this fixture read the same folders, so a test that
  // writes to them would change what later ones see. Such a test needs a Layout of its own.
  static void SetUpTestSuite() { layout = std::make_unique<Layout>(); }
  static void TearDownTestSuite() { layout.reset(); }
  void SetUp() override {
    // The drive map is one object for the whole process, so the two letters are set before each
    // test rather than once.
    platform::DriveMap::instance().setDrive(u'C', layout->drive());
    platform::DriveMap::instance().setDrive(u'P', layout->bin());
  }

  static QString root(const QString& rel) { return QStringLiteral("c:\\Pelvorn\\") + rel; }
  static QString install(const QString& name) { return root(QStringLiteral("install\\") + name); }
  static QString installHost(const QString& name) { return platform::toHostPath(install(name)); }
  static bool exists(const QString& winPath) { return QFile::exists(platform::toHostPath(winPath)); }
  static QStringList installed() { return hostFiles(platform::toHostPath(root(QStringLiteral("install")))); }
  // Returns the key names without their values. The tests on [export] and [out] depend on the
  // order of the file being kept.
  static QStringList keys(const QString& file, const QString& section) {
    return platform::IniFile(install(file)).readSection(section);
  }

  static std::unique_ptr<Layout> layout;
  TempDrive drive;
};
std::unique_ptr<Layout> InstalledData::layout;

// ---------------------------------------------------------------------------
// Tables and their schemas.

QString schemaPath(const QString& table) {
  return kSource + QStringLiteral("/data/schemas/") + table + ".txt";
}

// The names are in upper case so that the tests can look up a key after toUpper, whatever case the
// dictionaries use.
QStringList schemaFields(const QString& table) {
  QStringList names;
  for (const platform::DbfField& f : platform::readDbfSchema(schemaPath(table)).fields)
    names.append(f.name.toUpper());
  return names;
}

// The table whose fields a dictionary describes: the lists share templates.
QString dictionaryTable(const QString& dictionary) {
  // A dictionary that is not in the map describes the table of its own name: rulist gives ulist,
  // but plist gives plist.
  static const QMap<QString, QString> shared = {
      {"mlist", "plist"},           {"rulist", "ulist"},          {"dlist", "ulist"},
      {"kdlist", "ulist"},          {"rsg_reflist", "reflist"},   {"iag_reflist", "reflist"},
      {"unionref_rsg", "unionref"}, {"unionref_iag", "unionref"},
  };
  return shared.value(dictionary, dictionary);
}

// Works in two passes: the tables named here must have a schema, then whatever schema the folder
// holds must parse, so one that is added without being listed is checked too.
TEST(Schemas, EveryTableTheProgramUsesHasASchemaThatParses) {
  const QStringList tables = {"plist",    "ulist",    "p2list",   "log",       "income",     "property",
                              "carz",     "account",  "stock",    "opaper",    "usage",      "obeez",
                              "ppowners", "cpowners", "tincome",  "pres",      "jlist",      "union",
                              "unionref", "reflist",  "obase",    "pubun",     "obshob",     "sbase",
                              "KandSing", "CLSign",   "DolgSign", "addresses", "addresses_h"};
  for (const QString& t : tables)
    EXPECT_TRUE(QFile::exists(schemaPath(t))) << t;
  for (const QString& file : hostFiles(kSource + QStringLiteral("/data/schemas"), QStringLiteral("*.txt"))) {
    SCOPED_TRACE(file);
    platform::DbfSchema schema;
    ASSERT_NO_THROW(schema = platform::readDbfSchema(kSource + QStringLiteral("/data/schemas/") + file));
    const QString text = QString::fromUtf8(readHostFile(kSource + QStringLiteral("/data/schemas/") + file));
    EXPECT_TRUE(text.startsWith(QLatin1Char('#'))) << "a comment says what the table holds";
    // Starts at 1 for the deletion mark that precedes the fields in a dBase record: fields of 40
    // and 10 bytes give 51.
    int length = 1;
    for (const platform::DbfField& f : schema.fields)
      length += f.length;
    EXPECT_LE(length, 4000) << "dBase record length";
  }
}

// A memo field keeps just a block number in the .dbf and its text in a second file, so a table
// copied alone would lose the text.
TEST(Schemas, TablesThatTravelWithoutMemoFilesHaveNoMemoFields) {
  // These are copied as their .dbf alone (working copies, media, the plug-in).
  for (const char* t : {"pres",  "jlist",  "union",  "income",   "property", "carz",     "account",
                        "stock", "opaper", "usage",  "obeez",    "ppowners", "cpowners", "tincome",
                        "obase", "pubun",  "obshob", "KandSing", "CLSign",   "DolgSign"})
    for (const platform::DbfField& f : platform::readDbfSchema(schemaPath(t)).fields)
      EXPECT_NE(f.type, 'M') << t << " " << f.name;
}

// ---------------------------------------------------------------------------
// Files as bytes: code page 1251, CR LF, well-formed ini text.

QStringList dataTexts() {
  // The schemas are left out: they are read as UTF-8, while these folders hold texts in code page
  // 1251.
  QStringList paths;
  for (const char* sub : {"install", "reference", "clean", "demo/base1", "demo/base2", "demo/base3"})
    for (const QString& f : hostFiles(kSource + "/data/" + sub))
      paths.append(kSource + "/data/" + sub + "/" + f);
  return paths;
}

TEST(DataFiles, AreCodePage1251WithCrLfLineEnds) {
  for (const QString& path : dataTexts()) {
    SCOPED_TRACE(path);
    const QByteArray bytes = readHostFile(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n")) << "the last line ends with CR LF too";
    // Comparing counts finds a stray character without walking the lines: a text with one CR LF
    // and one bare LF has two LF but one pair. CR needs its own comparison, since a lone CR leaves
    // the LF count equal.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "a lone LF";
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << "a lone CR";
    EXPECT_FALSE(bytes.contains('\x98')) << "a byte code page 1251 does not define";
    bool highBytes = false;
    for (char c : bytes)
      highBytes = highBytes || (static_cast<unsigned char>(c) >= 0x80);
    // A pure ASCII file reads the same in both encodings and is let through. With Cyrillic text
    // the UTF-8 decoder must fail: "да" is E4 E0 in code page 1251, where E4 announces a
    // three-byte sequence and E0 cannot continue it.
    if (highBytes) {
      QStringDecoder utf8(QStringDecoder::Utf8);
      // The decoding takes place on conversion to QString, so hasError has a meaning only after
      // this line.
      const QString asUtf8 = utf8(bytes);
      EXPECT_TRUE(utf8.hasError()) << "the file is UTF-8, not code page 1251";
    }
  }
}

// Section and key structure as the ini readers see it: no text before the
// first section, no section or key written twice (the second would be ignored).
void expectWellFormedIni(const QString& name, const QByteArray& bytes) {
  SCOPED_TRACE(name);
  // keysOfSection is emptied at each section header, so the same key may stand in two sections.
  // Both sets hold upper-case names, so names that differ only in case count as repeated.
  QSet<QString> sections, keysOfSection;
  bool inSection = false;
  for (const QString& raw : platform::fromCp1251(bytes).split(QStringLiteral("\r\n"))) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      ASSERT_TRUE(line.endsWith(QLatin1Char(']'))) << line;
      // Drops the brackets: "[Names]" has 7 characters, and the 5 from position 1 give NAMES.
      const QString section = line.mid(1, line.size() - 2).trimmed().toUpper();
      EXPECT_FALSE(sections.contains(section)) << "section twice: " << line;
      sections.insert(section);
      keysOfSection.clear();
      inSection = true;
      continue;
    }
    ASSERT_TRUE(inSection) << "text before the first section: " << line;
    // A line without an equals sign is taken whole as the key, so bare entries are checked for
    // repeats as well.
    const QString key = line.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
    EXPECT_FALSE(key.isEmpty()) << line;
    EXPECT_FALSE(keysOfSection.contains(key)) << "key twice: " << line;
    keysOfSection.insert(key);
  }
}

TEST(DataFiles, IniFilesAreWellFormedAndReadable) {
  int count = 0;
  for (const QString& f : hostFiles(kSource + "/data/install", QStringLiteral("*.ini"))) {
    expectWellFormedIni(f, readHostFile(kSource + "/data/install/" + f));
    ++count;
  }
  // Keeps the loop from passing on an empty or wrong folder.
  EXPECT_GT(count, 50);
}

// ---------------------------------------------------------------------------
// The layout on drive C:.

TEST_F(InstalledData, InstallFolderHoldsEveryFileItsListsName) {
  // Two directions are checked in turn: what lists.ini names must be there, and what is there must
  // be named by the list or be in the set below.
  const QSet<QString> present = upper(installed());
  const QStringList listed = keys(QStringLiteral("lists.ini"), QStringLiteral("lists"));
  ASSERT_FALSE(listed.isEmpty());
  for (const QString& name : listed)
    EXPECT_TRUE(present.contains(name.toUpper())) << name;

  // Every other file of the install folder is one the installation takes by name.
  QSet<QString> known = upper(listed);
  // Names in this set are permitted, not required: one without a file does not fail the test.
  for (const char* f : {"Main.ini", "inifile.ini", "lists.ini", "obshob.txt", "addresses.dbf",
                        "addresses_h.dbf", "CLSign.dbf", "DolgSign.dbf", "rg_pop1.ini", "bounds1.ini"})
    known.insert(QString::fromLatin1(f).toUpper());
  // Gives names from SETTINGS1.INI to REGR3.INI, six for each campaign; upper case matches the
  // lookup below.
  for (int n = 1; n <= 3; ++n)
    for (const char* stem : {"settings", "code", "regroups", "rg_pop", "bounds", "regr"})
      known.insert(QStringLiteral("%1%2.INI").arg(QString::fromLatin1(stem).toUpper()).arg(n));
  for (const QString& name : installed())
    EXPECT_TRUE(known.contains(name.toUpper())) << "nothing installs " << name;
}

TEST_F(InstalledData, CampaignFoldersHoldTheCleanTemplates) {
  const QStringList schemas = hostFiles(kSource + "/data/schemas", QStringLiteral("*.txt"));
  for (int n = 1; n <= 3; ++n)
    for (const QString& s : schemas) {
      const QString table = QFileInfo(s).completeBaseName();
      EXPECT_TRUE(exists(root(QStringLiteral("base%1\\clean\\%2.dbf").arg(n).arg(table)))) << n << table;
    }
  for (const char* folder : {"actual", "trash", "sort", "list", "log", "backup", "arc"})
    EXPECT_TRUE(platform::files::dirExists(root(QStringLiteral("base2\\") + folder))) << folder;
  EXPECT_TRUE(exists(root(QStringLiteral("Main.ini"))));
  // A picture that is missing or cannot be read gives a null image of size 0 by 0, so the
  // comparison covers existence too.
  for (const char* picture : {"good.bmp", "bad.bmp"})
    EXPECT_EQ(QImage(platform::toHostPath(root(QString::fromLatin1(picture)))).size(), QSize(16, 16))
        << picture;

  // The candidate's card finds the candidate's and the spouse's rows.
  platform::DbfTable jlist(platform::toHostPath(root(QStringLiteral("base2\\clean\\jlist.dbf"))));
  ASSERT_EQ(jlist.recordCount(), 2);
  EXPECT_EQ(jlist.text(0, jlist.fieldIndex(QStringLiteral("LNUM"))), QStringLiteral("1"));
  EXPECT_EQ(jlist.text(1, jlist.fieldIndex(QStringLiteral("LNUM"))), QStringLiteral("2"));
  // The plug-in builds its reference tables on empty templates.
  EXPECT_EQ(platform::DbfTable(platform::toHostPath(root(QStringLiteral("base2\\clean\\CLSign.dbf"))))
                .recordCount(),
            0);
}

TEST_F(InstalledData, StartupFileBesideTheProgramAsksForTheFirstLaunch) {
  // This is the file in the program's folder; the copy in the install folder is another one, and
  // both must lead to the same Main.ini.
  const StartupSettings startup(QStringLiteral("p:\\inifile.ini"));
  EXPECT_EQ(startup.mainIniPath(), QStringLiteral("c:\\Pelvorn\\Main.ini"));
  EXPECT_TRUE(startup.firstLaunch());
  EXPECT_FALSE(startup.commissionMode());
  EXPECT_EQ(startup.zik(), 0);
  const StartupSettings installedCopy(install(QStringLiteral("inifile.ini")));
  EXPECT_EQ(installedCopy.mainIniPath(), startup.mainIniPath());
  EXPECT_EQ(readHostFile(installHost(QStringLiteral("Main.ini"))),
            readHostFile(platform::toHostPath(root(QStringLiteral("Main.ini")))));
}

TEST(LayoutScript, SecondRunKeepsTheOperatorsData) {
  // Three states are compared: as laid out, run again before the first launch, and run again after
  // it. The edit of Main.ini must survive both later runs.
  Layout layout;
  const QString mainIni = layout.drive() + QStringLiteral("/Pelvorn/Main.ini");
  QFile f(mainIni);
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("[settings]\r\ndbcopy=2026_9_1\r\n");
  f.close();
  const QByteArray edited = readHostFile(mainIni);
  // With the file gone, what is read after the run must have been written by that run. The same is
  // done before the third one.
  QFile::remove(layout.bin() + QStringLiteral("/inifile.ini"));

  layout.run();

  EXPECT_EQ(readHostFile(mainIni), edited);
  // Never installed: a new program folder's first launch installs it.
  QByteArray startup = readHostFile(layout.bin() + QStringLiteral("/inifile.ini"));
  EXPECT_TRUE(startup.contains("firstlaunch=1\r\n")) << startup.constData();
  EXPECT_TRUE(startup.contains("inifile=c:\\Pelvorn\\Main.ini\r\n"));

  // Installed, as a first launch leaves it: the mark gone, the start-up copy
  // there.
  const QString root = layout.drive() + QStringLiteral("/Pelvorn/");
  // The assertion also proves that the earlier runs left the mark in place. The mark and the
  // start-up copy are changed together, so the test does not tell which of them the script goes
  // by.
  ASSERT_TRUE(QFile::remove(root + QStringLiteral("install.pending")));
  // QFile::copy does not overwrite, so success also shows that the file was not there before the
  // first launch.
  ASSERT_TRUE(
      QFile::copy(root + QStringLiteral("install/inifile.ini"), root + QStringLiteral("inifile.ini")));
  QFile::remove(layout.bin() + QStringLiteral("/inifile.ini"));
  layout.run();
  startup = readHostFile(layout.bin() + QStringLiteral("/inifile.ini"));
  EXPECT_TRUE(startup.contains("firstlaunch=0\r\n")) << startup.constData();
  EXPECT_EQ(readHostFile(mainIni), edited);
}

// ---------------------------------------------------------------------------
// The main settings file.

TEST_F(InstalledData, MainSettingsLayTheFoldersOutWhereThePlugInLooksForThem) {
  const MainSettings main(root(QStringLiteral("Main.ini")));
  const FolderLayout l = main.folderLayout();
  // The first three are full paths, the others names relative to a campaign's folder. The values
  // end in a backslash, so a file name can be appended directly.
  const struct {
    QString value, expected;
  } cases[] = {{l.databasedir, "c:\\Pelvorn\\base\\"},
               {l.outdir, "c:\\Pelvorn\\out\\"},
               {l.docdir, "c:\\Pelvorn\\docs\\"},
               {l.cleandir, "clean\\"},
               {l.actualdir, "actual\\"},
               {l.trashdir, "trash\\"},
               {l.listdir, "list\\"},
               {l.sortdir, "sort\\"},
               {l.logdir, "log\\"},
               {l.arcdir, "arc\\"},
               {l.backupdir, "backup\\"}};
  for (const auto& c : cases)
    EXPECT_EQ(c.value, c.expected);

  // The numbers are collected in the order of the campaign names, so the test fixes both the
  // numbering and that order.
  QList<int> numbers;
  for (const QString& name : main.campaignNames())
    numbers.append(main.campaignNumber(name, CampaignNumberReader::SettingsCommand));
  EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));
  EXPECT_EQ(main.cnum(CnumReader::SettingsCommand), 1);
}

TEST_F(InstalledData, OutFileNamesAreThoseTheCommissionsPrintsLookFor) {
  const MainSettings main(root(QStringLiteral("Main.ini")));
  // Lists are compared, not sets: [out] must hold the keys in the order of allOutFiles, with none
  // extra, missing or repeated.
  QStringList expectedKeys;
  for (OutFileKey k : MainSettings::allOutFiles())
    expectedKeys.append(MainSettings::outFileKeyName(k).toUpper());
  QStringList present;
  for (const QString& k : keys(QStringLiteral("Main.ini"), QStringLiteral("out")))
    present.append(k.toUpper());
  EXPECT_EQ(present, expectedKeys);

  // In commission mode the property prints cut the medium's texts under fixed
  // names, so the nominating side must write them under those names.
  const struct {
    OutFileKey key;
    const char* name;
  } cases[] = {{OutFileKey::Prop, "kand_pr.txt"},    {OutFileKey::Mazh, "kand_m.txt"},
               {OutFileKey::Account, "deneg.txt"},   {OutFileKey::Income, "doxod.txt"},
               {OutFileKey::Opaper, "cenbm.txt"},    {OutFileKey::Stock, "akcii.txt"},
               {OutFileKey::Property, "nedv.txt"},   {OutFileKey::Carz, "trans.txt"},
               {OutFileKey::Usage, "nedv_ob.txt"},   {OutFileKey::Obeez, "prch_ob.txt"},
               {OutFileKey::Pmembers, "kand_pr.txt"}};
  for (const auto& c : cases)
    EXPECT_EQ(main.outFileName(c.key), QString::fromLatin1(c.name)) << c.name;
}

// ---------------------------------------------------------------------------
// Table dictionaries and field rules.

QStringList dictionaries() {
  // Dictionaries are recognised by content: an ini file with a [hidden] section counts, so a new
  // one is tested without being listed here.
  QStringList out;
  for (const QString& f : hostFiles(kSource + "/data/install", QStringLiteral("*.ini")))
    if (readHostFile(kSource + "/data/install/" + f).contains("[hidden]"))
      out.append(QFileInfo(f).completeBaseName());
  return out;
}

TEST_F(InstalledData, EveryDictionaryDescribesTheFieldsOfATableWithASchema) {
  const QStringList dicts = dictionaries();
  EXPECT_GE(dicts.size(), 23);
  for (const QString& dict : dicts) {
    SCOPED_TRACE(dict);
    const QString table = dictionaryTable(dict);
    ASSERT_TRUE(QFile::exists(schemaPath(table))) << "no schema for " << table;
    const QStringList fields = schemaFields(table);
    const platform::IniFile ini(install(dict + ".ini"));
    // Every field is listed in [hidden], since a field missing there is hidden.
    EXPECT_EQ(upper(ini.readSection("hidden")), QSet<QString>(fields.begin(), fields.end()));
    // These sections may leave fields out but may not name one the table lacks, whereas [hidden]
    // above has to match the fields exactly.
    for (const char* section : {"caption", "width", "order", "export", "list"})
      for (const QString& key : ini.readSection(section))
        EXPECT_TRUE(fields.contains(key.toUpper())) << section << " " << key;
    // A field in [list] has a section named after it with _list added. There listname gives the
    // ini file and listvalues the section with the choices, and that section must have entries.
    for (const QString& field : ini.readSection("list")) {
      const QString listName = ini.readString(field + "_list", "listname", "");
      const QString listValues = ini.readString(field + "_list", "listvalues", "");
      EXPECT_FALSE(platform::IniFile(install(listName + ".ini")).readSection(listValues).isEmpty())
          << field << " " << listName;
    }
  }
}

TEST_F(InstalledData, ListTextsPutTheFieldsWhereTheirTransformsReadThem) {
  const struct {
    const char* dictionary;
    int count;
    // Positions count from 0, so LAST_NAME at 2 is the third exported field. The same field sits
    // at different places in related lists, such as TOWN at 13 for ulist, 14 for rulist and 12 for
    // dlist; a field added before it shifts it.
    QList<QPair<int, const char*>> at;
  } cases[] = {
      {"plist",
       23,
       {{2, "LAST_NAME"},
        {3, "FIRST_NAME"},
        {4, "MID_NAME"},
        {5, "DATE_BIRTH"},
        {8, "LPLACE"},
        {9, "LADDRESS"},
        {21, "PMEMBER"}}},
      {"mlist", 23, {{7, "LPLACE"}, {8, "LADDRESS"}}},
      {"ulist", 19, {{13, "TOWN"}, {14, "STREET"}}},
      {"rulist", 20, {{14, "TOWN"}, {15, "STREET"}}},
      {"dlist", 15, {{12, "TOWN"}, {13, "STREET"}}},
      {"kdlist", 15, {{12, "TOWN"}, {13, "STREET"}}},
  };
  for (const auto& c : cases) {
    const QStringList fields = keys(QString::fromLatin1(c.dictionary) + ".ini", "export");
    ASSERT_EQ(fields.size(), c.count) << c.dictionary;
    for (const auto& [position, name] : c.at)
      EXPECT_EQ(fields[position].toUpper(), QString::fromLatin1(name)) << c.dictionary << " " << position;
  }
  // Property texts are cut per person on their first four fields, by readers
  // that hold at most 32 fields.
  for (const char* d : {"income", "property", "carz", "account", "stock", "opaper", "usage", "obeez",
                        "ppowners", "cpowners", "tincome"}) {
    const QStringList fields = keys(QString::fromLatin1(d) + ".ini", "export");
    ASSERT_GE(fields.size(), 4) << d;
    EXPECT_EQ(fields.mid(0, 4), (QStringList{"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"})) << d;
    EXPECT_LE(fields.size(), 32) << d;
  }
}

TEST_F(InstalledData, FieldRulesNameFieldsOfTheirTables) {
  const platform::IniFile flc(install("flc.ini"));
  const QStringList personFields = schemaFields("plist");
  for (const QString& f : flc.readSection("names"))
    EXPECT_TRUE(personFields.contains(f.toUpper())) << f;
  for (const QString& f : flc.readSection("names2"))
    EXPECT_TRUE(schemaFields("ppowners").contains(f.toUpper())) << f;
  for (const QString& section : flc.readSections()) {
    if (!section.endsWith(".dbf")) continue;
    // Removing the four characters of .dbf gives the dictionary: kdlist.dbf becomes kdlist, whose
    // fields come from the ulist schema.
    const QStringList fields = schemaFields(dictionaryTable(section.chopped(4)));
    for (const QString& rule : flc.readSection(section)) {
      // The part before the colon is the field, so "TOWN:notempty" names TOWN; a rule with another
      // ending fails.
      EXPECT_TRUE(rule.endsWith(":notempty")) << rule;
      EXPECT_TRUE(fields.contains(rule.section(':', 0, 0).toUpper())) << section << rule;
    }
  }
}

// The table editor checks a flat list, the list editor its link table: both
// apply one age.
TEST_F(InstalledData, FlatListsReadTheAgeOfTheirLinkTables) {
  const char* const pairs[][2] = {{"plist.dbf", "p2list.dbf"}, {"mlist.dbf", "m2list.dbf"},
                                  {"ulist.dbf", "u2list.dbf"}, {"rulist.dbf", "ru2list.dbf"},
                                  {"dlist.dbf", "d2list.dbf"}, {"kdlist.dbf", "kd2list.dbf"}};
  for (const char* file : {"settings1.ini", "settings2.ini"}) {
    CampaignSettings settings(install(file));
    for (const auto& pair : pairs) {
      // The flat list's key must be present by itself; otherwise the two ages could agree without
      // either being set.
      EXPECT_TRUE(settings.ini().valueExists("defaults", CampaignSettings::minimumAgeKey(pair[0])))
          << file << " " << pair[0];
      EXPECT_EQ(settings.minimumAgeForList(pair[0]), settings.minimumAgeForList(pair[1]))
          << file << " " << pair[0];
    }
  }
}

// ---------------------------------------------------------------------------
// The three campaigns.

int mandates(const QString& districtsText) {
  // Adds up the fourth column: in "a#1#b#2#c" it is 2. A value that is not a number adds 0.
  int total = 0;
  for (const QString& line :
       platform::fromCp1251(readHostFile(districtsText)).split("\r\n", Qt::SkipEmptyParts))
    total += line.section('#', 3, 3).toInt();
  return total;
}

TEST_F(InstalledData, CampaignSettingsHoldValidValues) {
  const MainSettings main(root(QStringLiteral("Main.ini")));
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const QString file = QStringLiteral("settings%1.ini").arg(n);
    const CampaignSettings s(install(file));
    // Follows the link back: the vote key in the settings file must be the one that Main.ini
    // numbers n.
    EXPECT_EQ(main.campaignNumber(s.vote(), CampaignNumberReader::SettingsCommand), n)
        << "the campaign's key";
    EXPECT_FALSE(s.name().isEmpty());
    EXPECT_TRUE(QDate::fromString(s.dvote(), QStringLiteral("dd.MM.yyyy")).isValid()) << s.dvote();
    EXPECT_EQ(s.electionKinds().size(), 2);
    EXPECT_EQ(s.electoralSystems().size(), 3);
    EXPECT_TRUE(s.vtype() == 0 || s.vtype() == 1);
    EXPECT_TRUE(s.vsys() >= 0 && s.vsys() <= 2);
    EXPECT_TRUE(s.urovproved() >= 1 && s.urovproved() <= 3);
    EXPECT_TRUE(s.refer() == 0 || s.refer() == 1);
    EXPECT_EQ(s.machineRole(), QStringLiteral("none"));
    // Every key but the texts holds a whole number.
    const platform::IniFile ini(install(file));
    // A new key with a text value has to be added to this set, or the number check below rejects
    // it. An empty value is rejected too, since toInt does not accept it.
    const QSet<QString> texts = {"NAME", "VOTE", "DVOTE", "NUMREGUP", "REF_RSGTERR", "QREF", "AUTO"};
    for (const QString& key : ini.readSection("defaults")) {
      if (texts.contains(key.toUpper())) continue;
      bool ok = false;
      ini.readString("defaults", key, "").toInt(&ok);
      EXPECT_TRUE(ok) << key;
    }
    // The installation compares the mandates of the districts with maxmnum.
    const QString districts = installHost(QStringLiteral("okrugs%1.txt").arg(n));
    // A campaign without a districts file must have maxmnum 0, one with the file the sum of its
    // mandates: districts of 2, 1 and 3 mandates require 6.
    EXPECT_EQ(s.maxmnum(), QFile::exists(districts) ? mandates(districts) : 0);
    // A candidate's own declarations are exported only when the export does
    // not restrict them to the proportional list.
    if (s.vtype() == 0) {
      EXPECT_EQ(s.vsys(), 0);
    }
    // The codes needed depend on the kind of campaign: with vtype 0 both СМ and ПП, with vtype 1
    // and refer 0 ПП alone, with vtype 1 and refer 1 none.
    const QStringList codes = keys(QStringLiteral("code%1.ini").arg(n), "code");
    if (s.vtype() == 0) {
      EXPECT_TRUE(codes.contains(QStringLiteral("СМ")) && codes.contains(QStringLiteral("ПП")));
    }
    if (s.vtype() == 1 && s.refer() == 0) {
      EXPECT_TRUE(codes.contains(QStringLiteral("ПП")));
    }
  }
}

TEST_F(InstalledData, DemonstrationCoversThreeKindsOfCampaign) {
  // These values also decide what other tests reach: rgbool of the first campaign keeps the test
  // of the regional groups from skipping it. Changing them can reduce what is tested without a
  // failure elsewhere.
  const CampaignSettings association(install("settings1.ini"));
  EXPECT_EQ(association.vtype(), 1);
  EXPECT_EQ(association.vsys(), 2);
  EXPECT_EQ(association.pvz(), 1);
  EXPECT_TRUE(association.rgbool());
  EXPECT_EQ(association.refer(), 0);

  const CampaignSettings candidate(install("settings2.ini"));
  EXPECT_EQ(candidate.vtype(), 0);
  EXPECT_EQ(candidate.urovproved(), 2) << "a regional candidate, with support sheets";
  EXPECT_EQ(candidate.refer(), 0);

  const CampaignSettings referendum(install("settings3.ini"));
  EXPECT_EQ(referendum.refer(), 1);
  EXPECT_EQ(referendum.refIklevel(), 2) << "a regional subgroup";
  EXPECT_FALSE(referendum.qref().contains('"')) << "the form puts the question in quotes itself";
}

TEST_F(InstalledData, RegionalGroupsKeepTheEditorsRules) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const CampaignSettings s(install(QStringLiteral("settings%1.ini").arg(n)));
    const platform::IniFile groups(install(QStringLiteral("regroups%1.ini").arg(n)));
    EXPECT_EQ(groups.readBool("settings", "up", false), s.zbool());
    EXPECT_EQ(groups.readString("settings", "nonames", "no"), QStringLiteral("no"));
    if (!s.rgbool()) continue;

    // The position of a name in [subjects] is the index by which the group sections refer to it,
    // so a name inserted in the middle shifts the later ones.
    const QStringList territories = groups.readSection("subjects");
    const QStringList keysOfGroups = groups.readSection("regroups");
    // The number of groups must lie between rgminnum and the upper limit, and maxrgnum must equal
    // the number present, not the limit.
    EXPECT_GE(keysOfGroups.size(), s.rgminnum());
    EXPECT_LE(keysOfGroups.size(), s.rgq(RgqReader::CheckRun));
    EXPECT_EQ(groups.readInteger("settings", "maxrgnum", 0), keysOfGroups.size());

    const platform::IniFile bounds(install(QStringLiteral("bounds%1.ini").arg(n)));
    const platform::IniFile population(install(QStringLiteral("rg_pop%1.ini").arg(n)));
    // Collects the indexes over the groups of one campaign. It finds a territory placed twice, and
    // at the end [avaliable] must list the same indexes, no more and no fewer.
    QSet<QString> used;
    for (const QString& group : keysOfGroups) {
      QStringList members;
      for (const QString& index : groups.readSection(group)) {
        bool ok = false;
        const int i = index.toInt(&ok);
        ASSERT_TRUE(ok && i >= 0 && i < territories.size()) << index;
        EXPECT_FALSE(used.contains(index)) << "territory in two groups: " << index;
        used.insert(index);
        members.append(territories[i]);
      }
      ASSERT_FALSE(members.isEmpty());
      // With the territorial rules on, a group's territories border each other.
      if (s.fp80() == 2) {
        // Starts from the first member and spreads over borders to members of the same group. With
        // A, B, C and the borders A-B and B-C it reaches B, then C, so the group is connected
        // though A and C do not touch. If C bordered neither, two of three would be reached and
        // the test would fail.
        QSet<QString> reached = {members.first()};
        QStringList queue = {members.first()};
        while (!queue.isEmpty()) {
          const QString t = queue.takeFirst();
          for (const QString& m : members)
            if (!reached.contains(m) && bounds.readInteger(t, m, 0) == 1) {
              // Marked when queued, so a territory that borders two reached ones is queued once
              // and the loop comes to an end.
              reached.insert(m);
              queue.append(m);
            }
        }
        EXPECT_EQ(reached.size(), members.size()) << group;
      }
    }
    EXPECT_EQ(QSet<QString>(used), upper(groups.readSection("avaliable")));
    for (const QString& t : territories) {
      // The population may stand in either section; one positive number is enough.
      EXPECT_GT(population.readInteger("part_pop", t, 0) + population.readInteger("subj_pop", t, 0), 0) << t;
      for (const QString& neighbour : bounds.readSection(t)) {
        EXPECT_TRUE(territories.contains(neighbour)) << neighbour;
        // The search above reads a border from one side only, so an entry missing on the other
        // side would make its result depend on which member comes first.
        EXPECT_EQ(bounds.readInteger(neighbour, t, 0), 1) << "borders both ways: " << t;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Reference texts and tables.

QList<QStringList> hashLines(const QString& hostPath) {
  // Empty lines are dropped but empty columns are kept, so "a##b" gives three columns and the
  // positions stay right.
  QList<QStringList> rows;
  for (const QString& line : platform::fromCp1251(readHostFile(hostPath)).split("\r\n", Qt::SkipEmptyParts))
    rows.append(line.split('#'));
  return rows;
}

TEST_F(InstalledData, DistrictAndAssociationTextsHaveTheirColumns) {
  QSet<QString> numbers;
  for (const QStringList& d : hashLines(installHost("okrugs1.txt"))) {
    ASSERT_EQ(d.size(), 5);
    bool ok = false;
    EXPECT_GT(d[1].toInt(&ok), 0);
    EXPECT_TRUE(ok && !numbers.contains(d[1])) << d[1];
    numbers.insert(d[1]);
    EXPECT_GT(d[3].toInt(), 0);
  }
  // Numbers sort as text in the district tables: keep them to one digit.
  EXPECT_LE(numbers.size(), 9);

  // Filled in a pass of its own, because a row of kind 3 may stand before the party it refers to.
  // That pass reads with value, which tolerates a short row; the size is asserted in the second
  // pass.
  QSet<QString> parties;
  const QList<QStringList> associations = hashLines(installHost("obshob.txt"));
  for (const QStringList& a : associations)
    if (a.value(2) == "1") parties.insert(a[0]);
  for (const QStringList& a : associations) {
    ASSERT_EQ(a.size(), 6);
    EXPECT_FALSE(a.join("").contains('\'')) << "values go into local SQL between quotes";
    EXPECT_TRUE(QSet<QString>({"1", "2", "3"}).contains(a[2]));
    if (a[2] == "3") {
      EXPECT_TRUE(parties.contains(a[4])) << a[1];
    }
  }
}

TEST_F(InstalledData, ReferenceTablesAgreeWithEachOtherAndWithTheSubjects) {
  auto table = [](const char* name) {
    return platform::DbfTable(installHost(QString::fromLatin1(name) + ".dbf"));
  };
  // Reads one column in record order, so lists taken from the same table can be matched by index.
  auto column = [](platform::DbfTable& t, const char* field) {
    QStringList values;
    const int f = t.fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < t.recordCount(); ++r)
      values.append(t.text(r, f));
    return values;
  };
  platform::DbfTable addresses = table("addresses");
  platform::DbfTable hierarchy = table("addresses_h");
  const QStringList idList = column(addresses, "ADDRESSID");
  const QSet<QString> ids(idList.begin(), idList.end());
  for (const QString& id : column(hierarchy, "UPPERID") + column(hierarchy, "LOWERID"))
    EXPECT_TRUE(ids.contains(id)) << id;

  QStringList subjectNames;
  const QStringList names = column(addresses, "NAME"), levels = column(addresses, "LEVELID");
  for (int i = 0; i < names.size(); ++i)
    if (levels[i] == "2") subjectNames.append(names[i]);
  // The order counts too: the rows of level 2 must stand in the table in the order of the subjects
  // list.
  EXPECT_EQ(subjectNames, keys("subjects.ini", "subjects"))
      << "the classifier's subjects are the reference's";

  platform::DbfTable territories = table("CLSign");
  platform::DbfTable authorities = table("DolgSign");
  const QStringList vrn = column(territories, "VRN"), prev = column(territories, "VRNPREV"),
                    level = column(territories, "KATERUR");
  // Allows two tiers: rows of level 3 or 4 have no parent, and any other row must hang directly on
  // one of them. A parent of another level fails.
  for (int i = 0; i < vrn.size(); ++i) {
    if (level[i] == "3" || level[i] == "4") {
      EXPECT_TRUE(prev[i].isEmpty());
    } else {
      const int parent = vrn.indexOf(prev[i]);
      // indexOf gives -1 for an unknown parent; stopping here keeps that from being used as an
      // index.
      ASSERT_GE(parent, 0) << vrn[i];
      EXPECT_TRUE(level[parent] == "3" || level[parent] == "4");
    }
  }
  for (const QString& t : column(authorities, "VRNTER"))
    EXPECT_TRUE(vrn.contains(t)) << t;
  for (const QString& kind : column(authorities, "VID"))
    EXPECT_TRUE(kind == "1" || kind == "2");
}

TEST_F(InstalledData, JournalNamesEveryActionAndHintsCoverEveryTopic) {
  const QList<int> codes = {1,   3,   4,   5,   6,   11,  12,  13,  14,  18,  22,  23,  28,  29,  31,
                            51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  71,  72,  73,  74,
                            78,  82,  83,  84,  99,  101, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                            112, 113, 114, 115, 116, 117, 200, 201, 202, 203, 204, 205, 208, 302, 303,
                            304, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316};
  // Notices a code dropped from or added to the list by accident. As no code is repeated, the
  // equal count and a text for each code mean that [names] holds exactly these.
  ASSERT_EQ(codes.size(), 72);
  const platform::IniFile actions(install("actions.ini"));
  EXPECT_EQ(actions.readSection("names").size(), codes.size());
  for (int code : codes)
    EXPECT_FALSE(actions.readString("names", QString::number(code), "").isEmpty()) << code;

  const platform::IniFile hints(install("hints.ini"));
  for (const char* topic :
       {"p2list", "m2list", "u2list", "ru2list", "d2list", "kd2list", "divide", "distributed"}) {
    // The default of -1 differs from the expected 1, so a missing key fails.
    EXPECT_EQ(hints.readInteger("hints", topic, -1), 1) << topic;
    EXPECT_FALSE(hints.readSection(topic).isEmpty()) << topic;
    // The list editor opens a person's data through its context menu only.
    for (const QString& line : hints.readSection(topic))
      EXPECT_FALSE(line.contains(QStringLiteral("двойн"))) << topic << ": " << line.toStdString();
  }
}

} // namespace
