// The list editor: construction, menus, FormShow and the helpers its areas share.
#include "lists/xList.h"

#include "engine/xdbengine.h"
#include "lists/listentry.h"
#include "lists/listkinds.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/progressbar.h"
#include "platform/widgets/treeview.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The label starts hidden and takes no room in its title row until other code shows it, so the
// title has the whole width while no filter is on.
QLabel* warningLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
  label->hide();
  return label;
}

// Made without text: Label2 and Label3 get theirs from the list's kind in FormShow. Bottom
// alignment keeps a one-line title next to its pane, since buildPage reserves the height of two
// lines.
QLabel* titleLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  return label;
}

} // namespace

// Only builds and connects the controls. The caller sets ListName, ListPath and SettingsFolder on
// the finished object, so nothing here may depend on them. The engine is borrowed: the pointer is
// kept and not deleted here.
TForm21::TForm21(QWidget* owner, tdbengine* engine) : platform::Form(owner), Engine(engine) {
  setObjectName(QStringLiteral("Form21"));
  setWindowTitle(QStringLiteral("Ввод списка кандидатов"));
  // Minimise and maximise only: the editor ends through its menu.
  setCloseBox(false);
  // Where maximising is ignored (no window manager) the window starts as large
  // as its owner.
  resize(owner ? owner->window()->size().expandedTo(QSize(1000, 680)) : QSize(1000, 680));
  setWindowState(Qt::WindowMaximized);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  PageControl1 = new QTabWidget(this);
  PageControl1->setDocumentMode(true);
  outer->addWidget(PageControl1, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);

  // The order matters: buildMenus attaches the popup menus to the views made by buildPage, and
  // connectViews needs those views and both pages to exist.
  buildPage();
  buildClassicPage();
  buildMenus();
  connectViews();
  // Only "Версия 2011" can be shown.
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
  PageControl1->setCurrentWidget(TabSheet1);

  // The list is read when the form is shown, because ListName is still empty while the constructor
  // runs. The inner guard returns false when FormShow throws, and the editor then ends with
  // mrCancel instead of staying open on a half-filled tree.
  connect(this, &platform::Form::shown, this, [this] {
    // Ending the form runs its close handlers: under the guard too.
    platform::runGuarded(platform::kListsCaption, [this] {
      // A list that cannot be read ends the editor.
      if (!platform::runGuarded(this, &TForm21::FormShow)) setModalResult(platform::mrCancel);
    });
  });
  // A signal handler has no result to hand back, so a FormClose that throws is recorded in
  // CloseFailed, which the opener has to look at besides the modal result.
  connect(this, &platform::Form::closed, this, [this] {
    if (!platform::runGuarded(this, &TForm21::FormClose)) CloseFailed = true;
  });
}

// No deletes are needed: the controls, menus, actions and data objects made by the build methods
// have Qt parents within the form and go with it.
TForm21::~TForm21() = default;

