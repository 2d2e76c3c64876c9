/*
 * Runs the list prints of a campaign: each rebuilds or copies its tables, leaves the texts a Word
 * template reads in the out folder, and then has the engine run that template. The four prints of
 * representatives and trusted persons share printPersonsList and pass it their tables, codes and
 * templates as data, while the proportional list, the district list and the regional groups have
 * bodies of their own. In every print the out folder check comes first, the [out] names are read
 * before anything is written, and the template runs last, because its macro reads what the earlier
 * steps left. State passes between the steps through files and tables, not through variables.
 */
#include "printing/listprints.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include <optional>

namespace printing {

namespace {

// Names looked up in the list folder and copied under the same name to the out folder; one that is
// missing there is skipped, and the out folder keeps what it had.
const QStringList kConfigCopies{QStringLiteral("settings.ini"), QStringLiteral("code.ini")};
const QStringList kConfigAndSubjects{QStringLiteral("settings.ini"), QStringLiteral("code.ini"),
                                     QStringLiteral("sub.txt")};

// The value chooses the branch in printPersonsList: 0 takes the candidate's, 1 the association's,
// and any other value takes none.
int campaignVtype(const PrintFrame& frame) {
  return CampaignSettings::of(frame.engine()).vtype();
}

void writeOptionFile(const QString& path, bool on) {
  platform::files::saveFileAtomic(path, on ? QByteArray("1") : QByteArray("0"));
}

// The part of a persons list print that one kind of nominating body takes:
// its texts, its print record, its header check, the print form and the
// template.
struct Branch {
  ActionCode record;
  // Made by documentLabel, so it is a fixed path that may differ from the template opened:
  // "upol_p.doc" is journalled while "upol_p07.doc" runs.
  QString label; // target of the print record
  HeaderRecord header;
  TextTransform transform;
  QString templateName;
};

// A print of representatives or trusted persons.
struct PersonsListPrint {
  QString table; // the flat list of the actual folder
  // A member pointer, so the shared body can rebuild a different flat list for each print; it must
  // fill the same table that `table` names.
  void (tdbengine::*rebuild)();
  QStringList order; // the sort-folder copy's order; empty: as rebuilt
  OutFileKey listKey;
  ActionCode listCode;
  // A branch left empty means that this kind of campaign has no such document. The command then
  // still writes the list text and ends before the print record and the template.
  std::optional<Branch> candidate;   // vtype 0
  std::optional<Branch> association; // vtype 1
  // The list text is written (and journalled) a second time after the header
  // check, in both modes.
  bool listTextAgain = false;
};

// The [out] names of a persons list print, read before anything is written
// so that a bad one stops the print at its start.
struct PersonsListNames {
  // A name the print will not use stays empty.
  QString list, unionGl, pres, association;
};

// The list name is needed without exporting too when listTextAgain is set, because the second
// journal record carries it. The other names are read only for the branch taken, so a bad name for
// the other nominating body does not stop this print.
PersonsListNames readNames(const PrintFrame& frame, const PersonsListPrint& print, const Branch* branch) {
  PersonsListNames names;
  if (frame.exporting() || print.listTextAgain) names.list = frame.outName(print.listKey);
  if (!frame.exporting() || !branch) return names;
  if (branch->header == HeaderRecord::Candidate) {
    names.unionGl = frame.outName(OutFileKey::UnionGl);
    names.pres = frame.outName(OutFileKey::Pres);
  } else {
    names.association = frame.outName(OutFileKey::Union);
  }
  return names;
}

// The texts of a candidate's documents: who nominated whom and the card's
// persons.
void exportCandidateTexts(const PrintFrame& frame, const PersonsListNames& names) {
  // The first two texts go under their [out] names with a journal record each. The third, ig.txt,
  // has a fixed name and is written without a record.
  tdbengine& engine = frame.engine();
  frame.exportText(ActionCode::CandidateCardPersonsTextWritten, names.unionGl,
                   [&engine](const QString& path) {
                     return engine.WriteNominationText(path, tdbengine::TextValues::Printed);
                   });
  frame.exportText(ActionCode::CandidateHeaderTextWritten, names.pres, [&](const QString& path) {
    return engine.ExportTablePlain(path, frame.actualPath(QStringLiteral("jlist.dbf")),
                                   tdbengine::TextValues::Printed);
  });
  frame.writeText(QStringLiteral("ig.txt"),
                  [&engine](const QString& path) { return engine.WriteNominationHeaderText(path); });
}

// The order matters: the rebuild fills the flat list, the sort folder gets its copy, the list text
// is exported from that copy, and the print form is made from the text. The rebuild, the copies
// and the sort run whether or not texts are exported.
void printPersonsList(const PrintContext& context, const PersonsListPrint& print) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  const int vtype = campaignVtype(frame);
  // Points into `print`, which the caller keeps alive for the whole call; null means that no
  // document exists for this campaign.
  const Branch* branch = nullptr;
  if (vtype == 0 && print.candidate) branch = &*print.candidate;
  if (vtype == 1 && print.association) branch = &*print.association;
  const PersonsListNames names = readNames(frame, print, branch);

