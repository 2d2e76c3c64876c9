// The check-and-export on small campaigns: which texts reach the out folder
// for which settings and menu items, their journal records in order, the
// final layouts with their "m_" companions, and the mends: an out folder that
// cannot be emptied stops it, a text whose writer failed is removed and named.
#include "export/checkexport.h"
#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "platform/core/text.h"
#include "support/damaged_tables.h"
#include "support/engine_tables_fixture.h"
#include "support/locked_file.h"
#include "support/out_folders.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

class CheckExport : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    QDir().mkpath(drive.host(winPath("base1\\sort")));
    for (const char* schema :
         {"plist", "p2list", "ulist", "union", "unionref", "reflist", "jlist", "pres", "account", "income",
          "opaper", "stock", "property", "carz", "ppowners", "cpowners", "obeez", "usage"})
      table(schema, "c", QString::fromLatin1(schema) + ".dbf");
    for (const char* dictionary :
         {"union.ini", "plist.ini", "ulist.ini", "rulist.ini", "dlist.ini", "kdlist.ini", "income.ini",
          "rsg_reflist.ini", "unionref_rsg.ini", "jlist.ini"})
      installListFile(dictionary);
  }

  void installListFile(const QString& name) {
    QFile source(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/") + name);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << name.toStdString();
    drive.writeFile(winPath("base1\\list\\" + name), source.readAll());
  }

  void settings(const QString& defaults) {
    writeText("base1\\list\\settings.ini", "[defaults]\r\n" + defaults);
  }
  void outSection(const QString& lines) {
    writeText("Main.ini", databaseDirsSection() + "[out]\r\n" + lines);
  }

  CheckExportOutcome run(const ExportMenuGates& gates, bool regionalCandidate = false) {
    checks = 0;
    plugins = 0;
    return CheckAndExport(*engine, winPath("Main.ini"), gates, regionalCandidate,
                          {[this] { ++checks; }, [this] { ++plugins; }});
  }

  QStringList outFiles() { return platform::files::listFiles(winPath("out")); }
  QStringList journal() {
    return rowsInFile(winPath("base1\\log\\log.dbf"), {"ACTN_CODE", "ACTN_TRGT"}, " ");
  }
  QString out(const QString& name) { return readText("out\\" + name); }

  int checks = 0;
  int plugins = 0;
};

const QStringList kPropertyTexts{"account.txt",  "income.txt", "opaper.txt",   "stock.txt",
                                 "property.txt", "carz.txt",   "ppowners.txt", "cpowners.txt"};

QStringList sorted(QStringList names) {
  names.sort(Qt::CaseInsensitive);
  return names;
}

ExportMenuGates associationMenu() {
  ExportMenuGates g;
  g.N7 = g.N9 = g.N10 = g.N28 = g.N35 = true;
  return g;
}

TEST_F(CheckExport, AnAssociationWritesItsTextsInRowOrder) {
  settings("vtype=1\r\nvsys=1\r\nurovproved=1\r\npvz=1\r\ncobool=1\r\n");
  table("union", "a", "union.dbf", {{{"CONFNAME", "Партия"}, {"CODE", "ЛДП"}}});
  table("ulist", "a", "rulist.dbf",
        {{{"LAST_NAME", "Антонов"}, {"RONUM", "2"}, {"LNUM", "1"}},
         {{"LAST_NAME", "Белов"}, {"RONUM", "1"}, {"LNUM", "2"}},
         {{"LAST_NAME", "Васин"}, {"RONUM", "1"}, {"LNUM", "1"}}});
  table("ulist", "a", "ulist.dbf", {{{"LAST_NAME", "Орлов"}, {"LNUM", "1"}}});
  table("plist", "a", "plist.dbf",
        {{{"LAST_NAME", "Семенов"}, {"FIRST_NAME", "Олег"}, {"DATE_BIRTH", "01.01.1970"}, {"JPOS", "врач"}},
         {{"LAST_NAME", "Без"}, {"FIRST_NAME", "Должности"}}});
  writeText("out\\old.txt", "from an earlier run");

  const CheckExportOutcome outcome = run(associationMenu());
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.failedTexts, QStringList());
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(plugins, 0);

  // Main.ini has no [out]: every text under its default name.
  QStringList expected = kPropertyTexts;
  expected << "union.txt"
           << "prop.txt"
           << "m_prop.txt"
           << "mazh.txt"
           << "m_mazh.txt"
           << "upol.txt"
           << "m_upol.txt"
           << "upol_r.txt"
           << "m_upol_r.txt"
           << "dover.txt"
           << "m_dover.txt"
           << "obeez.txt"
           << "usage.txt";
  EXPECT_EQ(outFiles(), sorted(expected));
  EXPECT_EQ(journal(),
            QStringList({"5 c:\\Pelvorn\\out\\", "72 union.txt", "74 prop.txt", "78 mazh.txt", "83 upol.txt",
                         "84 upol_r.txt", "82 dover.txt", "101 account.txt", "103 income.txt",
                         "105 opaper.txt", "106 stock.txt", "107 property.txt", "108 carz.txt",
                         "109 ppowners.txt", "110 cpowners.txt", "104 obeez.txt", "111 usage.txt"}));
  EXPECT_TRUE(out("union.txt").startsWith("#Партия#ЛДП#")) << out("union.txt").toStdString();
  // The branches' representatives by branch, then number in the list.
  const QStringList branches = out("upol_r.txt").split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(branches.size(), 3);
  EXPECT_TRUE(branches[0].contains("Васин") && branches[1].contains("Белов") &&
              branches[2].contains("Антонов"))
      << out("upol_r.txt").toStdString();
  for (const char* list : {"prop.txt", "mazh.txt", "upol.txt", "upol_r.txt", "dover.txt"})
    EXPECT_EQ(out(list), out(QStringLiteral("m_") + list)) << list;
  EXPECT_TRUE(platform::files::fileExists(path("s", "rulist.dbf")));
  EXPECT_EQ(readText("base1\\actual\\plist.ini"), "[plist]\r\nСеменов Олег, 01.01.1970=1\r\n");
}