// Makes the controls first and arranges them afterwards. ListView3, TreeView2 and TreeView4 are
// put in no layout: they stay hidden and serve as data holders, so they must not be given a cell
// of the grid.
void TForm21::buildPage() {
  TabSheet1 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet1, QStringLiteral("Версия 2011"));

  Label2 = titleLabel(TabSheet1);
  Label3 = titleLabel(TabSheet1);
  Label4 = warningLabel(QStringLiteral("Внимание"), TabSheet1);
  Label5 = warningLabel(QStringLiteral("Включен фильтр"), TabSheet1);
  Label6 = warningLabel(QStringLiteral("Внимание"), TabSheet1);
  Label7 = warningLabel(QStringLiteral("Включен фильтр"), TabSheet1);
  Label9 = new QLabel(QStringLiteral("В списке: "), TabSheet1);

  ListView1 = new platform::ListBox(TabSheet1);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  // Several rows can be selected at once, so code that works on the box must expect more than the
  // current row.
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->dragDrop().setDragSource(true);
  // Without tracking Qt sends mouse moves only while a button is held. The text under the pointer
  // is followed through such moves, so the box and both display trees need this.
  ListView1->setMouseTracking(true);
  ListView2 = new platform::ListBox(TabSheet1);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  ListView3 = new QListWidget(TabSheet1);
  ListView3->hide();

  TreeView1 = new platform::TreeView(TabSheet1);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->dragDrop().setDragSource(true);
  TreeView1->setMouseTracking(true);
  TreeView2 = new platform::TreeView(TabSheet1);
  TreeView2->hide();
  TreeView3 = new platform::TreeView(TabSheet1);
  TreeView3->setObjectName(QStringLiteral("TreeView3"));
  TreeView3->setMouseTracking(true);
  TreeView3->hide();
  TreeView4 = new platform::TreeView(TabSheet1);
  TreeView4->hide();

  Button1 = new QPushButton(QStringLiteral("Развернуть"), TabSheet1);
  Button2 = new QPushButton(QStringLiteral("Свернуть"), TabSheet1);
  // In a dialog Qt may treat Enter as a click on an auto-default button. With the property off,
  // Enter pressed in another control does not expand or collapse the tree.
  for (QPushButton* button : {Button1, Button2})
    button->setAutoDefault(false);
  Label8 = new QLabel(QStringLiteral("Лицо"), TabSheet1);
  Edit1 = new QLineEdit(TabSheet1);
  Edit1->setReadOnly(true);
  Label8->setBuddy(Edit1);

  Panel4 = new QFrame(TabSheet1);
  auto* panel4 = new QHBoxLayout(Panel4);
  panel4->addWidget(new QLabel(QStringLiteral("Сохранение результатов"), Panel4));
  ProgressBar2 = new platform::ProgressBar(Panel4);
  ProgressBar2->setRange(0, 100);
  ProgressBar2->setStep(1);
  panel4->addWidget(ProgressBar2);
  Panel4->hide();

  // One grid for both halves, so titles, panes and the lines under them stay
  // level and the two panes keep one width whatever the red labels show: each
  // title row holds its title and its labels, the box over the covered list
  // view, the view tree over the edit tree.
  auto titleRow = [](QLabel* title, QLabel* attention, QLabel* notice) {
    // The row is created without a parent; adding it to the grid gives it one. Only the title
    // stretches, so the red labels take just their own width, and that from the title.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(title, 1);
    row->addWidget(attention, 0, Qt::AlignBottom);
    row->addWidget(notice, 0, Qt::AlignBottom);
    return row;
  };
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* panes = new QGridLayout;
  panes->setHorizontalSpacing(16);
  panes->addLayout(titleRow(Label2, Label4, Label5), 0, 0);
  // Both list views go into the same cell, which QGridLayout allows; they overlap at full size and
  // the stacking order decides which one is seen and gets the mouse.
  panes->addWidget(ListView2, 1, 0);
  panes->addWidget(ListView1, 1, 0);
  panes->addWidget(Label9, 2, 0);
  panes->addLayout(titleRow(Label3, Label6, Label7), 0, 1);
  panes->addWidget(TreeView1, 1, 1);
  // Shares the cell of TreeView1. It was created later and therefore lies above it, so showing
  // TreeView3 covers the edit tree and hiding it uncovers the edit tree, with no change to the
  // layout.
  panes->addWidget(TreeView3, 1, 1);
  panes->addLayout(buttons, 2, 1);
  panes->setColumnStretch(0, 1);
  panes->setColumnStretch(1, 1);
  panes->setRowStretch(1, 1);
  // ListView1 was created before ListView2 and would lie beneath it in their common cell. Without
  // this call the empty ListView2 would cover the box and take its clicks.
  ListView1->raise();
  // The titles keep one height, wrapped or not.
  for (QLabel* title : {Label2, Label3})
    title->setMinimumHeight(2 * title->fontMetrics().lineSpacing());

  auto* person = new QHBoxLayout;
  person->addWidget(Label8);
  person->addWidget(Edit1, 1);

  auto* page = new QVBoxLayout(TabSheet1);
  page->setContentsMargins(12, 12, 12, 8);
  page->addLayout(panes, 1);
  page->addLayout(person);
  page->addWidget(Panel4);
}

