// The sheet engine: workbooks from a template or empty, the sheet window with
// its print preview, and the .xls file it saves.
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/widgets/document_preview.h"
#include "platform/widgets/sheet_office.h"
#include "support/snapshot.h"
#include "support/temp_drive.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPointer>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kTemplate = QStringLiteral("c:\\docs\\Rosterra.xlt");

// Copies the real template onto a temporary drive and makes the output folder before the engine is
// installed, so each test opens workbooks by Windows paths alone.
class SheetEngine : public ::testing::Test {
protected:
  void SetUp() override {
    QFile source(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/Rosterra.xlt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    drive.writeFile(kTemplate, source.readAll());
    files::makePath("c:\\out");
    installSheetEngine();
  }
  // The factory is set outside the fixture and would outlive it; clearing it keeps this engine out
  // of the tests that follow.
  void TearDown() override { setSpreadsheetFactory(nullptr); }
  TempDrive drive;
};

} // namespace

TEST_F(SheetEngine, AVisibleWorkbookShowsItsCellsAndOutlivesTheApplication) {
  // A QPointer turns null when its widget is deleted, so the check after the block tells a window
  // that survived the application from one destroyed with it.
  QPointer<SheetWindow> window;
  {
    auto app = createSpreadsheetApplication();
    app->setVisible(true);
    app->addWorkbook(kTemplate);
    app->setCell(2, 3, "Сведения о лицах, поставивших подпись");
    app->setCell(3, 3, "Смирнова Алексея Петровича");
    app->setCell(8, 1, "Орлов");
    app->setCell(8, 8, "Да");
    // The cast down from the interface holds because SetUp installed the sheet engine as the maker
    // of applications.
    window = static_cast<SheetApplication*>(app.get())->activeWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
  }
  ASSERT_TRUE(window);
  QTableWidget* grid = window->grid();
  // setCell counts rows and columns from 1, the grid from 0: setCell(2, 3) is item(1, 2). The bold
  // font and the title "Фамилия" in item(4, 0) come from the template, as the test sets neither.
  EXPECT_EQ(grid->item(1, 2)->text(), "Сведения о лицах, поставивших подпись");
  EXPECT_TRUE(grid->item(1, 2)->font().bold());
  EXPECT_EQ(grid->item(4, 0)->text(), "Фамилия");
  EXPECT_EQ(grid->item(7, 7)->text(), "Да");
  EXPECT_FALSE(grid->item(7, 0)->font().bold());
  EXPECT_GT(grid->columnWidth(4), grid->columnWidth(3)); // E is wider than D in the template
  snapshot(*window, "SheetWindow");

  DocumentPreview* preview = window->showPreview();
  EXPECT_GE(preview->pageCount(), 1);
  snapshot(*preview, "SheetWindow_preview");
  preview->close();
  window->close();
}

