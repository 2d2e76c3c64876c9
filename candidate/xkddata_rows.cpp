// The rows of the declaration tabs: "Добавить" (checks, then the row into
// the person's grid copy, or a corrected row saved in place), "Редактировать"
// (a grid row taken into the edit controls) and "Удалить", the numbers and
// co-owners of real estate and vehicles, and the tab-edit state.
#include "candidate/xkddata.h"

#include "candidate/declarationrows.h"
#include "candidate/rowchecks.h"
#include "candidate/tabedit.h"
#include "engine/xdbengine.h"
#include "mainwindow/Main.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Tells by position, not by text, whether the last entry is chosen. The count test is needed for
// an empty list: there the index is -1 and count() - 1 is -1 too, so the comparison alone would
// say yes. With five items only index 4 qualifies.
bool atLastItem(const QComboBox* combo) {
  return combo->count() > 0 && combo->currentIndex() == combo->count() - 1;
}

} // namespace

// ---- The tabs ---------------------------------------------------------------------

TForm7::RowTab TForm7::rowTab(const QString& tag) const {
  // These numbers are the indexes into TabEditFlags used by startTabEdit and finishTabEdit, so
  // each kind needs its own. An unlisted tag would get 0.
  static const QHash<QString, int> pages = {{"it", 2}, {"pt", 3},  {"ct", 4}, {"at", 5},
                                            {"st", 6}, {"opt", 7}, {"ut", 8}, {"ot", 9}};
  RowTab tab;
  tab.tag = tag;
  tab.page = pages.value(tag);
  const QList<QPushButton*> buttons = tabButtons_.value(tag);
  // Relies on the order within tabButtons_: position 1 is the edit button and position 2 the
  // delete button. value() gives a null pointer if the list is shorter.
  tab.edit = buttons.value(1);
  tab.remove = buttons.value(2);
  tab.grid = detailGrids_.value(tag + QLatin1Char('g'));
  struct Extra {
    QLabel* heading;
    QTabWidget* pages;
    QWidget* first;
  };
  // Not static, unlike the page numbers, because it holds widgets of this particular form. Kinds
  // with inner pages also name the page to return to; for the others both pointers stay null and
  // callers test tab.pages.
  const QHash<QString, Extra> extras = {
      {"it", {Label20, nullptr, nullptr}},         {"pt", {Label50, PageControl2, TabSheet11}},
      {"ct", {Label51, PageControl3, TabSheet13}}, {"at", {Label52, nullptr, nullptr}},
      {"st", {Label53, PageControl4, TabSheet15}}, {"opt", {Label70, nullptr, nullptr}},
      {"ut", {Label88, PageControl5, TabSheet17}}, {"ot", {Label99, PageControl6, TabSheet19}}};
  const Extra extra = extras.value(tag);
  tab.heading = extra.heading;
  tab.pages = extra.pages;
  tab.firstPage = extra.first;
  // True for the same six kinds that setDefaultCountries fills; vehicles and "opt" get no default
  // country.
  tab.country = tag != QLatin1String("ct") && tag != QLatin1String("opt");
  return tab;
}

// The hidden grid is itself the mark that a row is being corrected: startTabEdit hides it and the
// accepting methods show it again. isHidden() is used because it reports an explicit hide, whereas
// isVisible() would also be false for a grid on a tab that is not in front.
bool TForm7::correcting(const RowTab& tab) const {
  return tab.grid->isHidden();
}

// The add button is not in this group, since it is the one that accepts the correction while the
// grid is away.
void TForm7::showGrid(const RowTab& tab, bool on) {
  for (QWidget* widget : std::initializer_list<QWidget*>{tab.heading, tab.grid, tab.edit, tab.remove})
    widget->setVisible(on);
}

// Switches the grid copy between browsing and writing. The table is closed first so that the new
// mode applies from the opening on, and the layout is set again from the edit table's path. A
// recNo of 0 or less keeps the position that opening gives, which covers an emptied table.
void TForm7::reopenGrid(const RowTab& tab, bool writable, int recNo) {
  platform::Table& grid = *DetailTable.value(tab.tag + QLatin1Char('g'));
  grid.close();
  grid.setReadOnly(!writable);
  grid.open();
  Engine->SetupGrid(DetailPath.value(tab.tag), *tab.grid);
  if (recNo > 0) grid.setRecNo(recNo);
}

