// The reference tables built from an external database through the built
// library, the database answered by a recording stand-in.
#include "plugin/signrefs.h"
#include "plugin/tablard.h"
#include "sign_fixture.h"
#include "support/odbc_sandbox.h"

#include "platform/core/externaldb.h"
#include "platform/core/files.h"
#include "platform/core/library.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

#include <QDirIterator>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const char kTerritories[] = "SELECT p.vrnte vrn, \n"
                            "DECODE(p.kterur, 3, NULL, 4, NULL, (SELECT vrnte FROM pl_gette WHERE numur = 2 "
                            "AND kodim1 = p.kodim1 AND "
                            "kodim2 = p.kodim2 AND ROWNUM = 1)) vrnprev, \n"
                            "p.namte name1, p.kterur katerur \n"
                            "FROM pl_gette p WHERE p.kterur > 2 order by vrn";
const char kAuthorities[] =
    "SELECT vrnatd vrnter, orgvlnam NAME, \n"
    "DECODE(kodpalat, 1001000591192, 1, 2) vid FROM ovdol WHERE TO_NUMBER(urpoln) > 2 "
    "AND NVL(prretro, 0) = 0 AND\n"
    "vrnatd IN (SELECT vrnte FROM pl_gette)";

// What the server answers, and what it was asked.
struct Server {
  bool refuseOpen = false;
  QHash<QString, QList<platform::ExternalRow>> answers; // a statement not here fails
  QStringList asked;
  QStringList opened;
};

class RecordingDatabase : public platform::ExternalDatabase {
public:
  explicit RecordingDatabase(Server& server) : server_(server) {}
  bool open(const QString& source, const QString& user, const QString& password) override {
    server_.opened << source + QLatin1Char('/') + user + QLatin1Char('/') + password;
    return !server_.refuseOpen;
  }
  bool select(const QString& statement, QList<platform::ExternalRow>& rows) override {
    server_.asked << statement;
    if (!server_.answers.contains(statement)) return false;
    rows = server_.answers.value(statement);
    return true;
  }
  void close() override {}
  QString lastError() const override { return QStringLiteral("refused"); }

private:
  Server& server_;
};

platform::ExternalRow territory(const char* vrn, const char* vrnprev, const char* name, const char* level) {
  return {{"VRN", vrn}, {"VRNPREV", vrnprev}, {"NAME1", QString::fromUtf8(name)}, {"KATERUR", level}};
}
platform::ExternalRow authority(const char* vrnter, const char* name, const char* vid) {
  return {{"VRNTER", vrnter}, {"NAME", QString::fromUtf8(name)}, {"VID", vid}};
}

// No file under the folder, at any depth, holds the text.
void expectNoFileHolds(const QString& root, const char* text) {
  QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(text)) << file.fileName().toStdString();
  }
}

class ReferenceTables : public SignFixture {
protected:
  void SetUp() override {
    SignFixture::SetUp();
    platform::DriveMap::instance().setDrive(u'P', QStringLiteral(ROSTERRA_BINARY_DIR "/bin"));
    ASSERT_TRUE(library.load(QStringLiteral("P:\\") + tablard::kLibraryFile))
        << library.errorString().toStdString();
    // The host program's folder with its empty templates.
    QDir().mkpath(drive.host(QStringLiteral("c:\\host\\clean")));
    copySchemaTemplate("CLSign", drive.host(QStringLiteral("c:\\host\\clean\\CLSign.dbf")));
    copySchemaTemplate("DolgSign", drive.host(QStringLiteral("c:\\host\\clean\\DolgSign.dbf")));
    platform::setProgramDir(QStringLiteral("c:\\host\\"));
    before =
        platform::setExternalDatabaseFactory([this] { return std::make_unique<RecordingDatabase>(server); });
    server.answers.insert(kTerritories, {territory("40", "", "Тверской район", "3"),
                                         territory("405", "40", "Ильинское поселение", "6")});
    server.answers.insert(kAuthorities, {authority("40", "Глава Тверского района", "1"),
                                         authority("405", "Совет д'Ильинского поселения", "2")});
  }
  void TearDown() override {
    platform::setExternalDatabaseFactory(before);
    platform::setProgramDir(QString());
    library.unload();
    platform::DriveMap::instance().removeDrive(u'P');
  }

  void run(const char* password = "s3cret") {
    auto SpravCreate = library.resolveAs<tablard::SpravCreateProc>(tablard::kSpravCreate);
    SpravCreate(platform::toCp1251(QStringLiteral("ELECT")).constData(), "reader", password);
  }
  static QStringList territoriesBuilt() {
    return rowsInFile(QStringLiteral("c:\\makedist\\lists\\CLSign.dbf"),
                      {"VRN", "VRNPREV", "NAME1", "KATERUR"});
  }
  static QStringList authoritiesBuilt() {
    return rowsInFile(QStringLiteral("c:\\makedist\\lists\\DolgSign.dbf"), {"VRNTER", "NAME", "VID"});
  }

