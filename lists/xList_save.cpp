// Saving the list editor's tree into the working link table of its kind.
#include "engine/xdbengine.h"
#include "lists/listentries.h"
#include "lists/listentry.h"
#include "lists/listkinds.h"
#include "lists/listsave.h"
#include "lists/xList.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/widgets/treeview.h"

#include <functional>

namespace {

const QString kGroupList = QStringLiteral("p2list.dbf");
const QString kDistrictList = QStringLiteral("m2list.dbf");

// Names the entries no root shows, each with where it stands ("округ 7"), in
// one box; none: no box.
void tellKeptRows(tdbengine& engine, const QString& personsTable, const QList<StoredLinkRow>& rows,
                  const QString& why, const std::function<QString(const StoredLinkRow&)>& where) {
  if (rows.isEmpty()) return;
  // The codes are gathered in the order of rows because the texts that come back are matched to
  // them by index: names[i] must belong to rows[i], so EntryTextsOf has to give one text per code,
  // in the same order.
  QStringList codes;
  for (const StoredLinkRow& row : rows)
    codes << row.code;
  const QStringList names = EntryTextsOf(engine, personsTable, codes);
  constexpr int kShown = 20;
  QStringList lines;
  // Twenty entries at most are named. With 23 rows the box lists the first 20 and closes with "...
  // и ещё: 3"; with exactly 20 the closing line is left out.
  for (qsizetype i = 0; i < rows.size() && i < kShown; ++i)
    lines << names[i].trimmed() + QStringLiteral(" (") + where(rows[i]) + QLatin1Char(')');
  if (rows.size() > kShown) lines << QStringLiteral("... и ещё: %1").arg(rows.size() - kShown);
  platform::tell(why +
                     QStringLiteral(" В списке они не показаны; при сохранении их записи остаются без "
                                    "изменений:\n") +
                     lines.join(QLatin1Char('\n')),
                 platform::Icon::Warning, platform::kAttentionCaption);
}

} // namespace

// Gives one inner list per root of the edit tree, in root order, so a caller can pair list r with
// root r. TreeView2 holds the codes at the same places as the entries of TreeView1. A root without
// a key root still adds an empty list, or the lists after it would slide to the wrong root.
QList<QStringList> TForm21::KeyTreeCodes() const {
  QList<QStringList> roots;
  for (int r = 0; r < TreeView1->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* root = TreeView1->topLevelItem(r);
    const QTreeWidgetItem* keys = TreeView2->topLevelItem(r);
    QStringList codes;
    // The loop stops at the shorter of the two branches: three entries with two keys give two
    // codes.
    for (int j = 0; keys && j < root->childCount() && j < keys->childCount(); ++j)
      codes << keys->child(j)->text(0);
    roots << codes;
  }
  return roots;
}

void TForm21::WriteLinkTable(const QString& linkTable, const QList<LinkRow>& rows,
                             const QList<StoredLinkRow>& kept) {
  // The roots expanded now are expanded again when the tree is rebuilt.
  const QList<QTreeWidgetItem*> nodes = TreeView1->allNodes();
  // One number per node, in the order of allNodes: 1 for an expanded root, 0 for a collapsed root
  // and for an entry. It has to be taken before the tree is rebuilt, since the nodes that know
  // their state go with the old tree.
  QList<int> expanded(nodes.size(), 0);
  for (qsizetype i = 0; i < nodes.size(); ++i)
    expanded[i] = !nodes[i]->parent() && nodes[i]->isExpanded() ? 1 : 0;
  ExpandedRoots = expanded;
  WriteWorkingLinkTable(*Engine, linkTable, rows, kept);
}

void TForm21::SaveListP() {
  // An entry of a group no root shows (no group list, a blank or foreign
  // number, group 0 without its root) goes back as it was, after the tree's.
  const auto [rgbool, zbool] = ProportionalSaveSettings(*Engine);
  // The kept rows are read from the same table that is about to be written. This works because
  // both arguments are complete before WriteLinkTable starts. GroupNumbers must still describe the
  // roots on screen: a row counted as unplaced while its entry stands in the tree would be passed
  // twice.
  WriteLinkTable(kGroupList, ProportionalLinkRows(KeyTreeCodes(), rgbool, zbool),
                 UnplacedGroupRows(*Engine, kGroupList, GroupNumbers));
}

