// The import of another machine's data medium on two campaign folders of one
// drive C: (the main machine in base1, the other machine in base2), the medium
// on drive A:, through the real archiver scripts and arj.
#include "exchange/import.h"

#include "engine/settings.h"
#include "exchange/media.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "support/locked_file.h"
#include "support/media_fixture.h"
#include "support/recording_office.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <unistd.h>

namespace files = platform::files;

namespace {

const QString kMedium = QStringLiteral("A:\\");
const QStringList kPersonsTables{"persons",  "account", "income",   "opaper",    "stock",
                                 "property", "carz",    "upersons", "rupersons", "dpersons"};

QString schemaOf(const QString& table) {
  if (table == "persons") return "plist";
  if (table.endsWith("persons")) return "ulist";
  return table;
}

class ImportTest : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives();
    makeTwoCampaigns({"log", "plist", "ulist", "account", "income", "opaper", "stock", "property", "carz"},
                     "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    dialogs.verify();
  }

  exchange::MediumChooser choose() {
    return [](const QString&) { return kMedium; };
  }
  void onMachine(int n) { engine->SwitchCampaign(n); }
  // Every table of a distributed-input data medium, empty unless given rows.
  void makeAllTables() {
    for (const QString& name : kPersonsTables)
      if (!files::fileExists(path("a", name + ".dbf"))) table(schemaOf(name), "a", name + ".dbf");
  }
  // A snapshot of every table and memo file of the actual folder.
  QMap<QString, QByteArray> actualFiles() {
    QMap<QString, QByteArray> result;
    for (const QString& name : files::listFiles(engine->PathOf("a", ""), "*.db?"))
      result[name] = files::readFile(path("a", name));
    return result;
  }
  // The other machine set up from the main machine's medium, its data medium
  // written onto drive A:.
  void otherMachineWritesItsData() {
    onMachine(1);
    table("union", "a", "union.dbf", {{{"CONFNAME", "Партия"}}});
    dialogs.ok(exchange::kSetupDone);
    exchange::WriteDistributedSetupMedium(*engine, choose());
    onMachine(2);
    EXPECT_TRUE(exchange::ReadDistributedSetupMedium(*engine, choose()));
    table("plist", "a", "persons.dbf",
          {{{"PERSONCODE", "K1"},
            {"LAST_NAME", "Орлов"},
            {"FIRST_NAME", "Олег"},
            {"MID_NAME", "Ильич"},
            {"DATE_BIRTH", "01.02.1970"}},
           {{"PERSONCODE", "K2"},
            {"LAST_NAME", "Соколов"},
            {"FIRST_NAME", "Семён"},
            {"MID_NAME", "Ильич"},
            {"DATE_BIRTH", "03.03.1980"},
            {"UINFO", "Член совета"}},
           {{"PERSONCODE", "K3"},
            {"LAST_NAME", "Ли"},
            {"FIRST_NAME", "Ан"},
            {"DATE_BIRTH", "05.05.1990"},
            {"GINFO", "Инженер"}}});
    table("account", "a", "account.dbf",
          {{{"PERSONCODE", "K1"}, {"LAST_NAME", "Орлов"}, {"BANKNAME", "Банк Б"}},
           {{"PERSONCODE", "K2"}, {"LAST_NAME", "Соколов"}, {"BANKNAME", "Банк В"}}});
    makeAllTables();
    dialogs.ok(exchange::kDataDone);
    exchange::WriteDistributedDataMedium(*engine, choose());
    dialogs.verify();
    onMachine(1);
  }
  // The machine that held a part of a divided list writes its data medium
  // (the campaign's electoral system vsys), then the main machine is back.
  void dividedPartWritesItsData(int vsys) {
    dialogs.ok(exchange::kDataDone);
    exchange::WriteTransferMedium(*engine,
                                  {"divide", "yes", exchange::DistributedDataFiles(1, vsys, 1, false), false,
                                   false, exchange::kDataDone, 200},
                                  kMedium);
    onMachine(1);
  }
  void mainMachineHasItsPersons() {
    table("plist", "a", "persons.dbf",
          {{{"PERSONCODE", "K1"},
            {"LAST_NAME", "Орлов"},
            {"FIRST_NAME", "Олег"},
            {"MID_NAME", "Ильич"},
            {"DATE_BIRTH", "01.02.1970"},
            {"UINFO", "Главная"}},
           {{"PERSONCODE", "K9"},
            {"LAST_NAME", "Соколов"},
            {"FIRST_NAME", "Семён"},
            {"MID_NAME", "Ильич"},
            {"DATE_BIRTH", "04.04.1984"}}});
    table("account", "a", "account.dbf",
          {{{"PERSONCODE", "K1"}, {"LAST_NAME", "Орлов"}, {"BANKNAME", "Банк А"}}});
  }
};

