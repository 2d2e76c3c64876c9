/*
 * Keeps one QTextDocument and hands it to DocumentPages::print for the preview, the paper print
 * and the PDF, so the same cutting rules serve all three. The preview widget holds no document of
 * its own: it asks for pages through paintRequested, which leads to paintPages. The PDF path goes
 * past the widget and the printer and writes through its own QPdfWriter. Both devices start from
 * the layout that pageLayout returns.
 */
#include "platform/widgets/document_preview.h"

#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/widgets/document_pages.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>

namespace platform {

namespace {
// Margins run left, top, right, bottom and keep their sides when the page is turned: the text is
// 210 - 20 - 10 = 180 mm wide in portrait and 297 - 30 = 267 mm in landscape.
QPageLayout pageLayout(bool landscape) {
  return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(20, 15, 10, 15), QPageLayout::Millimeter);
}
void setUpPage(QPrinter& printer, bool landscape) {
  const QPageLayout layout = pageLayout(landscape);
  printer.setPageSize(layout.pageSize());
  printer.setPageOrientation(layout.orientation());
  printer.setPageMargins(layout.margins(), layout.units());
}
// The page's printable area in pixels of 96 to the inch, as text documents
// lay out when they print.
QSizeF textArea(const QPageLayout& layout) {
  // Portrait: 180 mm / 25.4 * 96 gives about 680 pixels; landscape: 267 mm gives about 1009.
  return layout.paintRect(QPageLayout::Inch).size() * 96.0;
}
// Lays the document out on the printable area of the page, so that the page
// margins are the printer's, and cuts it into pages by the document's rules.
void printOn(QTextDocument& document, QPrinter& printer) {
  DocumentPages::print(document, printer);
}
} // namespace

DocumentPreview::DocumentPreview(const QString& html, bool landscape, const QString& title,
                                 const QString& pdfName, QWidget* parent)
    : DocumentWindow(parent), document_(new QTextDocument(this)),
      printer_(new QPrinter(QPrinter::HighResolution)), landscape_(landscape), pdfName_(pdfName) {
  setWindowTitle(title);
  document_->setHtml(html);
  setUpPage(*printer_, landscape);
  pages_ = new QPrintPreviewWidget(printer_, this);
  // Must be connected before updatePreview() below, which emits this signal at once; otherwise the
  // first preview has no pages.
  connect(pages_, &QPrintPreviewWidget::paintRequested, this,
          platform::guarded(this, &DocumentPreview::paintPages, title));
  setCentralWidget(pages_);

  QToolBar* bar = addToolBar(QStringLiteral("Документ"));
  bar->setMovable(false);
  bar->addAction(QStringLiteral("Печать..."), this,
                 platform::guarded(this, &DocumentPreview::printDocument, QStringLiteral("Печать документа")))
      ->setShortcut(QKeySequence::Print);
  bar->addAction(
         QStringLiteral("Сохранить в PDF..."), this,
         platform::guarded(this, &DocumentPreview::askAndSavePdf, QStringLiteral("Сохранение документа")))
      ->setShortcut(QKeySequence::Save);
  bar->addSeparator();
  bar->addAction(QStringLiteral("Крупнее"), pages_,
                 [this, title] { platform::runGuarded(title, [this] { pages_->zoomIn(); }); })
      ->setShortcut(QKeySequence::ZoomIn);
  bar->addAction(QStringLiteral("Мельче"), pages_,
                 [this, title] { platform::runGuarded(title, [this] { pages_->zoomOut(); }); })
      ->setShortcut(QKeySequence::ZoomOut);
  bar->addAction(QStringLiteral("По ширине"), pages_, &QPrintPreviewWidget::fitToWidth);
  bar->addAction(QStringLiteral("Страница целиком"), pages_, &QPrintPreviewWidget::fitInView);
  bar->addSeparator();
  bar->addAction(QStringLiteral("Закрыть"), this, &QWidget::close);

  resize(preferredSize());
  // Builds the pages now, so pageCount() can answer before the window is shown.
  pages_->updatePreview();
  pages_->fitToWidth();
}

double DocumentPreview::textWidth(bool landscape) {
  return textArea(pageLayout(landscape)).width();
}

DocumentPreview::~DocumentPreview() {
  // QPrinter is not a QObject and has no parent to free it, unlike the document and the preview
  // widget.
  delete printer_;
}

int DocumentPreview::pageCount() const {
  // Counts the pages of the last generated preview; nothing is laid out again here.
  return pages_->pageCount();
}

void DocumentPreview::paintPages(QPrinter* printer) {
  printOn(*document_, *printer);
}

void DocumentPreview::printDocument() {
  QPrintDialog dialog(printer_, this);
  dialog.setWindowTitle(QStringLiteral("Печать документа"));
  // The dialog changes printer_ itself, and print() emits paintRequested for it, so paintPages
  // lays the document out anew with the chosen settings. Cancelling prints nothing.
  if (dialog.exec() == QDialog::Accepted) pages_->print();
}

void DocumentPreview::savePdf(const QString& hostPath) const {
  // The printer says nothing of a write that failed, so the document is made
  // in memory and saved whole: a failed save leaves the old file as it was.
  QBuffer pdfBytes;
  pdfBytes.open(QIODevice::WriteOnly);
  {
    // The inner block destroys the writer before the buffer is read, so the PDF is finished by
    // then.
    QPdfWriter pdf(&pdfBytes);
    pdf.setResolution(1200); // as a printer of high resolution makes it
    // Taken from landscape_ and not from printer_, so choices made in the print dialog don't alter
    // the PDF.
    pdf.setPageLayout(pageLayout(landscape_));
    DocumentPages::print(*document_, pdf);
  }
  QString why;
  if (pdfBytes.data().isEmpty()) why = QStringLiteral("документ не сформирован");
  // An empty result skips replaceWholeFile through the short circuit, so an existing file is not
  // overwritten with nothing.
  if (!why.isEmpty() || !replaceWholeFile(hostPath, pdfBytes.data(), why))
    throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(hostPath, why));
}

void DocumentPreview::askAndSavePdf() {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить документ в PDF"),
                                   QDir::home().filePath(pdfName_), QStringLiteral("Документ PDF (*.pdf)"));
  // The dialog returns an empty path when cancelled.
  if (path.isEmpty()) return;
  try {
    savePdf(path);
  } catch (const Error& e) {
    // Shows a failed save here, so the window stays open for another try; other exceptions pass on
    // to the guarded wrapper set in the constructor.
    QMessageBox::warning(this, QStringLiteral("Сохранение документа"), e.message());
  }
}

} // namespace platform
