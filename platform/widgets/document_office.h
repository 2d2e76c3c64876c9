#pragma once
// The office application of this program: our own document engine. "Opening"
// a document reads a template of the documents folder; its macro "list_print"
// fills the template from the texts of the out folder and, when the template
// declares a name, saves the filled document there; "visible" shows the
// document in a preview window from which the operator prints it. The preview
// belongs to the operator: it outlives the application object.
#include "platform/core/office.h"
#include "platform/widgets/document_template.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

class DocumentPreview;

class DocumentOffice : public OfficeApplication {
public:
  // outFolder: the Windows folder of the texts the templates read and of the
  // documents they save.
  explicit DocumentOffice(QString outFolder);
  ~DocumentOffice() override;

  void connect() override;
  void setVisible(bool visible) override;
  void setCaption(const QString& caption) override;
  void openDocument(const QString& winPath) override;
  void runMacro(const QString& name) override;
  void disconnect() override;

  // The document as it stands: the opened template, filled once its macro ran.
  const QString& documentHtml() const { return html_; }
  // The preview window while it is open.
  DocumentPreview* preview() const;

private:
  void requireConnected() const;
  void updatePreview();
  QString title() const;

  QString outFolder_;
  bool connected_ = false;
  bool visible_ = false;
  QString caption_;
  std::optional<DocumentTemplate> document_;
  QString html_;
  QPointer<DocumentPreview> preview_;
};

// Makes the document engine the program's office application; outFolder is
// asked at each run (the out folder of the current settings).
void installDocumentEngine(std::function<QString()> outFolder);

} // namespace platform