  (engine.*print.rebuild)();
  frame.handoffCopies(kConfigAndSubjects);
  frame.copyToSortFolder(print.table);
  // The clean template is ulist.dbf for every table sorted here, so a new print with an order
  // needs a table that fits it. Without an order the copy keeps the sequence the rebuild gave it.
  if (!print.order.isEmpty()) frame.sortInSortFolder(print.table, QStringLiteral("ulist.dbf"), print.order);
  // Stands before the branch test, so a campaign with vtype 2, for example, still gets its list
  // text and the journal record of it.
  if (frame.exporting()) frame.exportTable(print.listCode, names.list, frame.sortedPath(print.table));
  // Another kind of campaign has no such document: the command ends quietly.
  if (!branch) return;

  if (frame.exporting()) {
    if (branch->header == HeaderRecord::Candidate)
      exportCandidateTexts(frame, names);
    else
      frame.exportTable(ActionCode::AssociationTextWritten, names.association,
                        frame.actualPath(QStringLiteral("union.dbf")));
  }
  // The record precedes the header check, so a print refused for an empty header is journalled all
  // the same.
  frame.journal(branch->record, branch->label);
  if (!frame.headerCheck(branch->header)) return;
  // The record is repeated whether or not texts are exported, but the file is rewritten only when
  // exporting. This must stay ahead of printForm, which replaces the list text with its print form
  // and would otherwise be undone.
  if (print.listTextAgain) {
    frame.journal(print.listCode, names.list);
    if (frame.exporting())
      frame.writeText(names.list, [&](const QString& path) {
        return engine.ExportTable(path, frame.sortedPath(print.table), tdbengine::TextValues::Printed);
      });
  }
  frame.printForm(names.list, branch->transform);
  frame.runTemplate(branch->templateName);
}

// Fixes the header check to the candidate's record and turns the bare document name into the
// journal label; the template name stays bare, since runTemplate adds the folder.
Branch candidateBranch(ActionCode record, const QString& label, TextTransform transform,
                       const QString& templateName) {
  return {record, PrintFrame::documentLabel(label), HeaderRecord::Candidate, transform, templateName};
}

Branch associationBranch(ActionCode record, const QString& label, TextTransform transform,
                         const QString& templateName) {
  return {record, PrintFrame::documentLabel(label), HeaderRecord::Association, transform, templateName};
}

} // namespace

QString PassportOptionPath() {
  return QStringLiteral("c:\\Pelvorn\\rptpropdoc.txt");
}

QString AddressOptionPath() {
  return QStringLiteral("c:\\Pelvorn\\rptpropadr.txt");
}

// The files are written one after the other. If the passport file fails, the exception leaves the
// address file with its former content.
void WriteReportOptions(bool passport, bool address) {
  writeOptionFile(PassportOptionPath(), passport);
  writeOptionFile(AddressOptionPath(), address);
}

// Unlike the persons prints, this one journals the path of the template it really opens.
void PrintProportionalList(const PrintContext& context, const ReportOptionsStep& options) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  const auto [list, association, groups] =
      frame.exportNames({OutFileKey::Prop, OutFileKey::Union, OutFileKey::Groups});

  // Runs after the folder and name checks, so the operator is not asked for options by a print
  // that cannot start. An exception from it ends the command before the list is rebuilt.
  options();
  engine.RebuildProportionalList();
  frame.handoffCopies(kConfigCopies);
  if (frame.exporting()) {
    // The rebuilt list is in group and number order already: no re-sort.
    frame.copyToSortFolder(QStringLiteral("plist.dbf"));
    frame.exportAssociationTexts(list, association, groups);
  }
  // After a property print of single persons the full list comes back.
  if (frame.commissionMode()) frame.restoreKeptCopy(QStringLiteral("kand_pr.txt"));
  frame.journal(ActionCode::ProportionalListPrinted, frame.templatePath(QStringLiteral("prop_gd.doc")));
  if (!frame.headerCheck(HeaderRecord::Association)) return;
  // The name is empty when nothing was exported; in commission mode printForm returns before it
  // uses the name.
  frame.printForm(list, &tdbengine::TransformProportionalListText);
  frame.runTemplate(QStringLiteral("prop_gd.doc"));
}

