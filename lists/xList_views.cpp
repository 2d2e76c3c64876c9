// What the list editor shows, not what it saves: the alphabetical order of
// the box, the alphabetical views and the filter of the tree (shown in the
// view tree), the box filter, the finds, the list hint, expanding and
// collapsing, and the hidden "Классический" page.
#include "engine/xdbengine.h"
#include "lists/listentries.h"
#include "lists/listkinds.h"
#include "lists/xList.h"
#include "mainwindow/xhint.h"
#include "persons/xsearch.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/core/textutil.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace {

const QString kBackToEditing = QStringLiteral("Вернуться к редактированию списка");
const QString kAddFilter = QStringLiteral("Добавить фильтр/Искать");
const QString kChangeFilter = QStringLiteral("Сменить/снять фильтр");
const QString kGroupFind = QStringLiteral("Поиск по региональной группе");

// An input box whose Cancel gives the default, as the finds ask.
QString askFind(const QString& caption, const QString& prompt) {
  // Cancel cannot be told from accepting "1", so the find runs either way. A box accepted empty
  // comes back empty, not as "1".
  return platform::dialogs().input(caption, prompt, QStringLiteral("1")).value_or(QStringLiteral("1"));
}

void expandWithChildren(QTreeWidgetItem* node) {
  node->setExpanded(true);
  for (int i = 0; i < node->childCount(); ++i)
    expandWithChildren(node->child(i));
}

} // namespace

void TForm21::FillBoxOfKind() {
  // StepsOfKind gives null for a name of no kind, and then the box stays as it is. The steps are
  // pointers to members, hence the call through this.
  if (const KindSteps* s = StepsOfKind()) (this->*s->fill)();
}

void TForm21::BuildTreeOfKind() {
  if (const KindSteps* s = StepsOfKind()) (this->*s->build)();
}

// ---- The box in alphabetical order ----------------------------------------------

void TForm21::N11Click() {
  // The rows are copied out first, text together with code, because the box and BoxCodes are both
  // cleared below. They must be refilled in one order: the other commands find the code of row i
  // at BoxCodes[i].
  QList<ListEntry> rows;
  for (int i = 0; i < ListView1->count(); ++i)
    rows << ListEntry{ListView1->item(i)->text(), BoxCodes.value(i)};
  // A stable sort keeps entries that compare equal in the order they had in the box.
  std::stable_sort(rows.begin(), rows.end(), EntryLess);
  ForgetNotedPlaces();
  ListView3->clear();
  ListView1->clear();
  BoxCodes.clear();
  for (const ListEntry& row : rows) {
    ListView3->addItem(row.text);
    ListView1->addRow(row.text, row.code);
    BoxCodes << row.code;
  }
}

// ---- Alphabetical views of the tree ----------------------------------------------

void TForm21::pmTEditPopup() {
  QTreeWidgetItem* selected = TreeView1->selectedNode();
  // The sort of one group needs a selected root, since N10Click notes the selected node as the
  // place to sort. On an entry, or in another list, the item is hidden.
  N10->setVisible(selected && !selected->parent() && ListName == QLatin1String("p2list.dbf"));
}

void TForm21::MarkSort(QAction* item, bool on, const QString& offCaption) {
  item->setChecked(on);
  if (!on) {
    item->setText(offCaption);
    Label6->hide();
    Label7->hide();
    // Label6 and Label7 are shared with the tree filter. MarkFilter only shows or hides them, so
    // the filter's wording has to be put back here, or the next filter would be announced as a
    // sort.
    Label7->setText(QStringLiteral("Включен фильтр"));
    return;
  }
  item->setText(kBackToEditing);
  Label6->show();
  Label7->show();
  Label7->setText(QStringLiteral("Включена сортировка"));
  // While a sort is on, the filter item gives way to the item that leaves the sort. The branch
  // above does not swap them back; N24Click does that once both sorts are off.
  N21->setVisible(false);
  N24->setVisible(true);
}

// Derives each mark from the modes and filters alone, so a call after a declined command puts back
// a mark that the click itself had toggled.
void TForm21::ShowMarks() {
  N10->setChecked(SortRootMode);
  N17->setChecked(SortAllMode);
  N24->setChecked(SortRootMode || SortAllMode);
  N12->setChecked(!BoxFilter.isEmpty());
  N13->setChecked(!TreeFilter.isEmpty());
  N21->setChecked(!TreeFilter.isEmpty());
}

