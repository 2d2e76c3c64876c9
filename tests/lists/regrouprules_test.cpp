// The rules of a regional group's save and the checks of the editor's close,
// over the list folder's ini files.
#include "lists/regrouprules.h"
#include "lists/regroupsfile.h"
#include "lists_fixture.h"
#include "platform/core/error.h"
#include "platform/core/ini.h"

#include "platform/core/files.h"
#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks how regional groups are validated, written, renumbered, deleted and closed.
// CheckGroupSave judges the ticked territories, while WriteGroup and DeleteRegionalGroup change
// regroups.ini together with the group numbers in p2list.dbf. The link between the two is
// position: RGNUM is the place of a group in the [regroups] section, counted from one, so a change
// of order there has to be carried into the table. A failure on either side must leave both as
// they were.
class RegionalGroupRules : public ListsFixture {
protected:
  void SetUp() override {
    ListsFixture::SetUp();
    // Two subjects listed by parts (10 and 20), two whole subjects, an
    // island that borders only itself, and the territory outside the country.
    writeText("base1\\list\\regroups.ini",
              "[subjects]\r\nГород А=10\r\nГород Б=10\r\nРайон В=20\r\nРайон Г=20\r\nОбласть Д=30\r\n"
              "Область Е=40\r\nОстров=50\r\nЗа рубежом=99\r\n[regroups]\r\n");
    // Subjects named here count as whole ones. The four territories with codes 10 and 20 are
    // missing from it, which makes them parts.
    writeText("base1\\list\\subjects.ini", "[subjects]\r\nОбласть Д=30\r\nОбласть Е=40\r\nОстров=50\r\n");
    writeText(
        "base1\\list\\bounds.ini",
        "[Город А]\r\nГород Б=1\r\n[Город Б]\r\nГород А=1\r\n[Район В]\r\nРайон Г=1\r\n[Район Г]\r\n"
        "Район В=1\r\n[Область Д]\r\nОбласть Е=1\r\n[Область Е]\r\nОбласть Д=1\r\n[Остров]\r\nОстров=1\r\n");
    // Together these two parts have 2000000 + 1500000 = 3500000 voters, over the limit of 3000000
    // that the save test expects when fp162 is not set.
    writeText("base1\\list\\rg_pop.ini", "[part_pop]\r\nГород А=2000000\r\nРайон Г=1500000\r\n");
  }

  // A territory's number is its index in the full list, from 0 for "Город А" to 7 for "За
  // рубежом", and that number becomes the key in regroups.ini. The result follows the order of the
  // list and not of the argument, and a misspelled name is silently left out.
  static QList<Territory> territories(const QStringList& names) {
    static const QStringList list = {"Город А",   "Город Б",   "Район В", "Район Г",
                                     "Область Д", "Область Е", "Остров",  "За рубежом"};
    QList<Territory> result;
    for (const QString& name : list)
      if (names.contains(name)) result << Territory{int(list.indexOf(name)), name};
    return result;
  }
  platform::IniFile regroups() { return platform::IniFile(path("l", "regroups.ini")); }
};

