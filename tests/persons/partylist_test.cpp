// The party chooser's rules: the word count of a name and the statements over
// the associations reference.
#include "persons/partylist.h"

#include <gtest/gtest.h>

// Fixes the exact results of two kinds of helper: the word count of a party name, odd blanks
// included, and the text of the SELECT statements over pubun. The statements are compared
// character by character, so even their line breaks and trailing blanks count.
TEST(NameWordCount, CountsWordsByTheBlanksLeft) {
  struct Case {
    QString name;
    int words;
  };
  // One leading blank adds a word while two do not, and blanks at the end add none. A quote
  // standing alone between blanks counts as a word, hence 5 for the name with blanks inside its
  // quotes.
  const Case cases[] = {
      {QStringLiteral("Партия Роста"), 2},
      {QStringLiteral("Партия  Роста"), 2},
      {QStringLiteral("Партия   Роста"), 2},
      {QStringLiteral(" Партия Роста"), 3},
      {QStringLiteral("  Партия Роста"), 2},
      {QStringLiteral("Партия Роста "), 2},
      {QStringLiteral("Партия Роста  "), 2},
      {QStringLiteral("Партия Роста   "), 2},
      {QStringLiteral("Партия \"Союз труда\""), 3},
      {QStringLiteral("Партия \" Союз труда \""), 5},
      {QStringLiteral("Партия"), 1},
      {QStringLiteral(" "), 1},
      {QStringLiteral("  "), 0},
      {QString(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameWordCount(c.name), c.words) << '"' << c.name.toStdString() << '"';
}

TEST(PartyStatements, ListAndSearchAsTheReferenceIsRead) {
  EXPECT_EQ(PartyListSql(1, 77),
            QStringLiteral("select namoo, numregoo, sokrnam from pubun where urdeist='1' \n"
                           "order by namoo asc"));
  // With 2 as the first argument the rows of urdeist 3 join in, limited to the given subjcod; with
  // 1 the 77 is left unused.
  EXPECT_EQ(PartyListSql(2, 77),
            QStringLiteral("select namoo, numregoo, sokrnam from pubun where (urdeist='1'\n"
                           " or ((urdeist='3') and (subjcod='77')))\n"
                           " order by namoo asc "));
  EXPECT_EQ(PartySearchSql(1, 77, QStringLiteral("Союз")),
            QStringLiteral("select namoo, numregoo, sokrnam from pubun where (urdeist='1'\n"
                           ") and namoo like '%Союз%' \n"
                           "order by namoo asc "));
  // The apostrophe is doubled so that it does not end the SQL literal.
  EXPECT_EQ(PartySearchSql(2, 69, QStringLiteral("д'Арк")),
            QStringLiteral("select namoo, numregoo, sokrnam from pubun where (urdeist='1'\n"
                           " or ((urdeist='3') and (subjcod='69'))\n"
                           ") and namoo like '%д''Арк%' \n"
                           "order by namoo asc "));
}