void TForm21::N10Click() {
  if (!platform::askYes(SortRootMode ? kBackToEditing + QLatin1Char('?')
                                     : QStringLiteral("Сортировать по алфавиту?"),
                        platform::kAttentionCaption))
    return;
  // The mode is switched and the place noted before the refresh, so that the rebuilt tree can
  // follow them. The place is kept as a number, as in N9Click, because the nodes themselves do not
  // outlast the rebuild.
  SortRootMode = !SortRootMode;
  SortRootIndex = TreeView1->absoluteIndex(TreeView1->selectedNode());
  RefreshListEditor();
  MarkSort(N10, SortRootMode, QStringLiteral("Сортировать по алфавиту в региональной группе"));
}

void TForm21::N17Click() {
  if (!platform::askYes(SortAllMode ? kBackToEditing + QLatin1Char('?')
                                    : QStringLiteral("Сортировать по алфавиту весь список?"),
                        platform::kAttentionCaption))
    return;
  SortAllMode = !SortAllMode;
  RefreshListEditor();
  MarkSort(N17, SortAllMode, QStringLiteral("Сортировать по алфавиту весь список"));
}

void TForm21::N24Click() {
  // Each of the two commands asks its own question and may be declined, so the modes are looked at
  // again afterwards. The items are swapped only if a sort was on at the start and none is left.
  const bool sorted = SortRootMode || SortAllMode;
  if (SortRootMode) N10Click();
  if (SortAllMode) N17Click();
  if (sorted && !SortRootMode && !SortAllMode) {
    N21->setVisible(true);
    N24->setVisible(false);
  }
}

// ---- Filters ------------------------------------------------------------------------

void TForm21::MarkFilter(QAction* item, bool on, QLabel* attention, QLabel* notice) {
  item->setChecked(on);
  item->setText(on ? kChangeFilter : kAddFilter);
  attention->setVisible(on);
  notice->setVisible(on);
}

void TForm21::N12Click() {
  RefreshListEditor();
  QString descriptor, condition;
  // The search starts from empty strings and its result is read from them afterwards. The box
  // keeps the descriptor, while the tree filters below keep the condition. Cancel leaves the old
  // BoxFilter; an OK with an empty descriptor clears it.
  TForm19 search(this, descriptor, SettingsFolder, Query1, condition);
  if (search.exec() == platform::mrOk) {
    BoxFilter = descriptor;
    MarkFilter(N12, !BoxFilter.isEmpty(), Label4, Label5);
    FillBoxOfKind();
  }
  ShowBoxCount();
}

void TForm21::N13Click() {
  // Without a filter the edit tree is shown and may hold what no table has
  // yet: it is written before the trees are built from the tables again.
  if (TreeFilter.isEmpty()) RefreshListEditor();
  QString descriptor, condition;
  TForm19 search(this, descriptor, SettingsFolder, Query1, condition);
  // Cancel leaves the filter, its marks and the trees as they are.
  if (search.exec() != platform::mrOk) return;
  TreeFilter = condition;
  MarkFilter(N13, !TreeFilter.isEmpty(), Label6, Label7);
  BuildTreeOfKind();
}

void TForm21::N21Click() {
  QString descriptor, condition;
  TForm19 search(this, descriptor, SettingsFolder, Query1, condition);
  if (search.exec() != platform::mrOk) return;
  TreeFilter = condition;
  // Only a cleared filter changes the marks; one condition replaced by another leaves the caption
  // and the labels on. Unlike N13Click, nothing is saved here first.
  if (TreeFilter.isEmpty()) MarkFilter(N13, false, Label6, Label7);
  BuildTreeOfKind();
}

// ---- Finds, their items and the hint ------------------------------------------------

void TForm21::FormPaint() {
  ShowFinds();
  // A modal window cannot open inside a paint: the hint follows the paint.
  if (HintShown || HintQueued || !Engine || HintTopic().isEmpty()) return;
  // Several paints can come before the timer fires. The flag lets only the first of them queue a
  // hint, and it is dropped when the timer runs. With the form as the timer's context, a destroyed
  // form gets no call at all.
  HintQueued = true;
  QTimer::singleShot(0, this, [this] {
    HintQueued = false;
    // widgets only: an editor that ended meanwhile shows no hint.
    if (isVisible())
      platform::runGuarded(platform::kListsCaption,
                           [this] { ShowHintOnce(this, *Engine, HintTopic(), HintShown); });
  });
}

void TForm21::ShowFinds() {
  N14->setVisible(ListName == QLatin1String("u2list.dbf") || ListName == QLatin1String("ru2list.dbf") ||
                  ListName == QLatin1String("d2list.dbf") || ListName == QLatin1String("kd2list.dbf"));
  N15->setVisible(ListName == QLatin1String("m2list.dbf"));
  N16->setVisible(ListName == QLatin1String("p2list.dbf"));
}