void TForm21::buildClassicPage() {
  TabSheet2 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet2, QStringLiteral("Классический"));
  Panel1 = new QFrame(TabSheet2);
  Label1 = new QLabel(QStringLiteral("Label1"), Panel1);
  (new QHBoxLayout(Panel1))->addWidget(Label1);
  Panel2 = new QFrame(TabSheet2);
  DBGrid1 = new platform::DBGrid(Panel2);
  Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), Panel2);
  DBNavigator1 = new platform::DBNavigator(Panel2);
  DBNavigator1->hide();
  auto* panel2 = new QVBoxLayout(Panel2);
  panel2->addWidget(DBGrid1, 1);
  panel2->addWidget(Memo1);
  panel2->addWidget(DBNavigator1);
  Panel3 = new QFrame(TabSheet2);
  ProgressBar1 = new platform::ProgressBar(Panel3);
  auto* panel3 = new QVBoxLayout(Panel3);
  panel3->addWidget(new QLabel(QStringLiteral("Идет проверка сведений, подождите..."), Panel3));
  panel3->addWidget(ProgressBar1);
  Panel3->hide();
  pnButtons = new QFrame(TabSheet2);
  auto* row = new QHBoxLayout(pnButtons);
  // Takes the member pointer by reference, so one call creates the button, stores it in the form
  // and appends it to the row. The order of the calls below is the order from left to right.
  auto button = [&](QPushButton*& member, const QString& caption, bool visible = true) {
    member = new QPushButton(caption, pnButtons);
    member->setAutoDefault(false);
    member->setVisible(visible);
    row->addWidget(member);
  };
  button(btInsert, QStringLiteral("Добавить запись"));
  button(btDelete, QStringLiteral("Удалить запись"));
  button(btSave, QStringLiteral("Выход с сохранением"));
  button(btQuit, QStringLiteral("Выход без сохранения"));
  button(btPrev, QStringLiteral("Первая запись"));
  button(btNext, QStringLiteral("Последняя запись"));
  button(BitBtn1, QStringLiteral("Поиск персоны"), false);
  button(BitBtn2, QStringLiteral("Изменение данных"), false);
  auto* page = new QVBoxLayout(TabSheet2);
  page->addWidget(Panel1);
  page->addWidget(Panel2, 1);
  page->addWidget(Panel3);
  page->addWidget(pnButtons);

  Query1 = new platform::Query(this);
  // The data source is built on Query1 and the grid on the data source, so the three must be made
  // in this order. No query text is set and nothing is opened here.
  DataSource1 = new platform::DataSource(Query1, this);
  DBGrid1->setDataSource(DataSource1);
}

// Creates one menu item and stores it in the member passed by reference. A null menu puts it on
// the menu bar. The command runs through platform::guarded, so an error it throws does not travel
// into Qt's event loop.
QAction* TForm21::item(QMenu* menu, QAction*& member, const char* name, const QString& caption,
                       void (TForm21::*handler)(), bool visible) {
  member = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
  member->setObjectName(QString::fromLatin1(name));
  member->setVisible(visible);
  // A null handler is allowed and leaves the item without a command.
  if (handler) connect(member, &QAction::triggered, this, platform::guarded(this, handler));
  return member;
}

