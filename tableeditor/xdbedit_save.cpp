// The table editor's save commands: the pending row is posted, the table is
// checked by its kind (behind the checking panel for the two save buttons),
// and a table that passes ends the editor with mrSaved. A failed check leaves
// the editor open with its rows.
#include "tableeditor/xdbedit.h"

#include "persons/recordform.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/progressbar.h"

#include <QAction>
#include <QFrame>
#include <QPushButton>

void TfTEdit::btSaveClick() {
  saveWith(true);
}

void TfTEdit::saveClick() {
  saveWith(true);
}

void TfTEdit::exitClick() {
  if (JournalView || TableName.contains(QLatin1String("log"))) {
    setModalResult(platform::mrDiscarded);
    return;
  }
  if (ExitRecordFormSaving(*this)) saveWith(false);
}

void TfTEdit::saveWith(bool panel) {
  platform::DataSet* data = Data();
  if (!data) {
    setModalResult(platform::mrSaved);
    return;
  }
  // A cell still being typed into is written with its checks first: a menu
  // command or a key takes no focus from it, and a save must not close over
  // a text the grid shows. A text its field refuses keeps the editor open.
  if (!DBGrid1->commitEditor()) return;
  try {
    if (RowPending(*data)) data->post();
  } catch (const platform::Error& e) {
    platform::tell(FailureNamed(e.message()), platform::Icon::Warning);
    return;
  }
  if (panel) showChecking(true, data->recordCount());
  const bool passed = CheckTable(*data);
  if (panel) showChecking(false, 0);
  if (passed) setModalResult(platform::mrSaved);
}

void TfTEdit::showChecking(bool on, int rows) {
  if (on) {
    ProgressBar1->setRange(0, std::max(1, 10 * rows));
    ProgressBar1->setPosition(0);
  }
  Panel3->setVisible(on);
  DBGrid1->setVisible(!on);
  if (on) platform::repaintNow(this);
}

bool TfTEdit::CheckTable(platform::DataSet& data) {
  const bool list = TableName.contains(QLatin1String("list.dbf"));
  if (!list && !TableName.contains(QLatin1String("obshob.dbf"))) return true;
  try {
    ListSave save(TableName, SettingsFolder, GridColumns());
    save.RowsAfterDeletion = RowsAfterDeletion;
    save.RowDeleted = RowDeleted;
    // The bar paints itself only when a step shows on screen.
    save.Advance = [this](int steps) { ProgressBar1->setPosition(ProgressBar1->position() + steps); };
    const bool passed = list ? CheckListTable(save, data, SettingsFolder + QStringLiteral("flc.ini"))
                             : CheckBranchTable(save, data);
    FirstErrorKey = save.FirstErrorKey;
    return passed;
  } catch (const platform::Error& e) {
    // What the rules could not judge: the rows stay as they were posted.
    if (RowPending(data)) data.cancel();
    platform::tell(FailureNamed(e.message()), platform::Icon::Warning);
    return false;
  }
}