// Returns the clarification fields of one kind to the disabled state bindDetail gave them; editRow
// enables the same set.
void TForm7::disableClarifications(const QString& tag) {
  for (QWidget* clarification : clarifications_.value(tag))
    clarification->setEnabled(false);
}

// Ends the edit state of one tab. The flag test makes the count drop once per started edit, so
// adding a new row, or pressing the button again, changes nothing. With two tabs in edit the count
// goes 2, 1, 0, and UpdateCommands runs only at 0.
void TForm7::finishTabEdit(const RowTab& tab) {
  if (TabEditFlags[tab.page] == 1) {
    TabEditFlags[tab.page] = 0;
    --TabEditCount;
  }
  if (TabEditCount <= 0) UpdateCommands();
}

// ---- Add ------------------------------------------------------------------------------

void TForm7::acceptRow(const RowTab& tab) {
  // Both tables are dereferenced at once, so callers must have passed the KindBound test. In a
  // correction the row being saved lives in the grid copy, otherwise in the edit table.
  platform::Table& edit = *DetailTable.value(tab.tag);
  platform::Table& grid = *DetailTable.value(tab.tag + QLatin1Char('g'));
  if (!correcting(tab)) {
    // The row is posted before the tables close, because the engine calls below work on the files
    // by name and can only see what has been written.
    PostRow(edit);
    edit.close();
    grid.close();
    // The key values go in before the append, so the row reaches the grid copy already marked as
    // this person's. After the append it would be too late: only the edit table would carry them.
    Engine->SetFieldsAll(edit.tableName(), KeyFields, KeyValues);
    Engine->AppendTable(edit.tableName(), grid.tableName());
    edit.open();
    grid.open();
    // Empties the edit table once its row has been copied. Without this the next append would
    // bring the old row along again.
    DeleteAllRows(edit);
    Engine->SetupGrid(edit.tableName(), *tab.grid);
  } else {
    PostRow(grid);
    // The record number is read before reopenGrid closes the table, so the corrected row is still
    // the current one afterwards.
    reopenGrid(tab, false, grid.recNo());
    edit.close();
    // Undoes the switch made in editRow: the controls leave the grid copy and work on the edit
    // table again. Left out, the next typed values would go to the grid copy, which is read-only
    // by now.
    DetailSource.value(tab.tag)->setDataSet(&edit);
    edit.open();
    showGrid(tab, true);
  }
  disableClarifications(tab.tag);
  prepareNextRow(tab);
}

void TForm7::prepareNextRow(const RowTab& tab) {
  platform::Table& edit = *DetailTable.value(tab.tag);
  // Only an empty country is filled, so a country already present in the row stays. This needs the
  // edit table open, which is why both branches of the callers come first.
  if (tab.country && edit.fieldByName(QStringLiteral("COUNTRY"))->asString().isEmpty())
    PostFieldValue(edit, QStringLiteral("COUNTRY"), QStringLiteral("Россия"));
  // Brings the inner pages back to the first one, so the next row starts where the user began the
  // last.
  if (tab.pages) tab.pages->setCurrentWidget(tab.firstPage);
}

// Shows one message after another, then returns the verdict. The verdict comes from the findings,
// not from the number of messages, so a message alone does not refuse a row.
bool TForm7::showFindings(const RowFindings& findings) {
  for (const QString& message : findings.messages)
    platform::tell(message);
  return findings.accepted();
}

// Shared course of the simple kinds: check, accept if allowed, then end the tab edit whatever the
// verdict. An error thrown by the check passes through, and then neither acceptRow nor
// finishTabEdit runs.
void TForm7::addRow(const QString& tag, const std::function<bool()>& check) {
  if (!KindBound(tag)) return;
  const RowTab tab = rowTab(tag);
  if (check()) acceptRow(tab);
  finishTabEdit(tab);
}

// Gives the data set the controls write to at this moment: the edit table for a new row, the grid
// copy during a correction. DetailTable.value(tag) would be the closed edit table in the second
// case.
platform::DataSet& TForm7::rowOf(const QString& tag) {
  return *DetailSource.value(tag)->dataSet();
}

