#include "printing/memberprints.h"

#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace printing {

namespace {

const QString kList = QStringLiteral("list");
const QString kPartyList = QStringLiteral("kand_pr.txt");

CampaignSettings campaign(const PrintFrame& frame) {
  return CampaignSettings(frame.engine().PathOf(QStringLiteral("l"), QStringLiteral("settings.ini")));
}

// A referendum group: its member table, header table, texts and document.
struct GroupPrint {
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

void printGroupMembers(const PrintContext& context, const GroupPrint& print) {
  const PrintFrame frame(context);
  tdbengine& engine = frame.engine();
  QString membersName, headerName;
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
  if (!frame.commissionMode() &&
      !engine.IsFirstRecordFieldFilled(frame.actualPath(print.header), QStringLiteral("diasg"))) {
    platform::dialogs().message(print.emptyHeader, platform::kListsCaption, platform::Buttons::Ok);
    return;
  }
  frame.runTemplate(print.templateName);
}

void copyOrThrow(const QString& from, const QString& to) {
  if (!platform::files::copyFile(from, to)) throw NotCopiedError(from, to);
}

} // namespace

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

void PrintPartyMembers(const PrintContext& context, bool federal) {
  const PrintFrame frame(context);
  tdbengine& engine = frame.engine();
  const QString templateName = federal ? QStringLiteral("ppmem_gd.doc") : QStringLiteral("ppmem.doc");
  QString list = kPartyList, association, groups;
  if (frame.exporting()) {
    list = frame.outName(OutFileKey::Pmembers);
    association = frame.outName(OutFileKey::Union);
    groups = frame.outName(OutFileKey::Groups);
  }

  engine.RebuildProportionalList();
  const int urovproved = campaign(frame).urovproved();
  frame.handoffCopies({QStringLiteral("settings.ini"), QStringLiteral("code.ini")});
  if (frame.exporting()) {
    // The memo file goes along: the export reads the copy whole.
    frame.copyToSortFolder(QStringLiteral("plist.dbf"));
    engine.SortTable(engine.PathOf(QStringLiteral("c"), QStringLiteral("plist.dbf")),
                     frame.sortedPath(QStringLiteral("plist.dbf")),
                     {QStringLiteral("RGNUM"), QStringLiteral("LNUM")}, {QStringLiteral("PMEMBER='1'")});
    frame.exportAssociationTexts(list, association, groups);
  }
  if (frame.commissionMode()) {
    // The medium's whole list is kept once; every print filters it again.
    const QString kept = frame.outPath(PrintFrame::keptCopyName(kPartyList));
    if (!platform::files::fileExists(kept)) copyOrThrow(frame.outPath(kPartyList), kept);
    if (!engine.FilterPartyMemberLines(kept, frame.outPath(kPartyList)))
      throw NotWrittenError(frame.outPath(kPartyList));
  }
  frame.journal(ActionCode::PartyMembersPrinted, frame.templatePath(templateName));
  if (!frame.headerCheck(HeaderRecord::Association)) return;
  if (federal && urovproved != 1) return;
  frame.printForm(list, &tdbengine::TransformProportionalListText);
  frame.runTemplate(templateName);
}

QString ListIniPath(const tdbengine& engine) {
  return engine.PathOf(QStringLiteral("o"), QStringLiteral("xl.ini"));
}

void WriteListIniKind(const tdbengine& engine, const QString& kind) {
  platform::IniFile ini(ListIniPath(engine));
  ini.beginUpdate();
  ini.writeString(kList, QStringLiteral("name"), kind);
  ini.deleteKey(kList, QStringLiteral("code"));
  ini.endUpdate();
}

void WriteListIniCarrier(const tdbengine& engine, const QString& carrier) {
  platform::IniFile ini(ListIniPath(engine));
  ini.writeString(kList, QStringLiteral("code"), QStringLiteral("носителя ") + carrier);
}

QString ListPrefixOf(const QString& listName) {
  QString prefix = QStringLiteral("p");
  for (const char* kind : {"m", "u", "ru", "d", "kd"})
    if (listName.contains(QLatin1String(kind) + QStringLiteral("2list"))) prefix = QLatin1String(kind);
  return prefix;
}

void PrintPersonsOutsideList(const PrintContext& context, const QString& listName,
                             const std::function<void()>& reload) {
  const PrintFrame frame(context);
  tdbengine& engine = frame.engine();
  const QString prefix = ListPrefixOf(listName);
  const bool candidates = prefix == QLatin1String("p") || prefix == QLatin1String("m");
  const QString subList = candidates ? QStringLiteral("plist.dbf") : QStringLiteral("ulist.dbf");
  QString persons, association, groups;
  if (frame.exporting()) {
    persons = frame.outName(OutFileKey::Persons);
    association = frame.outName(OutFileKey::Union);
    groups = frame.outName(OutFileKey::Groups);
  }

  WriteListIniKind(engine, prefix);
  const int vtype = campaign(frame).vtype();
  reload();
  if (candidates)
    engine.BuildSubListExcluded(prefix);
  else
    engine.BuildRepresentativeSubList(prefix);
  frame.handoffCopies({QStringLiteral("settings.ini"), QStringLiteral("code.ini")});
  if (frame.exporting()) {
    tablefiles::copyTable(engine.PathOf(QStringLiteral("t"), subList), frame.sortedPath(subList));
    engine.SortTable(engine.PathOf(QStringLiteral("c"), subList), frame.sortedPath(subList),
                     {QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"), QStringLiteral("MID_NAME"),
                      QStringLiteral("DATE_BIRTH")},
                     {});
    frame.exportTable(ActionCode::ProportionalListTextWritten, persons, frame.sortedPath(subList));
    frame.exportTable(ActionCode::AssociationTextWritten, association,
                      frame.actualPath(QStringLiteral("union.dbf")));
    frame.exportText(ActionCode::GroupsTextWritten, groups,
                     [&engine](const QString& path) { return engine.WriteRegionalGroupsText(path); });
  }
  frame.journal(ActionCode::ProportionalListPrinted, frame.templatePath(QStringLiteral("prop.doc")));
  if (vtype == 1) {
    if (!frame.headerCheck(HeaderRecord::Association)) return;
  } else if (vtype == 0) {
    if (!frame.headerCheck(HeaderRecord::Candidate)) return;
  } else {
    return;
  }
  frame.printForm(persons, candidates ? &tdbengine::TransformProportionalListText
                                      : &tdbengine::TransformRepresentativesTextFederal);
  frame.runTemplate(candidates ? QStringLiteral("persons.doc") : QStringLiteral("upersons.doc"));
}

} // namespace printing
