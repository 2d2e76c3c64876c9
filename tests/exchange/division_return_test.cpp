// A divided list's way back: the main machine (base1) divides, the carrier
// (base2, once a copy of the main base, so its other tables are stale copies
// of the whole list's) sets itself up from the medium, edits its part and
// writes its data medium, the main machine edits what it holds meanwhile and
// imports the medium. Every medium is written and read by the real
// commands, through the archiver scripts and arj.
#include "exchange/divide.h"
#include "exchange/groupdivision.h"
#include "exchange/import.h"
#include "exchange/media.h"

#include "engine/settings.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "support/media_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace files = platform::files;

namespace {

const QString kMedium = QStringLiteral("A:\\");
const QString kOriginal = QStringLiteral("исходная");
const QString kMain = QStringLiteral("главная");
const QString kCarrier = QStringLiteral("с носителя");
const QString kBeforeDivision = QStringLiteral("до деления");
const QString kAddedBeforeDivision = QStringLiteral("добавлена до деления");
const QStringList kPersonsTables{"persons.dbf", "upersons.dbf", "rupersons.dbf", "dpersons.dbf"};
const QStringList kDeclarationTables{"income.dbf", "property.dbf"};
const QStringList kAllTables = kPersonsTables + kDeclarationTables;

// The field an edit marks in a table's rows.
QString markField(const QString& table) {
  return kPersonsTables.contains(table) ? QStringLiteral("JPOS") : QStringLiteral("ADD");
}

struct Division {
  const char* what;
  std::function<void(tdbengine&, const exchange::MediumChooser&)> divide; // on the main machine
  QString part;                                                           // the table handed out
  QStringList partCodes;                                                  // its persons
};

class DivisionReturnTest : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives();
    makeTwoCampaigns(
        {"log", "plist", "p2list", "ulist", "account", "income", "opaper", "stock", "property", "carz"},
        "[defaults]\r\nname=Выборы депутатов\r\nvtype=1\r\nvsys=1\r\nurovproved=1\r\n");
    dialogs.verify();
  }

  void onMachine(int n) { engine->SwitchCampaign(n); }

  // The first chooser answers the medium, every later one is cancelled.
  exchange::MediumChooser firstPartOnly() {
    return [asked = 0](const QString&) mutable { return asked++ == 0 ? kMedium : QString(); };
  }

  // The main machine's list before the division: three candidates in two
  // regional groups with their declarations, two representatives, two of
  // the regional branches and a trusted person, each row marked original.
  void makeMainBase() {
    onMachine(1);
    writeText("base1\\list\\regroups.ini", "[regroups]\r\nСеверная=\r\nЮжная=\r\n");
    table("union", "a", "union.dbf", {{{"CONFNAME", "Партия"}}});
    table("plist", "a", "persons.dbf",
          {{{"PERSONCODE", "K1"}, {"LAST_NAME", "Андреев"}, {"FIRST_NAME", "Пётр"}, {"JPOS", kOriginal}},
           {{"PERSONCODE", "K2"}, {"LAST_NAME", "Борисов"}, {"FIRST_NAME", "Иван"}, {"JPOS", kOriginal}},
           {{"PERSONCODE", "K3"}, {"LAST_NAME", "Волков"}, {"FIRST_NAME", "Олег"}, {"JPOS", kOriginal}}});
    table("p2list", "a", "p2list.dbf",
          {{{"PERSONCODE", "K1"}, {"RGNUM", "1"}, {"LNUM", "1"}},
           {{"PERSONCODE", "K2"}, {"RGNUM", "2"}, {"LNUM", "1"}},
           {{"PERSONCODE", "K3"}, {"RGNUM", "2"}, {"LNUM", "2"}}});
    table("ulist", "a", "upersons.dbf",
          {{{"PERSONCODE", "U1"}, {"LAST_NAME", "Громов"}, {"FIRST_NAME", "Ян"}, {"JPOS", kOriginal}},
           {{"PERSONCODE", "U2"}, {"LAST_NAME", "Дёмин"}, {"FIRST_NAME", "Лев"}, {"JPOS", kOriginal}}});
    table("p2list", "a", "u2list.dbf", {{{"PERSONCODE", "U1"}}, {{"PERSONCODE", "U2"}}});
    table("ulist", "a", "rupersons.dbf",
          {{{"PERSONCODE", "R1"}, {"LAST_NAME", "Жуков"}, {"FIRST_NAME", "Ян"}, {"JPOS", kOriginal}},
           {{"PERSONCODE", "R2"}, {"LAST_NAME", "Зуев"}, {"FIRST_NAME", "Лев"}, {"JPOS", kOriginal}}});
    table("p2list", "a", "ru2list.dbf", {{{"PERSONCODE", "R1"}}, {{"PERSONCODE", "R2"}}});
    table("ulist", "a", "dpersons.dbf",
          {{{"PERSONCODE", "D1"}, {"LAST_NAME", "Егоров"}, {"FIRST_NAME", "Ян"}, {"JPOS", kOriginal}}});
    table("p2list", "a", "d2list.dbf", {{{"PERSONCODE", "D1"}}});
    table("income", "a", "income.dbf",
          {{{"PERSONCODE", "K1"}, {"INCOME_SUM", "100"}, {"ADD", kOriginal}},
           {{"PERSONCODE", "K1"}, {"INCOME_SUM", "110"}, {"ADD", kOriginal}},
           {{"PERSONCODE", "K2"}, {"INCOME_SUM", "200"}, {"ADD", kOriginal}},
           {{"PERSONCODE", "K2"}, {"INCOME_SUM", "210"}, {"ADD", kOriginal}},
           {{"PERSONCODE", "K2"}, {"INCOME_SUM", "220"}, {"ADD", kOriginal}},
           {{"PERSONCODE", "K3"}, {"INCOME_SUM", "300"}, {"ADD", kOriginal}}});
    table("property", "a", "property.dbf",
          {{{"PERSONCODE", "K1"}, {"RNUM", "1"}, {"ADD", kOriginal}},
           {{"PERSONCODE", "K2"}, {"RNUM", "1"}, {"ADD", kOriginal}},
           {{"PERSONCODE", "K2"}, {"RNUM", "2"}, {"ADD", kOriginal}}});
    for (const char* name : {"account", "opaper", "stock", "carz"})
      table(name, "a", QString(name) + ".dbf");
  }

  // The carrier begins as a copy of the main base.
  void copyMainBaseToCarrier() {
    const QString from = drive.host(winPath("base1\\actual"));
    const QString to = drive.host(winPath("base2\\actual"));
    for (const QString& name : QDir(to).entryList(QDir::Files))
      QFile::remove(to + "/" + name);
    for (const QString& name : QDir(from).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
  }

  void clearMedium() {
    for (const QString& name : QDir(drive.host(kMedium)).entryList(QDir::Files))
      QFile::remove(drive.host(kMedium) + "/" + name);
  }

  // The carrier begins as a copy of the main base, then takes the first part's
  // set-up medium; the test goes on on the carrier.
  void divideAndSetUpCarrier(const Division& division) {
    copyMainBaseToCarrier();
    clearMedium();
    dialogs.ok(exchange::kSetupDone);
    division.divide(*engine, firstPartOnly());
    onMachine(2);
    ASSERT_TRUE(exchange::ReadDistributedSetupMedium(*engine, [](const QString&) { return kMedium; }));
  }

  // Sets the field of the rows whose person the test picks.
  void changeRows(const QString& table, const std::function<bool(const QString& code)>& picked,
                  const QString& field, const QString& value) {
    platform::Table t(path("a", table));
    t.open();
    for (t.first(); !t.eof(); t.next()) {
      if (!picked(t.fieldByName("PERSONCODE")->asString().trimmed())) continue;
      t.edit();
      t.fieldByName(field)->setAsString(value);
      t.post();
    }
  }
  // Deletes the rows whose person and mark the test picks.
  void deleteRows(const QString& table,
                  const std::function<bool(const QString& code, const QString& mark)>& picked) {
    platform::Table t(path("a", table));
    t.open();
    t.first();
    while (!t.eof()) {
      if (picked(t.fieldByName("PERSONCODE")->asString().trimmed(),
                 t.fieldByName(markField(table))->asString()))
        t.deleteRecord();
      else
        t.next();
    }
  }

  // Deletes every row of the person.
  void deletePerson(const QString& table, const QString& code) {
    platform::Table t(path("a", table));
    t.open();
    t.first();
    while (!t.eof()) {
      if (t.fieldByName("PERSONCODE")->asString().trimmed() == code)
        t.deleteRecord();
      else
        t.next();
    }
  }
  // The carrier enters a person of its own into its part's table.
  void enterOwnPerson(const QString& table) {
    platform::Table own(path("a", table));
    own.open();
    own.append();
    for (const auto& [field, value] : {std::pair<const char*, QString>{"PERSONCODE", "N1"},
                                       {"LAST_NAME", "Новиков"},
                                       {"FIRST_NAME", "Ян"},
                                       {"JPOS", kCarrier}})
      own.fieldByName(field)->setAsString(value);
    own.post();
  }

  QStringList marked(const QString& table) {
    return rows(path("a", table), {"PERSONCODE", markField(table)});
  }
  static QStringList of(const QStringList& rows, const std::function<bool(const QString&)>& picked) {
    QStringList result;
    for (const QString& row : rows)
      if (picked(row.section('|', 0, 0))) result << row;
    return result;
  }
};

