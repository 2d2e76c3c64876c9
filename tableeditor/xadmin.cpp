// The table dictionary administration.
#include "tableeditor/xadmin.h"

#include "platform/core/dialogs.h"
#include "platform/core/fieldinput.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/keyfilter.h"
#include "tableeditor/dictionary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wraps a box and its caption in a new widget and hands the label back through the reference. The
// box may arrive without a parent: it gets one here, so Qt deletes it with the form. The stretch
// of 1 gives the spare height to the box, not to the caption.
QWidget* column(QLabel*& label, const QString& caption, QWidget* box, QWidget* parent) {
  auto* widget = new QWidget(parent);
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  label = new QLabel(caption, widget);
  label->setBuddy(box);
  box->setParent(widget);
  layout->addWidget(label);
  layout->addWidget(box, 1);
  return widget;
}

// Copies the texts in display order, which is the order N2Click saves them in. An empty box gives
// an empty list.
QStringList itemsOf(const QListWidget& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i)
    items << box.item(i)->text();
  return items;
}

} // namespace

// Builds the menu and both views, connects them and calls FormCreate last, because that fills
// ListBox1 and runs UpdateCommands, which uses the menu actions and the boxes of both views.
TForm4::TForm4(QWidget* owner, const QString& settingsFolder)
    : platform::Form(owner), SettingsFolder(settingsFolder) {
  setWindowTitle(QStringLiteral("Администрирование"));
  N1 = menuBar()->addAction(QStringLiteral("Открыть"));
  N3 = menuBar()->addAction(QStringLiteral("Сохранить обязательные поля"));
  N2 = menuBar()->addAction(QStringLiteral("Назначить справочник"));
  N5 = menuBar()->addAction(QStringLiteral("Назначить"));
  N6 = menuBar()->addAction(QStringLiteral("Отменить"));
  N4 = menuBar()->addAction(QStringLiteral("Отключить справочник"));
  // These two belong to the catalogue view; showCatalogueView swaps them with the other four.
  N5->setVisible(false);
  N6->setVisible(false);

  ListBox1 = new QListWidget;
  CheckListBox1 = new platform::CheckListBox;
  ListBox2 = new QListWidget;
  ListBox3 = new QListWidget;
  ListBox4 = new QListWidget;
  TableView = new QWidget(this);
  auto* tables = new QHBoxLayout(TableView);
  tables->setContentsMargins(0, 0, 0, 0);
  tables->addWidget(column(Label1, QStringLiteral("Доступные таблицы"), ListBox1, TableView), 3);
  tables->addWidget(column(Label2, QStringLiteral("Отметить обязательные поля"), CheckListBox1, TableView),
                    3);
  tables->addWidget(column(Label3, QStringLiteral("Управление справочником"), ListBox2, TableView), 3);
  CatalogueView = new QWidget(this);
  auto* catalogue = new QHBoxLayout(CatalogueView);
  catalogue->setContentsMargins(0, 0, 0, 0);
  catalogue->addWidget(column(Label4, QStringLiteral("Доступные списки"), ListBox3, CatalogueView), 1);
  catalogue->addWidget(column(Label5, QStringLiteral("Содержимое списка"), ListBox4, CatalogueView), 1);
  CatalogueView->hide();

  Edit1 = new QLineEdit(this);
  platform::keepOneLine(Edit1); // each entry is one line of the list's ini file
  Button5 = new QPushButton(QStringLiteral("+ Добавить"), this);
  Button6 = new QPushButton(QStringLiteral("- Удалить"), this);
  Button1 = new QPushButton(QStringLiteral("|< В начало"), this);
  Button2 = new QPushButton(QStringLiteral("В конец >|"), this);
  Button3 = new QPushButton(QStringLiteral("<< Вверх"), this);
  Button4 = new QPushButton(QStringLiteral("Вниз >>"), this);
  auto* editing = new QGridLayout;
  editing->addWidget(Edit1, 0, 0, 1, 2);
  editing->addWidget(Button5, 1, 0);
  editing->addWidget(Button6, 1, 1);
  editing->addWidget(Button1, 2, 0);
  editing->addWidget(Button2, 2, 1);
  editing->addWidget(Button3, 3, 0);
  editing->addWidget(Button4, 3, 1);
  auto* editingBox = new QHBoxLayout;
  editingBox->addStretch(2);
  editingBox->addLayout(editing, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TableView, 1);
  layout->addWidget(CatalogueView, 1);
  layout->addLayout(editingBox);
  resize(960, 560);

  // The row signal follows the arrow keys as well as the mouse, and reports row -1 when the
  // highlight goes, so the handler has to cope with no table chosen.
  connect(ListBox1, &QListWidget::currentRowChanged, this, platform::guarded(this, &TForm4::ListBox1Click));
  connect(CheckListBox1, &platform::CheckListBox::clicked, this,
          platform::guarded(this, &TForm4::CheckListBox1Click));
  // The text goes to Edit1 on a click, not on a change of row: moveItem sets the current row from
  // code and Edit1 has to stay empty after it.
  connect(ListBox2, &QListWidget::itemClicked, this, platform::guarded(this, &TForm4::ListBox2Click));
  connect(ListBox2, &QListWidget::currentRowChanged, this, platform::guarded(this, &TForm4::UpdateCommands));
  connect(ListBox3, &QListWidget::currentRowChanged, this, platform::guarded(this, &TForm4::ListBox3Click));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm4::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm4::Button2Click));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm4::Button3Click));
  connect(Button4, &QPushButton::clicked, this, platform::guarded(this, &TForm4::Button4Click));
  connect(Button5, &QPushButton::clicked, this, platform::guarded(this, &TForm4::Button5Click));
  connect(Button6, &QPushButton::clicked, this, platform::guarded(this, &TForm4::Button6Click));
  connect(N2, &QAction::triggered, this, platform::guarded(this, &TForm4::N2Click));
  connect(N3, &QAction::triggered, this, platform::guarded(this, &TForm4::N3Click));
  connect(N4, &QAction::triggered, this, platform::guarded(this, &TForm4::N4Click));
  connect(N5, &QAction::triggered, this, platform::guarded(this, &TForm4::N5Click));
  connect(N6, &QAction::triggered, this, platform::guarded(this, &TForm4::N6Click));

  FormCreate();
}

