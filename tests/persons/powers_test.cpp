// The powers of powers.ini.
#include "tests/support/temp_drive.h"

#include "persons/powers.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include <gtest/gtest.h>

TEST(Powers, KeysOfThePowersSectionInFileOrder) {
  TempDrive drive;
  drive.writeFile(QStringLiteral("c:\\list\\powers.ini"),
                  platform::toCp1251(QStringLiteral("[other]\r\nНе полномочие=\r\n[Powers]\r\nВторое=1\r\n"
                                                    "Первое\r\n; заметка\r\nТретье=\r\n")));
  EXPECT_EQ(ReadPowers(QStringLiteral("c:\\list\\")), QStringList({"Второе", "Первое", "Третье"}));
  EXPECT_EQ(ReadPowers(QStringLiteral("c:\\none\\")), QStringList());
}

TEST(Powers, JoinedBySemicolonsWithoutBlanks) {
  // The representative form ticks again every item equal to a piece of the
  // stored text split at ";": the pieces must be the powers ticked, whole and
  // in the order ticked, whatever blanks and commas the names hold.
  TempDrive drive;
  drive.writeFile(QStringLiteral("c:\\list\\powers.ini"),
                  platform::toCp1251(QStringLiteral("[powers]\r\nПраво подписи, с печатью\r\n"
                                                    "Открытие счета\r\nПредставление в суде\r\n")));
  const QStringList offered = ReadPowers(QStringLiteral("c:\\list\\"));
  ASSERT_EQ(offered.size(), 3);
  const QStringList ticked = {offered[2], offered[0]};
  const QString stored = JoinPowers(ticked);
  EXPECT_EQ(stored.split(QLatin1Char(';')), ticked);
  EXPECT_EQ(stored.count(QLatin1Char(';')), 1);
  EXPECT_FALSE(stored.contains(QStringLiteral("; ")) || stored.contains(QStringLiteral(" ;")));
  EXPECT_EQ(JoinPowers({offered[1]}), offered[1]);
  EXPECT_TRUE(JoinPowers({}).isEmpty());
}