// Refusals are gathered instead of stopping at the first, and their order is part of the check.
// The outside territory does not count as an unconnected part, but it cannot stand alone. The
// island may join "Область Д" without a border, yet that pair no longer passes once "Город А",
// which borders neither, is added.
TEST_F(RegionalGroupRules, SaveFollowsTheTerritorialRules) {
  const QString borders = "Не все части региональной группы граничат между собой!";
  const QString mixed = "Выбраны части НЕ одного субъекта";
  const struct {
    const char* name;
    const char* defaults;
    QStringList ticked;
    QStringList refusals; // empty: saved
  } cases[] = {
      {"rules off: no border needed", "fp80=0\r\n", {"Город А", "Район Г"}, {}},
      {"two parts of two subjects, no border, too many voters",
       "fp80=2\r\n",
       {"Город А", "Район Г"},
       {borders, mixed,
        "Количество избирателей в региональной группе 3500000 превосходит максимальное значение 3000000"}},
      {"parts of two subjects within the voter limit",
       "fp80=2\r\nfp162=4000000\r\n",
       {"Город А", "Район Г"},
       {borders, mixed}},
      {"outside alone",
       "fp80=2\r\n",
       {"За рубежом"},
       {"Территории за пределами Российской Федерации не могут быть единственной частью региональной "
        "группы"}},
      {"outside with one territory", "fp80=2\r\n", {"Город А", "За рубежом"}, {}},
      {"outside with two bordering parts of one subject",
       "fp80=2\r\n",
       {"Город А", "Город Б", "За рубежом"},
       {}},
      {"two bordering parts", "fp80=2\r\n", {"Город А", "Город Б"}, {}},
      {"a self-bounded territory alone", "fp80=2\r\n", {"Остров"}, {}},
      {"a self-bounded territory with one that does not border it",
       "fp80=2\r\n",
       {"Область Д", "Остров"},
       {}},
      {"whole subjects bordering", "fp80=2\r\nfp162=1\r\n", {"Область Д", "Область Е"}, {}},
      {"a whole subject apart beside parts",
       "fp80=2\r\n",
       {"Область Д", "Остров", "Город А"},
       {borders, mixed}},
  };
  for (const auto& c : cases) {
    // fp80=0 turns the territorial rules off and fp80=2 turns them on. Raising fp162 to 4000000
    // removes just the voter refusal, since 3500000 then fits.
    settings(c.defaults);
    const GroupSaveCheck check = CheckGroupSave(*engine, "Первая", territories(c.ticked));
    EXPECT_EQ(check.saved, c.refusals.isEmpty()) << c.name;
    EXPECT_EQ(check.refusals, c.refusals) << c.name;
    EXPECT_FALSE(check.askCancel) << c.name;
  }
}

TEST_F(RegionalGroupRules, NothingTickedAsksAndANumberOverTheLimitIsRefused) {
  settings("fp80=0\r\nurovproved=1\r\nrgq=7\r\n");
  // An empty selection is not an error: the caller is told to ask the user, and no refusal text
  // comes with it, even with the rules off.
  GroupSaveCheck check = CheckGroupSave(*engine, "3", {});
  EXPECT_FALSE(check.saved);
  EXPECT_TRUE(check.askCancel);
  EXPECT_TRUE(check.refusals.isEmpty());
  settings("fp80=2\r\nurovproved=1\r\nrgq=7\r\n");
  // With urovproved=1 the group's key is a number, and 8 is above the 7 that rgq allows.
  check = CheckGroupSave(*engine, "8", territories({"Город А"}));
  EXPECT_FALSE(check.saved);
  EXPECT_EQ(check.refusals,
            QStringList({"Номер региональной группы превосходит максимально допустимый: 7!"}));
}

TEST_F(RegionalGroupRules, BadNumbersAreReportedByFileAndKey) {
  settings("fp80=2\r\nurovproved=1\r\nrgq=7\r\n");
  // The count is a word where a number is needed. It must not pass as zero voters, so an error
  // naming the file and the key is expected.
  writeText("base1\\list\\rg_pop.ini", "[subj_pop]\r\nГород А=много\r\n");
  try {
    CheckGroupSave(*engine, "1", territories({"Город А"}));
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.message().contains("rg_pop.ini")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("Город А"));
  }
  // The bad count is removed first, so what fails next is the group's own name: "Первая" is no
  // number, and with urovproved=1 a number is required.
  writeText("base1\\list\\rg_pop.ini", "");
  EXPECT_THROW(CheckGroupSave(*engine, "Первая", territories({"Город А"})), platform::Error);
}

