// Which texts can key a regional group in regroups.ini and the groups text.
#include "lists/regroupkeys.h"

#include <gtest/gtest.h>

namespace {

// Runs IsValidGroupKey over a table of texts, since a group's name serves as section name, key and
// "#"-separated field at once. Section names in use are refused in any of the letter cases tried.
// "rgd" is reserved just when digits follow, so "rgd0" fails while "rgd" and "rgdx1" pass.
TEST(GroupKeys, TextsTheFileCannotHoldAreRefused) {
  const struct {
    const char* key;
    bool valid;
  } cases[] = {
      {"Центральная", true}, {"12", true},         {"Северо-Западная 2", true},
      {"", false},           {" Южная", false},    {"Южная ", false},
      {"А=Б", false},        {"[Южная]", false},   {"Юг]", false},
      {"Юг;", false},        {"Юг#1", false},      {"Юг\u263a", false},
      {"settings", false},   {"SUBJECTS", false},  {"Regroups", false},
      {"avaliable", false},  {"rgnum", false},     {"RgData", false},
      {"rgd0", false},       {"RGD12", false},     {"rgd", true},
      {"rgdx1", true},       {"Юг\tЗапад", false}, {"Юг\x01", false},
      {"\x7FЮг", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidGroupKey(QString::fromUtf8(c.key)), c.valid) << c.key;
}

} // namespace
