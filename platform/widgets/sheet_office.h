#pragma once
// The spreadsheet application of this program: our own sheet engine. A
// workbook is made from a template's description (platform/core/workbook.h)
// or empty; "visible" shows each workbook in a sheet window, where the
// operator sees the cells, opens the print preview (print, PDF) and saves the
// workbook as an .xls file; "SaveAs" writes the .xls file. A shown workbook
// belongs to the operator: its window outlives the application object.
#include "platform/core/spreadsheet.h"
#include "platform/core/workbook.h"
#include "platform/widgets/document_window.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QTableWidget;

namespace platform {

class DocumentPreview;

// The window of one shown workbook; it deletes itself when closed and no modal
// form blocks it (platform/widgets/document_window.h). The sheet is a heading
// over a table: the table starts at the first row that holds more than one
// text (the column titles); a heading text runs on over the empty cells to its
// right, while from the titles down each cell keeps to its own column.
class SheetWindow : public DocumentWindow {
  Q_OBJECT
public:
  SheetWindow(std::shared_ptr<Workbook> book, const QString& title, QWidget* parent = nullptr);

  // The size the window asks for when there is room for it.
  static QSize preferredSize() { return {1100, 700}; }

  QTableWidget* grid() const { return grid_; }
  // The first row of the table under the heading (1 when nothing fills a row).
  int tableRow() const;
  // Shows the cell's text as the workbook now holds it.
  void updateCell(int row, int column);
  // The sheet as HTML, as the print preview lays it out: the heading, then the
  // table at the sheet's column widths in a type that fits them on the page.
  QString html() const;
  // Opens the print preview of the sheet (its own window).
  DocumentPreview* showPreview();
  // Saves the workbook as an .xls file at a host path; throws platform::Error.
  void saveAsHost(const QString& hostPath) const;

private:
  void fill();
  void askAndSave();
  int columnPixels(int column) const;
  // A heading text runs on over the empty cells to its right.
  void spanRow(int row);
  // How many columns from this one a heading cell's text takes, given the
  // widths: itself and as many of the empty cells to its right as it needs.
  int spanOf(int row, int column, const std::function<double(int)>& width, double needed) const;

  // The first row that holds more than one text, 0 while there is none.
  int firstTableRow() const;
  bool holdsSeveral(int row) const;

  std::shared_ptr<Workbook> book_;
  QTableWidget* grid_;
  int tableRow_ = 0; // firstTableRow() as the grid shows it
};

class SheetApplication : public SpreadsheetApplication {
public:
  SheetApplication();
  ~SheetApplication() override;

  void setVisible(bool visible) override;
  void addWorkbook(const QString& templateWinPath) override;
  void setCell(int row, int column, const QString& text) override;
  void saveAs(const QString& winPath, int fileFormat) override;
  void closeWorkbooks() override;
  void quit() override;

  // The active workbook (null when none) and its window while it is shown.
  Workbook* activeWorkbook() const;
  SheetWindow* activeWindow() const;

private:
  struct Book {
    std::shared_ptr<Workbook> book;
    QString title;
    QPointer<SheetWindow> window;
  };
  Book& active();
  void show(Book& book);

  std::vector<Book> books_;
  bool visible_ = false;
  bool quit_ = false;
  int made_ = 0;
};

// Makes the sheet engine the program's spreadsheet application.
void installSheetEngine();

} // namespace platform
