// What the table editor decides from a table's name and the campaign's
// settings, and the re-sort and declaration tables of its commands.
#include "tests/support/engine_tables_fixture.h"

#include "platform/core/ini.h"
#include "tableeditor/editorrules.h"

#include <gtest/gtest.h>

namespace {

// One row of the layout table: a table name and two settings, then what the layout must be. An
// empty start means that no start field is expected, and hintLines is the number of lines, not
// their text.
struct LayoutCase {
  const char* table;
  int rgbool;
  int vtype;
  const char* start;
  QStringList hidden;
  int hintLines;
  bool personButtons;
};

} // namespace

TEST(EditorRules, ShowLayoutByTableAndSettings) {
  // Rows for the same table differ in one setting to show what it decides. For plist.dbf rgbool 0
  // moves the start from RGNUM to LNUM and hides RGNUM. For ulist.dbf vtype 1 brings three hint
  // lines, vtype 0 hides PCODE instead, and -1 does neither.
  const LayoutCase cases[] = {
      {"plist.dbf", 1, 1, "RGNUM", {}, 5, true},
      {"plist.dbf", 0, 1, "LNUM", {"RGNUM"}, 5, true},
      {"plist.dbf", 7, -1, "RGNUM", {}, 5, true}, // any value but 0 has groups
      {"mlist.dbf", 1, 1, "ONUM", {}, 0, true},
      {"ulist.dbf", 1, 1, "LNUM", {}, 3, true},
      {"ulist.dbf", 1, 0, "LNUM", {"PCODE"}, 0, true},
      {"ulist.dbf", 1, -1, "LNUM", {}, 0, true}, // no vtype: neither hint nor hiding
      {"rulist.dbf", 1, 1, "LNUM", {}, 0, true},
      {"rulist.dbf", 1, 0, "LNUM", {}, 0, true},
      {"dlist.dbf", 1, 0, "LNUM", {}, 0, true},
      {"kdlist.dbf", 1, 0, "LNUM", {}, 0, true},
      {"rsg_reflist.dbf", 1, 1, "", {}, 0, true},
      {"obshob.dbf", 1, 1, "SUBJCOD", {}, 0, false},
      {"log.dbf", 1, 1, "", {}, 0, false},
  };
  for (const LayoutCase& c : cases) {
    const EditorShowLayout layout = ShowLayoutFor(QString::fromLatin1(c.table), c.rgbool, c.vtype);
    // Goes into each failure message, so that the failing row can be told from the others.
    const std::string name =
        std::string(c.table) + " rgbool " + std::to_string(c.rgbool) + " vtype " + std::to_string(c.vtype);
    EXPECT_EQ(layout.startField, QString::fromLatin1(c.start)) << name;
    EXPECT_EQ(layout.hiddenFields, c.hidden) << name;
    EXPECT_EQ(layout.hintLines.size(), c.hintLines) << name;
    EXPECT_EQ(layout.personButtons, c.personButtons) << name;
  }
  // The rows above only count the hint lines; this pins the wording of one.
  EXPECT_EQ(ShowLayoutFor(QStringLiteral("ulist.dbf"), 1, 1).hintLines.last(),
            QStringLiteral("кода полномочий указывается символ \"ф\""));
}

TEST(EditorRules, HintLinesPerReferendumLevel) {
  struct Case {
    int refer, level, subject;
    int lines;
    const char* marker;
  };
  // Only refer 1 gives more than the two basic lines, and then level and subject decide. Level 1
  // with subject 99 gives the same five lines as level 2, subject 50 gives seven with another
  // marker, and level 0 stays at two.
  const Case cases[] = {
      {0, 2, 0, 2, ""},       {1, 2, 0, 5, "\"п\""}, {1, 1, 99, 5, "\"п\""},
      {1, 1, 50, 7, "\"ф\""}, {1, 0, 0, 2, ""},      {2, 2, 0, 2, ""},
  };
  for (const Case& c : cases) {
    // Level and subject are first folded into one group, and the hint depends on refer and that
    // group.
    const QStringList lines =
        EditorHintLines(c.refer, CampaignSettings::referendumGroupOf(c.level, c.subject));
    const std::string name = "refer " + std::to_string(c.refer) + " level " + std::to_string(c.level) +
                             " subject " + std::to_string(c.subject);
    // ASSERT, because lines[0] and last() below need a list that is not empty.
    ASSERT_EQ(lines.size(), c.lines) << name;
    EXPECT_EQ(lines[0], QStringLiteral("Для ввода или коррекции персональных данных")) << name;
    // An empty marker means that the row claims nothing about the last line.
    if (*c.marker) {
      EXPECT_TRUE(lines.last().contains(QString::fromUtf8(c.marker))) << name;
    }
  }
}

