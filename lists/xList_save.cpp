// Saving the list editor's tree into the working link table of its kind.
#include "engine/xdbengine.h"
#include "lists/listsave.h"
#include "lists/xList.h"
#include "platform/widgets/treeview.h"

QList<QStringList> TForm21::KeyTreeCodes() const {
  QList<QStringList> roots;
  for (int r = 0; r < TreeView1->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* root = TreeView1->topLevelItem(r);
    const QTreeWidgetItem* keys = TreeView2->topLevelItem(r);
    QStringList codes;
    for (int j = 0; keys && j < root->childCount() && j < keys->childCount(); ++j)
      codes << keys->child(j)->text(0);
    roots << codes;
  }
  return roots;
}

void TForm21::WriteLinkTable(const QString& linkTable, const QList<LinkRow>& rows) {
  // The roots expanded now are expanded again when the tree is rebuilt.
  const QList<QTreeWidgetItem*> nodes = TreeView1->allNodes();
  QList<int> expanded(nodes.size(), 0);
  for (qsizetype i = 0; i < nodes.size(); ++i)
    expanded[i] = !nodes[i]->parent() && nodes[i]->isExpanded() ? 1 : 0;
  ExpandedRoots = expanded;
  WriteWorkingLinkTable(*Engine, linkTable, rows);
}

void TForm21::SaveListP() {
  const auto [rgbool, zbool] = ProportionalSaveSettings(*Engine);
  WriteLinkTable(QStringLiteral("p2list.dbf"), ProportionalLinkRows(KeyTreeCodes(), rgbool, zbool));
}

void TForm21::SaveListM() {
  WriteLinkTable(QStringLiteral("m2list.dbf"), DistrictLinkRows(KeyTreeCodes(), DistrictNumbers));
}

void TForm21::SaveListU() {
  WriteLinkTable(QStringLiteral("u2list.dbf"), PlainLinkRows(KeyTreeCodes()));
}

void TForm21::SaveListRu() {
  WriteLinkTable(QStringLiteral("ru2list.dbf"), PlainLinkRows(KeyTreeCodes()));
}

void TForm21::SaveListD() {
  WriteLinkTable(QStringLiteral("d2list.dbf"), PlainLinkRows(KeyTreeCodes()));
}

void TForm21::SaveListKd() {
  WriteLinkTable(QStringLiteral("kd2list.dbf"), PlainLinkRows(KeyTreeCodes()));
}

void TForm21::saveClick() {
  SaveList();
  setModalResult(platform::mrOk);
}