// In [tables] of admin.ini the key is the table's file name and the value is the caption shown.
// Both lists are filled in the same order, so the table shown in row 2 of ListBox1 is
// TableFiles[2].
void TForm4::FormCreate() {
  Edit1->clear();
  const platform::IniFile admin(SettingsFolder + QStringLiteral("admin.ini"));
  TableFiles = admin.readSection(QStringLiteral("tables"));
  // Keeps ListBox1Click from running while the box fills; UpdateCommands below then sets the
  // commands once, for no table chosen.
  const QSignalBlocker block(ListBox1);
  for (const QString& table : TableFiles)
    ListBox1->addItem(admin.readString(QStringLiteral("tables"), table, QString()));
  UpdateCommands();
}

// The lower bound covers row -1, which Qt gives when no row is current.
QString TForm4::ChosenTable() const {
  const int row = ListBox1->currentRow();
  return row >= 0 && row < TableFiles.size() ? TableFiles[row] : QString();
}

// The box holds captions, so the field has to be looked up from the text. The lookup goes by
// folder and table and not by TableFields, so it works whether or not those were reloaded.
QString TForm4::ChosenField() const {
  const int item = CheckListBox1->itemIndex();
  if (ChosenTable().isEmpty() || item < 0) return {};
  return FieldOfCaption(SettingsFolder, ChosenTable(), CheckListBox1->itemText(item));
}

// Asks for the choices anew on each call, so every handler that changes a highlight or refills a
// box can end with it. "Назначить" needs two choices at once: the field, still highlighted in the
// hidden table view, and a list in ListBox3.
void TForm4::UpdateCommands() {
  const bool table = !ChosenTable().isEmpty();
  const bool field = !ChosenField().isEmpty();
  N3->setEnabled(table);
  N2->setEnabled(field);
  N4->setEnabled(field);
  N5->setEnabled(field && ListBox3->currentRow() >= 0);
}

// Reads the [hidden] keys again before a command uses them; with no table chosen the list becomes
// empty.
void TForm4::reloadTableFields() {
  TableFields = ChosenTable().isEmpty() ? QStringList() : DictionaryFields(SettingsFolder, ChosenTable());
}

