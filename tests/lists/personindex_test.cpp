// The per-list person indexes: their sections and keys, what a missing table
// leaves, and the rows whose key the ini format cannot hold.
#include "engine/personindex.h"
#include "lists_fixture.h"
#include "platform/core/ini.h"

#include <gtest/gtest.h>

namespace {

// Builds persons tables, runs the index writers over them and reads the resulting ini files back.
// The writers turn table rows into keys: person codes, display names or joined identity texts,
// depending on the function. Sections left by earlier runs are planted first, because whether old
// content is kept, replaced or removed differs between the writers. The last test covers the text
// helpers that shape names and keys without any table.
class PersonIndex : public ListsFixture {
protected:
  // Opens the file anew on each call, so a check made after a writer reads what that writer
  // stored.
  platform::IniFile index(const QString& prefix) { return platform::IniFile(path("a", prefix + "list.ini")); }
  QStringList lines(const QString& prefix, const QString& section) {
    return index(prefix).readSectionValues(section);
  }
};

TEST_F(PersonIndex, CodeIndexListsEveryPersonOfTheTable) {
  // The planted OLD key must vanish from the list's own section, while the unrelated [other]
  // section has to survive.
  writeText("base1\\actual\\p2list.ini", "[p2list]\r\nOLD=1\r\n[other]\r\nx=1\r\n");
  const QString table =
      persons("a", "persons.dbf",
              {{"A1", "Иванов", "Иван", "Иванович", "01.02.1970"}, {"B2", "Петров", "Пётр", "", ""}});
  WriteListCodeIndex(*engine, table, "p2");
  EXPECT_EQ(lines("p2", "p2list"), QStringList({"A1=1", "B2=1"}));
  EXPECT_EQ(lines("p2", "other"), QStringList({"x=1"}));
}

TEST_F(PersonIndex, MissingTableLeavesTheSectionsEmpty) {
  writeText("base1\\actual\\m2list.ini", "[m2list]\r\nOLD=1\r\n");
  WriteListCodeIndex(*engine, path("a", "persons.dbf"), "m2");
  EXPECT_FALSE(index("m2").sectionExists("m2list"));

  writeText("base1\\actual\\p34list.ini", "[x#y#z#w]\r\na#b#c=\r\n");
  // With the erase argument at 1 and no table to read, the whole key file goes. The code index
  // above removes just its own section.
  WriteListDuplicateKeys(*engine, path("a", "persons.dbf"), "p34", 1);
  EXPECT_FALSE(exists("base1\\actual\\p34list.ini"));
}

TEST_F(PersonIndex, NameIndexKeysPersonsWithAPositionByDisplayName) {
  const QString table = persons("a", "plist.dbf",
                                {{"A1", "Иванов", "Иван", "Иванович", "01.02.1970"},
                                 {"B2", "Петров", "Пётр", "", "03.04.1980"},
                                 {"C3", "Сидоров", "Сидор", "", ""},
                                 {"D4", "Без", "Должности", "", "05.06.1990"}});
  platform::Table t(table);
  t.open();
  for (t.first(); !t.eof(); t.next()) {
    // D4 keeps an empty JPOS and must therefore be missing from the index, although its name and
    // date are complete.
    if (t.fieldByName("PERSONCODE")->asString() == "D4") continue;
    t.fieldByName("JPOS")->setAsString("директор");
    t.post();
  }
  // The table is closed before the index writer opens the same file.
  t.close();
  WriteListNameIndex(*engine, table, "p");
  // A name without birth date ends in "," as the profile functions store it.
  EXPECT_EQ(index("p").readSection("plist"),
            QStringList({"Иванов Иван Иванович, 01.02.1970", "Петров Пётр, 03.04.1980", "Сидоров Сидор,"}));
  EXPECT_EQ(index("p").readInteger("plist", "Сидоров Сидор,", 0), 1);
}

TEST_F(PersonIndex, CodeNameIndexAddsToTheListUnlessErased) {
  const QString first = persons("a", "upersons.dbf", {{"U1", "Первый", "Один", "", "01.01.1981"}});
  const QString second = persons("a", "dpersons.dbf", {{"D1", "Второй", "Два", "Д", "02.02.1982"}});
  WriteListCodeNameIndex(*engine, first, "no", 0);
  WriteListCodeNameIndex(*engine, second, "no", 0);
  EXPECT_EQ(lines("no", "nolist"), QStringList({"U1=1", "D1=1"}));
  // The two sections behave differently without erasing: [nolist] gathers the codes of both
  // tables, while [noname] holds just the persons of the latest one.
  EXPECT_EQ(lines("no", "noname"), QStringList({"D1=Второй Два Д, 02.02.1982"}));
  // The last argument of 1 clears the gathered codes first, so D1 disappears and U1 alone remains.
  WriteListCodeNameIndex(*engine, first, "no", 1);
  EXPECT_EQ(lines("no", "nolist"), QStringList({"U1=1"}));
}

TEST_F(PersonIndex, DuplicateKeysHoldThePartialKeysOfEachPerson) {
  writeText("base1\\actual\\p34list.ini", "[old#key##]\r\nold#key#=\r\n");
  // A1 and A2 are the same person under two codes. Sections are named by identity and not by code,
  // so the two rows share one section.
  const QString table = persons("a", "persons.dbf",
                                {{"A1", "Иванов", "Иван", "", "01.02.1970"},
                                 {"A2", "Иванов", "Иван", "", "01.02.1970"},
                                 {"B1", "Петров", "Пётр", "Петрович", "03.04.1980"}});
  WriteListDuplicateKeys(*engine, table, "p34", 0);
  platform::IniFile ini(path("a", "p34list.ini"));
  EXPECT_EQ(ini.readSections(),
            QStringList({"old#key##", "Иванов#Иван##01.02.1970", "Петров#Пётр#Петрович#03.04.1980"}));
  // A partial key leaves out one of the four parts: in turn the date, the middle name, the last
  // name and the first name. The middle name is empty here, which is why separators stand side by
  // side in "Иван##01.02.1970".
  EXPECT_EQ(
      ini.readSection("Иванов#Иван##01.02.1970"),
      QStringList({"Иванов#Иван#", "Иванов#Иван#01.02.1970", "Иван##01.02.1970", "Иванов##01.02.1970"}));
  WriteListDuplicateKeys(*engine, table, "p34", 1);
  // Erasing removes the planted old section, leaving the two identities of the table.
  EXPECT_EQ(platform::IniFile(path("a", "p34list.ini")).readSections().size(), 2);
}

TEST_F(PersonIndex, RowsWithoutAValidKeyAreLeftOutAndNamedInOneBox) {
  // The unusable codes are an empty one, an equals sign and texts starting like an ini section or
  // comment. They are records 2 to 5, counted from one, which are the numbers the box has to name.
  const QString table = persons("a", "persons.dbf",
                                {{"A1", "Иванов", "Иван", "", "01.02.1970"},
                                 {"", "Безкодов", "Иван", "", "01.01.1971"},
                                 {"=", "Равенство", "Иван", "", ""},
                                 {"[X", "Скобка", "Иван", "", ""},
                                 {";Y", "Точка", "Иван", "", ""},
                                 {"B2", "Петров", "Пётр", "", ""}});
  dialogs.ok();
  WriteListCodeIndex(*engine, table, "p2");
  EXPECT_EQ(lines("p2", "p2list"), QStringList({"A1=1", "B2=1"}));
  ASSERT_EQ(dialogs.boxes().size(), 2); // the operator's name, then the one box
  const QString text = dialogs.boxes().at(1).text;
  for (const char* named : {"запись 2: Безкодов Иван, 01.01.1971", "запись 3", "запись 4", "запись 5"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(named))) << text.toStdString();
  // B2 has no birth date but a valid code, so it is indexed and must stay out of the box.
  EXPECT_FALSE(text.contains("Петров"));
}

TEST(PersonTexts, DisplayNameAndKeys) {
  const PersonIdentity full{"Иванов", "Иван", "Иванович", "01.02.1970"};
  const PersonIdentity bare{"Иванов", "Иван", "", ""};
  EXPECT_EQ(PersonDisplayName(full), "Иванов Иван Иванович, 01.02.1970");
  // The space after the comma is part of the display name. It is gone when the name is read back
  // as an ini key, so the name index shows the same form ending in the comma.
  EXPECT_EQ(PersonDisplayName(bare), "Иванов Иван, ");
  // The separators stay even when parts are empty, so the middle name and date keep their
  // positions.
  EXPECT_EQ(PersonHashKey(bare), "Иванов#Иван##");
  EXPECT_EQ(PersonPartialKeys(full), QStringList({"Иванов#Иван#Иванович", "Иванов#Иван#01.02.1970",
                                                  "Иван#Иванович#01.02.1970", "Иванов#Иванович#01.02.1970"}));
}

} // namespace
