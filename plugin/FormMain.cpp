/*
 * Shows the campaign's signers in two grids, those not yet in the supporters' list on the left and
 * those in it on the right, and lets the operator add, correct, delete, move and print them.
 * CampaignFolder has to be set before OpenLists, since each statement is built from it. Menu
 * commands and drops between the grids end in the same handlers: these take the current row's
 * code, run one statement through RunForSigner or open the signer form, and then read both lists
 * again. The edits gather in a working copy, which the save, cancel and exit commands write back
 * or discard.
 */
#include "plugin/FormMain.h"

#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/core/spreadsheet.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbgrid.h"
#include "plugin/FormAdd.h"
#include "plugin/signreport.h"
#include "plugin/signsheet.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

TSignMainForm* SignMainForm = nullptr;

namespace {

// These four arrays run in parallel: index i gives the field, its title and its width in either
// grid. The loops below count to 4, so a new column needs an entry in each array and a change to
// those loops.
const char* const kColumns[] = {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"};
const char* const kTitles[] = {"Фамилия", "Имя", "Отчество", "Дата рождения"};
const int kLeftWidths[4] = {126, 75, 95, 83};
const int kRightWidths[4] = {117, 100, 98, 82};

} // namespace

TSignMainForm::TSignMainForm(QWidget* owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("SignMainForm"));
  setWindowTitle(QStringLiteral("Сведения о листах поддержки кандидата"));

  QueryUnSign = new platform::Query(this);
  QuerySign = new platform::Query(this);
  QUpCheck = new platform::Query(this);
  qDelete = new platform::Query(this);
  ExcelQuery = new platform::Query(this);
  qNameKand = new platform::Query(this);
  DataSource1 = new platform::DataSource(QueryUnSign, this);
  DataSource2 = new platform::DataSource(QuerySign, this);

  auto* page = new QGridLayout(this);
  page->setContentsMargins(12, 10, 12, 12);
  page->setHorizontalSpacing(12);
  page->setVerticalSpacing(6);
  Label1 = new QLabel(QStringLiteral("Лица, не включенные в список поддержавших кандидата:"), this);
  Label2 = new QLabel(QStringLiteral("Список поддержавших кандидата:"), this);
  DBGridunSing = new platform::DBGrid(this);
  DBGridunSing->setObjectName(QStringLiteral("DBGridunSing"));
  DBGridunSing->setDataSource(DataSource1);
  DBGridSing = new platform::DBGrid(this);
  DBGridSing->setObjectName(QStringLiteral("DBGridSing"));
  DBGridSing->setDataSource(DataSource2);
  buildGrid(DBGridunSing, kLeftWidths);
  buildGrid(DBGridSing, kRightWidths);
  page->addWidget(Label1, 0, 0);
  page->addWidget(Label2, 0, 1);
  page->addWidget(DBGridunSing, 1, 0);
  page->addWidget(DBGridSing, 1, 1);
  page->setRowStretch(1, 1);
  // Comes after the grids, because the context menus are connected to them.
  buildMenus();

  // A drag from either grid may end on either; a drop on its own grid does
  // nothing. The drag test only looks at widgets.
  const auto fromGrid = [](QWidget* source, const QPoint&) {
    return qobject_cast<platform::DBGrid*>(source) != nullptr;
  };
  DBGridunSing->dragDrop().onDragOver = fromGrid; // widgets only
  DBGridSing->dragDrop().onDragOver = fromGrid;   // widgets only
  DBGridunSing->dragDrop().onDragDrop = [this](QWidget* source, const QPoint&) {
    platform::runGuarded(tablard::SignCaption(), [&] { DBGridunSingDragDrop(source); });
  };
  DBGridSing->dragDrop().onDragDrop = [this](QWidget* source, const QPoint&) {
    platform::runGuarded(tablard::SignCaption(), [&] { DBGridSingDragDrop(source); });
  };

  resize(1000, 560);
  SignMainForm = this;
}

TSignMainForm::~TSignMainForm() {
  // The queries, destroyed with the form's children, reset the grids' models
  // after this part of the form is gone.
  for (const auto& connection : columnConnections_)
    disconnect(connection);
  // Another main form may have registered itself since, and its pointer must stay.
  if (SignMainForm == this) SignMainForm = nullptr;
}

