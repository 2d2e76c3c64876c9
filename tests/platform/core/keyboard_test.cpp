/*
 * Checks how keyboard layouts are turned into identifiers, starting from a locale, a typed
 * character or the symbols name of an X keyboard, and what a message box does when there is no
 * dialog service. The layout source and the dialog service are held outside the tests, so a test
 * that swaps one keeps what the setter returns and hands it back at its end. Without that step the
 * tests that run later would work on the replacement.
 */
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/keyboard.h"

#include <gtest/gtest.h>

// The language decides before the country: ru_UA gives 00000419 like ru_RU, not the 00000422 of
// uk_UA, and en_IN gives the same 00000409 as en_US. Of the English locales listed, en_GB alone
// has an identifier of its own.
TEST(KeyboardLayout, NameOfLocale) {
  const struct {
    const char* locale;
    const char* name;
  } cases[] = {
      {"en_US", "00000409"}, {"en_GB", "00000809"}, {"en_IN", "00000409"}, {"C", "00000409"},
      {"ru_RU", "00000419"}, {"ru_UA", "00000419"}, {"uk_UA", "00000422"}, {"ja_JP", "00000000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::keyboardLayoutNameOf(QLocale(QString::fromLatin1(c.locale))), QLatin1String(c.name))
        << c.locale;
}

TEST(KeyboardLayout, SourceAnswersAndIsRestored) {
  auto before = platform::setKeyboardLayoutSource([](QChar) { return QStringLiteral("00000409"); });
  EXPECT_EQ(platform::keyboardLayoutName(), QLatin1String(platform::kUsEnglishLayout));
  platform::setKeyboardLayoutSource(before);
  EXPECT_EQ(platform::keyboardLayoutName(), QStringLiteral("00000419")); // the test programs' pinned layout
}

// Where no keyboard can be asked, the typed character is all there is.
TEST(KeyboardLayout, DefaultSourceJudgesTheTypedCharacter) {
  const struct {
    char16_t typed;
    const char* name;
  } cases[] = {
      {u'P', "00000409"}, {u'z', "00000409"}, {u'é', "00000409"}, {u'П', "00000419"}, {u'ё', "00000419"},
      {u'1', ""},         {u' ', ""},         {u'\b', ""},        {u',', ""},         {0, ""}};
  // Setting an empty source brings back the default one, which judges by the character passed in.
  // The source it replaces is kept for the end of the test.
  auto pinned = platform::setKeyboardLayoutSource({});
  for (const auto& c : cases)
    EXPECT_EQ(platform::keyboardLayoutName(QChar(c.typed)), QLatin1String(c.name)) << int(c.typed);
  platform::setKeyboardLayoutSource(pinned);
}

// The layout of a group as an X keyboard's symbols name lists it, and its
// identifier.
TEST(KeyboardLayout, XkbGroupsAndTheirIdentifiers) {
  const struct {
    const char* symbols;
    int group;
    const char* layout;
    const char* name;
  } cases[] = {
      {"pc+us+ru:2+inet(evdev)+group(alt_shift_toggle)", 0, "us", "00000409"},
      {"pc+us+ru:2+inet(evdev)+group(alt_shift_toggle)", 1, "ru", "00000419"},
      {"pc+us+ru:2+inet(evdev)", 2, "", "00000000"},
      {"pc+ru+us:2+inet(evdev)", 0, "ru", "00000419"},
      {"pc+gb+ru(phonetic):2+ua:3+inet(evdev)", 1, "ru(phonetic)", "00000419"},
      {"pc+gb+ru(phonetic):2+ua:3+inet(evdev)", 2, "ua", "00000422"},
      {"pc+us(intl)+inet(evdev)", 0, "us(intl)", "00000409"},
      {"pc+jp+inet(evdev)", 0, "jp", "00000000"},
      {"", 0, "", "00000000"},
  };
  // Groups count from 0, but the symbols name numbers them from 1 and leaves the first unmarked:
  // in pc+us+ru:2 group 0 is us and group 1 is ru. A variant stays in the layout's name, as in
  // ru(phonetic), yet does not change the identifier.
  for (const auto& c : cases) {
    const QString layout = platform::xkbLayoutOfGroup(QLatin1String(c.symbols), c.group);
    EXPECT_EQ(layout, QLatin1String(c.layout)) << c.symbols << " group " << c.group;
    EXPECT_EQ(platform::keyboardLayoutNameOfXkb(layout), QLatin1String(c.name)) << c.symbols;
  }
}

TEST(Dialogs, WithoutServiceABoxThrowsWithItsText) {
  platform::Dialogs* before = platform::setDialogs(nullptr);
  try {
    platform::dialogs().message(QStringLiteral("Нет файла"), QStringLiteral("Списки БД"));
    ADD_FAILURE() << "no exception";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Нет файла")));
  }
  platform::setDialogs(before);
}
