// The descriptor and the condition of a person search.
#include "persons/personsearch.h"
#include "platform/core/error.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// Builds a search from three names and an optional birth date and checks both results: the
// descriptor, a chain of field names and values joined by "#", and the SQL condition joined by
// AND. A part that was not given is missing from both, so an empty search gives two empty texts.
TEST(PersonSearch, DescriptorAndConditionOfWhatWasGiven) {
  struct Case {
    const char* what;
    QString last, first, middle;
    std::optional<QDate> date;
    QString descriptor, condition;
  };
  // The descriptor keeps the names as typed, while the condition lowers them and matches by
  // prefix. Only the condition doubles an apostrophe: О'Нил stays whole in the first and becomes
  // 'о''нил%' in the second.
  const Case cases[] = {
      {"nothing", "", "", "", std::nullopt, "", ""},
      {"first name", "", "Иван", "", std::nullopt, "FIRST_NAME#Иван", "LOWER(FIRST_NAME) like 'иван%'"},
      {"date only", "", "", "", QDate(1970, 2, 1), "DATE_BIRTH#01.02.1970", "DATE_BIRTH='01.02.1970'"},
      {"surname and date", "Иванов-Петров", "", "", QDate(2007, 7, 22),
       "LAST_NAME#Иванов-Петров#DATE_BIRTH#22.07.2007",
       "LOWER(LAST_NAME) like 'иванов-петров%' AND DATE_BIRTH='22.07.2007'"},
      {"all four", "Ёлкин", "Пётр", "Ильич", QDate(1980, 12, 31),
       "LAST_NAME#Ёлкин#FIRST_NAME#Пётр#MID_NAME#Ильич#DATE_BIRTH#31.12.1980",
       "LOWER(LAST_NAME) like 'ёлкин%' AND LOWER(FIRST_NAME) like 'пётр%' AND LOWER(MID_NAME) like 'ильич%' "
       "AND "
       "DATE_BIRTH='31.12.1980'"},
      {"an apostrophe is quoted", "О'Нил", "", "", std::nullopt, "LAST_NAME#О'Нил",
       "LOWER(LAST_NAME) like 'о''нил%'"},
  };
  for (const Case& c : cases) {
    const PersonSearch search = BuildPersonSearch(c.last, c.first, c.middle, c.date);
    EXPECT_EQ(search.descriptor, c.descriptor) << c.what;
    EXPECT_EQ(search.condition, c.condition) << c.what;
  }
}

// A "#" would cut the descriptor into other fields: no descriptor is made.
TEST(PersonSearch, ANameHoldingTheSeparatorMakesNoDescriptor) {
  // The separator is tried in each of the three names: in the middle, alone and at the end.
  const std::array<QStringList, 3> names = {QStringList{"Ив#анов", "", ""}, QStringList{"", "#", ""},
                                            QStringList{"Иванов", "", "Ильич#"}};
  for (const QStringList& n : names) {
    try {
      BuildPersonSearch(n[0], n[1], n[2], std::nullopt);
      // Reached only if nothing was thrown; ADD_FAILURE records that and lets the loop go on to
      // the next names.
      ADD_FAILURE() << n.join('|').toStdString();
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), "Знак \"#\" в поиске недопустим!");
    }
  }
}

} // namespace