// Each call appends its item, so the order of the calls is the order on screen. The members are
// unset pointers until their call has run, so the settings on single items have to follow it.
void TForm21::buildMenus() {
  item(nullptr, N5, "N5", QStringLiteral("Добавить лицо"), &TForm21::N5Click);
  item(nullptr, N22, "N22", QStringLiteral("Печать списка лиц"), &TForm21::N22Click);
  item(nullptr, choose, "choose", QStringLiteral("Выбрать"), nullptr, false);
  item(nullptr, save, "save", QStringLiteral("Сохранить"), &TForm21::saveClick);
  item(nullptr, cancel, "cancel", QStringLiteral("Отменить"), &TForm21::cancelClick);
  item(nullptr, N4, "N4", QStringLiteral("Синхронизировать"), &TForm21::N4Click, false);
  item(nullptr, N8, "N8", QStringLiteral("Помощь"), &TForm21::N8Click);
  item(nullptr, exit, "exit", QStringLiteral("Выход"), &TForm21::exitClick);

  PopupMenu1 = new QMenu(this);
  item(PopupMenu1, N1, "N1", QStringLiteral("Добавить"), &TForm21::N1Click);
  item(PopupMenu1, N6, "N6", QStringLiteral("Редактирование"), &TForm21::N6Click);
  item(PopupMenu1, N2, "N2", QStringLiteral("Персональные сведения"), &TForm21::N2Click);
  item(PopupMenu1, N7, "N7", QStringLiteral("Удалить"), &TForm21::N7Click);
  item(PopupMenu1, N11, "N11", QStringLiteral("Сортировать по алфавиту"), &TForm21::N11Click);
  item(PopupMenu1, N12, "N12", QStringLiteral("Добавить фильтр/Искать"), &TForm21::N12Click);
  item(PopupMenu1, N23, "N23", QStringLiteral("ВЫРЕЗАТЬ"), &TForm21::N23Click);
  connect(PopupMenu1, &QMenu::aboutToShow, this, platform::guarded(this, &TForm21::PopupMenu1Popup));

  pmTEdit = new QMenu(this);
  item(pmTEdit, nFind, "nFind", QStringLiteral("Поиск"), nullptr, false);
  item(pmTEdit, N9, "N9", QStringLiteral("Редактирование"), &TForm21::N9Click);
  item(pmTEdit, MenuItem5, "MenuItem5", QStringLiteral("Персональные сведения"), &TForm21::MenuItem5Click);
  item(pmTEdit, N3, "N3", QStringLiteral("Добавить группу"), nullptr, false);
  item(pmTEdit, N10, "N10", QStringLiteral("Сортировать по алфавиту в региональной группе"),
       &TForm21::N10Click, false);
  item(pmTEdit, N17, "N17", QStringLiteral("Сортировать по алфавиту весь список"), &TForm21::N17Click);
  item(pmTEdit, N13, "N13", QStringLiteral("Добавить фильтр/Искать"), &TForm21::N13Click);
  item(pmTEdit, N18, "N18", QStringLiteral("Поиск персоны"), &TForm21::N18Click, false);
  item(pmTEdit, N14, "N14", QStringLiteral("Найти по номеру"), &TForm21::N14Click, false);
  item(pmTEdit, N15, "N15", QStringLiteral("Найти по номеру/наименованию округа"), &TForm21::N15Click, false);
  item(pmTEdit, N16, "N16", QStringLiteral("Найти по номеру/наименованию группы, номеру в группе"),
       &TForm21::N16Click, false);
  item(pmTEdit, N25, "N25", QStringLiteral("ВСТАВИТЬ"), &TForm21::N25Click);
  item(pmTEdit, N26, "N26", QStringLiteral("ЗАПОМНИТЬ"), &TForm21::N26Click);
  item(pmTEdit, N27, "N27", QStringLiteral("ПЕРЕМЕСТИТЬ"), &TForm21::N27Click);
  // Paste and move have nothing to act on at first: CutLines is empty and no entry is remembered.
  // Both items stay grey until other code enables them.
  N25->setEnabled(false);
  N27->setEnabled(false);
  for (QAction* mark : {N10, N12, N13, N17})
    mark->setCheckable(true);
  // Qt emits aboutToShow before the menu appears, so what the handler changes in the items is
  // already visible when the menu opens.
  connect(pmTEdit, &QMenu::aboutToShow, this, platform::guarded(this, &TForm21::pmTEditPopup));

  PopupMenu2 = new QMenu(this);
  item(PopupMenu2, N19, "N19", QStringLiteral("Редактирование"), &TForm21::N19Click);
  item(PopupMenu2, N20, "N20", QStringLiteral("Персональные сведения"), &TForm21::N20Click);
  item(PopupMenu2, N21, "N21", QStringLiteral("Сменить/снять фильтр"), &TForm21::N21Click);
  item(PopupMenu2, N24, "N24", QStringLiteral("Вернуться к редактированию списка"), &TForm21::N24Click,
       false);
  // Qt calls the slots of a signal in the order they were connected. The item method has connected
  // the commands by now, so ShowMarks, connected below, runs second and sees the state the command
  // left. Connecting it earlier would show the state from before the command.
  N21->setCheckable(true);
  N24->setCheckable(true);
  // After the item's own command, which may keep the state as it was.
  for (QAction* mark : {N10, N12, N13, N17, N21, N24})
    connect(mark, &QAction::triggered, this, platform::guarded(this, &TForm21::ShowMarks));

  MainMenu2 = new QMenu(this);
  item(MainMenu2, MenuItem1, "MenuItem1", QStringLiteral("Выбрать"), nullptr);
  item(MainMenu2, MenuItem2, "MenuItem2", QStringLiteral("Сохранить"), nullptr);
  item(MainMenu2, MenuItem3, "MenuItem3", QStringLiteral("Отменить"), nullptr);
  item(MainMenu2, MenuItem4, "MenuItem4", QStringLiteral("Выход"), nullptr);

  // Gives a view its popup menu. For item views Qt reports the position in viewport coordinates,
  // so it is mapped through the viewport; mapping it through the view would shift the menu by the
  // frame. The popup call returns at once and does not wait for a choice.
  auto popup = [this](QAbstractItemView* view, QMenu* menu) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, // widgets only
            [view, menu](const QPoint& pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
  };
  popup(ListView1, PopupMenu1);
  popup(TreeView1, pmTEdit);
  popup(TreeView3, PopupMenu2);
}