QString TForm21::HintTopic() const {
  // The part before the first dot: "p2list.dbf" gives "p2list". An empty ListName gives an empty
  // topic, for which FormPaint queues no hint.
  return ListName.section(QLatin1Char('.'), 0, 0);
}

void TForm21::N8Click() {
  ShowHintOnRequest(this, *Engine, HintTopic());
}

void TForm21::N14Click() {
  const QString number = askFind(QStringLiteral("Поиск по номеру"), QStringLiteral("Введите номер в списке"));
  for (QTreeWidgetItem* node : TreeView1->allNodes())
    if (node->text(0).startsWith(number + QStringLiteral(". "))) {
      TreeView1->setSelectedNode(node);
      return;
    }
  platform::dialogs().message(QStringLiteral("Лицо не найдено!"), platform::kAttentionCaption,
                              platform::Buttons::Ok, platform::Icon::Information);
}

void TForm21::N15Click() {
  const QString district = platform::lowerCase(
      askFind(QStringLiteral("Поиск по округу"), QStringLiteral("Введите номер/наименование округа")));
  for (int r = 0; r < TreeView1->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = TreeView1->topLevelItem(r);
    // Containment without regard to case, so a number or a part of the name will do. The first
    // root in tree order wins: "1" is also found in a text with "10". Without a match the command
    // ends silently.
    if (platform::lowerCase(root->text(0)).contains(district)) {
      TreeView1->setSelectedNode(root);
      expandWithChildren(root);
      return;
    }
  }
}

void TForm21::N16Click() {
  const QString group = platform::lowerCase(
      askFind(kGroupFind, QStringLiteral("Введите номер/наименование региональной группы")));
  QTreeWidgetItem* found = nullptr;
  for (int r = 0; r < TreeView1->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = TreeView1->topLevelItem(r);
    if (!platform::lowerCase(root->text(0)).contains(group)) continue;
    // Holds the latest match. If the operator goes on and no further root matches, the search by
    // number below still works in the last group found.
    found = root;
    TreeView1->setSelectedNode(root);
    root->setExpanded(true);
    if (!platform::askYes(QStringLiteral("Совпадение найдено: ") + root->text(0) +
                              QStringLiteral(". Продолжить поиск региональных групп?"),
                          QStringLiteral("Совпадение найдено")))
      break;
  }
  if (!found) {
    platform::dialogs().message(QStringLiteral("Региональная группа не найдена!"), kGroupFind,
                                platform::Buttons::Ok, platform::Icon::Information);
    return;
  }
  if (!platform::askYes(QStringLiteral("Искать по номеру в группе?"), kGroupFind)) return;
  const QString number =
      platform::lowerCase(askFind(kGroupFind, QStringLiteral("Введите номер в региональной группе")));
  for (int i = 0; i < found->childCount(); ++i)
    if (platform::lowerCase(found->child(i)->text(0)).contains(number + QStringLiteral(". "))) {
      TreeView1->setSelectedNode(found->child(i));
      return;
    }
  platform::dialogs().message(QStringLiteral("Кандидат не найден!"), kGroupFind, platform::Buttons::Ok,
                              platform::Icon::Information);
}

// ---- Expand, collapse, the hidden page --------------------------------------------------

void TForm21::Button1Click() {
  // Both trees are handled because the view tree covers the edit tree while a filter or a sort is
  // on. The state of TreeView1 is also what WriteLinkTable records for the next rebuild.
  TreeView1->expandAll();
  TreeView3->expandAll();
}

void TForm21::Button2Click() {
  TreeView1->collapseAll();
  TreeView3->collapseAll();
}

void TForm21::TabSheet2Show() {
  // Both working tables must exist before the query opens, as it reads them by path.
  EnsureWorkingPersonsTable(*Engine, QStringLiteral("persons.dbf"));
  EnsureWorkingLinkTable(*Engine, QStringLiteral("p2list.dbf"));
  Query1->close();
  // The join by personcode shows only persons who have a row in the link table, ordered by group
  // and then by number. Query1 is shared with the searches, so it is closed before it gets a new
  // text.
  Query1->setSql(QStringLiteral("SELECT b.rgnum, b.lnum, a.last_name, a.first_name, a.mid_name, a.date_birth "
                                "FROM ") +
                 platform::sqlQuote(Engine->PathOf(QStringLiteral("t"), QStringLiteral("persons.dbf"))) +
                 QStringLiteral(" a, ") +
                 platform::sqlQuote(Engine->PathOf(QStringLiteral("t"), QStringLiteral("p2list.dbf"))) +
                 QStringLiteral(" b WHERE b.personcode=a.personcode order by rgnum, lnum "));
  Query1->open();
}

void TForm21::N18Click() {}
