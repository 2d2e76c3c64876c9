// The chooser's rows: from the named table, else from the out folder's
// fallback texts, with their keys and person keys.
#include "export/chooserrows.h"
#include "support/engine_tables_fixture.h"

namespace {

class ChooserRowsTest : public EngineTablesFixture {};

TEST_F(ChooserRowsTest, TheTableGivesCodesAndPersonKeys) {
  const QString p = table("jlist", "a", "jlist.dbf",
                          {{{"PERSONCODE", "K1"},
                            {"LAST_NAME", "Орлов"},
                            {"FIRST_NAME", "Олег"},
                            {"MID_NAME", "Ильич"},
                            {"DATE_BIRTH", "01.02.1960"}},
                           {{"PERSONCODE", "K2"},
                            {"LAST_NAME", "Орлова"},
                            {"FIRST_NAME", "Анна"},
                            {"DATE_BIRTH", "03.04.1965"}}});
  // A fallback text beside it is not read while the table exists.
  writeText("out\\union_gl.txt", "x#Иванов#Иван#Иванович#01.01.1950\r\n");
  const ChooserRows rows = LoadChooserRows(*engine, p);
  EXPECT_EQ(rows.lines, QStringList({"Орлов Олег Ильич, 01.02.1960", "Орлова Анна, 03.04.1965"}));
  // The row keys are the PERSONCODE values. The person keys below join surname, first name,
  // patronymic and birth date with no separator, and a missing MID_NAME adds nothing.
  EXPECT_EQ(rows.rowKeys, QStringList({"K1", "K2"}));
  EXPECT_EQ(rows.rowPersonKeys, QStringList({"ОрловОлегИльич01.02.1960", "ОрловаАнна03.04.1965"}));

  // A table without rows must give no lines, even though the fallback text written above is still
  // in the out folder.
  const QString empty = table("jlist", "a", "empty_jlist.dbf");
  EXPECT_TRUE(LoadChooserRows(*engine, empty).lines.isEmpty());
}

TEST_F(ChooserRowsTest, FallbackTextsOfTheOutFolder) {
  // The name starts at the third field. The blank line between the records must not become a row.
  writeText("out\\kand_pr_s.txt",
            "0#1#Белов#Борис#Борисович#05.05.1955#x\r\n\r\n1#2#Рыбина#Ольга##07.07.1977\r\n");
  // Each line holds two persons, at fields 1 to 4 and 10 to 13 counting from zero, so two lines
  // give four rows.
  writeText("out\\union_gl.txt",
            "ЛДП#Орлов#Олег#Ильич#01.02.1960#a#b#c#d#СМ#Орлова#Анна##03.04.1965\r\n"
            "ЛДП#Орлов#Олег#Ильич#01.02.1960#a#b#c#d#СМ#Орлов#Пётр#Олегович#09.09.1990\r\n");
  // This test makes no table, so the file name in the path decides which text is read.
  const ChooserRows list = LoadChooserRows(*engine, path("a", "plist.dbf"));
  EXPECT_EQ(list.lines, QStringList({"Белов Борис Борисович, 05.05.1955", "Рыбина Ольга, 07.07.1977"}));
  // With no code in this text, the joined name and date serve as the row key, and the person keys
  // stay empty.
  EXPECT_EQ(list.rowKeys, QStringList({"БеловБорисБорисович05.05.1955", "РыбинаОльга07.07.1977"}));
  EXPECT_TRUE(list.rowPersonKeys.isEmpty());

  const ChooserRows card = LoadChooserRows(*engine, path("a", "jlist.dbf"));
  // Орлов Олег stands in both lines and is listed twice: repeats are kept, in file order.
  EXPECT_EQ(card.lines, QStringList({"Орлов Олег Ильич, 01.02.1960", "Орлова Анна, 03.04.1965",
                                     "Орлов Олег Ильич, 01.02.1960", "Орлов Пётр Олегович, 09.09.1990"}));
  // The keys are blank but still one per line, so indexes match across the lists.
  EXPECT_EQ(card.rowKeys, QStringList({"", "", "", ""}));
  EXPECT_EQ(card.rowPersonKeys[3], "ОрловПётрОлегович09.09.1990");
  EXPECT_EQ(card.rowPersonKeys[1], "ОрловаАнна03.04.1965");

  EXPECT_TRUE(LoadChooserRows(*engine, path("a", "ulist.dbf")).lines.isEmpty());
}

} // namespace