// The print of a signers' sheet: the heading texts (A1, C2, C3) run on over the
// empty cells to their right; from the column titles (row 5) down each cell
// stands in its own column, and no date or word is broken between lines.
TEST_F(SheetEngine, FromTheColumnTitlesDownEachCellHasItsOwnColumn) {
  auto app = createSpreadsheetApplication();
  app->setVisible(true);
  app->addWorkbook(kTemplate);
  app->setCell(2, 3,
               "Сведения о лицах, поставивших подпись в листе поддержки кандидата на должность Губернатор");
  app->setCell(3, 3, "Смирнова Алексея Петровича");
  // One value for each of the eleven columns, the blanks included. The birth date stands at index
  // 3, which is column 4 of the sheet.
  const QStringList signer = {"Константинова",
                              "Александра",
                              "Вячеславовна",
                              "06.06.1959",
                              "",
                              "",
                              "сельское поселение Заволжское",
                              "",
                              "Да",
                              "",
                              "17.05.2027"};
  for (int column = 1; column <= signer.size(); ++column)
    app->setCell(8, column, signer[column - 1]);
  SheetWindow* window = static_cast<SheetApplication*>(app.get())->activeWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Листы поддержки");
  EXPECT_EQ(window->tableRow(), 5);
  EXPECT_GT(window->grid()->columnSpan(1, 2), 1); // C2 in the window runs on too
  // Rows and columns are counted from 1 here, as in setCell, and lowered by 1 for the grid. A span
  // of 1 means the cell does not run on over its neighbour, even an empty one.
  for (int row = 5; row <= 8; ++row)
    for (int column = 1; column <= 11; ++column)
      EXPECT_EQ(window->grid()->columnSpan(row - 1, column - 1), 1) << row << ":" << column;

  QTextDocument print;
  // With no margin the whole page width belongs to the text, so lines break at the same width as
  // textWidth gives.
  print.setDocumentMargin(0);
  print.setHtml(window->html());
  print.setPageSize(QSizeF(DocumentPreview::textWidth(true), 1000));
  print.documentLayout()->documentSize(); // lays it out
  QList<QTextTable*> tables;
  // Takes the tables that stand directly in the document, in their order: first the heading, then
  // the signers' table.
  for (QTextFrame* frame : print.rootFrame()->childFrames())
    if (auto* table = qobject_cast<QTextTable*>(frame)) tables << table;
  ASSERT_EQ(tables.size(), 2); // the heading and the table
  const QTextTable* heading = tables[0];
  const QTextTable* table = tables[1];
  // Rows 1 to 4 of the sheet make the heading and rows 5 to 8 the table, so table row 0 holds the
  // column titles and table row 3 the signer set in sheet row 8.
  ASSERT_EQ(heading->rows(), 4);
  EXPECT_EQ(heading->cellAt(0, 0).columnSpan(), 11);
  // C2 starts at the third of eleven columns and runs to the last: 11 - 2 = 9. A1 above it covers
  // all 11.
  EXPECT_EQ(heading->cellAt(1, 2).columnSpan(), 9);
  EXPECT_EQ(heading->cellAt(2, 2).columnSpan(), 9);
  ASSERT_EQ(table->rows(), 4);
  ASSERT_EQ(table->columns(), 11);
  // Reads the first block of a cell, enough for cells of one paragraph.
  const auto text = [](const QTextTableCell& cell) {
    return QTextCursor(cell.firstCursorPosition()).block().text();
  };
  EXPECT_EQ(text(table->cellAt(0, 3)), "Дата рождения");
  EXPECT_EQ(text(table->cellAt(3, 3)), "06.06.1959");
  for (int row = 0; row < table->rows(); ++row) {
    for (int column = 0; column < 11; ++column) {
      const QTextTableCell cell = table->cellAt(row, column);
      EXPECT_EQ(cell.columnSpan(), 1) << "row " << row + 5 << ", column " << column + 1;
      const QTextBlock block = cell.firstCursorPosition().block();
      const QTextLayout* layout = block.layout();
      for (int line = 1; line < layout->lineCount(); ++line)
        EXPECT_EQ(block.text().at(layout->lineAt(line).textStart() - 1), u' ')
            << "broken inside a word: " << block.text().toStdString();
    }
  }
  // A count of exactly 1 also shows that the text was laid out; with no lines at all the loop
  // above would have had nothing to check.
  EXPECT_EQ(table->cellAt(3, 3).firstCursorPosition().block().layout()->lineCount(), 1);
  window->close();
}

TEST_F(SheetEngine, HiddenWorkbookIsSavedAndClosedWithoutAWindow) {
  auto app = createSpreadsheetApplication();
  app->setVisible(false);
  app->addWorkbook();
  app->setCell(1, 1, "Орлов");
  EXPECT_EQ(static_cast<SheetApplication*>(app.get())->activeWindow(), nullptr);
  // The refused format throws, and the save after it shows that the workbook is still usable.
  EXPECT_THROW(app->saveAs("c:\\out\\Kand_S.xlsx", 51), Error);
  app->saveAs("c:\\out\\Kand_S.xls", kXlsWorkbookFormat);
  EXPECT_TRUE(files::readFile("c:\\out\\Kand_S.xls").startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
  // Closing the workbooks leaves the application without a sheet, so setCell throws; after quit
  // even a new workbook is refused.
  app->closeWorkbooks();
  EXPECT_THROW(app->setCell(1, 1, "x"), Error);
  app->quit();
  EXPECT_THROW(app->addWorkbook(), Error);
}

TEST_F(SheetEngine, MissingTemplateIsNamed) {
  auto app = createSpreadsheetApplication();
  app->setVisible(true);
  // Caught by hand rather than with EXPECT_THROW, because the message has to name the path.
  // ADD_FAILURE covers the case where nothing is thrown.
  try {
    app->addWorkbook("c:\\docs\\Нет.xlt");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Не найден шаблон c:\\docs\\Нет.xlt");
  }
  // The application was made visible first, yet a failed open must leave no window behind.
  EXPECT_EQ(static_cast<SheetApplication*>(app.get())->activeWindow(), nullptr);
}
