// The candidate card without its form: the checks, the card's two person
// records, the capitalisation and the tag lines.
#include "candidate/candidatecard.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "support/engine_tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// A party's candidate who passes every check.
CandidateValues partyCandidate() {
  CandidateValues v;
  v.kind = "ПП";
  v.confname = "\"Союз труда\"";
  v.rlastName = "Рябинина";
  v.rfirstName = "Олега";
  v.lastName = "Рябинин";
  v.firstName = "Олег";
  // Thirty years to the day before voteDate: born 13.09.1996 and voting on 13.09.2026 gives
  // exactly minimumAge, which still passes. One day later, 14.09.1996, is 29 on the voting day and
  // is refused, so these three values must move together.
  v.birthDate = "13.09.1996";
  v.relation = 0;
  v.minimumAge = 30;
  v.voteDate = "13.09.2026";
  return v;
}

// Starts from the passing party card and changes only what self-nomination changes. With regional
// true the card passes as it stands; with false the same card lacks two signers and the date of
// the voters' meeting.
CandidateValues selfNominated(bool regional) {
  CandidateValues v = partyCandidate();
  v.kind = "СМ";
  v.confname = "самовыдвижение";
  v.regional = regional;
  return v;
}

const QString kYoung = "Возраст персоны меньше 30 лет";
const QString kQuotes = "Наименование избирательного коллектива должно быть заключено в кавычки!";

// Each case is a card, the messages it must give and whether it passes. Most cards are the passing
// one with one or two fields changed, so a message that appears can be put down to that change.
TEST(CandidateCard, Checks) {
  struct Case {
    const char* what;
    CandidateValues values;
    // Compared as a whole list, so the order and number of the messages count as well as their
    // text.
    QStringList messages;
    // Kept apart from the messages because a message need not fail the card: eight words in the
    // name give a warning and still pass.
    bool passed;
  };
  // Takes the card by value, so the change is made to a copy and no case can spoil the card of
  // another.
  const auto with = [](CandidateValues v, const std::function<void(CandidateValues&)>& change) {
    change(v);
    return v;
  };
  const Case cases[] = {
      {"30th birthday on the voting day", partyCandidate(), {}, true},
      {"30th birthday the day after",
       with(partyCandidate(), [](CandidateValues& v) { v.birthDate = "14.09.1996"; }),
       {kYoung},
       false},
      {"born 1869",
       with(partyCandidate(), [](CandidateValues& v) { v.birthDate = "01.01.1869"; }),
       {"Введен год рождения меньше 1870"},
       false},
      {"7 words",
       with(partyCandidate(), [](CandidateValues& v) { v.confname = "\"а б в г д е ж\""; }),
       {},
       true},
      {"8 words only warn",
       with(partyCandidate(), [](CandidateValues& v) { v.confname = "\"а б в г д е ж з\""; }),
       {"Количество слов в названии больше 7!"},
       true},
      {"a name without quotes",
       with(partyCandidate(), [](CandidateValues& v) { v.confname = "Союз труда\""; }),
       {kQuotes},
       false},
      {"one signer field filled asks for both and no meeting date",
       with(partyCandidate(),
            [](CandidateValues& v) {
              // The type and date of the decision are filled while the signer's post and name stay
              // empty, hence two missing-field messages. The third runs the opposite way to
              // self-nomination: a party's card must not carry a meeting date, whereas a
              // non-regional self-nominated one must.
              v.conftype = "съезда";
              v.confdate = "01.06.2026";
            }),
       {"Не заполнено поле Должность лица, подписывающего решение о выдвижении!",
        "Не заполнено поле Инициалы и фамилия лица, подписывающего решение о выдвижении!",
        "Поле Дата собрания избирателей о выдвижении НЕ должно быть заполнено!"},
       false},
      {"self-nomination of a regional candidate needs no signers", selfNominated(true), {}, true},
      {"self-nomination of another candidate",
       selfNominated(false),
       {"Не заполнено поле Инициалы и фамилия Председателя, подписывающего решение о выдвижении!",
        "Не заполнено поле Инициалы и фамилия Секретаря, подписывающего решение о выдвижении!",
        "Не заполнено поле Дата собрания избирателей!"},
       false},
      {"self-nomination under a party's name",
       with(selfNominated(true), [](CandidateValues& v) { v.confname = "\"Союз труда\""; }),
       {"Неверно заполнено поле Наименование избирательного коллектива/самовыдвижение (должно быть "
        "'самовыдвижение')!"},
       false},
      {"a wife without her names",
       with(partyCandidate(), [](CandidateValues& v) { v.relation = 2; }),
       {"Не заполнено поле Фамилия (супруга(и))!", "Не заполнено поле Имя (супруга(и))!"},
       false},
      {"an unknown relation checks no spouse",
       with(partyCandidate(), [](CandidateValues& v) { v.relation = -1; }),
       {},
       true},
      {"an empty card",
       {},
       {"Не заполнено поле Наименование избирательного коллектива!",
        "Не заполнено поле Орган.-прав. форма избир. коллектива/СМ!",
        "Не заполнено поле Фамилия (кандидата) в родительном падеже!",
        "Не заполнено поле Имя (кандидата) в родительном падеже!", "Не заполнено поле Фамилия (кандидата)!",
        "Не заполнено поле Имя (кандидата)!", "Не заполнено поле Дата рождения (кандидата)!"},
       false},
  };
  // The expectations do not stop the loop, so one run reports every failing case, and the case's
  // own words tell which one it was.
  for (const Case& c : cases) {
    const CandidateFindings f = CheckCandidate(c.values);
    EXPECT_EQ(f.messages, c.messages) << c.what;
    EXPECT_EQ(f.passed, c.passed) << c.what;
  }
  // The table does not look at focusName, so it is checked here, with a name that has neither
  // quote; the case above lacks only the opening one.
  EXPECT_TRUE(
      CheckCandidate(with(partyCandidate(), [](CandidateValues& v) { v.confname = "Союз"; })).focusName);
}

