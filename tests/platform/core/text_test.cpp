#include "platform/core/error.h"
#include "platform/core/text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp1251, RoundTripsCyrillicAndLatin) {
  const QString s = QStringLiteral("Ёжик ёлка АБВ abc №5 «»—");
  const QByteArray b = toCp1251(s);
  EXPECT_EQ(b.size(), s.size());
  EXPECT_EQ(static_cast<unsigned char>(b[0]), 0xA8); // Ё
  EXPECT_EQ(static_cast<unsigned char>(b[5]), 0xB8); // ё
  EXPECT_EQ(fromCp1251(b), s);
}

TEST(Cp1251, UnrepresentableCharacterIsReportedNotDropped) {
  EXPECT_THROW(toCp1251(QStringLiteral("ok \u4e2d")), Error);
  QByteArray out;
  QChar bad;
  EXPECT_FALSE(tryToCp1251(QStringLiteral("a\u20BDb"), out, &bad));
  EXPECT_EQ(bad, QChar(0x20BD));
  EXPECT_FALSE(fitsCp1251(QStringLiteral("\u00e9")));
}

TEST(Cp1251, EveryByteSurvivesReadAndWriteBack) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  EXPECT_EQ(toCp1251(fromCp1251(all)), all);
}
