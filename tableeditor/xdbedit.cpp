// The table editor: construction, the set-up when shown, plain exits and
// movement.
#include "tableeditor/xdbedit.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/listentry.h"
#include "persons/recordform.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/progressbar.h"
#include "tableeditor/editorrules.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Whether a table reads whole, its memos too.
bool readsWhole(const QString& tablePath) {
  // Uses a query of its own, so the editor's dataset and its current row are not disturbed. Any
  // platform error on opening counts as "does not read whole"; the cost is a read of the entire
  // table, so it suits the failure path only.
  try {
    platform::Query query;
    query.setSql(QStringLiteral("SELECT * FROM ") + platform::sqlQuote(tablePath));
    query.open();
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

QPushButton* boldButton(const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  return button;
}

} // namespace

// Builds the window and connects it, but attaches no data: the grid's data source comes from
// outside, and what depends on the table waits for FormShow. InitEditorHints runs last because it
// writes to the label, the grid and the memo.
TfTEdit::TfTEdit(QWidget* owner, tdbengine* engine) : platform::Form(owner), Engine(engine) {
  setWindowTitle(QStringLiteral("Редактирование таблицы"));
  // An ordinary editor is left through its buttons and menu; MakeJournalView turns the close box
  // on again.
  setCloseBox(false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(800, 491);
  setWindowState(Qt::WindowMaximized);

  choose = menuBar()->addAction(QStringLiteral("Выбрать"));
  save = menuBar()->addAction(QStringLiteral("Сохранить"));
  cancel = menuBar()->addAction(QStringLiteral("Отменить"));
  exit = menuBar()->addAction(QStringLiteral("Выход"));

  Panel1 = new QFrame(this);
  Panel1->setFixedHeight(33);
  Label1 = new QLabel(Panel1);
  Label1->setStyleSheet(QStringLiteral("color: red;"));
  auto* top = new QHBoxLayout(Panel1);
  top->setContentsMargins(7, 0, 7, 0);
  top->addWidget(Label1);

  Panel2 = new QFrame(this);
  DBGrid1 = new platform::DBGrid(Panel2);
  Memo1 = new QPlainTextEdit(Panel2);
  Memo1->setReadOnly(true);
  Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffe1; color: navy; }"));
  // Room for eight lines of text plus 12 pixels: a line spacing of 16 gives 8 * 16 + 12 = 140.
  Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 8 + 12);
  DBNavigator1 = new platform::DBNavigator(Panel2);
  DBNavigator1->hide();
  Panel3 = new QFrame(Panel2);
  auto* checking = new QLabel(QStringLiteral("Идет проверка сведений, подождите..."), Panel3);
  QFont checkingFont = checking->font();
  checkingFont.setPixelSize(14);
  checking->setFont(checkingFont);
  ProgressBar1 = new platform::ProgressBar(Panel3);
  ProgressBar1->setRange(0, 100);
  // The panel takes the grid's place while a save checks the rows.
  auto* checkingLayout = new QVBoxLayout(Panel3);
  checkingLayout->setContentsMargins(40, 0, 40, 0);
  checkingLayout->addStretch();
  checkingLayout->addWidget(checking, 0, Qt::AlignHCenter);
  checkingLayout->addWidget(ProgressBar1);
  checkingLayout->addStretch();
  Panel3->hide();
  auto* middle = new QVBoxLayout(Panel2);
  middle->setContentsMargins(7, 0, 0, 0);
  middle->setSpacing(7);
  middle->addWidget(DBGrid1, 1);
  middle->addWidget(Panel3, 1);
  middle->addWidget(Memo1);
  middle->addWidget(DBNavigator1);

  pnButtons = new QFrame(this);
  btPrev = boldButton(QStringLiteral("Первая запись"), pnButtons);
  btNext = boldButton(QStringLiteral("Последняя запись"), pnButtons);
  btInsert = boldButton(QStringLiteral("Добавить запись"), pnButtons);
  btDelete = boldButton(QStringLiteral("Удалить запись"), pnButtons);
  BitBtn1 = boldButton(QStringLiteral("Поиск персоны"), pnButtons);
  BitBtn2 = boldButton(QStringLiteral("Изменение данных"), pnButtons);
  btSave = boldButton(QStringLiteral("Выход с сохранением"), pnButtons);
  btQuit = boldButton(QStringLiteral("Выход без сохранения"), pnButtons);
  // Both stay hidden unless FormShow finds a layout that asks for the person buttons.
  BitBtn1->hide();
  BitBtn2->hide();
  auto* buttons = new QVBoxLayout(pnButtons);
  buttons->setContentsMargins(7, 0, 7, 0);
  for (QPushButton* button : {btPrev, btNext, btInsert, btDelete, BitBtn1, BitBtn2})
    buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(btSave);
  buttons->addWidget(btQuit);

  pmTEdit = new QMenu(this);
  nFind = pmTEdit->addAction(QStringLiteral("Поиск"));
  N1 = pmTEdit->addAction(QStringLiteral("Изменение"));

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->addWidget(Panel2, 1);
  body->addWidget(pnButtons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addLayout(body, 1);
  layout->addWidget(StatusBar1);

  // Waits for the window to be shown, because the set-up looks up grid columns and uses the table
  // name and the settings folder, none of which the constructor fills in.
  connect(this, &platform::Form::shown, this, platform::guarded(this, &TfTEdit::FormShow));
  // A move or an insert posts the pending row and re-reads a table changed on
  // the disk meanwhile: a failure there is a box, and the editor stays open.
  connect(btPrev, &QPushButton::clicked, this, [this] { run([this] { btPrevClick(); }); });
  connect(btNext, &QPushButton::clicked, this, [this] { run([this] { btNextClick(); }); });
  connect(btInsert, &QPushButton::clicked, this, [this] { run([this] { btInsertClick(); }); });
  connect(btDelete, &QPushButton::clicked, this, [this] { run([this] { btDeleteClick(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { run([this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { run([this] { BitBtn2Click(); }); });
  connect(btSave, &QPushButton::clicked, this, platform::guarded(this, &TfTEdit::btSaveClick));
  connect(btQuit, &QPushButton::clicked, this, platform::guarded(this, &TfTEdit::btQuitClick));
  connect(choose, &QAction::triggered, this, platform::guarded(this, &TfTEdit::chooseClick));
  connect(save, &QAction::triggered, this, platform::guarded(this, &TfTEdit::saveClick));
  connect(cancel, &QAction::triggered, this, platform::guarded(this, &TfTEdit::cancelClick));
  connect(exit, &QAction::triggered, this, platform::guarded(this, &TfTEdit::exitClick));
  // The popup menu items run the same handlers as the two person buttons, so a change to a handler
  // affects both ways in.
  connect(nFind, &QAction::triggered, this, [this] { run([this] { BitBtn1Click(); }); });
  connect(N1, &QAction::triggered, this, [this] { run([this] { BitBtn2Click(); }); });
  connect(DBGrid1, &platform::DBGrid::dblClick, this, [this] { run([this] { DBGrid1DblClick(); }); });
  connect(DBGrid1, &platform::DBGrid::colEnter, this, platform::guarded(this, &TfTEdit::DBGrid1ColEnter));
  connect(DBGrid1, &platform::DBGrid::colExit, this, [this] { run([this] { DBGrid1ColExit(); }); });
  // Told once the grid has painted, not from within its painting.
  connect(DBGrid1, &platform::DBGrid::cellUnreadable, this,
          platform::guarded(this, &TfTEdit::DBGrid1Unreadable), Qt::QueuedConnection);
  platform::onKeyDown(DBGrid1, [this](int& key, Qt::KeyboardModifiers shift) { DBGrid1KeyDown(key, shift); });
  platform::onKeyPress(DBGrid1, [this](QChar& key) { DBGrid1KeyPress(key); });

  InitEditorHints();
}

TfTEdit::~TfTEdit() = default;

// Runs a handler so that a failure ends in a box. The inner catch rewrites the message with
// FailureNamed and throws it again as the same type, leaving the outer guard to report it;
// exceptions of other types pass through with their text unchanged.
void TfTEdit::run(const std::function<void()>& handler) {
  platform::runGuarded(platform::kListsCaption, [&] {
    try {
      handler();
    } catch (const platform::Error& e) {
      throw platform::Error(FailureNamed(e.message()));
    }
  });
}

// Asks the open table for its name and falls back on TablePath when no dataset is attached or when
// it is not a plain table, such as a query.
QString TfTEdit::WorkingTable() const {
  const auto* table = qobject_cast<const platform::Table*>(Data());
  return table ? table->tableName() : TablePath;
}

// Puts the actual table's name in place of the working copy's in a message. FailureNamed takes an
// unchanged result to mean that there was nothing to replace.
QString TfTEdit::ActualNamed(const QString& message) const {
  return ActualTableNamed(message, WorkingTable(), ActualTable);
}

// Gives one of three texts: the message as it came, the message naming the actual table, or the
// message with a note that only the working copy is affected. The cheap text comparison comes
// first, so the whole table is read only when the copy is really named.
QString TfTEdit::FailureNamed(const QString& message) const {
  const QString actual = ActualNamed(message);
  if (actual == message) return message; // no working copy in use, or none named
  // What the working copy cannot give back came with it from the actual
  // table, which the operator repairs. A copy that still reads whole failed
  // by itself (a write, a full disk): the actual table was never touched.
  if (!readsWhole(WorkingTable())) return actual;
  return message +
         QStringLiteral("\nЭто рабочая копия таблицы %1; сама таблица не изменена.").arg(ActualTable);
}

void TfTEdit::DBGrid1Unreadable(const QString& why) {
  // One box: the table needs repair, and a box for every damaged cell in
  // view would bury the editor.
  if (unreadableTold_) return;
  // Set before the box opens, so that a further report arriving while it is on screen is dropped
  // too. Nothing here resets it: one box serves for the life of the editor.
  unreadableTold_ = true;
  platform::tell(ActualNamed(why), platform::Icon::Error);
}

// A new row not yet posted counts as a row: a table with 0 records in the Insert state gives true,
// the same table while browsing gives false. Without a dataset the answer is false.
bool TfTEdit::hasRow() const {
  const platform::DataSet* data = Data();
  return data && (data->state() == platform::DataSetState::Insert || !data->isEmpty());
}

// Null while the grid has no data source, or the source no dataset; callers have to test for it.
platform::DataSet* TfTEdit::Data() const {
  platform::DataSource* source = DBGrid1->dataSource();
  return source ? source->dataSet() : nullptr;
}

// Sets up what depends on the campaign settings and not on the table. It dereferences Engine, so
// the constructor must be given a real one.
void TfTEdit::InitEditorHints() {
  Label1->clear();
  const CampaignSettings settings = CampaignSettings::of(*Engine);
  // A machine set up for property input may add and delete rows, not type.
  if (settings.machineRole(MachineRoleReader::TableEditor) == QLatin1String("property"))
    DBGrid1->setReadOnly(true);
  // Replaces the whole text, so it has to come before FormShow, which appends the table's own
  // hints below these.
  Memo1->setPlainText(EditorHintLines(settings.refer(), settings.referendumGroup()).join(QLatin1Char('\n')));
}

// Fits the window to its table: ShowLayoutFor picks the layout from the table name and two
// defaults, and the rest applies it. Keys missing from settings.ini count as rgbool 1 and vtype
// -1.
void TfTEdit::FormShow() {
  const platform::IniFile settings(SettingsFolder + QStringLiteral("settings.ini"));
  const int rgbool = settings.readInteger(QStringLiteral("defaults"), QStringLiteral("rgbool"), 1);
  const int vtype = settings.readInteger(QStringLiteral("defaults"), QStringLiteral("vtype"), -1);
  const EditorShowLayout layout = ShowLayoutFor(TableName, rgbool, vtype);
  // A field the grid does not have gives column -1 and is passed over, so a layout may name fields
  // that this table lacks. The columns are hidden, not removed, and GridColumns still lists them.
  for (const QString& field : layout.hiddenFields) {
    const int column = DBGrid1->columnOfField(field);
    if (column >= 0) DBGrid1->setColumnVisible(column, false);
  }
  // Without a start field, or when the grid lacks it, the selected column stays as it is.
  const int start = layout.startField.isEmpty() ? -1 : DBGrid1->columnOfField(layout.startField);
  if (start >= 0) DBGrid1->setSelectedIndex(start);
  DBGrid1->setFocus();
  for (const QString& line : layout.hintLines)
    Memo1->appendPlainText(line);
  if (layout.personButtons) {
    BitBtn1->show();
    BitBtn2->show();
  }
}

// Turns the editor into a viewer by hiding what adds, deletes, saves or cancels; the grid and the
// "Выбрать" and "Выход" commands remain. The JournalView flag is what lets closeEvent close the
// window directly, and such a close gives mrClosed.
void TfTEdit::MakeJournalView() {
  JournalView = true;
  for (QWidget* w :
       std::initializer_list<QWidget*>{Memo1, btPrev, btNext, btInsert, btDelete, btSave, btQuit})
    w->hide();
  save->setVisible(false);
  cancel->setVisible(false);
  setCloseBox(true);
  setCloseResult(platform::mrClosed);
}

// A window that is already hidden, or a journal view, closes in the ordinary way. In an open
// editor the close is refused first and cancelClick decides, so leaving by the window manager
// cannot bypass it; the run wrapper turns a failure there into a box.
void TfTEdit::closeEvent(QCloseEvent* event) {
  if (!isVisible() || JournalView) {
    platform::Form::closeEvent(event);
    return;
  }
  // A close from the window manager is the menu's "Отменить".
  event->ignore();
  run([this] { cancelClick(); });
}

void TfTEdit::cancelClick() {
  CancelRecordForm(*this);
}

// Ends with mrDiscarded straight away, whereas cancelClick goes through CancelRecordForm.
void TfTEdit::btQuitClick() {
  setModalResult(platform::mrDiscarded);
}

void TfTEdit::chooseClick() {
  setModalResult(platform::mrChosen);
}

// Like the two handlers after it, does nothing while no dataset is attached.
void TfTEdit::btPrevClick() {
  if (platform::DataSet* data = Data()) data->first();
}

void TfTEdit::btNextClick() {
  if (platform::DataSet* data = Data()) data->last();
}

// Puts the dataset in the Insert state, which hasRow accepts even when the table has no records
// yet.
void TfTEdit::btInsertClick() {
  if (platform::DataSet* data = Data()) data->insert();
}

// Offers the fields of all grid columns, hidden ones included, to CapitaliseRowNames. The name
// rules are read on each call, so a changed rule applies from the next row on.
void TfTEdit::CapitaliseNames(platform::DataSet& dataset) {
  QStringList fields;
  for (const GridColumnView& column : GridColumns())
    fields << column.field;
  CapitaliseRowNames(dataset, NameRules::read(SettingsFolder), fields);
}

// Takes a snapshot of field, visibility and title for each column. Entry i describes grid column
// i, hidden or not, so an index into the list can be used on the grid as long as its columns have
// not changed.
QList<GridColumnView> TfTEdit::GridColumns() const {
  QList<GridColumnView> columns;
  const int count = DBGrid1->dataModel()->columnCount();
  for (int i = 0; i < count; ++i)
    columns.append({DBGrid1->columnField(i), DBGrid1->columnVisible(i), DBGrid1->columnTitle(i)});
  return columns;
}
