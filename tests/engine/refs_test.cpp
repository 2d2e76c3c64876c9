// District and association reference tables.
#include "campaigns_fixture.h"
#include "engine/tablefiles.h"
#include "platform/core/dataset.h"
#include "platform/core/ini.h"

#include <gtest/gtest.h>

namespace {

const QString kMandates =
    "Количество мандатов не соответствует введенному максимальному числу кандидатов по мажоритарной системе";

class References : public CampaignsFixture {
protected:
  void settings(int maxmnum) {
    writeText("base1\\list\\settings.ini", QString("[defaults]\r\nmaxmnum=%1\r\n").arg(maxmnum));
  }
  // The branches built aside and put in place, as the association record's
  // save does.
  void buildBranches(const QString& registrationNumber) {
    tablefiles::StagedCopy(engine->BuildRegionalBranchesAside(registrationNumber),
                           winPath("base1\\list\\pubun_p.dbf"))
        .commit();
  }
  // The files that a district import rewrites, for "left as it was" checks.
  QStringList districtOutputs() {
    QStringList out;
    for (const char* name : {"obase.dbf", "okrugs.ini", "obase.txt", "sub_okr.txt"})
      out << (exists(QString("base1\\list\\") + name)
                  ? QString::fromLatin1(
                        platform::files::readFile(winPath(QString("base1\\list\\") + name)).toHex())
                  : QString("missing"));
    return out;
  }
};

TEST_F(References, DistrictLinesGiveRecords) {
  const std::tuple<QString, QString, int> cases[] = {
      {"1#5#Центральный#1#Область\r\n", "1|5|Центральный|1|Область", 1},
      {"1#5#Центральный##Область\r\n", "1|5|Центральный||Область", 0},
      {"#5#Центральный\r\n", "|5|Центральный||", 0},
      {"1#5#Центральный#1#Область", "1|5|Центральный|1|Область", 1},
  };
  for (const auto& [text, row, mandates] : cases) {
    settings(mandates);
    writeText("in\\okrugs.txt", text);
    ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt"))) << text.toStdString();
    EXPECT_EQ(rows("base1\\list\\obase.dbf"), QStringList({row})) << text.toStdString();
  }
  dialogs.verify();
}

TEST_F(References, ShortLineDoesNotInheritTheLineBefore) {
  settings(2);
  writeText("in\\okrugs.txt", "1#1#Первый#2#Север\r\n\r\n1#2\r\n");
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  EXPECT_EQ(rows("base1\\list\\obase.dbf"), QStringList({"1|1|Первый|2|Север", "1|2|||"}));
  // The copy of the working table stays behind in the trash folder.
  EXPECT_TRUE(exists("base1\\trash\\obase.dbf"));
}

TEST_F(References, DistrictIniAndTexts) {
  settings(5);
  writeText("base1\\list\\okrugs.ini", "[omax]\r\nold=9\r\n[keep]\r\na=1\r\n[onames]\r\nСтарый=\r\n");
  writeText("in\\okrugs.txt", "1#3#Третий#2#А\r\n"
                              "1#1#Первый#3#А\r\n"
                              "2#4#Четвертый##Б\r\n"
                              "1#5#Пятый##А\r\n"
                              "#7#Без вида##\r\n"
                              "3#6# Шестой#0#В\r\n"); // a key is read without blanks
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  dialogs.verify(); // 2 + 3 mandates equal maxmnum: no message

  platform::IniFile ini(winPath("base1\\list\\okrugs.ini"));
  EXPECT_EQ(ini.readSection("omax"), QStringList({"1_3", "1_1", "2_4", "1_5", "empty_7", "3_6"}));
  EXPECT_EQ(ini.readString("omax", "1_1", "?"), "3");
  EXPECT_EQ(ini.readString("omax", "2_4", "?"), "");
  EXPECT_EQ(ini.readSection("onames"),
            QStringList({"Третий", "Первый", "Четвертый", "Пятый", "Без вида", "Шестой"}));
  EXPECT_EQ(ini.readString("keep", "a", ""), "1");

  // Ascending ONUM; the subject number grows where the subject changes.
  EXPECT_EQ(readText("base1\\list\\obase.txt"),
            "А#1#Первый#3\r\nА#3#Третий#2\r\nБ#4#Четвертый#\r\nА#5#Пятый#\r\nВ#6# Шестой#0\r\n#7#Без вида#");
  EXPECT_EQ(readText("base1\\list\\sub_okr.txt"),
            "А#1#Первый\r\nА#1#Третий\r\nБ#2#Четвертый\r\nА#3#Пятый\r\nВ#4# Шестой\r\n#5#Без вида");
}

TEST_F(References, EmptyDistrictTable) {
  settings(3);
  writeText("in\\okrugs.txt", "");
  dialogs.ok(kMandates);
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");
  EXPECT_EQ(readText("base1\\list\\obase.txt"), "");
  EXPECT_EQ(readText("base1\\list\\sub_okr.txt"), "");

  // A missing table leaves okrugs.ini alone and compares with a total of 0.
  writeText("base1\\list\\okrugs.ini", "[omax]\r\n1_1=2\r\n");
  dialogs.ok(kMandates);
  EXPECT_TRUE(engine->WriteDistrictIni(winPath("base1\\list\\none.dbf")));
  EXPECT_EQ(readText("base1\\list\\okrugs.ini"), "[omax]\r\n1_1=2\r\n");
}

TEST_F(References, BadDistrictTextChangesNothing) {
  settings(1);
  writeText("in\\okrugs.txt", "1#1#Первый#1#А\r\n");
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  const QStringList before = districtOutputs();

  const std::pair<QString, QString> cases[] = {
      {"in\\okrugs.txt", "1#1#Первый#1#А\r\n1#2#Второй#два#А\r\n"}, // a count that is no integer
      {"in\\okrugs.txt", "1#1#Первый#1.5#А\r\n"},
      {"in\\okrugs.txt", "1#1#Имя=значение#1#А\r\n"}, // cannot be a key of okrugs.ini
      {"in\\okrugs.dat", "1#1#Первый#1#А\r\n"},       // not a text file
  };
  for (const auto& [file, text] : cases) {
    writeText(file, text);
    dialogs.ok();
    EXPECT_FALSE(engine->ImportDistricts(winPath(file))) << text.toStdString();
    EXPECT_EQ(dialogs.boxes().last().caption, "Ошибка!");
    EXPECT_EQ(districtOutputs(), before) << text.toStdString();
  }
  EXPECT_TRUE(dialogs.boxes()[1].text.contains("«два»"));
  EXPECT_TRUE(dialogs.boxes()[1].text.contains("okrugs.txt"));

  dialogs.ok();
  EXPECT_FALSE(engine->ImportDistricts(winPath("in\\missing.txt")));
  EXPECT_EQ(dialogs.boxes().last().text, "Не найден файл c:\\Pelvorn\\in\\missing.txt");
  EXPECT_EQ(districtOutputs(), before);
}

// A text the table would cut or misread is refused whole: one box lists the
// faulty lines by their place in the file, blank lines counted.
TEST_F(References, AMalformedDistrictTextIsRefusedNamingItsLines) {
  settings(1);
  writeText("in\\okrugs.txt", "1#1#Первый#1#А\r\n");
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  const QStringList before = districtOutputs();

  const QString longName = QString(101, QChar(u'я'));
  writeText("in\\okrugs.txt", "1#1#Первый#1#А\r\n"
                              "\r\n"
                              "1#1234567890#Длинный номер#1#А\r\n"
                              "1#3#" +
                                  longName +
                                  "#1#А\r\n"
                                  "1#4#Четвертый#-1#А\r\n"
                                  "1##Без номера#1#А\r\n"
                                  "1#1#Повтор#1#А\r\n"
                                  "2#1#Другой вид#1#А   \r\n"
                                  "1#5#Пятый#1000#А\r\n");
  const qsizetype shown = dialogs.boxes().size();
  dialogs.ok();
  EXPECT_FALSE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  ASSERT_EQ(dialogs.boxes().size(), shown + 1) << "one box";
  EXPECT_EQ(dialogs.boxes().last().caption, "Ошибка!");
  EXPECT_EQ(dialogs.boxes().last().text,
            "Справочник округов не загружен: в файле c:\\Pelvorn\\in\\okrugs.txt есть ошибки.\n"
            "строка 3: значение поля ONUM длиннее 5 знаков\n"
            "строка 4: значение поля ONAME длиннее 100 знаков\n"
            "строка 5: число мандатов «-1» не целое неотрицательное число\n"
            "строка 6: не указан номер округа\n"
            "строка 7: округ 1 уже указан в строке 1\n"
            "строка 8: округ 1 уже указан в строке 1\n"
            "строка 9: значение поля MNUM длиннее 3 знаков");
  EXPECT_EQ(districtOutputs(), before);
}

// The list of the districts knows a district by its number alone: a number
// met again under another kind or spelling would put two roots over the same
// candidates, and a field past the five of a district would be lost. Such a
// text is refused whole, the book left as it was.
TEST_F(References, ARepeatedDistrictNumberOrAnExtraFieldIsRefused) {
  settings(2);
  writeText("in\\okrugs.txt", "1#1#Первый#1#А\r\n1#2#Второй#1#А\r\n");
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  const QStringList before = districtOutputs();

  const std::pair<QString, QString> cases[] = {
      {"1#7#Седьмой#1#А\r\n2#7#Седьмой городской#1#А\r\n", "строка 2: округ 7 уже указан в строке 1"},
      {"1#7#Седьмой#1#А\r\n1#07#Седьмой#1#А\r\n", "строка 2: округ 07 уже указан в строке 1"},
      {"1#007#Седьмой#1#А\r\n\r\n2# 7 #Седьмой#1#Б\r\n", "строка 3: округ 7 уже указан в строке 1"},
      {"1#7а#Седьмой#1#А\r\n2#7а#Седьмой#1#А\r\n", "строка 2: округ 7а уже указан в строке 1"},
      {"1#1#Первый#1#А#Север\r\n", "строка 1: полей 6, а у округа их 5"},
      {"1#1#Первый#1#А\r\n1#2#Второй#1#А#\r\n", "строка 2: полей 6, а у округа их 5"},
      {"1#1#Первый#1#Тверская#область\r\n", "строка 1: полей 6, а у округа их 5"},
  };
  for (const auto& [text, fault] : cases) {
    writeText("in\\okrugs.txt", text);
    dialogs.ok();
    EXPECT_FALSE(engine->ImportDistricts(winPath("in\\okrugs.txt"))) << text.toStdString();
    EXPECT_EQ(dialogs.boxes().last().text,
              "Справочник округов не загружен: в файле c:\\Pelvorn\\in\\okrugs.txt есть ошибки.\n" + fault)
        << text.toStdString();
    EXPECT_EQ(districtOutputs(), before) << text.toStdString();
  }

  // Numbers that only look alike are districts of their own; a short line
  // stays allowed.
  writeText("in\\okrugs.txt", "1#7#Седьмой#1#А\r\n1#7а#Седьмой-а#1#А\r\n1#70#Семидесятый\r\n");
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  EXPECT_EQ(rows("base1\\list\\obase.dbf"),
            QStringList({"1|7|Седьмой|1|А", "1|7а|Седьмой-а|1|А", "1|70|Семидесятый||"}));
  dialogs.verify();
}

// A NUL or a 0x1A ends a text for its reader, and okrugs.ini would take any
// control character into a key: a value holding one is refused as a '#' is,
// naming the line and the field.
TEST_F(References, AControlCharacterInAValueIsRefused) {
  settings(1);
  writeText("in\\okrugs.txt", "1#1#Первый#1#А\r\n");
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  const QStringList before = districtOutputs();

  const QChar nul(0), eof(0x1A), tab(u'\t');
  const std::pair<QString, QString> cases[] = {
      {"1#1#Б" + QString(nul) + "ляков#1#А",
       "строка 1: значение поля ONAME содержит управляющий знак с кодом 0"},
      {"1#1#Первый#1#А" + QString(eof), "строка 1: значение поля SNAME содержит управляющий знак с кодом 26"},
      {"1" + QString(tab) + "#1#Первый#1#А",
       "строка 1: значение поля OTYPE содержит управляющий знак с кодом 9"},
      {"1#1#Б" + QString(nul) + "ляков#1#А" + QString(eof),
       "строка 1: значение поля ONAME содержит управляющий знак с кодом 0; значение поля SNAME содержит "
       "управляющий знак с кодом 26"},
  };
  for (const auto& [line, fault] : cases) {
    SCOPED_TRACE(fault.toStdString());
    writeText("in\\okrugs.txt", line + "\r\n");
    dialogs.ok("Справочник округов не загружен: в файле c:\\Pelvorn\\in\\okrugs.txt есть ошибки.\n" + fault);
    EXPECT_FALSE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
    dialogs.verify();
    EXPECT_EQ(districtOutputs(), before);
  }
}

TEST_F(References, WriteDistrictTextsOfMissingTable) {
  writeText("base1\\list\\obase.txt", "old");
  dialogs.ok();
  EXPECT_FALSE(engine->WriteDistrictTexts(winPath("base1\\list\\none.dbf")));
  EXPECT_EQ(readText("base1\\list\\obase.txt"), "old");
  EXPECT_FALSE(exists("base1\\list\\sub_okr.txt"));
}

// A line break that a district's or a subject's name holds (the book was
// edited, not imported) is one blank: each district keeps its one line.
TEST_F(References, ALineBreakInANameIsOneBlankInTheDistrictTexts) {
  settings(3);
  writeText("in\\okrugs.txt", "1#1#Первый#1#А\r\n1#2#Второй#1#Б\r\n1#3#Третий#1#Б\r\n");
  ASSERT_TRUE(engine->ImportDistricts(winPath("in\\okrugs.txt")));
  {
    platform::Table book(winPath("base1\\list\\obase.dbf"));
    book.open();
    const char* names[][2] = {{"Пер\r\nвый", "А"}, {"Второй", "Бел\rая"}, {"Тре\nтий", "Бел\rая"}};
    for (const auto& [name, subject] : names) {
      book.edit();
      book.fieldByName("ONAME")->setAsString(QString::fromUtf8(name));
      book.fieldByName("SNAME")->setAsString(QString::fromUtf8(subject));
      book.post();
      book.next();
    }
  }
  ASSERT_TRUE(engine->WriteDistrictTexts(winPath("base1\\list\\obase.dbf")));
  EXPECT_EQ(readText("base1\\list\\obase.txt"), "А#1#Пер вый#1\r\nБел ая#2#Второй#1\r\nБел ая#3#Тре тий#1");
  EXPECT_EQ(readText("base1\\list\\sub_okr.txt"), "А#1#Пер вый\r\nБел ая#2#Второй\r\nБел ая#2#Тре тий");
  dialogs.verify();
}

TEST_F(References, AssociationsAndTheirBranches) {
  writeText("in\\obshob.txt", "100#Партия#1#0##П\r\n"
                              "101#Отделение 1#3#5#100#О1\r\n"
                              "102#Отделение 2#2#5#100#О2\r\n"
                              "103#Отделение 3#3#0#100#О3\r\n"
                              "104#Чужое#3#7#200#Ч\r\n"
                              "105#Отделение 5#3#12#100#О5\r\n"
                              "106#Без партии#3#9##Б\r\n");
  ASSERT_TRUE(engine->ImportAssociations(winPath("in\\obshob.txt")));
  EXPECT_EQ(rows("base1\\list\\pubun.dbf").size(), 7);
  EXPECT_EQ(rows("base1\\list\\pubun.dbf")[1], "|5|101|Отделение 1|О1|3|100");

  buildBranches("100");
  EXPECT_EQ(rows("base1\\list\\pubun_p.dbf"),
            QStringList({"1|5|101|Отделение 1|О1|3|100", "2|12|105|Отделение 5|О5|3|100"}));
  buildBranches("");
  EXPECT_EQ(rows("base1\\list\\pubun_p.dbf"), QStringList({"1|9|106|Без партии|Б|3|"}));
}

TEST_F(References, BranchWithBadSubjectCodeIsReported) {
  writeText("in\\obshob.txt", "101#Отделение#3#5#100#О\r\n");
  ASSERT_TRUE(engine->ImportAssociations(winPath("in\\obshob.txt")));
  buildBranches("100");
  const QByteArray built = platform::files::readFile(winPath("base1\\list\\pubun_p.dbf"));
  writeText("in\\obshob.txt", "101#Отделение#3#5#100#О\r\n102#Другое#3#X#100#Д\r\n103#Чужое#3#Y#200#Ч\r\n");
  ASSERT_TRUE(engine->ImportAssociations(winPath("in\\obshob.txt")));
  QString thrown;
  try {
    buildBranches("100");
  } catch (const platform::Error& e) {
    thrown = e.message();
  }
  EXPECT_EQ(thrown, "Таблица " + winPath("base1\\list\\pubun.dbf") +
                        ", запись 2: значение «X» поля SUBJCOD не целое число");
  EXPECT_EQ(platform::files::readFile(winPath("base1\\list\\pubun_p.dbf")), built);
  EXPECT_EQ(rows("base1\\list\\pubun_p.dbf"), QStringList({"1|5|101|Отделение|О|3|100"}));
  // Rows of other associations are not read for their codes.
  buildBranches("300");
  EXPECT_EQ(rows("base1\\list\\pubun_p.dbf"), QStringList());
  dialogs.verify();
}

} // namespace
