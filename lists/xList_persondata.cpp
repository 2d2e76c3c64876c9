// The list editor's personal-data commands: the person of an edit-tree entry
// or of a box row handed to the personal-data form, the extraction of a
// candidate's declaration rows, and the hidden synchronisation.
#include "engine/xdbengine.h"
#include "lists/personaldata.h"
#include "lists/personrows.h"
#include "lists/xList.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"

void TForm21::HandOverPerson(const QString& personCode, const QString& entryText) {
  PersonalDataHandOver person;
  person.Opener = this;
  person.Engine = Engine;
  person.PersonCode = personCode;
  person.LabelText = entryText;
  person.ListName = ListName;
  person.ListPath = ListPath;
  person.SettingsFolder = SettingsFolder;
  person.DetailTables = &DetailTables;
  person.ListForm = this;
  HandOverPersonalData(person);
}

void TForm21::MenuItem5Click() {
  QTreeWidgetItem* entry = TreeView1->selectedNode();
  if (!entry || !entry->parent()) return;
  HandOverPerson(EntryCode(TreeView2, entry), entry->text(0));
}

void TForm21::N2Click() {
  const int row = ListView1->currentRow();
  if (row < 0) return;
  HandOverPerson(BoxCodes.value(row), ListView1->item(row)->text());
}

void TForm21::N4Click() {
  Engine->RebuildProportionalList();
}

void TForm21::ExtractPersonRows(const QString& personCode) {
  DetailTables = ::ExtractPersonRows(*Engine, personCode);
}
