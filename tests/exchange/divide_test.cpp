// The alphabetical division of a list: the part arithmetic, the operator's
// answer, and the media written through the real archiver scripts and arj.
#include "exchange/divide.h"

#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "support/locked_file.h"
#include "support/media_fixture.h"

#include <QDir>
#include <QFile>
#include <limits>

namespace files = platform::files;

namespace {

TEST(PartSizes, LastPartTakesTheRemainder) {
  const QList<std::tuple<int, int, QList<int>>> cases{
      {10, 3, {3, 3, 4}}, {3, 5, {0, 0, 0, 0, 3}}, {7, 1, {7}}, {11, 3, {3, 3, 5}}};
  for (const auto& [count, n, sizes] : cases)
    EXPECT_EQ(exchange::PartSizes(count, n), sizes) << count << "/" << n;
}

class DivideTest : public MediaFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    mapMediaDrives({u'A', u'B'});
    for (const char* folder : {"arc", "log"})
      QDir().mkpath(drive.host(winPath(QStringLiteral("base1\\%1").arg(QLatin1String(folder)))));
    for (const char* schema : {"plist", "ulist", "account", "income", "opaper", "stock", "property", "carz"})
      copyTemplate(schema, QStringLiteral("base1\\clean\\%1.dbf").arg(QLatin1String(schema)));
    writeText("base1\\list\\settings.ini", "[defaults]\r\nname=Выборы\r\nvtype=1\r\n");
    writeText("base1\\list\\regroups.ini", "[regroups]\r\nСеверная=\r\n");
    table("union", "a", "union.dbf", {{{"CONFNAME", "Партия"}}});
    dialogs.verify();
  }

  // A chooser answering the folders in turn.
  exchange::MediumChooser choose(QStringList folders) {
    return [this, folders](const QString&) mutable {
      ++asked;
      return folders.isEmpty() ? QString() : folders.takeFirst();
    };
  }
  // The files of a medium's archive, unpacked into a folder of their own.
  QString unpack(const QString& medium) {
    const QString folder = drive.mapDrive(u'X');
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::copy(platform::toHostPath(medium + "send.arj"), folder + "/send.arj");
    EXPECT_TRUE(exchange::RunAndWait({"/bin/sh", QString(ROSTERRA_BINARY_DIR "/bin/unpack.bat"), folder}));
    QFile::remove(folder + "/send.arj");
    return folder;
  }
  QStringList archive(const QString& medium) {
    return QDir(unpack(medium)).entryList(QDir::Files, QDir::Name);
  }
  QStringList lastNames(const QString& medium, const QString& table) {
    unpack(medium);
    return column("X:\\" + table, "LAST_NAME");
  }
  QStringList journal208() { return column(winPath("base1\\log\\log.dbf"), "ACTN_CODE").filter("208"); }

  int asked = 0;
};

