// The territories an authority picked in the signer form brings with it,
// over small reference tables and without the form.
#include "plugin/signpicker.h"
#include "sign_fixture.h"

#include "platform/core/dataset.h"

#include <gtest/gtest.h>

namespace {

// Checks which district and municipality come with an authority, calling BackFillOfAuthority
// directly on an open authority table. fill() turns the answer into one line of codes and names,
// or "-" when no place was found. Territories are filled in only while neither is set, and both an
// empty code and "0" count as not set.
class AuthorityBackFillTest : public SignFixture {
protected:
  void SetUp() override {
    SignFixture::SetUp();
    // The book holds only district 40 and its municipality 405, so the authority of 999 below has
    // no territory to find.
    addRows(winPath("base2\\list\\CLSign.dbf"),
            {{{"VRN", "40"}, {"VRNPREV", ""}, {"NAME1", "Тверской район"}, {"KATERUR", "3"}},
             {{"VRN", "405"}, {"VRNPREV", "40"}, {"NAME1", "Ильинское поселение"}, {"KATERUR", "6"}}});
    addRows(winPath("base2\\list\\DolgSign.dbf"),
            {{{"VRNTER", "405"}, {"NAME", "Совет Ильинского поселения"}, {"VID", "2"}},
             {{"VRNTER", "40"}, {"NAME", "Дума Тверского района"}, {"VID", "2"}},
             {{"VRNTER", "999"}, {"NAME", "Совет без территории"}, {"VID", "2"}}});
    authorities = std::make_unique<platform::Table>(winPath("base2\\list\\DolgSign.dbf"));
    authorities->open();
  }

  QString fill(const QString& vrn34, const QString& vrn58, int picked) {
    const tablard::AuthorityBackFill f =
        tablard::BackFillOfAuthority(folder, vrn34, vrn58, authorities.get(), picked);
    if (!f.Place.Found) return QStringLiteral("-");
    return QStringList({f.Place.Vrn34, f.Place.Ter34, f.Place.Vrn58, f.Place.Ter58, f.Name}).join('|');
  }

  std::unique_ptr<platform::Table> authorities;
};

TEST_F(AuthorityBackFillTest, TheRowPickedBringsItsDistrictAndMunicipality) {
  // picked counts the table's rows from zero. Row 0 belongs to 405, whose VRNPREV leads on to
  // district 40; row 1 belongs to 40 itself, so the municipality stays empty.
  struct Case {
    const char* what;
    const char *vrn34, *vrn58;
    int picked;
    const char* expected;
  } cases[] = {
      {"a municipality's authority", "", "", 0,
       "40|Тверской район|405|Ильинское поселение|Совет Ильинского поселения"},
      {"a district's authority", "0", "0", 1, "40|Тверской район|||Дума Тверского района"},
      {"a territory not in the book", "", "", 2, "-"},
      {"a district already set", "40", "", 0, "-"},
      {"a municipality already set", "", "405", 1, "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fill(c.vrn34, c.vrn58, c.picked), QString::fromUtf8(c.expected)) << c.what;
}

TEST_F(AuthorityBackFillTest, NothingPickedTakesTheCurrentRowAndNoRowsGiveNothing) {
  // Record numbers count from one, so this is the row that picked would call 1; the -1 below falls
  // back on it.
  authorities->setRecNo(2);
  EXPECT_EQ(fill("", "", -1), "40|Тверской район|||Дума Тверского района");
  // A closed table and a null one must both give "not found" instead of failing.
  authorities->close();
  EXPECT_EQ(fill("", "", 0), "-") << "a closed list";
  EXPECT_EQ(tablard::BackFillOfAuthority(folder, "", "", nullptr, 0).Place.Found, false);
}

} // namespace
