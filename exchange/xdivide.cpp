/*
 * Lets the user divide regional groups among carriers by dragging them between a list box and a
 * tree. The widgets hold the division while the window is open: tree roots are carriers, their
 * children are groups, and the box holds the groups not yet given out. The constructor builds the
 * widgets, fills the box with the loaded groups, then loads the saved division, which takes its
 * groups out of the box; that order matters. Saving, preparing media and printing read the tree
 * back through Carriers(), so they work on what is on screen.
 */
#include "exchange/xdivide.h"

#include "platform/core/dialogs.h"
#include "platform/core/fieldinput.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Depth alone tells a carrier from a group: a root is a carrier, anything with a parent is a
// group. Null gives false, so code that wants a group has to test for null as well as for
// !isCarrier.
bool isCarrier(const QTreeWidgetItem* node) {
  return node && !node->parent();
}

const QString kCarrierField = QStringLiteral("Название носителя");

// A carrier without a name shows as nothing in the tree and on its medium.
bool noCarrierName(const QString& name) {
  // Trimming serves the test alone; an accepted name keeps the spaces typed around it.
  return name.trimmed().isEmpty();
}

void tellNoCarrierName() {
  platform::tell(QStringLiteral("Не введено название носителя!"), platform::Icon::Warning,
                 platform::kAttentionCaption);
}

// The in-place edit of a carrier's caption, on one line as the input box's:
// a name the input box would refuse is not taken, the caption keeps its old
// text, and `refused` runs with the refusal (empty: a blank name) under the
// command guard once the editor has closed (a box shown while it closes would
// take its focus and end the edit again).
class CarrierNameDelegate : public QStyledItemDelegate {
public:
  CarrierNameDelegate(QObject* parent, std::function<void(const QString&)> refused)
      : QStyledItemDelegate(parent), refused_(std::move(refused)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // The base class picks the editor by the type of the value, hence the cast before the one-line
    // rule is applied.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) platform::keepOneLine(line);
    return editor;
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // The user property is the one the base class also copies into the model, so the text checked
    // here is the text that would be stored. An editor without such a property goes straight to
    // the base class.
    const QMetaProperty text = editor->metaObject()->userProperty();
    if (text.isValid()) {
      const QString name = text.read(editor).toString();
      // The name is a value of regroups.ini.
      const QString refusal = platform::plainTextRefusal(kCarrierField, name);
      if (noCarrierName(name) || !refusal.isEmpty()) {
        // The tree, as parent(), is the context of the queued call: if it is destroyed first, the
        // call is dropped. The callback and the refusal are captured by copy because this function
        // has returned by the time they are used.
        QMetaObject::invokeMethod(
            parent(),
            [refused = refused_, refusal] {
              platform::runGuarded(platform::kListsCaption, [&] { refused(refusal); });
            },
            Qt::QueuedConnection);
        // Leaving before the base class call is what keeps the old caption, since nothing has been
        // written to the model.
        return;
      }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

private:
  std::function<void(const QString&)> refused_;
};

} // namespace

// The engine must not be null and must outlive the window: LoadGroups dereferences it during
// construction, and N3Click does so later.
TForm25::TForm25(QWidget* owner, tdbengine* engine, const QString& settingsFolder)
    : platform::Form(owner), Engine(engine), SettingsFolder(settingsFolder) {
  setObjectName(QStringLiteral("Form25"));
  setWindowTitle(QStringLiteral("Разделение региональных групп для распределенного ввода"));
  build();
  LoadGroups();
  LoadDivision();
}

void TForm25::build() {
  QMenuBar* bar = menuBar();
  N3 = bar->addAction(QStringLiteral("Подготовить носители"));
  N4 = bar->addAction(QStringLiteral("Сохранить разделение"));
  N7 = bar->addAction(QStringLiteral("Помощь"));
  N1 = bar->addAction(QStringLiteral("Выход"));
  PopupMenu1 = new QMenu(this);
  N2 = PopupMenu1->addAction(QStringLiteral("Добавить"));
  N5 = PopupMenu1->addAction(QStringLiteral("Переименовать"));
  N8 = PopupMenu1->addAction(QStringLiteral("Печать кандидатов"));
  N6 = PopupMenu1->addAction(QStringLiteral("Удалить"));
  // One table ties the menu bar's and the popup's actions to their handlers; a new action needs
  // its own pair here or it does nothing when chosen.
  const QList<std::pair<QAction*, void (TForm25::*)()>> handlers{
      {N3, &TForm25::N3Click}, {N4, &TForm25::N4Click}, {N7, &TForm25::N7Click}, {N1, &TForm25::N1Click},
      {N2, &TForm25::N2Click}, {N5, &TForm25::N5Click}, {N8, &TForm25::N8Click}, {N6, &TForm25::N6Click}};
  for (const auto& [action, handler] : handlers)
    connect(action, &QAction::triggered, this, platform::guarded(this, handler));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* page = new QHBoxLayout;
  page->setContentsMargins(10, 10, 10, 10);
  page->setSpacing(12);

  auto* left = new QVBoxLayout;
  Label1 = new QLabel(QStringLiteral("Региональные группы"), this);
  ListBox1 = new platform::ListBox(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->dragDrop().setDragSource(true);
  left->addWidget(Label1);
  left->addWidget(ListBox1, 1);

  auto* right = new QVBoxLayout;
  Label2 = new QLabel(QStringLiteral("Носители для других машин"), this);
  TreeView1 = new platform::TreeView(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->dragDrop().setDragSource(true);
  // In-place editing of a caption: carriers only (see the rename below).
  TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // A view does not take ownership of its delegate, so the tree is passed as the delegate's parent
  // to have it deleted along with the tree.
  TreeView1->setItemDelegate(
      new CarrierNameDelegate(TreeView1, [this](const QString& refusal) { CarrierNameRefused(refusal); }));
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the requested position is in viewport coordinates, so the viewport, not the
  // tree, maps it to the screen.
  connect(TreeView1, &QWidget::customContextMenuRequested, this, // widgets only
          [this](const QPoint& pos) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos)); });
  // Mouse presses reach the viewport rather than the tree itself, so the filter has to sit there
  // for eventFilter to see them.
  TreeView1->viewport()->installEventFilter(this);
  right->addWidget(Label2);
  right->addWidget(TreeView1, 1);

