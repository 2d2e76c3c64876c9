// Saving a list: the rows each kind writes, and a working link table that is
// rebuilt whole or not at all.
#include "lists/listsave.h"
#include "lists_fixture.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <gtest/gtest.h>

namespace {

// Covers saving in two halves: building link rows from the person codes under each root, and
// writing those rows to the working table. The row builders and the search for repeated persons
// need no files; only the SaveLinkTable tests use the engine. This helper shows an absent group
// number as "-", which keeps it apart from a real 0.
QStringList texts(const QList<LinkRow>& rows) {
  QStringList result;
  for (const LinkRow& r : rows)
    result << (r.rgnum ? QString::number(*r.rgnum) : "-") + "|" + r.onum + "|" + QString::number(r.lnum) +
                  "|" + r.code;
  return result;
}

TEST(LinkRows, GroupNumbersFollowRootPositions) {
  // The empty middle root still takes a number: "c" gets 2 when zbool=1 counts from 0, and 3 when
  // zbool=0 counts from 1. With rgbool=0 every row gets 0, yet LNUM starts again at each root.
  const QList<QStringList> roots{{"a", "b"}, {}, {"c"}};
  const struct {
    int rgbool, zbool;
    QStringList rows;
  } cases[] = {
      {1, 1, {"0||1|a", "0||2|b", "2||1|c"}},
      {1, 0, {"1||1|a", "1||2|b", "3||1|c"}},
      {0, 1, {"0||1|a", "0||2|b", "0||1|c"}},
      {0, 0, {"0||1|a", "0||2|b", "0||1|c"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(texts(ProportionalLinkRows(roots, c.rgbool, c.zbool)), c.rows) << c.rgbool << c.zbool;
  EXPECT_EQ(texts(DistrictLinkRows(roots, {"05", "6", "7"})),
            QStringList({"-|05|1|a", "-|05|2|b", "-|7|1|c"}));
  EXPECT_EQ(texts(PlainLinkRows({{"a", "b", "c"}})), QStringList({"-||1|a", "-||2|b", "-||3|c"}));
  EXPECT_TRUE(PlainLinkRows({{}}).isEmpty());
}

TEST(LinkRows, APersonStandingTwiceIsFoundWithAllHerPlaces) {
  // A place is the root and the position in it, both from 0. In the last case "a" repeats at {0,
  // 2}, before "b" repeats at {1, 0}, so only the places of "a" are given.
  const struct {
    const char* name;
    QList<QStringList> roots;
    QList<EntryPlace> places;
  } cases[] = {
      {"each once", {{"a", "b"}, {}, {"c"}}, {}},
      {"in two roots", {{"a", "b"}, {}, {"c", "b"}}, {{0, 1}, {2, 1}}},
      {"letter case ignored", {{"ab"}, {"AB"}}, {{0, 0}, {1, 0}}},
      {"empty codes are nobody", {{"", "a"}, {""}}, {}},
      {"three places", {{"a"}, {"a"}, {"a"}}, {{0, 0}, {1, 0}, {2, 0}}},
      {"the second place first in tree order wins", {{"b", "a", "a"}, {"b"}}, {{0, 1}, {0, 2}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RepeatedPersonPlaces(c.roots), c.places) << c.name;
}

class SaveLinkTable : public ListsFixture {};

TEST_F(SaveLinkTable, TheWorkingTableIsRebuiltWhole) {
  links("t", "p2list.dbf", {"1||1|OLD"});
  const QList<LinkRow> rows = ProportionalLinkRows({{"a"}, {"b", "c"}}, 1, 1);
  // The second run must give the same three rows, which shows that writing replaces and does not
  // append.
  for (int run = 0; run < 2; ++run) {
    WriteWorkingLinkTable(*engine, "p2list.dbf", rows);
    // The local list hides the fixture's rows(), hence "this->".
    EXPECT_EQ(this->rows(path("t", "p2list.dbf"), {"RGNUM", "ONUM", "LNUM", "PERSONCODE"}),
              QStringList({"0||1|a", "1||1|b", "1||2|c"}));
  }
  WriteWorkingLinkTable(*engine, "m2list.dbf", DistrictLinkRows({{"x"}}, {"05"}));
  EXPECT_EQ(this->rows(path("t", "m2list.dbf"), {"RGNUM", "ONUM", "LNUM", "PERSONCODE"}),
            QStringList({"|05|1|x"}));
}

TEST_F(SaveLinkTable, AMissingTemplateKeepsTheOldRowsAlone) {
  links("t", "u2list.dbf", {"||1|A", "||2|B"});
  // u2list.dbf is built from the p2list template as well, so removing that one makes the write
  // fail.
  platform::files::removeFile(path("c", "p2list.dbf"));
  EXPECT_THROW(WriteWorkingLinkTable(*engine, "u2list.dbf", PlainLinkRows({{"B", "A"}})), platform::Error);
  // The old order A, B shows that nothing was cleared before the failure.
  EXPECT_EQ(rows(path("t", "u2list.dbf"), {"LNUM", "PERSONCODE"}), QStringList({"1|A", "2|B"}));
}

TEST_F(SaveLinkTable, MissingSettingsCountAsNoGroups) {
  EXPECT_EQ(ProportionalSaveSettings(*engine), std::make_pair(0, 0));
  settings("rgbool=1\r\nzbool=1\r\n");
  EXPECT_EQ(ProportionalSaveSettings(*engine), std::make_pair(1, 1));
}

} // namespace
