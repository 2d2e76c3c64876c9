/*
 * Checks the conversion between QString and code page 1251 bytes in both directions. Text that
 * fits must come back unchanged, one byte per character. Text that does not fit must be refused:
 * toCp1251 throws an Error whose message names the character, while tryToCp1251 returns false and
 * hands back the code point.
 */
#include "platform/core/error.h"
#include "platform/core/text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp1251, RoundTripsCyrillicAndLatin) {
  const QString s = QStringLiteral("Ёжик ёлка АБВ abc №5 «»—");
  const QByteArray b = toCp1251(s);
  EXPECT_EQ(b.size(), s.size());
  // Ё and ё lie outside the run from 0xC0 to 0xFF that holds А to я, so their bytes are checked by
  // value.
  EXPECT_EQ(static_cast<unsigned char>(b[0]), 0xA8); // Ё
  EXPECT_EQ(static_cast<unsigned char>(b[5]), 0xB8); // ё
  EXPECT_EQ(fromCp1251(b), s);
}

TEST(Cp1251, UnrepresentableCharacterIsReportedNotDropped) {
  EXPECT_THROW(toCp1251(QStringLiteral("ok \u4e2d")), Error);
  QByteArray out;
  char32_t bad = 0;
  EXPECT_FALSE(tryToCp1251(QStringLiteral("a\u20BDb"), out, &bad));
  EXPECT_EQ(bad, char32_t(0x20BD));
  EXPECT_FALSE(fitsCp1251(QStringLiteral("\u00e9")));
}

// A refused character is named by its whole code point in upper-case hex,
// also one outside the basic plane that the text holds as a pair of halves.
TEST(Cp1251, ARefusedCharacterIsNamedByItsWholeCodePoint) {
  const struct {
    const char* name;
    QString text;
    char32_t code;
    QString said;
  } cases[] = {
      {"a Tatar letter", QStringLiteral("Сәләт"), 0x04D9, QStringLiteral("Символ \"ә\" (U+04D9)")},
      {"a minus sign", QStringLiteral("1−2"), 0x2212, QStringLiteral("Символ \"−\" (U+2212)")},
      {"an emoji", QStringLiteral("ok \U0001F600!"), 0x1F600,
       QStringLiteral("Символ \"\U0001F600\" (U+1F600)")},
      {"a lone half", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"), 0xD83D,
       QStringLiteral("(U+D83D)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray out;
    char32_t bad = 0;
    EXPECT_FALSE(tryToCp1251(c.text, out, &bad));
    EXPECT_EQ(uint(bad), uint(c.code));
    try {
      toCp1251(c.text);
      ADD_FAILURE() << "taken";
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().contains(c.said + QStringLiteral(" нельзя записать в кодировке 1251")))
          << e.message().toStdString();
    }
  }
}

TEST(Cp1251, EveryByteSurvivesReadAndWriteBack) {
  // The range includes 0x98, to which code page 1251 assigns no character; it too must read as
  // something that writes back as the same byte.
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(char(b));
  EXPECT_EQ(toCp1251(fromCp1251(all)), all);
}
