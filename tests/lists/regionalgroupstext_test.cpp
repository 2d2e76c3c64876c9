// The readers of a regional-groups text: group lines counted and named, the
// general part's line and blank lines passed over, lines taken whole.
#include "lists/regionalgroupstext.h"
#include "support/drive_fixture.h"

#include <gtest/gtest.h>

namespace {

class RegionalGroupsText : public DriveFixture {};

TEST_F(RegionalGroupsText, GroupLinesAreCountedAndNamedInFileOrder) {
  const QString longName(5000, u'ж');
  const struct {
    const char* text;
    int count;
    QStringList names;
  } cases[] = {
      {"0##\r\n1#Северная#Архангельская область\r\n2#Южная#\r\n3#Западная#x#y\r\n",
       3,
       {"Северная", "Южная", "Западная"}},
      {"0##\r\n", -1, {}},
      {"", -1, {}},
      {"1#Первая#a\r\n\r\n2#Вторая#b\r\n", 2, {"Первая", "Вторая"}},
      {"1#Без второго знака\r\n2\r\n", 2, {"", ""}},
      {"0#общая#\r\n 0##\r\n", 1, {""}}, // only "0#" at the very start marks the general part
      {"1#Последняя#без конца строки", 1, {"Последняя"}},
  };
  for (const auto& c : cases) {
    writeText("regr.txt", QString::fromUtf8(c.text));
    EXPECT_EQ(CountRegionalGroups(winPath("regr.txt")), c.count) << c.text;
    QStringList names;
    ReadRegionalGroupNames(winPath("regr.txt"), names);
    EXPECT_EQ(names, c.names) << c.text;
  }

  // A line of any length is one line, never several.
  writeText("regr.txt", "1#" + longName + "#t\r\n2#Вторая#\r\n");
  EXPECT_EQ(CountRegionalGroups(winPath("regr.txt")), 2);
  QStringList names;
  ReadRegionalGroupNames(winPath("regr.txt"), names);
  EXPECT_EQ(names, QStringList({longName, "Вторая"}));
}

TEST_F(RegionalGroupsText, MissingFileHasNoGroupsAndNamesFollowTheListsEntries) {
  EXPECT_EQ(CountRegionalGroups(winPath("regr.txt")), -1);
  QStringList names{"уже было"};
  ReadRegionalGroupNames(winPath("regr.txt"), names);
  EXPECT_EQ(names, QStringList({"уже было"}));

  writeText("regr.txt", "0##\r\n1#Первая#\r\n");
  ReadRegionalGroupNames(winPath("regr.txt"), names);
  EXPECT_EQ(names, QStringList({"уже было", "Первая"}));
}

} // namespace
