/*
 * Keeps workbooks in memory, shows them in read-only grids and turns them into HTML for the print
 * preview or into .xls files. The application object writes a changed cell to the workbook first
 * and then tells the window, if there is one, which reads the text back from the workbook they
 * share. Where the table begins is worked out from the workbook's ordered cells, and both the grid
 * and the HTML use that row to decide which texts may run over empty neighbours. Rows and columns
 * count from 1 in the workbook and from 0 in the grid, so calls to the grid subtract one.
 */
#include "platform/widgets/sheet_office.h"

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/widgets/document_preview.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QToolBar>
#include <limits>

namespace platform {

namespace {
const int kShownRows = 40;        // an empty sheet still shows a page of rows
const int kShownColumns = 12;     // and of columns
const double kDefaultWidth = 9.0; // characters of a column the sheet gives no width
// The print: the type's size at most and at least (a word too long for its
// column at the least size is broken rather than the whole sheet made
// unreadable), the room (in pixels) that a cell's padding and rules take beside
// its text, and the share of a column's room a word may fill (the printer's
// type runs a little wider than the screen's).
const double kTypePoints = 8.0;
const double kLeastTypePoints = 4.0;
const double kCellRoom = 6.0;
const double kTypeFit = 0.95;
} // namespace

// ---------------------------------------------------------------------------
// The sheet window

SheetWindow::SheetWindow(std::shared_ptr<Workbook> book, const QString& title, QWidget* parent)
    : DocumentWindow(parent), book_(std::move(book)) {
  setWindowTitle(title);
  grid_ = new QTableWidget(this);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideNone);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  setCentralWidget(grid_);

  QToolBar* bar = addToolBar(QStringLiteral("Книга"));
  bar->setMovable(false);
  bar->addAction(QStringLiteral("Предварительный просмотр..."), this,
                 [this, title] { platform::runGuarded(title, [this] { showPreview(); }); })
      ->setShortcut(QKeySequence::Print);
  bar->addAction(QStringLiteral("Сохранить как..."), this,
                 platform::guarded(this, &SheetWindow::askAndSave, QStringLiteral("Сохранение книги")))
      ->setShortcut(QKeySequence::SaveAs);
  bar->addSeparator();
  bar->addAction(QStringLiteral("Закрыть"), this, &QWidget::close);

  fill();
  resize(preferredSize());
}

// The cells are ordered by row, then column, so the first key not below {row, 1} is the row's
// first entry if it has one. The row holds several when the next key still lies in it.
bool SheetWindow::holdsSeveral(int row) const {
  const auto& cells = book_->cells();
  auto it = cells.lowerBound({row, 1});
  return it != cells.cend() && it.key().first == row && ++it != cells.cend() && it.key().first == row;
}

// The cells come in ascending rows, so the first hit is the topmost such row. 0 is no real row,
// which lets updateCell tell that there is no table yet.
int SheetWindow::firstTableRow() const {
  const auto& cells = book_->cells();
  for (auto it = cells.cbegin(); it != cells.cend(); ++it)
    if (holdsSeveral(it.key().first)) return it.key().first;
  return 0;
}

// Without a titles' row this gives 1, so spanRow treats no row as heading.
int SheetWindow::tableRow() const {
  return tableRow_ > 0 ? tableRow_ : 1;
}

// A sheet's width counts characters, measured here as digits of the grid's font: the default 9
// with a digit 7 pixels wide gives 63 + 10 = 73 pixels.
int SheetWindow::columnPixels(int column) const {
  const double characters = book_->columnWidth(column);
  const int digit = grid_->fontMetrics().horizontalAdvance(u'0');
  return int((characters > 0 ? characters : kDefaultWidth) * digit) + 10;
}

void SheetWindow::fill() {
  grid_->setRowCount(std::max(kShownRows, book_->rowCount() + 5));
  grid_->setColumnCount(std::max(kShownColumns, book_->columnCount() + 1));
  QStringList letters;
  for (int column = 1; column <= grid_->columnCount(); ++column)
    letters << columnLetters(column);
  grid_->setHorizontalHeaderLabels(letters);
  for (int column = 1; column <= grid_->columnCount(); ++column)
    grid_->setColumnWidth(column - 1, columnPixels(column));
  // Must be known before the cells go in, because updateCell compares their rows with it. The
  // column widths must be set by then too: spanRow measures headings against them.
  tableRow_ = firstTableRow();
  for (auto it = book_->cells().cbegin(); it != book_->cells().cend(); ++it)
    updateCell(it.key().first, it.key().second);
}

