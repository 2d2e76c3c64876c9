#pragma once
// The spreadsheet layer: the few operations of a spreadsheet application that
// the signature-sheet plug-in drives. One SpreadsheetApplication is one new
// instance of the application; it is made through the factory that the
// program sets at start-up (the sheet engine of the widgets layer) and that
// tests replace with a recording implementation. Every operation throws
// platform::Error when the application refuses it. A workbook shown to the
// operator stays with the operator after the object is gone.
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// The file format of SaveAs for the 97-2003 workbook (.xls).
inline constexpr int kXlsWorkbookFormat = 56;

class SpreadsheetApplication {
public:
  virtual ~SpreadsheetApplication() = default;

  virtual void setVisible(bool visible) = 0;
  // Adds a workbook made from a template at a Windows path, or an empty one
  // when the path is empty; it becomes the active workbook.
  virtual void addWorkbook(const QString& templateWinPath = QString()) = 0;
  // Writes the text of a cell of the active sheet (row and column from 1).
  virtual void setCell(int row, int column, const QString& text) = 0;
  // Saves the active workbook at a Windows path in a file format (only
  // kXlsWorkbookFormat is known).
  virtual void saveAs(const QString& winPath, int fileFormat) = 0;
  // Closes every workbook; shown ones are closed too.
  virtual void closeWorkbooks() = 0;
  virtual void quit() = 0;
};

using SpreadsheetFactory = std::function<std::unique_ptr<SpreadsheetApplication>()>;

// The factory used by createSpreadsheetApplication (an empty one removes it).
void setSpreadsheetFactory(SpreadsheetFactory factory);
// A new application object. Throws platform::Error when the program has set
// no factory.
std::unique_ptr<SpreadsheetApplication> createSpreadsheetApplication();

} // namespace platform