// Follows the same course as addRow but is written out, because the accepted row has to be
// adjusted between the check and acceptRow.
void TForm7::Button1Click() {
  if (!KindBound(QStringLiteral("it"))) return;
  const RowTab tab = rowTab(QStringLiteral("it"));
  platform::DataSet& row = rowOf(QStringLiteral("it"));
  const bool person = RadioButton2->isChecked();

  platform::Table& grid = *DetailTable.value(QStringLiteral("itg"));
  IncomeValues v;
  v.amount = DBEdit98->text();
  v.otherKind = atLastItem(DBComboBox2);
  v.clarification = DBEdit10->text();
  v.person = person;
  v.surname = DBEdit31->text();
  v.firstName = DBEdit93->text();
  v.country = DBComboBox25->currentText();
  v.subjectShown = DBLookupComboBox6->currentText();
  v.locality = DBEdit96->text();
  v.organisation = DBEdit11->text();
  // The check also looks at the rows already collected. During a correction the row under test is
  // itself one of them, so GridZeroIncomeMark is told which case applies.
  v.gridRows = grid.recordCount();
  v.zeroMark = GridZeroIncomeMark(grid, correcting(tab));
  // Checked first: a refused row is not posted, so a refused correction
  // never reaches the person's rows (it is dropped at close).
  if (showFindings(CheckIncomeRow(v))) {
    // Must precede acceptRow: that call posts the row and moves it on, after which the row
    // reference no longer holds it as an open entry.
    ClearAcceptedIncomeRow(row, v);
    acceptRow(tab);
  }
  finishTabEdit(tab);
}

// ---- Real estate and vehicles ------------------------------------------------------

void TForm7::acceptNumberedRow(const RowTab& tab, const QString& prefix, const QString& coOwnerTag) {
  // The acceptRow of real estate and vehicles, whose rows have co-owners in a second table. Real
  // estate comes with prefix "p" and tag "ppot", vehicles with "c" and "cpot".
  platform::Table& edit = *DetailTable.value(tab.tag);
  platform::Table& grid = *DetailTable.value(tab.tag + QLatin1Char('g'));
  platform::Table& coOwners = *DetailTable.value(coOwnerTag);
  // The co-owners' grid copy is handed over as a path, not as a table: bindDetailTables creates an
  // object for it but does not open it.
  const NumberedRowTables tables{edit, grid, coOwners, DetailPath.value(coOwnerTag + QLatin1Char('g'))};
  platform::DBGrid* coOwnerGrid = detailGrids_.value(coOwnerTag);
  if (!correcting(tab)) {
    AcceptNewNumberedRow(*Engine, prefix, tables, KeyFields, KeyValues);
    Engine->SetupGrid(edit.tableName(), *tab.grid);
  } else {
    AcceptCorrectedNumberedRow(*Engine, prefix, tables);
    // From here the correction ends as in acceptRow: grid copy read-only at the same row, controls
    // back on the edit table, grid shown again.
    reopenGrid(tab, false, grid.recNo());
    edit.close();
    DetailSource.value(tab.tag)->setDataSet(&edit);
    edit.open();
    showGrid(tab, true);
  }
  // Needed in both branches, since either one may have changed the co-owner table. Its layout
  // comes from its own path, not from that of an edit table with a shorter tag.
  Engine->SetupGrid(coOwners.tableName(), *coOwnerGrid);
  disableClarifications(tab.tag);
  prepareNextRow(tab);
}

// Hides the share and co-owner controls of one kind after a row is accepted, so the next row
// starts without them. True selects real estate, false vehicles.
void TForm7::hideOwnership(bool realEstate) {
  const std::initializer_list<QWidget*> realEstateControls = {Label32, Label33, DBEdit19, DBEdit20,
                                                              Label30, DBGrid9, Button25};
  const std::initializer_list<QWidget*> vehicleControls = {Label44, Label45,  DBEdit25, DBEdit26,
                                                           Label47, DBGrid10, Button26};
  for (QWidget* widget : realEstate ? realEstateControls : vehicleControls)
    widget->hide();
}