void SheetWindow::updateCell(int row, int column) {
  if (row > grid_->rowCount()) grid_->setRowCount(row + 5);
  if (column > grid_->columnCount()) {
    const int old = grid_->columnCount();
    grid_->setColumnCount(column + 1);
    for (int c = old + 1; c <= grid_->columnCount(); ++c) {
      grid_->setHorizontalHeaderItem(c - 1, new QTableWidgetItem(columnLetters(c)));
      grid_->setColumnWidth(c - 1, columnPixels(c));
    }
  }
  auto* item = new QTableWidgetItem(book_->cell(row, column));
  if (book_->bold(row, column)) {
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  // The grid takes ownership of the item and deletes the one it replaces.
  grid_->setItem(row - 1, column - 1, item);
  // A cell can make or unmake the column titles' row, which moves the line
  // between the heading and the table.
  const bool moved = (tableRow_ == 0 || row <= tableRow_) && holdsSeveral(row) != (row == tableRow_);
  // Say the table starts at row 5. A second text in row 3 makes holdsSeveral(3) true although 3 is
  // not the start, so the start moves up to 3; a change below row 5 cannot move it. The rows
  // between the old start and the new one change sides, so the spans are laid out again
  // throughout.
  if (moved) {
    tableRow_ = firstTableRow();
    for (int shown = 1; shown <= grid_->rowCount(); ++shown)
      spanRow(shown);
  } else {
    spanRow(row);
  }
}

// Adds columns until the text fits, a filled cell stands in the way or the last column is reached.
// A text needing 200 over empty columns of 73 takes three: 73, 146, 219. The limit is at least
// kShownColumns, so the result can pass the workbook's last column, and callers cap it to their
// own column count.
int SheetWindow::spanOf(int row, int column, const std::function<double(int)>& width, double needed) const {
  double available = width(column);
  int span = 1;
  const int last = std::max(book_->columnCount(), kShownColumns);
  while (available < needed && column + span <= last && book_->cell(row, column + span).isEmpty())
    available += width(column + span++);
  return span;
}

void SheetWindow::spanRow(int row) {
  // Old spans go first, even in a table row: a row that has just left the heading must show its
  // cells apart again. Qt warns when a single-cell span is set where there is no span, hence the
  // test.
  for (int column = 1; column <= grid_->columnCount(); ++column)
    if (grid_->columnSpan(row - 1, column - 1) > 1) grid_->setSpan(row - 1, column - 1, 1, 1);
  if (row >= tableRow()) return;
  const auto pixels = [this](int column) { return double(grid_->columnWidth(column - 1)); };
  for (int column = 1; column <= grid_->columnCount(); ++column) {
    const QString text = book_->cell(row, column);
    if (text.isEmpty()) continue;
    // Measured in the weight it is drawn in, since bold text usually runs wider.
    QFont font = grid_->font();
    font.setBold(book_->bold(row, column));
    const int span = spanOf(row, column, pixels, QFontMetrics(font).horizontalAdvance(text) + 8);
    if (span > 1) grid_->setSpan(row - 1, column - 1, 1, std::min(span, grid_->columnCount() - column + 1));
  }
}

// Works from the workbook, not from the grid. Without a titles' row the whole sheet is printed as
// table; an empty workbook gives a first row past the last, so neither part is written.
QString SheetWindow::html() const {
  const int rows = book_->rowCount();
  const int columns = book_->columnCount();
  const int first = std::min(firstTableRow() > 0 ? firstTableRow() : 1, rows + 1);
  const auto width = [this](int column) {
    return book_->columnWidth(column) > 0 ? book_->columnWidth(column) : kDefaultWidth;
  };
  double total = 0;
  for (int column = 1; column <= columns; ++column)
    total += width(column);
  // The type is as large as lets every word of the table fit in its column
  // across the page, so that no date or word is broken between lines.
  QFont plain(QStringLiteral("Arial"));
  // Measuring at 100 pixels and dividing by 100 keeps rounding out of the widths, which then scale
  // to whatever type size is chosen.
  plain.setPixelSize(100);
  QFont bold = plain;
  bold.setBold(true);
  const QFontMetricsF plainMetrics(plain), boldMetrics(bold);
  const double page = DocumentPreview::textWidth(book_->landscape);
  double points = kTypePoints;
  // Heading rows are left out, as their texts are not held to one column.
  for (int row = first; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const QFontMetricsF& metrics = book_->bold(row, column) ? boldMetrics : plainMetrics;
      double widest = 0; // at a type of one pixel
      for (const QString& word : book_->cell(row, column).split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word) / 100.0);
      const double room = page * width(column) / total - kCellRoom;
      // With a page of 600 pixels, a column of a tenth of the width has 60 - 6 = 54 pixels of
      // room, 51.3 of them usable. A word 9 pixels wide per pixel of type then allows 5.7 pixels,
      // or 4.275 points at 96 pixels and 72 points to the inch. The tightest word decides for the
      // whole sheet.
      if (widest > 0 && room > 0) points = std::min(points, kTypeFit * room / widest * 72 / 96);
    }
  }
  points = std::max(points, kLeastTypePoints);

  const auto cellText = [this](int row, int column) {
    // Escaped before the bold tags are added, so that "<" or "&" in a cell prints as itself.
    const QString text = book_->cell(row, column).toHtmlEscaped();
    return book_->bold(row, column) ? QStringLiteral("<b>%1</b>").arg(text) : text;
  };
  const auto widthOf = [&](int column) {
    return QStringLiteral(" width=\"%1%\"").arg(100.0 * width(column) / total, 0, 'f', 3);
  };
  const auto table = [&](bool ruled) {
    return QStringLiteral("<table border=\"%1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"%2>")
        .arg(ruled ? 1 : 0)
        .arg(ruled ? QStringLiteral(" style=\"border-collapse: collapse\"") : QString());
  };
  QString out =
      QStringLiteral("<html><body style=\"font-family: Arial; font-size: %1pt\">").arg(points, 0, 'f', 2);
  // The heading: each text runs on over the empty cells to its right.
  if (first > 1 && columns > 0) {
    out += table(false);
    for (int row = 1; row < first; ++row) {
      out += QStringLiteral("<tr>");
      for (int column = 1; column <= columns;) {
        // The no-break space gives an empty cell a line's height, so blank heading rows still take
        // up room.
        if (book_->cell(row, column).isEmpty()) {
          out += QStringLiteral("<td%1>&nbsp;</td>").arg(widthOf(column++));
          continue;
        }
        // An infinite need takes in the empty cells up to the next text. In a sheet of 5 columns,
        // a text in column 2 with nothing after it counts on to column 12, a span of 11, and is
        // cut to 5 - 2 + 1 = 4.
        const int span = std::min(spanOf(row, column, width, std::numeric_limits<double>::infinity()),
                                  columns - column + 1);
        out += span > 1 ? QStringLiteral("<td colspan=\"%1\">%2</td>").arg(span).arg(cellText(row, column))
                        : QStringLiteral("<td%1>%2</td>").arg(widthOf(column), cellText(row, column));
        column += span;
      }
      out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</table>");
  }
  // The table: every cell in its own column.
  if (first <= rows) {
    out += table(true);
    for (int row = first; row <= rows; ++row) {
      out += QStringLiteral("<tr>");
      // Both values go in through one arg() call, so a "%1" typed in a cell is not taken for a
      // placeholder.
      for (int column = 1; column <= columns; ++column)
        out += QStringLiteral("<td%1>%2</td>").arg(widthOf(column), cellText(row, column));
      out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</table>");
  }
  return out + QStringLiteral("</body></html>");
}

// The preview is given the HTML as it is now; later changes to cells do not reach it.
DocumentPreview* SheetWindow::showPreview() {
  auto* preview = new DocumentPreview(html(), book_->landscape, windowTitle(), book_->sheetName + ".pdf");
  preview->showInFront(DocumentPreview::preferredSize());
  return preview;
}

// The .xls writer is given a Windows path, so a host folder that no mapped drive holds is refused
// before anything is written.
void SheetWindow::saveAsHost(const QString& hostPath) const {
  const QString winPath = toWinPath(hostPath);
  if (winPath.isEmpty())
    throw Error(QStringLiteral("Не удалось записать файл %1: диск не подключен").arg(hostPath));
  saveXls(*book_, winPath);
}

// The file dialog gives a host path, empty when cancelled. A failed save is reported here, and the
// window stays open for another try.
void SheetWindow::askAndSave() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить как"),
                                                    QDir::home().filePath(book_->sheetName + ".xls"),
                                                    QStringLiteral("Книга Excel 97-2003 (*.xls)"));
  if (path.isEmpty()) return;
  try {
    saveAsHost(path);
  } catch (const Error& e) {
    QMessageBox::warning(this, QStringLiteral("Сохранение книги"), e.message());
  }
}