// Empties all that belonged to the former table before looking at the new one, so that a lost
// highlight leaves no fields or list items of the old table on view.
void TForm4::ListBox1Click() {
  const QString table = ChosenTable();
  CheckListBox1->clear();
  ListBox2->clear();
  Edit1->clear();
  TableFields.clear();
  if (table.isEmpty()) {
    UpdateCommands();
    return;
  }
  const platform::IniFile dictionary(DictionaryPath(SettingsFolder, table));
  TableFields = dictionary.readSection(QStringLiteral("hidden"));
  // Only fields marked as not hidden get an item, so item numbers and TableFields indexes differ.
  // With keys A (hidden), B and C, item 0 is B, while TableFields[0] is A. That is why the other
  // methods match by caption, not by index.
  for (const QString& field : TableFields)
    if (!dictionary.readBool(QStringLiteral("hidden"), field, true))
      CheckListBox1->addItem(dictionary.readString(QStringLiteral("caption"), field, QString()));
  // Ticks the fields that already have a mandatory rule. The match is by caption: every item with
  // the same caption is ticked, and a rule for a field whose caption is not in the box ticks
  // nothing.
  for (const QString& field : MandatoryRuleFields(SettingsFolder, table)) {
    const QString caption = dictionary.readString(QStringLiteral("caption"), field, QString());
    for (int i = 0; i < CheckListBox1->count(); ++i)
      if (CheckListBox1->itemText(i) == caption) CheckListBox1->setChecked(i, true);
  }
  UpdateCommands();
}

// Shows the items of the highlighted field's pick list. ListBox2 is cleared first, so a field
// without a list does not keep the items of the one before.
void TForm4::CheckListBox1Click() {
  ListBox2->clear();
  Edit1->clear();
  reloadTableFields();
  const QString field = ChosenField();
  if (!field.isEmpty()) {
    const PickListRef list = FieldPickList(SettingsFolder, ChosenTable(), field);
    ListBox2->addItems(ListItems(SettingsFolder, list.listName, list.section));
  }
  UpdateCommands();
}

// Copies the text only. Button5Click adds it as a further item and leaves the highlighted one as
// it was.
void TForm4::ListBox2Click() {
  if (QListWidgetItem* item = ListBox2->currentItem()) Edit1->setText(item->text());
}

void TForm4::N3Click() {
  const QString table = ChosenTable();
  reloadTableFields();
  if (table.isEmpty()) return;
  // Without [hidden] keys no caption can be matched to a field, so the write is skipped and the
  // stored rules are not replaced by an empty list.
  if (!TableFields.isEmpty()) {
    const platform::IniFile dictionary(DictionaryPath(SettingsFolder, table));
    QStringList mandatory;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
      if (!CheckListBox1->checked(i)) continue;
      // Turns a ticked caption back into field names. All fields with that caption are taken,
      // whereas ChosenField settles on one.
      for (const QString& field : TableFields)
        if (dictionary.readString(QStringLiteral("caption"), field, QString()) == CheckListBox1->itemText(i))
          mandatory << field;
    }
    WriteMandatoryFields(SettingsFolder, table, mandatory);
  }
  platform::tell(QStringLiteral("Список обязательных полей для таблицы был обновлен"),
                 platform::Icon::Information);
}

// Adds at the end, and only to the box: additions, removals and moves reach the disk when N2Click
// saves the list.
void TForm4::Button5Click() {
  if (Edit1->text().isEmpty()) return;
  ListBox2->addItem(Edit1->text());
  Edit1->clear();
}

void TForm4::Button6Click() {
  const int row = ListBox2->currentRow();
  if (row < 0) return;
  // takeItem removes the item from the box and passes its ownership to the caller, so it has to be
  // deleted here.
  delete ListBox2->takeItem(row);
  Edit1->clear();
}

// Here "to" is the row the item has after the move. With 4 items, moving row 1 to 3 leaves 3 items
// after takeItem, and inserting at 3 puts it last. The range is checked before the item is taken
// out, so a refused move cannot lose it; this also covers "up" from row 0 (-1) and "down" from the
// last row (4).
void TForm4::moveItem(int to) {
  const int from = ListBox2->currentRow();
  if (from < 0 || to < 0 || to >= ListBox2->count() || to == from) return;
  QListWidgetItem* item = ListBox2->takeItem(from);
  ListBox2->insertItem(to, item);
  // Keeps the highlight on the moved item, so pressing the same button again moves it further.
  ListBox2->setCurrentRow(to);
  Edit1->clear();
}

void TForm4::Button1Click() {
  moveItem(0);
}

void TForm4::Button2Click() {
  moveItem(ListBox2->count() - 1);
}

void TForm4::Button3Click() {
  moveItem(ListBox2->currentRow() - 1);
}

void TForm4::Button4Click() {
  const int row = ListBox2->currentRow();
  // Without a highlight, -1 + 1 would name row 0, a valid target; -1 is passed on instead and
  // refused.
  moveItem(row < 0 ? -1 : row + 1);
}