TEST_F(CheckExport, SettingsAndMenuItemsChooseTheTexts) {
  ExportMenuGates none;
  ExportMenuGates candidate;
  candidate.N8 = candidate.N10 = candidate.nkpdover = true;
  ExportMenuGates groups;
  groups.N11 = true;
  const QStringList candidateTexts = QStringList(kPropertyTexts) << "upol.txt"
                                                                 << "m_upol.txt"
                                                                 << "kdover.txt"
                                                                 << "m_kdover.txt"
                                                                 << "union_gl.txt"
                                                                 << "pres.txt"
                                                                 << "ig.txt";
  const struct {
    const char* settings;
    const char* regroups;
    ExportMenuGates gates;
    QStringList texts;
  } cases[] = {
      {"refer=1\r\nref_iklevel=2\r\n", "", associationMenu(), {"union_irpg.txt", "members_irpg.txt"}},
      {"refer=1\r\nref_iklevel=1\r\nref_subjcod=99\r\n", "", none, {"union_irpg.txt", "members_irpg.txt"}},
      {"refer=1\r\nref_iklevel=1\r\nref_subjcod=50\r\n", "", none, {"union_ag.txt", "members_ag.txt"}},
      {"refer=1\r\nref_iklevel=3\r\n", "", associationMenu(), {}},
      {"refer=2\r\n", "", associationMenu(), {}},
      {"cobool=0\r\n", "", none, kPropertyTexts},
      {"vtype=0\r\n", "", candidate, candidateTexts},
      {"rgbool=1\r\nrgedit=1\r\n", "", none, QStringList(kPropertyTexts) << "groups.txt"},
      {"", "[settings]\r\nup=1\r\n", none, QStringList(kPropertyTexts) << "groups.txt"},
      {"", "", groups, QStringList(kPropertyTexts) << "groups.txt"},
      {"vsys=2\r\n", "", associationMenu(),
       QStringList(kPropertyTexts) << "union.txt"
                                   << "prop.txt"
                                   << "m_prop.txt"
                                   << "upol.txt"
                                   << "m_upol.txt"
                                   << "dover.txt"
                                   << "m_dover.txt"},
  };
  for (const auto& c : cases) {
    settings(QString::fromUtf8(c.settings));
    writeText("base1\\list\\regroups.ini", QString::fromUtf8(c.regroups));
    const CheckExportOutcome outcome = run(c.gates);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outFiles(), sorted(c.texts)) << c.settings << c.regroups;
    EXPECT_EQ(checks, 1);
  }
}

TEST_F(CheckExport, OutNamesAreTakenAndABadOneStopsBeforeAnything) {
  outSection("union=obed.txt\r\ndover=dl.txt\r\n");
  ExportMenuGates gates;
  gates.N7 = gates.N9 = true;
  run(gates);
  EXPECT_TRUE(platform::files::fileExists(winPath("out\\obed.txt")));
  EXPECT_EQ(out("dl.txt"), out("m_dl.txt"));
  const QStringList records = journal();
  EXPECT_TRUE(records.contains("72 obed.txt") && records.contains("82 dl.txt"))
      << records.join(", ").toStdString();

  outSection("union=..\\base1\\actual\\union.dbf\r\n");
  try {
    run(gates);
    FAIL() << "no error " << platform::files::readFile(path("o", "prop.txt")).toStdString() << " | "
           << platform::files::readFile(path("a", "plist.dbt")).toHex().toStdString();
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("union")) << e.what();
  }
  EXPECT_EQ(checks, 0);
  EXPECT_TRUE(platform::files::fileExists(winPath("out\\obed.txt")));
}

