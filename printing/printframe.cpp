/*
 * Supplies the steps from which the prints are put together: paths, copies, sorting, text export,
 * journal, header check, print form and the template run. A frame keeps no progress of its own, so
 * the steps meet only in files: tables pass from the actual to the sort folder, texts are written
 * from them into the out folder, and the template's macro reads them there. The caller therefore
 * has to keep the order. Failed copies and writers become platform::Error, which ends the command
 * before the template.
 */
#include "printing/printframe.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/textfile.h"

namespace printing {

namespace {

// PathOf takes a folder code. Those used here are "o" out, "a" actual, "s" sort, "c" clean
// templates, "l" list, "t" temporary and "d" documents.
const QString kOut = QStringLiteral("o");

} // namespace

// Builds the error and leaves the throw to the caller. The two-argument arg() fills both places in
// one pass, so a "%2" inside the path is not taken for a place marker. Without a known reason the
// message names the path alone.
platform::Error NotWrittenError(const QString& path) {
  const QString why = platform::textWriteFailure(path);
  return platform::Error(QStringLiteral("Не удалось записать файл %1%2. Документ не сформирован.")
                             .arg(path, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

platform::Error NotCopiedError(const QString& from, const QString& to, const QString& why) {
  return platform::Error(platform::files::copyFailureText(from, to, why) +
                         QStringLiteral(". Документ не сформирован."));
}

// Makes no check for the source, so use it where the file has to exist; PrintFrame::copyFile is
// the form that lets a missing source pass.
void CopyOrNotCopied(const QString& from, const QString& to) {
  if (QString why; !platform::files::copyFile(from, to, &why)) throw NotCopiedError(from, to, why);
}

// Keeps a reference to the engine, which must outlive the frame, and its own copy of the mark.
PrintFrame::PrintFrame(const PrintContext& context)
    : engine_(context.Engine), main_(context.MainIniPath), commissionMark_(context.CommissionMark) {}

// Read from the engine at each call, while the mark behind exporting() is fixed when the frame is
// made. The two are independent, so a step must test the one it means.
bool PrintFrame::commissionMode() const {
  return engine_.CommissionMode;
}

QString PrintFrame::outName(OutFileKey key, OutFileReader reader) const {
  return main_.outFileName(key, reader);
}

bool PrintFrame::outFolderReady() const {
  return engine_.OutFolderReady(tdbengine::OutFolderUse::Filled, QStringLiteral("Документ не сформирован."));
}

QString PrintFrame::outPath(const QString& name) const {
  return engine_.PathOf(kOut, name);
}

QString PrintFrame::templatePath(const QString& templateName) const {
  return engine_.PathOf(QStringLiteral("d"), templateName);
}

// Only composes text for the journal; the path is not looked up or opened.
QString PrintFrame::documentLabel(const QString& documentName) {
  return QStringLiteral("c:\\Pelvorn\\base\\docs\\") + documentName;
}

// A missing source is no failure: the target keeps what it had. A copy that
// fails although the source is there would leave an old file to be printed as
// new, so it stops the command.
void PrintFrame::copyFile(const QString& from, const QString& to) const {
  if (!platform::files::fileExists(from)) return;
  CopyOrNotCopied(from, to);
}

void PrintFrame::handoffCopies(const QStringList& names) const {
  for (const QString& name : names)
    copyFile(engine_.PathOf(QStringLiteral("l"), name), outPath(name));
}

void PrintFrame::copyToSortFolder(const QString& tableName) const {
  const QString from = engine_.PathOf(QStringLiteral("a"), tableName);
  const QString to = engine_.PathOf(QStringLiteral("s"), tableName);
  if (!platform::files::fileExists(from)) return;
  try {
    tablefiles::copyTable(from, to);
  } catch (const platform::Error& e) {
    // Its text names the file that failed and why.
    throw platform::Error(e.message() + QStringLiteral(". Документ не сформирован."));
  }
}

// The empty last argument means no row filter. Call it after copyToSortFolder, as it works on the
// table already in the sort folder.
void PrintFrame::sortInSortFolder(const QString& tableName, const QString& cleanTemplate,
                                  const QStringList& order) const {
  engine_.SortTable(engine_.PathOf(QStringLiteral("c"), cleanTemplate),
                    engine_.PathOf(QStringLiteral("s"), tableName), order, {});
}

// The sub-list's own name also serves as the name of its clean template. There is no test for a
// missing source as in copyToSortFolder, so the copy is always attempted.
void PrintFrame::sortWorkingListByName(const QString& tableName) const {
  tablefiles::copyTable(engine_.PathOf(QStringLiteral("t"), tableName), sortedPath(tableName));
  sortInSortFolder(tableName, tableName,
                   {QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"), QStringLiteral("MID_NAME"),
                    QStringLiteral("DATE_BIRTH")});
}

// The record is made before the writer runs, so a text that then fails is in the journal too.
void PrintFrame::exportText(ActionCode code, const QString& name, const TextWriter& writer) const {
  journal(code, name);
  writeText(name, writer);
}

void PrintFrame::writeText(const QString& name, const TextWriter& writer) const {
  const QString path = outPath(name);
  if (!writer(path)) throw NotWrittenError(path);
}

void PrintFrame::exportTable(ActionCode code, const QString& name, const QString& tablePath) const {
  // Captures tablePath by reference, which holds because exportText calls the writer before it
  // returns.
  exportText(code, name, [this, &tablePath](const QString& path) {
    return engine_.ExportTable(path, tablePath, tdbengine::TextValues::Printed);
  });
}

void PrintFrame::exportAssociationTexts(const QString& list, const QString& association,
                                        const QString& groups, const QString& listTable) const {
  // The list comes from the sort folder, so the caller must have copied listTable there first; the
  // association's record is read from the actual folder.
  exportTable(ActionCode::ProportionalListTextWritten, list, sortedPath(listTable));
  exportAssociationAndGroups(association, groups);
}

void PrintFrame::exportAssociationAndGroups(const QString& association, const QString& groups) const {
  exportTable(ActionCode::AssociationTextWritten, association, actualPath(QStringLiteral("union.dbf")));
  exportText(ActionCode::GroupsTextWritten, groups, [this](const QString& path) {
    return engine_.WriteRegionalGroupsText(path, tdbengine::TextValues::Printed);
  });
}

QString PrintFrame::actualPath(const QString& table) const {
  return engine_.PathOf(QStringLiteral("a"), table);
}

QString PrintFrame::sortedPath(const QString& table) const {
  return engine_.PathOf(QStringLiteral("s"), table);
}

QString PrintFrame::keptCopyName(const QString& name) {
  // The suffix goes before the last dot: in "kand_pr.txt" the dot is at 7, giving "kand_pr" + "_s"
  // + ".txt". "a.b.txt" becomes "a.b_s.txt", and a name without a dot just gets "_s" at its end.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return name + QStringLiteral("_s");
  return name.left(dot) + QStringLiteral("_s") + name.mid(dot);
}

// Without a kept copy nothing happens and the text stays as it is.
void PrintFrame::restoreKeptCopy(const QString& name) const {
  copyFile(outPath(keptCopyName(name)), outPath(name));
}

QString PrintFrame::keptCopy(const QString& name) const {
  const QString kept = outPath(keptCopyName(name));
  // An existing kept copy is never overwritten, since the text may by then be cut to one person.
  // When the text is missing as well, the copy is skipped and the returned path names no file.
  if (!platform::files::fileExists(kept)) copyFile(outPath(name), kept);
  return kept;
}

void PrintFrame::cutFromKeptCopy(const QString& name,
                                 bool (tdbengine::*filter)(const QString&, const QString&, const QString&),
                                 const QString& lineKey) const {
  // The filter reads the kept copy and writes the text, so successive cuts for different persons
  // each start from the full set of lines.
  if (!(engine_.*filter)(keptCopy(name), outPath(name), lineKey)) throw NotWrittenError(outPath(name));
}

void PrintFrame::cutFromKeptCopy(const QString& name, const QStringList& personKeys) const {
  if (!engine_.FilterPropertyLinesByPerson(keptCopy(name), outPath(name), personKeys))
    throw NotWrittenError(outPath(name));
}

void PrintFrame::journal(ActionCode code, const QString& target) const {
  // An engine without a journal prints all the same; the record is simply left out.
  if (engine_.Journal) engine_.Journal->WriteAction(code, target, engine_.OperatorName);
}

bool PrintFrame::headerCheck(HeaderRecord record) const {
  // Returns before any table is read, so commission mode does not depend on the local header
  // tables.
  if (commissionMode()) return true;
  const bool association = record == HeaderRecord::Association;
  const QString table = association ? QStringLiteral("union.dbf") : QStringLiteral("pres.dbf");
  if (engine_.IsFirstRecordFieldFilled(engine_.PathOf(QStringLiteral("a"), table),
                                       QStringLiteral("confname")))
    return true;
  platform::tell(association ? QStringLiteral("НЕ заполнен файл сведений об избирательном объединении")
                             : QStringLiteral("НЕ заполнен файл сведений о кандидате на должность"));
  return false;
}

// The transform writes to a second file, "m_kand_pr.txt" for "kand_pr.txt", so that it does not
// overwrite the text it is reading. A reported failure throws before the copy replaces the list
// text. In commission mode neither file is touched.
void PrintFrame::printForm(const QString& listName, TextTransform transform) const {
  if (commissionMode()) return;
  const QString list = outPath(listName);
  const QString printed = outPath(QStringLiteral("m_") + listName);
  if (!(engine_.*transform)(list, printed)) throw NotWrittenError(printed);
  CopyOrNotCopied(printed, list);
}

// Takes the bare template name and adds the documents folder. Call it last, when the out folder's
// files have their final form.
void PrintFrame::runTemplate(const QString& templateName) const {
  engine_.RunWordMacro(templatePath(templateName), 1, 0, 1);
}

} // namespace printing
