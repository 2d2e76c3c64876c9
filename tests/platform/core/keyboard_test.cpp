#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/keyboard.h"

#include <gtest/gtest.h>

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
  auto before = platform::setKeyboardLayoutSource([] { return QStringLiteral("00000409"); });
  EXPECT_EQ(platform::keyboardLayoutName(), QLatin1String(platform::kUsEnglishLayout));
  platform::setKeyboardLayoutSource(before);
  EXPECT_EQ(platform::keyboardLayoutName(), QStringLiteral("00000419")); // the test programs' pinned layout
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
