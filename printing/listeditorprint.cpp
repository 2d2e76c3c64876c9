/*
 * Prints the persons outside a list and keeps xl.ini, which carries the list's kind and carrier.
 * PrintPersonsOutsideList takes a prefix from the list's name, and that prefix decides the table,
 * the text form and the template. WriteListIniKind deletes the carrier's key, so
 * WriteListIniCarrier has to be called after it.
 */
#include "printing/listeditorprint.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/ini.h"

namespace printing {

namespace {

const QString kList = QStringLiteral("list");

} // namespace

QString ListIniPath(const tdbengine& engine) {
  return engine.PathOf(QStringLiteral("o"), QStringLiteral("xl.ini"));
}

// xl.ini is the program's own, in the out folder: a link at its name is
// replaced, never read.
void WriteListIniKind(const tdbengine& engine, const QString& kind) {
  platform::IniFile ini(ListIniPath(engine), platform::IniFile::Link::Replace);
  ini.beginUpdate();
  ini.writeString(kList, QStringLiteral("name"), kind);
  // Drops the carrier written for an earlier list, which would otherwise stand beside the new
  // kind.
  ini.deleteKey(kList, QStringLiteral("code"));
  ini.endUpdate();
}

void WriteListIniCarrier(const tdbengine& engine, const QString& carrier) {
  platform::IniFile ini(ListIniPath(engine), platform::IniFile::Link::Replace);
  ini.writeString(kList, QStringLiteral("code"), QStringLiteral("носителя ") + carrier);
}

// The loop runs to its end and the last match wins, so the order counts: "ru2list" also contains
// "u2list", sets "u" first and ends as "ru". "kd" follows "d" for the same reason. A name without
// a match gives "p".
QString ListPrefixOf(const QString& listName) {
  QString prefix = QStringLiteral("p");
  for (const char* kind : {"m", "u", "ru", "d", "kd"})
    if (listName.contains(QLatin1String(kind) + QStringLiteral("2list"))) prefix = QLatin1String(kind);
  return prefix;
}

void PrintPersonsOutsideList(const PrintContext& context, const QString& listName,
                             const std::function<void()>& reload) {
  const PrintFrame frame(context);
  if (!frame.outFolderReady()) return;
  tdbengine& engine = frame.engine();
  const QString prefix = ListPrefixOf(listName);
  const bool candidates = prefix == QLatin1String("p") || prefix == QLatin1String("m");
  const QString subList = candidates ? QStringLiteral("plist.dbf") : QStringLiteral("ulist.dbf");
  const auto [persons, association, groups] =
      frame.exportNames({OutFileKey::Persons, OutFileKey::Union, OutFileKey::Groups});

  WriteListIniKind(engine, prefix);
  const int vtype = CampaignSettings::of(engine).vtype();
  reload();
  if (candidates)
    engine.BuildSubListExcluded(prefix);
  else
    engine.BuildRepresentativeSubList(prefix);
  frame.handoffCopies({QStringLiteral("settings.ini"), QStringLiteral("code.ini")});
  if (frame.exporting()) {
    // Sorted before the export, which reads this same table.
    frame.sortWorkingListByName(subList);
    frame.exportAssociationTexts(persons, association, groups, subList);
  }
  frame.journal(ActionCode::ProportionalListPrinted, frame.templatePath(QStringLiteral("prop.doc")));
  // Any other vtype ends here, with the sublist built and the journal entry made but no document
  // run.
  if (vtype == 1) {
    if (!frame.headerCheck(HeaderRecord::Association)) return;
  } else if (vtype == 0) {
    if (!frame.headerCheck(HeaderRecord::Candidate)) return;
  } else {
    return;
  }
  // The same flag picks the transformation here and the template below, so the text and the
  // document that follows it stay of one kind.
  frame.printForm(persons, candidates ? &tdbengine::TransformProportionalListText
                                      : &tdbengine::TransformRepresentativesTextFederal);
  frame.runTemplate(candidates ? QStringLiteral("persons.doc") : QStringLiteral("upersons.doc"));
}

} // namespace printing
