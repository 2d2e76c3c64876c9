/*
 * Prints the member lists of two referendum groups and the party members of the proportional list
 * through Word templates. The group prints differ only in data and share printGroupMembers.
 * PrintPartyMembers has its own body, since it either exports a filtered table or cuts down a text
 * that a medium brought in. Two separate flags steer the steps: exporting() follows the mark in
 * the context, commissionMode() the engine's flag.
 */
#include "printing/memberprints.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace printing {

namespace {

// The fixed name of the list text: it stands in for the [out] name when nothing is exported, and
// in commission mode it is the text that gets filtered.
const QString kPartyList = QStringLiteral("kand_pr.txt");

// A referendum group: its member table, header table, texts and document.
struct GroupPrint {
  // `members` is copied to the sort folder and sorted there, while `header` is read straight from
  // the actual folder.
  QString members;
  QString header;
  OutFileKey membersKey;
  ActionCode membersCode;
  OutFileKey headerKey;
  ActionCode headerCode;
  QStringList copies;
  ActionCode record;
  QString label;
  QString emptyHeader;
  QString templateName;
};

// Nothing is rebuilt: the member table is taken as it stands in the actual folder. The copy and
// the sort run even when no text is exported.
void printGroupMembers(const PrintContext& context, const GroupPrint& print) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  QString membersName, headerName;
  // Both names are read before the first copy, so a bad one stops the print with the out folder
  // unchanged.
  if (frame.exporting()) {
    membersName = frame.outName(print.membersKey);
    headerName = frame.outName(print.headerKey);
  }
  frame.handoffCopies(print.copies);
  frame.copyToSortFolder(print.members);
  frame.sortInSortFolder(print.members, QStringLiteral("reflist.dbf"), {QStringLiteral("LNUM")});
  if (frame.exporting()) {
    frame.exportTable(print.membersCode, membersName, frame.sortedPath(print.members));
    frame.exportTable(print.headerCode, headerName, frame.actualPath(print.header));
  }
  frame.journal(print.record, PrintFrame::documentLabel(print.label));
  // The frame's headerCheck does not fit here, because it tests "confname" of the association's or
  // candidate's table; a group's record counts as filled by "diasg". The print is already
  // journalled when the box appears.
  if (!frame.commissionMode() &&
      !engine.IsFirstRecordFieldFilled(frame.actualPath(print.header), QStringLiteral("diasg"))) {
    platform::tell(print.emptyHeader);
    return;
  }
  frame.runTemplate(print.templateName);
}

} // namespace

// Hands over two files more than the agitation group does, subjects.ini and subjectsrod.ini. The
// label and the template are the same document.
void PrintSubgroupMembers(const PrintContext& context) {
  printGroupMembers(context,
                    {QStringLiteral("rsg_reflist.dbf"),
                     QStringLiteral("unionref_rsg.dbf"),
                     OutFileKey::ReflistRsg,
                     ActionCode::SubgroupMembersTextWritten,
                     OutFileKey::UnionrefRsg,
                     ActionCode::SubgroupRecordTextWritten,
                     {QStringLiteral("settings.ini"), QStringLiteral("code.ini"), QStringLiteral("sub.txt"),
                      QStringLiteral("subjects.ini"), QStringLiteral("subjectsrod.ini")},
                     ActionCode::SubgroupMembersPrinted,
                     QStringLiteral("members_irpg.doc"),
                     QStringLiteral("НЕ заполнен файл сведений о региональной подгруппе"),
                     QStringLiteral("members_irpg.doc")});
}

// The journal names members_ag.doc while members_iag.doc is the template opened, so a change to
// one does not carry over to the other.
void PrintAgitationMembers(const PrintContext& context) {
  printGroupMembers(context,
                    {QStringLiteral("iag_reflist.dbf"),
                     QStringLiteral("unionref_iag.dbf"),
                     OutFileKey::ReflistIag,
                     ActionCode::AgitationMembersTextWritten,
                     OutFileKey::UnionrefIag,
                     ActionCode::AgitationRecordTextWritten,
                     {QStringLiteral("settings.ini"), QStringLiteral("code.ini"), QStringLiteral("sub.txt")},
                     ActionCode::AgitationMembersPrinted,
                     QStringLiteral("members_ag.doc"),
                     QStringLiteral("НЕ заполнен файл сведений об агитационной группе"),
                     QStringLiteral("members_iag.doc")});
}

// `federal` chooses the template and adds the level test near the end; the data steps are the same
// for both documents.
void PrintPartyMembers(const PrintContext& context, bool federal) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  const QString templateName = federal ? QStringLiteral("ppmem_gd.doc") : QStringLiteral("ppmem.doc");
  const auto [members, association, groups] =
      frame.exportNames({OutFileKey::Pmembers, OutFileKey::Union, OutFileKey::Groups});
  const QString list = frame.exporting() ? members : kPartyList;

  engine.RebuildProportionalList();
  const int urovproved = CampaignSettings::of(engine).urovproved();
  frame.handoffCopies({QStringLiteral("settings.ini"), QStringLiteral("code.ini")});
  if (frame.exporting()) {
    // The memo file goes along: the export reads the copy whole.
    frame.copyToSortFolder(QStringLiteral("plist.dbf"));
    // Sorts from the clean template straight through the engine, because sortInSortFolder passes
    // no filter. Only rows with PMEMBER='1' reach the sort folder's table, so the exported list
    // text holds party members alone.
    engine.SortTable(engine.PathOf(QStringLiteral("c"), QStringLiteral("plist.dbf")),
                     frame.sortedPath(QStringLiteral("plist.dbf")),
                     {QStringLiteral("RGNUM"), QStringLiteral("LNUM")}, {QStringLiteral("PMEMBER='1'")});
    frame.exportAssociationTexts(members, association, groups);
  }
  if (frame.commissionMode()) {
    // The medium's whole list is kept once; every print filters it again.
    const QString kept = frame.outPath(PrintFrame::keptCopyName(kPartyList));
    // A missing kand_pr.txt stops the print here, whereas PrintFrame::keptCopy would pass over it.
    // The whole list is kept as kand_pr_s.txt, from which PrintProportionalList restores it.
    if (!platform::files::fileExists(kept)) CopyOrNotCopied(frame.outPath(kPartyList), kept);
    // Reads the kept copy and writes the text. Filtering the text in place would lose the other
    // persons' lines for later prints.
    if (!engine.FilterPartyMemberLines(kept, frame.outPath(kPartyList)))
      throw NotWrittenError(frame.outPath(kPartyList));
  }
  frame.journal(ActionCode::PartyMembersPrinted, frame.templatePath(templateName));
  if (!frame.headerCheck(HeaderRecord::Association)) return;
  // Ends without a box when the campaign's level is not 1. By then the texts are written and the
  // print is journalled.
  if (federal && urovproved != 1) return;
  frame.printForm(list, &tdbengine::TransformProportionalListText);
  frame.runTemplate(templateName);
}

} // namespace printing