TEST_F(ImportTest, OtherMachinesPersonsJoinTheMainBase) {
  mainMachineHasItsPersons();
  otherMachineWritesItsData();
  ASSERT_TRUE(exchange::IsImportableMedium(*engine, kMedium));
  const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
  EXPECT_EQ(
      report,
      QStringList({"<b>Импортирование сведений<b>",
                   "",
                   "<b>Импортирование кандидатов по пропорциональной системе<b>",
                   "",
                   "В импортируемых сведениях присутствуют записи для кандидата",
                   "Орлов Олег Ильич, 01.02.1970",
                   "3 из 4 ключевых полей этого кандидата совпадают с имеющимся в главной базе кандидатом",
                   "Орлов Олег Ильич, 01.02.1970",
                   "",
                   "",
                   "В импортируемых сведениях присутствуют записи для кандидата",
                   "Соколов Семён Ильич, 03.03.1980",
                   "3 из 4 ключевых полей этого кандидата совпадают с имеющимся в главной базе кандидатом",
                   "Соколов Семён Ильич, 04.04.1984",
                   "",
                   "<b>Сведения о следующих персонах НЕ будут импортированы, так как записи<b>",
                   "<b>с их данными найдены в базе данных главной машины:<b>",
                   "Орлов Олег Ильич, 01.02.1970",
                   "<b>Импортирование сведений об имуществе - денежные средства<b>",
                   "<b>Сведения о следующих персонах НЕ будут импортированы, так как записи<b>",
                   "<b>с их данными найдены в базе данных главной машины:<b>",
                   "Орлов Олег Ильич, 01.02.1970",
                   "",
                   "Импорт прошел успешно"}));
  EXPECT_EQ(rows(path("a", "persons.dbf"), {"PERSONCODE", "LAST_NAME", "UINFO", "GINFO"}),
            QStringList({"K1|Орлов|Главная|", "K9|Соколов||", "K2|Соколов|Член совета|", "K3|Ли||Инженер"}));
  EXPECT_EQ(rows(path("a", "account.dbf"), {"PERSONCODE", "BANKNAME"}),
            QStringList({"K1|Банк А", "K2|Банк В"}));
  // A target that did not exist comes from its template.
  EXPECT_TRUE(files::fileExists(path("a", "dpersons.dbf")));
  EXPECT_TRUE(files::fileExists(path("a", "dpersons.dbt")));
  EXPECT_EQ(column(path("log", "log.dbf"), "ACTN_CODE").filter("205").size(), 1);

  // The same persons sent back by a machine that held a part of a divided list.
  onMachine(2);
  addRows(path("a", "account.dbf"), {{{"PERSONCODE", "K1"}, {"BANKNAME", "Банк Г"}}});
  dividedPartWritesItsData(1);
  const QStringList divided = exchange::ImportFromMedia(*engine, kMedium);
  EXPECT_EQ(divided, QStringList({"<b>Импортирование сведений<b>", "",
                                  "<b>Импортирование кандидатов по пропорциональной системе<b>",
                                  "<b>Импортирование сведений об имуществе - денежные средства<b>", "",
                                  "Импорт прошел успешно"}));
  EXPECT_EQ(rows(path("a", "persons.dbf"), {"PERSONCODE", "UINFO"}),
            QStringList({"K9|", "K1|", "K2|Член совета", "K3|"}));
  EXPECT_EQ(rows(path("a", "account.dbf"), {"PERSONCODE", "BANKNAME"}),
            QStringList({"K1|Банк Б", "K2|Банк В", "K1|Банк Г"}));
}

