// The territory list of the regional groups editor without its window: the
// subject lookups, the locking of what other groups hold, and the coupling
// of a whole subject with its parts.
#include "lists/lists_fixture.h"
#include "lists/regroupterritories.h"

#include <gtest/gtest.h>

namespace {

class RegroupTerritories : public ListsFixture {
protected:
  void SetUp() override {
    ListsFixture::SetUp();
    // Subject 30 listed whole and by two parts, subject 10 by parts only,
    // subject 40 whole only; "Остров" has no code at all.
    writeText("base1\\list\\regroups.ini",
              "[subjects]\r\nОбласть Д=30\r\nГород Д-1=30\r\nГород Д-2=30\r\nГород А=10\r\nГород Б=10\r\n"
              "Область Е=40\r\nОстров\r\nЗа рубежом=99\r\n");
    writeText("base1\\list\\subjects.ini", "[subjects]\r\nОбласть Д=30\r\nОбласть Е=40\r\n");
  }

  SubjectCoupling coupling() const { return SubjectCoupling(engine->ListDir()); }
  static QStringList names() {
    return {"Область Д", "Город Д-1", "Город Д-2", "Город А", "Город Б", "Область Е", "Остров", "За рубежом"};
  }
  // Marks from "x" ticked, "-" not, "!" after either disabled.
  static std::vector<TerritoryMark> marks(const QStringList& texts) {
    std::vector<TerritoryMark> result;
    for (const QString& text : texts)
      result.push_back({!text.endsWith(u'!'), text.startsWith(u'x')});
    return result;
  }
  static QStringList texts(const std::vector<TerritoryMark>& marks) {
    QStringList result;
    for (const TerritoryMark& m : marks)
      result << QString(m.checked ? "x" : "-") + (m.enabled ? "" : "!");
    return result;
  }
};

TEST_F(RegroupTerritories, SubjectLookups) {
  const SubjectCoupling subjects = coupling();
  EXPECT_TRUE(subjects.IsSubjectEntry("Область Д"));
  EXPECT_TRUE(subjects.IsSubjectEntry("область е")); // the files ignore letter case
  EXPECT_FALSE(subjects.IsSubjectEntry("Город Д-1"));
  EXPECT_TRUE(subjects.SameSubject("Город Д-1", "Область Д"));
  EXPECT_FALSE(subjects.SameSubject("Город Д-1", "Город А"));
  EXPECT_TRUE(subjects.SameSubject("Остров", "Нигде")); // both codes missing: both empty
  EXPECT_EQ(subjects.SubjectOfTerritory("Город Д-2"), "Область Д");
  EXPECT_EQ(subjects.SubjectOfTerritory("Город А"), ""); // subject 10 has no whole entry
  EXPECT_EQ(subjects.SubjectOfTerritory("Область Е"), "Область Е");

  // Of two whole entries with the same code the later one is the subject.
  writeText("base1\\list\\subjects.ini", "[subjects]\r\nОбласть Д=30\r\nОбласть Е=40\r\nГород А=10\r\n"
                                         "Город Б=10\r\n");
  EXPECT_EQ(coupling().SubjectOfTerritory("Город А"), "Город Б");
  // A coupling answers from the files as it read them.
  EXPECT_EQ(subjects.SubjectOfTerritory("Город А"), "");
}

TEST_F(RegroupTerritories, OtherGroupsLockTheirTerritoriesAndTheirSubjects) {
  const struct {
    const char* what;
    QStringList available;
    QStringList expected;
  } cases[] = {
      {"nothing used", {}, {"-", "-", "-", "-", "-", "-", "-", "-"}},
      {"a whole subject locks its parts", {"0"}, {"-!", "-!", "-!", "-", "-", "-", "-", "-"}},
      {"a part locks its whole subject", {"2"}, {"-!", "-", "-!", "-", "-", "-", "-", "-"}},
      {"a part of a subject without a whole entry", {"3"}, {"-", "-", "-", "-!", "-", "-", "-", "-"}},
      {"keys that are no index are passed over",
       {"x", "-1", "8", "7"},
       {"-", "-", "-", "-", "-", "-", "-", "-!"}},
  };
  for (const auto& c : cases) {
    std::vector<TerritoryMark> state = marks(QStringList(8, "-"));
    LockGroupTerritories(coupling(), names(), c.available, state);
    EXPECT_EQ(texts(state), c.expected) << c.what;
  }
}

TEST_F(RegroupTerritories, TickingCouplesAWholeSubjectWithItsParts) {
  const struct {
    const char* what;
    QStringList before; // the clicked territory's tick already changed
    int index;
    QStringList expected;
  } cases[] = {
      {"whole ticked: parts unticked and locked",
       {"x", "x", "-", "-", "-", "-", "-", "-"},
       0,
       {"x", "-!", "-!", "-", "-", "-", "-", "-"}},
      {"whole unticked: parts freed",
       {"-", "-!", "-!", "-", "-", "-", "-", "-"},
       0,
       {"-", "-", "-", "-", "-", "-", "-", "-"}},
      {"part ticked: whole unticked and locked",
       {"x", "x", "-", "-", "-", "-", "-", "-"},
       1,
       {"-!", "x", "-", "-", "-", "-", "-", "-"}},
      {"part unticked, another part still ticked: whole stays locked",
       {"-!", "-", "x", "-", "-", "-", "-", "-"},
       1,
       {"-!", "-", "x", "-", "-", "-", "-", "-"}},
      {"part unticked, another part locked by a group: whole stays locked",
       {"-!", "-", "-!", "-", "-", "-", "-", "-"},
       1,
       {"-!", "-", "-!", "-", "-", "-", "-", "-"}},
      {"last part unticked: whole freed",
       {"-!", "-", "-", "-", "-", "-", "-", "-"},
       1,
       {"-", "-", "-", "-", "-", "-", "-", "-"}},
      {"part of a subject without a whole entry: nothing else changes",
       {"x!", "-", "-", "x", "-", "-", "-", "-"},
       3,
       {"x!", "-", "-", "x", "-", "-", "-", "-"}},
  };
  for (const auto& c : cases) {
    std::vector<TerritoryMark> state = marks(c.before);
    CoupleTickedTerritory(coupling(), names(), c.index, state);
    EXPECT_EQ(texts(state), c.expected) << c.what;
  }
}

} // namespace