// Every kind of division, each handing out the first of two parts.
QList<Division> divisions() {
  return {
      {"candidates' alphabetical division",
       [](tdbengine& e, const exchange::MediumChooser& c) { exchange::DivideCandidates(e, c, "p", "", 2); },
       "persons.dbf",
       {"K1"}},
      {"representatives' division",
       [](tdbengine& e, const exchange::MediumChooser& c) {
         exchange::DivideRepresentatives(e, c, "u", "u", 2);
       },
       "upersons.dbf",
       {"U1"}},
      {"regional branches' representatives, their table travelling under its short name",
       [](tdbengine& e, const exchange::MediumChooser& c) {
         exchange::DivideRepresentatives(e, c, "u", "ru", 2);
       },
       "rupersons.dbf",
       {"R1"}},
      {"group division",
       [](tdbengine& e, const exchange::MediumChooser& c) {
         exchange::PrepareCarrierMedia(e, c, exchange::LoadGroups(e, e.ListDir()), {{"Первый", {"Южная"}}});
       },
       "persons.dbf",
       {"K2", "K3"}},
  };
}

// After every kind of division: the part's edits arrive, the main machine's
// edits outside the part survive and no table loses a row of a person
// outside the part. A part of candidates takes its persons' declaration rows
// along as the main machine has them at the division, over the carrier's
// older copies: rows the carrier did not touch come back as they were then,
// its edits and additions arrive, a row it deleted is gone; since the carrier
// holds all its part persons' rows, a part person whose rows of a table the
// medium does not carry has none there afterwards.
TEST_F(DivisionReturnTest, OnlyThePartComesBack) {
  for (const Division& division : divisions()) {
    SCOPED_TRACE(division.what);
    const QSet<QString> part(division.partCodes.begin(), division.partCodes.end());
    const auto inPart = [&](const QString& code) { return part.contains(code) || code == "N1"; };
    const bool candidatesPart = division.part == "persons.dbf";
    makeMainBase();
    copyMainBaseToCarrier();
    clearMedium();
    // After the carrier's copy was made, the main machine edits declaration
    // rows of K1 and K2 and adds one to each.
    const auto k1k2 = [](const QString& code) { return code == "K1" || code == "K2"; };
    changeRows("property.dbf", k1k2, "ADD", kBeforeDivision);
    addRows(path("a", "property.dbf"),
            {{{"PERSONCODE", "K1"}, {"RNUM", "9"}, {"ADD", kAddedBeforeDivision}},
             {{"PERSONCODE", "K2"}, {"RNUM", "9"}, {"ADD", kAddedBeforeDivision}}});
    QMap<QString, QStringList> atDivision;
    for (const QString& table : kDeclarationTables)
      atDivision[table] = marked(table);
    dialogs.ok(exchange::kSetupDone);
    division.divide(*engine, firstPartOnly());
    dialogs.verify();

    onMachine(2);
    ASSERT_TRUE(exchange::ReadDistributedSetupMedium(*engine, [](const QString&) { return kMedium; }));
    EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).divisionPart(), division.part);
    // The carrier's declaration tables hold the part's rows as the main
    // machine had them, and nobody else's.
    if (candidatesPart) {
      for (const QString& table : kDeclarationTables)
        EXPECT_EQ(marked(table), of(atDivision[table], inPart)) << table.toStdString();
    }
    // The carrier edits its part and enters a person of its own; of a part
    // person's declaration rows it edits some and deletes others.
    changeRows(division.part, inPart, "JPOS", kCarrier);
    enterOwnPerson(division.part);
    if (candidatesPart) {
      changeRows("income.dbf", inPart, "ADD", kCarrier);
      addRows(path("a", "income.dbf"), {{{"PERSONCODE", "N1"}, {"INCOME_SUM", "900"}, {"ADD", kCarrier}}});
      deleteRows("property.dbf", [&](const QString& code, const QString& mark) {
        return inPart(code) && mark == kBeforeDivision;
      });
    }
    QMap<QString, QStringList> carrier;
    for (const QString& table : kAllTables)
      carrier[table] = marked(table);
    clearMedium();
    dialogs.ok(exchange::kDataDone);
    exchange::WriteDistributedDataMedium(*engine, [](const QString&) { return kMedium; });
    dialogs.verify();
    // A carrier of candidates was set up with all its part persons' rows.
    QStringList general{"auto=divide", "import=yes", "part=" + division.part};
    if (candidatesPart) general << "partrows=yes";
    EXPECT_EQ(platform::IniFile(kMedium + "auto.ini").readSectionValues("general"), general);

    // Meanwhile the main machine edits every row but those of the part's
    // table's part persons, and adds declaration rows for a candidate outside
    // the part and for K3, who has none at the division.
    onMachine(1);
    for (const QString& table : kAllTables) {
      const bool ofThePart = table == division.part;
      changeRows(
          table, [&](const QString& code) { return !ofThePart || !part.contains(code); }, markField(table),
          kMain);
    }
    const QString outsider = part.contains("K3") ? "K1" : "K3";
    addRows(path("a", "income.dbf"), {{{"PERSONCODE", outsider}, {"INCOME_SUM", "1"}, {"ADD", kMain}}});
    addRows(path("a", "property.dbf"), {{{"PERSONCODE", "K3"}, {"RNUM", "7"}, {"ADD", kMain}}});
    QMap<QString, QStringList> main;
    for (const QString& table : kAllTables)
      main[table] = marked(table);

    const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
    EXPECT_EQ(report.last(), "Импорт прошел успешно") << report.join('\n').toStdString();
    for (const QString& table : kAllTables) {
      SCOPED_TRACE(table.toStdString());
      QStringList expected = main[table];
      if (table == division.part) {
        // Its persons as the carrier has them, the new one among them.
        expected =
            of(main[table], [&](const QString& code) { return !part.contains(code); }) + carrier[table];
        EXPECT_EQ(of(carrier[table], inPart).size(), division.partCodes.size() + 1);
      } else if (candidatesPart && kDeclarationTables.contains(table)) {
        // Every part person's rows as the carrier has them, none where it
        // has none; those of everybody else as the main machine has them.
        expected =
            of(main[table], [&](const QString& code) { return !inPart(code); }) + of(carrier[table], inPart);
      }
      // Elsewhere nothing of the carrier's stale copies.
      EXPECT_EQ(marked(table), expected);
    }
    if (candidatesPart) {
      // Of the declaration rows K1 and K2 had at the division, only the ones
      // the carrier kept; the main machine's later edits of them are gone.
      EXPECT_EQ(of(marked("property.dbf"),
                   [&](const QString& code) { return part.contains(code) && code != "K3"; }),
                of(QStringList({"K1|" + kAddedBeforeDivision, "K2|" + kAddedBeforeDivision}), inPart));
    }
  }
}