// The array is passed by reference and the reset handler below keeps that reference, so it must
// live as long as the grid. The constants at the top of the file do; a local array would not.
void TSignMainForm::buildGrid(platform::DBGrid* grid, const int (&widths)[4]) {
  grid->setReadOnly(true);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->dragDrop().setDragSource(true);
  // The selection stays as visible when the grid loses the focus.
  QPalette palette = grid->palette();
  for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  grid->setPalette(palette);
  // The minimum width shows all four columns without scrolling. For the left grid 126 + 75 + 95 +
  // 83 = 379, and with the 20 spare pixels 399 plus the frame, unless a title in the current font
  // needs more than its column.
  int width = grid->frameWidth() * 2 + 20;
  for (int i = 0; i < 4; ++i)
    width += std::max(widths[i], grid->fontMetrics().horizontalAdvance(QString::fromUtf8(kTitles[i])) + 16);
  grid->setMinimumWidth(width);
  grid->horizontalHeader()->setStretchLastSection(true);
  // The columns are laid out again over the new rows.
  columnConnections_ << connect(
      grid->dataModel(), &QAbstractItemModel::modelReset, grid, [this, grid, &widths] {
        platform::runGuarded(tablard::SignCaption(), [&] { setupColumns(grid, widths); });
      });
  // The first layout is made by hand, since no reset has come yet. Fields the model does not have
  // are skipped, and the reset handler lays them out once the rows arrive.
  setupColumns(grid, widths);
}

void TSignMainForm::setupColumns(platform::DBGrid* grid, const int (&widths)[4]) {
  const int count = grid->model()->columnCount();
  // Every column is hidden first and only the four known ones are shown again. Others, such as
  // PERSONCODE, stay out of sight, though CurrentCode still reads it from the query.
  for (int column = 0; column < count; ++column)
    grid->setColumnVisible(column, false);
  for (int i = 0; i < 4; ++i) {
    const int column = grid->columnOfField(QLatin1String(kColumns[i]));
    // A negative column means that the model has no such field at the moment.
    if (column < 0) continue;
    grid->setColumnVisible(column, true);
    const QString title = QString::fromUtf8(kTitles[i]);
    grid->setColumnTitle(column, title);
    // The title stays whole in a larger font than the form was drawn with.
    grid->setColumnWidth(column, std::max(widths[i], grid->fontMetrics().horizontalAdvance(title) + 16));
  }
}

void TSignMainForm::buildMenus() {
  using M = TSignMainForm;
  const auto item = [this](QWidget* menu, QAction*& action, const char* name, const char* text,
                           void (M::*handler)()) {
    // The action is stored through the reference into the form's member, so the popup handlers can
    // enable or disable it later. The menu is taken as a plain QWidget, so the same helper serves
    // the menu bar and the context menus.
    action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(QLatin1String(name));
    menu->addAction(action);
    connect(action, &QAction::triggered, this, platform::guarded(this, handler, tablard::SignCaption()));
  };
  QMenuBar* MainMenu1 = menuBar();
  item(MainMenu1, N5, "N5", "Добавить лицо", &M::N5Click);
  item(MainMenu1, N22, "N22", "Печать списка лиц", &M::N22Click);
  item(MainMenu1, save, "save", "Сохранить", &M::saveClick);
  item(MainMenu1, cancel, "cancel", "Отменить", &M::cancelClick);
  item(MainMenu1, exit, "exit", "Выход", &M::exitClick);

  PpMenuUnSign = new QMenu(this);
  item(PpMenuUnSign, N1, "N1", "Добавить", &M::N1Click);
  item(PpMenuUnSign, N7, "N7", "Изменить", &M::N7Click);
  item(PpMenuUnSign, N6, "N6", "Удалить", &M::N6Click);
  item(PpMenuUnSign, N8, "N8", "Переместить в список поддержавших", &M::N8Click);
  PpMenuSign = new QMenu(this);
  item(PpMenuSign, MenuItem1, "MenuItem1", "Переместить в список лиц", &M::MenuItem1Click);
  item(PpMenuSign, MenuItem2, "MenuItem2", "Изменить", &M::MenuItem2Click);
  item(PpMenuSign, MenuItem3, "MenuItem3", "Удалить", &M::MenuItem3Click);
  // The command has a handler but is not offered in the menu of the supporters' list.
  MenuItem3->setVisible(false);
  // The commands are enabled just before the menu appears, so they follow the rows the list holds
  // at that moment.
  connect(PpMenuUnSign, &QMenu::aboutToShow, this,
          platform::guarded(this, &TSignMainForm::PpMenuUnSignPopup, tablard::SignCaption()));
  connect(PpMenuSign, &QMenu::aboutToShow, this,
          platform::guarded(this, &TSignMainForm::PpMenuSignPopup, tablard::SignCaption()));
  // widgets only: each grid's menu pops up where the operator clicked.
  connect(DBGridunSing, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PpMenuUnSign->popup(DBGridunSing->viewport()->mapToGlobal(pos)); });
  connect(DBGridSing, &QWidget::customContextMenuRequested, this, // widgets only
          [this](const QPoint& pos) { PpMenuSign->popup(DBGridSing->viewport()->mapToGlobal(pos)); });
}