// The edit tree, the box and ListView2 get drop handlers; the view tree gets none here, as its
// order comes from a filter or a sort and not from the list itself.
void TForm21::connectViews() {
  TreeView1->dragDrop().onDragOver = platform::guarded(this, &TForm21::TreeView1DragOver);
  TreeView1->dragDrop().onDragDrop = platform::guarded(this, &TForm21::TreeView1DragDrop);
  ListView1->dragDrop().onDragOver = platform::guarded(this, &TForm21::ListView1DragOver);
  ListView1->dragDrop().onDragDrop = platform::guarded(this, &TForm21::ListView1DragDrop);
  ListView2->dragDrop().onDragOver = platform::guarded(this, &TForm21::ListView2DragOver);
  ListView2->dragDrop().onDragDrop = platform::guarded(this, &TForm21::ListView2DragDrop);
  // The filter sits on the viewports because Qt delivers the mouse events of a scroll area there
  // and not to the view. The casts give the braced list one element type, which the loop needs.
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(TreeView1), static_cast<QAbstractItemView*>(ListView1),
        static_cast<QAbstractItemView*>(ListView2), static_cast<QAbstractItemView*>(TreeView3)})
    view->viewport()->installEventFilter(this);
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm21::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm21::Button2Click));
  // A tab widget also emits currentChanged when its first page is added. Both pages exist by now,
  // so building them does not get here.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    // widgets only: the tab shown decides.
    if (PageControl1->currentWidget() == TabSheet2) platform::runGuarded(this, &TForm21::TabSheet2Show);
  });
}

// Sends presses and moves on the four views to their handlers. A filter runs before the view
// handles the event, so during a MouseDown handler the current row and the selection are still
// those from before the click; the handlers therefore get the position.
bool TForm21::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // The position is relative to the watched viewport, as the handlers expect. The button is not
    // looked at, so a right click that is about to open a popup menu gets here as well.
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == TreeView1->viewport())
      platform::runGuarded(platform::kListsCaption, [&] { TreeView1MouseDown(pos); });
    else if (watched == ListView1->viewport())
      platform::runGuarded(platform::kListsCaption, [&] { ListView1MouseDown(pos); });
    else if (watched == ListView2->viewport())
      platform::runGuarded(platform::kListsCaption, [&] { ListView2MouseDown(pos); });
    else if (watched == TreeView3->viewport())
      platform::runGuarded(platform::kListsCaption, [&] { TreeView3MouseDown(pos); });
  } else if (event->type() == QEvent::MouseMove) {
    // ListView2 has no branch here: it follows presses but not moves. Moves can arrive in quick
    // succession, so the handlers called below should stay cheap.
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == ListView1->viewport())
      platform::runGuarded(platform::kListsCaption, [&] { ListView1MouseMove(pos); });
    else if (watched == TreeView1->viewport())
      platform::runGuarded(platform::kListsCaption, [&] { TreeView1MouseMove(pos); });
    else if (watched == TreeView3->viewport())
      platform::runGuarded(platform::kListsCaption, [&] { TreeView3MouseMove(pos); });
  }
  // The base class decides the result. Returning true here would swallow the event, and the view
  // would then neither select a row nor start a drag.
  return platform::Form::eventFilter(watched, event);
}

// FormPaint runs after each repaint and not just the first, so whatever it does must bear being
// repeated and must not request a new repaint every time.
void TForm21::paintEvent(QPaintEvent* event) {
  platform::Form::paintEvent(event);
  platform::runGuarded(this, &TForm21::FormPaint);
}

// Sets the titles of the kind, then loads and reports. ShowBoxCount reads the rows that ReloadList
// fills in, so it has to come after it. An error in any step leaves the rest undone and ends the
// editor through the shown handler. With a name of no kind the titles stay as built and ReloadList
// loads nothing.
void TForm21::FormShow() {
  if (const ListKind* kind = ListKindOf(ListName)) {
    Label2->setText(kind->boxTitle);
    Label3->setText(kind->treeTitle);
    setWindowTitle(kind->caption);
    // The comparison is exact, including case. For this kind both alphabetical sort commands of
    // the edit tree are taken out of the menu.
    if (ListName == QLatin1String("m2list.dbf")) {
      N10->setVisible(false);
      N17->setVisible(false);
    }
  }
  ReloadList();
  ShowBoxCount();
  ShowFinds();
  TellUnplacedRows();
}