TEST_F(CheckExport, AnOutFolderThatCannotBeEmptiedStopsTheExport) {
  writeText("out\\old.txt", "old");
  writeText("Main.ini", QString(databaseDirsSection()).replace("outdir=c:\\Pelvorn\\out\\", "outdir="));
  engine->LoadDirectories(winPath("Main.ini"));
  engine->SwitchCampaign(1);
  dialogs.ok();
  EXPECT_FALSE(run(associationMenu()).written);
  EXPECT_TRUE(dialogs.boxes().last().text.contains("outdir")) << dialogs.boxes().last().text.toStdString();
  dialogs.verify();
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(outFiles(), QStringList("old.txt"));
}

TEST_F(CheckExport, AFileThatCannotBeDeletedIsNamedAndNothingIsWritten) {
  writeText("out\\locked.txt", "old");
  CheckExportOutcome outcome;
  {
    LockedFile locked(drive.host(winPath("out\\locked.txt")));
    if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
    dialogs.ok();
    outcome = run(associationMenu());
  }
  EXPECT_FALSE(outcome.written);
  EXPECT_TRUE(dialogs.boxes().last().text.contains("locked.txt"))
      << dialogs.boxes().last().text.toStdString();
  dialogs.verify();
  EXPECT_EQ(outFiles(), QStringList("locked.txt"));
}

// Links left in the out folder at the texts' names, whatever they point at
// (nothing, a data table, a data folder), go with its clearing: the export
// writes its texts, and what the links pointed at stays as it was.
TEST_F(CheckExport, LinksInTheOutFolderGoWithItsClearingAndWhatTheyPointAtStays) {
  table("plist", "a", "plist.dbf", {{{"LAST_NAME", "Семенов"}}});
  const QByteArray table = platform::files::readFile(path("a", "plist.dbf"));
  settings("vtype=1\r\nvsys=1\r\nurovproved=1\r\npvz=1\r\ncobool=1\r\n");
  const QStringList listFolder = platform::files::listFiles(winPath("base1\\list"));
  const QString outHost = drive.host(winPath("out"));
  ASSERT_TRUE(QFile::link(outHost + "/missing.txt", outHost + "/union.txt"));
  ASSERT_TRUE(QFile::link(drive.host(path("a", "plist.dbf")), outHost + "/prop.txt"));
  ASSERT_TRUE(QFile::link(drive.host(winPath("base1\\list")), outHost + "/mazh.txt"));

  const CheckExportOutcome outcome = run(associationMenu());
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.failedTexts, QStringList());
  for (const char* text : {"union.txt", "prop.txt", "mazh.txt"}) {
    EXPECT_FALSE(QFileInfo(outHost + "/" + text).isSymLink()) << text;
    EXPECT_TRUE(QFileInfo(outHost + "/" + text).isFile()) << text;
  }
  EXPECT_EQ(platform::files::readFile(path("a", "plist.dbf")), table);
  EXPECT_EQ(platform::files::listFiles(winPath("base1\\list")), listFolder);
  dialogs.verify();
}

TEST_F(CheckExport, AMissingOutFolderOrAFileInItsPlaceStopsAfterTheCheck) {
  const QString outHost = drive.host(winPath("out"));
  const struct {
    const char* what;
    bool file;
    const char* text;
  } cases[] = {
      {"missing", false, "Папка выгрузки c:\\Pelvorn\\out\\ не найдена. Выгрузка не выполнена."},
      {"a file", true, "На месте папки выгрузки c:\\Pelvorn\\out\\ находится файл. Выгрузка не выполнена."}};
  for (const auto& c : cases) {
    QDir(outHost).removeRecursively();
    QFile::remove(outHost);
    if (c.file) drive.writeFile(winPath("out"), "not a folder");
    dialogs.ok(QString::fromUtf8(c.text));
    EXPECT_FALSE(run(associationMenu()).written) << c.what;
    dialogs.verify();
    EXPECT_EQ(checks, 1) << c.what;
    EXPECT_EQ(journal(), QStringList()) << c.what;
    EXPECT_EQ(QFileInfo(outHost).isFile(), c.file) << c.what;
  }
}

TEST_F(CheckExport, AnExportStoppedMidwayNamesTheTextsItWrote) {
  writeText("base1\\list\\regroups.ini",
            "[subjects]\r\nТверская область=69\r\n[regroups]\r\nЮжная=\r\n[Южная]\r\n3=\r\n");
  ExportMenuGates gates;
  gates.N7 = gates.N11 = true;
  try {
    run(gates);
    FAIL() << "no error " << platform::files::readFile(path("o", "prop.txt")).toStdString() << " | "
           << platform::files::readFile(path("a", "plist.dbt")).toHex().toStdString();
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("Южная")) << e.what();
    EXPECT_TRUE(e.message().endsWith("\n\nВыгрузка прервана; в папке выгрузки записаны только: union.txt"))
        << e.what();
  }
  EXPECT_EQ(outFiles(), QStringList("union.txt"));
  EXPECT_EQ(StoppedExportText({}), "Выгрузка прервана; в папке выгрузки ничего не записано");
}