void TForm21::SaveListM() {
  // A candidate whose district the book lacks has no root to stand under:
  // her row goes back as it was, after the tree's, and is never lost.
  WriteLinkTable(kDistrictList, DistrictLinkRows(KeyTreeCodes(), DistrictNumbers),
                 UnplacedDistrictRows(*Engine, kDistrictList, DistrictNumbers));
}

// Names the same rows that SaveListP and SaveListM keep, because it asks the same functions with
// the same numbers. The other kinds pass no kept rows when they are saved, so for them it ends
// without a box.
void TForm21::TellUnplacedRows() {
  const ListKind* kind = ListKindOf(ListName);
  if (!kind) return;
  if (ListName == kDistrictList)
    tellKeptRows(*Engine, kind->personsTable, UnplacedDistrictRows(*Engine, kDistrictList, DistrictNumbers),
                 QStringLiteral("Округов этих кандидатов нет в справочнике округов."),
                 [](const StoredLinkRow& row) { return QStringLiteral("округ ") + row.district; });
  else if (ListName == kGroupList)
    tellKeptRows(*Engine, kind->personsTable, UnplacedGroupRows(*Engine, kGroupList, GroupNumbers),
                 QStringLiteral("Групп этих кандидатов нет среди групп списка."),
                 [](const StoredLinkRow& row) {
                   return row.group.isEmpty() ? QStringLiteral("группа не указана")
                                              : QStringLiteral("группа ") + row.group;
                 });
}

void TForm21::SaveListU() {
  // The empty last argument means that only what stands in the tree is handed on for writing; the
  // other plain lists below do the same.
  WriteLinkTable(QStringLiteral("u2list.dbf"), PlainLinkRows(KeyTreeCodes()), {});
}

void TForm21::SaveListRu() {
  WriteLinkTable(QStringLiteral("ru2list.dbf"), PlainLinkRows(KeyTreeCodes()), {});
}

void TForm21::SaveListD() {
  WriteLinkTable(QStringLiteral("d2list.dbf"), PlainLinkRows(KeyTreeCodes()), {});
}

void TForm21::SaveListKd() {
  WriteLinkTable(QStringLiteral("kd2list.dbf"), PlainLinkRows(KeyTreeCodes()), {});
}

// Returns true when the save must stop, after telling the operator where the person stands.
// SaveAndClose asks it first, while RefreshListEditor goes straight to SaveList.
bool TForm21::RefuseRepeatedPerson() {
  const QList<EntryPlace> places = RepeatedPersonPlaces(KeyTreeCodes());
  if (places.isEmpty()) return false;
  // Outside the district list the entry text carries its number, which is stripped to leave the
  // bare name.
  const bool numbered = ListName != kDistrictList;
  const QString kind = ListName == QLatin1String("p2list.dbf") ? QStringLiteral("группа «")
                       : numbered                              ? QString()
                                                               : QStringLiteral("округ «");
  QString person;
  QStringList where;
  for (const EntryPlace& place : places) {
    const QTreeWidgetItem* root = TreeView1->topLevelItem(place.root);
    const QTreeWidgetItem* entry = root ? root->child(place.entry) : nullptr;
    // The name is taken from the first place that still has an entry; the later places add only
    // their position.
    if (entry && person.isEmpty()) person = numbered ? StripNumber(entry->text(0)) : entry->text(0);
    // Places count from 0 and the operator from 1: entry 4 of a group is told as the group's name
    // and "номер 5".
    const QString number = QStringLiteral("номер ") + QString::number(place.entry + 1);
    where << (kind.isEmpty() || !root ? number : kind + root->text(0) + QStringLiteral("», ") + number);
  }
  platform::tell(QStringLiteral("Лицо «") + person.trimmed() +
                     QStringLiteral("» включено в список более одного раза: ") +
                     where.join(QStringLiteral("; ")) +
                     QStringLiteral(".\nСписок не сохранен: уберите лишнее включение."),
                 platform::Icon::Warning, platform::kAttentionCaption);
  return true;
}

void TForm21::SaveAndClose() {
  if (RefuseRepeatedPerson()) return;
  try {
    // The editor closes only after SaveList has returned. On a platform error it stays open with
    // the tree as it was, so the operator can try again.
    SaveList();
  } catch (const platform::Error& e) {
    TellListNotSaved(e.message(), tdbengine::DirOf(ListPath));
    return;
  }
  setModalResult(platform::mrOk);
}

void TForm21::saveClick() {
  SaveAndClose();
}