TEST_F(DivideTest, PersonsInNameOrderCutIntoPartsACancelledPartSkipped) {
  const QStringList names{"Жуков", "Андреев", "Иванов", "Борисов", "Егоров",
                          "Гусев", "Дьяков",  "Волков", "Зайцев",  "Ёлкин"};
  const QString persons = table("plist", "a", "persons.dbf");
  const QString links = table("p2list", "a", "p2list.dbf");
  for (int i = 0; i < names.size(); ++i) {
    const QString code = QStringLiteral("P%1").arg(i);
    addRows(persons, {{{"PERSONCODE", code}, {"LAST_NAME", names[i]}, {"UINFO", "биография " + names[i]}}});
    addRows(links, {{{"PERSONCODE", code}, {"LNUM", QString::number(i + 1)}}});
  }
  // A link row whose person is missing counts, and shortens the last part.
  addRows(links, {{{"PERSONCODE", "LOST"}}});
  // Declaration rows of persons of every part; the other tables the main
  // machine does not have.
  table("income", "a", "income.dbf",
        {{{"PERSONCODE", "P2"}, {"INCOME_SUM", "21"}},
         {{"PERSONCODE", "P1"}, {"INCOME_SUM", "11"}},
         {{"PERSONCODE", "P4"}, {"INCOME_SUM", "41"}},
         {{"PERSONCODE", "P1"}, {"INCOME_SUM", "12"}}});

  // An earlier medium's branches table, which this machine has none of.
  drive.writeFile("B:\\pubun_p.dbf", "an earlier medium's");

  dialogs.ok(exchange::kSetupDone).ok(exchange::kSetupDone);
  exchange::DivideCandidates(*engine, choose({"A:\\", "", "B:\\"}), "p", "", 3);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(lastNames("A:\\", "persons.dbf"), QStringList({"Андреев", "Борисов", "Волков"}));
  // Each part's medium carries its persons' declaration rows alone, the
  // tables the main machine lacks empty, none left over from another part.
  EXPECT_EQ(rowsInFile("X:\\income.dbf", {"PERSONCODE", "INCOME_SUM"}), QStringList({"P1|11", "P1|12"}));
  EXPECT_EQ(columnInFile("X:\\property.dbf", "PERSONCODE"), QStringList());
  // Part 2 (Гусев, Дьяков, Егоров) is on no medium; part 3 starts at row 6.
  EXPECT_EQ(lastNames("B:\\", "persons.dbf"), QStringList({"Ёлкин", "Жуков", "Зайцев", "Иванов"}));
  EXPECT_EQ(column("X:\\persons.dbf", "UINFO").first(), "биография Ёлкин");
  EXPECT_EQ(rowsInFile("X:\\income.dbf", {"PERSONCODE", "INCOME_SUM"}), QStringList({"P2|21"}));
  EXPECT_EQ(archive("B:\\"),
            QStringList({"account.dbf", "carz.dbf", "income.dbf", "opaper.dbf", "persons.dbf", "persons.dbt",
                         "property.dbf", "regroups.ini", "stock.dbf", "union.dbf"}));
  const platform::IniFile descriptor("B:\\auto.ini");
  EXPECT_EQ(descriptor.readSectionValues("general"), QStringList({"auto=divide", "import=no"}));
  EXPECT_EQ(descriptor.readSectionValues("files"),
            QStringList({"union.dbf=a", "persons.dbf=a", "persons.dbt=a", "regroups.ini=l", "pubun_p.dbf=l",
                         "settings.ini=l", "account.dbf=a", "income.dbf=a", "opaper.dbf=a", "stock.dbf=a",
                         "property.dbf=a", "carz.dbf=a"}));
  EXPECT_TRUE(files::fileExists("B:\\settings.ini"));
  EXPECT_FALSE(files::fileExists("B:\\pubun_p.dbf"));
  // The division changes no table of the main machine.
  EXPECT_FALSE(files::fileExists(path("a", "property.dbf")));
  EXPECT_EQ(journal208().size(), 2);
  // The machine's own role is left alone.
  EXPECT_FALSE(platform::IniFile(path("l", "settings.ini")).valueExists("defaults", "auto"));
}

TEST_F(DivideTest, GroupNumbersTravelAsNumbersABlankOneStaysBlank) {
  const QString persons = table("plist", "a", "persons.dbf");
  const QString links = table("p2list", "a", "p2list.dbf");
  addRows(persons, {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}},
                    {{"PERSONCODE", "P2"}, {"LAST_NAME", "Борисов"}, {"RGNUM", "3"}}});
  addRows(links, {{{"PERSONCODE", "P1"}, {"LNUM", "1"}}, {{"PERSONCODE", "P2"}, {"LNUM", "2"}}});
  dialogs.ok(exchange::kSetupDone);
  exchange::DivideCandidates(*engine, choose({"A:\\"}), "p", "", 1);
  unpack("A:\\");
  EXPECT_EQ(rowsInFile("X:\\persons.dbf", {"LAST_NAME", "RGNUM"}), QStringList({"Андреев|", "Борисов|3"}));
}

TEST_F(DivideTest, RepresentativesTravelUnderShortNamesWithTheHeaderOfTheCampaignKind) {
  for (const auto& [vtype, header] :
       {std::pair{1, QString("union.dbf")}, std::pair{0, QString("pres.dbf")}}) {
    SCOPED_TRACE(vtype);
    writeText("base1\\list\\settings.ini", QStringLiteral("[defaults]\r\nvtype=%1\r\n").arg(vtype));
    if (vtype == 0) table("pres", "a", "pres.dbf", {{{"CONFNAME", "Партия"}}});
    const QString persons =
        table("ulist", "a", "rupersons.dbf", {{{"PERSONCODE", "R1"}, {"LAST_NAME", "Орлов"}}});
    table("p2list", "a", "ru2list.dbf", {{{"PERSONCODE", "R1"}, {"LNUM", "1"}}});
    dialogs.ok(exchange::kSetupDone);
    exchange::DivideRepresentatives(*engine, choose({"A:\\"}), "u", "ru", 1);
    QStringList expected{header, "rpersons.dbf", "rpersons.dbt"};
    expected.sort();
    EXPECT_EQ(archive("A:\\"), expected);
    EXPECT_EQ(platform::IniFile("A:\\auto.ini").readSectionValues("files"),
              QStringList(
                  {header + "=a", "rupersons.dbf=a", "rupersons.dbt=a", "pubun_p.dbf=l", "settings.ini=l"}));
    files::removeFile(path("a", "rupersons.dbf"));
    files::removeFile(path("a", "rupersons.dbt"));
    files::removeFile(path("a", "ru2list.dbf"));
    dialogs.verify();
  }
}