  platform::Library library;
  Server server;
  platform::ExternalDatabaseFactory before;
};

} // namespace

TEST_F(ReferenceTables, BothTablesAreBuiltFromTheTwoSelectionsAndASecondRunDoublesNothing) {
  for (int round = 0; round < 2; ++round) {
    run();
    EXPECT_EQ(dialogs.boxes().size(), 0);
    EXPECT_EQ(territoriesBuilt(), QStringList({"40||Тверской район|3", "405|40|Ильинское поселение|6"}));
    EXPECT_EQ(authoritiesBuilt(),
              QStringList({"40|Глава Тверского района|1", "405|Совет д'Ильинского поселения|2"}));
  }
  EXPECT_EQ(server.asked, QStringList({kTerritories, kAuthorities, kTerritories, kAuthorities}));
  EXPECT_EQ(server.opened.value(0), "ELECT/reader/s3cret");
  // Nothing is left beside the targets.
  EXPECT_EQ(platform::files::listFiles(QStringLiteral("c:\\makedist\\lists\\")),
            QStringList({"CLSign.dbf", "DolgSign.dbf"}));
  EXPECT_TRUE(platform::files::listDirs(QStringLiteral("c:\\makedist\\lists\\")).isEmpty());
}

TEST_F(ReferenceTables, NoTerritoriesIsToldAndTheAuthoritiesAreBuiltAllTheSame) {
  server.answers[kTerritories].clear();
  dialogs.ok("Количество переносимых территорий - 0");
  run();
  EXPECT_EQ(territoriesBuilt(), QStringList());
  EXPECT_EQ(authoritiesBuilt().size(), 2);
}

// A failure leaves the tables of the last good run where they were; the
// box names the data source and never the password.
TEST_F(ReferenceTables, FailuresKeepWhatWasThere) {
  run();
  const QStringList territories = territoriesBuilt(), authorities = authoritiesBuilt();

  server.refuseOpen = true;
  dialogs.ok("Не удалось подключиться к базе ELECT или сделать выборку.");
  run();
  EXPECT_EQ(territoriesBuilt(), territories);
  EXPECT_EQ(authoritiesBuilt(), authorities);

  server.refuseOpen = false;
  server.answers[kTerritories] = {territory("41", "", "Город Зелёный", "4")};
  server.answers.remove(kAuthorities);
  dialogs.ok("Не удалось провести выборку органов власти");
  run();
  EXPECT_EQ(territoriesBuilt(), QStringList({"41||Город Зелёный|4"}));
  EXPECT_EQ(authoritiesBuilt(), authorities);

  platform::files::removeFile(QStringLiteral("c:\\host\\clean\\DolgSign.dbf"));
  dialogs.ok();
  run();
  EXPECT_TRUE(dialogs.texts().last().contains("DolgSign.dbf")) << dialogs.texts().last().toStdString();
  EXPECT_EQ(territoriesBuilt(), QStringList({"41||Город Зелёный|4"}));

  for (const QString& text : dialogs.texts())
    EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
}

TEST_F(ReferenceTables, EachRowThatCannotBeWrittenIsToldAndTheRunGoesOn) {
  // A level that is no number cannot go into KATERUR.
  server.answers[kTerritories] = {territory("40", "", "Тверской район", "3"),
                                  territory("7", "", "x", "уровень"), territory("8", "", "y", "один")};
  dialogs.ok("Ошибка переноса территории").ok("Ошибка переноса территории");
  run();
  EXPECT_EQ(territoriesBuilt(), QStringList({"40||Тверской район|3"}));
  EXPECT_EQ(authoritiesBuilt().size(), 2);
}

// Through the real ODBC layer: a data source that is not set up is named in
// the box, and neither a box nor a file of the run holds the password. (The
// sandbox loads the extension as every other of this program: the process
// has one ODBC set-up.)
TEST_F(ReferenceTables, AnUnknownDataSourceThroughOdbcIsNamedAndThePasswordIsNowhere) {
  OdbcSandbox sandbox{QStringLiteral(ROSTERRA_SERVER_FUNCTIONS)};
  platform::setExternalDatabaseFactory({});
  dialogs.ok("Не удалось подключиться к базе ELECT или сделать выборку.");
  run("s3cret-odbc");
  EXPECT_FALSE(platform::files::fileExists(QStringLiteral("c:\\makedist\\lists\\CLSign.dbf")));
  expectNoFileHolds(drive.root(), "s3cret-odbc");
}

