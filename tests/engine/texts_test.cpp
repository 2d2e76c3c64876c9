// The '#'-separated texts that the engine writes, byte for byte.
#include "engine/personindex.h"
#include "platform/core/asidefile.h"
#include "platform/core/dataset.h"
#include "platform/core/dbf.h"
#include "platform/core/error.h"
#include "support/number_locale.h"
#include "texts_fixture.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Compares the texts written from tables, from ini lists and from other texts with the exact bytes
// expected in code page 1251. An export test writes the table's .ini, whose [export] keys choose
// the columns, seeds the table, scripts the message boxes it expects and then calls an exporter.
// The table is often read back as well, because some exports store mended values in it. Files on
// the test drive are the shared state: persons.dbf and vsys in settings.ini decide which
// declaration rows go out, so they must be in place before the call. Later groups cover text
// filters, nominations and regional groups.
class TableExport : public TextsFixture {
protected:
  // The flat list with memo values: CR LF, a lone LF and CR, and a "#".
  QString flatList(bool withLoneBreaks) {
    // The keys of [export] name the columns of a line in this order; their values stay empty. The
    // ini carries the name of the table it describes.
    writeIni("l", "plist.ini", "[export]\r\nLAST_NAME=\r\nFIRST_NAME=\r\nMID_NAME=\r\nLNUM=\r\nUINFO=\r\n");
    const QString p = table("plist", "a", "plist.dbf",
                            {{{"LAST_NAME", "Иванов"},
                              {"FIRST_NAME", "Иван"},
                              {"MID_NAME", "Иванович"},
                              {"LNUM", "1"},
                              {"UINFO", "Окончил МГУ\r\nв 1982 году"}}});
    // The cleaning test asks for this row; the plain export goes without it and sees a CR LF pair
    // as its one kind of break. FIRST_NAME is left out, which leaves two blanks in the name that
    // the box shows.
    if (withLoneBreaks)
      addRows(p, {{{"LAST_NAME", "Петров"},
                   {"MID_NAME", "Петрович"},
                   {"LNUM", "2"},
                   {"UINFO", "строка1\nстрока2\r"}}});
    addRows(p, {{{"FIRST_NAME", "Сидор"}, {"MID_NAME", "Сидорович"}, {"LNUM", "3"}},
                {{"LAST_NAME", "Ёлкина"},
                 {"FIRST_NAME", "Анна"},
                 {"MID_NAME", "Ивановна"},
                 {"LNUM", "4"},
                 {"UINFO", "лаборант #2"}}});
    return p;
  }

  // Declaration rows of three persons: one of the persons table, one not,
  // one without a code. The person index says otherwise: the export goes by
  // the table.
  QString declarationTable(const QString& name) {
    // The list takes the table's name with another extension: income.dbf is described by
    // income.ini.
    writeIni("l", QString(name).replace(".dbf", ".ini"),
             "[export]\r\nPERSONCODE=\r\nLAST_NAME=\r\nFIRST_NAME=\r\nADD=\r\n");
    table("plist", "a", "persons.dbf", {{{"PERSONCODE", "A1"}}});
    // The index lists B2 while persons.dbf holds A1. An export that trusted the index would write
    // the wrong person's row and drop the right one.
    writeIni("a", "p2list.ini", "[p2list]\r\nB2=1\r\n");
    // Cutting the four characters of ".dbf" gives the template name: "income.dbf" is built from
    // "income".
    return table(
        name.left(name.size() - 4), "a", name,
        {{{"PERSONCODE", "A1"}, {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"ADD", "зарплата"}},
         {{"PERSONCODE", "B2"}, {"LAST_NAME", "Петров"}, {"FIRST_NAME", "Пётр"}, {"ADD", "пенсия"}},
         {{"LAST_NAME", "Сидоров"}, {"FIRST_NAME", "Сидор"}, {"ADD", "вклад"}}});
  }
};