// A NUL in a value reaches the text as a blank, never raw.
TEST_F(CheckExport, ANulInAValueIsWrittenAsABlank) {
  settings("vtype=1\r\nvsys=1\r\n");
  const QString plist = table("plist", "a", "plist.dbf",
                              {{{"LAST_NAME", "Семенов"}, {"JPOS", "ДирZектор"}, {"UINFO", "первый"}},
                               {{"LAST_NAME", "Белов"}, {"UINFO", "второй"}}});
  testsupport::replaceBytes(drive.host(plist), platform::toCp1251("ДирZектор"),
                            platform::toCp1251("Дир") + '\0' + platform::toCp1251("ектор"));
  ExportMenuGates gates;
  gates.N28 = true;
  run(gates);
  const QByteArray text = platform::files::readFile(path("o", "prop.txt"));
  EXPECT_FALSE(text.contains('\0'));
  EXPECT_TRUE(text.contains(platform::toCp1251(";Дир ектор#"))) << text.toStdString();
  EXPECT_TRUE(text.contains(platform::toCp1251("#первый#"))) << text.toStdString();
}

// A control character that an older table still holds (a NUL, a 0x01, a TAB,
// a 0x1A, a DEL) reaches none of the texts raw: the association's text, the
// list's text and its final layout's companion get a blank in its place.
TEST_F(CheckExport, AControlCharacterInAValueIsWrittenAsABlank) {
  settings("vtype=1\r\nvsys=1\r\n");
  outSection("union=union.txt\r\nprop=kand_pr.txt\r\n");
  const char controls[] = {'\0', '\x01', '\t', '\x1A', '\x7F'};
  const QString plist = table("plist", "a", "plist.dbf",
                              {{{"LAST_NAME", "Семенов"}, {"JPOS", "Дир0ектор"}, {"UINFO", "первый"}},
                               {{"LAST_NAME", "Семенов"}, {"JPOS", "Дир1ектор"}, {"UINFO", "первый"}},
                               {{"LAST_NAME", "Семенов"}, {"JPOS", "Дир2ектор"}, {"UINFO", "первый"}},
                               {{"LAST_NAME", "Семенов"}, {"JPOS", "Дир3ектор"}, {"UINFO", "первый"}},
                               {{"LAST_NAME", "Семенов"}, {"JPOS", "Дир4ектор"}, {"UINFO", "первый"}}});
  const QString association = table("union", "a", "union.dbf", {{{"CONFNAME", "Съезд9партии"}}});
  for (int i = 0; i < 5; ++i)
    testsupport::replaceBytes(drive.host(plist), platform::toCp1251(QString("Дир%1ектор").arg(i)),
                              platform::toCp1251("Дир") + controls[i] + platform::toCp1251("ектор"));
  testsupport::replaceBytes(drive.host(association), platform::toCp1251("Съезд9партии"),
                            platform::toCp1251("Съезд") + '\t' + platform::toCp1251("партии"));
  ExportMenuGates gates;
  gates.N7 = gates.N28 = true;
  run(gates);
  for (const char* name : {"union.txt", "kand_pr.txt", "m_kand_pr.txt"}) {
    const QByteArray text = platform::files::readFile(path("o", name));
    EXPECT_FALSE(text.isEmpty()) << name;
    EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') || c == '\x7F';
    })) << name;
  }
  EXPECT_TRUE(platform::files::readFile(path("o", "union.txt")).contains(platform::toCp1251("Съезд партии")));
  EXPECT_EQ(platform::files::readFile(path("o", "kand_pr.txt")).count(platform::toCp1251("Дир ектор")), 5);
}

