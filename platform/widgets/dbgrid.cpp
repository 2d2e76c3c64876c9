/*
 * Shows a dataset as an editable table and keeps the view's current cell and the dataset's current
 * record together. DataSetModel turns the data source's signals into model changes and maps view
 * rows to record numbers, allowing for a new row that is not stored yet. GridDelegate makes the
 * cell editors and passes their text to the model, which checks it and writes it into the field.
 * DBGrid joins the two: followDataSet() moves the view after the dataset and currentChanged()
 * moves the dataset after the view, with following_ and viewMoving_ keeping each move from setting
 * off the other.
 */
#include "platform/widgets/dbgrid.h"

#include "platform/core/error.h"
#include "platform/core/fieldinput.h"
#include "platform/widgets/keyfilter.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

namespace platform {

namespace {

constexpr int kWidestDefault = 30; // characters

// The text a cell editor showed when it opened: a cell left as it was writes
// nothing, so that a value the editor shows otherwise than it is stored (a
// memo's line break shown as a blank) stays as it is.
const char* const kShownText = "platform_shownText";

// Query results are never modifiable, tables unless read-only, and any other kind of dataset is
// taken as modifiable once it is open.
bool modifiable(DataSet* set) {
  if (!set || !set->active() || qobject_cast<Query*>(set)) return false;
  auto* table = qobject_cast<Table*>(set);
  return !table || !table->readOnly();
}

} // namespace

QColor infoBackgroundColor() {
  return QPalette().color(QPalette::Inactive, QPalette::ToolTipBase);
}

// ------------------------------------------------------------------ DataSetModel

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSet* DataSetModel::dataSet() const {
  return source_ ? source_->dataSet() : nullptr;
}

void DataSetModel::setDataSource(DataSource* source) {
  for (const auto& c : connections_)
    disconnect(c);
  connections_.clear();
  // Each message about an unreadable row is reported once, so the list starts afresh for another
  // source.
  unreadable_.clear();
  source_ = source;
  if (source) {
    connections_ << connect(source, &DataSource::dataSetChanged, this, &DataSetModel::reset)
                 << connect(source, &DataSource::dataReloaded, this, &DataSetModel::reset)
                 << connect(source, &DataSource::stateChanged, this, &DataSetModel::stateChangedInDataSet)
                 << connect(source, &DataSource::rowChanged, this, &DataSetModel::rowChangedInDataSet)
                 << connect(source, &DataSource::rowMoved, this, &DataSetModel::rowMovedInDataSet)
                 << connect(source, &QObject::destroyed, this, &DataSetModel::reset);
  }
  reset();
}

void DataSetModel::columnsChanged() {
  if (!columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

int DataSetModel::columnOfField(const QString& fieldName) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int DataSetModel::currentRow() const {
  DataSet* set = dataSet();
  if (!set || !set->active()) return -1;
  if (set->state() == DataSetState::Insert) return insertRow_;
  const int rec = set->recNo();
  if (rec <= 0) return -1;
  // A new row pushes the stored rows at and below it one down in the view. With insertRow_ 2,
  // record 2 is at row 1 and record 3 at row 3. Without a new row, record 3 is at row 2.
  return insertRow_ >= 0 && rec - 1 >= insertRow_ ? rec : rec - 1;
}

void DataSetModel::reset() {
  static bool resetting = false; // reading the count may re-read the rows and report it
  if (resetting) return;
  resetting = true;
  beginResetModel();
  DataSet* set = dataSet();
  bool fieldsChanged = false;
  if (set && set->active()) {
    const QStringList names = set->fieldNames();
    // Columns are built anew only when the field names differ. Closing the dataset leaves them
    // alone, so titles, colours and pick lists set by a form survive reopening with the same
    // fields.
    if (names != fieldNames_) {
      fieldNames_ = names;
      columns_.clear();
      for (const QString& name : names)
        columns_ << GridColumn{name, name, QColor(), {}, false};
      fieldsChanged = true;
    }
    count_ = set->recordCount();
    // Record numbers count from 1 and rows from 0; -1 means that there is no new row. count_ holds
    // stored records only, and rowCount() adds the new one.
    insertRow_ = set->state() == DataSetState::Insert ? set->insertRecNo() - 1 : -1;
  } else {
    count_ = 0;
    insertRow_ = -1;
  }
  current_ = currentRow();
  endResetModel();
  resetting = false;
  // Both signals wait until the reset has ended, so that the grid sees the new rows. The columns
  // go first: widths are set before the view moves to the current cell.
  if (fieldsChanged) emit columnsReset();
  emit currentRowMoved(current_);
}

void DataSetModel::stateChangedInDataSet() {
  DataSet* set = dataSet();
  const bool active = set && set->active();
  // A closed dataset or other fields change the whole table, which only a reset can show. The
  // names are asked for only if the dataset is active.
  if (!active || fieldNames_ != set->fieldNames()) {
    reset();
    return;
  }
  const int insertRow = set->state() == DataSetState::Insert ? set->insertRecNo() - 1 : -1;
  if (insertRow_ < 0 && insertRow >= 0) {
    // A new row shows where it will stand; the rows read so far stay read.
    beginInsertRows(QModelIndex(), insertRow, insertRow);
    insertRow_ = insertRow;
    endInsertRows();
    // No reset takes place here, so the current row is set and reported by hand.
    current_ = insertRow;
    emit currentRowMoved(insertRow);
    return;
  }
  if (insertRow != insertRow_) reset(); // the new row posted or given up
}

void DataSetModel::rowChangedInDataSet() {
  const int row = currentRow();
  // The row may be -1, when there is no current record, or lie past the rows the model knows.
  if (row < 0 || row >= rowCount()) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSetModel::rowMovedInDataSet() {
  DataSet* set = dataSet();
  // A record count that differs from the one kept means that rows came or went, so the view's rows
  // no longer fit and are set up again. Otherwise a move is reported only if the row is another
  // one.
  if (set && set->active() && set->state() == DataSetState::Browse && set->recordCount() != count_) {
    reset();
    return;
  }
  const int row = currentRow();
  if (row != current_) {
    current_ = row;
    emit currentRowMoved(row);
  }
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_ + (insertRow_ >= 0 ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

int DataSetModel::dataSetRow(int row) const {
  // The inverse of the shift in currentRow(): with a new row at 2, view row 3 is stored row 2,
  // which is record 3. The new row has no record number of its own, so cellText() handles it
  // before calling this.
  return insertRow_ >= 0 && row > insertRow_ ? row - 1 : row;
}

QString DataSetModel::cellText(int row, int column) const {
  DataSet* set = dataSet();
  if (!set || !set->active() || column < 0 || column >= columns_.size()) return QString();
  // A column finds its data by field name, not by its own position. A name the dataset does not
  // have gives empty cells.
  const int fieldIndex = int(fieldNames_.indexOf(columns_[column].fieldName));
  if (fieldIndex < 0) return QString();
  try {
    // The new row is not among the stored records yet, so its text comes from the fields of the
    // current row.
    if (row == insertRow_) return set->field(fieldIndex)->asString();
    return set->textAt(dataSetRow(row) + 1, fieldIndex);
  } catch (const Error& e) {
    // A row that cannot be read shows empty; moving to it says why, and so
    // does the signal, for a form that names what to repair.
    if (!unreadable_.contains(e.message())) {
      unreadable_.insert(e.message());
      // Reading a cell is const, as data() requires, but the signal is not, hence the cast.
      emit const_cast<DataSetModel*>(this)->cellUnreadable(e.message());
    }
    return QString();
  }
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return cellText(index.row(), index.column());
  case Qt::TextAlignmentRole: {
    DataSet* set = dataSet();
    const Field* f = set && set->active() ? set->findField(columns_[index.column()].fieldName) : nullptr;
    if (f && (f->type() == FieldType::Numeric || f->type() == FieldType::Float))
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  default:
    return QVariant();
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return QVariant();
  const GridColumn& column = columns_[section];
  if (role == Qt::DisplayRole) return column.title;
  if (role == Qt::BackgroundRole && column.titleColor.isValid()) return QBrush(column.titleColor);
  return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
  // A cell opens only if the grid, its column and the dataset all allow changes and the source
  // lets typing start an edit. source_ can be used without a check because modifiable() has
  // already failed if there is no dataset.
  if (!readOnly_ && !columns_[index.column()].readOnly && modifiable(dataSet()) && source_->autoEdit())
    result |= Qt::ItemIsEditable;
  return result;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  DataSet* set = dataSet();
  if (role != Qt::EditRole || !index.isValid() || !set || !set->active()) return false;
  Field* f = set->findField(columns_[index.column()].fieldName);
  if (!f) return false;
  const QString text = value.toString();
  // The text is checked before the dataset moves or the field changes, so a refusal leaves both as
  // they were. Returning false makes the delegate mark the cell as refused.
  if (const QString refusal = typedTextRefusal(*f, columns_[index.column()].title, text);
      !refusal.isEmpty()) {
    showDataError(refusal);
    return false;
  }
  try {
    // The field belongs to the current record, so the dataset has to stand on the cell's row
    // before anything is written.
    if (index.row() != currentRow()) set->setRecNo(dataSetRow(index.row()) + 1);
    // An equal text is not written, which spares the dataset an edit that changes nothing.
    if (f->asString() != text) f->setAsString(text);
  } catch (const Error& e) {
    showDataError(e.message());
    return false;
  }
  const int row = currentRow();
  if (row >= 0) emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
  return true;
}

// ------------------------------------------------------------------ delegate

// Cell editors: a drop-down of the column's pick list, or a line; both keep
// one line and the field's width. A cell left as it was shown writes nothing.
// The grid's key handlers see the keys typed into them.
class GridDelegate : public QStyledItemDelegate {
public:
  explicit GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const GridColumn& column = grid_->dataModel()->columns().at(index.column());
    DataSet* set = grid_->dataModel()->dataSet();
    // A column without a field in the dataset still gets a limit, as lineLimitOf() is asked with
    // null then.
    const int limit = lineLimitOf(set ? set->findField(column.fieldName) : nullptr);
    if (!column.pickList.isEmpty()) {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->addItems(column.pickList);
      keepOneLine(combo);
      combo->lineEdit()->setMaxLength(limit);
      return combo;
    }
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    keepOneLine(line);
    line->setMaxLength(limit);
    return line;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      combo->setEditText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
      line->setText(text);
    // Read back from the editor and not taken from the model: the line may have altered or cut the
    // text on the way in, and that must not count as an edit by the operator.
    editor->setProperty(kShownText, editorText(editor));
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const QString text = editorText(editor);
    // Both conditions matter: a text left as shown never reaches the model, and only one the model
    // turned down sets the mark that commitEditor() reads.
    if (text != editor->property(kShownText).toString() && !model->setData(index, text, Qt::EditRole)) {
      refused = true;
      grid_->cellRefused();
    }
  }

  // Set when a cell's text was refused; whoever asks clears it first.
  mutable bool refused = false;

protected:
  bool eventFilter(QObject* editor, QEvent* event) override {
    // The grid's handlers get the key before Qt's own handling of Tab, Enter and Esc in an editor.
    // A key they use goes no further.
    if (event->type() == QEvent::KeyPress && grid_->editorKey(editor, static_cast<QKeyEvent*>(event)))
      return true;
    return QStyledItemDelegate::eventFilter(editor, event);
  }

private:
  static QString editorText(const QWidget* editor) {
    if (auto* combo = qobject_cast<const QComboBox*>(editor)) return combo->currentText();
    if (auto* line = qobject_cast<const QLineEdit*>(editor)) return line->text();
    return QString();
  }

  DBGrid* grid_;
};

// ------------------------------------------------------------------ DBGrid

DBGrid::DBGrid(QWidget* parent)
    : DragDropView(parent), model_(new DataSetModel(this)), delegate_(new GridDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing or the platform's edit key opens a cell. A double click does not, which leaves it free
  // for dblClick().
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(true);
  setAlternatingRowColors(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The view learns of the dataset's moves through the model only, which has already turned record
  // numbers into rows.
  connect(model_, &DataSetModel::currentRowMoved, this, &DBGrid::followDataSet);
  connect(model_, &DataSetModel::columnsReset, this, &DBGrid::applyDefaultWidths);
  connect(model_, &DataSetModel::cellUnreadable, this, &DBGrid::cellUnreadable);
}

void DBGrid::setDataSource(DataSource* source) {
  model_->setDataSource(source);
}

QString DBGrid::columnField(int column) const {
  const auto& columns = model_->columns();
  return column >= 0 && column < columns.size() ? columns.at(column).fieldName : QString();
}

void DBGrid::setColumnTitle(int column, const QString& title) {
  if (column < 0 || column >= model_->columns().size()) return;
  model_->columns()[column].title = title;
  model_->columnsChanged();
}

QString DBGrid::columnTitle(int column) const {
  return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DBGrid::setColumnTitleColor(int column, const QColor& color) {
  if (column < 0 || column >= model_->columns().size()) return;
  model_->columns()[column].titleColor = color;
  model_->columnsChanged();
}

QColor DBGrid::columnTitleColor(int column) const {
  return column >= 0 && column < model_->columns().size() ? model_->columns().at(column).titleColor
                                                          : QColor();
}

void DBGrid::setColumnPickList(int column, const QStringList& items) {
  if (column >= 0 && column < model_->columns().size()) model_->columns()[column].pickList = items;
}

QStringList DBGrid::columnPickList(int column) const {
  return column >= 0 && column < model_->columns().size() ? model_->columns().at(column).pickList
                                                          : QStringList();
}

void DBGrid::setColumnReadOnly(int column, bool on) {
  if (column >= 0 && column < model_->columns().size()) model_->columns()[column].readOnly = on;
}

void DBGrid::setReadOnly(bool on) {
  model_->setReadOnly(on);
  // The model sends no signal for this change, so the view is repainted here.
  viewport()->update();
}

void DBGrid::setSelectedIndex(int column) {
  if (column < 0 || column >= model_->columnCount()) return;
  const int row = currentIndex().isValid() ? currentIndex().row() : model_->currentRow();
  // With no row to stand on, the column is only remembered, and followDataSet() uses it once a row
  // is there. Otherwise currentChanged() records it and emits colExit() and colEnter().
  if (row < 0) {
    selectedColumn_ = column;
    return;
  }
  setCurrentIndex(model_->index(row, column));
}

Field* DBGrid::selectedField() const {
  DataSet* set = model_->dataSet();
  if (!set || !set->active()) return nullptr;
  return set->findField(columnField(selectedColumn_));
}

bool DBGrid::commitEditor() {
  if (state() != QAbstractItemView::EditingState) return true;
  // The mark may be left from an earlier cell. commitData() runs setModelData() at once, so after
  // the loop it tells about this commit alone.
  delegate_->refused = false;
  for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (qobject_cast<QLineEdit*>(editor) || qobject_cast<QComboBox*>(editor)) commitData(editor);
  return !delegate_->refused;
}

void DBGrid::followDataSet(int row) {
  // The dataset is moving because the view did, and the view is already on the right cell.
  if (viewMoving_) return;
  following_ = true;
  if (row >= 0 && row < model_->rowCount()) {
    // The remembered column may lie past the end after the fields changed: column 7 of a table
    // that now has 4 becomes 3. The inner max keeps the range valid when there are no columns.
    const int column = std::clamp(selectedColumn_, 0, std::max(0, model_->columnCount() - 1));
    const QModelIndex index = model_->index(row, column);
    if (currentIndex() != index) setCurrentIndex(index);
    scrollTo(index);
  } else {
    // Without a current record no cell is current either, so that nothing can be typed into a row
    // the dataset does not stand on.
    selectionModel()->clearCurrentIndex();
  }
  following_ = false;
}

void DBGrid::applyDefaultWidths() {
  DataSet* set = model_->dataSet();
  const int charWidth = fontMetrics().averageCharWidth();
  for (int c = 0; c < model_->columnCount(); ++c) {
    const GridColumn& column = model_->columns().at(c);
    const Field* f = set ? set->findField(column.fieldName) : nullptr;
    // The width starts from the field's size in characters, or 10 if the dataset does not have the
    // field. Dates and memos get fixed values below in place of their size.
    int chars = f ? f->size() : 10;
    if (f && f->type() == FieldType::Date) chars = 10;
    if (f && f->type() == FieldType::Memo) chars = kWidestDefault;
    chars = std::clamp(chars, int(column.title.size()), kWidestDefault);
    // The 12 pixels leave room around the text: 10 characters at an average width of 7 pixels give
    // 82.
    setColumnWidth(c, chars * charWidth + 12);
  }
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous); // commits an open editor into the field
  // A move that came from the dataset must not be sent back to it, and it raises no column
  // signals. The editor has been committed by then in either case.
  if (following_ || !current.isValid()) return;
  const bool columnLeft = current.column() != selectedColumn_;
  // The rules of the column left see the row left, as typed: the move below
  // posts that row and makes another one current.
  if (columnLeft) emit colExit();
  if (!previous.isValid() || current.row() != previous.row()) {
    DataSet* set = model_->dataSet();
    // Asked after colExit(), whose handlers may have moved the dataset already.
    if (set && set->active() && current.row() != model_->currentRow()) {
      try {
        const int insertRow = set->state() == DataSetState::Insert ? set->insertRecNo() - 1 : -1;
        // Rows below the new one stand one lower in the view than in the dataset: with the new row
        // at 2, view row 4 is dataset row 3, so record 4 is asked for.
        const int datasetRow =
            insertRow >= 0 && current.row() > insertRow ? current.row() - 1 : current.row();
        // The view is already on the cell: the dataset follows it, not the
        // other way round, so the column chosen is kept.
        viewMoving_ = true;
        // Clears the flag on leaving the try block, on a throw too. It is therefore already false
        // in the catch block, where followDataSet() would otherwise return without doing anything.
        struct Reset {
          bool& flag;
          ~Reset() { flag = false; }
        } reset{viewMoving_};
        set->setRecNo(datasetRow + 1); // posts the row left
      } catch (const Error& e) {
        showDataError(e.message());
        // The dataset refused to leave its row, so the view goes back to it. selectedColumn_ has
        // not been changed yet, so the old column is restored too.
        followDataSet(model_->currentRow());
        return;
      }
    }
  }
  if (columnLeft) {
    // Set only after the row move went through, and before colEnter(), so that selectedField()
    // gives the handlers the field of the new column.
    selectedColumn_ = current.column();
    emit colEnter();
  }
}

void DBGrid::cellRefused() {
  // Known until the event that left the cell has been handled.
  refusedNow_ = true;
  // A timer of zero fires once control is back in the event loop, after the event at hand. With
  // the grid as its context it does not fire if the grid is gone.
  QTimer::singleShot(0, this, [this] { refusedNow_ = false; });
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // The click took the focus from a cell whose text was refused (its box
  // shown): the operator mends the cell first, so nothing opens.
  if (refusedNow_) return;
  emit dblClick();
}

bool DBGrid::editorKey(QObject* editor, QKeyEvent* event) {
  if (event == passedOn_) return false; // seen already on its way through the grid
  // A handler may close or delete the editor. The QPointer turns null then, so the test at the end
  // does not touch a dead widget.
  const QPointer<QWidget> cell(qobject_cast<QWidget*>(editor));
  if (runKeyHandlers(this, editor, event)) return true;
  // A handler that opened a form or a box took the focus from the editor,
  // which closed then: its key ends here, or it would climb to the grid and
  // be handled a second time.
  return !cell || !cell->isVisible();
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
  // A key typed on a closed cell opens an editor, and Qt sends the same event on to it.
  // editorKey() knows the event by its address and does not run the handlers twice.
  passedOn_ = event;
  QTableView::keyPressEvent(event);
  // Cleared at once, since a later event may be created at the same address and would be passed
  // over.
  passedOn_ = nullptr;
}

} // namespace platform