// ---------------------------------------------------------------------------
// The lists

void TSignMainForm::OpenLists() {
  // The statements are built anew at each opening, so a changed CampaignFolder takes effect with
  // the next reread.
  QuerySign->setSql(tablard::SignedListText(CampaignFolder));
  QueryUnSign->setSql(tablard::UnsignedListText(CampaignFolder));
  QuerySign->open();
  QueryUnSign->open();
}

void TSignMainForm::CloseLists() {
  QuerySign->close();
  QueryUnSign->close();
}

void TSignMainForm::RereadLists() {
  CloseLists();
  OpenLists();
}

// An empty result means there is no signer to act on, either because the list is closed or because
// it has no rows. The callers rely on this instead of checking the list themselves.
QString TSignMainForm::CurrentCode(platform::Query* list) {
  if (!list->active() || list->isEmpty()) return QString();
  return list->fieldByName(QStringLiteral("PERSONCODE"))->asString();
}

// An empty code does nothing, so the move commands can pass CurrentCode straight in. Both lists
// are read again, because a move takes a row from one and adds it to the other.
void TSignMainForm::RunForSigner(platform::Query* query, const QString& statement, const QString& code) {
  if (code.isEmpty()) return;
  query->setSql(statement);
  query->bindValue(QStringLiteral("code"), code.toLongLong());
  query->execSql();
  RereadLists();
}

// ---------------------------------------------------------------------------
// Commands

void TSignMainForm::N5Click() {
  ShowSignerForm(QString());
}

void TSignMainForm::N1Click() {
  N5Click();
}

void TSignMainForm::N7Click() {
  const QString code = CurrentCode(QueryUnSign);
  // The check matters: ShowSignerForm takes an empty code as a request to add a signer, so
  // "Изменить" on an empty list would open a blank form.
  if (!code.isEmpty()) ShowSignerForm(code);
}

void TSignMainForm::MenuItem2Click() {
  const QString code = CurrentCode(QuerySign);
  if (!code.isEmpty()) ShowSignerForm(code);
}

void TSignMainForm::N6Click() {
  const QString code = CurrentCode(QueryUnSign);
  // Checked before the question, so that the operator is not asked about a record that does not
  // exist. The code is read once, and the signer deleted is the one that was current when the
  // command began.
  if (code.isEmpty()) return;
  if (!platform::askYes(QStringLiteral("Удалить запись?"), platform::kAttentionCaption)) return;
  RunForSigner(qDelete, tablard::DeleteSignerText(CampaignFolder), code);
}

void TSignMainForm::MenuItem3Click() {
  RunForSigner(qDelete, tablard::DeleteSignerText(CampaignFolder), CurrentCode(QuerySign));
}

// Also runs when a row is dropped on the supporters' grid.
void TSignMainForm::N8Click() {
  RunForSigner(QUpCheck, tablard::MoveToSignedText(CampaignFolder), CurrentCode(QueryUnSign));
}

void TSignMainForm::MenuItem1Click() {
  RunForSigner(QUpCheck, tablard::MoveToUnsignedText(CampaignFolder), CurrentCode(QuerySign));
}

