// Workbooks: cell references, the template's description, and the .xls files
// we write read back by xlrd (Debian's python3-xlrd), an independent reader.
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/core/workbook.h"
#include "support/temp_drive.h"
#include "support/xls_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace platform;

TEST(Workbook, CellReferences) {
  const struct {
    const char* ref;
    // Letters count in base 26 with A as 1, so AA is 1*26+1 = 27 and IV is 9*26+22 = 256, the last
    // column accepted.
    int row, column;
  } good[] = {{"A1", 1, 1}, {"C2", 2, 3}, {"k12", 12, 11}, {"AA3", 3, 27}, {"IV65536", 65536, 256}};
  for (const auto& c : good) {
    EXPECT_EQ(parseCellRef(c.ref), qMakePair(c.row, c.column)) << c.ref;
    // The way back from number to letters gives capitals, so "k12" has to be upper-cased and
    // stripped of its digits before it can match "K".
    EXPECT_EQ(columnLetters(c.column), QString(c.ref).toUpper().remove(QRegularExpression("[0-9]")));
  }
  // Among these, A0 is below the first row, IW1 is column 257, A65537 is one row too far, and
  // A1:B2 is a range where a single cell is wanted.
  for (const char* bad : {"", "A", "1", "A0", "IW1", "A65537", "Я1", "A1:B2"})
    EXPECT_THROW(parseCellRef(bad), Error) << bad;
  Workbook book;
  EXPECT_THROW(book.setCell(0, 1, "x"), Error);
  EXPECT_THROW(book.setCell(1, 257, "x"), Error);
}

TEST(Workbook, TemplateDescriptionGivesSheetColumnsCellsAndBold) {
  TempDrive drive;
  // The bytes on disk are code page 1251, so the Cyrillic sheet name and cell checked below also
  // prove the decoding.
  drive.writeFile("c:\\docs\\t.xlt", toCp1251("[sheet]\r\nname=Листы\r\norientation=landscape\r\n"
                                              "[columns]\r\nA=18\r\nK=12.5\r\n"
                                              "[cells]\r\nA5=Фамилия\r\nK6=11\r\n"
                                              "[bold]\r\nC2\r\nA5:B6\r\n"));
  const Workbook book = readWorkbookTemplate("c:\\docs\\t.xlt");
  EXPECT_EQ(book.sheetName, "Листы");
  EXPECT_TRUE(book.landscape);
  EXPECT_EQ(book.columnWidth(1), 18);
  EXPECT_EQ(book.columnWidth(11), 12.5);
  // A column that the template gives no width reads as 0.
  EXPECT_EQ(book.columnWidth(2), 0);
  EXPECT_EQ(book.cell(5, 1), "Фамилия");
  EXPECT_EQ(book.cell(6, 11), "11");
  // C2 is row 2, column 3; the range A5:B6 covers both its corners and so gives four bold cells.
  for (auto [row, column] : {std::pair{2, 3}, {5, 1}, {5, 2}, {6, 1}, {6, 2}})
    EXPECT_TRUE(book.bold(row, column)) << row << "," << column;
  EXPECT_FALSE(book.bold(3, 3));
}

TEST(Workbook, MissingOrDamagedTemplateIsNamed) {
  TempDrive drive;
  const struct {
    const char* content;
    const char* message;
  } cases[] = {
      {nullptr, "Не найден шаблон c:\\docs\\t.xlt"},
      {"[columns]\r\nA=wide\r\n", "Шаблон c:\\docs\\t.xlt поврежден"},
      {"[cells]\r\nZZZ1=x\r\n", "Шаблон c:\\docs\\t.xlt поврежден"},
      {"[bold]\r\nA1:\r\n", "Шаблон c:\\docs\\t.xlt поврежден"},
  };
  for (const auto& c : cases) {
    // Without this the missing-file case would depend on its place in the list, since a null
    // content writes nothing over an earlier template.
    files::removeFile("c:\\docs\\t.xlt");
    if (c.content) drive.writeFile("c:\\docs\\t.xlt", c.content);
    try {
      readWorkbookTemplate("c:\\docs\\t.xlt");
      ADD_FAILURE() << "no error for " << (c.content ? c.content : "missing");
    } catch (const Error& e) {
      // Only the start is compared, which leaves room for details after the file's name.
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
    }
  }
}

TEST(Workbook, XlsFilesReadBackByAnIndependentReader) {
  if (!xlrdAvailable()) GTEST_SKIP() << "python3-xlrd missing";
  TempDrive drive;
  Workbook book;
  book.sheetName = "Листы поддержки";
  book.setColumnWidth(1, 18);
  book.setColumnWidth(8, 12);
  book.setCell(2, 3, "Сведения о лицах «в кавычках»");
  book.setBold(2, 3);
  book.setCell(8, 1, "Ёлкина");
  book.setCell(8, 8, "Да");
  // Enough rows that the stream needs many sectors and more than one FAT sector.
  for (int row = 10; row < 3000; ++row)
    book.setCell(row, 11, QStringLiteral("Строка %1").arg(row));
  files::makePath("c:\\out");
  saveXls(book, "c:\\out\\Kand_S.xls");
  const QJsonObject read = readWithXlrd(drive.host("c:\\out\\Kand_S.xls"));
  const QJsonArray sheets = read["sheets"].toArray();
  ASSERT_EQ(sheets.size(), 1);
  const QJsonObject sheet = sheets[0].toObject();
  EXPECT_EQ(sheet["name"].toString(), "Листы поддержки");
  const QJsonArray cells = sheet["cells"].toArray();
  // Three single cells, then one for each row from 10 to 2999.
  ASSERT_EQ(cells.size(), 3 + 2990);
  const auto text = [](const QJsonValue& cell) {
    const QJsonArray c = cell.toArray();
    return QStringLiteral("%1,%2=%3%4")
        .arg(c[0].toInt())
        .arg(c[1].toInt())
        .arg(c[2].toString(), c[3].toBool() ? " (bold)" : "");
  };
  EXPECT_EQ(text(cells[0]), "1,2=Сведения о лицах «в кавычках» (bold)");
  EXPECT_EQ(text(cells[1]), "7,0=Ёлкина");
  EXPECT_EQ(text(cells[2]), "7,7=Да");
  EXPECT_EQ(text(cells.last()), "2998,10=Строка 2999");
  // Widths in an .xls file are kept in 1/256 of a character, so 18 characters read back as 4608.
  EXPECT_EQ(sheet["widths"].toObject()["0"].toInt(), 18 * 256);
  EXPECT_EQ(sheet["widths"].toObject()["7"].toInt(), 12 * 256);
}

TEST(Workbook, AnEmptyWorkbookIsAValidFile) {
  if (!xlrdAvailable()) GTEST_SKIP() << "python3-xlrd missing";
  TempDrive drive;
  files::makePath("c:\\out");
  saveXls(Workbook(), "c:\\out\\empty.xls");
  const QJsonObject read = readWithXlrd(drive.host("c:\\out\\empty.xls"));
  // A workbook without cells still gets its one sheet.
  ASSERT_EQ(read["sheets"].toArray().size(), 1);
  EXPECT_TRUE(read["sheets"].toArray()[0].toObject()["cells"].toArray().isEmpty());
}