TEST_F(DivideTest, MissingListOrHeaderIsToldAndNothingWritten) {
  dialogs.ok("Список не сформирован!");
  exchange::DivideCandidates(*engine, choose({"A:\\"}), "p", "", 2);
  EXPECT_EQ(dialogs.boxes().value(0).caption, "Ошибка!");
  dialogs.verify();
  table("p2list", "a", "p2list.dbf", {{{"PERSONCODE", "P1"}}, {{"PERSONCODE", "P2"}}});
  files::removeFile(path("a", "union.dbf"));
  // Every part is checked again.
  const QString noUnion = "Не введены сведения об избирательном объединении! Создание носителя невозможно!";
  dialogs.ok(noUnion).ok(noUnion);
  exchange::DivideCandidates(*engine, choose({"A:\\", "A:\\"}), "p", "", 2);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(files::fileExists("A:\\auto.ini"));
}

TEST_F(DivideTest, MoreMediaThanRowsAreRefusedNamingTheLargestCount) {
  const QString persons = table("plist", "a", "persons.dbf");
  const QString links = table("p2list", "a", "p2list.dbf");
  addRows(persons, {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}},
                    {{"PERSONCODE", "P2"}, {"LAST_NAME", "Борисов"}}});
  addRows(links, {{{"PERSONCODE", "P1"}}, {{"PERSONCODE", "P2"}}});
  table("ulist", "a", "dpersons.dbf", {{{"PERSONCODE", "D1"}, {"LAST_NAME", "Орлов"}}});
  table("p2list", "a", "d2list.dbf", {{{"PERSONCODE", "D1"}}});

  // As many media as rows: a folder is asked for each part (none given here).
  exchange::DivideCandidates(*engine, choose({}), "p", "", 2);
  EXPECT_EQ(asked, 2);
  const QList<std::tuple<QString, int, QString>> cases{
      {"p", 3, "Количество носителей не может быть больше числа записей в списке (2)!"},
      {"p", std::numeric_limits<int>::max(),
       "Количество носителей не может быть больше числа записей в списке (2)!"},
      {"d", 2, "Количество носителей не может быть больше числа записей в списке (1)!"}};
  for (const auto& [list, n, box] : cases) {
    asked = 0;
    dialogs.ok(box);
    if (list == "p")
      exchange::DivideCandidates(*engine, choose({"A:\\"}), "p", "", n);
    else
      exchange::DivideRepresentatives(*engine, choose({"A:\\"}), "u", list, n);
    EXPECT_EQ(dialogs.boxes().last().caption, "Ошибка!");
    EXPECT_EQ(asked, 0) << list.toStdString() << " " << n;
    dialogs.verify();
  }
  EXPECT_FALSE(files::fileExists("A:\\auto.ini"));
}