namespace {

// The external server as a SQLite file behind an ODBC data source: the two
// source tables, and the server's DECODE, NVL and TO_NUMBER from an extension
// the driver loads. pl_gette's ROWNUM column answers the selection's
// "ROWNUM = 1".
class ReferenceTablesThroughOdbc : public ReferenceTables {
protected:
  void SetUp() override {
    ReferenceTables::SetUp();
    platform::setExternalDatabaseFactory({});
    sql("CREATE TABLE pl_gette (vrnte TEXT, kterur INTEGER, namte TEXT, numur INTEGER, kodim1 INTEGER, "
        "kodim2 INTEGER, ROWNUM INTEGER DEFAULT 1)");
    sql("CREATE TABLE ovdol (vrnatd TEXT, orgvlnam TEXT, kodpalat INTEGER, urpoln TEXT, prretro INTEGER)");
    // A region, two districts, their settlements, a settlement whose district
    // is missing.
    sql("INSERT INTO pl_gette (vrnte, kterur, namte, numur, kodim1, kodim2) VALUES "
        "('100', 2, 'Тверская область', 1, 1, 0), ('200', 3, 'Тверской район', 2, 1, 1), "
        "('201', 5, 'Ильинское поселение', 3, 1, 1), ('210', 4, 'Город Зелёный', 2, 1, 2), "
        "('211', 6, 'Посёлок Лесной', 3, 1, 2), ('300', 5, 'Д''Артаньяновка', 3, 9, 9)");
    sql("INSERT INTO ovdol VALUES "
        "('200', 'Глава Тверского района', 1001000591192, '3', NULL), "
        "('201', 'Совет Ильинского поселения', 1001000591193, '4', 0), "
        "('210', 'Глава города', 1001000591192, '2', 0), "
        "('211', 'Совет посёлка прежнего созыва', 5, '5', 1), "
        "('999', 'Совет чужой территории', 5, '5', 0), "
        "('300', 'Совет д''Артаньяновки', 5, '10', 0), "
        "('100', 'Губернатор', 1001000591192, '7', 0)");
  }

  void sql(const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(sandbox.database().toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  void runOn(const char* source, const char* password) {
    auto SpravCreate = library.resolveAs<tablard::SpravCreateProc>(tablard::kSpravCreate);
    SpravCreate(source, "reader", password);
  }

  OdbcSandbox sandbox{QStringLiteral(ROSTERRA_SERVER_FUNCTIONS)};
};

} // namespace

// The territories above level 2 in code order, levels 3 and 4 without a
// district, higher ones with theirs (empty when it is missing); the
// authorities of those territories whose level is over 2 and that are not
// retired, the heads of municipalities of kind "1". A second run starts from
// the empty templates again.
TEST_F(ReferenceTablesThroughOdbc, TheSelectionsRunOnTheServerAndFillBothTables) {
  for (int round = 0; round < 2; ++round) {
    runOn(OdbcSandbox::kSource, "s3cret-odbc");
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_EQ(territoriesBuilt(),
              QStringList({"200||Тверской район|3", "201|200|Ильинское поселение|5", "210||Город Зелёный|4",
                           "211|210|Посёлок Лесной|6", "300||Д'Артаньяновка|5"}));
    EXPECT_EQ(authoritiesBuilt(),
              QStringList({"200|Глава Тверского района|1", "201|Совет Ильинского поселения|2",
                           "300|Совет д'Артаньяновки|2", "100|Губернатор|1"}));
  }
  for (const QString& root : {drive.root(), sandbox.folder()})
    expectNoFileHolds(root, "s3cret-odbc");
}

TEST_F(ReferenceTablesThroughOdbc, NoTerritoriesIsToldAndTheAuthoritiesAreBuiltAllTheSame) {
  sql("DELETE FROM pl_gette WHERE kterur > 2");
  dialogs.ok("Количество переносимых территорий - 0");
  runOn(OdbcSandbox::kSource, "s3cret-odbc");
  EXPECT_EQ(territoriesBuilt(), QStringList());
  EXPECT_EQ(authoritiesBuilt(), QStringList({"100|Губернатор|1"}));
}

// A password that would name another database in the connection is refused
// as any failed connection is: nothing is opened or created there, and the
// tables stay as they were.
TEST_F(ReferenceTablesThroughOdbc, APasswordThatWouldNameAnotherDatabaseIsAFailedConnection) {
  runOn(OdbcSandbox::kSource, "s3cret-odbc");
  const QStringList territories = territoriesBuilt();
  ASSERT_FALSE(territories.isEmpty());
  const QByteArray other = QFile::encodeName(sandbox.folder() + QStringLiteral("/other.db"));
  dialogs.ok("Не удалось подключиться к базе rosterra-sqlite или сделать выборку.");
  runOn(OdbcSandbox::kSource, QByteArray("x;Database=" + other).constData());
  dialogs.verify();
  EXPECT_FALSE(QFile::exists(QFile::decodeName(other)));
  EXPECT_FALSE(QFile::exists(QFile::decodeName(other + "}")));
  EXPECT_EQ(territoriesBuilt(), territories);
}
