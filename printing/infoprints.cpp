/*
 * Prints information on the candidates of a list, or on one candidate, by putting data files in
 * place and running a document template. The public functions only choose parameters;
 * printListInformation and printCandidateInformation do the work through a PrintFrame. Both keep
 * one order: out folder check, file names, handed-off copies, exports, journal, header check,
 * template. When the frame is not exporting, the texts are skipped and the template still runs.
 */
#include "printing/infoprints.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"

#include <optional>

namespace printing {

namespace {

// The additional information on the candidates of one list.
struct ListInformationPrint {
  QString table; // the flat list, copied to the sort folder and sorted there
  QStringList order;
  OutFileKey listKey;
  OutFileReader reader; // whose default the list text's name takes
  ActionCode listCode;
  // The journal code, the same for both documents.
  ActionCode record;
  QString candidateDocument, associationDocument; // vtype 0 and 1
  // vtype 1 restores the full list text of a medium after prints of single
  // persons.
  bool restoresListText;
};

void printListInformation(const PrintContext& context, const ListInformationPrint& print) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  const int vtype = CampaignSettings::of(engine).vtype();
  // Both stay empty when nothing is exported. The header name is filled for vtype 0 or 1 only, the
  // two cases that use it below.
  QString list, header;
  if (frame.exporting()) {
    list = frame.outName(print.listKey, print.reader);
    if (vtype == 0) header = frame.outName(OutFileKey::Pres);
    if (vtype == 1) header = frame.outName(OutFileKey::Union);
  }

  frame.handoffCopies(
      {QStringLiteral("settings.ini"), QStringLiteral("code.ini"), QStringLiteral("sub.txt")});
  // The copy must come first: the sort then works on it, and the flat list in the actual folder
  // keeps its order.
  frame.copyToSortFolder(print.table);
  frame.sortInSortFolder(print.table, QStringLiteral("plist.dbf"), print.order);
  // Has to follow the sort, since the text is taken from the sorted copy.
  if (frame.exporting())
    frame.exportTable(print.listCode, list, engine.PathOf(QStringLiteral("s"), print.table));

  // The vtype is tested only here, so a campaign of another kind has already had its list copied,
  // sorted and, when exporting, written out, but gets no journal entry.
  if (vtype == 0) {
    if (frame.exporting())
      frame.exportTable(ActionCode::CandidateHeaderTextWritten, header,
                        frame.actualPath(QStringLiteral("pres.dbf")));
    // Journalled before the header check, so a print that stops at the check has its entry all the
    // same.
    frame.journal(print.record, PrintFrame::documentLabel(print.candidateDocument));
    if (!frame.headerCheck(HeaderRecord::Candidate)) return;
    frame.runTemplate(print.candidateDocument);
  } else if (vtype == 1) {
    if (frame.exporting())
      frame.exportTable(ActionCode::AssociationTextWritten, header,
                        frame.actualPath(QStringLiteral("union.dbf")));
    // Only the proportional print sets the flag; the district print goes straight on to the
    // journal.
    if (print.restoresListText && frame.commissionMode())
      frame.restoreKeptCopy(QStringLiteral("kand_pr.txt"));
    frame.journal(print.record, PrintFrame::documentLabel(print.associationDocument));
    if (!frame.headerCheck(HeaderRecord::Association)) return;
    frame.runTemplate(print.associationDocument);
  }
  // Another kind of campaign has no such document: the command ends quietly.
}

// The candidate's information: the card's persons and the nomination text.
void printCandidateInformation(const PrintContext& context, const QStringList& copies,
                               std::optional<ActionCode> record, const QString& document) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  // The names come back in the order of the keys, so the two lists must be changed together.
  const auto [pres, nomination] = frame.exportNames({OutFileKey::Pres, OutFileKey::UnionGl});

  frame.handoffCopies(copies);
  if (frame.exporting()) {
    // The frame supplies the path; the lambda writes the text there and hands back the engine's
    // result.
    frame.exportText(ActionCode::CandidateHeaderTextWritten, pres, [&](const QString& path) {
      return engine.ExportTablePlain(path, frame.actualPath(QStringLiteral("jlist.dbf")),
                                     tdbengine::TextValues::Printed);
    });
    frame.exportText(ActionCode::CandidateCardPersonsTextWritten, nomination, [&engine](const QString& path) {
      return engine.WriteNominationText(path, tdbengine::TextValues::Printed);
    });
  }
  // An empty record means that the print leaves no journal entry; jcand.doc is printed that way.
  if (record) frame.journal(*record, PrintFrame::documentLabel(document));
  if (!frame.headerCheck(HeaderRecord::Candidate)) return;
  frame.runTemplate(document);
}

} // namespace

// The braces fill ListInformationPrint by position, so a field added to the struct needs its value
// at the same place here and in PrintDistrictListInformation.
void PrintProportionalListInformation(const PrintContext& context) {
  printListInformation(context, {QStringLiteral("plist.dbf"),
                                 {QStringLiteral("RGNUM"), QStringLiteral("LNUM")},
                                 OutFileKey::Prop,
                                 OutFileReader::N30Click,
                                 ActionCode::ProportionalListTextWritten,
                                 ActionCode::ProportionalInfoPrinted,
                                 QStringLiteral("dopp_p.doc"),
                                 QStringLiteral("dopp_gd.doc"),
                                 true});
}

void PrintDistrictListInformation(const PrintContext& context) {
  printListInformation(context, {QStringLiteral("mlist.dbf"),
                                 {QStringLiteral("OTYPE"), QStringLiteral("ONUM")},
                                 OutFileKey::Mazh,
                                 OutFileReader::N43Click,
                                 ActionCode::DistrictListTextWritten,
                                 ActionCode::DistrictInfoPrinted,
                                 QStringLiteral("dopm_p.doc"),
                                 QStringLiteral("dopm_gd.doc"),
                                 false});
}

void PrintCandidateInformation(const PrintContext& context) {
  printCandidateInformation(context, {QStringLiteral("settings.ini"), QStringLiteral("code.ini")},
                            std::nullopt, QStringLiteral("jcand.doc"));
}

// Differs from PrintCandidateInformation in three things: sub.txt is handed off too, the print is
// journalled, and the document is dopj.doc.
void PrintCandidateAdditionalInformation(const PrintContext& context) {
  printCandidateInformation(
      context, {QStringLiteral("settings.ini"), QStringLiteral("code.ini"), QStringLiteral("sub.txt")},
      ActionCode::CandidateInfoPrinted, QStringLiteral("dopj.doc"));
}

} // namespace printing
