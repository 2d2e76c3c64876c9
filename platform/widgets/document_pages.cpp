#include "platform/widgets/document_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Text documents lay out in pixels of 96 to the inch when they print.
const qreal DocumentDpi = 96.0;
// Lets a band end a hair below a line without counting as cutting it.
const qreal Slack = 0.5;

struct Span {
  qreal top = 0;
  qreal bottom = 0;
};

// What the pages are cut from: a line of a paragraph, or a table row.
struct Item {
  qreal top = 0;
  qreal bottom = 0;
  const QTextTable* table = nullptr; // a row of this table
  int row = -1;
  bool keepWithNext = false; // a heading: it goes where the next item goes
  bool breakBefore = false;  // a page break is asked for before it
  bool title = false;        // part of a title
  QList<qreal> cuts;         // a row: where it may be cut, between its lines
};

// The table a repeated header comes from.
struct Header {
  const QTextTable* table = nullptr;
  Span span;
};

class Cutter {
public:
  Cutter(QTextDocument& document, qreal pageHeight)
      : document_(document), layout_(*document.documentLayout()), height_(pageHeight) {}

  QList<DocumentPages::Page> cut() {
    collect(document_.rootFrame());
    keepClosingWithLastRow();
    return paginate();
  }

private:
  // ---- the items, in document order --------------------------------------

  void collect(QTextFrame* frame) {
    bool titleRun = true; // from the document's start or a page break to the first table
    int lastBlockFirstItem = -1;
    bool pendingBreak = false;
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
      if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
        int first = int(items_.size());
        // The paragraph directly before a table heads it.
        if (lastBlockFirstItem >= 0)
          for (int i = lastBlockFirstItem; i < first; ++i)
            items_[i].keepWithNext = true;
        first = int(items_.size()) - addTable(table);
        if (int(items_.size()) > first) {
          if (pendingBreak || (table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            items_[first].breakBefore = true;
          pendingBreak = table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
        }
        titleRun = false;
        lastBlockFirstItem = -1;
      } else if (QTextFrame* other = it.currentFrame()) {
        collect(other);
        lastBlockFirstItem = -1;
      } else {
        const QTextBlock block = it.currentBlock();
        const QTextBlockFormat format = block.blockFormat();
        const bool breakBefore =
            pendingBreak || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        const int first = int(items_.size());
        const QList<Span> lines = linesOf(block);
        if (lines.isEmpty()) continue; // the frame's closing block
        if (breakBefore) titleRun = true;
        for (const Span& line : lines) {
          Item item;
          item.top = line.top;
          item.bottom = line.bottom;
          item.title = titleRun;
          item.keepWithNext = titleRun;
          items_.append(item);
        }
        items_[first].breakBefore = breakBefore;
        pendingBreak = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
        lastBlockFirstItem = first;
      }
    }
  }

  // A document closes under its data with a block of its own (the signature
  // lines, the place of the stamp): the last row of the last table with
  // header rows goes with that block to the page the block takes, so that no
  // page holds the block alone. Kept like a heading, a run taller than a
  // page begins a page and is cut where that page ends.
  void keepClosingWithLastRow() {
    int row = int(items_.size()) - 1;
    while (row >= 0 && !(items_[row].table && items_[row].table->format().headerRowCount() > 0))
      --row;
    if (row < 0) return;
    for (int i = row; i + 1 < int(items_.size()); ++i)
      items_[i].keepWithNext = true;
  }