void TForm7::Button6Click() {
  if (!KindBound(QStringLiteral("pt"))) return;
  const RowTab tab = rowTab(QStringLiteral("pt"));
  RealEstateValues v;
  v.kind = DBComboBox4->currentText();
  v.lastKind = atLastItem(DBComboBox4);
  v.landKind = DBComboBox5->currentText();
  // The position alone is not enough here: the text shown can differ from the item at the current
  // index, so it must also equal the last item's text.
  v.lastLandKind = atLastItem(DBComboBox5) && v.landKind == DBComboBox5->itemText(DBComboBox5->count() - 1);
  // Without a main window the flag counts as false instead of being read through a null pointer.
  v.regionalCandidate = MainForm && MainForm->RegionalCandidateFlag;
  v.clarification = DBEdit13->text();
  v.area = DBEdit24->text();
  v.country = DBComboBox7->currentText();
  v.subjectShown = DBLookupComboBox2->currentText();
  v.locality = DBEdit21->text();
  if (showFindings(CheckRealEstateRow(v))) {
    acceptNumberedRow(tab, QStringLiteral("p"), QStringLiteral("ppot"));
    hideOwnership(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{Label22, DBEdit13, Label21, DBComboBox5})
      widget->setEnabled(false);
  }
  finishTabEdit(tab);
}

void TForm7::Button14Click() {
  if (!KindBound(QStringLiteral("ct"))) return;
  const RowTab tab = rowTab(QStringLiteral("ct"));
  // The current year is passed in from the platform clock, so the check itself depends only on its
  // arguments.
  const RowFindings findings = CheckVehicleRow(DBComboBox9->currentText(), DBEdit27->text(), DBEdit29->text(),
                                               platform::Clock::today().year());
  if (showFindings(findings)) {
    acceptNumberedRow(tab, QStringLiteral("c"), QStringLiteral("cpot"));
    hideOwnership(false);
  }
  finishTabEdit(tab);
}

// Removes a co-owner from the working table "ppot" only; the collected copy "ppotg" is not touched
// here. The question comes before the open test, so a refusal ends the method at once.
void TForm7::Button25Click() {
  if (!platform::askYes(QStringLiteral("Удалить выбранную запись?")) || !DetailOpen(QStringLiteral("ppot")))
    return;
  platform::Table& coOwners = *DetailTable.value(QStringLiteral("ppot"));
  if (!coOwners.isEmpty()) coOwners.deleteRecord();
}

// The same for vehicles, on "cpot".
void TForm7::Button26Click() {
  if (!platform::askYes(QStringLiteral("Удалить выбранную запись?")) || !DetailOpen(QStringLiteral("cpot")))
    return;
  platform::Table& coOwners = *DetailTable.value(QStringLiteral("cpot"));
  if (!coOwners.isEmpty()) coOwners.deleteRecord();
}

// ---- Accounts, shares, securities, real estate in use, obligations --------------------

void TForm7::Button13Click() {
  // The braces fill the values by position. Most are plain strings, so two swapped entries would
  // still compile and the check would judge the wrong fields.
  addRow(QStringLiteral("at"), [this] {
    return showFindings(
        CheckAccountRow({DBEdit38->text(), DBComboBox10->currentText(), DBLookupComboBox3->currentText(),
                         DBEdit34->text(), DBEdit35->text(), DBEdit40->text(), DBEdit92->text()}));
  });
}

void TForm7::Button18Click() {
  addRow(QStringLiteral("st"), [this] {
    ShareValues v{DBComboBox18->currentText(),
                  atLastItem(DBComboBox18),
                  DBEdit58->text(),
                  DBEdit62->text(),
                  DBEdit63->text(),
                  DBEdit59->text(),
                  DBComboBox13->currentText(),
                  DBLookupComboBox4->currentText(),
                  DBEdit43->text(),
                  DBEdit42->text(),
                  DBEdit61->text()};
    QString percent;
    RowFindings findings;
    // CheckShareRow can throw after it has already set percent. The catch stores that text and
    // rethrows, so the row is not accepted and the tab stays in edit.
    try {
      findings = CheckShareRow(v, &percent);
    } catch (const platform::Error&) {
      // The normalised percent stays stored though it is no number.
      if (!percent.isEmpty()) PostFieldValue(rowOf(QStringLiteral("st")), QStringLiteral("APART"), percent);
      throw;
    }
    // Runs before the verdict is shown, so the normalised percent lands in the row even when the
    // row is refused. An empty entry is left as it is. rowOf picks the right table for a new row
    // and for a correction alike.
    if (!v.percent.isEmpty()) PostFieldValue(rowOf(QStringLiteral("st")), QStringLiteral("APART"), percent);
    return showFindings(findings);
  });
}