  TreeView1->dragDrop().onDragOver = platform::guarded(this, &TForm25::TreeView1DragOver);
  TreeView1->dragDrop().onDragDrop = platform::guarded(this, &TForm25::TreeView1DragDrop);
  ListBox1->dragDrop().onDragOver = platform::guarded(this, &TForm25::ListBox1DragOver);
  ListBox1->dragDrop().onDragDrop = platform::guarded(this, &TForm25::ListBox1DragDrop);

  page->addLayout(left, 1);
  page->addLayout(right, 1);
  outer->addLayout(page, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);
  resize(620, 440);
}

exchange::GroupList TForm25::groups() const {
  return {GroupKeys, GroupNumbers};
}

// Rows are added to whatever the box already holds, so a second call would list the groups twice.
void TForm25::LoadGroups() {
  const exchange::GroupList loaded = exchange::LoadGroups(*Engine, SettingsFolder);
  GroupKeys = loaded.keys;
  GroupNumbers = loaded.numbers;
  for (const QString& key : GroupKeys)
    ListBox1->addRow(key);
}

// Needs the box filled by LoadGroups first. With A, B and C in the box and a saved carrier X
// holding B, the tree shows X with B under it and the box keeps A and C.
void TForm25::LoadDivision() {
  for (const exchange::Carrier& carrier : exchange::LoadDivision(SettingsFolder)) {
    QTreeWidgetItem* root = TreeView1->addRoot(carrier.name);
    root->setFlags(root->flags() | Qt::ItemIsEditable);
    for (const QString& group : carrier.groups) {
      TreeView1->addChild(root, group);
      removeFromBox(group);
    }
  }
  TreeView1->expandAll();
}

