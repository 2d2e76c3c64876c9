#pragma once
// The data-aware grid: a table view over the rows of a data source's dataset.
// Its current row is the dataset's current row, both ways; a cell typed into
// is written into the field (the dataset goes into edit) and posted when the
// row is left. Only the rows in view are read, so a large table opens at once. Columns stand for the
// dataset's fields, in field order, and carry the settings a grid dictionary gives them.
#include "platform/widgets/datasource.h"
#include "platform/widgets/dragdrop.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QSet>
#include <QTableView>

namespace platform {

struct GridColumn {
  QString fieldName;
  QString title; // the field name unless set
  QColor titleColor;
  QStringList pickList; // offered by a drop-down editor when not empty
  bool readOnly = false;
};

// The colour of info tips, which marks the titles of mandatory columns.
QColor infoBackgroundColor();

// The rows of a dataset as a table model; used by DBGrid.
class DataSetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit DataSetModel(QObject* parent = nullptr);

  void setDataSource(DataSource* source);
  DataSource* dataSource() const { return source_; }
  DataSet* dataSet() const;

  QList<GridColumn>& columns() { return columns_; }
  void columnsChanged();                             // after the caller changed columns()
  int columnOfField(const QString& fieldName) const; // -1 when none
  void setReadOnly(bool on) { readOnly_ = on; }
  bool readOnly() const { return readOnly_; }

  // The row of the model the dataset's cursor is on; -1 when none.
  int currentRow() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
  void currentRowMoved(int row); // the dataset moved to another row
  void columnsReset();           // the default columns were rebuilt for another field set
  // A cell could not be read and shows empty; once for each reason since the
  // data source was set.
  void cellUnreadable(const QString& why);

private:
  void reset();
  void rowChangedInDataSet();
  void stateChangedInDataSet();
  void rowMovedInDataSet();
  QString cellText(int row, int column) const;
  int dataSetRow(int row) const; // 0-based place among the dataset's rows

  QPointer<DataSource> source_;
  QList<QMetaObject::Connection> connections_;
  QList<GridColumn> columns_;
  QStringList fieldNames_;
  int count_ = 0;      // rows of the dataset, the row being inserted aside
  int insertRow_ = -1; // row shown for a record being inserted
  int current_ = -1;
  bool readOnly_ = false;
  mutable QSet<QString> unreadable_; // the reasons told by cellUnreadable
};

class GridDelegate;

class DBGrid : public DragDropView<QTableView> {
  Q_OBJECT
public:
  explicit DBGrid(QWidget* parent = nullptr);

  DataSource* dataSource() const { return model_->dataSource(); }
  void setDataSource(DataSource* source);
  DataSetModel* dataModel() const { return model_; }

  // Columns, in field order.
  int columnOfField(const QString& fieldName) const { return model_->columnOfField(fieldName); }
  QString columnField(int column) const;
  void setColumnVisible(int column, bool visible) { setColumnHidden(column, !visible); }
  bool columnVisible(int column) const { return !isColumnHidden(column); }
  void setColumnTitle(int column, const QString& title);
  QString columnTitle(int column) const;
  void setColumnTitleColor(int column, const QColor& color);
  QColor columnTitleColor(int column) const;
  void setColumnPickList(int column, const QStringList& items);
  QStringList columnPickList(int column) const;
  void setColumnReadOnly(int column, bool on);

  void setReadOnly(bool on);
  bool readOnly() const { return model_->readOnly(); }

  // The column the cell cursor is in, and its field (null when none).
  int selectedIndex() const { return selectedColumn_; }
  void setSelectedIndex(int column);
  Field* selectedField() const;
  // Whether a cell's editor is open.
  bool editing() const { return state() == QAbstractItemView::EditingState; }
  // Writes the text of an open cell editor into its field, as leaving the cell
  // would (the row stays in edit); nothing when no cell is being edited.
  // False when the field refused the text (its box was shown); the editor
  // then stays open with it.
  bool commitEditor();

signals:
  void colEnter(); // the cell cursor came into a column (selectedField() is the new one)
  void colExit();  // it is leaving one (selectedField() is still the one left)
  void dblClick(); // a double click anywhere on the grid
  // A cell could not be read and shows empty (DataSetModel::cellUnreadable).
  void cellUnreadable(const QString& why);

protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  friend class GridDelegate;
  // A cell's text was refused as its editor was left or committed.
  void cellRefused();
  // Runs the grid's key handlers for a key going to a cell editor.
  bool editorKey(QObject* editor, QKeyEvent* event);
  void keyPressEvent(QKeyEvent* event) override;

  void followDataSet(int row);
  void applyDefaultWidths();
  DataSetModel* model_;
  GridDelegate* delegate_;
  int selectedColumn_ = 0;
  bool refusedNow_ = false; // by the event being handled
  bool following_ = false;
  bool viewMoving_ = false;       // the dataset is moving to the view's row
  QKeyEvent* passedOn_ = nullptr; // a key the grid's handlers have seen, on its way to an editor
};

} // namespace platform
