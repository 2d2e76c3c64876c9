/*
 * Keeps a sheet sparsely, in containers keyed by row and column from 1, and fills one from a
 * template's description. The template reader goes through the same setters as other callers, so
 * the sheet limits hold for it too. Saving turns the finished workbook into bytes first and then
 * hands them to the file layer.
 */
#include "platform/core/workbook.h"

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <QRegularExpression>

namespace platform {

void Workbook::check(int row, int column) {
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
    throw Error(QStringLiteral("Ячейка (%1, %2) за пределами листа").arg(row).arg(column));
}

void Workbook::setCell(int row, int column, const QString& text) {
  check(row, column);
  // Empty texts are never stored, which lets rowCount and columnCount take every key as a filled
  // cell.
  if (text.isEmpty())
    cells_.remove({row, column});
  else
    cells_.insert({row, column}, text);
}

// Reading does not check the limits: a position outside the sheet gives an empty text.
QString Workbook::cell(int row, int column) const {
  return cells_.value({row, column});
}

void Workbook::setBold(int row, int column, bool bold) {
  check(row, column);
  if (bold)
    bold_.insert({row, column});
  else
    bold_.remove({row, column});
}

bool Workbook::bold(int row, int column) const {
  return bold_.contains({row, column});
}

void Workbook::setColumnWidth(int column, double characters) {
  // Row 1 is always valid, so this tests the column alone.
  check(1, column);
  if (characters <= 0)
    widths_.remove(column);
  else
    widths_.insert(column, characters);
}

double Workbook::columnWidth(int column) const {
  return widths_.value(column, 0);
}

int Workbook::rowCount() const {
  // Keys sort by row first, so the last key holds the greatest row.
  return cells_.isEmpty() ? 0 : cells_.lastKey().first;
}

int Workbook::columnCount() const {
  int last = 0;
  // The last key need not hold the greatest column: with (1, 5) and (2, 1) filled it gives 1, so
  // all keys are looked at.
  for (auto it = cells_.keyBegin(); it != cells_.keyEnd(); ++it)
    last = std::max(last, it->second);
  return last;
}

int columnNumber(const QString& letters) {
  if (letters.isEmpty() || letters.size() > 2) return 0;
  int number = 0;
  for (QChar c : letters) {
    const QChar up = c.toUpper();
    if (up < u'A' || up > u'Z') return 0;
    // Base 26 with digits 1 to 26 and no zero: "IV" is 9 * 26 + 22 = 256, the last column, and
    // "IW" gives 257, hence 0.
    number = number * 26 + (up.unicode() - u'A' + 1);
  }
  return number <= Workbook::kMaxColumns ? number : 0;
}

QString columnLetters(int column) {
  QString letters;
  // Subtracting 1 makes up for the missing zero digit: 28 gives 'B' from 27 % 26 = 1, then n = 1
  // gives 'A', so "AB". Zero or less gives an empty text.
  for (int n = column; n > 0; n = (n - 1) / 26)
    letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

QPair<int, int> parseCellRef(const QString& ref) {
  // Five digits at most keep toInt within range; "A99999" passes the form and is refused by the
  // row limit below.
  static const QRegularExpression form(QStringLiteral("^([A-Za-z]{1,2})([0-9]{1,5})$"));
  const QRegularExpressionMatch m = form.match(ref.trimmed());
  const int column = m.hasMatch() ? columnNumber(m.captured(1)) : 0;
  const int row = m.hasMatch() ? m.captured(2).toInt() : 0;
  if (column < 1 || row < 1 || row > Workbook::kMaxRows)
    throw Error(QStringLiteral("Неверная ссылка на ячейку \"%1\"").arg(ref));
  return {row, column};
}

Workbook readWorkbookTemplate(const QString& winPath) {
  if (!files::fileExists(winPath)) throw Error(QStringLiteral("Не найден шаблон %1").arg(winPath));
  const IniFile ini(winPath);
  Workbook book;
  const auto fail = [&](const QString& line) {
    throw Error(QStringLiteral("Шаблон %1 поврежден: непонятная строка \"%2\"").arg(winPath, line));
  };
  const QString name = ini.readString(QStringLiteral("sheet"), QStringLiteral("name"), QString());
  if (!name.isEmpty()) book.sheetName = name;
  book.landscape = ini.readString(QStringLiteral("sheet"), QStringLiteral("orientation"), QString())
                       .compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
  for (const QString& line : ini.readSectionValues(QStringLiteral("columns"))) {
    const int column = columnNumber(line.section(u'=', 0, 0).trimmed());
    bool ok = false;
    const double width = line.section(u'=', 1).trimmed().toDouble(&ok);
    if (column < 1 || !ok || width <= 0 || width > 255) fail(line);
    book.setColumnWidth(column, width);
  }
  // Errors from parseCellRef and setCell know only the cell, so they are caught and thrown again
  // with the template's path.
  try {
    for (const QString& line : ini.readSectionValues(QStringLiteral("cells"))) {
      const QPair<int, int> at = parseCellRef(line.section(u'=', 0, 0));
      // Section 1 runs to the end of the line, so a cell text may itself contain '='.
      book.setCell(at.first, at.second, line.section(u'=', 1).trimmed());
    }
    for (const QString& key : ini.readSection(QStringLiteral("bold"))) {
      const QPair<int, int> from = parseCellRef(key.section(u':', 0, 0));
      // A key without a colon is a range of one cell; "A5:K5" runs from (5, 1) to (5, 11) and
      // marks 11 cells.
      const QPair<int, int> to = key.contains(u':') ? parseCellRef(key.section(u':', 1)) : from;
      for (int row = from.first; row <= to.first; ++row)
        for (int column = from.second; column <= to.second; ++column)
          book.setBold(row, column);
    }
  } catch (const Error& e) {
    throw Error(QStringLiteral("Шаблон %1 поврежден: %2").arg(winPath, e.message()));
  }
  return book;
}

void saveXls(const Workbook& book, const QString& winPath) {
  // The bytes are complete before the file layer is called, so an error while building them leaves
  // the target untouched.
  files::saveFileAtomic(winPath, xlsBytes(book));
}

} // namespace platform