  // The lines of a block in document coordinates; none for a block that the
  // layout left where an earlier item stands (the closing block of a frame).
  QList<Span> linesOf(const QTextBlock& block) const {
    QList<Span> lines;
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) return lines;
    const qreal top = layout_.blockBoundingRect(block).top();
    if (!items_.isEmpty() && top < items_.last().bottom - Slack) return lines;
    const qreal origin = top - layout->boundingRect().top();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      lines.append(Span{origin + line.y(), origin + line.y() + line.height()});
    }
    return lines;
  }

  // Every line of a cell (or of anything inside it).
  void cellLines(QTextFrame::iterator it, QList<Span>& lines) const {
    for (; !it.atEnd(); ++it) {
      if (QTextFrame* inner = it.currentFrame()) {
        cellLines(inner->begin(), lines);
        continue;
      }
      const QTextBlock block = it.currentBlock();
      const QTextLayout* layout = block.layout();
      if (!layout) continue;
      const qreal origin = layout_.blockBoundingRect(block).top() - layout->boundingRect().top();
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        lines.append(Span{origin + line.y(), origin + line.y() + line.height()});
      }
    }
  }

  static qreal padding(const QTextTable* table, const QTextTableCellFormat& cell,
                       QTextFormat::Property side) {
    return cell.hasProperty(side) ? cell.doubleProperty(side) : table->format().cellPadding();
  }

  // Adds the table's rows; returns how many.
  int addTable(QTextTable* table) {
    const int rows = table->rows();
    const int columns = table->columns();
    // Rows joined by a cell that spans them stay together.
    QList<int> lastOf(rows);
    for (int r = 0; r < rows; ++r)
      lastOf[r] = r;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (cell.isValid() && cell.row() == r && cell.column() == c)
          lastOf[r] = std::max(lastOf[r], std::min(rows - 1, r + cell.rowSpan() - 1));
      }
    const int headerRows = std::min(rows, table->format().headerRowCount());
    QList<Item> added;
    int r = 0;
    while (r < rows) {
      int last = lastOf[r];
      for (int k = r; k <= last; ++k)
        last = std::max(last, lastOf[k]);
      Item item;
      item.table = table;
      item.row = r;
      bool any = false;
      QList<Span> lines;
      for (int k = r; k <= last; ++k)
        for (int c = 0; c < columns; ++c) {
          const QTextTableCell cell = table->cellAt(k, c);
          if (!cell.isValid() || cell.row() != k || cell.column() != c) continue;
          QList<Span> own;
          cellLines(cell.begin(), own);
          if (own.isEmpty()) continue;
          const QTextTableCellFormat format = cell.format().toTableCellFormat();
          qreal top = own.first().top, bottom = own.first().bottom;
          for (const Span& s : own) {
            top = std::min(top, s.top);
            bottom = std::max(bottom, s.bottom);
          }
          top -= padding(table, format, QTextFormat::TableCellTopPadding);
          bottom += padding(table, format, QTextFormat::TableCellBottomPadding);
          item.top = any ? std::min(item.top, top) : top;
          item.bottom = any ? std::max(item.bottom, bottom) : bottom;
          any = true;
          lines += own;
        }
      if (any) {
        const QTextTableCell firstCell = table->cellAt(r, 0);
        const bool groupRow = r == last && columns > 1 && firstCell.columnSpan() == columns;
        const bool headerRow = r < headerRows;
        item.keepWithNext = (groupRow || headerRow) && last + 1 < rows;
        item.cuts = cutsBetween(lines);
        added.append(item);
      }
      r = last + 1;
    }
    // The empty block that opens a document before a table takes no room of
    // its own: the table stands over it.
    while (!added.isEmpty() && !items_.isEmpty() && !items_.last().table &&
           items_.last().bottom > added.first().top + Slack)
      items_.removeLast();
    items_ += added;
    return int(added.size());
  }

  // The places between lines where no line of any cell is cut.
  static QList<qreal> cutsBetween(QList<Span> lines) {
    std::sort(lines.begin(), lines.end(), [](const Span& a, const Span& b) { return a.top < b.top; });
    QList<qreal> cuts;
    qreal reach = lines.isEmpty() ? 0 : lines.first().bottom;
    for (int i = 1; i < lines.size(); ++i) {
      if (lines[i].top >= reach - Slack) cuts.append(reach);
      reach = std::max(reach, lines[i].bottom);
    }
    return cuts;
  }

  // ---- the pages ------------------------------------------------------------

  bool sameTable(int a, int b) const { return items_[a].table && items_[a].table == items_[b].table; }

  // Where the page before item k ends, and where the page from it begins.
  qreal endBefore(int k) const {
    const bool tableStarts = items_[k].table && !sameTable(k - 1, k);
    return tableStarts ? items_[k - 1].bottom : items_[k].top;
  }
  qreal startAt(int k) const {
    // Rows of one table share the border between them; a table's first row
    // takes the table's top border with it.
    if (k == 0) return 0;
    if (items_[k].table) return items_[k - 1].bottom;
    return items_[k].top;
  }

  // The header rows that a page beginning at item k repeats, when it begins
  // inside a table that has them (and they leave room for its rows).
  std::optional<Span> headerFor(int k) const {
    const std::optional<Span> header = tableHeader(k);
    if (header && header->bottom - header->top > height_ / 2) return std::nullopt;
    return header;
  }
  std::optional<Span> tableHeader(int k) const {
    const Item& item = items_[k];
    if (!item.table || item.table->format().headerRowCount() <= 0) return std::nullopt;
    int first = k;
    while (first > 0 && sameTable(first - 1, k))
      --first;
    int body = first;
    while (body < int(items_.size()) && sameTable(body, k) &&
           items_[body].row < item.table->format().headerRowCount())
      ++body;
    if (k < body || body == first) return std::nullopt; // the page begins with the header itself
    return Span{startAt(first), items_[body].top};
  }

  bool onlyTitle(int first, int end) const {
    for (int i = first; i < end; ++i)
      if (!items_[i].title) return false;
    return true;
  }

  // The highest place in item k at or above limit where it may be cut, below from.
  qreal cutInside(int k, qreal from, qreal limit) const {
    qreal best = -1;
    for (const qreal y : items_[k].cuts)
      if (y > from + Slack && y <= limit) best = y;
    return best > 0 ? best : limit;
  }

  QList<DocumentPages::Page> paginate() {
    QList<DocumentPages::Page> pages;
    const int n = int(items_.size());
    const qreal end = layout_.documentSize().height();
    int first = 0;
    qreal bodyTop = 0;
    std::optional<Span> header;
    const auto close = [&](qreal bottom) {
      DocumentPages::Page page;
      if (header) page.append(DocumentPages::Slice{header->top, header->bottom});
      page.append(DocumentPages::Slice{bodyTop, std::max(bodyTop, bottom)});
      pages.append(page);
    };
    const auto headerHeight = [&] { return header ? header->bottom - header->top : 0.0; };
    while (first < n) {
      const qreal limit = bodyTop + height_ - headerHeight();
      int next = first;
      bool forced = false;
      while (next < n) {
        const Item& item = items_[next];
        if (next > first && item.breakBefore && !onlyTitle(first, next)) {
          forced = true;
          break;
        }
        if (item.bottom > limit + Slack) break;
        ++next;
      }
      if (next == n) {
        close(end);
        return pages;
      }
      if (!forced) {
        // An item taller than a page is cut where the page ends; so is the
        // first item of a page that it does not hold.
        const std::optional<Span> repeated = headerFor(next);
        const qreal room = height_ - (repeated ? repeated->bottom - repeated->top : 0.0);
        const qreal top = next == first ? bodyTop : items_[next].top;
        if (next == first || items_[next].bottom - items_[next].top > room + Slack) {
          const qreal cut = cutInside(next, top, limit);
          if (cut > top + Slack) {
            close(cut);
            header = headerFor(next);
            bodyTop = cut;
            first = next;
            continue;
          }
        }
        // Headings go to the next page with what they head.
        int keep = next;
        while (keep > first && items_[keep - 1].keepWithNext)
          --keep;
        if (keep > first) next = keep;
      }
      if (next == first) { // nothing fits, not even cut: the item takes the page as it is
        close(limit);
        header = headerFor(next);
        bodyTop = limit;
        continue;
      }
      close(endBefore(next));
      header = headerFor(next);
      bodyTop = header ? items_[next].top : startAt(next);
      first = next;
    }
    if (pages.isEmpty()) pages.append(DocumentPages::Page{DocumentPages::Slice{0, end}});
    return pages;
  }

  QTextDocument& document_;
  QAbstractTextDocumentLayout& layout_;
  qreal height_;
  QList<Item> items_;
};

} // namespace

