// The association record's checks and count rules, and the caption and hints
// of the record forms, without the form.
#include "persons/association.h"
#include "platform/core/error.h"
#include "support/engine_tables_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs association records through CheckAssociation and compares the messages, in their order, and
// the passed flag. Most cases copy one of two complete records, association() or party(), pair it
// with matching settings and change a field or two, so that a message can be traced to that
// change. The two results are compared separately because some messages only warn. Errors that
// stop the check arrive as platform::Error instead of findings. The later tests cover the rules
// run on leaving a count field, the quoting of names, and the captions and hints read from ini
// files.
const QString TYPE = "Не заполнено поле Вид органа, принявщего решение о выдвижении!";
const QString NAME = "Не заполнено поле Наименование избирательного объединения!";
const QString QUOTES = "Наименование избирательного объединения должно быть заключено в кавычки!";
const QString WORDS = "Количество слов в Наименовании избирательного объединения больше 7!";
const QString FORM = "Не заполнено поле Орган.-прав. форма избират. объединения!";
const QString REGNUM = "Не заполнено поле Регистрационный номер!";
const QString P_DATE = "Не заполнено поле Дата подписания списка (пропорциональная система)!";
const QString P_COUNT = "Не заполнено поле Число кандидатов в списке (пропорциональная система)!";
const QString P_POS = "Не заполнено поле Должности лиц, подписавших список (пропорциональная система)!";
const QString P_SIGN =
    "Не заполнено поле Инициалы и фамилии лиц, подписавших список (пропорциональная система)!";
const QString M_DATE = "Не заполнено поле Дата подписания списка (мажоритарная система)!";
const QString M_COUNT = "Не заполнено поле Число кандидатов в списке (мажоритарная система)!";
const QString M_POS = "Не заполнено поле Должности лиц, подписавших список (мажоритарная система)!";
const QString M_SIGN = "Не заполнено поле Инициалы и фамилии лиц, подписавших список (мажоритарная система)!";
// Only a warning: the cases that expect it still expect passed to be true.
const QString UNKNOWN = "Внимание! Избирательное объединение с таким номером в справочнике не обнаружен";
const QString GROUPS = "Не заполнено поле Число региональных групп!";

class AssociationChecks : public EngineTablesFixture {
protected:
  // An association in an election by both systems, nothing of its lists given.
  static AssociationValues association() {
    AssociationValues v;
    v.conftype = "конференции";
    v.confname = "\"Союз садоводов Верхневолжья\"";
    v.code = "ОД";
    return v;
  }
  static AssociationCheckSettings associationMode() {
    // vsys keeps its default here, and with that default both the proportional and the
    // majoritarian list are checked.
    AssociationCheckSettings s;
    s.urovproved = 3;
    return s;
  }
  // A party in a proportional election with its number and groups.
  static AssociationValues party() {
    // Builds on association() and fills the whole proportional list, with 40 candidates and 5
    // groups, so that limits can be tested just above and below these numbers.
    AssociationValues v = association();
    v.conftype = "съезда";
    v.confname = "\"Партия пенсионеров\"";
    v.code = "ПП";
    v.registration = "1006";
    v.dslp = "12.06.2026";
    v.numclp = "40";
    v.ndslp = "Председатель";
    v.nsslp = "И.И. Иванов";
    v.groupCount = "5";
    return v;
  }
  static AssociationCheckSettings partyMode() {
    AssociationCheckSettings s;
    // With vsys 1 the proportional list is checked and the majoritarian one is not, apart from a
    // count below 1.
    s.vsys = 1;
    return s;
  }

  struct Case {
    const char* what;
    AssociationValues values;
    AssociationCheckSettings settings;
    QStringList messages;
    bool passed;
  };
  void run(const QList<Case>& cases) {
    for (const Case& c : cases) {
      // ListDir is where the check looks for pubun.dbf, so a test decides by creating or removing
      // that table whether the party's number is looked up.
      const AssociationFindings f = CheckAssociation(engine->ListDir(), c.values, c.settings);
      EXPECT_EQ(f.messages, c.messages) << c.what;
      EXPECT_EQ(f.passed, c.passed) << c.what;
    }
  }
  // Works on a copy, so the base record stays complete for the next case. Callers must name T, as
  // with<V>, because it cannot be deduced from a lambda passed for the std::function parameter.
  template <class T> static T with(T value, const std::function<void(T&)>& change) {
    change(value);
    return value;
  }
};

} // namespace