TEST_F(RegionalGroupRules, WritingAGroupFreesWhatItLeftAndNamesTheOutsideGroup) {
  settings("urovproved=2\r\n");
  // The third argument holds the numbers the group had before the edit. It is empty for a new
  // group.
  WriteGroup(*engine, "Северная", {}, territories({"Город А", "Город Б", "За рубежом"}));
  EXPECT_EQ(regroups().readSection("Северная"), QStringList({"0", "1", "7"}));
  // Whatever its name suggests, this section lists the territories already taken by a group.
  EXPECT_EQ(regroups().readSection("avaliable"), QStringList({"0", "1", "7"}));
  EXPECT_EQ(platform::IniFile(path("l", "settings.ini")).readString("outbound", "rgout", ""), "Северная");
  WriteGroup(*engine, "Южная", {}, territories({"Район В"}));
  // Edited: "Город Б" and the outside are unticked and free again.
  WriteGroup(*engine, "Северная", {"0", "1", "7"}, territories({"Город А"}));
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"Северная", "Южная"}));
  EXPECT_EQ(regroups().readSection("Северная"), QStringList({"0"}));
  // The section held 0, 1, 7 and 2. The group's former numbers come out and 0 is added again at
  // the end, so it now stands after 2.
  EXPECT_EQ(regroups().readSection("avaliable"), QStringList({"2", "0"}));
}

TEST_F(RegionalGroupRules, NumberedGroupsAreSortedAndTheirRowsFollow) {
  settings("urovproved=1\r\n");
  // The first field of a row is RGNUM and the last one PERSONCODE. Z has group number 0, which
  // stands for no position in the list, so renumbering must pass it by.
  links("a", "p2list.dbf", {"0||1|Z", "1||1|A", "2||1|B"});
  WriteGroup(*engine, "5", {}, territories({"Город А"}));
  WriteGroup(*engine, "9", {}, territories({"Город Б"}));
  // Group 2 is written last but sorts to the front, which pushes both existing groups one place
  // back.
  WriteGroup(*engine, "2", {}, territories({"Район В"}));
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"2", "5", "9"}));
  // "5" was group 1 and "9" group 2: now 2 and 3.
  EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}), QStringList({"0|Z", "2|A", "3|B"}));
}

TEST_F(RegionalGroupRules, DeletingAGroupMovesTheLaterGroupsUp) {
  writeText("base1\\list\\regroups.ini",
            "[subjects]\r\nГород А=10\r\nГород Б=10\r\nРайон В=20\r\nРайон Г=20\r\n"
            "[regroups]\r\nПервая=\r\nВторая=\r\nТретья=\r\nЧетвертая=\r\n[Вторая]\r\n1=\r\n2=\r\n"
            "[Третья]\r\n3=\r\n[avaliable]\r\n1=\r\n2=\r\n3=\r\n");
  links("a", "p2list.dbf", {"0||1|Z", "1||1|A", "2||1|B", "2||2|C", "3||1|D", "4||1|E"});
  // An unknown name gives false, and the checks that follow show that nothing was lost by the
  // attempt.
  EXPECT_FALSE(DeleteRegionalGroup(*engine, "Пятая"));
  // The name is found although its first letter is in lower case here.
  EXPECT_TRUE(DeleteRegionalGroup(*engine, "вторая"));
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"Первая", "Третья", "Четвертая"}));
  EXPECT_FALSE(regroups().sectionExists("Вторая"));
  // Territories 1 and 2 belonged to the deleted group and are free again. Number 3 is still held
  // by the third group.
  EXPECT_EQ(regroups().readSection("avaliable"), QStringList({"3"}));
  // Candidates B and C go with their group. D moves from 3 to 2 and E from 4 to 3, while numbers
  // below the deleted one stay.
  EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}),
            QStringList({"0|Z", "1|A", "2|D", "3|E"}));
}

