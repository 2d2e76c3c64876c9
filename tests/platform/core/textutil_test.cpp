/*
 * Pins down the text helpers for letter case, letter classes, Russian collation, dates, whole
 * numbers, line breaks and control characters, mostly by running tables of inputs with their
 * expected results. The two comparison functions are held to one shared ordered list, so they must
 * agree with each other. The date parsing tests fix the clock first, because a short year takes
 * its century from the clock and the expected dates would otherwise depend on the day of the run.
 */
#include "platform/core/clock.h"
#include "platform/core/fieldinput.h"
#include "platform/core/textutil.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(LetterCase, RussianAndLatinBothWays) {
  const QString lower = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя abcxyz 09-№");
  const QString upper = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ABCXYZ 09-№");
  EXPECT_EQ(upperCase(lower), upper);
  EXPECT_EQ(lowerCase(upper), lower);
  // ё and Ё are 0x50 apart in Unicode, not 0x20 as а and А are, so a fixed offset would fail here.
  EXPECT_EQ(upperCase(QChar(u'ё')), QChar(u'Ё'));
  EXPECT_EQ(lowerCase(QChar(u'Ё')), QChar(u'ё'));
}

TEST(LetterCase, KeepsLengthAndStaysInCodePage1251) {
  // ß has no one-letter upper case; µ's upper case is Greek, outside the code page.
  EXPECT_EQ(upperCase(QStringLiteral("ßµ")), QStringLiteral("ßµ"));
  // These letters do change, because their capitals are single letters that code page 1251 holds.
  EXPECT_EQ(upperCase(QStringLiteral("ґії")), QStringLiteral("ҐІЇ"));
}

