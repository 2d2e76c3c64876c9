#pragma once
// A workbook of one sheet as the spreadsheet layer keeps it: cell texts, bold
// cells, column widths, the sheet's name and orientation; read from a
// template's description, written as a 97-2003 workbook file (.xls).
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

namespace platform {

class Workbook {
public:
  // The limits of the 97-2003 format.
  static constexpr int kMaxRows = 65536;
  static constexpr int kMaxColumns = 256;

  QString sheetName = QStringLiteral("Лист1");
  bool landscape = false;

  // Rows and columns count from 1. A cell outside the limits throws
  // platform::Error; an empty text clears the cell.
  void setCell(int row, int column, const QString& text);
  QString cell(int row, int column) const;
  // Every filled cell by (row, column), in row order, then column order.
  const QMap<QPair<int, int>, QString>& cells() const { return cells_; }
  void setBold(int row, int column, bool bold = true);
  bool bold(int row, int column) const;
  // Width in characters of the default font; 0 for the default width.
  void setColumnWidth(int column, double characters);
  double columnWidth(int column) const;
  const QMap<int, double>& columnWidths() const { return widths_; }

  // The last filled row and column (0 when nothing is filled).
  int rowCount() const;
  int columnCount() const;

private:
  static void check(int row, int column);
  QMap<QPair<int, int>, QString> cells_;
  QSet<QPair<int, int>> bold_;
  QMap<int, double> widths_;
};

// "A" -> 1, "K" -> 11, "AA" -> 27; 0 for anything else.
int columnNumber(const QString& letters);
QString columnLetters(int column);
// "C2" -> (2, 3); throws platform::Error for a malformed reference.
QPair<int, int> parseCellRef(const QString& ref);

// Reads a template's description (an ini file in code page 1251): [sheet]
// name and orientation, [columns] letter=width, [cells] ref=text, [bold] one
// cell or range ("A5:K5") a line. Throws platform::Error naming the file when
// it is missing or a line cannot be understood.
Workbook readWorkbookTemplate(const QString& winPath);

// The workbook as the bytes of a 97-2003 workbook file: a BIFF8 workbook
// stream in an OLE2 compound file.
QByteArray xlsBytes(const Workbook& book);
// Saves the file at a Windows path: written aside, put in place when whole.
// Throws platform::Error naming the file on failure.
void saveXls(const Workbook& book, const QString& winPath);

} // namespace platform