void TForm25::removeFromBox(const QString& key) {
  for (int i = 0; i < ListBox1->count(); ++i)
    if (ListBox1->item(i)->text() == key) {
      // takeItem hands the item over to the caller, so it must be deleted here. The search stops
      // at the first match; a key the box lacks changes nothing.
      delete ListBox1->takeItem(i);
      return;
    }
}

// Carriers come out in the order of the tree's roots, and N8Click relies on this to use a root's
// index in the list. A carrier without groups is included with an empty list.
QList<exchange::Carrier> TForm25::Carriers() const {
  QList<exchange::Carrier> carriers;
  for (int r = 0; r < TreeView1->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* root = TreeView1->topLevelItem(r);
    exchange::Carrier carrier{root->text(0), {}};
    for (int c = 0; c < root->childCount(); ++c)
      carrier.groups << root->child(c)->text(0);
    carriers << carrier;
  }
  return carriers;
}

QStringList TForm25::BoxLines() const {
  QStringList lines;
  for (int i = 0; i < ListBox1->count(); ++i)
    lines << ListBox1->item(i)->text();
  return lines;
}

bool TForm25::SaveDivision() {
  return exchange::SaveDivision(SettingsFolder, groups(), Carriers());
}

void TForm25::N1Click() {
  setModalResult(platform::mrClosed);
}

std::optional<QString> TForm25::askCarrierName() {
  const std::optional<QString> name =
      platform::inputStoredText(QStringLiteral("Создание носителя"),
                                QStringLiteral("Введите название носителя"), QString(), kCarrierField);
  if (!name) return std::nullopt;
  if (noCarrierName(*name)) {
    tellNoCarrierName();
    return std::nullopt;
  }
  return name;
}

void TForm25::CarrierNameRefused(const QString& refusal) {
  if (refusal.isEmpty())
    tellNoCarrierName();
  else
    platform::showDataError(refusal);
}

void TForm25::N2Click() {
  const std::optional<QString> name = askCarrierName();
  if (!name) return;
  QTreeWidgetItem* root = TreeView1->addRoot(*name);
  // Without this flag the new carrier could not be renamed in place, unlike those from
  // LoadDivision.
  root->setFlags(root->flags() | Qt::ItemIsEditable);
}

void TForm25::N3Click() {
  // Calling an empty std::function throws, so an unset Choose is replaced by a chooser that
  // returns an empty path. The tree is passed as it stands, whether or not it has been saved.
  exchange::PrepareCarrierMedia(
      *Engine, Choose ? Choose : [](const QString&) { return QString(); }, groups(), Carriers());
}

void TForm25::N4Click() {
  if (!SaveDivision()) return;
  platform::tell(QStringLiteral("Разделение на носители успешно сохранено!"), platform::Icon::Information,
                 platform::kAttentionCaption);
}

void TForm25::N5Click() {
  // Only a carrier has a name of its own; a group keeps its key.
  QTreeWidgetItem* node = TreeView1->selectedNode();
  if (!isCarrier(node)) return;
  // setText bypasses the delegate's checks, so the name has to come through askCarrierName, which
  // refuses a blank one.
  if (const std::optional<QString> name = askCarrierName()) node->setText(0, *name);
}

void TForm25::N6Click() {
  // Only a carrier is deleted; a group goes back to the box by dragging.
  QTreeWidgetItem* node = TreeView1->selectedNode();
  if (!isCarrier(node)) return;
  if (!platform::askYes(QStringLiteral("Удалить носитель?"), platform::kAttentionCaption)) return;
  // Deleting a tree item deletes its children too, so their texts go back to the box first.
  // Removing a carrier with B and C while the box holds A leaves A, B and C in the box.
  for (int c = 0; c < node->childCount(); ++c)
    ListBox1->addRow(node->child(c)->text(0));
  delete node;
}

void TForm25::N7Click() {
  if (ShowHintOnRequest) ShowHintOnRequest();
}