// ---------------------------------------------------------------------------
// The application

SheetApplication::SheetApplication() = default;
// Destroying the list leaves the windows alone: a QPointer does not own its window, and the window
// shares ownership of its workbook.
SheetApplication::~SheetApplication() = default;

// The workbook added last is the active one. The reference holds until books_ next grows or is
// cleared.
SheetApplication::Book& SheetApplication::active() {
  if (quit_) throw Error(QStringLiteral("Программа работы с таблицами уже закрыта"));
  if (books_.empty()) throw Error(QStringLiteral("Нет открытой книги"));
  return books_.back();
}

// The pointer is null before the first showing and again once the window has been deleted, so a
// new window is then built from the workbook's present cells.
void SheetApplication::show(Book& book) {
  if (!book.window) book.window = new SheetWindow(book.book, book.title);
  book.window->showInFront(SheetWindow::preferredSize());
}

void SheetApplication::setVisible(bool visible) {
  if (quit_) throw Error(QStringLiteral("Программа работы с таблицами уже закрыта"));
  visible_ = visible;
  for (Book& book : books_) {
    if (visible)
      show(book);
    else if (book.window)
      book.window->hide();
  }
}

void SheetApplication::addWorkbook(const QString& templateWinPath) {
  if (quit_) throw Error(QStringLiteral("Программа работы с таблицами уже закрыта"));
  Book book;
  // A template that cannot be read throws here, before the counter and the list change.
  book.book = std::make_shared<Workbook>(templateWinPath.isEmpty() ? Workbook()
                                                                   : readWorkbookTemplate(templateWinPath));
  // A workbook made from a template is called by its sheet's name, as its PDF is.
  ++made_;
  // Workbooks made from templates count too: an empty one added after a single template is number
  // 2.
  book.title = templateWinPath.isEmpty() ? QStringLiteral("Книга%1").arg(made_) : book.book->sheetName;
  books_.push_back(std::move(book));
  if (visible_) show(books_.back());
}

