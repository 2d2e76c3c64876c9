// The statistics command over a campaign, and the statistics window.
#include "mainwindow/statistics.h"
#include "mainwindow/xstat.h"
#include "service_fixture.h"
#include "support/snapshot.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Runs the statistics command on small campaigns and follows its result along two steps:
// WriteStatistics fills the [stats] section of stats.ini and returns a path, and TForm5 turns that
// file into rows. The tests therefore compare the stored lines as well as the visible rows. In the
// file -1 marks a row that does not apply and is hidden, "yes" and "no" become words, and a count
// is shown as it stands. Settings and tables must be in place before the command runs.
class Statistics : public ServiceFixture {
protected:
  // A proportional list of n entries over n persons.
  void proportionalList(int n) {
    const QString persons = table("plist", "a", "persons.dbf");
    const QString links = table("p2list", "a", "p2list.dbf");
    platform::Table p(persons), l(links);
    p.open();
    l.open();
    for (int i = 1; i <= n; ++i) {
      const QString code = QStringLiteral("P%1").arg(i);
      p.append();
      p.fieldByName("PERSONCODE")->setAsString(code);
      p.fieldByName("LAST_NAME")->setAsString(QStringLiteral("Кандидат %1").arg(i));
      p.post();
      l.append();
      // Spreads the entries over groups 1 to 3: i = 1, 2, 3 give 2, 3, 1, so 12 entries put four
      // in each group.
      l.fieldByName("RGNUM")->setAsInteger(1 + i % 3);
      l.fieldByName("LNUM")->setAsInteger(i);
      // The same code stands in both tables and joins a list entry to its person.
      l.fieldByName("PERSONCODE")->setAsString(code);
      l.post();
    }
  }

  void association(bool rgbool) {
    // The regional groups count only with rgbool=1; regroups.ini below lists three groups in
    // either case.
    settings({"vtype=1", "vsys=1", "pvz=0", QStringLiteral("rgbool=%1").arg(rgbool ? 1 : 0), "urovproved=2"});
    writeFile(
        "l", "regroups.ini",
        "[settings]\r\nup=0\r\n[regroups]\r\n1=\r\n2=\r\n3=\r\n[1]\r\n0=\r\n[subjects]\r\nТверь=69\r\n");
    table("union", "a", "union.dbf", {{{"CONFNAME", "Союз"}}});
    proportionalList(12);
  }

  // The [stats] section as "key=value" lines, in file order.
  QStringList statsLines() const {
    const platform::IniFile ini(path("l", "stats.ini"));
    return ini.readSectionValues("stats");
  }

  // Visible rows of the window as "caption value".
  static QStringList shownRows(const TForm5& form) {
    QStringList out;
    for (const TForm5::Row& row : form.rows())
      if (row.visible()) out << row.caption->text() + ' ' + row.value->text();
    return out;
  }
};

TEST_F(Statistics, AssociationCountsTheListBuiltFromItsLinkTable) {
  association(true);
  // plist.dbf was never built: the link table's entries are counted all the same.
  ASSERT_FALSE(platform::files::fileExists(path("a", "plist.dbf")));
  const QString stats = WriteStatistics(*engine);

  // Three of the eight keys are -1, which leaves the five visible rows expected below.
  EXPECT_EQ(statsLines(), QStringList({"pres=-1", "union=yes", "regr=3", "prop=12", "mazh=-1", "upol=no",
                                       "dover=no", "rupol=-1"}));
  // Counting has built the flat list as a side effect, with one record for each of the 12 links.
  EXPECT_EQ(engine->RecordCount(path("a", "plist.dbf")), 12);

  TForm5 form(nullptr, stats);
  EXPECT_EQ(shownRows(form), QStringList({
                                 "Сведения об избирательном коллективе: введены",
                                 "Сведения о региональных группах: 3",
                                 "Сведения о кандидатах по пропорциональной системе: 12",
                                 "Сведения об уполномоченных представителях: не введены",
                                 "Сведения о доверенных лицах коллектива: не введены",
                             }));
  EXPECT_EQ(form.windowTitle(), "Статистика заполнения сведений");
  snapshot(form, "statistics_association");
}

TEST_F(Statistics, RegionalGroupsRowHiddenWithoutGroupsAndStaleFlatListRebuilt) {
  association(false);
  // A flat list left from earlier work without its link table counts nothing.
  table("ulist", "a", "ulist.dbf", {{{"LAST_NAME", "Прежний"}}});
  // The leftover record must not be counted: without a link table the rebuilt list is empty.
  WriteStatistics(*engine);
  const QStringList lines = statsLines();
  EXPECT_TRUE(lines.contains("regr=-1"));
  // The list exists but is empty, hence 0; a list with no table at all reads "no", as in the other
  // tests.
  EXPECT_TRUE(lines.contains("upol=0"));
}

// The majoritarian list cannot be built without the district table: it reads
// as not entered, and the rest of the command goes on.
TEST_F(Statistics, AListThatCannotBeRebuiltReadsNotEntered) {
  settings({"vtype=1", "vsys=1", "pvz=1", "urovproved=2"});
  // The one entry makes the majoritarian list worth building, so the missing district table is
  // what stops it.
  table("p2list", "a", "m2list.dbf", {{{"ONUM", "1"}, {"LNUM", "1"}, {"PERSONCODE", "P1"}}});
  ASSERT_FALSE(platform::files::fileExists(path("l", "obase.dbf")));
  proportionalList(2);
  TForm5 form(nullptr, WriteStatistics(*engine));
  // prop=2 shows that the failure of one list does not spoil the count of another.
  EXPECT_EQ(statsLines(), QStringList({"pres=-1", "union=no", "regr=-1", "prop=2", "mazh=no", "upol=no",
                                       "dover=no", "rupol=-1"}));
  EXPECT_EQ(form.row("mazh")->value->text(), "не введены");
}