// The association's text is written as the export makes it, no layout
// rebuilding its lines. A DEL, or 0x98 (the one byte of the code page with no
// letter, read as a control character), shows nothing: it reaches the text
// as a blank, from a row otherwise written as stored as from one that also
// holds a TAB.
TEST_F(CheckExport, ADelOrTheByteWithNoLetterIsWrittenAsABlankFromAnyRow) {
  settings("vtype=1\r\nvsys=1\r\n");
  const struct {
    const char* what;
    char mark;
    bool tab;
    const char* written;
  } cases[] = {
      {"a DEL, the row otherwise as stored", '\x7F', false, "#Съезд партии#ЛДП#"},
      {"0x98, the row otherwise as stored", '\x98', false, "#Съезд партии#ЛДП#"},
      {"a DEL beside a TAB", '\x7F', true, "#Съезд партии#Л ДП#"},
      {"0x98 beside a TAB", '\x98', true, "#Съезд партии#Л ДП#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString association =
        table("union", "a", "union.dbf", {{{"CONFNAME", "Съезд8партии"}, {"CODE", c.tab ? "Л9ДП" : "ЛДП"}}});
    testsupport::replaceBytes(drive.host(association), platform::toCp1251("Съезд8партии"),
                              platform::toCp1251("Съезд") + c.mark + platform::toCp1251("партии"));
    if (c.tab)
      testsupport::replaceBytes(drive.host(association), platform::toCp1251("Л9ДП"),
                                platform::toCp1251("Л") + '\t' + platform::toCp1251("ДП"));
    ExportMenuGates gates;
    gates.N7 = true;
    run(gates);
    const QByteArray text = platform::files::readFile(path("o", "union.txt"));
    EXPECT_FALSE(text.contains(c.mark));
    EXPECT_TRUE(text.startsWith(platform::toCp1251(c.written))) << platform::fromCp1251(text).toStdString();
  }
}

// A memo whose end marks are lost is no text at all: the export stops,
// naming the table, the record and the field, and the list's text is not
// among those written.
TEST_F(CheckExport, ADamagedMemoStopsTheExport) {
  settings("vtype=1\r\nvsys=1\r\n");
  const QString plist =
      table("plist", "a", "plist.dbf",
            {{{"LAST_NAME", "Семенов"}, {"UINFO", "первый"}}, {{"LAST_NAME", "Белов"}, {"UINFO", "второй"}}});
  testsupport::removeMemoEndMarks(drive.host(path("a", "plist.dbt")));
  ExportMenuGates gates;
  gates.N28 = true;
  try {
    run(gates);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "Таблица \"" + platform::toWinPath(drive.host(plist)) +
                               "\", запись 1, поле UINFO: примечание в файле \"" +
                               platform::toWinPath(drive.host(path("a", "plist.dbt"))) +
                               "\" повреждено: текст заходит в блок 2, где начинается другое примечание\n\n" +
                               StoppedExportText({}));
  }
  EXPECT_FALSE(outFiles().contains("prop.txt"));
}

TEST_F(CheckExport, ATextWhoseLayoutFailedIsRemovedAndNamed) {
  ExportMenuGates gates;
  gates.N7 = gates.N28 = true;
  // The companion's place is taken by a folder, which the clearing leaves.
  QDir().mkpath(drive.host(winPath("out\\m_prop.txt")));
  const CheckExportOutcome outcome = run(gates);
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.failedTexts, QStringList("prop.txt"));
  EXPECT_FALSE(platform::files::fileExists(winPath("out\\prop.txt")));
  EXPECT_TRUE(platform::files::fileExists(winPath("out\\union.txt")));
  EXPECT_EQ(CheckExportDoneText(outcome.failedTexts),
            "Проверка сведений завершена\n\nНе удалось записать файлы (их нет в папке выгрузки): prop.txt");
  EXPECT_EQ(CheckExportDoneText({}), "Проверка сведений завершена");
}

// The final box names each text that could not be written with the
// system's reason, once: a folder at the text's own name, or at the name of
// the companion of its final layout.
TEST_F(CheckExport, TheFinalBoxGivesEachFailedTextsReason) {
  settings("vtype=1\r\n");
  ExportMenuGates gates;
  gates.N7 = gates.N28 = true;
  for (const char* folder : {"out\\union.txt", "out\\m_prop.txt", "out\\income.txt"})
    ASSERT_TRUE(QDir().mkpath(drive.host(winPath(QString::fromLatin1(folder)))));
  const CheckExportOutcome outcome = run(gates);
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.failedTexts, QStringList({"union.txt", "prop.txt", "income.txt"}));
  const QString reason = platform::systemErrorText(EISDIR);
  EXPECT_EQ(
      CheckExportDoneText(outcome.failedTexts, outcome.failureReasons),
      "Проверка сведений завершена\n\nНе удалось записать файлы (их нет в папке выгрузки): union.txt (" +
          reason + "), prop.txt (" + reason + "), income.txt (" + reason + ")");
  EXPECT_TRUE(platform::files::fileExists(winPath("out\\account.txt")));
}