void TForm25::N8Click() {
  QTreeWidgetItem* node = TreeView1->selectedNode();
  if (!isCarrier(node) || !PrintContext) return;
  const int index = TreeView1->indexOfTopLevelItem(node);
  exchange::PrintCarrierCandidates(PrintContext(), groups(), Carriers().at(index));
}

void TForm25::FormPaint() {
  // HintShown is passed by reference so that the callback can set it; once it is true, paintEvent
  // queues no further calls.
  if (ShowHintOnce) ShowHintOnce(HintShown);
}

void TForm25::paintEvent(QPaintEvent* event) {
  platform::Form::paintEvent(event);
  // The hint is queued rather than opened here, because a window opened inside a paint event would
  // run its own event loop in the middle of painting.
  if (!HintShown && ShowHintOnce)
    QMetaObject::invokeMethod(this, platform::guarded(this, &TForm25::FormPaint), Qt::QueuedConnection);
}

bool TForm25::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress)
    TreeView1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
  // The press is passed on, not consumed, so the tree still does its own selecting and dragging
  // after TreeView1MouseDown.
  return platform::Form::eventFilter(watched, event);
}

bool TForm25::TreeView1DragOver(QWidget* source, const QPoint&) {
  return source == ListBox1 || source == TreeView1;
}

void TForm25::TreeView1DragDrop(QWidget* source, const QPoint& pos) {
  QTreeWidgetItem* target = TreeView1->nodeAt(pos);
  if (!target) return;
  if (source == ListBox1) {
    // A drop on a group counts as a drop on its carrier, which keeps the tree two levels deep.
    QTreeWidgetItem* carrier = platform::TreeView::rootOf(target);
    // Taking a line makes another one current, and selected: the lines that
    // move are the ones selected at the drop.
    QList<int> selected;
    // Rows are gathered from the bottom up so that taking one does not shift those still to be
    // moved. With rows 1 and 3 selected the list is 3, 1: removing row 3 leaves row 1 where it
    // was.
    for (int row = ListBox1->count() - 1; row >= 0; --row)
      if (ListBox1->item(row)->isSelected()) selected << row;
    for (int row : selected) {
      QTreeWidgetItem* added = TreeView1->addChild(carrier, ListBox1->item(row)->text());
      carrier->setExpanded(true);
      TreeView1->setSelectedNode(added);
      delete ListBox1->takeItem(row);
    }
    return;
  }
  QTreeWidgetItem* dragged = TreeView1->selectedNode();
  // A group dropped on itself must stop here: once detached it has no parent, and target->parent()
  // below would be null.
  if (source != TreeView1 || !dragged || isCarrier(dragged) || dragged == target) return;
  QTreeWidgetItem* from = dragged->parent();
  // removeChild detaches the node without deleting it, so it must be put back under a carrier
  // below.
  from->removeChild(dragged);
  if (isCarrier(target)) {
    target->addChild(dragged);
  } else {
    QTreeWidgetItem* carrier = target->parent();
    // The index is looked up after the removal, so the dragged group lands just before the target.
    // In A, B, C, dragging A onto C leaves B, C; C is at 1, and inserting there gives B, A, C.
    carrier->insertChild(carrier->indexOfChild(target), dragged);
  }
  TreeView1->setSelectedNode(dragged);
}

void TForm25::TreeView1MouseDown(const QPoint& pos) {
  QTreeWidgetItem* node = TreeView1->nodeAt(pos);
  if (isCarrier(node)) TreeView1->setSelectedNode(node);
}

bool TForm25::ListBox1DragOver(QWidget* source, const QPoint&) {
  return source == TreeView1;
}

void TForm25::ListBox1DragDrop(QWidget* source, const QPoint&) {
  QTreeWidgetItem* dragged = TreeView1->selectedNode();
  if (source != TreeView1 || !dragged || isCarrier(dragged)) return;
  // The text is copied before the node is deleted, and the new last row is then made current.
  ListBox1->addRow(dragged->text(0));
  delete dragged;
  ListBox1->setCurrentRow(ListBox1->count() - 1);
}