TEST(CandidateCard, ADateThatDoesNotConvertStopsTheChecks) {
  CandidateValues v = partyCandidate();
  // Has the shape of a date but names a day that does not exist. It must throw, not come back as
  // one more message.
  v.birthDate = "31.02.1990";
  EXPECT_THROW(CheckCandidate(v), platform::Error);
  // A fresh card, so that the second throw can come only from the vote date and not from the birth
  // date spoilt above.
  v = partyCandidate();
  v.voteDate = "2026";
  EXPECT_THROW(CheckCandidate(v), platform::Error);
}

class CandidateCardTables : public EngineTablesFixture {};

TEST_F(CandidateCardTables, MissingCardPersonsAreAppendedAndOthersKept) {
  // Rows 2 and 3 are present and row 1 is missing. The new row goes to the end with an empty last
  // name, giving the order 2, 3, 1, and the filled rows keep their names.
  const QString jlist = table("jlist", "t", "jlist.dbf",
                              {{{"LNUM", "2"}, {"LAST_NAME", "Рябинина"}},
                               {{"LNUM", "3"}, {"LAST_NAME", "Рябинин"}, {"RELATION", "сын"}}});
  EnsureCardPersons(jlist);
  EXPECT_EQ(rows(jlist, {"LNUM", "LAST_NAME"}), QStringList({"2|Рябинина", "3|Рябинин", "1|"}));
  // A second call finds all three numbers and adds nothing, so the call may be repeated on the
  // same table.
  EnsureCardPersons(jlist);
  EXPECT_EQ(rows(jlist, {"LNUM"}).size(), 3);
  // A table file that is not there must be passed over quietly: an exception here would fail the
  // test.
  EnsureCardPersons(path("t", "missing.dbf"));
}

TEST_F(CandidateCardTables, NamesKeepTheirYo) {
  writeText("base1\\list\\flc.ini", "[separators]\r\n-=\r\n[names]\r\n1=\r\n");
  const QString jlist = table("jlist", "t", "jlist.dbf", {{{"LNUM", "1"}, {"LAST_NAME", "сЁМИН-пЁТРОВ"}}});
  platform::Table t(jlist);
  t.open();
  // The test posts nothing itself, so the expected name is found only if this call has stored it.
  // The first letter is raised, the rest lowered, ё is not turned into е, and the part after the
  // hyphen starts with a small letter.
  CapitaliseNameField(engine->ListDir(), t, "LAST_NAME");
  EXPECT_EQ(rows(jlist, {"LAST_NAME"}), QStringList({"Сёмин-пётров"}));
}

