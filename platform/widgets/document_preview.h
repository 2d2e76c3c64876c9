#pragma once
// The window in which a filled document is shown as its printed pages; from it
// the operator prints the document or saves it as a PDF file. The window owns
// its copy of the document and deletes itself when closed; no modal form
// blocks it (platform/widgets/document_window.h).
#include "platform/widgets/document_window.h"

#include <QString>

class QPrinter;
class QPrintPreviewWidget;
class QTextDocument;

namespace platform {

class DocumentPreview : public DocumentWindow {
  Q_OBJECT
public:
  // pdfName: the file name the save dialog offers ("prop_gd.pdf").
  DocumentPreview(const QString& html, bool landscape, const QString& title, const QString& pdfName,
                  QWidget* parent = nullptr);
  ~DocumentPreview() override;

  // The size the window asks for when there is room for it.
  static QSize preferredSize() { return {900, 1000}; }
  // The width a document's text has on the page, in pixels of 96 to the inch.
  static double textWidth(bool landscape);

  int pageCount() const;
  // Writes the document as a PDF file at a host path; throws platform::Error
  // when the file cannot be written.
  void savePdf(const QString& hostPath) const;

private:
  void printDocument();
  void askAndSavePdf();
  void paintPages(QPrinter* printer);

  QTextDocument* document_;
  QPrinter* printer_;
  QPrintPreviewWidget* pages_;
  bool landscape_;
  QString pdfName_;
};

} // namespace platform
