// The pages a filled document is cut into: rows kept whole, headings kept
// with what they head, titles never alone, page breaks, repeated headers.
#include "platform/widgets/document_pages.h"

#include <QFile>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>

using platform::DocumentPages;

namespace {

// Without paragraph margins a one-line paragraph is exactly one line tall, which lets the tests
// below give page heights in lines.
const char* const Style = "<style>body { font-size: 10pt; } p { margin-top: 0; margin-bottom: 0; }</style>";

QString page(const QString& body) {
  // Both values go into a single arg() call. With two chained calls, a percent sign followed by a
  // digit in the inserted text could be taken for a place marker.
  return QStringLiteral("<html><head>%1</head><body>%2</body></html>").arg(QLatin1String(Style), body);
}

// n one-line paragraphs p<from>..p<from+n-1>.
QString lines(const char* name, int from, int n) {
  QString out;
  for (int i = from; i < from + n; ++i)
    out += QStringLiteral("<p>%1%2</p>").arg(QLatin1String(name)).arg(i);
  return out;
}

// A table without borders or padding, so that a one-line row is one line tall.
QString table(const QString& rows, const QString& head = QString()) {
  // Without a head there is no thead element at all, so such a table has no header to repeat on
  // further pages.
  return QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">%1%2</table>")
      .arg(head.isEmpty() ? QString() : QStringLiteral("<thead>%1</thead>").arg(head), rows);
}

// Each row has two cells. That sets it apart from the group rows in the tests, which have one cell
// spanning both columns.
QString rows(const char* name, int from, int n) {
  QString out;
  for (int i = from; i < from + n; ++i)
    out += QStringLiteral("<tr><td>%1%2</td><td>x</td></tr>").arg(QLatin1String(name)).arg(i);
  return out;
}

// The height of one line of the text, as the document lays it out.
qreal lineHeight() {
  // The height is measured rather than written down, since it depends on the fonts of the machine.
  // The style and the width of 500 are those of the documents under test.
  QTextDocument document;
  document.setHtml(page(QStringLiteral("<p>x</p><p>y</p>")));
  // The default margin would be added to the height, and half of the total would no longer be one
  // line.
  document.setDocumentMargin(0);
  document.setTextWidth(500);
  return document.size().height() / 2;
}

// A text to look up and the page it must be on, counted from zero.
struct Where {
  const char* text;
  int page;
};