void TForm7::Button17Click() {
  // Has no country or region values, in line with rowTab, which gives "opt" no default country.
  addRow(QStringLiteral("opt"), [this] {
    return showFindings(CheckSecurityRow(DBComboBox14->currentText(), atLastItem(DBComboBox14),
                                         DBEdit46->text(), DBEdit47->text(), DBEdit50->text()));
  });
}

void TForm7::Button21Click() {
  addRow(QStringLiteral("ut"), [this] {
    UsageValues v;
    v.kind = DBComboBox15->currentText();
    v.clarification = DBEdit52->text();
    v.owner = DBEdit56->text();
    v.use = DBComboBox17->currentText();
    v.useClarification = DBEdit57->text();
    v.basis = DBComboBox20->currentText();
    v.basisClarification = DBEdit71->text();
    // Tells the check whether the field could be filled at all, so an empty text in a disabled
    // field can be told from one left out.
    v.basisClarificationOpen = DBEdit71->isEnabled();
    v.documentNumber = DBEdit69->text();
    v.documentDate = DBEdit70->text();
    v.birthDate = BirthDate;
    v.noDocumentDateRules = NoDocumentDateRules != 0;
    v.area = DBEdit88->text();
    v.country = DBComboBox16->currentText();
    v.subjectShown = DBLookupComboBox5->currentText();
    v.locality = DBEdit53->text();
    return showFindings(CheckUsageRow(v));
  });
}

void TForm7::Button24Click() {
  // Filled by position as for accounts; keep the order of the struct's members when a value is
  // added.
  addRow(QStringLiteral("ot"), [this] {
    return showFindings(CheckObligationRow(
        {DBComboBox21->currentText(), DBEdit75->text(), DBEdit76->text(), DBComboBox24->currentText(),
         DBLookupComboBox7->currentText(), DBEdit90->text(), DBComboBox22->currentText(), DBEdit83->text()}));
  });
}

// ---- Edit ------------------------------------------------------------------------------

bool TForm7::editRow(const QString& tag) {
  // Takes the grid's current row into the edit controls. It does not hide the grid, so
  // correcting() stays false until the caller reaches startTabEdit.
  if (!KindBound(tag)) return false;
  const RowTab tab = rowTab(tag);
  platform::Table& edit = *DetailTable.value(tag);
  platform::Table& grid = *DetailTable.value(tag + QLatin1Char('g'));
  // The grid copy is normally read-only and must be writable before edit() below; the current row
  // number is carried over the reopening.
  reopenGrid(tab, true, grid.recNo());
  // A row half typed is dropped.
  DeleteAllRows(edit);
  edit.close();
  // No values are copied: the controls are pointed at the grid copy and change its row directly.
  // This is why acceptRow only has to post the grid in a correction.
  DetailSource.value(tag)->setDataSet(&grid);
  grid.edit();
  if (tab.pages) tab.pages->setCurrentWidget(tab.firstPage);
  for (QWidget* clarification : clarifications_.value(tag))
    clarification->setEnabled(true);
  // Tells the caller to go on with its own steps: run the change handlers for the loaded row, then
  // call startTabEdit.
  return true;
}

// Hiding the grid is what turns correcting() true. It also hides the edit button, so the same tab
// cannot be counted twice by another press. finishTabEdit later takes back the flag and the count.
void TForm7::startTabEdit(const RowTab& tab) {
  showGrid(tab, false);
  TabEditFlags[tab.page] = 1;
  ++TabEditCount;
  UpdateCommands();
}

