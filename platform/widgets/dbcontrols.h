#pragma once
// Data-aware controls: each shows one field of the current row of its data
// source and writes what the operator types into that field (the dataset goes
// into edit; the form posts). A text the field cannot take (a bad date, a
// character code page 1251 lacks, a control character) is kept in the control
// and reported when the control is left, and the focus stays there; it is
// written before the dataset posts, a refusal stopping the post (FieldLink).
// entered() and exited() report moves of the focus between controls, not a
// window or a drop-down list taking it for a moment; exited() comes only once
// the field took the text.
#include "platform/widgets/datasource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

class QToolButton;

namespace platform {

// The binding of a data-aware control to a field of its data source, kept by
// a FieldLink that the control owns.
class FieldBinding {
public:
  DataSource* dataSource() const { return link_->dataSource(); }
  void setDataSource(DataSource* source) { link_->setDataSource(source); }
  QString dataField() const { return link_->fieldName(); }
  void setDataField(const QString& name) { link_->setFieldName(name); }
  Field* field() const { return link_->field(); }

protected:
  explicit FieldBinding(QWidget* control) : link_(new FieldLink(control)) {}
  FieldLink* const link_;
};

class DBEdit : public QLineEdit, public FieldBinding {
  Q_OBJECT
public:
  // Unless a limit is set with setMaxLength, a character field limits the text
  // to its width. A line break pasted in becomes one blank (keepOneLine).
  explicit DBEdit(QWidget* parent = nullptr);

signals:
  void entered();
  void exited();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void refresh();
  int autoLimit_ = 0; // the limit taken from the field, while no other is set
};

class DBMemo : public QPlainTextEdit, public FieldBinding {
  Q_OBJECT
public:
  explicit DBMemo(QWidget* parent = nullptr);

  // At most this many characters (0: no limit but the field's).
  void setMaxLength(int length);
  int maxLength() const { return maxLength_; }
  // The text as the field holds it: lines joined by CR LF.
  QString text() const;
  // A memo of one line (its form drops Enter) makes each line break and tab of
  // a text pasted or dropped in one blank; a memo of several lines takes the
  // line breaks of other programs (NEL, U+2028, U+2029) as its own.
  void setOneLine(bool oneLine);

signals:
  void entered();
  void exited();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

private:
  void refresh();
  void typed();
  int limit() const;
  int maxLength_ = 0;
  bool refreshing_ = false;
  bool oneLine_ = false;
};

// A combo box over a field: pick-only (the field takes one of the items) or
// editable (the field takes what is typed, the items offered; its line keeps
// one line, keepOneLine, and a character field's width). Items are the form's
// to fill.
class DBComboBox : public QComboBox, public FieldBinding {
  Q_OBJECT
public:
  explicit DBComboBox(QWidget* parent = nullptr);

  void setPickOnly(bool on); // editable unless set
  bool pickOnly() const { return !isEditable(); }
  // Shows the field again (after the items were filled, say).
  void refresh();

signals:
  void changed(); // the operator picked or typed
  void entered();
  void exited();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void connectEditor();
  bool refreshing_ = false;
};

// A pick-only combo box whose items are the rows of another dataset: it shows
// the list field of the row whose key field equals the bound field, and a pick
// writes that row's key into the bound field. Without a bound field it is a
// plain chooser: the row picked stays shown until the list is read again.
class DBLookupComboBox : public QComboBox, public FieldBinding {
  Q_OBJECT
public:
  explicit DBLookupComboBox(QWidget* parent = nullptr);

  DataSource* listSource() const { return listSource_; }
  void setListSource(DataSource* source);
  QString keyField() const { return keyField_; }
  void setKeyField(const QString& name);
  QString listField() const { return listField_; }
  void setListField(const QString& name);
  // The key of the row shown; empty when none is.
  QString keyValue() const;

signals:
  void changed();
  void entered();
  void exited();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void reloadList();
  void refresh();
  QPointer<DataSource> listSource_;
  QList<QMetaObject::Connection> listConnections_;
  QString keyField_;
  QString listField_;
  bool refreshing_ = false;
};

// A check box over a field that holds the checked or the unchecked value ("1"
// and "0" unless set; T and F for a logical field); any other value shows the
// grey state. A click gives checked or unchecked; setting the state in code
// writes the field too.
class DBCheckBox : public QCheckBox, public FieldBinding {
  Q_OBJECT
public:
  explicit DBCheckBox(QWidget* parent = nullptr);
  explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);

  void setValueChecked(const QString& value);
  void setValueUnchecked(const QString& value);
  QString valueChecked() const { return valueChecked_; }
  QString valueUnchecked() const { return valueUnchecked_; }

protected:
  void nextCheckState() override;

private:
  void refresh();
  void stateSet(int state);
  QString valueChecked_ = QStringLiteral("1");
  QString valueUnchecked_ = QStringLiteral("0");
  bool refreshing_ = false;
};

// A label showing a field.
class DBText : public QLabel, public FieldBinding {
  Q_OBJECT
public:
  explicit DBText(QWidget* parent = nullptr);
};

// Buttons that move through and change a data source's dataset.
class DBNavigator : public QWidget {
  Q_OBJECT
public:
  enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
  Q_ENUM(Button)

  explicit DBNavigator(QWidget* parent = nullptr);

  DataSource* dataSource() const { return source_; }
  void setDataSource(DataSource* source);
  void setButtonVisible(Button button, bool visible);
  // Deleting asks "Удалить запись?" first unless switched off.
  void setConfirmDelete(bool on) { confirmDelete_ = on; }
  QToolButton* button(Button which) const { return buttons_.at(int(which)); }
  // What a press of the button does.
  void press(Button which);

private:
  void updateButtons();
  QPointer<DataSource> source_;
  QList<QMetaObject::Connection> connections_;
  QList<QToolButton*> buttons_;
  bool confirmDelete_ = true;
};

} // namespace platform
