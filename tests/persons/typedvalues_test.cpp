// The reader of typed dates and numbers, and the box its failure gives.
#include "persons/typedvalues.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

namespace {

// Runs the readers of typed dates, decimal numbers and whole numbers over texts that must convert
// and texts that must throw platform::Error. The failures are compared with the whole message, so
// the field's label and the quoted text are part of what callers can rely on. The last test puts a
// reader inside platform::runGuarded, where the thrown error ends the command, shows its message
// in a box and comes back as false.
TEST(TypedValues, DatesThatConvert) {
  // The cases run with the clock set in 2026, and the two-digit year of "1.1.24" is expected as
  // 2024, not 1924.
  FixedClock clock(QDateTime(QDate(2026, 5, 10), QTime(12, 0)));
  const std::pair<const char*, QDate> cases[] = {
      {"05.03.2024", QDate(2024, 3, 5)},
      {"5.3.2024", QDate(2024, 3, 5)},
      {" 29.02.2024 ", QDate(2024, 2, 29)},
      {"1.1.24", QDate(2024, 1, 1)},
  };
  for (const auto& [text, date] : cases)
    EXPECT_EQ(ReadTypedDate("Дата рождения", text), date) << text;
}

TEST(TypedValues, ADateThatDoesNotConvertNamesTheFieldAndTheText) {
  // Refused are an empty text, a day February lacks, the year put first, a missing year, and
  // letters set out in the shape of a date.
  for (const char* text : {"", "31.02.2024", "2024-03-05", "05.03", "аб.вг.дежз"}) {
    try {
      ReadTypedDate("Дата выдачи документа", QString::fromUtf8(text));
      // ADD_FAILURE records the miss without leaving the loop, so the texts after it are still
      // tried.
      ADD_FAILURE() << "no error for " << text;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Неверно заполнено поле Дата выдачи документа: «%1» не является "
                                            "датой (ДД.ММ.ГГГГ)!")
                                 .arg(QString::fromUtf8(text)));
    }
  }
}

TEST(TypedValues, NumbersWithADecimalComma) {
  const std::pair<const char*, double> cases[] = {
      {"12", 12}, {"-3,5", -3.5}, {",5", 0.5}, {"7,", 7}, {" +100,25 ", 100.25}, {"0", 0},
  };
  for (const auto& [text, value] : cases)
    EXPECT_DOUBLE_EQ(ReadTypedNumber("Сумма", text), value) << text;
  // A comma needs a digit on one side only (",5" and "7," convert above), but a lone comma or sign
  // is no number. A point, a space between digits and digits of another script are refused too.
  for (const char* text : {"", " ", "3.5", "1 000", "12а", ",", "-", "1,2,3", "١٢"}) {
    try {
      ReadTypedNumber("Сумма", QString::fromUtf8(text));
      ADD_FAILURE() << "no error for " << text;
    } catch (const platform::Error& e) {
      // The text is quoted untrimmed: for " " the marks enclose the space.
      EXPECT_EQ(e.message(), QStringLiteral("Неверно заполнено поле Сумма: «%1» не является числом!")
                                 .arg(QString::fromUtf8(text)));
    }
  }
}

TEST(TypedValues, WholeNumbers) {
  // Leading zeros do not change the base: "007" is 7.
  const std::pair<const char*, int> cases[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"+40", 40}, {"007", 7}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(ReadTypedInteger("Число", text), value) << text;
  for (const char* text : {"", "3,5", "1 0", "12а", "-"}) {
    try {
      ReadTypedInteger("Число", QString::fromUtf8(text));
      ADD_FAILURE() << "no error for " << text;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Неверно заполнено поле Число: «%1» не является числом!")
                                 .arg(QString::fromUtf8(text)));
    }
  }
  // A whole number beyond what can be counted is too large, not "no number".
  for (const char* text : {"99999999999", " -2147483649 "}) {
    try {
      ReadTypedInteger("Число", QString::fromUtf8(text));
      ADD_FAILURE() << "no error for " << text;
    } catch (const platform::Error& e) {
      // This message quotes the text without its outer spaces, unlike the "no number" one.
      EXPECT_EQ(e.message(), QStringLiteral("Неверно заполнено поле Число: число «%1» слишком велико!")
                                 .arg(QString::fromUtf8(text).trimmed()));
    }
  }
}

TEST(TypedValues, TheCommandGuardShowsTheBoxAndStopsTheCommand) {
  ScriptedDialogs dialogs;
  // Scripted before the guarded call, because the box comes up inside it.
  dialogs.ok("Неверно заполнено поле Сумма: «x» не является числом!");
  bool posted = false;
  // The throw leaves the lambda before posted is set, and the guard turns it into false.
  EXPECT_FALSE(platform::runGuarded(platform::kListsCaption, [&] {
    ReadTypedNumber("Сумма", "x");
    posted = true;
  }));
  EXPECT_FALSE(posted);
  EXPECT_EQ(dialogs.boxes().at(0).caption, "Списки БД");
  EXPECT_TRUE(platform::runGuarded(platform::kListsCaption, [] {}));
}

} // namespace