// Fills the co-owner working table for the row in edit. It reads RNUM from the grid's current row,
// so editRow must have run first; for RNUM 3, the rows of the co-owners' grid copy with number 3
// are selected.
void TForm7::loadCoOwners(const QString& tag, const QString& coOwnerTag, const QString& tableName) {
  platform::Table& grid = *DetailTable.value(tag + QLatin1Char('g'));
  platform::Table& coOwners = *DetailTable.value(coOwnerTag);
  // RNUM read as a whole number: an empty one selects the co-owners of 0,
  // never every co-owner of the person.
  const QString number = QString::number(grid.fieldByName(QStringLiteral("RNUM"))->asInteger());
  // Closed while the engine writes the file by name, then reopened so the grid shows the new
  // selection.
  coOwners.close();
  Engine->SelectToTableFrom(Engine->PathOf(QStringLiteral("c"), tableName),
                            DetailPath.value(coOwnerTag + QLatin1Char('g')), coOwners.tableName(),
                            {QStringLiteral("RNUM")}, {number});
  coOwners.open();
  Engine->SetupGrid(coOwners.tableName(), *detailGrids_.value(coOwnerTag));
}

void TForm7::Button2Click() {
  if (!editRow(QStringLiteral("it"))) return;
  Label18->setEnabled(true);
  // The change handlers are called directly, here and in the other edit methods, so that dependent
  // controls match the row just loaded.
  DBComboBox2Change();
  // The source is worked out from the row: an empty organisation field passes true, a filled one
  // false.
  ChooseIncomeSource(DBEdit11->text().isEmpty());
  startTabEdit(rowTab(QStringLiteral("it")));
}

// The co-owners are loaded straight after editRow, while the chosen grid row is current.
void TForm7::Button4Click() {
  if (!editRow(QStringLiteral("pt"))) return;
  loadCoOwners(QStringLiteral("pt"), QStringLiteral("ppot"), QStringLiteral("ppowners.dbf"));
  DBComboBox6Change();
  startTabEdit(rowTab(QStringLiteral("pt")));
  DBComboBox4Change();
  // The land-kind handler applies only to a land plot; for other kinds it is skipped.
  // DBComboBox6Change then runs once more, so its settings are the last to take effect.
  if (DBComboBox4->currentText() == QStringLiteral("земельный участок")) DBComboBox5Change();
  DBComboBox6Change();
}

// Same course as for real estate, with the vehicles' co-owner tables.
void TForm7::Button7Click() {
  if (!editRow(QStringLiteral("ct"))) return;
  loadCoOwners(QStringLiteral("ct"), QStringLiteral("cpot"), QStringLiteral("cpowners.dbf"));
  DBComboBox8Change();
  startTabEdit(rowTab(QStringLiteral("ct")));
  DBComboBox8Change();
}

void TForm7::Button9Click() {
  if (!editRow(QStringLiteral("at"))) return;
  DBComboBox11Change();
  startTabEdit(rowTab(QStringLiteral("at")));
}

void TForm7::Button11Click() {
  // Two fields govern other controls on this tab, so both handlers run before the grid is hidden.
  if (!editRow(QStringLiteral("st"))) return;
  DBComboBox18Change();
  DBComboBox19Change();
  startTabEdit(rowTab(QStringLiteral("st")));
}

void TForm7::Button15Click() {
  if (!editRow(QStringLiteral("opt"))) return;
  DBComboBox14Change();
  startTabEdit(rowTab(QStringLiteral("opt")));
}

void TForm7::Button19Click() {
  if (!editRow(QStringLiteral("ut"))) return;
  // Kind, use and basis each have a clarification field, hence three handlers. editRow has enabled
  // all clarifications; this is the point where they are matched to the row.
  DBComboBox15Change();
  DBComboBox17Change();
  DBComboBox20Change();
  startTabEdit(rowTab(QStringLiteral("ut")));
}

void TForm7::Button22Click() {
  if (!editRow(QStringLiteral("ot"))) return;
  DBComboBox21Change();
  DBComboBox23Change();
  startTabEdit(rowTab(QStringLiteral("ot")));
}

// ---- Delete ----------------------------------------------------------------------------