// A carrier's tables outside its part join as any machine's, so a stale
// carrier brings back persons the main machine deleted after the division:
// the report names them under each table, not those the main base's table
// holds. A carrier of candidates no longer holds other candidates.
TEST_F(DivisionReturnTest, PersonsTheMainMachineDeletedAreNamed) {
  for (const Division& division : divisions()) {
    SCOPED_TRACE(division.what);
    const bool candidatesPart = division.part == "persons.dbf";
    makeMainBase();
    ASSERT_NO_FATAL_FAILURE(divideAndSetUpCarrier(division));
    clearMedium();
    dialogs.ok(exchange::kDataDone);
    exchange::WriteDistributedDataMedium(*engine, [](const QString&) { return kMedium; });
    dialogs.verify();

    // The main machine deletes a trusted person and a candidate outside the part.
    onMachine(1);
    const QString outsider = division.partCodes.contains("K3") ? "K1" : "K3";
    deleteRows("dpersons.dbf", [](const QString& code, const QString&) { return code == "D1"; });
    deleteRows("persons.dbf", [&](const QString& code, const QString&) { return code == outsider; });
    const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
    EXPECT_EQ(report.last(), "Импорт прошел успешно") << report.join('\n').toStdString();
    QStringList named;
    if (!candidatesPart)
      named << ""
            << "<b>В таблицу persons.dbf добавлены персоны, которых в ней на главной машине не было<b>"
            << "<b>(если они удалены на главной машине после разделения, удалите их снова):<b>"
            << (outsider == "K1" ? "Андреев Пётр," : "Волков Олег,");
    named << ""
          << "<b>В таблицу dpersons.dbf добавлены персоны, которых в ней на главной машине не было<b>"
          << "<b>(если они удалены на главной машине после разделения, удалите их снова):<b>"
          << "Егоров Ян,";
    const int from = report.indexOf(named[1]);
    ASSERT_GT(from, 0) << report.join('\n').toStdString();
    EXPECT_EQ(report.mid(from - 1, named.size()), named);
    EXPECT_EQ(report.filter("добавлены персоны").size(), candidatesPart ? 1 : 2);
    // They are back all the same.
    EXPECT_EQ(column(path("a", "dpersons.dbf"), "PERSONCODE"), QStringList({"D1"}));
    EXPECT_EQ(column(path("a", "persons.dbf"), "PERSONCODE").contains(outsider), !candidatesPart);
  }
}