void SheetApplication::setCell(int row, int column, const QString& text) {
  Book& book = active();
  // The workbook changes first because updateCell reads the text from it. Without a window nothing
  // is lost: fill shows the cells when one is made.
  book.book->setCell(row, column, text);
  if (book.window) book.window->updateCell(row, column);
}

void SheetApplication::saveAs(const QString& winPath, int fileFormat) {
  Book& book = active();
  if (fileFormat != kXlsWorkbookFormat)
    throw Error(QStringLiteral("Неизвестный формат файла %1 для %2").arg(fileFormat).arg(winPath));
  saveXls(*book.book, winPath);
  // Reached only when saveXls did not throw, so a failed save keeps the old title. "c:\out\a.xls"
  // becomes "a.xls".
  book.title = winPath.section(u'\\', -1);
  if (book.window) book.window->setWindowTitle(book.title);
}

void SheetApplication::closeWorkbooks() {
  // Windows are closed while the list still points to them; once it is cleared, they could not be
  // reached from here.
  for (Book& book : books_)
    if (book.window) book.window->close();
  books_.clear();
}

// From here on active, setVisible and addWorkbook throw, while closing or quitting again does
// nothing more.
void SheetApplication::quit() {
  closeWorkbooks();
  quit_ = true;
}

// The pointer is borrowed and may dangle once the workbook is closed.
Workbook* SheetApplication::activeWorkbook() const {
  return books_.empty() ? nullptr : books_.back().book.get();
}

SheetWindow* SheetApplication::activeWindow() const {
  return books_.empty() ? nullptr : books_.back().window.data();
}

void installSheetEngine() {
  setSpreadsheetFactory(
      []() -> std::unique_ptr<SpreadsheetApplication> { return std::make_unique<SheetApplication>(); });
}

} // namespace platform
