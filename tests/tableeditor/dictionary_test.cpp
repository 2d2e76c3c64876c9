// The table dictionary as the administration form reads and writes it, and
// the names it refuses.
#include "tests/support/engine_tables_fixture.h"

#include "platform/core/ini.h"
#include "tableeditor/dictionary.h"

#include <gtest/gtest.h>

using platform::IniFile;

// Gives the tests a small dictionary to start from: four fields of plist.dbf, two of them with the
// same caption, and a pick list file with one item. Tests write through path("l", ...) and read
// through folder(), so both must name the same folder.
class DictionaryTest : public EngineTablesFixture {
protected:
  QString folder() const { return engine->ListDir(); }
  void SetUp() override {
    // Comes first, because the lines below need the paths that the base fixture prepares.
    EngineTablesFixture::SetUp();
    IniFile dictionary(path("l", "plist.ini"));
    // The order of writing matters: the first test expects the fields back in this order.
    for (const char* field : {"LAST_NAME", "FIRST_NAME", "EDU", "PERSONCODE"})
      dictionary.writeString("hidden", field, field == QLatin1String("PERSONCODE") ? "1" : "0");
    dictionary.writeString("caption", "LAST_NAME", "Фамилия");
    dictionary.writeString("caption", "FIRST_NAME", "Имя");
    dictionary.writeString("caption", "EDU", "Фамилия"); // the same caption as LAST_NAME
    IniFile(path("l", "admin.ini")).writeString("tables", "plist.dbf", "Список кандидатов");
    IniFile(path("l", "settings.ini")).writeString("defaults", "vtype", "1");
    IniFile(path("l", "edu.ini")).writeString("edu", "высшее", "");
  }
};

TEST_F(DictionaryTest, TheLastFieldWithACaptionIsChosen) {
  EXPECT_EQ(DictionaryFields(folder(), "plist.dbf"),
            QStringList({"LAST_NAME", "FIRST_NAME", "EDU", "PERSONCODE"}));
  // LAST_NAME and EDU share this caption and the later one, EDU, wins. An unknown caption gives an
  // empty string. PERSONCODE has no caption and is still listed among the fields above.
  EXPECT_EQ(FieldOfCaption(folder(), "plist.dbf", "Фамилия"), QStringLiteral("EDU"));
  EXPECT_EQ(FieldOfCaption(folder(), "plist.dbf", "Нет такой"), QString());
}

TEST_F(DictionaryTest, MandatoryFieldsRewriteTheWholeSection) {
  IniFile(path("l", "flc.ini")).writeString("plist.dbf", "PERSONCODE:notempty", "");
  IniFile(path("l", "flc.ini")).writeString("plist.dbf", "ODD", "");
  // The part from the colon on is cut off, and a key without a colon comes back whole.
  EXPECT_EQ(MandatoryRuleFields(folder(), "plist.dbf"), QStringList({"PERSONCODE", "ODD"}));
  // Neither old key is in the new list, so both must vanish, ODD included, although it has no rule
  // after a colon.
  WriteMandatoryFields(folder(), "plist.dbf", {"LAST_NAME", "EDU"});
  EXPECT_EQ(IniFile(path("l", "flc.ini")).readSection("plist.dbf"),
            QStringList({"LAST_NAME:notempty", "EDU:notempty"}));
}

TEST_F(DictionaryTest, AssignWriteAndDetachAPickList) {
  AssignPickList(folder(), "plist.dbf", "EDU", {"edu", "edu"});
  // The file held only the second of these items, so the check below shows that the written order
  // replaces the old content.
  WriteListItems(folder(), {"edu", "edu"}, {"среднее", "высшее"});
  CatalogueList(folder(), {"edu", "edu"}, "Образование");
  IniFile dictionary(path("l", "plist.ini"));
  EXPECT_EQ(dictionary.readString("list", "EDU", ""), QStringLiteral("1"));
  EXPECT_EQ(FieldPickList(folder(), "plist.dbf", "EDU").listName, QStringLiteral("edu"));
  EXPECT_EQ(ListItems(folder(), "edu", "edu"), QStringList({"среднее", "высшее"}));
  // ASSERT, because the next lines read element 0.
  ASSERT_EQ(ReadCatalogue(folder()).size(), 1);
  EXPECT_EQ(ReadCatalogue(folder())[0].section, QStringLiteral("edu"));
  EXPECT_EQ(ReadCatalogue(folder())[0].title, QStringLiteral("Образование"));

  DetachPickList(folder(), "plist.dbf", "EDU");
  // This object was made before the detaching and must still show its result.
  EXPECT_FALSE(dictionary.valueExists("list", "EDU"));
  EXPECT_FALSE(dictionary.sectionExists("EDU_list"));
  EXPECT_EQ(ListItems(folder(), "edu", "edu").size(), 2); // the list file stays
}

TEST_F(DictionaryTest, ListFileNamesThatAreRefused) {
  // A catalogued list whose file exists may be named again, so mylist is accepted. The name edu is
  // refused: its file exists but is not in the catalogue. The name newlist has neither and is
  // free.
  IniFile(path("l", "lists.ini")).writeString("mylist.ini", "mylist", "Мой список");
  IniFile(path("l", "mylist.ini")).writeString("mylist", "a", "");
  const std::pair<const char*, bool> cases[] = {
      {"newlist", true},   {"mylist", true}, {"settings", false}, {"SETTINGS", false}, {"flc", false},
      {"regroups", false}, {"lists", false}, {"plist", false},    {"edu", false},      {"..\\x", false},
      {"a:b", false},      {"", false},      {"x.", false},       {"bad=name", false}, {"mlist", true},
  };
  // An empty refusal text means that the name is accepted.
  for (const auto& [name, accepted] : cases)
    EXPECT_EQ(ListNameRefusal(folder(), QString::fromUtf8(name)).isEmpty(), accepted) << name;
}

TEST_F(DictionaryTest, ItemsThatCannotBeKeys) {
  // A closing bracket inside an item is allowed, while an opening one at its start is refused
  // below.
  for (const char* item : {"высшее", "a]b", "1"})
    EXPECT_TRUE(KeyRefusal(QString::fromUtf8(item)).isEmpty()) << item;
  // Outer blanks are trimmed as the ini layer reads keys back, so " x" is a key.
  for (const char* item : {"", "a=b", "[x", ";x", "x\ny", "\xe2\x82\xac\xe2\x98\x83"})
    EXPECT_FALSE(KeyRefusal(QString::fromUtf8(item)).isEmpty()) << item;
}