struct BadMedium {
  const char* what;
  std::function<void()> spoil;
  int boxes;           // boxes shown on the way
  bool refused;        // refused before the import window
  QString reportCause; // the cause under "Импорт не выполнен"
};

TEST_F(ImportTest, BadMediumChangesNoActualTable) {
  QList<BadMedium> cases{
      {"damaged archive", [this] { drive.writeFile(kMedium + "send.arj", "not an archive"); }, 1, false,
       "Архив носителя повреждён или не читается (Архив c:\\Pelvorn\\base1\\arc\\send.arj повреждён: нет "
       "заголовка на месте 0)"},
      {"another campaign",
       [this] { drive.writeFile(kMedium + "settings.ini", "[defaults]\r\nname=Другие выборы\r\n"); }, 1, true,
       ""},
      {"set-up medium",
       [] {
         platform::IniFile descriptor(kMedium + "auto.ini");
         descriptor.writeString("general", "import", "no");
       },
       1, true, ""},
      {"unsound [files] line",
       [] {
         platform::IniFile descriptor(kMedium + "auto.ini");
         descriptor.writeString("files", "persons.dbf", "x");
       },
       0, false, "Недопустимые строки [files] в auto.ini носителя: persons.dbf=x"},
      {"damaged target",
       [this] {
         QByteArray bytes = files::readFile(path("a", "account.dbf"));
         drive.writeFile(path("a", "account.dbf"), bytes.left(40));
       },
       0, false, ""},
  };
  // Permissions bind only an ordinary user.
  if (geteuid() != 0)
    cases.append(
        {"read-only target",
         [this] { QFile::setPermissions(drive.host(path("a", "account.dbf")), QFileDevice::ReadOwner); }, 0,
         false, ""});
  mainMachineHasItsPersons();
  otherMachineWritesItsData();
  const QByteArray account = files::readFile(path("a", "account.dbf"));
  const QString medium = drive.host(kMedium);
  const QString saved = drive.mapDrive(u'S');
  for (const QString& name : QDir(medium).entryList(QDir::Files))
    QFile::copy(medium + "/" + name, saved + "/" + name);
  for (const BadMedium& bad : cases) {
    SCOPED_TRACE(bad.what);
    for (const QString& name : QDir(medium).entryList(QDir::Files))
      QFile::remove(medium + "/" + name);
    for (const QString& name : QDir(saved).entryList(QDir::Files))
      QFile::copy(saved + "/" + name, medium + "/" + name);
    bad.spoil();
    const auto before = actualFiles();
    for (int i = 0; i < bad.boxes; ++i)
      dialogs.ok();
    if (bad.refused) {
      EXPECT_FALSE(exchange::IsImportableMedium(*engine, kMedium));
    } else {
      ASSERT_TRUE(exchange::IsImportableMedium(*engine, kMedium));
      const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
      ASSERT_GE(report.size(), 3);
      EXPECT_EQ(report[report.size() - 2], "Импорт не выполнен");
      if (!bad.reportCause.isEmpty()) {
        EXPECT_EQ(report.last(), bad.reportCause);
      }
      EXPECT_FALSE(report.contains("Импорт прошел успешно"));
    }
    dialogs.verify();
    QFile::setPermissions(drive.host(path("a", "account.dbf")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(actualFiles(), before);
    drive.writeFile(path("a", "account.dbf"), account);
  }
}

// A file of an earlier medium that cannot leave the archive folder would be
// read as this medium's: the import stops before it reads anything.
TEST_F(ImportTest, ALeftFileThatCannotBeDeletedStopsTheImport) {
  mainMachineHasItsPersons();
  otherMachineWritesItsData();
  drive.writeFile(path("arc", "account.dbf"), "earlier medium");
  LockedFile locked(drive.host(path("arc", "account.dbf")));
  if (!locked.locked()) GTEST_SKIP() << "no immutable files here";
  const auto before = actualFiles();
  dialogs.ok("Не удалось удалить файлы из папки c:\\Pelvorn\\base1\\arc\\: account.dbf (" +
             LockedFile::reason() + ")");
  const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
  dialogs.verify();
  EXPECT_EQ(report.mid(report.size() - 2),
            QStringList({"Импорт не выполнен", "Не удалось очистить папку c:\\Pelvorn\\base1\\arc\\"}));
  EXPECT_EQ(actualFiles(), before);
}

TEST_F(ImportTest, LinkTableIsPassedOverAndItsNewPersonsNamed) {
  table(
      "plist", "a", "persons.dbf",
      {{{"PERSONCODE", "K6"}, {"LAST_NAME", "Жуков"}, {"FIRST_NAME", "Пётр"}, {"DATE_BIRTH", "02.02.1982"}}});
  onMachine(2);
  table(
      "plist", "a", "persons.dbf",
      {{{"PERSONCODE", "K5"}, {"LAST_NAME", "Зуев"}, {"FIRST_NAME", "Иван"}, {"DATE_BIRTH", "01.01.1980"}},
       {{"PERSONCODE", "K6"}, {"LAST_NAME", "Жуков"}, {"FIRST_NAME", "Пётр"}, {"DATE_BIRTH", "02.02.1982"}}});
  table("p2list", "a", "p2list.dbf",
        {{{"PERSONCODE", "K5"}, {"LNUM", "1"}}, {{"PERSONCODE", "K6"}, {"LNUM", "2"}}});
  CampaignSettings(path("l", "settings.ini")).setMachineRole("plist");
  dialogs.ok(exchange::kDataDone);
  // The autonomous "plist" machine's data medium lists the link table first.
  exchange::WriteAutonomousDataMedium(*engine, [](const QString&) { return kMedium; });
  onMachine(1);
  EXPECT_EQ(
      exchange::ImportFromMedia(*engine, kMedium),
      QStringList({"<b>Импортирование сведений<b>",
                   "",
                   "<b>Импортирование кандидатов по пропорциональной системе<b>",
                   "",
                   "В импортируемых сведениях присутствуют записи для кандидата",
                   "Жуков Пётр, 02.02.1982",
                   "3 из 4 ключевых полей этого кандидата совпадают с имеющимся в главной базе кандидатом",
                   "Жуков Пётр, 02.02.1982",
                   "",
                   "<b>Сведения о следующих персонах НЕ будут импортированы, так как записи<b>",
                   "<b>с их данными найдены в базе данных главной машины:<b>",
                   "Жуков Пётр, 02.02.1982",
                   "",
                   "Файл account.dbf не найден в архиве носителя и пропущен",
                   "",
                   "Файл income.dbf не найден в архиве носителя и пропущен",
                   "",
                   "Файл opaper.dbf не найден в архиве носителя и пропущен",
                   "",
                   "Файл stock.dbf не найден в архиве носителя и пропущен",
                   "",
                   "Файл property.dbf не найден в архиве носителя и пропущен",
                   "",
                   "Файл carz.dbf не найден в архиве носителя и пропущен",
                   "",
                   "<b>Места в списке (таблица p2list.dbf) в главную базу не переносятся.<b>",
                   "<b>Внесите в список в редакторе списков:<b>",
                   "Зуев Иван, 01.01.1980",
                   "",
                   "Импорт прошел успешно"}));
  EXPECT_EQ(column(path("a", "persons.dbf"), "PERSONCODE"), QStringList({"K6", "K5"}));
  EXPECT_FALSE(files::fileExists(path("a", "p2list.dbf")));
}

// A machine that held a part of a divided list, set up before its data
// media named the part's table, brings its whole declaration tables back,
// rows of persons outside its part among them: those stay as the main
// machine has them since; its persons.dbf is taken as the part.
TEST_F(ImportTest, DivisionMediumReplacesOnlyThePersonsOfItsPart) {
  table("plist", "a", "persons.dbf",
        {{{"PERSONCODE", "K1"}, {"LAST_NAME", "Орлов"}, {"UINFO", "до деления"}},
         {{"PERSONCODE", "K2"}, {"LAST_NAME", "Соколов"}}});
  table("income", "a", "income.dbf",
        {{{"PERSONCODE", "K1"}, {"INCOME_SUM", "100"}}, {{"PERSONCODE", "K2"}, {"INCOME_SUM", "200"}}});
  onMachine(2);
  // The part: K1 only; its declaration table still has K2's row as it was
  // at the division, and a row of a person the main machine does not know.
  table("plist", "a", "persons.dbf",
        {{{"PERSONCODE", "K1"}, {"LAST_NAME", "Орлов"}, {"UINFO", "после деления"}}});
  table("income", "a", "income.dbf",
        {{{"PERSONCODE", "K1"}, {"INCOME_SUM", "150"}},
         {{"PERSONCODE", "K2"}, {"INCOME_SUM", "200"}},
         {{"PERSONCODE", "K3"}, {"INCOME_SUM", "300"}}});
  dividedPartWritesItsData(2);
  // The main machine's edit of K2 after the division.
  table("income", "a", "income.dbf",
        {{{"PERSONCODE", "K1"}, {"INCOME_SUM", "100"}}, {{"PERSONCODE", "K2"}, {"INCOME_SUM", "250"}}});

  const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
  // As for every division medium: no match warnings, no list of persons left
  // out; the person the main machine's table does not hold is named.
  EXPECT_EQ(
      report.filter("<b>"),
      QStringList({"<b>Импортирование сведений<b>",
                   "<b>Импортирование кандидатов по пропорциональной системе<b>",
                   "<b>Импортирование сведений об имуществе - доходы<b>",
                   "<b>В таблицу income.dbf добавлены персоны, которых в ней на главной машине не было<b>",
                   "<b>(если они удалены на главной машине после разделения, удалите их снова):<b>"}));
  EXPECT_EQ(report.last(), "Импорт прошел успешно");
  EXPECT_EQ(rows(path("a", "persons.dbf"), {"PERSONCODE", "UINFO"}),
            QStringList({"K2|", "K1|после деления"}));
  EXPECT_EQ(rows(path("a", "income.dbf"), {"PERSONCODE", "INCOME_SUM"}),
            QStringList({"K2|250", "K1|150", "K3|300"}));
}

// The other machine sends no persons.dbf though its medium lists it: the
// campaign's kind, not the main machine's actual folder, says whether the
// campaign keeps one. An association's campaign (a missing kind reads as one)
// refuses the medium, also after its actual folder was emptied; a candidate
// for a post keeps none and passes it over.
TEST_F(ImportTest, PersonsDbfMissingFromTheArchiveIsDecidedByTheCampaignsKind) {
  struct Campaign {
    const char* what;
    std::function<void()> arrange; // on the main machine
    bool refused;
  };
  const auto kind = [this](int vtype) { CampaignSettings(path("l", "settings.ini")).setVtype(vtype); };
  const QList<Campaign> cases{
      {"an association's campaign keeping its persons", [this] { mainMachineHasItsPersons(); }, true},
      {"an association's campaign whose actual folder was emptied", [] {}, true},
      {"a campaign of no kind",
       [this] { platform::IniFile(path("l", "settings.ini")).deleteKey("defaults", "vtype"); }, true},
      {"a candidate for a post", [&] { kind(0); }, false},
  };
  onMachine(2);
  makeAllTables();
  files::removeFile(path("a", "persons.dbf"));
  files::removeFile(path("a", "persons.dbt"));
  table("account", "a", "account.dbf", {{{"PERSONCODE", "K7"}, {"LAST_NAME", "Незнаев"}}});
  dialogs.ok(exchange::kDataDone);
  exchange::WriteDistributedDataMedium(*engine, choose());
  dialogs.verify();
  ASSERT_TRUE(platform::IniFile(kMedium + "auto.ini").valueExists("files", "persons.dbf"));
  for (const Campaign& c : cases) {
    SCOPED_TRACE(c.what);
    onMachine(1);
    for (const QString& name : files::listFiles(engine->PathOf("a", ""), "*.db?"))
      files::removeFile(path("a", name));
    kind(1);
    c.arrange();
    const auto before = actualFiles();
    const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
    if (c.refused) {
      EXPECT_EQ(report.mid(report.size() - 2),
                QStringList({"Импорт не выполнен", "Таблица persons.dbf носителя не объединена: её нет в "
                                                   "архиве носителя, хотя auto.ini её называет"}));
      EXPECT_EQ(actualFiles(), before);
    } else {
      EXPECT_EQ(
          report.mid(2, 2),
          QStringList({"", "Таблица persons.dbf в этой избирательной кампании не ведётся и пропущена"}));
      EXPECT_EQ(report.last(), "Импорт прошел успешно");
      EXPECT_EQ(column(path("a", "account.dbf"), "PERSONCODE"), QStringList({"K7"}));
    }
  }
}

TEST_F(ImportTest, WithoutAMediumNothingIsLookedUp) {
  drive.writeFile(winPath("auto.ini"), "[general]\r\nimport=yes\r\n");
  dialogs.ok("Информация для импорта на представленной дискете не найдена!");
  EXPECT_TRUE(exchange::ImportFromMedia(*engine, "").isEmpty());
}

// A governor election (the demonstration's campaign 2 on both machines, its
// entered data on the main one): the candidate and the family are in
// jlist.dbf, so neither machine keeps persons.dbf, which the data medium
// lists all the same.
class GovernorImportTest : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives();
    QFile settings(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/settings2.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    makeTwoCampaigns({"log", "plist", "ulist", "account", "income", "opaper", "stock", "property", "carz"},
                     platform::fromCp1251(settings.readAll()));
    const QDir demo(QStringLiteral(ROSTERRA_BINARY_DIR "/data/demo/base2"));
    const QString actual = drive.host(winPath("base1\\actual"));
    for (const QString& name : demo.entryList({"*.dbf", "*.dbt"}, QDir::Files)) {
      ASSERT_TRUE(QFile::copy(demo.filePath(name), actual + "/" + name)) << name.toStdString();
      QFile::setPermissions(actual + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
    }
    dialogs.verify();
  }
  void onMachine(int n) { engine->SwitchCampaign(n); }
};

TEST_F(GovernorImportTest, TheOtherMachinesEntriesArriveWithoutPersonsDbf) {
  const auto choose = [](const QString&) { return kMedium; };
  ASSERT_FALSE(files::fileExists(path("a", "persons.dbf")));
  dialogs.ok(exchange::kSetupDone);
  exchange::WriteDistributedSetupMedium(*engine, choose);
  onMachine(2);
  ASSERT_TRUE(exchange::ReadDistributedSetupMedium(*engine, choose));
  // The other machine enters a representative, a trusted person of the
  // candidate and declaration rows of the candidate and his wife, whom it
  // knows from the family list it was set up with.
  const QStringList family = column(path("a", "jlist.dbf"), "PERSONCODE");
  ASSERT_EQ(family.size(), 3);
  const QString& husband = family[0];
  const QString& wife = family[1];
  table("ulist", "a", "upersons.dbf",
        {{{"PERSONCODE", "U9"},
          {"LAST_NAME", "Лебедев"},
          {"FIRST_NAME", "Антон"},
          {"MID_NAME", "Сергеевич"},
          {"DATE_BIRTH", "11.11.1985"}}});
  table("ulist", "a", "kdpersons.dbf",
        {{{"PERSONCODE", "T9"},
          {"LAST_NAME", "Фомина"},
          {"FIRST_NAME", "Вера"},
          {"MID_NAME", "Павловна"},
          {"DATE_BIRTH", "07.07.1977"}}});
  // The main machine has stock rows of the wife only, opaper rows of the
  // candidate only, property rows of both.
  table("stock", "a", "stock.dbf",
        {{{"PERSONCODE", husband},
          {"LAST_NAME", "Рябинин"},
          {"FIRST_NAME", "Олег"},
          {"MID_NAME", "Владимирович"},
          {"DATE_BIRTH", "19.03.1971"},
          {"ONAME", "АО Волга"}}});
  table("opaper", "a", "opaper.dbf",
        {{{"PERSONCODE", wife},
          {"LAST_NAME", "Рябинина"},
          {"FIRST_NAME", "Екатерина"},
          {"MID_NAME", "Юрьевна"},
          {"DATE_BIRTH", "02.08.1974"},
          {"OPMAKER", "ПАО Верфь"}}});
  table("property", "a", "property.dbf",
        {{{"PERSONCODE", husband},
          {"LAST_NAME", "Рябинин"},
          {"FIRST_NAME", "Олег"},
          {"MID_NAME", "Владимирович"},
          {"DATE_BIRTH", "19.03.1971"},
          {"RTYPE", "дача"}},
         {{"PERSONCODE", wife},
          {"LAST_NAME", "Рябинина"},
          {"FIRST_NAME", "Екатерина"},
          {"MID_NAME", "Юрьевна"},
          {"DATE_BIRTH", "02.08.1974"},
          {"RTYPE", "квартира"}}});
  dialogs.ok(exchange::kDataDone);
  exchange::WriteDistributedDataMedium(*engine, choose);
  dialogs.verify();
  ASSERT_TRUE(platform::IniFile(kMedium + "auto.ini").valueExists("files", "persons.dbf"));

  onMachine(1);
  const QStringList propertyBefore = rows(path("a", "property.dbf"), {"PERSONCODE", "RTYPE"});
  ASSERT_TRUE(exchange::IsImportableMedium(*engine, kMedium));
  const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
  // The tables the other machine has not are passed over, persons.dbf among
  // them; the property rows of the candidate and his wife are dropped, named
  // as the main machine has them.
  EXPECT_EQ(report, QStringList({"<b>Импортирование сведений<b>",
                                 "",
                                 "",
                                 "Таблица persons.dbf в этой избирательной кампании не ведётся и пропущена",
                                 "",
                                 "Файл account.dbf не найден в архиве носителя и пропущен",
                                 "",
                                 "Файл income.dbf не найден в архиве носителя и пропущен",
                                 "<b>Импортирование сведений об имуществе - ценные бумаги<b>",
                                 "<b>Импортирование сведений об имуществе - акции<b>",
                                 "<b>Импортирование сведений об имуществе - недвижимость<b>",
                                 "<b>Сведения о следующих персонах НЕ будут импортированы, так как записи<b>",
                                 "<b>с их данными найдены в базе данных главной машины:<b>",
                                 "Рябинин Олег Владимирович, 19.03.1971",
                                 "Рябинина Екатерина Юрьевна, 02.08.1974",
                                 "",
                                 "Файл carz.dbf не найден в архиве носителя и пропущен",
                                 "<b>Импортирование уполномоченных представителей<b>",
                                 "",
                                 "Файл dpersons.dbf не найден в архиве носителя и пропущен",
                                 "<b>Импортирование доверенных лиц кандидата на должность<b>",
                                 "",
                                 "Импорт прошел успешно"}));
  EXPECT_FALSE(files::fileExists(path("a", "persons.dbf")));
  EXPECT_TRUE(column(path("a", "upersons.dbf"), "PERSONCODE").contains("U9"));
  EXPECT_TRUE(column(path("a", "kdpersons.dbf"), "PERSONCODE").contains("T9"));
  EXPECT_TRUE(column(path("a", "stock.dbf"), "ONAME").contains("АО Волга"));
  EXPECT_TRUE(column(path("a", "opaper.dbf"), "OPMAKER").contains("ПАО Верфь"));
  EXPECT_EQ(rows(path("a", "property.dbf"), {"PERSONCODE", "RTYPE"}), propertyBefore);
}

} // namespace