TEST_F(Statistics, CandidateCampaign) {
  struct Case {
    const char* code; // nomination code of pres.dbf
    QStringList expected;
  };
  // The two codes differ in one key: "СМ" turns dover into -1 and hides its row, "ПП" keeps it as
  // "no". The two linked persons give kdover=2 in both.
  const Case cases[] = {
      {"СМ", {"pres=yes", "union=-1", "regr=-1", "upol=no", "dover=-1", "kdover=2", "rupol=-1"}},
      {"ПП", {"pres=yes", "union=-1", "regr=-1", "upol=no", "dover=no", "kdover=2", "rupol=-1"}},
  };
  settings({"vtype=0", "vsys=0"});
  table("ulist", "a", "kdpersons.dbf", {{{"PERSONCODE", "K1"}}, {{"PERSONCODE", "K2"}}});
  table("p2list", "a", "kd2list.dbf",
        {{{"LNUM", "1"}, {"PERSONCODE", "K1"}}, {{"LNUM", "2"}, {"PERSONCODE", "K2"}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Written anew on each pass, so that the nomination code is the only thing that changes
    // between the cases.
    table("pres", "a", "pres.dbf", {{{"CODE", QString::fromUtf8(c.code)}}});
    TForm5 form(nullptr, WriteStatistics(*engine));
    EXPECT_EQ(statsLines(), c.expected);
    EXPECT_FALSE(form.row("union")->visible());
    EXPECT_FALSE(form.row("prop")->visible());
    EXPECT_FALSE(form.row("mazh")->visible());
    EXPECT_EQ(form.row("dover")->visible(), QString::fromUtf8(c.code) != "СМ");
    EXPECT_EQ(form.row("pres")->value->text(), "введены");
  }
}

TEST_F(Statistics, MissingSettingsAndFilesReadAsDefaults) {
  // No settings.ini, regroups.ini or tables at all: a candidate campaign (the
  // command's default) with nothing entered.
  const QString stats = WriteStatistics(*engine);
  EXPECT_EQ(statsLines(),
            QStringList({"pres=no", "union=-1", "regr=-1", "upol=no", "dover=no", "kdover=no", "rupol=-1"}));
  TForm5 form(nullptr, stats);
  EXPECT_EQ(form.row("pres")->value->text(), "не введены");
  // The command wrote no obshob key for this campaign, and a row whose key is absent stays hidden.
  EXPECT_FALSE(form.row("obshob")->visible());
}

TEST_F(Statistics, ReferendumRowsFollowTheLevel) {
  struct Case {
    int level;
    int subject;
    QStringList shown;
  };
  const QStringList subgroup = {"urefrsgi", "rsg_reflisti"};
  const QStringList agitation = {"urefiagi", "iag_reflisti"};
  // Level and subject choose the rows: 1 with 99 and 2 with 10 show the subgroup, 1 with 69 shows
  // the agitation group, and levels 0 and 3 show both.
  const Case cases[] = {
      {1, 99, subgroup},
      {2, 10, subgroup},
      {1, 69, agitation},
      {0, 0, subgroup + agitation},
      {3, 0, subgroup + agitation},
  };
  table("ulist", "a", "rsg_reflist.dbf", {{{"LAST_NAME", "Член"}}});
  table("union", "a", "unionref_rsg.dbf", {{{"CONFNAME", "Подгруппа"}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level * 100 + c.subject);
    // refer=1 outweighs vtype=1: the lines below hold referendum keys and none of an
    // association's.
    settings({"refer=1", QStringLiteral("ref_iklevel=%1").arg(c.level),
              QStringLiteral("ref_subjcod=%1").arg(c.subject), "vtype=1"});
    TForm5 form(nullptr, WriteStatistics(*engine));
    // The stored lines are the same in every case apart from the level and subject, so the choice
    // of rows is made by the window and not by the command.
    EXPECT_EQ(statsLines(), QStringList({"urefrsgi=yes", "urefiagi=no", "rsg_reflisti=1", "iag_reflisti=no",
                                         "refer=1", QStringLiteral("ref_iklevel=%1").arg(c.level),
                                         QStringLiteral("ref_subjcod=%1").arg(c.subject)}));
    QStringList shown;
    for (const TForm5::Row& row : form.rows())
      if (row.visible()) shown << row.key;
    QStringList expected = c.shown;
    // Both lists are sorted because only the set of visible rows matters here, not their order.
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected);
    if (c.level == 0) snapshot(form, "statistics_referendum");
  }
}

TEST_F(Statistics, WindowShowsWhatTheFileSays) {
  // Written by hand, without the command, so the window alone is tested. A count of 0 is shown as
  // "0" and not as "не введены", and rupol=-1 is hidden.
  writeFile("l", "stats.ini",
            "[stats]\r\npres=yes\r\nunion=no\r\nregr=no\r\nprop=0\r\nupol=7\r\nobshob=4\r\nrupol=-1\r\n");
  TForm5 form(nullptr, path("l", "stats.ini"));
  QStringList shown;
  for (const TForm5::Row& row : form.rows())
    if (row.visible()) shown << row.key + '=' + row.value->text();
  EXPECT_EQ(shown, QStringList({"pres=введены", "union=не введены", "regr=не введены", "prop=0", "upol=7",
                                "obshob=4"}));
}

} // namespace