DocumentPages::DocumentPages(QTextDocument& document, const QSizeF& pageSize)
    : document_(document), pageSize_(pageSize) {
  document_.setDocumentMargin(0);
  document_.setTextWidth(pageSize.width()); // one long sheet: the pages are ours to cut
  pages_ = Cutter(document_, pageSize.height()).cut();
}

int DocumentPages::pageOfText(const QString& text) const {
  const QTextCursor found = document_.find(text);
  if (found.isNull()) return -1;
  const QTextBlock block = found.block();
  const QTextLayout* layout = block.layout();
  const QRectF rect = document_.documentLayout()->blockBoundingRect(block);
  const int at = found.selectionStart() - block.position();
  const QTextLine line = layout->lineForTextPosition(at);
  const qreal y = rect.top() - layout->boundingRect().top() + (line.isValid() ? line.y() : 0) + Slack;
  for (int i = 0; i < pages_.size(); ++i) {
    const Slice& body = pages_[i].last();
    if (y >= body.top && y < body.bottom) return i;
  }
  return -1;
}

void DocumentPages::paint(QPainter& painter, int index) const {
  if (index < 0 || index >= pages_.size()) return;
  qreal y = 0;
  for (const Slice& slice : pages_[index]) {
    painter.save();
    painter.translate(0, y - slice.top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const QRectF band(0, slice.top, pageSize_.width(), slice.bottom - slice.top);
    painter.setClipRect(band);
    // The layout draws whatever meets its clip; what only touches the band
    // (the heading right above a repeated header, the bottom border of a
    // table right above a page break) the painter's clip hides, and yet it
    // stands in a PDF: as text in its text layer, as a hairline.
    context.clip = band.adjusted(0, Slack, 0, -Slack);
    document_.documentLayout()->draw(&painter, context);
    painter.restore();
    y += slice.bottom - slice.top;
  }
}

void DocumentPages::print(QTextDocument& document, QPagedPaintDevice& printer) {
  const QSizeF size = printer.pageLayout().paintRect(QPageLayout::Inch).size() * DocumentDpi;
  const DocumentPages pages(document, size);
  QPainter painter(&printer);
  if (!painter.isActive()) return;
  painter.scale(printer.logicalDpiX() / DocumentDpi, printer.logicalDpiY() / DocumentDpi);
  for (int i = 0; i < pages.count(); ++i) {
    if (i > 0) printer.newPage();
    pages.paint(painter, i);
  }
}

} // namespace platform
