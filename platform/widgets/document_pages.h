#pragma once
// The printed pages of a filled document. The text document is laid out as
// one long sheet of the page's width and cut into pages by our own rules:
//   - a table row is never cut across two pages, unless it is taller than a
//     page (then it is cut between lines of text);
//   - a heading never stands at the foot of a page without what it heads: a
//     table's header rows, a group row (a row of one cell across the table)
//     and the paragraph directly before a table go to the next page with the
//     table's first row;
//   - a title (the paragraphs that open the document, or a page begun by a
//     page break, up to its first table) is never alone on a page: it goes
//     with what follows it, and a page break that would leave it alone is
//     not made;
//   - a page break asked for before a paragraph or a table begins a page;
//   - a table cut across pages repeats its header rows at the top of each
//     further page.
// A rule that cannot hold on one page (a chain of headings taller than a
// page) gives way to filling the page.
#include <QList>
#include <QSizeF>

class QPainter;
class QPagedPaintDevice;
class QTextDocument;

namespace platform {

class DocumentPages {
public:
  // A band of the long sheet (document coordinates) painted on a page, one
  // under another from the top of the page.
  struct Slice {
    qreal top = 0;
    qreal bottom = 0;
  };
  using Page = QList<Slice>;

  // Lays document out at the width of pageSize (in the document's pixels) and
  // cuts it into pages of its height. The document's own margin is set to 0.
  DocumentPages(QTextDocument& document, const QSizeF& pageSize);

  int count() const { return int(pages_.size()); }
  const QList<Page>& pages() const { return pages_; }

  // The page (from 0) that shows the first character of the first block
  // whose text contains text; -1 when no block holds it. For checks of
  // where something landed.
  int pageOfText(const QString& text) const;

  // Paints page index onto painter, whose origin is the page's top left
  // corner, in the document's pixels.
  void paint(QPainter& painter, int index) const;

  // Prints every page on printer (a printer or a PDF writer), laid out at 96
  // pixels to the inch on its printable area.
  static void print(QTextDocument& document, QPagedPaintDevice& printer);

private:
  QTextDocument& document_;
  QSizeF pageSize_;
  QList<Page> pages_;
};

} // namespace platform
