// The grid's aids without the grid: the one-record clipboard, the deletion
// queue and the rules of a column being left.
#include "tests/support/engine_tables_fixture.h"

#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "tableeditor/gridaids.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each test builds its table in the "t" folder and its ini files in the "l" folder, calls a grid
// aid on the open table, and then reads the rows back from the closed file. A value that was set
// but never posted therefore fails the test.
class GridAidsTest : public EngineTablesFixture {
protected:
  // The aids take a full path, so copy.ini, delete.ini and settings.ini are all placed through
  // this one helper, in the folder that also holds the reference tables.
  QString listFile(const QString& name) const { return path("l", name); }
  // Gives one view per field in the table's own order, all shown; a test that needs a hidden
  // column clears the visible flag afterwards.
  QList<GridColumnView> allVisible(const DataSet& data) const {
    QList<GridColumnView> columns;
    for (const QString& field : data.fieldNames())
      columns.append({field, true, {}});
    return columns;
  }
};

} // namespace

// UINFO holds a line break and must be left out of the file, while GINFO, a text of one line, must
// be written.
TEST_F(GridAidsTest, CopyWritesEveryFieldButOneWithALineBreak) {
  const QString file = table("plist", "t", "plist.dbf",
                             {{{"PERSONCODE", "K1"},
                               {"RGNUM", "3"},
                               {"LAST_NAME", "Иванов"},
                               {"DATE_BIRTH", "01.02.1970"},
                               {"UINFO", "первая строка\r\nвторая"},
                               {"GINFO", "одна строка"}}});
  // A key left from an earlier copy has to go, because a later paste would otherwise bring it in
  // as part of the new record. The other section of the same file has to survive.
  IniFile(listFile("copy.ini")).writeString("copy", "OLD", "стереть");
  IniFile(listFile("copy.ini")).writeString("other", "KEEP", "1");
  Table data(file);
  data.open();
  WriteCopyIni(listFile("copy.ini"), data);
  const IniFile ini(listFile("copy.ini"));
  // The section is compared as an ordered list: the table's field order without UINFO. A leftover
  // OLD key or a skipped empty field would both show here.
  QStringList expected = data.fieldNames();
  expected.removeAll("UINFO");
  EXPECT_EQ(ini.readSection("copy"), expected);
  EXPECT_EQ(ini.readString("copy", "RGNUM", "?"), "3");
  EXPECT_EQ(ini.readString("copy", "LAST_NAME", "?"), "Иванов");
  EXPECT_EQ(ini.readString("copy", "GINFO", "?"), "одна строка");
  // JPOS was never filled. Reading "" and not the default "?" proves that the key is present with
  // an empty value, so a blank field is copied as a blank.
  EXPECT_EQ(ini.readString("copy", "JPOS", "?"), "");
  EXPECT_EQ(ini.readString("other", "KEEP", "?"), "1");
}