void TForm7::deleteRow(const QString& tag, const QString& coOwnerTag) {
  // Every early return below leaves the tables as they were; the grid copy becomes writable only
  // once a row to delete is known to exist.
  if (!platform::askYes(QStringLiteral("Удалить выбранную запись?"))) return;
  if (!DetailOpen(tag + QLatin1Char('g'))) return;
  const RowTab tab = rowTab(tag);
  platform::Table& grid = *DetailTable.value(tag + QLatin1Char('g'));
  if (grid.isEmpty()) return;
  const int recNo = grid.recNo();
  reopenGrid(tab, true, recNo);
  // Read before deleteRecord(), because afterwards the current row is another one. Kinds without
  // co-owners leave the number empty, which also skips the co-owner step at the end.
  const QString number =
      coOwnerTag.isEmpty() ? QString() : grid.fieldByName(QStringLiteral("RNUM"))->asString();
  grid.deleteRecord();
  // Goes back to read-only and stays near the deleted row: deleting row 3 of 3 gives min(3, 2) =
  // 2, deleting row 1 of 3 stays at 1. If the table is now empty the result is 0 and reopenGrid
  // sets no position.
  reopenGrid(tab, false, std::min(recNo, grid.recordCount()));
  // The row's co-owners go with it; rows never numbered keep theirs.
  if (!number.isEmpty() && number != QLatin1String("0") &&
      DetailTable.contains(coOwnerTag + QLatin1Char('g')))
    Engine->DeleteWhere(DetailPath.value(coOwnerTag + QLatin1Char('g')), {QStringLiteral("RNUM")}, {number});
}

void TForm7::Button3Click() {
  deleteRow(QStringLiteral("it"));
}
// Passes the co-owner tag, so the co-owners with the row's number are removed too; vehicles below
// do the same.
void TForm7::Button5Click() {
  deleteRow(QStringLiteral("pt"), QStringLiteral("ppot"));
}
void TForm7::Button8Click() {
  deleteRow(QStringLiteral("ct"), QStringLiteral("cpot"));
}
void TForm7::Button10Click() {
  deleteRow(QStringLiteral("at"));
}
void TForm7::Button12Click() {
  deleteRow(QStringLiteral("st"));
}
void TForm7::Button16Click() {
  deleteRow(QStringLiteral("opt"));
}
void TForm7::Button20Click() {
  deleteRow(QStringLiteral("ut"));
}
void TForm7::Button23Click() {
  deleteRow(QStringLiteral("ot"));
}

// One table pairs each row button with its handler; a button left out would do nothing when
// clicked. The buttons must exist already, and a second call would connect them again, so one
// click would run its handler twice.
void TForm7::connectRows() {
  const std::pair<QPushButton*, void (TForm7::*)()> buttons[] = {
      {Button1, &TForm7::Button1Click},   {Button2, &TForm7::Button2Click},
      {Button3, &TForm7::Button3Click},   {Button6, &TForm7::Button6Click},
      {Button4, &TForm7::Button4Click},   {Button5, &TForm7::Button5Click},
      {Button14, &TForm7::Button14Click}, {Button7, &TForm7::Button7Click},
      {Button8, &TForm7::Button8Click},   {Button13, &TForm7::Button13Click},
      {Button9, &TForm7::Button9Click},   {Button10, &TForm7::Button10Click},
      {Button18, &TForm7::Button18Click}, {Button11, &TForm7::Button11Click},
      {Button12, &TForm7::Button12Click}, {Button17, &TForm7::Button17Click},
      {Button15, &TForm7::Button15Click}, {Button16, &TForm7::Button16Click},
      {Button21, &TForm7::Button21Click}, {Button19, &TForm7::Button19Click},
      {Button20, &TForm7::Button20Click}, {Button24, &TForm7::Button24Click},
      {Button22, &TForm7::Button22Click}, {Button23, &TForm7::Button23Click},
      {Button25, &TForm7::Button25Click}, {Button26, &TForm7::Button26Click}};
  // Each handler is wrapped by platform::guarded, so an error such as the one Button18Click
  // rethrows reaches that wrapper first.
  for (const auto& [button, handler] : buttons)
    connect(button, &QPushButton::clicked, this, platform::guarded(this, handler));
}