TEST_F(CandidateCardTables, RenamesTouchOnlyTheNameCarryingTables) {
  const QStringList old = {"Рябинин", "Олег", "Владимирович", "19.03.1971"};
  const QStringList renamed = {"Рябинин", "Олег", "Петрович", "19.03.1971"};
  // The same person with the same code goes into all three tables, so a difference afterwards
  // comes from the table's name and not from its row.
  for (const char* name : {"income", "usage", "tincome"})
    table(name, "a", QString::fromLatin1(name) + ".dbf",
          {{{"PERSONCODE", "C1"},
            {"LAST_NAME", old[0]},
            {"FIRST_NAME", old[1]},
            {"MID_NAME", old[2]},
            {"DATE_BIRTH", old[3]}}});
  RenameDeclarationsByName(*engine, old, renamed);
  EXPECT_EQ(rows(path("a", "income.dbf"), {"MID_NAME"}), QStringList({"Петрович"}));
  EXPECT_EQ(rows(path("a", "usage.dbf"), {"MID_NAME"}), QStringList({"Петрович"}));
  EXPECT_EQ(rows(path("a", "tincome.dbf"), {"MID_NAME"}), QStringList({"Владимирович"}));
  // The row is found by its code alone, since its names already differ from those first written.
  // The empty middle name is written too and clears the one set by the rename before.
  RenameDeclarationsByCode(*engine, "C1", {"Сидоров", "Олег", "", "19.03.1971"});
  EXPECT_EQ(rows(path("a", "income.dbf"), {"LAST_NAME", "MID_NAME"}), QStringList({"Сидоров|"}));
}

TEST(CandidateCard, SpouseRelationOfTheListItem) {
  // Only 1 and 2 name a spouse. The values on both sides, -1 (no item), 0 and 3, must give an
  // empty text.
  const std::pair<int, const char*> cases[] = {{-1, ""}, {0, ""}, {1, "муж"}, {2, "жена"}, {3, ""}};
  for (const auto& [item, relation] : cases)
    EXPECT_EQ(SpouseRelation(item), QString::fromUtf8(relation)) << item;
}

TEST_F(CandidateCardTables, TheSaveGivesCodesCopiesTheIdentityAndRenamesByCode) {
  // HW starts as the husband's word, so the wife's word expected later proves that the save
  // overwrote it.
  const QString pres = table("pres", "t", "pres.dbf", {{{"CODE", "ПП"}, {"HW", "муж"}}});
  const QString jlist = table("jlist", "t", "jlist.dbf",
                              {{{"LNUM", "1"}, {"LAST_NAME", "Рябинин"}},
                               {{"LNUM", "2"}, {"PERSONCODE", "WIFE"}, {"MID_NAME", "Юрьевна"}}});
  // The second row has no code, as the candidate has none before the save. A rename that matched
  // empty codes would overwrite this stranger's row.
  table("income", "a", "income.dbf",
        {{{"PERSONCODE", "WIFE"}, {"LAST_NAME", "Рябинина"}, {"FIRST_NAME", "Катя"}},
         {{"PERSONCODE", ""}, {"LAST_NAME", "Чужой"}}});
  // Two table objects are open on the same file, each with its own current row: the candidate
  // stays on the first and the spouse moves to the second.
  platform::Table header(pres), candidate(jlist), spouse(jlist);
  for (platform::Table* t : {&header, &candidate, &spouse}) {
    t->open();
    t->first();
  }
  spouse.next();
  const QStringList shown = {"Рябинин", "Олег", "Владимирович", "19.03.1971"};
  // The last argument, 2, is the wife's item of the relation list. Her last name is left empty on
  // purpose while a middle name is given.
  SaveCardPersons(*engine, header, candidate, spouse, shown, {"", "Екатерина", "Юрьевна", ""}, 2);
  for (platform::Table* t : {&header, &candidate, &spouse})
    t->close();

  const QStringList codes = column(jlist, "PERSONCODE");
  // Stops the test here if a row is missing, because the lines below index both codes.
  ASSERT_EQ(codes.size(), 2);
  EXPECT_EQ(codes[0].size(), 16) << "a code drawn for the candidate";
  EXPECT_EQ(codes[1], "WIFE") << "a code once given stays";
  EXPECT_EQ(rows(pres, {"ILAST_NAME", "IF_NAME", "IMID_NAME", "DATE_BIRTH", "HW"}),
            QStringList({"Рябинин|Олег|Владимирович|19.03.1971|жена"}));
  // The spouse has no last name: no middle name either.
  EXPECT_EQ(rows(jlist, {"RELATION", "MID_NAME"})[1], "жена|");
  // The wife's row is found by her code and takes the shown identity, so its last name is emptied
  // and its first name replaced.
  EXPECT_EQ(rows(path("a", "income.dbf"), {"PERSONCODE", "LAST_NAME", "FIRST_NAME"}),
            QStringList({"WIFE||Екатерина", "|Чужой|"}));
}

} // namespace
