// The table editor's grid aids: copy and paste through copy.ini, Enter as the
// double-click, the keyboard-layout guard, the rules of a column being left
// and the row deletion, which queues a list's person in delete.ini.
#include "tableeditor/xdbedit.h"

#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/widgets/dbgrid.h"
#include "tableeditor/gridaids.h"
#include "tableeditor/persondata.h"

namespace {

// The key of a letter whatever the layout: with the Russian layout active the
// keys of C and V report С and М.
bool isKey(int key, Qt::Key latin, char16_t cyrillic) {
  return key == latin || key == int(cyrillic);
}

} // namespace

void CopyRecordToIni(TfTEdit& form, platform::DataSet& dataset) {
  WriteCopyIni(form.SettingsFolder + QStringLiteral("copy.ini"), dataset);
}

void PasteRecordFromIni(TfTEdit& form, platform::DataSet& dataset) {
  ReadCopyIni(form.SettingsFolder + QStringLiteral("copy.ini"), dataset, form.GridColumns());
}

void TfTEdit::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) {
  platform::DataSet* data = Data();
  if (!data) return;
  // In an open cell Ctrl+C and Ctrl+V are the cell's own copy and paste of
  // text: the record's would store the cell's half-typed text first, and a
  // pasted value the cell then refused would leave that in the field.
  const bool record = shift.testFlag(Qt::ControlModifier) && !DBGrid1->editing();
  if (record && isKey(key, Qt::Key_C, u'С')) {
    CopyRecordToIni(*this, *data);
  } else if (record && isKey(key, Qt::Key_V, u'М')) {
    PasteRecordFromIni(*this, *data);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A cell's text its field refused (the box shown) opens no form, and the
    // key ends with that one box: the cell stays open with the text to mend,
    // and is not committed, nor refused, a second time by the key.
    if (!DBGrid1->commitEditor()) {
      key = 0;
      return;
    }
    DBGrid1DblClick();
  }
}

void TfTEdit::DBGrid1KeyPress(QChar& key) {
  EnglishLayoutGuard(key);
}

void TfTEdit::DBGrid1ColEnter() {}

void TfTEdit::DBGrid1ColExit() {
  platform::DataSet* data = Data();
  const platform::Field* field = DBGrid1->selectedField();
  if (!field || !hasRow()) return;
  const ColumnExitContext context{TableName, SettingsFolder, [&] { CapitaliseNames(*data); }};
  for (const QString& box : ColumnExitRules(field->name(), *data, context))
    platform::tell(box, platform::Icon::Warning);
}

void TfTEdit::btDeleteClick() {
  platform::DataSet* data = Data();
  if (!data) return;
  const bool list = TableName.contains(QLatin1String("list.dbf"));
  // Nothing to delete: no question, and no person of four empty texts queued.
  if (list && !hasRow()) return;
  if (list) {
    const QStringList identity = RowIdentity(*data);
    if (!platform::askYes(DeletionQuestion(identity))) return;
    RowDeleted = true;
    QueueDeletion(SettingsFolder + QStringLiteral("delete.ini"), DeletionCount, identity);
  } else {
    if (!platform::askYes(QStringLiteral("Удалить выбранную запись?"))) return;
    RowDeleted = true;
  }
  ++DeletionCount;
  RowsAfterDeletion = data->recordCount() - 1;
  if (hasRow()) data->deleteRecord();
}
