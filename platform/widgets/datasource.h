#pragma once
// The link between a dataset and the controls bound to it, as the system's
// forms are written: a data source names a dataset; a data-aware control names
// a data source and a field, shows the field of the current row and writes
// what the operator types into it.
#include "platform/core/dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace platform {

class DataSource : public QObject {
  Q_OBJECT
public:
  explicit DataSource(QObject* parent = nullptr);
  explicit DataSource(DataSet* dataSet, QObject* parent = nullptr);

  DataSet* dataSet() const { return dataSet_; }
  void setDataSet(DataSet* dataSet);
  // With auto-edit (the default) typing into a control puts the dataset into
  // edit; without it the controls only accept input while it is already in
  // edit or insert.
  bool autoEdit() const { return autoEdit_; }
  void setAutoEdit(bool on);
  DataSetState state() const;

signals:
  void dataSetChanged(); // another dataset linked, or the old one destroyed
  void rowMoved();
  void rowChanged();
  void stateChanged();
  void dataReloaded();

private:
  QPointer<DataSet> dataSet_;
  QList<QMetaObject::Connection> connections_;
  bool autoEdit_ = true;
};

// What a data-aware control holds of its binding: the source, the field name,
// and the writes into the field with their failures shown to the operator.
class FieldLink : public QObject {
  Q_OBJECT
public:
  explicit FieldLink(QWidget* control);
  ~FieldLink() override;

  DataSource* dataSource() const { return source_; }
  void setDataSource(DataSource* source);
  QString fieldName() const { return fieldName_; }
  void setFieldName(const QString& name);

  // The bound field of the current row; null when the dataset is closed or
  // lacks the field.
  Field* field() const;
  QString text() const; // the field's text; empty without a field
  // True when typing may change the field (a writable, open dataset; with
  // auto-edit off, one in edit or insert).
  bool canModify() const;
  // Writes the text into the field. A text the field cannot take leaves the
  // field as it was and returns false; showError also says why in a box.
  bool write(const QString& text, bool showError);
  // True while the control's own write is under way: the change it causes
  // must not be shown back into the control.
  bool writing() const { return writing_; }

  // What the operator typed or pasted: written into the field when the field
  // takes it, else (a character the field cannot hold, a control character)
  // kept as the control's pending text. True when the field took it.
  bool typed(const QString& text);
  // True while the control holds a text its field has not taken. It stays so
  // until the field takes the text, the row moves or the edit is cancelled;
  // before its dataset posts, the text is written (a refusal stops the post,
  // the control taking the focus back).
  bool pending() const { return pending_; }
  // The pending text written now; false, and the box shown when showError,
  // when the field refuses it.
  bool writePending(bool showError);
  // How the control's text is read for the pending write.
  void setTextOf(std::function<QString()> textOf) { textOf_ = std::move(textOf); }
  // A text of several lines keeps its CR and LF; every other control
  // character is refused.
  void setMultiLine(bool on) { multiLine_ = on; }
  // The control takes the focus back, as a window gives it back: the control
  // that has it runs no exit of its own. Pages of tabs that hide the control
  // are shown.
  void bringBack();
  // The control has lost the focus to another control: its pending text is
  // written; when the field refuses it (after its box), the control takes the
  // focus back, as the operator must mend the text, and the result is false.
  bool leave();

signals:
  void changed(); // anything the control shows may have changed

private:
  void enrol();
  void store(const QString& text);
  void writeBeforePost();
  QPointer<DataSource> source_;
  QPointer<DataSet> enrolled_;
  QList<QMetaObject::Connection> connections_;
  QString fieldName_;
  std::function<QString()> textOf_;
  bool writing_ = false;
  bool pending_ = false;
  bool multiLine_ = false;
};

// Shows a failure of a dataset operation that the operator started.
void showDataError(const QString& message);

// True when a focus change is a move between controls, not a window or popup
// taking the focus away for a moment.
bool isControlFocusChange(Qt::FocusReason reason);

} // namespace platform