TEST_F(AssociationChecks, NameAndForm) {
  using V = AssociationValues;
  // An empty name breaks two rules at once and gives two messages, since it has no quotes either.
  // A name over the word limit gives its message but passes, so passed does not simply mean that
  // there are no messages.
  run({
      {"all given", association(), associationMode(), {}, true},
      {"no body", with<V>(association(), [](V& v) { v.conftype.clear(); }), associationMode(), {TYPE}, false},
      {"an empty name",
       with<V>(association(), [](V& v) { v.confname.clear(); }),
       associationMode(),
       {NAME, QUOTES},
       false},
      {"unquoted two words",
       with<V>(association(), [](V& v) { v.confname = "Союз садоводов"; }),
       associationMode(),
       {QUOTES},
       false},
      {"quoted eight words only warn",
       with<V>(association(),
               [](V& v) { v.confname = "\"Союз садоводов и огородников Верхневолжья и всех его рек\""; }),
       associationMode(),
       {WORDS},
       true},
      {"no legal form",
       with<V>(association(), [](V& v) { v.code.clear(); }),
       associationMode(),
       {FORM},
       false},
  });
}

TEST_F(AssociationChecks, ListsAllOrNothing) {
  using V = AssociationValues;
  using S = AssociationCheckSettings;
  // One filled field makes the other three of its list required: with only numclp set, the date,
  // positions and signers are reported, in form order. An untouched list gives no message. maxpnum
  // is inclusive, so with a limit of 40 a count of 41 fails and 40 passes.
  run({
      {"no list field", association(), associationMode(), {}, true},
      {"only the count",
       with<V>(association(), [](V& v) { v.numclp = "12"; }),
       associationMode(),
       {P_DATE, P_POS, P_SIGN},
       false},
      {"majoritarian signers only",
       with<V>(association(), [](V& v) { v.nsslm = "П.П. Петров"; }),
       associationMode(),
       {M_DATE, M_COUNT, M_POS},
       false},
      {"majoritarian list not checked with vsys 1",
       with<V>(association(), [](V& v) { v.nsslm = "П.П. Петров"; }),
       with<S>(associationMode(), [](S& s) { s.vsys = 1; }),
       {},
       true},
      {"proportional list not checked with vsys 0",
       with<V>(association(), [](V& v) { v.numclp = "12"; }),
       with<S>(associationMode(), [](S& s) { s.vsys = 0; }),
       {},
       true},
      {"no limit: any count", with<V>(party(), [](V& v) { v.numclp = "999"; }), partyMode(), {}, true},
      {"above the limit",
       with<V>(party(), [](V& v) { v.numclp = "41"; }),
       with<S>(partyMode(), [](S& s) { s.maxpnum = 40; }),
       {"Число кандидатов в списке (пропорциональная система) превышает допустимое (40)!"},
       false},
      {"at the limit", party(), with<S>(partyMode(), [](S& s) { s.maxpnum = 40; }), {}, true},
  });
}

