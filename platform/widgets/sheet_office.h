#pragma once
// The spreadsheet application of this program: our own sheet engine. A
// workbook is made from a template's description (platform/core/workbook.h)
// or empty; "visible" shows each workbook in a sheet window, where the
// operator sees the cells, opens the print preview (print, PDF) and saves the
// workbook as an .xls file; "SaveAs" writes the .xls file. A shown workbook
// belongs to the operator: its window outlives the application object.
#include "platform/core/spreadsheet.h"
#include "platform/core/workbook.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QTableWidget;

namespace platform {

class DocumentPreview;

// The window of one shown workbook; it deletes itself when closed.
class SheetWindow : public QMainWindow {
  Q_OBJECT
public:
  SheetWindow(std::shared_ptr<Workbook> book, const QString& title, QWidget* parent = nullptr);

  QTableWidget* grid() const { return grid_; }
  // Shows the cell's text as the workbook now holds it.
  void updateCell(int row, int column);
  // The sheet as an HTML table, as the print preview lays it out.
  QString html() const;
  // Opens the print preview of the sheet (its own window).
  DocumentPreview* showPreview();
  // Saves the workbook as an .xls file at a host path; throws platform::Error.
  void saveAsHost(const QString& hostPath) const;

private:
  void fill();
  void askAndSave();
  int columnPixels(int column) const;
  // A text runs on over the empty cells to its right, as on a printed sheet.
  void spanRow(int row);
  // How many columns from this one a cell's text takes, given the widths.
  int spanOf(int row, int column, const std::function<double(int)>& width, double needed) const;

  std::shared_ptr<Workbook> book_;
  QTableWidget* grid_;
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
