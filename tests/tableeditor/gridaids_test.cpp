// The grid's aids without the grid: the one-record clipboard, the deletion
// queue and the rules of a column being left.
#include "tests/support/engine_tables_fixture.h"

#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "tableeditor/gridaids.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class GridAidsTest : public EngineTablesFixture {
protected:
  QString listFile(const QString& name) const { return path("l", name); }
  QList<GridColumnView> allVisible(const DataSet& data) const {
    QList<GridColumnView> columns;
    for (const QString& field : data.fieldNames())
      columns.append({field, true});
    return columns;
  }
};

} // namespace

TEST_F(GridAidsTest, CopyWritesEveryFieldButOneWithALineBreak) {
  const QString file = table("plist", "t", "plist.dbf",
                             {{{"PERSONCODE", "K1"},
                               {"RGNUM", "3"},
                               {"LAST_NAME", "Иванов"},
                               {"DATE_BIRTH", "01.02.1970"},
                               {"UINFO", "первая строка\r\nвторая"},
                               {"GINFO", "одна строка"}}});
  IniFile(listFile("copy.ini")).writeString("copy", "OLD", "стереть");
  IniFile(listFile("copy.ini")).writeString("other", "KEEP", "1");
  Table data(file);
  data.open();
  WriteCopyIni(listFile("copy.ini"), data);
  const IniFile ini(listFile("copy.ini"));
  QStringList expected = data.fieldNames();
  expected.removeAll("UINFO");
  EXPECT_EQ(ini.readSection("copy"), expected);
  EXPECT_EQ(ini.readString("copy", "RGNUM", "?"), "3");
  EXPECT_EQ(ini.readString("copy", "LAST_NAME", "?"), "Иванов");
  EXPECT_EQ(ini.readString("copy", "GINFO", "?"), "одна строка");
  EXPECT_EQ(ini.readString("copy", "JPOS", "?"), "");
  EXPECT_EQ(ini.readString("other", "KEEP", "?"), "1");
}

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
  source.close();

  struct Case {
    const char* name;
    const char* schema;
    TableRow row;
    QStringList hidden;
    QStringList fields;   // read back after the paste
    QStringList expected; // joined by "|"
  };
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
    const QString to = table(c.schema, "t", QString::fromUtf8(c.name) + ".dbf", {c.row});
    Table target(to);
    target.open();
    QList<GridColumnView> columns = allVisible(target);
    for (GridColumnView& column : columns)
      column.visible = !c.hidden.contains(column.field);
    ReadCopyIni(listFile("copy.ini"), target, columns);
    EXPECT_EQ(target.state(), DataSetState::Browse) << c.name;
    target.close();
    EXPECT_EQ(rows(to, c.fields), c.expected) << c.name;
  }
}

TEST_F(GridAidsTest, APastedTextTheFieldCannotTakeNamesItAndLeavesTheRowInEdit) {
  IniFile(listFile("copy.ini")).writeString("copy", "LNUM", "пятый");
  const QString to = table("plist", "t", "plist.dbf", {{{"LNUM", "2"}}});
  Table target(to);
  target.open();
  try {
    ReadCopyIni(listFile("copy.ini"), target, allVisible(target));
    FAIL() << "a word went into a number";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains("LNUM")) << e.message().toStdString();
  }
  EXPECT_EQ(target.state(), DataSetState::Edit);
  target.cancel();
  target.close();
  EXPECT_EQ(column(to, "LNUM"), QStringList({"2"}));
}

TEST_F(GridAidsTest, TheDeletionQueueNumbersItsSectionsAndKeepsEmptyFieldsAsBarePrefixes) {
  const QString queue = listFile("delete.ini");
  QueueDeletion(queue, 0, {"Иванов", "Иван", "Иванович", "01.02.1970"});
  QueueDeletion(queue, 1, {"Петров", "Пётр", "", "03.04.1980"});
  const IniFile ini(queue);
  EXPECT_EQ(ini.readSections(), QStringList({"delete0", "delete1"}));
  EXPECT_EQ(ini.readSection("delete0"), QStringList({"1>Иванов", "2>Иван", "3>Иванович", "4>01.02.1970"}));
  EXPECT_EQ(ini.readSection("delete1"), QStringList({"1>Петров", "2>Пётр", "3>", "4>03.04.1980"}));
  EXPECT_EQ(ini.readString("delete0", "1>Иванов", "?"), "");
  EXPECT_EQ(DeletionQuestion({"Петров", "Пётр", "", "03.04.1980"}), "Удалить Петров Пётр , 03.04.1980?");
}

TEST_F(GridAidsTest, RulesOfTheColumnLeft) {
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
    bool withReferences;
    QStringList boxes;
    int capitalised;
    QStringList fields;
    QString after; // the fields joined by "|" after the rules
  };
  const QString noDistrict = "Не найдено наименование округа! Проверьте номер округа!";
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
    files::removeFile(listFile("settings.ini"));
    if (c.rgbool >= 0) IniFile(listFile("settings.ini")).writeInteger("defaults", "rgbool", c.rgbool);
    const QString file = table(c.schema, "t", c.tableName, {c.row});
    Table data(file);
    data.open();
    int capitalised = 0;
    const ColumnExitContext context{c.tableName, c.withReferences ? engine->ListDir() : hidden + "\\",
                                    [&] { ++capitalised; }};
    EXPECT_EQ(ColumnExitRules(c.field, data, context), c.boxes) << c.name;
    EXPECT_EQ(capitalised, c.capitalised) << c.name;
    EXPECT_EQ(data.state(), DataSetState::Browse) << c.name;
    data.close();
    EXPECT_EQ(rows(file, c.fields), QStringList({c.after})) << c.name;
  }
}