// The persons a report names as added, under each table's heading.
QMap<QString, QStringList> namedAsAdded(const QStringList& report) {
  static const QRegularExpression heading("^<b>В таблицу (\\S+) добавлены персоны");
  QMap<QString, QStringList> named;
  for (int i = 0; i < report.size(); ++i) {
    const QRegularExpressionMatch match = heading.match(report[i]);
    if (!match.hasMatch()) continue;
    QStringList& names = named[match.captured(1)];
    for (int k = i + 2; k < report.size() && !report[k].isEmpty(); ++k)
      names << report[k];
  }
  return named;
}

// A part person whom the main machine deleted after the division comes back
// with the part, since the carrier's rows replace the main machine's; the
// report names him under the part's table and under each declaration table
// that brings his rows, as it names the carrier's new person, but not a part
// person the main machine holds whose rows a table had none of.
TEST_F(DivisionReturnTest, PartPersonsTheMainMachineDeletedAreNamed) {
  QList<Division> all = divisions();
  all << Division{"trusted persons' division, the whole list one part",
                  [](tdbengine& e, const exchange::MediumChooser& c) {
                    exchange::DivideRepresentatives(e, c, "u", "d", 1);
                  },
                  "dpersons.dbf",
                  {"D1"}};
  const QMap<QString, QString> names{{"K1", "Андреев Пётр,"}, {"K2", "Борисов Иван,"}, {"K3", "Волков Олег,"},
                                     {"U1", "Громов Ян,"},    {"R1", "Жуков Ян,"},     {"D1", "Егоров Ян,"}};
  const QString newcomer = "Новиков Ян,";
  for (const Division& division : all) {
    SCOPED_TRACE(division.what);
    const bool candidatesPart = division.part == "persons.dbf";
    const QString deleted = division.partCodes.first();
    const QString prefix = division.part.chopped(QString("persons.dbf").size());
    const QString link = (prefix.isEmpty() ? "p" : prefix) + "2list.dbf";
    makeMainBase();
    // Declaration rows carry their person's names, which name him there.
    for (const QString& table : kDeclarationTables) {
      for (const QString& code : QStringList{"K1", "K2", "K3"}) {
        const auto isCode = [&](const QString& c) { return c == code; };
        changeRows(table, isCode, "LAST_NAME", names.value(code).section(' ', 0, 0));
        changeRows(table, isCode, "FIRST_NAME", names.value(code).section(' ', 1).chopped(1));
      }
    }
    ASSERT_NO_FATAL_FAILURE(divideAndSetUpCarrier(division));
    // The carrier enters a person, and property rows of him and of its last
    // part person (K3 of the group division has none at the main machine).
    enterOwnPerson(division.part);
    if (candidatesPart) {
      const QString last = division.partCodes.last();
      addRows(path("a", "property.dbf"), {{{"PERSONCODE", last},
                                           {"LAST_NAME", names.value(last).section(' ', 0, 0)},
                                           {"FIRST_NAME", names.value(last).section(' ', 1).chopped(1)},
                                           {"RNUM", "8"},
                                           {"ADD", kCarrier}},
                                          {{"PERSONCODE", "N1"},
                                           {"LAST_NAME", "Новиков"},
                                           {"FIRST_NAME", "Ян"},
                                           {"RNUM", "1"},
                                           {"ADD", kCarrier}}});
    }
    clearMedium();
    dialogs.ok(exchange::kDataDone);
    exchange::WriteDistributedDataMedium(*engine, [](const QString&) { return kMedium; });
    dialogs.verify();

    // The main machine deletes a part person with his list place and his
    // declaration rows.
    onMachine(1);
    for (const QString& table : QStringList{division.part, link} + kDeclarationTables)
      deletePerson(table, deleted);
    const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
    EXPECT_EQ(report.last(), "Импорт прошел успешно") << report.join('\n').toStdString();
    QMap<QString, QStringList> expected{{division.part, {names[deleted], newcomer}}};
    if (candidatesPart) {
      expected["income.dbf"] = QStringList{names[deleted]};
      expected["property.dbf"] = QStringList{names[deleted], newcomer};
    }
    EXPECT_EQ(namedAsAdded(report), expected) << report.join('\n').toStdString();
    // He is back all the same, without his list place.
    EXPECT_TRUE(column(path("a", division.part), "PERSONCODE").contains(deleted));
    EXPECT_FALSE(column(path("a", link), "PERSONCODE").contains(deleted));
    if (candidatesPart) {
      EXPECT_FALSE(of(marked("income.dbf"), [&](const QString& code) { return code == deleted; }).isEmpty());
    }
  }
}