TEST_F(RegionalGroupRules, RowsPastTheLastGroupAreKept) {
  // Three groups; candidates in group 4, as regr.txt or an import gives them.
  for (const char* group : {"Первая", "Вторая", "Третья"})
    regroups().writeString("regroups", group, "");
  links("a", "p2list.dbf", {"2||1|B", "4||1|D", "4||2|E"});
  EXPECT_TRUE(DeleteRegionalGroup(*engine, "Вторая"));
  // B belonged to the deleted group. The rows numbered 4 still move up by one, although the list
  // had just three groups.
  EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}), QStringList({"3|D", "3|E"}));

  // The sort by number has no statement for them: they stay.
  settings("urovproved=1\r\n");
  regroups().eraseSection("regroups");
  regroups().writeString("regroups", "5", "");
  links("a", "p2list.dbf", {"1||1|A", "4||1|D"});
  WriteGroup(*engine, "2", {}, territories({"Город А"}));
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"2", "5"}));
  // The list grew from one group to two. A follows group 5 from place 1 to 2, and D keeps 4
  // because no group stood at that place.
  EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}), QStringList({"2|A", "4|D"}));
}

TEST_F(RegionalGroupRules, AFailedTableChangesNeitherFile) {
  writeText("base1\\list\\regroups.ini", "[regroups]\r\nПервая=\r\nВторая=\r\n");
  links("a", "p2list.dbf", {"1||1|A", "2||1|B"});
  // The raw bytes are kept, so even a rewrite with the same keys but another layout would be
  // noticed.
  const QByteArray before = platform::files::readFile(path("l", "regroups.ini"));
  // The new table cannot be built: its template is gone.
  platform::files::removeFile(path("c", "p2list.dbf"));
  // The deletion needs a new p2list.dbf without the group's rows, so it cannot finish without the
  // template.
  EXPECT_THROW(DeleteRegionalGroup(*engine, "Первая"), platform::Error);
  EXPECT_EQ(platform::files::readFile(path("l", "regroups.ini")), before);
  EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}), QStringList({"1|A", "2|B"}));
}

// Should regroups.ini's save fail midway, it gets its old text back (or goes
// again when there was none) and the table stays as it was.
TEST_F(RegionalGroupRules, AFailedIniSaveChangesNeitherFile) {
  const struct {
    const char* name;
    const char* oldText; // nullptr: no regroups.ini
  } cases[] = {{"an existing file", "[regroups]\r\nПервая=\r\nВторая=\r\n"}, {"no file", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The set-up has already written this file, so it has to go before the case without one can
    // start.
    platform::files::removeFile(path("l", "regroups.ini"));
    if (c.oldText) writeText("base1\\list\\regroups.ini", c.oldText);
    // An unset value records that there was no file, which is a different state to return to than
    // an empty file.
    const std::optional<QByteArray> before =
        c.oldText ? std::optional(platform::files::readFile(path("l", "regroups.ini"))) : std::nullopt;
    links("a", "p2list.dbf", {"1||1|A", "2||1|B"});
    // The callback stands for the ini save. It writes a key before it throws, so the file is
    // already changed when the error arrives and really has to be put back.
    EXPECT_THROW(MoveGroupRows(*engine, {2, 1},
                               [&] {
                                 regroups().writeString("regroups", "Третья", "");
                                 throw platform::Error("отказ записи");
                               }),
                 platform::Error);
    if (before)
      EXPECT_EQ(platform::files::readFile(path("l", "regroups.ini")), *before);
    else
      EXPECT_FALSE(platform::files::fileExists(path("l", "regroups.ini")));
    // The order {2, 1} would have swapped the numbers of A and B. Unchanged rows show that the
    // move did not go through.
    EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}), QStringList({"1|A", "2|B"}));
  }
}