// Answering yes only opens the catalogue view, where N5Click does the assigning. Otherwise the
// contents of ListBox2 are saved as the field's list: the names are settled, the items checked and
// the title asked for, and only then do the three writes follow, so a refusal on the way leaves
// the files as they were.
void TForm4::N2Click() {
  reloadTableFields();
  const QString table = ChosenTable();
  const QString field = ChosenField();
  if (field.isEmpty()) return;
  if (platform::askYes(QStringLiteral("Присоединить существующий справочник?"))) {
    showCatalogueView(true);
    return;
  }
  PickListRef list = FieldPickList(SettingsFolder, table, field);
  // A field that already has a list keeps its name. For a new one the field name is offered, and
  // it is also what Cancel gives, so the check below applies to it as well.
  if (list.listName.isEmpty()) {
    list.listName = platform::dialogs()
                        .input(platform::kListsCaption, QStringLiteral("Введите имя файла:"), field)
                        .value_or(field);
    if (const QString why = ListNameRefusal(SettingsFolder, list.listName); !why.isEmpty()) {
      platform::tell(why, platform::Icon::Error);
      return;
    }
  }
  // A list without a section takes its own name: "abc" gives list "abc", section "abc". The
  // catalogue view relies on the same pairing when it reads a list by its section alone.
  if (list.section.isEmpty()) list.section = list.listName;
  const QStringList items = itemsOf(*ListBox2);
  for (const QString& item : items) {
    if (const QString why = KeyRefusal(item); !why.isEmpty()) {
      platform::tell(why, platform::Icon::Error);
      return;
    }
  }
  // The title is a value of lists.ini; Cancel gives the empty title.
  const QString title =
      platform::inputStoredText(platform::kListsCaption, QStringLiteral("Наименование справочника:"),
                                QString(), QStringLiteral("Наименование справочника"))
          .value_or(QString());
  AssignPickList(SettingsFolder, table, field, list);
  WriteListItems(SettingsFolder, list, items);
  CatalogueList(SettingsFolder, list, title);
  platform::tell(QStringLiteral("Справочник был обновлен"), platform::Icon::Information);
}

// Switches between the two views; the edit line and its buttons stay in both. The catalogue is
// read again on each opening, and ListBox3 and CatalogueSections are filled together so that their
// indexes agree.
void TForm4::showCatalogueView(bool on) {
  TableView->setVisible(!on);
  CatalogueView->setVisible(on);
  for (QAction* item : {N1, N2, N3, N4})
    item->setVisible(!on);
  N5->setVisible(on);
  N6->setVisible(on);
  // Clearing the box would otherwise run ListBox3Click while the box and CatalogueSections are out
  // of step.
  const QSignalBlocker block(ListBox3);
  ListBox3->clear();
  ListBox4->clear();
  CatalogueSections.clear();
  if (on) {
    for (const CatalogueEntry& entry : ReadCatalogue(SettingsFolder)) {
      ListBox3->addItem(entry.title);
      CatalogueSections << entry.section;
    }
  }
  UpdateCommands();
}

void TForm4::ListBox3Click() {
  ListBox4->clear();
  const int row = ListBox3->currentRow();
  if (row >= 0 && row < CatalogueSections.size())
    ListBox4->addItems(ListItems(SettingsFolder, CatalogueSections[row], CatalogueSections[row]));
  UpdateCommands();
}

void TForm4::N5Click() {
  reloadTableFields();
  const QString field = ChosenField();
  const int row = ListBox3->currentRow();
  if (field.isEmpty() || row < 0 || row >= CatalogueSections.size()) return;
  // Has to be copied before showCatalogueView(false), which empties CatalogueSections.
  const QString section = CatalogueSections[row];
  AssignPickList(SettingsFolder, ChosenTable(), field, {section, section});
  showCatalogueView(false);
  ListBox2->clear();
  // Fills the field box again from the files, so the field highlight goes and the ticks show the
  // stored rules once more.
  ListBox1Click();
}

// Goes back without writing; the highlighted field and the items in ListBox2 are still there.
void TForm4::N6Click() {
  showCatalogueView(false);
}

// Detaches the list from the highlighted field and clears its items from view. The names come from
// the highlights at this moment, and without a field nothing is touched.
void TForm4::N4Click() {
  reloadTableFields();
  const QString field = ChosenField();
  if (field.isEmpty()) return;
  DetachPickList(SettingsFolder, ChosenTable(), field);
  ListBox2->clear();
  Edit1->clear();
  platform::tell(QStringLiteral("Справочник был отключен"), platform::Icon::Information);
}