// The source's UINFO has a line break, so copy.ini has no such key and a target row must keep its
// own UINFO.
TEST_F(GridAidsTest, PasteFillsTheSameNamedVisibleColumnsAndPosts) {
  const QString from = table("plist", "t", "plist.dbf",
                             {{{"PERSONCODE", "K1"},
                               {"LNUM", "4"},
                               {"LAST_NAME", "Иванов"},
                               {"FIRST_NAME", "Иван"},
                               {"DATE_BIRTH", "01.02.1970"},
                               {"JPOS", "инженер"},
                               {"UINFO", "две\r\nстроки"}}});
  Table source(from);
  source.open();
  WriteCopyIni(listFile("copy.ini"), source);
  // From here on copy.ini is the sole source of the pasted values; the table they came from is
  // closed.
  source.close();

  struct Case {
    const char* name;
    const char* schema;
    TableRow row;
    QStringList hidden;
    // Field names in the order in which rows() joins their values, so this list and the expected
    // text must be changed together.
    QStringList fields;   // read back after the paste
    QStringList expected; // joined by "|"
  };
  // A hidden column keeps its value: the code stays "ЦЕЛЬ" in each case, and the last name stays
  // "Цель" once it is hidden too. Shown columns take the copy, such as LNUM 4. In the other table
  // PCODE keeps "п", since the copy brings nothing for it.
  const Case cases[] = {
      {"same table, code hidden",
       "plist",
       {{"PERSONCODE", "ЦЕЛЬ"}, {"LAST_NAME", "Цель"}, {"UINFO", "своё"}},
       {"PERSONCODE"},
       {"PERSONCODE", "LNUM", "LAST_NAME", "JPOS", "UINFO"},
       {"ЦЕЛЬ|4|Иванов|инженер|своё"}},
      {"same table, name hidden too",
       "plist",
       {{"PERSONCODE", "ЦЕЛЬ"}, {"LAST_NAME", "Цель"}, {"UINFO", "своё"}},
       {"PERSONCODE", "LAST_NAME"},
       {"PERSONCODE", "LAST_NAME", "FIRST_NAME"},
       {"ЦЕЛЬ|Цель|Иван"}},
      {"another table",
       "ulist",
       {{"PERSONCODE", "ЦЕЛЬ"}, {"LAST_NAME", "Цель"}, {"PCODE", "п"}},
       {"PERSONCODE"},
       {"PERSONCODE", "LNUM", "LAST_NAME", "JPOS", "PCODE"},
       {"ЦЕЛЬ|4|Иванов|инженер|п"}},
  };
  for (const Case& c : cases) {
    // The case's name becomes the file's name, so the cases do not write over each other or over
    // the source table.
    const QString to = table(c.schema, "t", QString::fromUtf8(c.name) + ".dbf", {c.row});
    Table target(to);
    target.open();
    QList<GridColumnView> columns = allVisible(target);
    for (GridColumnView& column : columns)
      column.visible = !c.hidden.contains(column.field);
    ReadCopyIni(listFile("copy.ini"), target, columns);
    // Nothing here posts the row, so the Browse state shows that the paste has posted it itself.
    EXPECT_EQ(target.state(), DataSetState::Browse) << c.name;
    target.close();
    EXPECT_EQ(rows(to, c.fields), c.expected) << c.name;
  }
}

