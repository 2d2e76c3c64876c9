#include "platform/widgets/sheet_office.h"

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/widgets/document_preview.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QToolBar>

namespace platform {

namespace {
const int kShownRows = 40;    // an empty sheet still shows a page of rows
const int kShownColumns = 12; // and of columns
} // namespace

// ---------------------------------------------------------------------------
// The sheet window

SheetWindow::SheetWindow(std::shared_ptr<Workbook> book, const QString& title, QWidget* parent)
    : QMainWindow(parent), book_(std::move(book)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  grid_ = new QTableWidget(this);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideNone);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  setCentralWidget(grid_);

  QToolBar* bar = addToolBar(QStringLiteral("Книга"));
  bar->setMovable(false);
  bar->addAction(QStringLiteral("Предварительный просмотр..."), this, [this] { showPreview(); })
      ->setShortcut(QKeySequence::Print);
  bar->addAction(QStringLiteral("Сохранить как..."), this, &SheetWindow::askAndSave)
      ->setShortcut(QKeySequence::SaveAs);
  bar->addSeparator();
  bar->addAction(QStringLiteral("Закрыть"), this, &QWidget::close);

  fill();
  resize(1100, 700);
}

int SheetWindow::columnPixels(int column) const {
  const double characters = book_->columnWidth(column);
  const int digit = grid_->fontMetrics().horizontalAdvance(u'0');
  return characters > 0 ? int(characters * digit) + 10 : 9 * digit + 10;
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
  grid_->setItem(row - 1, column - 1, item);
  spanRow(row);
}

int SheetWindow::spanOf(int row, int column, const std::function<double(int)>& width, double needed) const {
  double available = width(column);
  int span = 1;
  const int last = std::max(book_->columnCount(), kShownColumns);
  while (available < needed && column + span <= last && book_->cell(row, column + span).isEmpty())
    available += width(column + span++);
  return span;
}

void SheetWindow::spanRow(int row) {
  for (int column = 1; column <= grid_->columnCount(); ++column)
    if (grid_->columnSpan(row - 1, column - 1) > 1) grid_->setSpan(row - 1, column - 1, 1, 1);
  const auto pixels = [this](int column) { return double(grid_->columnWidth(column - 1)); };
  for (int column = 1; column <= grid_->columnCount(); ++column) {
    const QString text = book_->cell(row, column);
    if (text.isEmpty()) continue;
    QFont font = grid_->font();
    font.setBold(book_->bold(row, column));
    const int span = spanOf(row, column, pixels, QFontMetrics(font).horizontalAdvance(text) + 8);
    if (span > 1) grid_->setSpan(row - 1, column - 1, 1, std::min(span, grid_->columnCount() - column + 1));
  }
}

QString SheetWindow::html() const {
  const int rows = book_->rowCount();
  const int columns = book_->columnCount();
  const auto width = [this](int column) {
    return book_->columnWidth(column) > 0 ? book_->columnWidth(column) : 9.0;
  };
  double total = 0;
  for (int column = 1; column <= columns; ++column)
    total += width(column);
  QString out = QStringLiteral("<html><body style=\"font-family: Arial; font-size: 8pt\">"
                               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
  // The first row fixes the widths of the columns.
  out += QStringLiteral("<tr>");
  for (int column = 1; column <= columns; ++column)
    out += QStringLiteral("<td width=\"%1%\"></td>").arg(int(100 * width(column) / total));
  out += QStringLiteral("</tr>");
  for (int row = 1; row <= rows; ++row) {
    out += QStringLiteral("<tr>");
    for (int column = 1; column <= columns;) {
      QString text = book_->cell(row, column).toHtmlEscaped();
      const int span =
          std::min(spanOf(row, column, width, book_->cell(row, column).size() * 1.1), columns - column + 1);
      if (book_->bold(row, column)) text = QStringLiteral("<b>%1</b>").arg(text);
      out += span > 1 ? QStringLiteral("<td colspan=\"%1\">%2</td>").arg(span).arg(text)
                      : QStringLiteral("<td>%1</td>").arg(text);
      column += span;
    }
    out += QStringLiteral("</tr>");
  }
  return out + QStringLiteral("</table></body></html>");
}

DocumentPreview* SheetWindow::showPreview() {
  auto* preview = new DocumentPreview(html(), book_->landscape, windowTitle(), book_->sheetName + ".pdf");
  preview->show();
  return preview;
}

void SheetWindow::saveAsHost(const QString& hostPath) const {
  const QString winPath = toWinPath(hostPath);
  if (winPath.isEmpty())
    throw Error(QStringLiteral("Не удалось записать файл %1: диск не подключен").arg(hostPath));
  saveXls(*book_, winPath);
}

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
SheetApplication::~SheetApplication() = default;

SheetApplication::Book& SheetApplication::active() {
  if (quit_) throw Error(QStringLiteral("Программа работы с таблицами уже закрыта"));
  if (books_.empty()) throw Error(QStringLiteral("Нет открытой книги"));
  return books_.back();
}

void SheetApplication::show(Book& book) {
  if (!book.window) book.window = new SheetWindow(book.book, book.title);
  book.window->show();
  book.window->raise();
  book.window->activateWindow();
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
  book.book = std::make_shared<Workbook>(templateWinPath.isEmpty() ? Workbook()
                                                                   : readWorkbookTemplate(templateWinPath));
  book.title = QStringLiteral("Книга%1").arg(++made_);
  if (!templateWinPath.isEmpty())
    book.title = templateWinPath.section(u'\\', -1).section(u'.', 0, 0) + QString::number(made_);
  books_.push_back(std::move(book));
  if (visible_) show(books_.back());
}

void SheetApplication::setCell(int row, int column, const QString& text) {
  Book& book = active();
  book.book->setCell(row, column, text);
  if (book.window) book.window->updateCell(row, column);
}

void SheetApplication::saveAs(const QString& winPath, int fileFormat) {
  Book& book = active();
  if (fileFormat != kXlsWorkbookFormat)
    throw Error(QStringLiteral("Неизвестный формат файла %1 для %2").arg(fileFormat).arg(winPath));
  saveXls(*book.book, winPath);
  book.title = winPath.section(u'\\', -1);
  if (book.window) book.window->setWindowTitle(book.title);
}

void SheetApplication::closeWorkbooks() {
  for (Book& book : books_)
    if (book.window) book.window->close();
  books_.clear();
}

void SheetApplication::quit() {
  closeWorkbooks();
  quit_ = true;
}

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