// "Добавить" is not in the list below, as it needs no current row.
void TSignMainForm::PpMenuUnSignPopup() {
  const bool rows = QueryUnSign->active() && !QueryUnSign->isEmpty();
  for (QAction* action : {N6, N7, N8})
    action->setEnabled(rows);
}

void TSignMainForm::PpMenuSignPopup() {
  const bool rows = QuerySign->active() && !QuerySign->isEmpty();
  for (QAction* action : {MenuItem1, MenuItem2, MenuItem3})
    action->setEnabled(rows);
}

// Only the grid the drag came from matters. The signer moved is the current row of the other list,
// not one found from the drop position.
void TSignMainForm::DBGridSingDragDrop(QWidget* source) {
  if (source == DBGridSing) return;
  N8Click();
}

void TSignMainForm::DBGridunSingDragDrop(QWidget* source) {
  if (source == DBGridunSing) return;
  MenuItem1Click();
}

void TSignMainForm::saveClick() {
  // After a failed save the window stays open, so the operator can try again or cancel.
  if (!tablard::SaveWorkingCopy(tablard::SignFiles(CampaignFolder))) {
    tablard::SignMessage(QStringLiteral("Данные записать не удалось!"));
    return;
  }
  setModalResult(platform::mrOk);
}

void TSignMainForm::cancelClick() {
  if (!platform::askYes(QStringLiteral("Выйти без сохранения? Все изменения будут утеряны!"),
                        platform::kAttentionCaption))
    return;
  // The working copy is thrown away only after the operator has confirmed; any other answer
  // returns to the form.
  tablard::DiscardWorkingCopy(tablard::SignFiles(CampaignFolder));
  setModalResult(platform::mrCancel);
}

void TSignMainForm::exitClick() {
  // A "no" skips the save, because && does not evaluate its right side, and the form then closes.
  // A "yes" closes it only if the save succeeds.
  if (platform::askYes(QStringLiteral("Сохранить перед выходом?"), platform::kAttentionCaption) &&
      !tablard::SaveWorkingCopy(tablard::SignFiles(CampaignFolder))) {
    // The changes would be lost with the window: it stays open.
    tablard::SignMessage(QStringLiteral("Данные записать не удалось!"));
    return;
  }
  setModalResult(platform::mrClosed);
}

void TSignMainForm::closeEvent(QCloseEvent* event) {
  // The title-bar button is "Выход": a close without the question would lose
  // the changes unasked.
  if (!isVisible()) {
    platform::Form::closeEvent(event);
    return;
  }
  // The event is refused first, so the window stays unless exitClick sets a modal result.
  event->ignore();
  platform::runGuarded(this, &TSignMainForm::exitClick, tablard::SignCaption());
}

// Prints the signers not in the supporters' list, whichever grid has the focus. The workbook is
// made from the template, gets its two heading lines and then the rows of a separate query, so the
// position in the grids does not move.
void TSignMainForm::N22Click() {
  const tablard::SignFiles files(CampaignFolder);
  std::unique_ptr<platform::SpreadsheetApplication> sheet = platform::createSpreadsheetApplication();
  sheet->setVisible(true);
  sheet->addWorkbook(files.SheetTemplate());
  sheet->setCell(2, 3, QStringLiteral("СПИСОК ЛИЦ "));
  sheet->setCell(3, 3, QStringLiteral("для включения в список поддержавших кандидата"));
  // Closes what an earlier run may have left open if it stopped before its own close at the end.
  ExcelQuery->close();
  ExcelQuery->setSql(tablard::UnsignedPrintText(CampaignFolder));
  ExcelQuery->open();
  tablard::WriteSignerRows(*sheet, *ExcelQuery, 8);
  ExcelQuery->close();
}

// Serves both modes: an empty code adds, any other corrects that signer. The code must be set
// before FormActivate, which chooses the mode by it.
void TSignMainForm::ShowSignerForm(const QString& signerCode) {
  TSignAddForm form(this);
  form.SignerCode = signerCode;
  form.FormActivate();
  form.exec();
  // Done whatever the dialog's result, since signers added one after another are already written
  // when the form is cancelled.
  RereadLists();
}