TEST(DocumentPages, RowsHeadingsTitlesAndBreaksLandWhereTheRulesSay) {
  // The expected pages follow from counting lines. In the repeated header case r1 and p1 to p7
  // take 8 lines of the first page; p8 moves on with its table, so the second page holds p8, Head
  // and b1 to b8, 10 lines. The third begins with Head again and goes on from b9.
  const qreal line = lineHeight();
  // Rows that differ in one thing show where a rule ends. After nine rows a group row would still
  // fit as the tenth line, but the row after it would not, so both move; the same row at the end
  // of its table stays. Likewise a page break counts after a table but not after the title alone.
  const struct {
    const char* rule;
    QString html;
    // Ten whole lines and half a line to spare, so that rounding in the layout cannot decide
    // whether the tenth line fits.
    qreal lines; // the page's height in lines
    // Texts on both sides of each cut. In the tall row case "top" and l1 to l9 fill the first
    // page, l10 to l19 the second, and l20 is left for the third. In the closing block case
    // everything together is 11 lines, one too many, so r6 moves along with the block.
    std::vector<Where> where;
  } cases[] = {
      {"a row that does not fit goes whole to the next page",
       page(table(rows("r", 1, 9) + QStringLiteral("<tr><td>a1<br>a2<br>a3</td><td>b</td></tr>"))),
       10.5,
       {{"r1", 0}, {"r9", 0}, {"a1", 1}, {"a3", 1}}},
      {"the paragraph directly before a table goes with its first row",
       page(table(rows("r", 1, 1)) + lines("p", 1, 7) + QStringLiteral("<p>Heading</p>") +
            table(QStringLiteral("<tr><td>f1<br>f2</td><td>x</td></tr>") + rows("n", 1, 3))),
       10.5,
       {{"p7", 0}, {"Heading", 1}, {"f1", 1}, {"n3", 1}}},
      {"a group row goes with the row after it",
       page(table(rows("r", 1, 9) + QStringLiteral("<tr><td colspan=\"2\">Group</td></tr>") +
                  rows("g", 1, 2))),
       10.5,
       {{"r9", 0}, {"Group", 1}, {"g1", 1}}},
      {"a group row that ends its table has nothing to go with",
       page(table(rows("r", 1, 9) + QStringLiteral("<tr><td colspan=\"2\">Last</td></tr>")) +
            lines("q", 1, 2)),
       10.5,
       {{"Last", 0}, {"q1", 1}}},
      {"header rows go with the first row, and are repeated on a further page",
       page(table(rows("r", 1, 1)) + lines("p", 1, 8) +
            table(rows("b", 1, 12), QStringLiteral("<tr><td>Head</td><td>H2</td></tr>"))),
       10.5,
       {{"p7", 0}, {"p8", 1}, {"Head", 1}, {"b1", 1}, {"b8", 1}, {"b9", 2}, {"b12", 2}}},
      {"a title is not left alone by a page break after it",
       page(QStringLiteral("<p>Title</p><p>Under the title</p><p style=\"page-break-before: always\"></p>") +
            lines("c", 1, 3) + table(rows("r", 1, 2))),
       10.5,
       {{"Title", 0}, {"c1", 0}, {"r2", 0}}},
      {"a page break after anything else begins a page",
       page(QStringLiteral("<p>Title</p>") + table(rows("r", 1, 2)) +
            QStringLiteral("<p style=\"page-break-before: always\">Second</p>") + table(rows("s", 1, 1))),
       10.5,
       {{"r2", 0}, {"Second", 1}, {"s1", 1}}},
      {"a page break begins a page, whose title goes with its table",
       page(table(rows("r", 1, 1)) + QStringLiteral("<p style=\"page-break-before: always\">T1</p>") +
            lines("t", 2, 5) + table(rows("x", 1, 8))),
       10.5,
       {{"r1", 0}, {"T1", 1}, {"x1", 1}, {"x5", 2}}},
      {"a row taller than a page is cut between its lines",
       page(table(QStringLiteral("<tr><td>top</td><td>x</td></tr><tr><td>") +
                  QStringLiteral("l1<br>l2<br>l3<br>l4<br>l5<br>l6<br>l7<br>l8<br>l9<br>l10<br>l11<br>l12<br>"
                                 "l13<br>l14<br>l15<br>l16<br>l17<br>l18<br>l19<br>l20") +
                  QStringLiteral("</td><td>y</td></tr>"))),
       10.5,
       {{"top", 0}, {"l1", 0}, {"l9", 0}, {"l10", 1}, {"l19", 1}, {"l20", 2}}},
      {"the last row of the data goes with the closing block, which never stands alone",
       page(table(rows("r", 1, 6), QStringLiteral("<tr><td>Head</td><td>H2</td></tr>")) +
            QStringLiteral("<p>&nbsp;</p>") + table(rows("s", 1, 2)) + QStringLiteral("<p>Stamp</p>")),
       10.5,
       {{"r5", 0}, {"r6", 1}, {"s1", 1}, {"Stamp", 1}}},
      {"a closing run taller than a page begins a page and is cut where it ends",
       page(table(rows("r", 1, 3), QStringLiteral("<tr><td>Head</td><td>H2</td></tr>")) + lines("c", 1, 12)),
       10.5,
       {{"r2", 0}, {"r3", 1}, {"c8", 1}, {"c9", 2}, {"c12", 2}}},
      {"headings taller than a page give way",
       page(lines("p", 1, 12) + table(rows("r", 1, 1))),
       10.5,
       {{"p1", 0}, {"p10", 0}, {"p11", 1}, {"r1", 1}}},
  };
  for (const auto& c : cases) {
    QTextDocument document;
    document.setHtml(c.html);
    const DocumentPages pages(document, QSizeF(500, c.lines * line));
    for (const Where& w : c.where)
      EXPECT_EQ(pages.pageOfText(QString::fromLatin1(w.text)), w.page) << c.rule << ": " << w.text;

    // No page holds more than its height.
    for (const DocumentPages::Page& p : pages.pages()) {
      // A repeated header is one of the page's slices, so it counts towards the height like the
      // rows below it.
      qreal height = 0;
      for (const DocumentPages::Slice& s : p)
        height += s.bottom - s.top;
      // The one unit on top allows for rounding and is far less than a line.
      EXPECT_LE(height, c.lines * line + 1) << c.rule;
    }
  }
}