// No list has fewer than one candidate, also when the field was never left:
// a count below 1 is refused at the save, that of a list the system does not
// check as well.
TEST_F(AssociationChecks, ACountBelowOneIsRefused) {
  using V = AssociationValues;
  using S = AssociationCheckSettings;
  const QString none = "Число кандидатов должно быть больше 0!";
  // Fills the other three list fields so that the count is the only thing left to refuse.
  auto majoritarian = [](const char* count) {
    return with<V>(association(), [count](V& v) {
      v.dslm = "12.06.2026";
      v.numclm = count;
      v.ndslm = "Председатель";
      v.nsslm = "П.П. Петров";
    });
  };
  QList<Case> cases;
  for (const char* count : {"0", "-1", "-7"}) {
    cases << Case{count,
                  with<V>(party(),
                          [count](V& v) {
                            v.numclp = count;
                            // The group count is cleared, and rgedit 1 stops it being asked for.
                            // With party()'s 5 groups left in place, a count of 0 would also break
                            // the rule that candidates must not be fewer than groups.
                            v.groupCount.clear();
                          }),
                  with<S>(partyMode(), [](S& s) { s.rgedit = 1; }),
                  {none},
                  false};
    cases << Case{count, majoritarian(count), associationMode(), {none}, false};
    // With vsys 1 a half-filled majoritarian list passes, yet its count below 1 is still refused.
    cases << Case{
        count, majoritarian(count), with<S>(associationMode(), [](S& s) { s.vsys = 1; }), {none}, false};
  }
  cases << Case{"one", majoritarian("1"), associationMode(), {}, true};
  // The refusal takes the count's own place among the messages, between the date and the
  // positions.
  cases << Case{"the count alone, below one",
                with<V>(association(), [](V& v) { v.numclp = "-1"; }),
                associationMode(),
                {P_DATE, none, P_POS, P_SIGN},
                false};
  run(cases);
}

TEST_F(AssociationChecks, PartyNumberAndGroups) {
  using V = AssociationValues;
  using S = AssociationCheckSettings;
  // The rows differ in URDEIST. The number 1001-69 is in the table and is still reported as not
  // found, so being listed is not enough.
  table("pubun", "l", "pubun.dbf",
        {{{"NUMREGOO", "1006"}, {"URDEIST", "1"}, {"NAMOO", "Партия пенсионеров"}},
         {{"NUMREGOO", "1001-69"}, {"URDEIST", "3"}, {"NAMOO", "Тверское отделение"}}});
  // Two separate minimums apply under vsys 1. Groups are compared with fp69, so 3 against 5 fails
  // while fp69 0 sets no minimum; candidates are compared with groups, so 4 against 5 fails. With
  // vsys 2 neither is applied.
  run({
      {"a registered party", party(), partyMode(), {}, true},
      {"no number", with<V>(party(), [](V& v) { v.registration.clear(); }), partyMode(), {REGNUM}, false},
      {"a branch's number only warns",
       with<V>(party(), [](V& v) { v.registration = "1001-69"; }),
       partyMode(),
       {UNKNOWN},
       true},
      {"no group count", with<V>(party(), [](V& v) { v.groupCount.clear(); }), partyMode(), {GROUPS}, false},
      {"groups not asked",
       with<V>(party(), [](V& v) { v.groupCount.clear(); }),
       with<S>(partyMode(), [](S& s) { s.rgedit = 1; }),
       {},
       true},
      {"fewer groups than fp69",
       with<V>(party(), [](V& v) { v.groupCount = "3"; }),
       with<S>(partyMode(), [](S& s) { s.fp69 = 5; }),
       {"Число региональных групп меньше допустимого 5"},
       false},
      {"fp69 0",
       with<V>(party(), [](V& v) { v.groupCount = "3"; }),
       with<S>(partyMode(), [](S& s) { s.fp69 = 0; }),
       {},
       true},
      {"fewer candidates than groups",
       with<V>(party(), [](V& v) { v.numclp = "4"; }),
       partyMode(),
       {"Число кандидатов в списке должно быть не меньше числа региональных групп 5"},
       false},
      {"groups and candidates outside vsys 1",
       with<V>(party(), [](V& v) { v.numclp = "4"; }),
       with<S>(partyMode(), [](S& s) { s.vsys = 2; }),
       {},
       true},
  });
  // Has to come after the run above: the same number that warned there gives no message once the
  // table is gone.
  platform::files::removeFile(engine->PathOf("l", "pubun.dbf"));
  run({{"no reference: no warning",
        with<V>(party(), [](V& v) { v.registration = "1001-69"; }),
        partyMode(),
        {},
        true}});
}

