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
  EXPECT_EQ(JoinPowers({"А", "Б", "В"}), QStringLiteral("А;Б;В"));
  EXPECT_EQ(JoinPowers({}), QString());
}
