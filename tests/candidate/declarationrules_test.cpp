// Small rules of the declaration tabs, on plain values.
#include "candidate/declarationrules.h"

#include <gtest/gtest.h>

namespace {

// Checks the small decisions behind the declaration fields: which list entry means "other", which
// keys a percent field takes, and how a subject's name is put into a locality or turned into its
// code.
TEST(DeclarationRules, OtherEntry) {
  const QStringList items = {"аренда", "найм", "другой"};
  EXPECT_TRUE(IsOtherEntry("другой", items));
  EXPECT_FALSE(IsOtherEntry("найм", items));
  EXPECT_FALSE(IsOtherEntry("", {}));
  EXPECT_FALSE(IsOtherEntry("x", {}));
  // With a third argument that text decides, whether or not the list holds it.
  EXPECT_TRUE(IsOtherEntry("другой", {"иное"}, "другой"));
  EXPECT_FALSE(IsOtherEntry("иное", {"иное"}, "другой"));
}

TEST(DeclarationRules, PercentKeys) {
  // A comma is taken once only: after "12", but not after "1,2". Backspace, code 8, must pass too.
  const std::tuple<QChar, const char*, bool> cases[] = {
      {u'5', "", true},  {u',', "12", true}, {u',', "1,2", false}, {QChar(8), "1,2", true},
      {u'.', "", false}, {u'-', "", false},  {u'a', "", false},
  };
  for (const auto& [key, text, accepted] : cases)
    EXPECT_EQ(PercentKeyAccepted(key, text), accepted) << QString(key).toStdString() << " after " << text;
}

TEST(DeclarationRules, SubjectIntoLocality) {
  // nullopt means the locality already holds the subject or there is no subject to put in.
  EXPECT_EQ(SubjectIntoLocality("", "Москва"), QString("Москва"));
  EXPECT_EQ(SubjectIntoLocality("г. Москва", "Москва"), std::nullopt);
  EXPECT_EQ(SubjectIntoLocality("г. москва", "Москва"), QString("Москва")); // case-sensitive
  EXPECT_EQ(SubjectIntoLocality("г. Энск", ""), std::nullopt);
}

TEST(DeclarationRules, SubjectCodeOfTheClassifiersRegion) {
  const QList<QPair<QString, QString>> subjects = {
      {"50", "Московская область"}, {"77", "Москва"}, {"78", "Санкт-Петербург"}};
  EXPECT_EQ(SubjectCodeForRegion(subjects, "Москва"), QString("77"));
  // "Моск" fits both the first and second names, and the earlier in the list wins.
  EXPECT_EQ(SubjectCodeForRegion(subjects, "Моск"), QString("50"));
  EXPECT_EQ(SubjectCodeForRegion(subjects, "Санкт"), QString("78"));
  EXPECT_EQ(SubjectCodeForRegion(subjects, ""), std::nullopt);
  EXPECT_EQ(SubjectCodeForRegion(subjects, "Тверь"), std::nullopt);
}

} // namespace
