/*
 * Turns a template into the HTML text kept in html_, which each new preview window shows and
 * runMacro rewrites. Calls go in order: connect() first, then openDocument(), then runMacro(),
 * which throws when no document is open. setVisible() may come anywhere after connect(), since the
 * flag is remembered and later steps call updatePreview() themselves. Numbered files in the out
 * folder carry results from one run to the next: one macro run adds to a series, another gathers
 * the series into one document.
 */
#include "platform/widgets/document_office.h"

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/widgets/document_preview.h"

#include <QApplication>
#include <QRegularExpression>
#include <map>

namespace platform {

namespace {

// Wildcards are refused along with path separators because the stem becomes part of a file mask in
// seriesDocuments().
bool isPlainStem(const QString& name) {
  return !name.contains(u'\\') && !name.contains(u'/') && !name.contains(u':') && !name.contains(u'*') &&
         !name.contains(u'?');
}

// The documents of a series in the folder by their numbers.
std::map<int, QString> seriesDocuments(const QString& folder, const QString& stem) {
  // Ordered by number, so document 2 comes before 10, which an order by name would reverse.
  std::map<int, QString> found;
  const QRegularExpression numbered(QStringLiteral("^%1(\\d+)\\.doc$").arg(QRegularExpression::escape(stem)),
                                    QRegularExpression::CaseInsensitiveOption);
  // The mask is wider than the series: for stem "act" it also lets through "act_old.doc", which
  // the expression drops, while "act12.doc" is kept under 12.
  for (const QString& name : files::listFiles(folder, stem + QStringLiteral("*.doc"))) {
    const QRegularExpressionMatch m = numbered.match(name);
    if (m.hasMatch()) found.emplace(m.captured(1).toInt(), name);
  }
  return found;
}

// Gathered pages go inside another document, so their own head and body tags must go. A page with
// no body tag is returned whole, and one with no closing tag is taken to its end.
QString bodyOfPage(const QString& page) {
  static const QRegularExpression open(QStringLiteral("<body[^>]*>"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch start = open.match(page);
  if (!start.hasMatch()) return page;
  const qsizetype from = start.capturedEnd();
  const qsizetype to = page.indexOf(QLatin1String("</body"), from, Qt::CaseInsensitive);
  return page.mid(from, to < 0 ? -1 : to - from);
}

} // namespace

DocumentOffice::DocumentOffice(QString outFolder) : outFolder_(std::move(outFolder)) {
  // File names are appended directly to the folder, so "C:\out" must become "C:\out\".
  if (!outFolder_.isEmpty() && !outFolder_.endsWith(u'\\')) outFolder_ += u'\\';
}

DocumentOffice::~DocumentOffice() = default;

void DocumentOffice::requireConnected() const {
  if (!connected_) throw Error(QStringLiteral("Нет подключения к обработчику документов"));
}

void DocumentOffice::connect() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw Error(QStringLiteral("Обработчик документов не может работать без графического интерфейса"));
  connected_ = true;
}

void DocumentOffice::setVisible(bool visible) {
  requireConnected();
  visible_ = visible;
  if (visible)
    updatePreview();
  else if (preview_)
    preview_->hide();
}

void DocumentOffice::setCaption(const QString& caption) {
  requireConnected();
  caption_ = caption;
  if (preview_) preview_->setWindowTitle(title());
}

void DocumentOffice::openDocument(const QString& winPath) {
  requireConnected();
  // Loaded into a local first: if loading throws, the earlier document and its text stay in place.
  DocumentTemplate opened = DocumentTemplate::load(winPath);
  html_ = opened.text();
  document_ = std::move(opened);
  updatePreview();
}

void DocumentOffice::runMacro(const QString& name) {
  requireConnected();
  if (!document_) throw Error(QStringLiteral("Нет открытого документа"));
  if (!document_->hasMacro(name))
    throw Error(QStringLiteral("В документе %1 нет макроса %2").arg(document_->fileName(), name));
  QString filled = document_->fill(outFolder_);
  const QString saveName = document_->saveName();
  if (!saveName.isEmpty()) {
    if (saveName.contains(u'\\') || saveName.contains(u'/') || saveName.contains(u':'))
      throw Error(QStringLiteral("Шаблон %1: недопустимое имя документа \"%2\"")
                      .arg(document_->fileName(), saveName));
    // Written before gathering, so this file holds the filled text without the gathered pages; the
    // series copy below includes them.
    files::saveFileAtomic(outFolder_ + saveName, toCp1251(filled));
  }
  const QString series = document_->seriesName();
  const QString gather = document_->gatherName();
  for (const QString& stem : {series, gather})
    if (!stem.isEmpty() && !isPlainStem(stem))
      throw Error(QStringLiteral("Шаблон %1: недопустимое имя серии документов \"%2\"")
                      .arg(document_->fileName(), stem));
  // Gathering comes before the series save, so a template that uses one stem for both does not
  // gather the document it is about to add.
  if (!gather.isEmpty()) {
    QStringList pages;
    for (const auto& [number, name] : seriesDocuments(outFolder_, gather))
      pages << bodyOfPage(fromCp1251(files::readFile(outFolder_ + name)));
    filled.replace(QLatin1String("<!--gathered-->"),
                   pages.join(QLatin1String("<p style=\"page-break-before: always\"></p>\n")));
  }
  if (!series.isEmpty()) {
    const std::map<int, QString> saved = seriesDocuments(outFolder_, series);
    // One past the highest number, gaps left alone: 1, 2 and 7 give 8.
    const int next = saved.empty() ? 1 : saved.rbegin()->first + 1;
    files::saveFileAtomic(outFolder_ + series + QString::number(next) + QStringLiteral(".doc"),
                          toCp1251(filled));
  }
  // Reached after every save has succeeded; an error above leaves the previous text and preview.
  html_ = std::move(filled);
  updatePreview();
}

void DocumentOffice::disconnect() {
  requireConnected();
  connected_ = false;
}

DocumentPreview* DocumentOffice::preview() const {
  return preview_.data();
}

// With document "act.doc" and caption "May" the title is "act.doc - May"; either one stands alone
// when the other is missing.
QString DocumentOffice::title() const {
  if (!document_) return caption_;
  return caption_.isEmpty() ? document_->fileName()
                            : QStringLiteral("%1 - %2").arg(document_->fileName(), caption_);
}

void DocumentOffice::updatePreview() {
  if (!visible_ || !document_) return;
  if (preview_) preview_->close(); // shows the document as it stands now
  // "act.doc" suggests "act.pdf"; a name without a dot is kept whole and gets the extension added.
  QString pdfName = document_->fileName();
  pdfName = pdfName.left(pdfName.lastIndexOf(u'.')) + QStringLiteral(".pdf");
  preview_ = new DocumentPreview(html_, document_->landscape(), title(), pdfName);
  preview_->showInFront(DocumentPreview::preferredSize());
}

// An office object keeps the folder it was created with, so a changed setting reaches the next
// object the factory makes.
void installDocumentEngine(std::function<QString()> outFolder) {
  setOfficeFactory([outFolder = std::move(outFolder)]() -> std::unique_ptr<OfficeApplication> {
    return std::make_unique<DocumentOffice>(outFolder());
  });
}

} // namespace platform
