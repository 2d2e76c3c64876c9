// The sheet engine: workbooks from a template or empty, the sheet window with
// its print preview, and the .xls file it saves.
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/widgets/document_preview.h"
#include "platform/widgets/sheet_office.h"
#include "support/snapshot.h"
#include "support/temp_drive.h"

#include <QFile>
#include <QPointer>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kTemplate = QStringLiteral("c:\\docs\\Rosterra.xlt");

class SheetEngine : public ::testing::Test {
protected:
  void SetUp() override {
    QFile source(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/docs/Rosterra.xlt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    drive.writeFile(kTemplate, source.readAll());
    files::makePath("c:\\out");
    installSheetEngine();
  }
  void TearDown() override { setSpreadsheetFactory(nullptr); }
  TempDrive drive;
};

} // namespace

TEST_F(SheetEngine, AVisibleWorkbookShowsItsCellsAndOutlivesTheApplication) {
  QPointer<SheetWindow> window;
  {
    auto app = createSpreadsheetApplication();
    app->setVisible(true);
    app->addWorkbook(kTemplate);
    app->setCell(2, 3, "Сведения о лицах, поставивших подпись");
    app->setCell(3, 3, "Смирнова Алексея Петровича");
    app->setCell(8, 1, "Орлов");
    app->setCell(8, 8, "Да");
    window = static_cast<SheetApplication*>(app.get())->activeWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
  }
  ASSERT_TRUE(window);
  QTableWidget* grid = window->grid();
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

TEST_F(SheetEngine, HiddenWorkbookIsSavedAndClosedWithoutAWindow) {
  auto app = createSpreadsheetApplication();
  app->setVisible(false);
  app->addWorkbook();
  app->setCell(1, 1, "Орлов");
  EXPECT_EQ(static_cast<SheetApplication*>(app.get())->activeWindow(), nullptr);
  EXPECT_THROW(app->saveAs("c:\\out\\Kand_S.xlsx", 51), Error);
  app->saveAs("c:\\out\\Kand_S.xls", kXlsWorkbookFormat);
  EXPECT_TRUE(files::readFile("c:\\out\\Kand_S.xls").startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
  app->closeWorkbooks();
  EXPECT_THROW(app->setCell(1, 1, "x"), Error);
  app->quit();
  EXPECT_THROW(app->addWorkbook(), Error);
}

TEST_F(SheetEngine, MissingTemplateIsNamed) {
  auto app = createSpreadsheetApplication();
  app->setVisible(true);
  try {
    app->addWorkbook("c:\\docs\\Нет.xlt");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Не найден шаблон c:\\docs\\Нет.xlt");
  }
  EXPECT_EQ(static_cast<SheetApplication*>(app.get())->activeWindow(), nullptr);
}
