// Person routines: codes, minimum ages, name capitalisation, the Russian-letters
// test, renames, detail copies and the keyboard-layout guard.
#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "support/engine_tables_fixture.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Runs the person routines against real dBase tables and ini files that each test writes into the
// campaign folders through the engine fixture. Most tests build a small table, call one routine
// and read the rows back from the file, so that what counts is what was stored. An identity is
// passed throughout as a list of last name, first name, middle name and birth date, in that order.
// The classes derived from this one add the tables that the rename and detail-copy tests share.
class Routines : public EngineTablesFixture {
protected:
  void flc(const QString& text) { writeText("base1\\list\\flc.ini", text); }
  QString listDir() const { return engine->ListDir(); }
};

// ---- Person codes ----------------------------------------------------------

TEST_F(Routines, CodesHaveTheLengthAskedAndTheAlphabetOnly) {
  const QString alphabet = QString::fromLatin1(kPersonCodeAlphabet);
  ASSERT_EQ(alphabet.size(), 37);
  // A length of 0 must give an empty code; 40 is longer than the alphabet, so letters have to
  // repeat.
  for (int n : {0, 1, 16, 40}) {
    const QString code = GeneratePersonCode(*engine, n);
    EXPECT_EQ(code.size(), n) << n;
    for (QChar c : code)
      EXPECT_TRUE(alphabet.contains(c)) << code.toStdString();
  }
}

TEST_F(Routines, CodesMadeOneAfterAnotherDiffer) {
  QSet<QString> codes;
  for (int i = 0; i < 200; ++i)
    codes.insert(GeneratePersonCode(*engine, 16));
  // A set drops duplicates, so 200 entries mean that no two codes were equal.
  EXPECT_EQ(codes.size(), 200);
}

TEST_F(Routines, ACodeHeldByACampaignTableIsDrawnAgain) {
  struct Case {
    const char* kind;
    const char* table;
    const char* schema;
  };
  // Pairs of folder and table in which a held code must be noticed, both the actual and the
  // temporary folder among them.
  const Case cases[] = {
      {"a", "persons.dbf", "plist"},   {"t", "persons.dbf", "plist"},  {"a", "upersons.dbf", "ulist"},
      {"a", "rupersons.dbf", "ulist"}, {"t", "dpersons.dbf", "ulist"}, {"a", "kdpersons.dbf", "ulist"},
      {"a", "jlist.dbf", "jlist"},     {"t", "jlist.dbf", "jlist"},
  };
  for (const Case& c : cases) {
    // The same seed gives the same sequence. The first two codes are noted, the first is stored in
    // the table, and after seeding again the generator must draw the first, find it taken and
    // return the second.
    SeedPersonCodes(7);
    const QString first = GeneratePersonCode(*engine, 16);
    const QString second = GeneratePersonCode(*engine, 16);
    const QString p = table(c.schema, c.kind, c.table, {{{"PERSONCODE", first}}});
    SeedPersonCodes(7);
    EXPECT_EQ(GeneratePersonCode(*engine, 16), second) << c.kind << " " << c.table;
    // Without the removal the stored code would still be in use in the next round, and that
    // round's first draw would already skip it.
    platform::files::removeFile(p);
  }
  SeedPersonCodes(7);
  const QString first = GeneratePersonCode(*engine, 16);
  SeedPersonCodes(7);
  // With the tables gone the first code is free again, so the refusals above came from the files
  // and not from a memory of codes already given out.
  EXPECT_EQ(GeneratePersonCode(*engine, 16), first); // nothing holds it any more
}

TEST_F(Routines, CodesInUseComeFromTheActualAndTemporaryPersonsTables) {
  // The row with an empty code adds nothing to the result.
  table("plist", "a", "persons.dbf", {{{"PERSONCODE", "aaaa"}}, {{"PERSONCODE", ""}}});
  table("ulist", "t", "upersons.dbf", {{{"PERSONCODE", "bbbb"}}});
  table("plist", "a", "plist.dbf", {{{"PERSONCODE", "cccc"}}}); // a flat list: not searched
  EXPECT_EQ(PersonCodesInUse(*engine), QStringList({"aaaa", "bbbb"}));
}

// ---- Minimum age -----------------------------------------------------------