TEST_F(CheckExport, DeclarationsComeFromTheListedPersonsOrTheCandidatesTables) {
  // The declarations' export keeps the rows of the persons table's persons:
  // the candidate is one of them too.
  table("plist", "a", "persons.dbf",
        {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Иванов"}}, {{"PERSONCODE", "K1"}, {"LAST_NAME", "Орлов"}}});
  table("p2list", "a", "p2list.dbf", {{{"PERSONCODE", "P1"}, {"LNUM", "1"}}});
  table("jlist", "a", "jlist.dbf", {{{"LNUM", "1"}, {"PERSONCODE", "K1"}, {"LAST_NAME", "Орлов"}}});
  table("income", "a", "income.dbf",
        {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Иванов"}, {"INTYPE", "зарплата"}},
         {{"PERSONCODE", "K1"}, {"LAST_NAME", "Орлов"}, {"INTYPE", "пенсия"}}});
  const struct {
    const char* settings;
    bool regional;
    QStringList persons; // whose lines income.txt holds
  } cases[] = {{"vtype=1\r\n", false, {"Иванов"}},
               {"vtype=0\r\n", false, {"Орлов"}},
               // A regional candidate's texts come from the actual tables whole.
               {"vtype=0\r\n", true, {"Иванов", "Орлов"}}};
  for (const auto& c : cases) {
    settings(QString::fromUtf8(c.settings));
    run(ExportMenuGates(), c.regional);
    const QStringList lines = out("income.txt").split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), c.persons.size()) << c.settings << c.regional;
    for (qsizetype i = 0; i < lines.size(); ++i)
      EXPECT_TRUE(lines[i].startsWith(c.persons[i])) << lines[i].toStdString();
  }
}

TEST_F(CheckExport, ThePlugInRunsForARegionalCandidateWithSignatureSheets) {
  for (bool regional : {false, true}) {
    for (bool sheets : {false, true}) {
      if (sheets)
        table("KandSing", "a", "KandSing.dbf");
      else
        platform::files::removeFile(path("a", "KandSing.dbf"));
      run(ExportMenuGates(), regional);
      EXPECT_EQ(plugins, regional && sheets ? 1 : 0) << regional << sheets;
    }
  }
}

TEST_F(CheckExport, TheCandidatesTextsKeepTheirRecordsAndTheTablesStayAsTheyAre) {
  table("pres", "a", "pres.dbf", {{{"CONFNAME", "Партия #1"}, {"CODE", "ПП"}, {"RLAST_NAME", "Иванова"}}});
  table("jlist", "a", "jlist.dbf",
        {{{"LNUM", "1"}, {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"MID_NAME", "Иванович"}},
         {{"LNUM", "2"},
          {"LAST_NAME", "Иванова"},
          {"FIRST_NAME", "Мария"},
          {"MID_NAME", "Петровна"},
          {"RELATION", "жена\r\nмать"},
          {"JPOS", "цех #2"}}});
  // union_gl.txt first: the header's value once, though every line repeats it.
  dialogs.ok("Ошибка в поле CONFNAME у объединения Партия #1: знак \"#\" недопустим и в файл не выгружен")
      .ok("Ошибка в поле RELATION у персоны Иванова Мария Петровна")
      .ok("Ошибка в поле RELATION у персоны Иванова Мария Петровна")
      .ok("Ошибка в поле JPOS у персоны Иванова Мария Петровна: знак \"#\" недопустим и в файл не выгружен");
  ExportMenuGates gates;
  gates.N8 = true;
  run(gates);
  dialogs.verify();

  const struct {
    const char* text;
    qsizetype lines;
    qsizetype fields;
  } texts[] = {{"union_gl.txt", 1, 18}, {"pres.txt", 2, 24}};
  for (const auto& t : texts) {
    const QStringList lines = out(t.text).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), t.lines) << t.text;
    for (const QString& line : lines)
      EXPECT_EQ(line.split('#').size(), t.fields) << line.toStdString();
  }
  EXPECT_TRUE(out("union_gl.txt").startsWith("Партия 1#")) << out("union_gl.txt").toStdString();
  EXPECT_TRUE(out("pres.txt").contains("#жена мать#")) << out("pres.txt").toStdString();
  EXPECT_EQ(column(path("a", "jlist.dbf"), "JPOS"), QStringList({"", "цех #2"}));
  EXPECT_EQ(column(path("a", "pres.dbf"), "CONFNAME"), QStringList("Партия #1"));
}

// ig.txt takes the header's values as union_gl.txt wrote them: two lines
// whatever the genitive name holds, and one box per value, from the first
// text that writes it (ig.txt itself when the card has nobody but the
// candidate).
TEST_F(CheckExport, TheNominationHeaderKeepsItsTwoLinesWithOneBoxPerValue) {
  const QString owner = "Ошибка в поле RLAST_NAME у объединения Партия";
  const QString hashMark = ": знак \"#\" недопустим и в файл не выгружен";
  const struct {
    const char* name;
    bool family;
    QString box;
    const char* written;
  } cases[] = {{"А\r\nБ", true, owner, "А Б"},
               {"А#Б", true, owner + hashMark, "АБ"},
               {"А\r\nБ", false, owner, "А Б"},
               {"А#Б", false, owner + hashMark, "АБ"}};
  ExportMenuGates gates;
  gates.N8 = true;
  for (const auto& c : cases) {
    table("pres", "a", "pres.dbf",
          {{{"CONFNAME", "Партия"}, {"CODE", "СМ"}, {"RLAST_NAME", c.name}, {"RF_NAME", "Ивана"}}});
    if (c.family)
      table("jlist", "a", "jlist.dbf",
            {{{"LNUM", "1"}, {"LAST_NAME", "Иванов"}}, {{"LNUM", "2"}, {"LAST_NAME", "Иванова"}}});
    else
      table("jlist", "a", "jlist.dbf", {{{"LNUM", "1"}, {"LAST_NAME", "Иванов"}}});
    dialogs.ok(c.box);
    run(gates);
    dialogs.verify();
    const QString written = QString::fromUtf8(c.written);
    EXPECT_EQ(out("ig.txt"), "СМ\r\n" + written + " Ивана \r\n") << c.name << c.family;
    if (c.family) {
      EXPECT_TRUE(out("union_gl.txt").contains("#" + written + "#Ивана#"))
          << out("union_gl.txt").toStdString();
    }
  }
}