// A paste brings its values all or none. Each is checked as a cell checks a
// text typed into it before any is written (a fraction for a whole number, a
// control character; a TAB is a blank, as in any paste), and a value its
// field cannot take, first or last in the file, leaves the row as it was:
// browsing and unchanged, or, when the operator was typing into it, with
// what was typed before the paste and still unposted.
TEST_F(GridAidsTest, APasteIsWrittenWholeOrLeavesTheRowAsItWas) {
  struct Case {
    const char* what;
    // A list of pairs and not a map, because the order is part of the case: a bad value is tried
    // both before and after the good ones.
    QList<QPair<QString, QString>> copy; // keys in file order
    bool typing;                         // LAST_NAME typed, not posted, before the paste
    const char* refusal;                 // part of the error; null when taken
    const char* row;                     // LNUM|LAST_NAME|JPOS afterwards
  };
  // In the case taken over typing the copy has no LAST_NAME, so the typed "Сидоров" is posted
  // together with the pasted 5 and "врач". In the refused cases LAST_NAME or JPOS may be good, yet
  // neither may reach the row.
  const Case cases[] = {
      {"taken",
       {{"LNUM", "5"}, {"LAST_NAME", "Петров"}, {"JPOS", "врач\tхирург"}},
       false,
       nullptr,
       "5|Петров|врач хирург"},
      {"taken over typing", {{"LNUM", "5"}, {"JPOS", "врач"}}, true, nullptr, "5|Сидоров|врач"},
      {"a word for a number first",
       {{"LNUM", "пятый"}, {"LAST_NAME", "Петров"}, {"JPOS", "врач"}},
       false,
       "LNUM",
       "2|Иванов|инженер"},
      {"a word for a number last",
       {{"LAST_NAME", "Петров"}, {"JPOS", "врач"}, {"LNUM", "пятый"}},
       false,
       "LNUM",
       "2|Иванов|инженер"},
      {"a word for a number last, over typing",
       {{"LAST_NAME", "Петров"}, {"JPOS", "врач"}, {"LNUM", "пятый"}},
       true,
       "LNUM",
       "2|Сидоров|инженер"},
      {"a fraction for a whole number",
       {{"LAST_NAME", "Петров"}, {"LNUM", "7,5"}},
       false,
       "В графу «LNUM» можно ввести только целое число, а не «7,5».",
       "2|Иванов|инженер"},
      {"a control character",
       {{"LAST_NAME", "Петров"}, {"JPOS", QString("вр") + QChar(1) + "ач"}},
       true,
       "Значение поля JPOS содержит управляющий знак с кодом 1",
       "2|Сидоров|инженер"},
      {"a DEL",
       {{"JPOS", QString("врач") + QChar(0x7F)}},
       false,
       "Значение поля JPOS содержит управляющий знак с кодом 127",
       "2|Иванов|инженер"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IniFile ini(listFile("copy.ini"));
    // The section is emptied first, as a key left from the previous case would keep its old place
    // and spoil the order that the case is about.
    ini.eraseSection("copy");
    for (const auto& [key, value] : c.copy)
      ini.writeString("copy", key, value);
    const QString to =
        table("plist", "t", "plist.dbf", {{{"LNUM", "2"}, {"LAST_NAME", "Иванов"}, {"JPOS", "инженер"}}});
    Table target(to);
    target.open();
    // Setting the text puts the table into the Edit state and leaves it there, as when the
    // operator is still typing in the row.
    if (c.typing) target.fieldByName("LAST_NAME")->setAsString("Сидоров");
    try {
      ReadCopyIni(listFile("copy.ini"), target, allVisible(target));
      // Reached only when the paste threw nothing, so a case that expects a refusal fails here.
      EXPECT_EQ(c.refusal, nullptr) << "taken";
    } catch (const Error& e) {
      // The null check must come before the text comparison: a null refusal would turn into an
      // empty string, which every message contains, and an unexpected error would pass.
      ASSERT_NE(c.refusal, nullptr) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
    }
    // Read from the open table, so a text that is typed but not yet posted is seen here as well.
    EXPECT_EQ(
        QStringList({target.fieldByName("LNUM")->asString(), target.fieldByName("LAST_NAME")->asString(),
                     target.fieldByName("JPOS")->asString()})
            .join('|'),
        QString::fromUtf8(c.row));
    const bool posted = !c.refusal;
    // Edit is expected in one combination only, a refusal over typing. A taken paste posts the
    // row, and a refusal without typing leaves it as it was opened.
    EXPECT_EQ(target.state(), posted || !c.typing ? DataSetState::Browse : DataSetState::Edit);
    // Drops the typed text, so that the file read next shows only what the paste itself could have
    // written.
    if (target.state() != DataSetState::Browse) target.cancel();
    target.close();
    // After a refusal the file holds the original row, even where the open row showed "Сидоров" a
    // moment before.
    EXPECT_EQ(rows(to, {"LNUM", "LAST_NAME", "JPOS"}),
              QStringList(posted ? QString::fromUtf8(c.row) : QStringLiteral("2|Иванов|инженер")));
  }
}

// The second argument gives the section its number, and a person's four parts become keys made of
// the position from 1, a ">" and the text.
TEST_F(GridAidsTest, TheDeletionQueueNumbersItsSectionsAndKeepsEmptyFieldsAsBarePrefixes) {
  const QString queue = listFile("delete.ini");
  QueueDeletion(queue, 0, {"Иванов", "Иван", "Иванович", "01.02.1970"});
  QueueDeletion(queue, 1, {"Петров", "Пётр", "", "03.04.1980"});
  const IniFile ini(queue);
  EXPECT_EQ(ini.readSections(), QStringList({"delete0", "delete1"}));
  EXPECT_EQ(ini.readSection("delete0"), QStringList({"1>Иванов", "2>Иван", "3>Иванович", "4>01.02.1970"}));
  // The missing middle name still takes its place as a bare "3>", so the birth date keeps the
  // prefix 4 and the parts can be told apart by number.
  EXPECT_EQ(ini.readSection("delete1"), QStringList({"1>Петров", "2>Пётр", "3>", "4>03.04.1980"}));
  // The whole text sits in the key and the value is empty; the "?" default would appear if the key
  // were missing.
  EXPECT_EQ(ini.readString("delete0", "1>Иванов", "?"), "");
  // The three names are joined by blanks even when one is empty, which leaves the blank before the
  // comma.
  EXPECT_EQ(DeletionQuestion({"Петров", "Пётр", "", "03.04.1980"}), "Удалить Петров Пётр , 03.04.1980?");
}

// A rule may return a text for the operator, ask for capital letters or fill a name from a
// reference table. Each case states the outcome of all three.
TEST_F(GridAidsTest, RulesOfTheColumnLeft) {
  // The one district the reference knows: number 12. Cases with " 12" or an empty number must not
  // find it.
  table("obase", "l", "obase.dbf", {{{"ONUM", "12"}, {"ONAME", "Центральный"}}});
  table("pubun_p", "l", "pubun_p.dbf",
        {{{"SUBJCOD", "69"}, {"NUMREGOO", "1046900001234"}, {"NAMOO", "Тверское отделение"}}});
  struct Case {
    const char* name;
    const char* schema;
    const char* tableName;
    const char* field;
    TableRow row;
    int rgbool; // -1: no key
    // False points the rules at an empty folder, where neither reference table exists; the row
    // must then stay unchanged and no box may appear.
    bool withReferences;
    QStringList boxes;
    // How many times the rules called the capitalising callback. The callback here only counts,
    // which is why "иванов" is still in lower case afterwards.
    int capitalised;
    QStringList fields;
    QString after; // the fields joined by "|" after the rules
  };
  const QString noDistrict = "Не найдено наименование округа! Проверьте номер округа!";
  // Without an rgbool key an empty group number is reported, as if groups were in use; with 0 it
  // is not. A lookup that fails leaves the name already in the row alone: "старое" and "своё"
  // stay.
  const Case cases[] = {
      {"group, empty, default",
       "plist",
       "plist.dbf",
       "RGNUM",
       {},
       -1,
       true,
       {"НЕ заполнено обязательное поле Номер региональной группы!"},
       0,
       {"RGNUM"},
       ""},
      {"group, empty, no groups", "plist", "plist.dbf", "rgnum", {}, 0, true, {}, 0, {"RGNUM"}, ""},
      {"group, filled", "plist", "plist.dbf", "RGNUM", {{"RGNUM", "2"}}, 1, true, {}, 0, {"RGNUM"}, "2"},
      {"number, empty",
       "plist",
       "plist.dbf",
       "LNUM",
       {},
       1,
       true,
       {"НЕ заполнено обязательное поле Номер в списке!"},
       0,
       {"LNUM"},
       ""},
      {"last name, empty",
       "plist",
       "plist.dbf",
       "LAST_NAME",
       {},
       1,
       true,
       {"НЕ заполнено обязательное поле Фамилия!"},
       0,
       {"LAST_NAME"},
       ""},
      {"last name",
       "plist",
       "plist.dbf",
       "LAST_NAME",
       {{"LAST_NAME", "иванов"}},
       1,
       true,
       {},
       1,
       {"LAST_NAME"},
       "иванов"},
      {"first name, empty",
       "ulist",
       "ulist.dbf",
       "FIRST_NAME",
       {},
       1,
       true,
       {"НЕ заполнено обязательное поле Имя!"},
       0,
       {"FIRST_NAME"},
       ""},
      {"middle name, empty", "plist", "plist.dbf", "MID_NAME", {}, 1, true, {}, 0, {"MID_NAME"}, ""},
      {"middle name",
       "plist",
       "plist.dbf",
       "MID_NAME",
       {{"MID_NAME", "ив"}},
       1,
       true,
       {},
       1,
       {"MID_NAME"},
       "ив"},
      {"district found",
       "plist",
       "mlist.dbf",
       "ONUM",
       {{"ONUM", "12"}, {"ONAME", "старое"}},
       1,
       true,
       {},
       0,
       {"ONUM", "ONAME"},
       "12|Центральный"},
      {"district by its name column",
       "plist",
       "mlist.dbf",
       "ONAME",
       {{"ONUM", "12"}},
       1,
       true,
       {},
       0,
       {"ONUM", "ONAME"},
       "12|Центральный"},
      {"district with blanks counts exactly",
       "plist",
       "mlist.dbf",
       "ONUM",
       {{"ONUM", " 12"}},
       1,
       true,
       {noDistrict},
       0,
       {"ONUM", "ONAME"},
       " 12|"},
      {"district empty",
       "plist",
       "mlist.dbf",
       "ONUM",
       {{"ONAME", "старое"}},
       1,
       true,
       {noDistrict},
       0,
       {"ONUM", "ONAME"},
       "|старое"},
      {"in the districts book itself",
       "obase",
       "obase.dbf",
       "ONUM",
       {{"ONUM", "99"}},
       1,
       true,
       {},
       0,
       {"ONUM", "ONAME"},
       "99|"},
      {"no districts book",
       "plist",
       "mlist.dbf",
       "ONUM",
       {{"ONUM", "99"}},
       1,
       false,
       {},
       0,
       {"ONUM", "ONAME"},
       "99|"},
      {"branch found",
       "obshob",
       "obshob.dbf",
       "SUBJCOD",
       {{"SUBJCOD", "69"}},
       1,
       true,
       {},
       0,
       {"NUMREGOO", "NAMOO"},
       "1046900001234|Тверское отделение"},
      {"branch by its name column",
       "obshob",
       "obshob.dbf",
       "NAMOO",
       {{"SUBJCOD", "69"}, {"NAMOO", "x"}},
       1,
       true,
       {},
       0,
       {"NUMREGOO", "NAMOO"},
       "1046900001234|Тверское отделение"},
      {"branch not found",
       "obshob",
       "obshob.dbf",
       "SUBJCOD",
       {{"SUBJCOD", "77"}, {"NAMOO", "своё"}},
       1,
       true,
       {},
       0,
       {"NUMREGOO", "NAMOO"},
       "|своё"},
      {"no branches table",
       "obshob",
       "obshob.dbf",
       "SUBJCOD",
       {{"SUBJCOD", "69"}},
       1,
       false,
       {},
       0,
       {"NUMREGOO", "NAMOO"},
       "|"},
      {"another column", "plist", "plist.dbf", "JPOS", {}, 1, true, {}, 0, {"JPOS"}, ""},
  };
  const QString hidden = path("l", "hidden");
  QDir().mkpath(drive.host(hidden));
  for (const Case& c : cases) {
    // The file is removed for every case, so that -1 really means an absent key and not the value
    // of the case before.
    files::removeFile(listFile("settings.ini"));
    if (c.rgbool >= 0) IniFile(listFile("settings.ini")).writeInteger("defaults", "rgbool", c.rgbool);
    const QString file = table(c.schema, "t", c.tableName, {c.row});
    Table data(file);
    data.open();
    int capitalised = 0;
    // The folder is handed over with its closing backslash, since file names are appended to it
    // directly.
    const ColumnExitContext context{c.tableName, c.withReferences ? engine->ListDir() : hidden + "\\",
                                    [&] { ++capitalised; }};
    EXPECT_EQ(ColumnExitRules(c.field, data, context), c.boxes) << c.name;
    EXPECT_EQ(capitalised, c.capitalised) << c.name;
    // A rule that fills in a name must also post it; a table left in Edit would lose the name when
    // it is closed.
    EXPECT_EQ(data.state(), DataSetState::Browse) << c.name;
    data.close();
    EXPECT_EQ(rows(file, c.fields), QStringList({c.after})) << c.name;
  }
}