TEST_F(Routines, MinimumAgeReadsTheListsKey) {
  // The keys do not repeat the file names: p2list.dbf reads minage_plist, and ru2list.dbf reads
  // minage_r2list. The x under minage_ulist is no number, and u2list.dbf gets 18, as do the lists
  // without a key.
  writeText("base1\\list\\settings.ini", "[defaults]\r\nminage_plist=21\r\nminage_r2list=25\r\n"
                                         "minage_k2list=30\r\nminage_pres=35\r\nminage_ulist=x\r\n");
  const std::pair<const char*, int> cases[] = {
      {"p2list.dbf", 21}, {"ru2list.dbf", 25}, {"kd2list.dbf", 30}, {"pres.dbf", 35},
      {"m2list.dbf", 18}, {"u2list.dbf", 18},  {"d2list.dbf", 18},
  };
  for (const auto& [list, age] : cases)
    EXPECT_EQ(MinimumAgeForList(*engine, list), age) << list;
}

TEST_F(Routines, MinimumAgeWithoutSettingsIsEighteen) {
  EXPECT_EQ(MinimumAgeForList(*engine, "p2list.dbf"), 18);
}

// ---- Names -----------------------------------------------------------------

TEST(SplitAndRebuild, FollowsTheSeparators) {
  const QStringList hyphenAndBlank = {"-", " "};
  struct Case {
    QString text;
    QStringList separators;
    bool foldYo;
    QString expected;
  };
  // The first piece gets a capital and lowered remaining letters. Later pieces are lowered too,
  // but their first letter stays as typed: ИВАНОВ-ПЕТРОВ gives Иванов-Петров, while иванов-петров
  // gives Иванов-петров. If the hyphen is no separator the whole text is one piece, so the П is
  // lowered as well. The separators themselves return unchanged, double blanks included. With
  // folding on, ё becomes е in either case.
  const Case cases[] = {
      {"иванов", {" "}, false, "Иванов"},
      {"иВАНОВ", {" "}, false, "Иванов"},
      {" иван", {" "}, false, " иван"}, // an empty first piece: nothing capitalised
      {"иванов-петров", hyphenAndBlank, false, "Иванов-петров"},
      {"ИВАНОВ-ПЕТРОВ", hyphenAndBlank, false, "Иванов-Петров"},
      {"анна-мария иванова", hyphenAndBlank, false, "Анна-мария иванова"},
      {"анна-Мария Иванова", hyphenAndBlank, false, "Анна-Мария Иванова"},
      {"ИВАНОВ-ПЕТРОВ", {" "}, false, "Иванов-петров"},   // no hyphen separator
      {"анна--МАРИЯ", {"--", " "}, false, "Анна--мария"}, // only "-" becomes a piece
      {"анна--мАРИЯ", {"", " "}, false, "Анна--мария"},   // an empty separator is none
      {"ёлкина", {" "}, true, "Елкина"},
      {"ЁЛКИНА-ёлкина", hyphenAndBlank, true, "Елкина-елкина"},
      {"ёлкина", {" "}, false, "Ёлкина"},
      {"", {" "}, false, ""},
      {"a  b", {" "}, false, "A  b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitAndRebuildName(c.text, c.separators, c.foldYo), c.expected) << c.text.toStdString();
}

TEST_F(Routines, SeparatorsAreTheKeysThenTheBlank) {
  EXPECT_EQ(NameSeparators(listDir()), QStringList({" "})); // no flc.ini
  flc("[separators]\r\n-=\r\n'=\r\n");
  // The blank is added after the keys of the file and is there even when the file is not.
  EXPECT_EQ(NameSeparators(listDir()), QStringList({"-", "'", " "}));
}

TEST_F(Routines, ProperCaseNameRunsOncePerNamesKey) {
  EXPECT_EQ(ProperCaseName(listDir(), "иВАНОВ"), "иВАНОВ"); // no flc.ini
  flc("[separators]\r\n-=\r\n[names]\r\n");
  // Separators alone do nothing: as long as [names] holds no key, the name comes back as typed.
  EXPECT_EQ(ProperCaseName(listDir(), "иВАНОВ"), "иВАНОВ"); // empty [names]
  flc("[separators]\r\n-=\r\n[names]\r\nLAST_NAME=\r\nFIRST_NAME=\r\nMID_NAME=\r\n");
  EXPECT_EQ(ProperCaseName(listDir(), "иВАНОВ"), "Иванов");
  // Repeating the pass for three keys does no harm: Иванов-Петров keeps its second capital,
  // because the first letter of a later piece is left as it is.
  EXPECT_EQ(ProperCaseName(listDir(), "ИВАНОВ-ПЕТРОВ"), "Иванов-Петров");
  EXPECT_EQ(ProperCaseName(listDir(), "ёлкина"), "Ёлкина"); // no folding
}

TEST_F(Routines, ProperCaseNameFieldFoldsYoAndPosts) {
  // There is no [names] section here, yet the field is changed: unlike ProperCaseName, this
  // routine does not wait for keys in it.
  flc("[separators]\r\n-=\r\n");
  const QString p = table("plist", "a", "persons.dbf", {{{"LAST_NAME", "ёЛКИНА-сидорова"}}});
  platform::Table t(p);
  t.open();
  ProperCaseNameField(*engine, t, "LAST_NAME");
  // Browse shows that the edit was finished; the next line reads the file itself to see that the
  // value got there.
  EXPECT_EQ(t.state(), platform::DataSetState::Browse);
  EXPECT_EQ(columnInFile(p, "LAST_NAME"), QStringList({"Елкина-сидорова"}));
}

TEST(RussianLetters, OnlyTheThirtyThreeLetters) {
  // The empty text passes, so a caller that needs a name must check for that separately. The last
  // entry is a Cyrillic letter outside the Russian alphabet and is refused like a Latin one, and
  // so are hyphens, blanks and digits.
  const std::pair<const char*, bool> cases[] = {
      {"", true},           {"Ёж", true},    {"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", true},
      {"Иван-Петр", false}, {"Ivan", false}, {"12", false},
      {"Иван Петр", false}, {"і", false},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(IsRussianLettersOnly(QString::fromUtf8(text)), expected) << text;
}

// ---- Renames and detail copies ---------------------------------------------

class Renames : public Routines {
protected:
  // income.dbf in the actual folder: code, last, first, middle, birth per row.
  QString income(std::initializer_list<std::array<QString, 5>> rows) {
    const QString p = path("a", "income.dbf");
    // The template is copied to a path relative to the drive's root, so the length of that root is
    // cut from the front of p.
    copyTemplate("income", p.mid(winPath(QString()).size()));
    for (const auto& r : rows)
      addRows(p, {{{"PERSONCODE", r[0]},
                   {"LAST_NAME", r[1]},
                   {"FIRST_NAME", r[2]},
                   {"MID_NAME", r[3]},
                   {"DATE_BIRTH", r[4]}}});
    return p;
  }
  // Gives each row as one text with the fields joined by "|", so an empty field shows as two bars
  // side by side.
  QStringList people(const QString& p) {
    return rows(p, {"PERSONCODE", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"});
  }
};

TEST_F(Renames, ByNameMatchesEachFieldExactly) {
  // Rows 1 and 5 are the same person and both must change. The others each differ in one field: an
  // empty middle name, a longer surname, another day.
  const QString p = income({{"1", "Иванов", "Иван", "Иванович", "01.02.1970"},
                            {"2", "Иванов", "Иван", "", "01.02.1970"},
                            {"3", "Иванова", "Иван", "Иванович", "01.02.1970"},
                            {"4", "Иванов", "Иван", "Иванович", "02.02.1970"},
                            {"5", "Иванов", "Иван", "Иванович", "01.02.1970"}});
  RenamePersonByName(p, {"Иванов", "Иван", "Иванович", "01.02.1970"}, {"Петров", "Пётр", "", "03.03.1971"});
  EXPECT_EQ(people(p), QStringList({"1|Петров|Пётр||03.03.1971", "2|Иванов|Иван||01.02.1970",
                                    "3|Иванова|Иван|Иванович|01.02.1970", "4|Иванов|Иван|Иванович|02.02.1970",
                                    "5|Петров|Пётр||03.03.1971"}));
}

TEST_F(Renames, AnEmptyOldMiddleNameMatchesOnlyAnEmptyOne) {
  const QString p =
      income({{"1", "Иванов", "Иван", "Иванович", "01.02.1970"}, {"2", "Иванов", "Иван", "", "01.02.1970"}});
  // An empty middle name is a value to match and not a wildcard, so row 1 with Иванович stays.
  RenamePersonByName(p, {"Иванов", "Иван", "", "01.02.1970"}, {"Иванов", "Иван", "Петрович", "01.02.1970"});
  EXPECT_EQ(people(p),
            QStringList({"1|Иванов|Иван|Иванович|01.02.1970", "2|Иванов|Иван|Петрович|01.02.1970"}));
}

TEST_F(Renames, AnEmptyOldBirthDateMatchesTheThreeNames) {
  const QString p = income({{"1", "Иванов", "Иван", "Иванович", "01.02.1970"},
                            {"2", "Иванов", "Иван", "Иванович", ""},
                            {"3", "Иванов", "Иван", "Ивановичъ", "01.02.1970"}});
  // The birth date is treated differently from the middle name: when the old one is empty it drops
  // out of the comparison. Rows 1 and 2 match whatever their date, and row 3 fails on a single
  // extra letter.
  RenamePersonByName(p, {"Иванов", "Иван", "Иванович", ""}, {"Иванов", "Иван", "Иванович", "05.05.1975"});
  EXPECT_EQ(people(p), QStringList({"1|Иванов|Иван|Иванович|05.05.1975", "2|Иванов|Иван|Иванович|05.05.1975",
                                    "3|Иванов|Иван|Ивановичъ|01.02.1970"}));
}

TEST_F(Renames, ANewIdentityThatStillMatchesIsGivenOnce) {
  const QString p = income({{"1", "Иванов", "Иван", "", "01.02.1970"}, {"2", "Иванов", "Иван", "", ""}});
  // Names that begin with the old ones, and a changed date only.
  RenamePersonByName(p, {"Иванов", "Иван", "", ""}, {"Иванов-Петров", "Иванн", "", ""});
  EXPECT_EQ(people(p), QStringList({"1|Иванов-Петров|Иванн||", "2|Иванов-Петров|Иванн||"}));
  // Only the date changes, and an empty old date does not take part in the match, so the rows
  // still match after the update. A routine that searched again from the start until nothing was
  // found would not end.
  RenamePersonByName(p, {"Иванов-Петров", "Иванн", "", ""}, {"Иванов-Петров", "Иванн", "", "02.02.1970"});
  EXPECT_EQ(people(p),
            QStringList({"1|Иванов-Петров|Иванн||02.02.1970", "2|Иванов-Петров|Иванн||02.02.1970"}));
}

TEST_F(Renames, AnApostropheIsAValueLikeAnyOther) {
  // Row 2 holds just the part before the apostrophe; it would be hit if the value were cut there.
  const QString p = income({{"1", "О'Нил", "Иван", "", "01.02.1970"}, {"2", "О", "Иван", "", "01.02.1970"}});
  RenamePersonByName(p, {"О'Нил", "Иван", "", "01.02.1970"}, {"Д'Арк", "Жанна", "", "01.02.1970"});
  EXPECT_EQ(people(p), QStringList({"1|Д'Арк|Жанна||01.02.1970", "2|О|Иван||01.02.1970"}));
}

TEST_F(Renames, ByCodeIsCaseSensitiveAndNeedsACode) {
  const QString p = income({{"abDE", "Иванов", "Иван", "", "01.02.1970"},
                            {"abde", "Петров", "Пётр", "", "02.02.1970"},
                            {"", "Сидоров", "Сидор", "", "03.03.1970"},
                            {"abDE", "Иванов", "Иван", "", "01.02.1970"}});
  // An empty code must do nothing. Otherwise the third row, whose code is empty, would take the
  // new name.
  RenamePersonByCode(p, "", {"Новый", "Новый", "", "04.04.1970"});
  // Both rows with abDE change, while abde belongs to another person.
  RenamePersonByCode(p, "abDE", {"Смирнов", "Иван", "Ильич", "05.05.1975"});
  EXPECT_EQ(people(p), QStringList({"abDE|Смирнов|Иван|Ильич|05.05.1975", "abde|Петров|Пётр||02.02.1970",
                                    "|Сидоров|Сидор||03.03.1970", "abDE|Смирнов|Иван|Ильич|05.05.1975"}));
}

// The card's persons by code, all of them or the candidate and the spouse
// alone; a row without a code is nobody's, a missing card is nobody.
TEST_F(Routines, CardIdentitiesByCodeTakeTheCardsPersonsWithACode) {
  const QString card = path("a", "jlist.dbf");
  EXPECT_TRUE(CardIdentitiesByCode(card, false).isEmpty());
  table("jlist", "a", "jlist.dbf",
        {{{"LNUM", "1"},
          {"PERSONCODE", "K1"},
          {"LAST_NAME", "Волков"},
          {"FIRST_NAME", "Андрей"},
          {"DATE_BIRTH", "01.01.1960"}},
         {{"LNUM", "2"}, {"PERSONCODE", "K2"}, {"LAST_NAME", "Волкова"}, {"MID_NAME", "Петровна"}},
         {{"LNUM", "3"}, {"PERSONCODE", "K3"}, {"LAST_NAME", "Волков"}, {"FIRST_NAME", "Илья"}},
         {{"LNUM", "4"}, {"LAST_NAME", "Без кода"}}});
  // The values follow the order of an identity, with an empty text for a field the row does not
  // fill.
  const QMap<QString, QStringList> all{{"K1", {"Волков", "Андрей", "", "01.01.1960"}},
                                       {"K2", {"Волкова", "", "Петровна", ""}},
                                       {"K3", {"Волков", "Илья", "", ""}}};
  EXPECT_EQ(CardIdentitiesByCode(card, false), all);
  QMap<QString, QStringList> pair = all;
  pair.remove("K3");
  // With true the third row drops out, although it shares the surname of the first.
  EXPECT_EQ(CardIdentitiesByCode(card, true), pair);
}

TEST_F(Renames, AMissingTableIsLeftAlone) {
  const QString p = path("a", "carz.dbf");
  RenamePersonByName(p, {"Иванов", "Иван", "", ""}, {"Петров", "Пётр", "", ""});
  RenamePersonByCode(p, "abc", {"Петров", "Пётр", "", ""});
  // Neither call may create the table it was asked to change.
  EXPECT_FALSE(platform::files::fileExists(p));
}

TEST_F(Renames, ADamagedTableIsNamedAndLeftAsItWas) {
  const QString p = path("a", "income.dbf");
  const QByteArray damaged("\x03\x7b\x01\x01"
                           "garbage that is no dBase table");
  drive.writeFile(p, damaged);
  try {
    RenamePersonByName(p, {"Иванов", "Иван", "", ""}, {"Петров", "Пётр", "", ""});
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    // The table's name must appear in the message; case is ignored because the spelling of the
    // path may differ.
    EXPECT_TRUE(e.message().contains("income.dbf", Qt::CaseInsensitive)) << e.message().toStdString();
  }
  EXPECT_THROW(RenamePersonByCode(p, "abc", {"Петров", "Пётр", "", ""}), platform::Error);
  // Compared byte by byte after both calls, so that a failed rename is known to have written
  // nothing.
  EXPECT_EQ(platform::files::readFile(p), damaged);
}

// Gives two tables that hold the same persons in different order: Иванов without a middle name is
// row 1 of plist and row 3 of mlist. Row 2 of mlist is the near miss, with the same names and date
// but a middle name. Since the row numbers differ, a test can see whether a routine really looked
// the person up.
class DetailCopies : public Routines {
protected:
  void SetUp() override {
    Routines::SetUp();
    plist = table("plist", "a", "plist.dbf",
                  {{{"LAST_NAME", "Иванов"},
                    {"FIRST_NAME", "Иван"},
                    {"DATE_BIRTH", "01.02.1970"},
                    {"JPLACE", "Завод"},
                    {"DPOS", "депутат"},
                    {"SNAME", "Москва"},
                    {"DCODE", "770-001"},
                    {"UINFO", "судимостей нет"}},
                   {{"LAST_NAME", "Петров"},
                    {"FIRST_NAME", "Пётр"},
                    {"DATE_BIRTH", "02.02.1970"},
                    {"JPLACE", "Школа"}}});
    mlist = table("plist", "a", "mlist.dbf",
                  {{{"LAST_NAME", "Петров"}, {"FIRST_NAME", "Пётр"}, {"DATE_BIRTH", "02.02.1970"}},
                   {{"LAST_NAME", "Иванов"},
                    {"FIRST_NAME", "Иван"},
                    {"MID_NAME", "Иванович"},
                    {"DATE_BIRTH", "01.02.1970"}},
                   {{"LAST_NAME", "Иванов"},
                    {"FIRST_NAME", "Иван"},
                    {"DATE_BIRTH", "01.02.1970"},
                    {"JPLACE", "Банк"},
                    {"DPOS", "нет"}}});
  }
  QStringList details(const QString& p) {
    return rows(p, {"LAST_NAME", "MID_NAME", "JPLACE", "DPOS", "SNAME", "DCODE", "UINFO"});
  }
  QString plist, mlist;
};

TEST_F(DetailCopies, ToTheTableCopiesSixteenFieldsOfTheExactPerson) {
  platform::Table source(plist);
  source.open();
  // Starts on the wrong person, so that record 1 afterwards can only come from the search.
  source.last();
  EXPECT_TRUE(CopyPersonDetailsToTable(source, mlist, {"Иванов", "Иван", "", "01.02.1970"}));
  EXPECT_EQ(source.recNo(), 1); // moved to the person
  // Of the columns read here, JPLACE, DCODE and UINFO are taken over. DPOS keeps its own value нет
  // and SNAME stays empty, though the source has both filled.
  EXPECT_EQ(details(mlist), QStringList({"Петров||||||", "Иванов|Иванович|||||",
                                         "Иванов||Завод|нет||770-001|судимостей нет"}));
}

TEST_F(DetailCopies, FromTheTableCopiesEighteenFieldsIntoTheDataset) {
  platform::Table target(mlist);
  target.open();
  EXPECT_TRUE(CopyPersonDetailsFromTable(target, plist, {"Иванов", "Иван", "", "01.02.1970"}));
  // The dataset is left on the person who was filled in, and the state in the next line shows that
  // the edit was posted.
  EXPECT_EQ(target.recNo(), 3);
  EXPECT_EQ(target.state(), platform::DataSetState::Browse);
  // In this direction DPOS and SNAME are copied too: нет becomes депутат, and Москва appears.
  EXPECT_EQ(details(mlist), QStringList({"Петров||||||", "Иванов|Иванович|||||",
                                         "Иванов||Завод|депутат|Москва|770-001|судимостей нет"}));
}

TEST_F(DetailCopies, AMissingPersonOrTableChangesNothing) {
  platform::Table target(mlist);
  target.open();
  // Both tables are noted beforehand, because the loop tries both directions and either could
  // write to the wrong one.
  const QStringList before = details(mlist);
  const QStringList beforePlist = details(plist);
  struct Case {
    const char* what;
    QString table;
    QStringList identity;
  };
  const Case cases[] = {
      {"not in the table", plist, {"Сидоров", "Сидор", "", "01.02.1970"}},
      {"middle name differs", plist, {"Иванов", "Иван", "Иванович", "01.02.1970"}},
      {"a prefix is no match", plist, {"Иван", "Иван", "", "01.02.1970"}},
      {"no table", path("a", "none.dbf"), {"Иванов", "Иван", "", "01.02.1970"}},
  };
  for (const Case& c : cases) {
    // The result is true although nothing was copied, so it cannot be used to learn whether the
    // person was found.
    EXPECT_TRUE(CopyPersonDetailsFromTable(target, c.table, c.identity)) << c.what;
    EXPECT_TRUE(CopyPersonDetailsToTable(target, c.table, c.identity)) << c.what;
    EXPECT_EQ(details(mlist), before) << c.what;
    EXPECT_EQ(details(plist), beforePlist) << c.what;
  }
  // In the table but not in the dataset.
  platform::Table other(plist);
  other.open();
  // The person is row 2 of mlist, but plist knows Иванов only without a middle name, so the copy
  // has a source and no target.
  EXPECT_TRUE(CopyPersonDetailsFromTable(other, mlist, {"Иванов", "Иван", "Иванович", "01.02.1970"}));
  EXPECT_EQ(details(plist), beforePlist);
}

// ---- Keyboard-layout guard -------------------------------------------------

TEST_F(Routines, TheGuardDropsEveryKeyOfTheUsEnglishLayoutOnly) {
  ScriptedKeyboard keyboard("00000409");
  // A digit, a comma and a backspace are dropped just like a letter: the guard looks at the layout
  // and not at the character.
  for (QChar typed : {QChar(u'a'), QChar(u'1'), QChar(u','), QChar(8)}) {
    // The expected box is set up before each call, as every key dropped brings its own message.
    dialogs.ok("Запрещено использование английских букв! Переключите раскладку!");
    QChar key = typed;
    EnglishLayoutGuard(key);
    EXPECT_TRUE(key.isNull()) << int(typed.unicode());
  }
  EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");
  // The British layout is English as well and still lets the key through, so the test is for the
  // one layout 00000409 and not for the language.
  for (const char* layout : {"00000809", "00000419"}) {
    keyboard.setLayout(layout);
    QChar key = u'a';
    EnglishLayoutGuard(key);
    EXPECT_EQ(key, u'a') << layout;
  }
}

} // namespace