TEST_F(AssociationChecks, ACountThatIsNoNumberStopsTheCheck) {
  AssociationValues v = party();
  v.numclp = "сорок";
  // An empty body would normally give a finding. The exception shows that a count that does not
  // convert ends the check, with no findings returned.
  v.conftype.clear();
  try {
    CheckAssociation(engine->ListDir(), v, partyMode());
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "Неверно заполнено поле Число кандидатов в списке: «сорок» не является числом!");
  }
}

TEST_F(AssociationChecks, ADamagedReferenceNamesItsFile) {
  // A file that exists but cannot be read as a table raises an error, whereas an absent one just
  // skips the lookup.
  writeText("base1\\list\\pubun.dbf", "not a table");
  try {
    CheckAssociation(engine->ListDir(), party(), partyMode());
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("pubun.dbf")) << e.message().toStdString();
  }
}

TEST(AssociationCounts, OnLeavingTheField) {
  struct Case {
    const char* count;
    int limit;
    bool majoritarian;
    QString message;
    bool refocus;
  };
  // A limit of 0 means no limit, so 500 passes, but -7 is refused even then. The two functions
  // part above the limit: 11 against 10 keeps the focus only for the majoritarian count, while the
  // proportional one gets a message and may be left. "00" is refused like "0" because the value is
  // compared as a number, and an empty field may be left.
  const Case cases[] = {
      {"", 10, false, "", false},
      {"0", 10, false, "Число кандидатов должно быть больше 0!", true},
      {"00", 10, true, "Число кандидатов должно быть больше 0!", true},
      {"-1", 10, false, "Число кандидатов должно быть больше 0!", true},
      {"-7", 0, true, "Число кандидатов должно быть больше 0!", true},
      {"1", 10, true, "", false},
      {"11", 10, false, "Число кандидатов превосходит введенное в настройках: 10!", false},
      {"11", 10, true, "Число кандидатов должно быть не больше 10!", true},
      {"10", 10, true, "", false},
      {"500", 0, false, "", false},
      {"500", 0, true, "", false},
  };
  for (const Case& c : cases) {
    const CountExit exit =
        c.majoritarian ? MajoritarianCountExit(c.count, c.limit) : ProportionalCountExit(c.count, c.limit);
    EXPECT_EQ(exit.message, c.message) << c.count << " " << c.limit;
    EXPECT_EQ(exit.refocus, c.refocus) << c.count << " " << c.limit;
  }
  EXPECT_THROW(ProportionalCountExit("1a", 0), platform::Error);
}

TEST(AssociationNames, QuotedOnce) {
  // Each end is handled separately: a name with just the opening quote gains only the closing one,
  // and a fully quoted name is unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"Партия", "\"Партия\""},
      {"\"Партия\"", "\"Партия\""},
      {"\"Партия", "\"Партия\""},
  };
  for (const auto& [name, quoted] : cases)
    EXPECT_EQ(QuotedPartyName(QString::fromUtf8(name)), QString::fromUtf8(quoted)) << name;
}

TEST_F(AssociationChecks, CaptionsAndHints) {
  writeText("base1\\list\\headers.ini", "[headers]\r\nunion.dbf=Сведения об объединении\r\n");
  writeText("base1\\list\\union.ini", "[confname_hint]\r\nПервая строка\r\nВторая строка\r\n");
  const QString list = engine->ListDir();
  EXPECT_EQ(RecordFormCaption(list, "c:\\Pelvorn\\base1\\trash\\union.dbf"), "Сведения об объединении");
  // headers.ini has no key for this file name, so the general caption is used.
  EXPECT_EQ(RecordFormCaption(list, "c:\\Pelvorn\\base1\\trash\\unionref_iag.dbf"), "Редактирование таблицы");
  // The hint is the list of lines in the section named after the field plus _hint. The upper-case
  // CONFNAME finds [confname_hint], so case does not matter.
  EXPECT_EQ(RecordFormHint(list + "union.ini", "CONFNAME"), QStringList({"Первая строка", "Вторая строка"}));
  EXPECT_EQ(RecordFormHint(list + "union.ini", "code"), QStringList());
  EXPECT_EQ(RecordFormHint(list + "missing.ini", "code"), QStringList());
}