TEST_F(RegionalGroupRules, SelfBoundedTerritoriesAndTerritoriesOfASubject) {
  // A territory is self-bounded when its own name is a key in its section. The value does not
  // matter, so 1, 0 and an empty text count alike.
  writeText("base1\\list\\bounds.ini", "[Остров]\r\nОстров=1\r\n[Скала]\r\nСкала=0\r\n[Мыс]\r\nМыс=\r\n"
                                       "[Город А]\r\nГород Б=1\r\nПустошь=1\r\n[Пустошь]\r\nГород А=1\r\n");
  const platform::IniFile bounds(path("l", "bounds.ini"));
  const struct {
    const char* territory;
    bool selfBounded;
  } islands[] = {{"Остров", true},   {"Скала", true},    {"Мыс", true},
                 {"Город А", false}, {"Пустошь", false}, {"Нет такой", false}};
  for (const auto& c : islands)
    EXPECT_EQ(IsSelfBounded(bounds, c.territory), c.selfBounded) << c.territory;

  // Codes are compared as numbers, so "010" joins the two entries with 10 and makes three. The
  // empty and the non-numeric code both count under 0, and the entry in [other] is ignored
  // although its code is 30.
  writeText("base1\\list\\regroups.ini",
            "[subjects]\r\nГород А=10\r\nГород Б=10\r\nРайон В=010\r\n"
            "Область Д=30\r\nБез кода=\r\nНечисло=абв\r\n[other]\r\nЧужой=30\r\n");
  const platform::IniFile groups(path("l", "regroups.ini"));
  const struct {
    int code;
    int territories;
  } subjects[] = {{10, 3}, {30, 1}, {0, 2}, {99, 0}};
  for (const auto& c : subjects)
    EXPECT_EQ(CountSubjectTerritories(groups, c.code), c.territories) << c.code;
}

TEST_F(RegionalGroupRules, CloseWritesTheGroupNumbersAndWarns) {
  settings("urovproved=1\r\n");
  writeText("base1\\list\\regroups.ini",
            "[settings]\r\nup=1\r\n[subjects]\r\nГород А=10\r\nРайон В=20\r\nЗа рубежом=99\r\n"
            "[avaliable]\r\n0=\r\n1=\r\n");
  // The file is written whole here because the old rgout has to stand beside the defaults.
  writeText("base1\\list\\settings.ini", "[defaults]\r\nurovproved=1\r\n[outbound]\r\nrgout=Старая\r\n");
  const QStringList list = {"Город А", "Район В", "За рубежом"};
  // Five groups are below the minimum of seven. This is a warning and no refusal: the numbers are
  // written all the same, as the next checks show.
  EXPECT_EQ(CloseRegionalGroups(*engine, 5, list),
            QStringList({"Количество региональных групп должно быть не меньше 7"}));
  // The numbers run from 0 up to the group count, so five groups give six keys.
  EXPECT_EQ(regroups().readSection("rgnum"), QStringList({"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(regroups().readInteger("settings", "maxrgnum", 0), 5);
  // The outside territory has number 2, which is not among the taken ones, so the old name is
  // cleared. The default "?" tells an emptied value from a missing key.
  EXPECT_EQ(platform::IniFile(path("l", "settings.ini")).readString("outbound", "rgout", "?"), "");
  EXPECT_EQ(platform::IniFile(path("l", "r_temp.ini")).readSection("all"), QStringList({"10", "20", "99"}));

  // Only code 10 in use: a subject is missing.
  platform::IniFile(path("l", "regroups.ini")).deleteKey("avaliable", "1");
  // Seven groups satisfy the minimum, so what remains is the subject with code 20, whose one
  // territory is no longer taken. The outside territory was free during the first call too and
  // drew no warning there.
  EXPECT_EQ(CloseRegionalGroups(*engine, 7, list), QStringList({"Использованы не все субъекты!"}));
  settings("urovproved=2\r\n");
  // At level 2 the same gap is reported in terms of territories instead of subjects.
  EXPECT_EQ(CloseRegionalGroups(*engine, 7, list), QStringList({"Использованы не все территории!"}));
}

} // namespace