TEST(EditorRules, ResortTemplates) {
  // Several tables share one template: dlist, rulist and kdlist all use that of ulist. The parts
  // rsg and iag are dropped at either end, so unionref_rsg.dbf gives unionref.dbf and
  // rsg_reflist.dbf gives reflist.dbf. A table such as obshob.dbf is its own template.
  const std::pair<const char*, const char*> cases[] = {
      {"mlist.dbf", "plist.dbf"},           {"plist.dbf", "plist.dbf"},
      {"dlist.dbf", "ulist.dbf"},           {"rulist.dbf", "ulist.dbf"},
      {"kdlist.dbf", "ulist.dbf"},          {"ulist.dbf", "ulist.dbf"},
      {"unionref_rsg.dbf", "unionref.dbf"}, {"unionref_iag.dbf", "unionref.dbf"},
      {"unionref.dbf", "unionref.dbf"},     {"rsg_reflist.dbf", "reflist.dbf"},
      {"iag_reflist.dbf", "reflist.dbf"},   {"obshob.dbf", "obshob.dbf"},
  };
  for (const auto& [table, expected] : cases)
    EXPECT_EQ(ResortTemplateName(QString::fromLatin1(table)), QString::fromLatin1(expected)) << table;
}

TEST(EditorRules, TableFileNameCutsFolderAndExtension) {
  EXPECT_EQ(TableFileName(QStringLiteral("c:\\Pelvorn\\base1\\trash\\rsg_reflist.dbf")),
            QStringLiteral("rsg_reflist.dbf"));
  // The extension comes back in small letters while the name keeps its case.
  EXPECT_EQ(TableFileName(QStringLiteral("c:\\x\\LOG.DBF")), QStringLiteral("LOG.dbf"));
}

class EditorFilesTest : public EngineTablesFixture {};

TEST_F(EditorFilesTest, CaptionFromHeadersWithDefault) {
  platform::IniFile(path("l", "headers.ini"))
      .writeString(QStringLiteral("headers"), QStringLiteral("log.dbf"), QStringLiteral("Журнал действий"));
  EXPECT_EQ(EditorCaption(engine->ListDir(), QStringLiteral("log.dbf")), QStringLiteral("Журнал действий"));
  // No caption was written for this table, so the default one is expected.
  EXPECT_EQ(EditorCaption(engine->ListDir(), QStringLiteral("obshob.dbf")),
            QStringLiteral("Редактирование таблицы"));
}

TEST_F(EditorFilesTest, SortTermsInFileOrderAndNoneWithoutDictionary) {
  platform::IniFile dictionary(path("l", "plist.ini"));
  // The terms are the keys and the values stay empty. RGNUM is written before LNUM, against the
  // alphabet, so a sorted result would fail the check.
  dictionary.writeString(QStringLiteral("order"), QStringLiteral("RGNUM"), QString());
  dictionary.writeString(QStringLiteral("order"), QStringLiteral("LNUM"), QString());
  dictionary.writeString(QStringLiteral("rule"), QStringLiteral("LNUM>0"), QString());
  const SortTerms terms = ReadSortTerms(path("l", "plist.ini"));
  EXPECT_EQ(terms.order, QStringList({"RGNUM", "LNUM"}));
  EXPECT_EQ(terms.rule, QStringList({"LNUM>0"}));
  // This test writes no mlist.ini; reading it must give two empty lists rather than an error.
  const SortTerms none = ReadSortTerms(path("l", "mlist.ini"));
  EXPECT_TRUE(none.order.isEmpty());
  EXPECT_TRUE(none.rule.isEmpty());
}
