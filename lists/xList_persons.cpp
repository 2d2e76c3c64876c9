// The list editor's refresh and its person commands: add, edit from the box,
// the edit tree or the view tree, and delete from the box.
#include "engine/xdbengine.h"
#include "lists/listentries.h"
#include "lists/listkinds.h"
#include "lists/personform.h"
#include "lists/xList.h"
#include "platform/core/dialogs.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"

#include <QLineEdit>

namespace {

const QString kError = QStringLiteral("Ошибка!");

} // namespace

void TForm21::RefreshListEditor() {
  // Each step of the kind; a name of no kind refreshes nothing.
  if (!ListKindOf(ListName)) return;
  SaveList();
  ReloadList();
}

int TForm21::OpenPersonForm(int editMode, const QString& personCode, const QString& entryCaption) {
  PersonFormMembers members;
  members.SettingsFolder = SettingsFolder;
  members.PersonCode = personCode;
  members.EditMode = editMode;
  members.ListName = ListName;
  members.ListPath = ListPath;
  members.PersonsTable = PersonsTableFor(ListName);
  members.ListForm = this;
  members.EntryCaption = entryCaption;
  return ::OpenPersonForm(this, Engine, members);
}

QString TForm21::EntryCode(platform::TreeView* keys, QTreeWidgetItem* entry) {
  QTreeWidgetItem* root = entry ? entry->parent() : nullptr;
  if (!root) return {};
  QTreeWidgetItem* keyRoot = keys->topLevelItem(root->treeWidget()->indexOfTopLevelItem(root));
  QTreeWidgetItem* key = keyRoot ? keyRoot->child(root->indexOfChild(entry)) : nullptr;
  return key ? key->text(0) : QString();
}

void TForm21::N1Click() {
  while (OpenPersonForm(0, QString(), QString()) == platform::mrOk) {
    RefreshListEditor();
    ListView1->setCurrentRow(ListView1->count() - 1);
    ShowBoxCount();
    ListView1->repaint();
  }
}

void TForm21::N5Click() {
  N1Click();
}

// The person line under the trees shows the text under the mouse, which was
// the edited entry when its menu opened: after the edit it shows the new text.
void TForm21::ShowEditedPerson(const QString& text) {
  LastHoveredLine.reset();
  Edit1->setText(text);
}

void TForm21::N6Click() {
  const int row = ListView1->currentRow();
  if (row < 0) return;
  const QString code = BoxCodes.value(row);
  if (OpenPersonForm(1, code, QString()) != platform::mrOk) return;
  RefreshListEditor();
  const qsizetype edited = BoxCodes.indexOf(code);
  if (edited >= 0 && ListView1->item(int(edited))) ShowEditedPerson(ListView1->item(int(edited))->text());
}

void TForm21::N9Click() {
  QTreeWidgetItem* entry = TreeView1->selectedNode();
  if (!entry || !entry->parent()) return;
  const int place = TreeView1->absoluteIndex(entry);
  if (OpenPersonForm(1, EntryCode(TreeView2, entry), entry->text(0)) != platform::mrOk) return;
  RefreshListEditor();
  TreeView1->setSelectedNode(TreeView1->nodeAtAbsoluteIndex(place));
  if (QTreeWidgetItem* edited = TreeView1->selectedNode()) ShowEditedPerson(edited->text(0));
}

void TForm21::N19Click() {
  QTreeWidgetItem* entry = TreeView3->selectedNode();
  if (!entry || !entry->parent()) return;
  const int place = TreeView3->absoluteIndex(entry);
  if (OpenPersonForm(1, EntryCode(TreeView4, entry), QString()) != platform::mrOk) return;
  RefreshListEditor();
  // A filtered view can lose the edited person: then nothing is selected.
  TreeView3->setSelectedNode(TreeView3->nodeAtAbsoluteIndex(place));
  if (QTreeWidgetItem* edited = TreeView3->selectedNode()) ShowEditedPerson(edited->text(0));
}

void TForm21::N7Click() {
  if (ListView1->currentRow() < 0) return;
  // The kind by containment; the one candidate list refuses persons of the other.
  enum class Other { None, District, Proportional } other = Other::None;
  const ListFamily family = ListFamilyOf(ListName);
  const bool kind = family != ListFamily::None;
  if (family == ListFamily::Proportional)
    other = Other::District;
  else if (family == ListFamily::Majoritarian)
    other = Other::Proportional;

  if (kind && platform::dialogs().message(QStringLiteral("Удалить лица?"), platform::kAttentionCaption,
                                          platform::Buttons::YesNo,
                                          platform::Icon::Question) == platform::Answer::Yes) {
    // The working copy of the other list can be stale or missing (after an
    // import, or once the temporary folder was cleared): its saved table
    // counts too, or a person deleted here would vanish from it.
    QStringList otherCodes;
    QString otherListText;
    if (other == Other::District) {
      LoadListKeysM();
      otherCodes = MListCodes + ActualListKeys(*Engine, QStringLiteral("m2list.dbf"));
      otherListText = QStringLiteral("мажоритарный");
    } else if (other == Other::Proportional) {
      LoadListKeysP();
      otherCodes = PListCodes + ActualListKeys(*Engine, QStringLiteral("p2list.dbf"));
      otherListText = QStringLiteral("пропорциональный");
    }
    const QList<int> rows = ListView1->selectedRows();
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
      const int row = rows[i];
      const QString text = ListView1->item(row)->text();
      const QString code = BoxCodes.value(row);
      if (code.isEmpty()) {
        platform::dialogs().message(QStringLiteral("Невозможно удалить лицо ") + text +
                                        QStringLiteral(", т.к. у него нет кода персоны!"),
                                    kError, platform::Buttons::Ok, platform::Icon::Error);
        continue;
      }
      if (other != Other::None && ContainsCode(otherCodes, code)) {
        platform::dialogs().message(QStringLiteral("Невозможно удалить лицо ") + text +
                                        QStringLiteral(", т.к. оно включено в ") + otherListText +
                                        QStringLiteral(" список!"),
                                    kError, platform::Buttons::Ok, platform::Icon::Error);
        continue;
      }
      delete ListView1->takeItem(row);
      BoxCodes.removeAt(row);
      RemovedCodes << code;
    }
  }
  RefreshListEditor();
  ListView1->repaint();
  ShowBoxCount();
}
