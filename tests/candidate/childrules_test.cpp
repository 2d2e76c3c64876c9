// The checks of a candidate's child.
#include "candidate/childrules.h"
#include "platform/core/error.h"

#include <gtest/gtest.h>

namespace {

const QString kOld = "Возраст персоны старше 18 лет (на день голосования)!";

TEST(ChildRules, Checks) {
  struct Case {
    const char* what;
    ChildValues values;
    QStringList messages;
  };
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
  EXPECT_THROW(CheckChild({"И", "П", "31.02.2000", "сын", "01.01.2001"}), platform::Error);
  EXPECT_THROW(CheckChild({"И", "П", "01.01.2000", "сын", "2001"}), platform::Error);
}

TEST(ChildRules, TheDuplicateQueryQuotesItsValues) {
  EXPECT_EQ(DuplicateChildQuery("c:\\t\\jlist.dbf", "О'Нил", "Шон", "01.01.2010"),
            "SELECT * FROM 'c:\\t\\jlist.dbf' WHERE last_name='О''Нил' AND first_name='Шон' AND "
            "date_birth='01.01.2010'");
}

} // namespace