// A "#" in a group's key leaves groups.txt with a box naming the group,
// wherever the key is written; a print's text drops it without a box.
TEST_F(CheckExport, AGroupKeyLosesItsHashMarkWithOneBox) {
  writeText("base1\\list\\regroups.ini",
            "[subjects]\r\nТверская область=69\r\n[regroups]\r\nЛесная #3=\r\n[Лесная #3]\r\n0=\r\n");
  ExportMenuGates gates;
  gates.N11 = true;
  const struct {
    const char* settings;
    const char* line;
  } cases[] = {{"urovproved=1\r\n", "Лесная 3#Лесная 3#Тверская область"},
               {"urovproved=2\r\n", "1#Лесная 3#Тверская область"}};
  for (const auto& c : cases) {
    settings(QString::fromUtf8(c.settings));
    dialogs.ok("Ошибка в названии группы \"Лесная #3\" файла regroups.ini: знак \"#\" недопустим и в файл "
               "не выгружен");
    run(gates);
    dialogs.verify();
    EXPECT_EQ(out("groups.txt"), QString::fromUtf8(c.line) + "\r\n") << c.settings;
  }
  ASSERT_TRUE(engine->WriteRegionalGroupsText(winPath("out\\print.txt"), tdbengine::TextValues::Printed));
  EXPECT_EQ(out("print.txt"), "1#Лесная 3#Тверская область\r\n");
}

// A "#" in a territory's name leaves groups.txt with one box for the name,
// however many groups hold the territory; a print's text drops it without a
// box.
TEST_F(CheckExport, ATerritoryNameLosesItsHashMarkWithOneBox) {
  writeText("base1\\list\\regroups.ini",
            "[subjects]\r\nЛесной #район=80\r\nСосновский район=81\r\n[regroups]\r\nЛесная=\r\nБоровая=\r\n"
            "[Лесная]\r\n0=\r\n1=\r\n[Боровая]\r\n0=\r\n");
  settings("urovproved=2\r\n");
  ExportMenuGates gates;
  gates.N11 = true;
  dialogs.ok("Ошибка в названии территории \"Лесной #район\" файла regroups.ini: знак \"#\" недопустим и в "
             "файл не выгружен");
  run(gates);
  dialogs.verify();
  EXPECT_EQ(out("groups.txt"), "1#Лесная#Лесной район, Сосновский район\r\n2#Боровая#Лесной район\r\n");
  ASSERT_TRUE(engine->WriteRegionalGroupsText(winPath("out\\print.txt"), tdbengine::TextValues::Printed));
  EXPECT_EQ(out("print.txt"), "1#Лесная#Лесной район, Сосновский район\r\n2#Боровая#Лесной район\r\n");
}

// The names the texts took are on the disk before the final box: the out
// folder is flushed once, after the last text.
TEST_F(CheckExport, TheOutFolderIsFlushedOnceAfterTheLastText) {
  const QString outHost = QDir(drive.host(winPath("out"))).absolutePath();
  QStringList flushed;
  QStringList filesWhenFlushed;
  platform::setFolderSyncHook([&](const QString& folder) {
    if (QDir(folder).absolutePath() != outHost) return;
    flushed << folder;
    filesWhenFlushed = outFiles();
  });
  const auto unhook = qScopeGuard([] { platform::setFolderSyncHook({}); });
  ExportMenuGates gates;
  gates.N7 = gates.N8 = true;
  EXPECT_TRUE(run(gates).written);
  EXPECT_EQ(flushed.size(), 1);
  EXPECT_EQ(filesWhenFlushed, outFiles());
  EXPECT_TRUE(filesWhenFlushed.contains("ig.txt")) << filesWhenFlushed.join(" ").toStdString();
}

