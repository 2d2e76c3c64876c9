// The address classifier's rules: the list and search statements of each
// level, the parent key of a level and the composed address.
#include "persons/addresslist.h"

#include <gtest/gtest.h>

// Pins the exact SQL text built for listing and searching one level of the address classifier,
// then two rules that work on the levels already chosen. Statements are compared as whole strings,
// so a changed blank, line break or sort clause fails here. Level 1 reads addresses alone by
// levelid, while the deeper levels shown join addresses_h to reach the children of a parent key.
// NearestUpperId finds such a key among the chosen ids, and ComposeAddressText joins the chosen
// names.
TEST(AddressStatements, ListsAndSearchesOfTheLevels) {
  EXPECT_EQ(AddressListSql(1, QString()),
            QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel \n"
                           "FROM addresses a \n"
                           "where levelid='1' \n"
                           "order by name asc "));
  // Level 2 also selects num65 and sorts by it, where the other lists here sort by name.
  EXPECT_EQ(AddressListSql(2, QStringLiteral("1")),
            QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel, a.num65 \n"
                           "FROM addresses a, addresses_h b \n"
                           "where a.addressid = b.lowerid \n"
                           "and b.upperid = '1' \n"
                           "order by a.num65 asc "));
  EXPECT_EQ(AddressListSql(4, QStringLiteral("69007")),
            QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel \n"
                           "FROM addresses a, addresses_h b \n"
                           "where a.addressid = b.lowerid \n"
                           "and b.upperid = '69007' \n"
                           "order by name asc "));
  EXPECT_EQ(AddressSearchSql(1, QString(), QStringLiteral("Бел")),
            QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel \n"
                           "FROM addresses a \n"
                           "where levelid='1' \n"
                           "and name like '%Бел%' \n"
                           "order by name asc "));
  // An empty parent at level 2 still becomes upperid '1'. The apostrophe in the search text is
  // doubled so that it does not end the SQL literal.
  EXPECT_EQ(AddressSearchSql(2, QString(), QStringLiteral("Кот д'Ивуар")),
            QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel \n"
                           "FROM addresses a, addresses_h b \n"
                           "where a.addressid = b.lowerid \n"
                           "and b.upperid = '1' \n"
                           "and name like '%Кот д''Ивуар%' "));
  EXPECT_EQ(AddressSearchSql(5, QStringLiteral("6900702"), QStringLiteral("дер")),
            QStringLiteral("SELECT a.addressid, a.name, a.levelid, a.lowerlevel \n"
                           "FROM addresses a, addresses_h b \n"
                           "where a.addressid = b.lowerid \n"
                           "and b.upperid = '6900702' \n"
                           "and name like '%дер%' "));
}

TEST(AddressRules, NearestUpperIdAndComposedAddress) {
  EXPECT_EQ(NearestUpperId({"1", "201", "69007", "", ""}, 5), QStringLiteral("69007"));
  EXPECT_EQ(NearestUpperId({"1", "201", "", "", ""}, 5), QStringLiteral("201"));
  // A level's own id is not its parent: for level 3 the search starts at level 2, so 69007 is
  // passed over and 201 returned.
  EXPECT_EQ(NearestUpperId({"1", "201", "69007", "", ""}, 3), QStringLiteral("201"));
  EXPECT_EQ(NearestUpperId({"", "", "", "", ""}, 4), QString());
  EXPECT_EQ(NearestUpperId({"1", "201", "", "", ""}, 1), QString());

  // Россия alone composes to nothing and is left out before a region, while another country's name
  // is kept.
  EXPECT_EQ(ComposeAddressText({"Россия", "", "", "", ""}), QString());
  EXPECT_EQ(ComposeAddressText({"Беларусь", "", "", "", ""}), QStringLiteral("Беларусь"));
  EXPECT_EQ(ComposeAddressText({"Россия", "Тверская область", "", "город Бежецк", ""}),
            QStringLiteral("Тверская область, город Бежецк"));
  EXPECT_EQ(
      ComposeAddressText({"Россия", "Тверская область", "Бежецкий район", "Фралевское сельское поселение",
                          "деревня Фралево"}),
      QStringLiteral("Тверская область, Бежецкий район, Фралевское сельское поселение, деревня Фралево"));
}
