// The checks of a candidate's child.
#include "candidate/childrules.h"
#include "platform/core/error.h"
#include "support/engine_tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks a child's form values, the search for a duplicate, and the two together. CheckChild works
// on plain values and returns a list of messages, empty when nothing is wrong. ChildSaveFindings
// also needs a family table on disk, where it looks for the same child under another code.
const QString kOld = "Возраст персоны старше 18 лет (на день голосования)!";

TEST(ChildRules, Checks) {
  struct Case {
    const char* what;
    ChildValues values;
    QStringList messages;
  };
  // The age message comes on the eighteenth birthday itself: born 01.01.1983 gets it for a vote on
  // 01.01.2001, born 02.01.1983 is still 17 and passes. A child of 29 February turns 18 on 1 March
  // when the year of the vote has no such day.
  const Case cases[] = {
      {"born 01.01.1983, vote 01.01.2001", {"Иванов", "Пётр", "01.01.1983", "сын", "01.01.2001"}, {kOld}},
      {"born 02.01.1983", {"Иванов", "Пётр", "02.01.1983", "сын", "01.01.2001"}, {}},
      {"29 February, vote 28.02.2018", {"Иванова", "Анна", "29.02.2000", "дочь", "28.02.2018"}, {}},
      {"29 February, vote 01.03.2018", {"Иванова", "Анна", "29.02.2000", "дочь", "01.03.2018"}, {kOld}},
      {"an empty form",
       {"", "", "", "", "01.01.2001"},
       {"Не заполнено поле Фамилия!", "Не заполнено поле Имя!", "Не заполнено поле Дата рождения!",
        "Не заполнено поле Родство!"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckChild(c.values), c.messages) << c.what;
  // An empty birth date gets a message, but a day that does not exist, or a voting date of a year
  // alone, throws.
  EXPECT_THROW(CheckChild({"И", "П", "31.02.2000", "сын", "01.01.2001"}), platform::Error);
  EXPECT_THROW(CheckChild({"И", "П", "01.01.2000", "сын", "2001"}), platform::Error);
}

TEST(ChildRules, TheDuplicateQueryQuotesItsValues) {
  // The apostrophe is doubled, or it would end the SQL literal after the first letter.
  EXPECT_EQ(DuplicateChildQuery("c:\\t\\jlist.dbf", "О'Нил", "Шон", "01.01.2010"),
            "SELECT * FROM 'c:\\t\\jlist.dbf' WHERE last_name='О''Нил' AND first_name='Шон' AND "
            "date_birth='01.01.2010'");
}

class ChildSave : public EngineTablesFixture {};

TEST_F(ChildSave, TheSameChildUnderAnotherCodeIsRefusedAfterTheChecks) {
  const QString family = table("jlist", "t", "jlist.dbf",
                               {{{"PERSONCODE", "CAND"},
                                 {"LAST_NAME", "Иванов"},
                                 {"FIRST_NAME", "Иван"},
                                 {"DATE_BIRTH", "01.01.1960"}},
                                {{"PERSONCODE", "KID1"},
                                 {"LAST_NAME", "О'Нил"},
                                 {"FIRST_NAME", "Пётр"},
                                 {"DATE_BIRTH", "05.05.1990"}}});
  const QString duplicate = "Такая персона уже есть в базе!";
  struct Case {
    const char* what;
    ChildValues values;
    const char* code;
    QStringList messages;
  };
  // The code exempts the record being corrected: KID1 finds only itself and passes, while CAND or
  // an empty code still meets KID1. Last name, first name and birth date must all agree.
  const Case cases[] = {
      {"a new record of a recorded child",
       {"О'Нил", "Пётр", "05.05.1990", "сын", "01.01.2001"},
       "",
       {duplicate}},
      {"the record corrected itself", {"О'Нил", "Пётр", "05.05.1990", "сын", "01.01.2001"}, "KID1", {}},
      {"another record's code", {"О'Нил", "Пётр", "05.05.1990", "сын", "01.01.2001"}, "CAND", {duplicate}},
      {"another birth date", {"О'Нил", "Пётр", "06.05.1990", "сын", "01.01.2001"}, "", {}},
      {"another first name", {"О'Нил", "Павел", "05.05.1990", "сын", "01.01.2001"}, "", {}},
      {"the checks come first",
       {"О'Нил", "Пётр", "05.05.1990", "", "01.01.2001"},
       "",
       {"Не заполнено поле Родство!"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChildSaveFindings(c.values, family, QString::fromLatin1(c.code)), c.messages) << c.what;
}

} // namespace