// A text whose rename fails while a later writer throws is not named as
// written: here the place of account.txt is taken by a folder once the text
// was handed over (when the settling of an interrupted replacement of
// cpowners.dbf flushes the actual folder), and cpowners.dbf's field list
// names a field the table lacks.
TEST_F(CheckExport, AStoppedExportLeavesOutATextThatCouldNotTakeItsName) {
  table("cpowners", "a", "cpowners.dbf", {{{"LAST_NAME", "Иванов"}}});
  writeText("base1\\list\\cpowners.ini", "[export]\r\nNO_SUCH_FIELD=\r\n");
  const QString actualHost = QDir(drive.host(winPath("base1\\actual"))).absolutePath();
  const QString outHost = QDir(drive.host(winPath("out"))).absolutePath();
  int outFlushes = 0;
  platform::setFolderSyncHook([&](const QString& folder) {
    if (QDir(folder).absolutePath() == actualHost) QDir().mkpath(outHost + "/account.txt");
    if (QDir(folder).absolutePath() == outHost) ++outFlushes;
  });
  const auto unhook = qScopeGuard([] { platform::setFolderSyncHook({}); });
  const auto interrupted = [this] { writeText("base1\\actual\\cpowners.dbf~intent", "damaged"); };
  try {
    CheckAndExport(*engine, winPath("Main.ini"), ExportMenuGates(), true, {interrupted, {}});
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("NO_SUCH_FIELD")) << e.what();
    EXPECT_TRUE(e.message().endsWith("\n\nВыгрузка прервана; в папке выгрузки записаны только: income.txt, "
                                     "opaper.txt, stock.txt, property.txt, carz.txt, ppowners.txt"))
        << e.what();
  }
  EXPECT_EQ(outFiles(),
            sorted({"income.txt", "opaper.txt", "stock.txt", "property.txt", "carz.txt", "ppowners.txt"}));
  EXPECT_TRUE(QFileInfo(outHost + "/account.txt").isDir());
  EXPECT_EQ(outFlushes, 1);
}

// An out folder that is a folder of the program's data, lies under a
// campaign's or the program's clean folder, or holds one, is refused after
// the check with one box, however it is spelt: nothing is deleted and
// nothing recorded. An out folder of its own under the data root still
// exports.
TEST_F(CheckExport, AnOutFolderAmongTheDataIsRefusedAndKeepsEveryFile) {
  QDir().mkpath(drive.host(winPath("base1\\list")));
  platform::setProgramDir(layOutDataFolders(drive));
  const auto restore = qScopeGuard([] { platform::setProgramDir(QString()); });
  table("union", "a", "union.dbf", {{{"CONFNAME", "Партия"}}});
  const QString main = databaseDirsSection() + "[campaigns]\r\nПятая кампания=5\r\n";
  const auto useOutFolder = [&](const QString& folder) {
    writeText("Main.ini", withOutFolder(main, folder));
    engine->LoadDirectories(winPath("Main.ini"));
    engine->SwitchCampaign(1);
  };
  // The files the folders hold (the check-and-export rebuilds some tables
  // before it comes to the out folder; none may go, no text may come).
  const auto contents = [](const QString& winFolder) { return platform::files::listFiles(winFolder); };
  const QStringList watched{winPath("base1\\actual"), winPath("base2\\actual"), winPath("base5\\actual"),
                            winPath(""), "c:\\"};
  // An out folder of its own exports (twice: the tables the export makes
  // are there before the refused runs).
  for (const char* folder : {"c:\\Pelvorn\\out\\", "c:\\Pelvorn\\export\\"}) {
    const QString out = QString::fromLatin1(folder);
    QDir().mkpath(drive.host(out));
    useOutFolder(out);
    EXPECT_TRUE(run(associationMenu()).written) << folder;
    EXPECT_TRUE(platform::files::fileExists(out + "union.txt")) << folder;
  }
  for (const QString& spelt : refusedOutFolders()) {
    // The folder the spelling names: up to its last backslash.
    const QString out = tdbengine::DirOf(spelt);
    QDir().mkpath(drive.host(out));
    drive.writeFile(out + "keep.dbf", "data");
    for (int n : {2, 5})
      copyTemplate("union", QStringLiteral("base%1\\actual\\union.dbf").arg(n));
    useOutFolder(spelt);
    QList<QStringList> before;
    for (const QString& f : watched)
      before << contents(f);
    const QStringList records = journal();
    dialogs.ok("Папка выгрузки " + out + " — папка данных программы. Выгрузка не выполнена.");
    EXPECT_FALSE(run(associationMenu()).written) << spelt.toStdString();
    dialogs.verify();
    EXPECT_EQ(checks, 1) << spelt.toStdString();
    EXPECT_EQ(platform::files::readFile(out + "keep.dbf"), "data") << spelt.toStdString();
    for (qsizetype i = 0; i < watched.size(); ++i)
      EXPECT_EQ(contents(watched[i]), before[i]) << spelt.toStdString() << " " << watched[i].toStdString();
    EXPECT_EQ(journal(), records) << spelt.toStdString();
  }
}

} // namespace