void TForm21::PopupMenu1Popup() {}

// Finds the row whose name equals ListName as a whole. For "ru2list.dbf" the first three rows
// fail, "u2list.dbf" among them although the name ends with it, and the fourth matches. The table
// is static, so the returned pointer stays valid. A new kind needs one row with its steps in the
// order load, fill, build, save.
const TForm21::KindSteps* TForm21::StepsOfKind() const {
  static const KindSteps steps[] = {
      {"p2list.dbf", &TForm21::LoadListKeysP, &TForm21::FillFreePersonsP, &TForm21::BuildGroupTree,
       &TForm21::SaveListP},
      {"m2list.dbf", &TForm21::LoadListKeysM, &TForm21::FillFreePersonsM, &TForm21::BuildDistrictTree,
       &TForm21::SaveListM},
      {"u2list.dbf", &TForm21::LoadListKeysU, &TForm21::FillFreePersonsU, &TForm21::BuildListTreeU,
       &TForm21::SaveListU},
      {"ru2list.dbf", &TForm21::LoadListKeysRu, &TForm21::FillFreePersonsRu, &TForm21::BuildListTreeRu,
       &TForm21::SaveListRu},
      {"d2list.dbf", &TForm21::LoadListKeysD, &TForm21::FillFreePersonsD, &TForm21::BuildListTreeD,
       &TForm21::SaveListD},
      {"kd2list.dbf", &TForm21::LoadListKeysKd, &TForm21::FillFreePersonsKd, &TForm21::BuildListTreeKd,
       &TForm21::SaveListKd},
  };
  for (const KindSteps& s : steps)
    if (ListName == QLatin1String(s.listName)) return &s;
  // A name in other case or with a folder before it ends here too, so callers must test for null.
  return nullptr;
}

// The order is fixed: the box takes the persons who are not on the list, which can be told only
// once the keys are loaded. Filling first would test against old or empty keys and offer listed
// persons as free.
void TForm21::ReloadList() {
  const KindSteps* s = StepsOfKind();
  if (!s) return;
  try {
    (this->*s->load)();
    (this->*s->fill)();
    (this->*s->build)();
  } catch (const platform::Error& e) {
    // The first read of the working copies: what cannot be read there is in
    // the actual tables they were copied from, which the operator repairs.
    const ListKind* kind = ListKindOf(ListName);
    // Without a kind there are no table names to put into the message, so the original error goes
    // on unchanged.
    if (!kind) throw;
    // Replaces the error with one that names the actual tables and is built from the first
    // message. Steps that finished before the failure are not undone, so the keys or the box may
    // already be new while the tree is not.
    throw platform::Error(ActualListTablesNamed(*Engine, *kind, e.message()));
  }
}

void TForm21::SaveList() {
  // The parentheses around the member call are required, since a call binds tighter than the ->*
  // operator.
  if (const KindSteps* s = StepsOfKind()) (this->*s->save)();
}

// Any one of the three is enough. BoxFilter is left out on purpose of the test: a filter on the
// box does not switch the right side to the view tree.
bool TForm21::ViewMode() const {
  return !TreeFilter.isEmpty() || SortRootMode || SortAllMode;
}

// Counts the rows now in the box: 12 rows give "В списке: 12 лиц". The label does not follow the
// box by itself, so code that adds or removes rows has to call this afterwards.
void TForm21::ShowBoxCount() {
  Label9->setText(QStringLiteral("В списке: ") + QString::number(ListView1->count()) +
                  QStringLiteral(" лиц"));
}

// A form that is already hidden has ended, so its close event is accepted without asking again.
// While it is visible, closing the window is turned into the "Отменить" command.
void TForm21::closeEvent(QCloseEvent* event) {
  if (!isVisible()) {
    event->accept();
    return;
  }
  // Refused before the command runs, so the window stays open if cancelClick throws or does not
  // end the form; only the command itself can end it.
  event->ignore();
  platform::runGuarded(this, &TForm21::cancelClick);
}