TEST_F(TableExport, CleansLineBreaksStoresThemBackAndReportsThem) {
  const QString p = flatList(true);
  // The boxes are scripted in row order. The row of Сидор has an empty UINFO and raises none.
  dialogs.ok("Ошибка в поле UINFO у персоны Иванов Иван Иванович")
      .ok("Ошибка в поле UINFO у персоны Петров  Петрович")
      .ok("Ошибка в поле UINFO у персоны Ёлкина Анна Ивановна: знак \"#\" недопустим и в файл не выгружен");
  // The CR LF of the first memo becomes one blank. The lone LF and the closing CR of the second
  // become one each, which gives "строка1 строка2 " with a blank at its end.
  EXPECT_TRUE(engine->ExportTable(path("o", "prop.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "prop.txt")), expected("export_plist.txt"));
  for (const auto& box : messages())
    EXPECT_EQ(box.caption, "Ошибка!");
  // The blanks go into the table too; the "#" stays for the operator to mend.
  EXPECT_EQ(column(p, "UINFO"),
            (QStringList{"Окончил МГУ в 1982 году", "строка1 строка2 ", "", "лаборант #2"}));
}

TEST_F(TableExport, PlainExportWritesValuesAsStored) {
  const QString p = flatList(false);
  // No box is scripted, because the plain export mends nothing and has nothing to report.
  EXPECT_TRUE(engine->ExportTablePlain(path("o", "prop.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "prop.txt")), expected("plain_plist.txt"));
  // The line break is still stored, whereas ExportTable would have put a blank in the table.
  EXPECT_EQ(column(p, "UINFO").first(), "Окончил МГУ\r\nв 1982 году");
}

TEST_F(TableExport, TableWithoutListInItsNameIsCleanedWithoutBox) {
  writeIni("l", "union.ini", "[export]\r\nCONFNAME=\r\nCODE=\r\n");
  // A line break in a table whose name lacks "list" is mended without telling the operator, in the
  // text and in the table alike.
  const QString p = table("union", "a", "union.dbf", {{{"CONFNAME", "Партия\r\n«Вперёд»"}, {"CODE", "ПП"}}});
  EXPECT_TRUE(engine->ExportTable(path("o", "union.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "union.txt")), crlfLines({"Партия «Вперёд»#ПП"}));
  EXPECT_EQ(column(p, "CONFNAME"), QStringList{"Партия «Вперёд»"});
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TableExport, HashInAWrittenValueIsReportedAndLeftOut) {
  writeIni("l", "union.ini", "[export]\r\nCONFNAME=\r\nCODE=\r\n");
  const QString u = table("union", "a", "union.dbf", {{{"CONFNAME", "Партия"}, {"CODE", "П#П"}}});
  // A "#" is reported outside the list tables too, and there the box names the table instead of a
  // person. Left in the text, the mark would split one value into two columns.
  dialogs.ok("Ошибка в поле CODE таблицы union.dbf: знак \"#\" недопустим и в файл не выгружен");
  EXPECT_TRUE(engine->ExportTable(path("o", "union.txt"), u));
  EXPECT_EQ(bytesOf(path("o", "union.txt")), crlfLines({"Партия#ПП"}));
  EXPECT_EQ(column(u, "CODE"), QStringList{"П#П"});

  // A row that the person filter leaves out is not reported.
  writeIni("l", "settings.ini", "[defaults]\r\nvsys=1\r\n");
  const QString p = declarationTable("income.dbf");
  // B2 is not in persons.dbf, so with vsys=1 this row stays out of the text.
  addRows(p, {{{"PERSONCODE", "B2"}, {"LAST_NAME", "Петров"}, {"ADD", "пен#сия"}}});
  EXPECT_TRUE(engine->ExportTable(path("o", "doxod.txt"), p));
  // The one message is still that of CODE above. The "#" in the row that was left out raised no
  // second box.
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(TableExport, ExportFilterFollowsVsysAndThePersonIndex) {
  // The last line starts with "#" because its row has no code, so it passes when the filter is off
  // and is dropped when it is on.
  const QStringList all{"A1#Иванов#Иван#зарплата", "B2#Петров#Пётр#пенсия", "#Сидоров#Сидор#вклад"};
  const QStringList indexed{"A1#Иванов#Иван#зарплата"};
  struct Case {
    const char* table;
    // The whole text of settings.ini. Filtering applies to income.dbf at vsys 1 and 2 and when the
    // key is absent; vsys=0 lets all three rows out, and obeez.dbf is unfiltered even at 1.
    const char* settings;
    QStringList lines;
  } cases[] = {
      {"income.dbf", "[defaults]\r\nvsys=1\r\n", indexed},
      {"income.dbf", "[defaults]\r\nvsys=2\r\n", indexed},
      {"income.dbf", "", indexed}, // vsys defaults to 2
      {"income.dbf", "[defaults]\r\nvsys=0\r\n", all},
      {"obeez.dbf", "[defaults]\r\nvsys=1\r\n", all},
  };
  for (const Case& c : cases) {
    writeIni("l", "settings.ini", c.settings);
    const QString p = declarationTable(c.table);
    // ASSERT stops the test here, since out.txt would otherwise still hold the lines of the case
    // before.
    ASSERT_TRUE(engine->ExportTable(path("o", "out.txt"), p));
    EXPECT_EQ(bytesOf(path("o", "out.txt")), crlfLines(c.lines)) << c.table << " " << c.settings;
  }
}

// Rows of one person stand together, but not always: each row is judged by
// its own code, whatever the rows before it held.
TEST_F(TableExport, EachRowIsFilteredByItsOwnCode) {
  writeIni("l", "settings.ini", "[defaults]\r\nvsys=1\r\n");
  const QString p = declarationTable("income.dbf");
  // Codes alternate and a row without a code stands between two A1 rows, so a decision carried
  // over from the row before would add or lose a line. These rows have no names, hence the empty
  // columns in "A1###вклад".
  addRows(p, {{{"PERSONCODE", "A1"}, {"ADD", "вклад"}},
              {{"PERSONCODE", "B2"}, {"ADD", "аренда"}},
              {{"PERSONCODE", "A1"}, {"ADD", "премия"}},
              {{"ADD", "без кода"}},
              {{"PERSONCODE", "A1"}, {"ADD", "дивиденды"}}});
  EXPECT_TRUE(engine->ExportTable(path("o", "doxod.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "doxod.txt")),
            crlfLines({"A1#Иванов#Иван#зарплата", "A1###вклад", "A1###премия", "A1###дивиденды"}));
}

// An index with as many codes as the persons table is no proof: a code
// listed twice (in another case) stands where a person's code is missing,
// and that person's rows must still go out.
TEST_F(TableExport, AnIndexListingACodeTwiceIsNotTakenForRight) {
  writeIni("l", "settings.ini", "[defaults]\r\nvsys=1\r\n");
  const QString p = declarationTable("income.dbf");
  // Replaces the one-person table that declarationTable made.
  table("plist", "a", "persons.dbf",
        {{{"PERSONCODE", "A1"}}, {{"PERSONCODE", "N1"}}, {{"PERSONCODE", "G1"}}});
  // Three entries against three persons, so the counts agree, yet N1 stands there twice in
  // different case and G1 is absent. If equal counts were taken as proof, the G1 line below would
  // be lost.
  writeIni("a", "p2list.ini", "[p2list]\r\nA1=1\r\nN1=1\r\nn1=1\r\n");
  addRows(p, {{{"PERSONCODE", "N1"}, {"ADD", "вклад"}}, {{"PERSONCODE", "G1"}, {"ADD", "аренда"}}});
  EXPECT_TRUE(engine->ExportTable(path("o", "doxod.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "doxod.txt")),
            crlfLines({"A1#Иванов#Иван#зарплата", "N1###вклад", "G1###аренда"}));
}

// One command's run settles and reads the person index once, for all its
// tables: a person added meanwhile waits for the next run, which settles the
// index again.
TEST_F(TableExport, ThePersonIndexIsSettledOncePerRun) {
  writeIni("l", "settings.ini", "[defaults]\r\nvsys=1\r\n");
  const QString income = declarationTable("income.dbf");
  // Exports to the same file on each call and returns its bytes, so the three calls differ in the
  // state of the index alone.
  const auto exported = [&] {
    EXPECT_TRUE(engine->ExportTable(path("o", "doxod.txt"), income));
    return bytesOf(path("o", "doxod.txt"));
  };
  const QByteArray first = crlfLines({"A1#Иванов#Иван#зарплата"});
  {
    // The object's lifetime marks the run: exports inside this block share one reading of the
    // index, and leaving the block ends it.
    const PersonIndexPerRun run;
    EXPECT_EQ(exported(), first);
    // B2 already has a row in income.dbf. Adding the person is what would let it through the
    // filter, so the unchanged text below shows that the index was not read again.
    addRows(path("a", "persons.dbf"), {{{"PERSONCODE", "B2"}}});
    EXPECT_EQ(exported(), first);
  }
  // Outside the run the index is settled afresh, and the row of B2 goes out.
  EXPECT_EQ(exported(), crlfLines({"A1#Иванов#Иван#зарплата", "B2#Петров#Пётр#пенсия"}));
}

// A NUL or a 0x1A in a stored value ends the text for its reader, and no
// other control character shows in it: the row leaves the fast path and a
// blank takes its place.
TEST_F(TableExport, ControlCharactersInStoredValuesBecomeBlanks) {
  writeIni("l", "plist.ini", "[export]\r\nLAST_NAME=\r\nFIRST_NAME=\r\nLNUM=\r\nUINFO=\r\n");
  // Built as QChar values because a NUL inside a string literal would end the text there.
  const QChar nul(0), eof(0x1A);
  // The row of Сидоров has nothing to replace and stands between rows that do, so a mended row
  // must not disturb a plain one. 0x7F counts as a control character, while "Ђ", which is 0x80 in
  // code page 1251, is a letter and has to stay.
  const QString p =
      table("plist", "a", "plist.dbf",
            {{{"LAST_NAME", QString("Иван") + nul + "ов"}, {"LNUM", "1"}, {"UINFO", "врач"}},
             {{"LAST_NAME", "Петров"}, {"FIRST_NAME", QString("Пё") + eof + "тр"}, {"LNUM", "2"}},
             {{"LAST_NAME", "Сидоров"}, {"LNUM", "3"}},
             {{"LAST_NAME", QString(eof) + "Ор" + nul + "лов"}, {"LNUM", "4"}},
             {{"LAST_NAME", QString("Та\tб") + QChar(1) + "ов"},
              {"LNUM", "5"},
              {"UINFO", QString("x") + QChar(0x7F)}},
             {{"LAST_NAME", QString("Ђ") + QChar(0x1F) + "ж"}, {"LNUM", "6"}}});
  EXPECT_TRUE(engine->ExportTable(path("o", "prop.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "prop.txt")), crlfLines({"Иван ов##1#врач", "Петров#Пё тр#2#", "Сидоров##3#",
                                                       " Ор лов##4#", "Та б ов##5#x ", "Ђ ж##6#"}));
}

TEST_F(TableExport, RowLeftOutByTheFilterIsStillCleaned) {
  writeIni("l", "settings.ini", "[defaults]\r\nvsys=1\r\n");
  const QString p = declarationTable("income.dbf");
  addRows(p, {{{"PERSONCODE", "B2"}, {"LAST_NAME", "Петров"}, {"ADD", "вклад\r\nв банке"}}});
  EXPECT_TRUE(engine->ExportTable(path("o", "doxod.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "doxod.txt")), crlfLines({"A1#Иванов#Иван#зарплата"}));
  // The row does not show in the text, so the table is where its mending can be seen: cleaning
  // must not depend on the person filter.
  EXPECT_EQ(column(p, "ADD").last(), "вклад в банке");
}

// Every kind of field as the table shows it: character values without their
// padding whatever their length (blanks inside kept), numbers with the
// operator's decimal separator, dates, flags and memo texts; values after a
// longer one take nothing of it.
TEST_F(TableExport, EveryKindOfFieldIsWrittenAsTheTableShowsIt) {
  // Fixes the decimal comma for the test. Otherwise "-0,25" and "3,5" would be read and written by
  // the rules of the machine it runs on.
  const PinnedNumberLocale russian{QLocale(QLocale::Russian, QLocale::Russia)};
  writeIni("l", "typed.ini", "[export]\r\nNAME=\r\nNUM=\r\nBORN=\r\nOK=\r\nNOTE=\r\n");
  const QString p = path("a", "typed.dbf");
  // The table is created directly, without a template, and DbfTable takes the host path rather
  // than the drive path, hence drive.host().
  platform::DbfTable::create(
      drive.host(p), {{"NAME", 'C', 20}, {"NUM", 'N', 8, 2}, {"BORN", 'D'}, {"OK", 'L'}, {"NOTE", 'M'}});
  // Values follow the field order given to create(). The first has 21 characters, so the
  // 20-character NAME keeps "ровно двадцать знако". The row of empty values gives "####", four
  // separators for five columns, and must not repeat anything of the longer rows above it.
  const QStringList rows[] = {
      {"ровно двадцать знаков", "-0,25", "29.02.1980", "T", "длинная заметка о чём-то"},
      {"Ёж  O'Neil", "3,5", "", "F", "коротко"},
      {"", "", "", "", ""},
      {"восемь з", "1234", "01.01.2000", "", "x"},
      {"  с пробелом  внутри", "0", "31.12.1999", "T", ""},
  };
  {
    platform::Table t(p);
    t.open();
    for (const QStringList& row : rows) {
      t.append();
      for (int f = 0; f < row.size(); ++f)
        t.field(f)->setAsString(row[f]);
      t.post();
    }
  }
  EXPECT_TRUE(engine->ExportTable(path("o", "typed.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "typed.txt")),
            crlfLines({"ровно двадцать знако#-0,25#29.02.1980#T#длинная заметка о чём-то",
                       "Ёж  O'Neil#3,5##F#коротко", "####", "восемь з#1234#01.01.2000##x",
                       "  с пробелом  внутри#0#31.12.1999#T#"}));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TableExport, EmptyMissingAndUnlistedTables) {
  writeIni("l", "plist.ini", "[export]\r\nLAST_NAME=\r\n");
  // Old content makes the next check meaningful: a missing table must empty the text, not leave
  // the lines of an earlier export in place.
  drive.writeFile(path("o", "prop.txt"), "old\r\n");
  EXPECT_TRUE(engine->ExportTable(path("o", "prop.txt"), path("a", "plist.dbf")));
  EXPECT_EQ(bytesOf(path("o", "prop.txt")), "");

  // The same outcome for a table that exists but has no rows.
  const QString p = table("plist", "a", "plist.dbf");
  EXPECT_TRUE(engine->ExportTable(path("o", "prop.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "prop.txt")), "");

  // No [export] section: one empty line per row.
  addRows(p, {{{"LAST_NAME", "Иванов"}}, {{"LAST_NAME", "Петров"}}});
  // With no columns listed, a row still ends its line, so two rows give two bare line ends.
  writeIni("l", "plist.ini", "");
  EXPECT_TRUE(engine->ExportTable(path("o", "prop.txt"), p));
  EXPECT_EQ(bytesOf(path("o", "prop.txt")), "\r\n\r\n");
}

TEST_F(TableExport, TextThatCannotBeCreatedIsAFailure) {
  const QString p = declarationTable("income.dbf");
  // The folder does not exist, so the output cannot be created. The writers report this by
  // returning false, and the last check makes sure that none of them made the folder.
  const QString nowhere = "c:\\Pelvorn\\нет\\out.txt";
  EXPECT_FALSE(engine->ExportTable(nowhere, p));
  EXPECT_FALSE(engine->ExportTablePlain(nowhere, p));
  EXPECT_FALSE(engine->ExportPersonRows(nowhere, p, "A1"));
  EXPECT_FALSE(engine->ExportPersonRowsAs(nowhere, p, "A1", {"a", "b", "c", "d"}));
  EXPECT_FALSE(engine->WriteNominationText(nowhere));
  EXPECT_FALSE(engine->WriteNominationHeaderText(nowhere));
  EXPECT_FALSE(engine->WriteRegionalGroupsText(nowhere));
  // For the filter and the transform the unreachable path is the second argument, the output.
  EXPECT_FALSE(engine->FilterPartyMemberLines(path("o", "kand_pr_s.txt"), nowhere));
  EXPECT_FALSE(engine->TransformTrustedPersonsText(path("o", "dover.txt"), nowhere));
  EXPECT_FALSE(platform::files::dirExists("c:\\Pelvorn\\нет"));
}

TEST_F(TableExport, PersonRows) {
  const QString p = declarationTable("income.dbf");
  EXPECT_TRUE(engine->ExportPersonRows(path("o", "doxod.txt"), p, "A1"));
  EXPECT_EQ(bytesOf(path("o", "doxod.txt")), crlfLines({"A1#Иванов#Иван#зарплата"}));
  // An empty code means every row, not just the row of Сидоров whose own code is empty.
  EXPECT_TRUE(engine->ExportPersonRows(path("o", "doxod.txt"), p, ""));
  EXPECT_EQ(bytesOf(path("o", "doxod.txt")),
            crlfLines({"A1#Иванов#Иван#зарплата", "B2#Петров#Пётр#пенсия", "#Сидоров#Сидор#вклад"}));
}

TEST_F(TableExport, PersonRowsAsGivenIdentity) {
  // The keys are in mixed case: names in the list are matched to the fields, and to the four
  // identity columns, regardless of case.
  writeIni("l", "income.ini",
           "[export]\r\npersoncode=\r\nlast_name=\r\nFirst_Name=\r\nMID_NAME=\r\ndate_birth=\r\nADD=\r\n");
  // The break that closes the ADD of B2 is mended even though that row is not exported, and the
  // value reads back as plain "пенсия".
  const QString p = table("income", "a", "income.dbf",
                          {{{"PERSONCODE", "A1"}, {"LAST_NAME", "Иванов"}, {"ADD", "зарплата\r\nза год"}},
                           {{"PERSONCODE", "B2"}, {"LAST_NAME", "Петров"}, {"ADD", "пенсия\r\n"}}});
  // The four values take the place of last name, first name, middle name and birth date in the
  // written line. The table keeps its own names, as the final check shows.
  EXPECT_TRUE(engine->ExportPersonRowsAs(path("o", "doxod.txt"), p, "A1",
                                         {"Иванова", "Мария", "Петровна", "01.02.1970"}));
  EXPECT_EQ(bytesOf(path("o", "doxod.txt")),
            crlfLines({"A1#Иванова#Мария#Петровна#01.02.1970#зарплата за год"}));
  // Every row is cleaned, written or not; no box outside the list tables.
  EXPECT_EQ(column(p, "ADD"), (QStringList{"зарплата за год", "пенсия"}));
  EXPECT_EQ(column(p, "LAST_NAME"), (QStringList{"Иванов", "Петров"}));
}

// Each line break of a value, in a memo or a character field, is one blank on
// both roads of the field-list export, which write the lines of the same
// table with blanks in place of the breaks. A print's text leaves the table as
// it is; the export for the commission stores the blanks back and names each
// value of a list table it mends.
TEST_F(TableExport, EachLineBreakIsOneBlankWhetherPrintedOrExported) {
  writeIni("l", "plist.ini",
           "[export]\r\nPERSONCODE=\r\nLAST_NAME=\r\nFIRST_NAME=\r\nMID_NAME=\r\nJPLACE=\r\nUINFO=\r\n");
  // Holds the three kinds of break, a CR LF pair, a lone LF and a lone CR, and each becomes
  // exactly one blank.
  const QString place = "Тверское региональное отделение\r\nпартии\n\"Зеленый\rкрай\"";
  // Two pairs in a row give two blanks: breaks are replaced one by one, not collapsed.
  const QString info = "член\r\n\r\nсовета";
  const QString blankPlace = "Тверское региональное отделение партии \"Зеленый край\"";
  const QString blankInfo = "член  совета";
  // Removes the table and builds it anew, because a Cleaned run changes the stored values and the
  // next run needs the breaks back.
  const auto list = [&](const QString& jplace, const QString& uinfo) {
    platform::files::removeFile(path("a", "plist.dbf"));
    return table("plist", "a", "plist.dbf",
                 {{{"PERSONCODE", "KA"},
                   {"LAST_NAME", "Орлова"},
                   {"FIRST_NAME", "Анна"},
                   {"MID_NAME", "Сергеевна"},
                   {"JPLACE", jplace},
                   {"UINFO", uinfo}},
                  {{"PERSONCODE", "KB"}, {"LAST_NAME", "Белов"}, {"JPLACE", jplace}}});
  };
  const QString text = path("o", "prop.txt");
  using Values = tdbengine::TextValues;
  const struct {
    const char* road;
    // Puts two exporters with different parameters behind one signature, so that the same checks
    // run on both.
    std::function<bool(const QString&, Values)> write;
  } roads[] = {
      {"ExportTable", [&](const QString& p, Values v) { return engine->ExportTable(text, p, v); }},
      {"ExportPersonRowsAs",
       [&](const QString& p, Values v) {
         return engine->ExportPersonRowsAs(text, p, "KA", {"Орлова", "Анна", "Сергеевна", "14.02.1978"}, v);
       }},
  };
  for (const auto& road : roads) {
    for (const Values values : {Values::Printed, Values::Cleaned}) {
      const bool printed = values == Values::Printed;
      // The table with ready-made blanks is exported first, and its bytes become the yardstick for
      // the table with breaks. Neither road therefore needs an expected file.
      ASSERT_TRUE(road.write(list(blankPlace, blankInfo), values));
      const QByteArray blanked = bytesOf(text);
      const QString p = list(place, info);
      // Boxes come row by row, and by field within a row. ExportPersonRowsAs also reports the row
      // of KB, which it cleans but does not write. KB has no first or middle name, so its box text
      // ends in two blanks.
      if (!printed)
        dialogs.ok("Ошибка в поле JPLACE у персоны Орлова Анна Сергеевна")
            .ok("Ошибка в поле UINFO у персоны Орлова Анна Сергеевна")
            .ok("Ошибка в поле JPLACE у персоны Белов  ");
      ASSERT_TRUE(road.write(p, values));
      dialogs.verify();
      EXPECT_EQ(bytesOf(text), blanked) << road.road << printed;
      // Equal bytes alone would also hold for two empty texts, so the presence of both values is
      // checked as well.
      EXPECT_TRUE(platform::fromCp1251(blanked).contains(blankPlace + "#" + blankInfo)) << road.road;
      EXPECT_EQ(column(p, "JPLACE"),
                printed ? QStringList({place, place}) : QStringList({blankPlace, blankPlace}))
          << road.road;
      EXPECT_EQ(column(p, "UINFO"), printed ? QStringList({info, ""}) : QStringList({blankInfo, ""}))
          << road.road;
    }
  }
}

TEST_F(TableExport, RowsNamedByTheirPersonsCode) {
  writeIni("l", "income.ini",
           "[export]\r\nLAST_NAME=\r\nFIRST_NAME=\r\nMID_NAME=\r\nDATE_BIRTH=\r\nADD=\r\n");
  // Rows entered on the candidate's card carry the code alone; one named
  // otherwise keeps its own names.
  const QString p = table("income", "a", "income.dbf",
                          {{{"PERSONCODE", "A1"}, {"ADD", "зарплата"}},
                           {{"PERSONCODE", "C3"}, {"LAST_NAME", "Сидоров"}, {"ADD", "вклад"}},
                           {{"PERSONCODE", "B2"}, {"ADD", "пенсия"}}});
  // Maps a code to last name, first name, middle name and birth date. B2 has an empty middle name,
  // which stays as an empty column: "Анна##03.04.1962".
  EXPECT_TRUE(engine->ExportRowsNamed(
      path("o", "doxod.txt"), p,
      {{"A1", {"Иванов", "Иван", "Иванович", "01.02.1960"}}, {"B2", {"Иванова", "Анна", "", "03.04.1962"}}}));
  EXPECT_EQ(bytesOf(path("o", "doxod.txt")),
            crlfLines({"Иванов#Иван#Иванович#01.02.1960#зарплата", "Сидоров####вклад",
                       "Иванова#Анна##03.04.1962#пенсия"}));
  EXPECT_EQ(column(p, "LAST_NAME"), (QStringList{"", "Сидоров", ""})); // the table is only read
  EXPECT_FALSE(engine->ExportRowsNamed("c:\\Pelvorn\\нет\\out.txt", p, {}));
}

// A print's template reads one record to a line: each line break of a value
// (a CR LF pair, a lone CR or LF) is written as one blank by every writer of
// the prints, the same in every text, and the tables keep their values.
TEST_F(TableExport, PrintedTextsWriteEachLineBreakAsOneBlank) {
  writeIni("l", "income.ini", "[export]\r\nPERSONCODE=\r\nLAST_NAME=\r\nFIRST_NAME=\r\nADD=\r\n");
  // The same values with their line breaks, and with a blank in place of each.
  const struct {
    // In "сын\n\rдочь" the LF stands before the CR, so they are two breaks and not one pair and
    // need two blanks, as the two pairs inside the name do.
    QString source, relation, name;
  } variants[] = {
      {"зарплата\r\nза год\rпо\nдоговору", "сын\n\rдочь", "Иванова\r\n\r\nМария"},
      {"зарплата за год по договору", "сын  дочь", "Иванова  Мария"},
  };
  // One inner list for each variant, with one text for each writer in the same order, so that
  // equal positions can be compared at the end.
  QList<QList<QByteArray>> written;
  for (const auto& v : variants) {
    const QString income =
        table("income", "a", "income.dbf",
              {{{"PERSONCODE", "A1"}, {"ADD", v.source}}, {{"PERSONCODE", "B2"}, {"LAST_NAME", v.name}}});
    table("pres", "a", "pres.dbf", {{{"CONFNAME", v.source}, {"CODE", "ПП"}, {"RLAST_NAME", v.name}}});
    // The row with LNUM 1 is the candidate and gives no line of its own. The second row is what
    // makes the nomination text one line long.
    table("jlist", "a", "jlist.dbf",
          {{{"LNUM", "1"}, {"LAST_NAME", "Иванов"}},
           {{"LNUM", "2"}, {"LAST_NAME", v.name}, {"RELATION", v.relation}}});
    const QString text = path("o", "print.txt");
    const tdbengine::TextValues printed = tdbengine::TextValues::Printed;
    const struct {
      std::function<bool()> write;
      // The number of CR LF pairs expected, one for each record. A break that slipped through as
      // CR LF would raise the count.
      qsizetype lines;
    } writers[] = {
        {[&] { return engine->ExportTablePlain(text, income, printed); }, 2},
        {[&] { return engine->ExportPersonRows(text, income, "B2", printed); }, 1},
        {[&] {
           return engine->ExportRowsNamed(text, income, {{"A1", {v.name, "Мария"}}}, printed);
         },
         2},
        {[&] { return engine->WriteNominationText(text, printed); }, 1},
    };
    written << QList<QByteArray>();
    for (const auto& w : writers) {
      EXPECT_TRUE(w.write());
      written.last() << bytesOf(text);
      EXPECT_EQ(written.last().last().count("\r\n"), w.lines) << written.last().last().toStdString();
    }
    // The values are read back with their breaks: printing must leave the tables as they were.
    EXPECT_EQ(column(income, "LAST_NAME").last(), v.name);
    EXPECT_EQ(column(path("a", "jlist.dbf"), "RELATION").last(), v.relation);
  }
  // Compares the text made from values with breaks with the one made from values with blanks,
  // writer by writer.
  for (qsizetype w = 0; w < written.first().size(); ++w)
    EXPECT_EQ(written.first()[w], written.last()[w]) << "writer " << w;
}

// ---- Filters and transforms ---------------------------------------------------

using TextFiles = TextsFixture;

TEST_F(TextFiles, PersonFiltersKeepWholeLinesOfThePerson) {
  const QString wide = QStringList(QVector<QString>(40, "поле")).join('#'); // more than 32 fields
  // A value of 5000 characters, put in one line with the 40 fields above, shows that neither a
  // long value nor a wide line is cut.
  const QString longValue(5000, QChar(u'ж'));
  writeLines(path("o", "deneg_s.txt"),
             {"Иванов#Иван#Иванович#01.02.1960#вклад#", "Петров#Пётр#Петрович#03.04.1970#счёт",
              "Иванов#Иван#Иванович#01.02.1960#" + longValue + "#" + wide,
              "иванов#Иван#Иванович#01.02.1960#регистр"});
  // The key is last name, first name, middle name and birth date run together without a separator,
  // the first four fields of a property line.
  const QString key = "ИвановИванИванович01.02.1960";
  // The line that begins with a small "и" is dropped, so the comparison heeds case.
  EXPECT_TRUE(engine->FilterPropertyLinesByPerson(path("o", "deneg_s.txt"), path("o", "deneg.txt"), key));
  EXPECT_EQ(bytesOf(path("o", "deneg.txt")),
            crlfLines({"Иванов#Иван#Иванович#01.02.1960#вклад#",
                       "Иванов#Иван#Иванович#01.02.1960#" + longValue + "#" + wide}));

  // In a list line the person stands two fields further on, after "1#1#". The second line has the
  // same person at the very start, where the property filter would find him, and must not pass
  // here.
  writeLines(path("o", "kand_pr_s.txt"),
             {"1#1#Иванов#Иван#Иванович#01.02.1960#x", "Иванов#Иван#Иванович#01.02.1960#1#1"});
  EXPECT_TRUE(engine->FilterListLinesByPerson(path("o", "kand_pr_s.txt"), path("o", "kand_pr.txt"), key));
  EXPECT_EQ(bytesOf(path("o", "kand_pr.txt")), crlfLines({"1#1#Иванов#Иван#Иванович#01.02.1960#x"}));

  // A missing input leaves an empty output.
  EXPECT_TRUE(engine->FilterPropertyLinesByPerson(path("o", "nedv_s.txt"), path("o", "nedv.txt"), key));
  EXPECT_EQ(bytesOf(path("o", "nedv.txt")), "");
}

TEST_F(TextFiles, PropertyFilterForSeveralPersonsKeepsTheLinesOfEachInTheirOrder) {
  // The date in the last line runs one digit past that of Волков: joined, it merely begins with
  // the key "ВолковАндрей01.01.1960". A comparison by prefix would keep it.
  writeLines(path("o", "deneg_s.txt"),
             {"Волков#Андрей##01.01.1960#1", "Чужой#Ч##03.03.1970#2", "Волкова#Ирина##02.02.1962#3",
              "Волков#Андрей##01.01.1960#4", "Волков#Андрей##01.01.19601#5"});
  const struct {
    const char* what;
    // In the first case the key of Волкова comes before that of Волков, yet the lines come out in
    // file order. The key with a blank after the last name matches nothing and does no harm.
    QStringList keys;
    // An empty list of keys keeps no line at all, unlike the empty code of ExportPersonRows, which
    // keeps every row.
    QStringList kept;
  } cases[] = {
      {"two persons",
       {"Волкова Ирина02.02.1962", "ВолковАндрей01.01.1960", "ВолковаИрина02.02.1962"},
       {"Волков#Андрей##01.01.1960#1", "Волкова#Ирина##02.02.1962#3", "Волков#Андрей##01.01.1960#4"}},
      {"one person", {"ЧужойЧ03.03.1970"}, {"Чужой#Ч##03.03.1970#2"}},
      {"nobody", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(engine->FilterPropertyLinesByPerson(path("o", "deneg_s.txt"), path("o", "deneg.txt"), c.keys))
        << c.what;
    EXPECT_EQ(bytesOf(path("o", "deneg.txt")), c.kept.isEmpty() ? QByteArray() : crlfLines(c.kept)) << c.what;
  }
}

TEST_F(TextFiles, PartyMemberFilterReadsTheTransformedListText) {
  // Builds a line of 22 fields with the name at index 2 and the flag at index 21, the last one.
  // "*" there keeps the line, while "1" and an empty flag drop it.
  auto member = [](const QString& name, const QString& flag) {
    QStringList f(22, "");
    f[2] = name;
    f[21] = flag;
    return f.join('#');
  };
  writeLines(path("o", "kand_pr_s.txt"),
             {member("Иванов", "*"), member("Петров", "1"), member("Сидоров", "")});
  EXPECT_TRUE(engine->FilterPartyMemberLines(path("o", "kand_pr_s.txt"), path("o", "kand_pr.txt")));
  EXPECT_EQ(bytesOf(path("o", "kand_pr.txt")), crlfLines({member("Иванов", "*")}));
}

TEST_F(TextFiles, ListTransformsWriteTheirLayouts) {
  struct Case {
    // A pointer to member lets one loop run transforms that share a signature.
    bool (tdbengine::*transform)(const QString&, const QString&);
    const char* input;
    const char* output;
  } cases[] = {
      {&tdbengine::TransformProportionalListText, "prop_in.txt", "prop_out.txt"},
      {&tdbengine::TransformRepresentativesTextCandidate, "upol_in.txt", "upol_p_out.txt"},
      {&tdbengine::TransformRepresentativesTextFederal, "upol_in.txt", "upol_gd_out.txt"},
  };
  for (const Case& c : cases) {
    // expected() serves as a reader here: the inputs lie beside the outputs and need the same
    // conversion to code page 1251 with CR LF.
    QByteArray input = expected(c.input);
    input.chop(2); // the last line without its line end keeps every character
    drive.writeFile(path("o", "in.txt"), input);
    // A call binds tighter than ->*, so the member pointer has to be joined to the object in
    // parentheses of its own before the arguments follow.
    EXPECT_TRUE((engine.get()->*c.transform)(path("o", "in.txt"), path("o", "m_in.txt")));
    EXPECT_EQ(bytesOf(path("o", "m_in.txt")), expected(c.output)) << c.output;
  }
}

// ---- Nomination texts ---------------------------------------------------------

class Nomination : public TextsFixture {
protected:
  // Writes a one-row pres.dbf and a jlist.dbf whose LNUM 1 is the candidate; withFamily adds a
  // wife and a son as LNUM 2 and 3. The code "СМ" also switches CONFNAME to self-nomination. The R
  // fields hold the name in the genitive, which the header text prints.
  void card(const QString& code, bool withFamily = true) {
    table("pres", "a", "pres.dbf",
          {{{"CODE", code},
            {"CONFNAME", code == "СМ" ? "самовыдвижение" : "Партия «Вперёд»"},
            {"CONFDATE", "10.06.2024"},
            {"DLS", "Председатель"},
            {"NLS", "П.П. Петров"},
            {"NAME2", "С.С. Сидоров"},
            {"ILAST_NAME", "Иванов"},
            {"IF_NAME", "Иван"},
            {"IMID_NAME", "Иванович"},
            {"DATE_BIRTH", "01.02.1960"},
            {"RLAST_NAME", "Иванова"},
            {"RF_NAME", "Ивана"},
            {"RMID_NAME", "Ивановича"}}});
    const QString j =
        table("jlist", "a", "jlist.dbf",
              {{{"LNUM", "1"}, {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"MID_NAME", "Иванович"}}});
    if (withFamily)
      addRows(j, {{{"LNUM", "2"},
                   {"LAST_NAME", "Иванова"},
                   {"FIRST_NAME", "Мария"},
                   {"MID_NAME", "Петровна"},
                   {"DATE_BIRTH", "03.04.1962"},
                   {"RELATION", "супруга"}},
                  {{"LNUM", "3"},
                   {"LAST_NAME", "Иванов"},
                   {"FIRST_NAME", "Пётр"},
                   {"MID_NAME", "Иванович"},
                   {"DATE_BIRTH", "05.06.1990"},
                   {"RELATION", "сын"}}});
  }
};

TEST_F(Nomination, TextsOfAPartyNomination) {
  card("ПП");
  EXPECT_TRUE(engine->WriteNominationText(path("o", "union_gl.txt")));
  EXPECT_EQ(bytesOf(path("o", "union_gl.txt")), expected("union_gl_pp.txt"));
  EXPECT_TRUE(engine->WriteNominationHeaderText(path("o", "ig.txt")));
  // The header is two lines: the code, then the genitive name joined with blanks.
  EXPECT_EQ(bytesOf(path("o", "ig.txt")), crlfLines({"ПП", "Иванова Ивана Ивановича"}));
}

TEST_F(Nomination, TextsOfASelfNomination) {
  card("СМ");
  EXPECT_TRUE(engine->WriteNominationText(path("o", "union_gl.txt")));
  EXPECT_EQ(bytesOf(path("o", "union_gl.txt")), expected("union_gl_sm.txt"));
}

TEST_F(Nomination, CandidateAloneOrMissingTablesGiveEmptyTexts) {
  // card() has not been called yet, so the tables are missing. Both writers still succeed and
  // leave an empty text.
  EXPECT_TRUE(engine->WriteNominationText(path("o", "union_gl.txt")));
  EXPECT_TRUE(engine->WriteNominationHeaderText(path("o", "ig.txt")));
  EXPECT_EQ(bytesOf(path("o", "union_gl.txt")), "");
  EXPECT_EQ(bytesOf(path("o", "ig.txt")), "");
  // With the candidate alone in jlist.dbf the text is empty, since its lines come from the
  // relatives.
  card("ПП", false);
  EXPECT_TRUE(engine->WriteNominationText(path("o", "union_gl.txt")));
  EXPECT_EQ(bytesOf(path("o", "union_gl.txt")), "");

  // A pres.dbf without a row: no nomination lines, whatever the card holds,
  // and a header of empty values.
  card("ПП");
  // Replaces the pres.dbf of the card by one without rows, while jlist.dbf keeps the family.
  table("pres", "a", "pres.dbf");
  EXPECT_TRUE(engine->WriteNominationText(path("o", "union_gl.txt")));
  EXPECT_EQ(bytesOf(path("o", "union_gl.txt")), "");
  EXPECT_TRUE(engine->WriteNominationHeaderText(path("o", "ig.txt")));
  // An empty code gives the first line, and three empty names joined by two blanks give the
  // second.
  EXPECT_EQ(bytesOf(path("o", "ig.txt")), "\r\n  \r\n");
}

TEST_F(Nomination, SelfNominationTest) {
  struct Case {
    // Chooses the source of the answer: CODE in pres.dbf when false, the first line of ig.txt when
    // true. Several cases fill the other source with a contrary value to show that it is not
    // consulted. The code must equal "СМ" exactly, so "см" and " СМ" do not count.
    bool commission;
    const char* code;    // pres.dbf's CODE; null: no pres.dbf
    QStringList igLines; // ig.txt; empty: no file
    bool self;
  } cases[] = {
      {false, "СМ", {}, true},
      {false, "ПП", {"СМ", "Иванова"}, false},
      {false, "см", {}, false},
      {false, nullptr, {}, false},
      {true, nullptr, {"СМ", "Иванова Ивана Ивановича"}, true},
      {true, "СМ", {"ПП", "СМИРНОВА"}, false}, // only the code line counts
      {true, nullptr, {"см", "Иванова"}, false},
      {true, nullptr, {" СМ", "Иванова"}, false},
      {true, nullptr, {}, false},
  };
  for (const Case& c : cases) {
    // Both sources are removed before each case; otherwise a null code or empty igLines would find
    // the files of an earlier case.
    platform::files::removeFile(path("a", "pres.dbf"));
    platform::files::removeFile(path("o", "ig.txt"));
    if (c.code) table("pres", "a", "pres.dbf", {{{"CODE", c.code}}});
    if (!c.igLines.isEmpty()) writeLines(path("o", "ig.txt"), c.igLines);
    engine->CommissionMode = c.commission;
    EXPECT_EQ(engine->IsSelfNominated(), c.self)
        << c.commission << " " << (c.code ? c.code : "-") << " " << c.igLines.join('|').toStdString();
  }
}

// ---- Regional groups text -------------------------------------------------------

class GroupsText : public TextsFixture {
protected:
  // The [subjects] order matters. The groups refer to a territory by its position from 0, not by
  // the number beside it: 0 is Тверская, 1 Псковская and 2 Новгородская область. The settings
  // argument must end with CR LF, because the next section header follows it directly.
  void regroups(const QString& settings, const QString& groups) {
    writeIni("l", "regroups.ini",
             "[settings]\r\n" + settings +
                 "[subjects]\r\nТверская область=69\r\nПсковская область=60\r\nНовгородская область=53\r\n" +
                 groups);
  }
};

TEST_F(GroupsText, Layouts) {
  struct Case {
    const char* settings;
    const char* regroupsSettings;
    const char* groups;
    // In the first case the named groups are numbered 1 and 2 after a "0##" line. In the second
    // the keys are numbers and serve as number and name at once: "7#7#", "5#5#Псковская область".
    // A group without territories still gets its line.
    QStringList lines;
  } cases[] = {
      {"[defaults]\r\nurovproved=2\r\n",
       "up=1\r\n",
       "[regroups]\r\nСеверная=\r\nЮжная=\r\n[Северная]\r\n0=\r\n2=\r\n",
       {"0##", "1#Северная#Тверская область, Новгородская область", "2#Южная#"}},
      {"", "", "[regroups]\r\n7=\r\n5=\r\n[5]\r\n1=\r\n", {"7#7#", "5#5#Псковская область"}},
      {"[defaults]\r\nurovproved=3\r\n", "up=0\r\n", "", {}},
  };
  for (const Case& c : cases) {
    writeIni("l", "settings.ini", c.settings);
    regroups(c.regroupsSettings, c.groups);
    EXPECT_TRUE(engine->WriteRegionalGroupsText(path("o", "groups.txt")));
    EXPECT_EQ(bytesOf(path("o", "groups.txt")), crlfLines(c.lines)) << c.groups;
  }
}

TEST_F(GroupsText, FixedGroupsCopyRegrTxtUnlessExportedByName) {
  writeLines(path("l", "regr.txt"), {"1#Северная#Тверская область"});
  struct Case {
    const char* settings;
    const char* nonames;
    // The copy is made when rgedit is 1 and nonames is not set to yes; either condition alone is
    // not enough.
    bool copied;
  } cases[] = {
      {"[defaults]\r\nrgedit=1\r\n", "", true},
      {"[defaults]\r\nrgedit=1\r\n", "nonames=yes\r\n", false},
      {"[defaults]\r\nrgedit=0\r\n", "", false},
  };
  for (const Case& c : cases) {
    // The first case makes the copy, so without this removal the later ones would find it and seem
    // to copy too.
    platform::files::removeFile(path("o", "regr.txt"));
    writeIni("l", "settings.ini", c.settings);
    regroups(c.nonames, "[regroups]\r\n");
    EXPECT_TRUE(engine->WriteRegionalGroupsText(path("o", "groups.txt")));
    EXPECT_EQ(platform::files::fileExists(path("o", "regr.txt")), c.copied) << c.settings << c.nonames;
  }
}

// A regr.txt that is there but cannot be copied beside the text (a folder
// stands in its place) is no text written: the call says so, naming both.
TEST_F(GroupsText, ARegrTxtThatCannotBeCopiedIsNamed) {
  writeLines(path("l", "regr.txt"), {"1#Северная#Тверская область"});
  writeIni("l", "settings.ini", "[defaults]\r\nrgedit=1\r\n");
  regroups("", "[regroups]\r\n");
  // A folder of that name lets the source be read but not written to its place, and yields the
  // EISDIR reason expected below.
  QDir().mkpath(drive.host(path("o", "regr.txt")));
  try {
    engine->WriteRegionalGroupsText(path("o", "groups.txt"));
    // Without this line a call that returned normally would pass the test unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), platform::files::copyFailureText(path("l", "regr.txt"), path("o", "regr.txt"),
                                                            platform::systemErrorText(EISDIR)));
  }
}

// A print's text drops each "#" of a territory's name or a group's key
// without a box, so that the template finds every territory of each group;
// regroups.ini keeps its names.
TEST_F(GroupsText, APrintDropsHashMarksWithoutABox) {
  writeIni("l", "settings.ini", "[defaults]\r\nurovproved=2\r\n");
  // The marks stand in territory names and in a group key. The section [Верхне#волжская] bears the
  // same mark, so its territories have to be looked up by the key as stored, and the mark dropped
  // only on writing.
  writeIni("l", "regroups.ini",
           "[subjects]\r\nЗаволжский #избирательный округ № 1=\r\nКалининский избирательный округ №#3=\r\n"
           "Московский избирательный округ № 2=\r\n[regroups]\r\nВерхне#волжская=\r\nЮжная=\r\n"
           "[Верхне#волжская]\r\n0=\r\n2=\r\n[Южная]\r\n1=\r\n2=\r\n");
  // Taken before the call, so that the last check can prove the file unchanged to the byte.
  const QByteArray stored = bytesOf(path("l", "regroups.ini"));
  EXPECT_TRUE(engine->WriteRegionalGroupsText(path("o", "groups.txt"), tdbengine::TextValues::Printed));
  // The mark vanishes without a blank in its place: "№#3" becomes "№3", and "Заволжский
  // #избирательный" keeps the one blank it had.
  EXPECT_EQ(
      bytesOf(path("o", "groups.txt")),
      crlfLines({"1#Верхневолжская#Заволжский избирательный округ № 1, Московский избирательный округ № 2",
                 "2#Южная#Калининский избирательный округ №3, Московский избирательный округ № 2"}));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(bytesOf(path("l", "regroups.ini")), stored);
}

TEST_F(GroupsText, BadTerritoryIsReportedAndLeavesNoText) {
  writeLines(path("o", "groups.txt"), {"old"});
  // The territories run from 0 to 2, so the 3 under Южная is out of range. The group before it is
  // valid, which means the error comes when there is already a line to write.
  regroups("", "[regroups]\r\nСеверная=\r\nЮжная=\r\n[Северная]\r\n0=\r\n[Южная]\r\n3=\r\n");
  try {
    engine->WriteRegionalGroupsText(path("o", "groups.txt"));
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    // The message has to name the group at fault, so that the operator can find the entry.
    EXPECT_TRUE(e.message().contains("Южная")) << e.message().toStdString();
  }
  // The earlier text must be gone as well; left behind, it could be taken for the result of this
  // call.
  EXPECT_FALSE(platform::files::fileExists(path("o", "groups.txt")));
}

} // namespace