// A carrier set up with its part persons' declaration rows holds every row
// of them, so its medium says so and its deletion of a part person's only
// row of a table arrives. A carrier set up from a medium that carried none
// keeps its own older rows, and its medium the rule for them: a part person
// whose rows it does not carry keeps the main machine's.
TEST_F(DivisionReturnTest, ACarrierSetUpWithThePartsRowsPassesItsDeletionsBack) {
  const QList<Division> all = divisions();
  for (const Division& division : {all[0], all[3]}) {
    for (const bool rowsTravel : {true, false}) {
      SCOPED_TRACE(division.what);
      SCOPED_TRACE(rowsTravel ? "set up with the part's rows" : "set up from an older medium");
      const QString first = division.partCodes.first();
      const QString outsider = division.partCodes.contains("K3") ? "K1" : "K3";
      makeMainBase();
      table("stock", "a", "stock.dbf",
            {{{"PERSONCODE", first}, {"ADD", kOriginal}}, {{"PERSONCODE", outsider}, {"ADD", kOriginal}}});
      copyMainBaseToCarrier();
      clearMedium();
      dialogs.ok(exchange::kSetupDone);
      division.divide(*engine, firstPartOnly());
      dialogs.verify();
      if (!rowsTravel) {
        platform::IniFile descriptor(kMedium + "auto.ini");
        for (const QString& table : exchange::kDeclarations)
          descriptor.deleteKey("files", table);
      }

      onMachine(2);
      ASSERT_TRUE(exchange::ReadDistributedSetupMedium(*engine, [](const QString&) { return kMedium; }));
      EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).divisionRowsWhole(), rowsTravel);
      deletePerson("stock.dbf", first);
      clearMedium();
      dialogs.ok(exchange::kDataDone);
      exchange::WriteDistributedDataMedium(*engine, [](const QString&) { return kMedium; });
      dialogs.verify();
      QStringList general{"auto=divide", "import=yes", "part=persons.dbf"};
      if (rowsTravel) general << "partrows=yes";
      EXPECT_EQ(platform::IniFile(kMedium + "auto.ini").readSectionValues("general"), general);
      // The key travels beside the part's name, never as a file.
      EXPECT_FALSE(platform::IniFile(kMedium + "auto.ini").valueExists("files", "partrows"));

      onMachine(1);
      const QStringList report = exchange::ImportFromMedia(*engine, kMedium);
      EXPECT_EQ(report.last(), "Импорт прошел успешно") << report.join('\n').toStdString();
      QStringList expected{outsider + "|" + kOriginal};
      if (!rowsTravel) expected.prepend(first + "|" + kOriginal);
      EXPECT_EQ(marked("stock.dbf"), expected);
    }
  }
}