TEST(LetterClass, CyrillicAndLatin) {
  struct Case {
    char16_t c;
    // Both may be false: the Ukrainian і counts as neither, although it is a Cyrillic letter that
    // looks Latin. ё and Ё have their own rows because they lie outside the code ranges а to я and
    // А to Я.
    bool cyrillic, latin;
  } cases[] = {{u'а', true, false}, {u'я', true, false},  {u'А', true, false},  {u'Я', true, false},
               {u'ё', true, false}, {u'Ё', true, false},  {u'і', false, false}, {u'a', false, true},
               {u'Z', false, true}, {u'-', false, false}, {u' ', false, false}, {u'5', false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(isCyrillicLetter(QChar(c.c)), c.cyrillic) << QString(QChar(c.c)).toStdString();
    EXPECT_EQ(isLatinLetter(QChar(c.c)), c.latin) << QString(QChar(c.c)).toStdString();
  }
}

namespace {

// In strictly ascending Russian order, letter case significant.
const QStringList kRussianOrder = {"",     " ",    "-",   "0",   "10",  "2",  "а",  "А",  "аа",
                                   "б",    "е",    "Е",   "ё",   "Ё",   "еж", "ёж", "Ёж", "ежик",
                                   "Ёжик", "ёлка", "ель", "жук", "Жук", "иб", "йа", "ъ",  "ы",
                                   "ь",    "я",    "Я",   "a",   "A",   "b",  "z",  "Z"};

// Compares each text with every text of the list, itself included, so both argument orders are
// covered. The list must hold no duplicates, since a repeated text would compare as 0 where its
// positions demand -1 or 1.
void expectAscending(int (*compare)(const QString&, const QString&, Qt::CaseSensitivity)) {
  for (qsizetype i = 0; i < kRussianOrder.size(); ++i)
    for (qsizetype j = 0; j < kRussianOrder.size(); ++j) {
      // The position alone gives the result, and it must be exactly -1, 0 or 1. For example, "10"
      // at index 4 against "2" at index 5 expects -1, so digits are ordered as characters and not
      // by numeric value.
      const int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(compare(kRussianOrder[i], kRussianOrder[j], Qt::CaseSensitive), expected)
          << kRussianOrder[i].toStdString() << " vs " << kRussianOrder[j].toStdString();
    }
}

} // namespace

TEST(Collation, LocaleOrderIsRussian) {
  expectAscending(localeCompare);
}

TEST(Collation, BuiltinOrderIsRussian) {
  expectAscending(compareRussianBuiltin);
}

TEST(Collation, CaseInsensitiveIgnoresOnlyCase) {
  for (auto compare : {localeCompare, compareRussianBuiltin}) {
    EXPECT_EQ(compare(QStringLiteral("Жук"), QStringLiteral("жУК"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(compare(QStringLiteral("ЁЖ"), QStringLiteral("ёж"), Qt::CaseInsensitive), 0);
    // Ignoring case does not merge е with ё: with otherwise equal letters, е still comes first.
    EXPECT_LT(compare(QStringLiteral("еж"), QStringLiteral("ЁЖ"), Qt::CaseInsensitive), 0);
    // ё ranks with е until the rest of the word is equal, so here the third letters decide, к
    // before ь.
    EXPECT_LT(compare(QStringLiteral("Ёлка"), QStringLiteral("ель"), Qt::CaseInsensitive), 0);
  }
}

TEST(Dates, FormatIsDayMonthFourDigitYear) {
  EXPECT_EQ(formatDate(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
  // The year is padded with zeros to four digits, and an invalid date gives an empty text.
  EXPECT_EQ(formatDate(QDate(987, 12, 31)), QStringLiteral("31.12.0987"));
  EXPECT_EQ(formatDate(QDate()), QString());
}

TEST(Dates, ParseWithTwoDigitYearsInTheCurrentCentury) {
  // With the clock in 2024 a year of one or two digits is added to 2000, so "1.1.99" is 2099 and
  // not the nearer 1999. A four-digit year is taken as written: "0999" is the year 999, while
  // "0000" is refused because QDate has no year 0.
  FixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
  struct Case {
    const char* text;
    QDate expected; // invalid: refused
  } cases[] = {{"05.03.2024", QDate(2024, 3, 5)},
               {"5.3.2024", QDate(2024, 3, 5)},
               {" 5.3.24 ", QDate(2024, 3, 5)},
               {"1.1.99", QDate(2099, 1, 1)},
               {"31.12.00", QDate(2000, 12, 31)},
               {"1.1.0", QDate(2000, 1, 1)},
               {"29.02.2024", QDate(2024, 2, 29)},
               {"01.01.0999", QDate(999, 1, 1)},
               {"29.02.2023", QDate()},
               {"32.01.2024", QDate()},
               {"01.13.2024", QDate()},
               {"0.1.2024", QDate()},
               {"01.01.0000", QDate()},
               {"01.01.20245", QDate()},
               {"001.01.2024", QDate()},
               {"1.1", QDate()},
               {"1.1.2024.", QDate()},
               {"1/1/2024", QDate()},
               {"a.b.cccc", QDate()},
               {"-1.1.2024", QDate()},
               {"", QDate()},
               {"1..2024", QDate()}};
  for (const Case& c : cases)
    EXPECT_EQ(parseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Dates, CenturyFollowsTheClock) {
  FixedClock clock(QDateTime(QDate(1999, 12, 31), QTime(23, 59)));
  // The century is that of the clock's year, 1999, so 05 becomes 1905 even though 2005 is closer.
  EXPECT_EQ(parseDate(QStringLiteral("1.1.05")), QDate(1905, 1, 1));
}

TEST(Clock, FixedAndReset) {
  const QDateTime moment(QDate(2030, 1, 2), QTime(3, 4, 5));
  Clock::setFixed(moment);
  EXPECT_EQ(Clock::now(), moment);
  EXPECT_EQ(Clock::today(), QDate(2030, 1, 2));
  // The fixed moment is set through static calls and outlives this test's scope, so without the
  // reset later code would still read 2030.
  Clock::reset();
  // The two times are read one after the other, so a few seconds of difference are allowed.
  EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(WholeNumbers, TooLargeOnlyForDigitsBeyondAnInt) {
  // False does not mean that the text is a valid number: "", "-" and "1e20" give false too. Only
  // an optional sign and digits, with blanks around them allowed, can be too large, and both
  // limits of a 32-bit int still fit.
  const std::pair<const char*, bool> cases[] = {
      {"99999999999", true},
      {" -2147483649 ", true},
      {"+2147483648", true},
      {"2147483647", false},
      {"-2147483648", false},
      {"12", false},
      {"", false},
      {"-", false},
      {"9999999999a", false},
      {"1e20", false},
      {"99999999999,5", false},
  };
  for (const auto& [text, tooLarge] : cases)
    EXPECT_EQ(platform::isTooLargeWholeNumber(QString::fromUtf8(text)), tooLarge) << text;
}

// A paste may bring the breaks of other systems: NEL, the line and the
// paragraph separator are line breaks as CR and LF are; the '…' that the byte
// 0x85 of code page 1251 reads as is a character like any other.
TEST(LineBreaks, EveryKindOfBreakIsOneBlank) {
  const struct {
    QString value;
    bool hasBreak;
    QString oneLine;
    // Here control characters that break no line become blanks as well, one for each: the tab,
    // 0x1A and 0x7F each give one, while CR LF together still give a single blank.
    QString readable; // controlCharactersAsBlanks
  } cases[] = {
      {QStringLiteral("Тверская\u2028область"), true, QStringLiteral("Тверская область"),
       QStringLiteral("Тверская область")},
      {QStringLiteral("а\u2029б\u0085в"), true, QStringLiteral("а б в"), QStringLiteral("а б в")},
      {QStringLiteral("а\r\nб"), true, QStringLiteral("а б"), QStringLiteral("а б")},
      {QStringLiteral("и так далее\u2026"), false, QStringLiteral("и так далее\u2026"),
       QStringLiteral("и так далее\u2026")},
      {QStringLiteral("Б") + QChar(0) + QStringLiteral("ляков"), false,
       QStringLiteral("Б") + QChar(0) + QStringLiteral("ляков"), QStringLiteral("Б ляков")},
      {QStringLiteral("а\x1Aб\tв\x7F"), false, QStringLiteral("а\x1Aб\tв\x7F"), QStringLiteral("а б в ")},
      {QStringLiteral("обычный текст"), false, QStringLiteral("обычный текст"),
       QStringLiteral("обычный текст")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    EXPECT_EQ(hasLineBreak(c.value), c.hasBreak);
    EXPECT_EQ(lineBreaksAsBlanks(c.value), c.oneLine);
    EXPECT_EQ(controlCharactersAsBlanks(c.value), c.readable);
  }
}

// The control characters are Unicode's: below 0x20 and from 0x7F to 0x9F,
// nothing else, and a typed or pasted text is refused for those alone.
TEST(ControlCharacters, AreTheCodesBelow0x20AndFrom0x7FTo0x9F) {
  const struct {
    char16_t code;
    bool control;
  } cases[] = {
      {0x00, true},    {0x09, true},    {0x1A, true},    {0x1F, true},    {0x20, false},
      {0x7E, false},   {0x7F, true},    {0x80, true},    {0x98, true},    {0x9F, true},
      {0xA0, false},   {u'А', false},   {u'я', false},   {u'ё', false},   {u'Ё', false},
      {0x04D9, false}, {0x2028, false}, {0x2212, false}, {0xFEFF, false}, {0xFFFF, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    const QChar ch(c.code);
    EXPECT_EQ(isControlCharacter(ch), c.control);
    // The character stands between two letters, so the result cannot depend on how blanks or
    // controls at the ends are treated.
    const QString text = QStringLiteral("а") + ch + QStringLiteral("б");
    EXPECT_EQ(!controlCharacterFault(QStringLiteral("Фамилия"), text, false).isEmpty(), c.control);
  }
  // Checks each 16-bit code against Qt's own Unicode category. The counter is an int because a
  // 16-bit one would wrap at 0xFFFF and never end the loop; ASSERT stops at the first mismatch.
  for (int code = 0; code <= 0xFFFF; ++code)
    ASSERT_EQ(isControlCharacter(QChar(code)), QChar(code).category() == QChar::Other_Control) << code;
}