void PrintDistrictList(const PrintContext& context) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  const auto [list, association] = frame.exportNames({OutFileKey::Mazh, OutFileKey::Union});

  // Comes before the export because mlist.dbf is copied to the sort folder from the actual folder
  // afterwards.
  engine.RebuildMajoritarianList();
  // The district texts are written anew in both modes; without a districts
  // table there is nothing to write. A failure has shown its box.
  const QString districts = engine.PathOf(QStringLiteral("l"), QStringLiteral("obase.dbf"));
  if (platform::files::fileExists(districts) && !engine.WriteDistrictTexts(districts)) return;
  // obase.txt joins the copies only here, after the district texts have been written; moved above
  // that step, the copy would carry the texts of an earlier run.
  frame.handoffCopies(kConfigCopies + QStringList{QStringLiteral("obase.txt")});
  if (frame.exporting()) {
    frame.copyToSortFolder(QStringLiteral("mlist.dbf"));
    frame.exportTable(ActionCode::DistrictListTextWritten, list,
                      frame.sortedPath(QStringLiteral("mlist.dbf")));
    frame.exportTable(ActionCode::AssociationTextWritten, association,
                      frame.actualPath(QStringLiteral("union.dbf")));
  }
  frame.journal(ActionCode::DistrictListPrinted, frame.templatePath(QStringLiteral("mazh.doc")));
  if (!frame.headerCheck(HeaderRecord::Association)) return;
  frame.printForm(list, &tdbengine::TransformMajoritarianListText);
  frame.runTemplate(QStringLiteral("mazh.doc"));
}

// The campaign's level matters to the association's branch only: urovproved 1 takes the federal
// transform with upol_gd07.doc, any other value the regional one with upol_s07.doc. The frame made
// here serves to read that setting; printPersonsList builds its own and makes the out folder
// check.
void PrintRepresentatives(const PrintContext& context) {
  const PrintFrame frame(context);
  const bool federal = CampaignSettings::of(frame.engine()).urovproved() == 1;
  // The record names the association's document whichever level's template
  // is opened.
  printPersonsList(
      context,
      {QStringLiteral("ulist.dbf"),
       &tdbengine::RebuildRepresentativesList,
       {},
       OutFileKey::Upol,
       ActionCode::RepresentativesTextWritten,
       candidateBranch(ActionCode::RepresentativesPrinted, QStringLiteral("upol_p.doc"),
                       &tdbengine::TransformRepresentativesTextCandidate, QStringLiteral("upol_p07.doc")),
       associationBranch(ActionCode::RepresentativesPrinted, QStringLiteral("upol_gd.doc"),
                         federal ? &tdbengine::TransformRepresentativesTextFederal
                                 : &tdbengine::TransformRepresentativesTextRegional,
                         federal ? QStringLiteral("upol_gd07.doc") : QStringLiteral("upol_s07.doc"))});
}

// Both nominating bodies share the transform and the print record's code; the header checked, the
// label and the template differ. The empty order leaves dlist.dbf as rebuilt.
void PrintAssociationTrustedPersons(const PrintContext& context) {
  printPersonsList(
      context,
      {QStringLiteral("dlist.dbf"),
       &tdbengine::RebuildTrustedPersonsList,
       {},
       OutFileKey::Dover,
       ActionCode::AssociationTrustedTextWritten,
       candidateBranch(ActionCode::TrustedPrinted, QStringLiteral("dover_p.doc"),
                       &tdbengine::TransformTrustedPersonsText, QStringLiteral("dover_p07.doc")),
       associationBranch(ActionCode::TrustedPrinted, QStringLiteral("dover_gd.doc"),
                         &tdbengine::TransformTrustedPersonsText, QStringLiteral("dover_gd07.doc"))});
}

// Has no association branch, so with vtype 1 the command stops after the list text. The copy in
// the sort folder is put in LNUM order before it is exported.
void PrintCandidateTrustedPersons(const PrintContext& context) {
  printPersonsList(
      context, {QStringLiteral("kdlist.dbf"),
                &tdbengine::RebuildCandidateTrustedPersonsList,
                {QStringLiteral("LNUM")},
                OutFileKey::Kdover,
                ActionCode::CandidateTrustedTextWritten,
                candidateBranch(ActionCode::TrustedPrinted, QStringLiteral("kdover_p.doc"),
                                &tdbengine::TransformTrustedPersonsText, QStringLiteral("kdover_p07.doc")),
                std::nullopt});
}

// Printed for an association only. RONUM is the first sort key and LNUM the second, which keeps
// the persons of one RONUM together.
void PrintBranchRepresentatives(const PrintContext& context) {
  printPersonsList(
      context,
      {QStringLiteral("rulist.dbf"),
       &tdbengine::RebuildRegionalRepresentativesList,
       {QStringLiteral("RONUM"), QStringLiteral("LNUM")},
       OutFileKey::Rupol,
       ActionCode::BranchRepresentativesTextWritten,
       std::nullopt,
       associationBranch(ActionCode::BranchRepresentativesPrinted, QStringLiteral("rupol.doc"),
                         &tdbengine::TransformRegionalRepresentativesText, QStringLiteral("rupol_gd07.doc")),
       true});
}

// There is no flat list here, so nothing is rebuilt, sorted or given a print form. No print record
// is made either; the journal gets only the records of the two exported texts.
void PrintRegionalGroups(const PrintContext& context) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  const auto [association, groups] = frame.exportNames({OutFileKey::Union, OutFileKey::Groups});

  frame.handoffCopies(kConfigCopies);
  if (frame.exporting()) frame.exportAssociationAndGroups(association, groups);
  if (!frame.headerCheck(HeaderRecord::Association)) return;
  frame.runTemplate(QStringLiteral("regr.doc"));
}

} // namespace printing
