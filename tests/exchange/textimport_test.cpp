// The representatives' and trusted persons' flat tables filled from a
// '#'-separated text file.
#include "exchange/textimport.h"

#include "platform/core/text.h"
#include "support/engine_tables_fixture.h"

namespace {

// Both tables start with one old row, so a test can tell replacing from appending: the row must be
// gone after a good import and still there after a refused one.
class TextImportTest : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    copyTemplate("ulist", "base1\\clean\\ulist.dbf");
    table("ulist", "a", "ulist.dbf", {{{"LAST_NAME", "Прежний"}}});
    // The trusted persons' table is built from the same "ulist" schema.
    table("ulist", "a", "dlist.dbf", {{{"LAST_NAME", "Прежний"}}});
  }
  // Every call overwrites the same import.txt, and the error text expected in
  // BadFileChangesNothing includes that path.
  QString file(const QByteArray& text) {
    const QString p = winPath("import.txt");
    drive.writeFile(p, text);
    return p;
  }
  // Any table name other than ulist.dbf selects the trusted persons' layout.
  bool import(const QString& textPath, const QString& tableName = "ulist.dbf") {
    return exchange::ImportHashText(*engine, textPath,
                                    tableName == "ulist.dbf" ? exchange::HashTextKind::Representatives
                                                             : exchange::HashTextKind::TrustedPersons,
                                    tableName);
  }
};

TEST(SplitHashLine, FieldsOfALine) {
  // An empty line has no fields, but each "#" separates two, so a trailing one adds an empty
  // field: "a#b#" gives three.
  const QList<QPair<QString, QStringList>> cases{
      {"", {}}, {"a", {"a"}}, {"a##b", {"a", "", "b"}}, {"a#b#", {"a", "b", ""}}, {"#", {"", ""}},
  };
  for (const auto& [line, fields] : cases)
    EXPECT_EQ(exchange::SplitHashLine(line), fields) << line.toStdString();
}

TEST_F(TextImportTest, RecordsOfTheFileReplaceTheTable) {
  // A full line has fourteen fields; the blank line adds no record.
  const QByteArray representatives = platform::toCp1251(
      "1#Орлов#Олег#Ильич#01.02.1970#П1#полные#Завод#Мастер#101000#77#Москва#Тверская 1#123\r\n"
      "\r\n"
      // Thirteen values each followed by "#": the telephone is empty.
      "2#Ли#Ан##05.05.1990#П2#частичные#Школа#Учитель#101001#77#Москва#Арбат 2#\r\n"
      // Sixteen fields: the last two are ignored; the last line has no line end.
      "3#Зуев#Иван#Петрович#03.03.1980#П3#полные#Банк#Кассир#101002#77#Москва#Лесная 3#456#x#y");
  EXPECT_TRUE(import(file(representatives)));
  EXPECT_EQ(
      rows(path("a", "ulist.dbf"), {"LNUM", "LAST_NAME", "PTYPE", "JPOS", "TELEFAX"}),
      QStringList({"1|Орлов|полные|Мастер|123", "2|Ли|частичные|Учитель|", "3|Зуев|полные|Кассир|456"}));

  // Twelve fields here: nothing stands between the birth date and the workplace, so JPLACE comes
  // from the sixth field, not the eighth. A bare line feed also ends a line.
  const QByteArray trusted =
      platform::toCp1251("1#Орлов#Олег#Ильич#01.02.1970#Завод#Мастер#101000#77#Москва#Тверская 1#123\n");
  EXPECT_TRUE(import(file(trusted), "dlist.dbf"));
  EXPECT_EQ(rows(path("a", "dlist.dbf"), {"LAST_NAME", "JPLACE", "JPOS", "TELEFAX"}),
            QStringList({"Орлов|Завод|Мастер|123"}));
}

TEST_F(TextImportTest, BadFileChangesNothing) {
  const QByteArray before = platform::files::readFile(path("a", "ulist.dbf"));
  dialogs.ok(
      "Строка 2 файла c:\\Pelvorn\\import.txt содержит 3 полей вместо 14. Таблица ulist.dbf не изменена.");
  EXPECT_FALSE(import(
      file(platform::toCp1251("1#Орлов#Олег#Ильич#01.02.1970#П1#полные#Завод#Мастер#101000#77#Москва#Т#1\r\n"
                              "2#Ли#Ан\r\n"))));
  dialogs.ok();
  EXPECT_FALSE(import(winPath("missing.txt")));
  dialogs.ok();
  // The count is right at fourteen, the last one empty, but "x" stands where the other lines have
  // their number.
  EXPECT_FALSE(import(file(platform::toCp1251("x#Ли#Ан##05.05.1990#П2#ч#Ш#У#1#77#М#А#\r\n"))));
  EXPECT_EQ(platform::files::readFile(path("a", "ulist.dbf")), before);
}

} // namespace