// A part that cannot be written names itself: with the temporary folder
// locked its build finds that first and says so in one box, and a medium
// that refuses the writer is told with the part too; its chooser's caption
// names the part, and the root of a medium drive is written with one
// separator. Every part is tried, and nothing reaches the medium.
TEST_F(DivideTest, APartThatCannotBeWrittenIsNamedInItsBoxes) {
  const QString persons = table("plist", "a", "persons.dbf");
  const QString links = table("p2list", "a", "p2list.dbf");
  addRows(persons, {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}},
                    {{"PERSONCODE", "P2"}, {"LAST_NAME", "Борисов"}}});
  addRows(links, {{{"PERSONCODE", "P1"}}, {{"PERSONCODE", "P2"}}});
  table("ulist", "a", "dpersons.dbf",
        {{{"PERSONCODE", "D1"}, {"LAST_NAME", "Орлов"}}, {{"PERSONCODE", "D2"}, {"LAST_NAME", "Петров"}}});
  table("p2list", "a", "d2list.dbf", {{{"PERSONCODE", "D1"}}, {{"PERSONCODE", "D2"}}});
  QStringList captions;
  // The chooser gives the root of drive A as the folder list box has it.
  const exchange::MediumChooser root = [&captions](const QString& caption) {
    captions << caption;
    return QStringLiteral("A:\\\\");
  };
  const QList<std::pair<const char*, std::function<void()>>> divisions{
      {"candidates", [&] { exchange::DivideCandidates(*engine, root, "p", "", 2); }},
      {"trusted persons", [&] { exchange::DivideRepresentatives(*engine, root, "u", "d", 2); }},
  };
  const QStringList chooserCaptions{"Выбор места сохранения — носитель 1 из 2",
                                    "Выбор места сохранения — носитель 2 из 2"};
  for (const auto& [what, divide] : divisions) {
    SCOPED_TRACE(what);
    captions.clear();
    {
      LockedFile temp(drive.host(path("t", "")));
      if (!temp.locked()) GTEST_SKIP() << "no immutable files here";
      for (const char* part : {"Носитель 1 из 2", "Носитель 2 из 2"})
        dialogs.ok(QString(part) + " не записан:\nНе удалось записать файлы во временную папку " +
                   path("t", "") + ": папка защищена от изменений");
      divide();
      dialogs.verify();
    }
    EXPECT_EQ(captions, chooserCaptions);
    {
      LockedFile medium(drive.host("A:\\"));
      for (const char* part : {"Носитель 1 из 2", "Носитель 2 из 2"})
        dialogs.ok(QString(part) +
                   ": Не удалось записать файлы на носитель A:\\: папка защищена от изменений");
      divide();
      dialogs.verify();
    }
    EXPECT_TRUE(QDir(drive.host("A:\\")).isEmpty());
    EXPECT_EQ(journal208(), QStringList());
  }
}

// A table error while a part is built (here a declaration table of the main
// machine that is no table) is told in that part's box, and the next part's
// chooser follows; nothing reaches a medium and no table of the main machine
// changes.
TEST_F(DivideTest, ATableErrorWhileAPartIsBuiltIsToldInItsBox) {
  const QString persons = table("plist", "a", "persons.dbf");
  const QString links = table("p2list", "a", "p2list.dbf");
  addRows(persons, {{{"PERSONCODE", "P1"}, {"LAST_NAME", "Андреев"}},
                    {{"PERSONCODE", "P2"}, {"LAST_NAME", "Борисов"}}});
  addRows(links, {{{"PERSONCODE", "P1"}}, {{"PERSONCODE", "P2"}}});
  drive.writeFile(path("a", "account.dbf"), "no table");
  const auto folderBytes = [this](const QString& kind) {
    QMap<QString, QByteArray> found;
    for (const QString& name : files::listFiles(path(kind, "")))
      found[name] = files::readFile(path(kind, name));
    return found;
  };
  const auto actual = folderBytes("a");
  const auto list = folderBytes("l");
  dialogs.ok().ok();
  exchange::DivideCandidates(*engine, choose({"A:\\", "B:\\"}), "p", "", 2);
  EXPECT_EQ(asked, 2);
  const QStringList boxes = dialogs.texts();
  ASSERT_EQ(boxes.size(), 2) << boxes.join('\n').toStdString();
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(boxes[k].startsWith(QStringLiteral("Носитель %1 из 2 не записан:\n").arg(k + 1)))
        << boxes[k].toStdString();
    EXPECT_TRUE(boxes[k].contains("account.dbf", Qt::CaseInsensitive)) << boxes[k].toStdString();
  }
  dialogs.verify();
  EXPECT_TRUE(QDir(drive.host("A:\\")).isEmpty());
  EXPECT_TRUE(QDir(drive.host("B:\\")).isEmpty());
  EXPECT_EQ(folderBytes("a"), actual);
  EXPECT_EQ(folderBytes("l"), list);
  EXPECT_EQ(journal208(), QStringList());
}

TEST_F(DivideTest, TheOperatorsAnswer) {
  const QList<std::tuple<std::optional<QString>, std::optional<int>, bool>> cases{
      {QString("3"), 3, false},
      {QString("abc"), std::nullopt, true},
      {QString("0"), std::nullopt, false},
      {QString("-2"), std::nullopt, false},
      {QString(""), std::nullopt, false},
      {std::nullopt, std::nullopt, false}};
  for (const auto& [answer, count, box] : cases) {
    dialogs.input(answer, "Количество носителей");
    if (box) dialogs.ok("Введено не число!");
    EXPECT_EQ(exchange::AskMediaCount(), count) << answer.value_or("<cancel>").toStdString();
    dialogs.verify();
  }
}

} // namespace