// Another set-up medium leaves no part behind: the machine's data medium
// then names none.
TEST_F(DivisionReturnTest, AnotherSetUpMediumLeavesNoPart) {
  makeMainBase();
  dialogs.ok(exchange::kSetupDone);
  exchange::DivideRepresentatives(*engine, firstPartOnly(), "u", "d", 1);
  onMachine(2);
  ASSERT_TRUE(exchange::ReadDistributedSetupMedium(*engine, [](const QString&) { return kMedium; }));
  EXPECT_EQ(CampaignSettings(path("l", "settings.ini")).divisionPart(), "dpersons.dbf");
  // A main machine that once held a part itself.
  onMachine(1);
  CampaignSettings(path("l", "settings.ini")).setDivisionPart("upersons.dbf");
  CampaignSettings(path("l", "settings.ini")).setDivisionRowsWhole(true);
  dialogs.ok(exchange::kSetupDone);
  exchange::WriteDistributedSetupMedium(*engine, [](const QString&) { return kMedium; });
  onMachine(2);
  ASSERT_TRUE(exchange::ReadDistributedSetupMedium(*engine, [](const QString&) { return kMedium; }));
  EXPECT_FALSE(platform::IniFile(path("l", "settings.ini")).valueExists("defaults", "part"));
  EXPECT_FALSE(platform::IniFile(path("l", "settings.ini")).valueExists("defaults", "partrows"));
  CampaignSettings(path("l", "settings.ini")).setMachineRole("divide");
  dialogs.ok(exchange::kDataDone);
  exchange::WriteDistributedDataMedium(*engine, [](const QString&) { return kMedium; });
  dialogs.verify();
  EXPECT_EQ(platform::IniFile(kMedium + "auto.ini").readSectionValues("general"),
            QStringList({"auto=divide", "import=yes"}));
}

} // namespace