TEST(DocumentPages, FurtherPagesOfATableBeginWithItsHeader) {
  const qreal line = lineHeight();
  QTextDocument document;
  document.setHtml(page(table(rows("b", 1, 25), QStringLiteral("<tr><td>Head</td><td>H2</td></tr>"))));
  // Each page has room for the header and nine rows, so 25 rows are split 9, 9 and 7 over three
  // pages.
  const DocumentPages pages(document, QSizeF(500, 10.5 * line));
  ASSERT_EQ(pages.count(), 3);
  EXPECT_EQ(pages.pages()[0].size(), 1); // the header stands in its place
  for (int i = 1; i < pages.count(); ++i) {
    // The repeated header is a slice of its own, followed by the slice with the page's rows.
    ASSERT_EQ(pages.pages()[i].size(), 2);
    const DocumentPages::Slice header = pages.pages()[i].first();
    // Slices are given in the document's coordinates. The table begins the document, so its header
    // lies from 0 to one line, on whichever page it is shown again.
    EXPECT_EQ(header.top, 0);
    EXPECT_EQ(header.bottom, line);
  }
  EXPECT_EQ(pages.pageOfText(QStringLiteral("b9")), 0);
  EXPECT_EQ(pages.pageOfText(QStringLiteral("b10")), 1);
  EXPECT_EQ(pages.pageOfText(QStringLiteral("b18")), 1); // below the repeated header
  EXPECT_EQ(pages.pageOfText(QStringLiteral("b19")), 2);
}

// A page device that keeps what is put where, as a PDF keeps it: text that a
// clip hides is in its text layer all the same, and a border that a clip
// hides but touches shows as a hairline.
class PageRecord : public QPaintDevice {
public:
  struct Mark {
    QString what; // the text, or "shape"
    QRectF at;    // a text: its baseline's place (no height)
  };
  explicit PageRecord(QSizeF size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  const QList<Mark>& marks() const { return engine_.marks; }

protected:
  int metric(PaintDeviceMetric metric) const override {
    // Painting asks the device for its size and resolution here. All four resolutions are 96 dots
    // per inch, the same figure by which the printer test below turns inches into page units.
    switch (metric) {
    case PdmWidth:
      return int(size_.width());
    case PdmHeight:
      return int(size_.height());
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDepth:
      return 32;
    case PdmDevicePixelRatioScaled:
      // Qt expects this ratio as an integer multiplied by a fixed scale. The scale alone stands
      // for a ratio of 1.
      return int(devicePixelRatioFScale());
    default:
      return 1;
    }
  }

private:
  class Engine : public QPaintEngine {
  public:
    // Claiming all features makes QPainter hand over its transform instead of applying it
    // beforehand, so each draw function below has to map its coordinates itself.
    Engine() : QPaintEngine(AllFeatures) {}
    // QPainter stays inactive and draws nothing if begin() returns false.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Only the transform is taken from the state. Changes of the clip are ignored, which is why
    // things drawn outside it are still recorded.
    void updateState(const QPaintEngineState& state) override {
      if (state.state() & DirtyTransform) transform = state.transform();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { shape(transform.mapRect(r)); }
    void drawPath(const QPainterPath& path) override { shape(transform.map(path).boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
      // Shapes are reduced to their bounding rectangle in page coordinates, as only their place is
      // checked.
      shape(transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect());
    }
    void drawRects(const QRectF* rects, int count) override {
      for (int i = 0; i < count; ++i)
        shape(transform.mapRect(rects[i]));
    }
    void drawLines(const QLineF* lines, int count) override {
      for (int i = 0; i < count; ++i) {
        const QLineF l = transform.map(lines[i]);
        // A line may run leftwards or upwards; normalizing keeps the width and height from being
        // negative, which the comparison of top and bottom relies on.
        shape(QRectF(l.p1(), l.p2()).normalized());
      }
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      marks.append(Mark{item.text(), QRectF(transform.map(at), QSizeF(0, 0))});
    }
    Type type() const override { return User; }
    void shape(const QRectF& at) { marks.append(Mark{QStringLiteral("shape"), at}); }

    QTransform transform;
    QList<Mark> marks;
  };
  QSizeF size_;
  // Mutable because paintEngine() is const but must give out a pointer through which painting
  // changes the engine.
  mutable Engine engine_;
};

TEST(DocumentPages, APageDrawsNothingWhereItShowsNothing) {
  const qreal line = lineHeight();
  // A table with nothing but a header row and a border around its cells, so that there are lines
  // to be drawn right at its edges.
  const QString bordered =
      QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
                     "<thead><tr><th>a</th><th>b</th></tr></thead></table>");
  const struct {
    const char* layout;
    QString html;
  } cases[] = {
      // The heading before a table stands right above the header that
      // further pages repeat; its margin reaches into the header's band.
      {"a heading above a repeated header",
       page(lines("p", 1, 2) + QStringLiteral("<p style=\"margin-bottom: 8px\">Heading</p>") +
            table(rows("b", 1, 25), QStringLiteral("<tr><td>Head</td><td>H2</td></tr>")))},
      // A page begun by a page break right under a bordered table: the
      // table's bottom border ends where the page begins.
      {"a page break under a bordered table",
       page(QStringLiteral("<p>First</p>") + bordered +
            QStringLiteral("<p style=\"page-break-before: always\"></p>") +
            QStringLiteral("<p style=\"margin-top: 6pt\">Second</p>") + bordered)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    QTextDocument document;
    document.setHtml(c.html);
    const DocumentPages pages(document, QSizeF(500, 12.5 * line));
    // With a single page there would be no cut, and nothing could spill over it.
    ASSERT_GT(pages.count(), 1);
    for (int i = 0; i < pages.count(); ++i) {
      PageRecord record(QSizeF(500, 12.5 * line));
      {
        // The inner scope ends the painting before the marks are read, and the painter is gone
        // before its device.
        QPainter painter(&record);
        pages.paint(painter, i);
      }
      // Slices are in document coordinates, marks in page coordinates. The page shows its slices
      // one under another from the top, so slices 0..20 and 200..380 become the bands 0..20 and
      // 20..200.
      QList<DocumentPages::Slice> bands; // where the page shows the slices
      qreal y = 0;
      for (const DocumentPages::Slice& s : pages.pages()[i]) {
        bands.append(DocumentPages::Slice{y, y + s.bottom - s.top});
        y += s.bottom - s.top;
      }
      // With no marks the loop below would check nothing and the test would pass on a page that
      // was never painted.
      ASSERT_FALSE(record.marks().isEmpty());
      for (const PageRecord::Mark& m : record.marks()) {
        const bool shown = std::any_of(bands.begin(), bands.end(), [&](const DocumentPages::Slice& band) {
          // A text counts by its baseline: one exactly on a band's top belongs to the line above
          // and is not shown there. A shape has to reach into the band, so a border from 0 to 20
          // is not shown by a band that starts at 20.
          return m.at.height() == 0 ? m.at.top() > band.top && m.at.top() <= band.bottom
                                    : m.at.top() < band.bottom && m.at.bottom() > band.top;
        });
        EXPECT_TRUE(shown) << "page " << i + 1 << ": " << m.what.toStdString() << " at " << m.at.top() << ".."
                           << m.at.bottom();
      }
    }
  }
}

TEST(DocumentPages, ThePrinterGetsEveryPage) {
  QTextDocument document;
  document.setHtml(page(lines("p", 1, 300)));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("pages.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A5));
  DocumentPages::print(document, printer);
  // The expected number comes from the same document cut for the printable area in inches times
  // 96, whatever the printer's own resolution is.
  const int expected =
      DocumentPages(document, printer.pageLayout().paintRect(QPageLayout::Inch).size() * 96).count();
  // A one-page result would not show that the printer was moved on to further pages.
  ASSERT_GT(expected, 1);
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray written = pdf.readAll();
  // Counts the page objects in the PDF. The character after "Page" is part of each pattern,
  // because "/Type /Pages", the node that lists the pages, would otherwise be counted too.
  EXPECT_EQ(written.count("/Type /Page\n") + written.count("/Type /Page\r") + written.count("/Type /Page "),
            expected);
}

} // namespace
