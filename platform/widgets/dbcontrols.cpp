/*
 * Lets the operator view and change the current row of a dataset through ordinary Qt widgets, and
 * drive the dataset itself from a row of buttons. In the text controls, typed() hands each edit to
 * the FieldLink, leave() settles it when the focus moves to another control, and the link's
 * changed signal calls refresh() to show the field again. Picks and check marks skip the typing
 * stage and call write() at once. Since refresh() alters the same widget the operator uses, flags
 * and signal blockers keep its changes from being taken for input.
 */
#include "platform/widgets/dbcontrols.h"

#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/fieldinput.h"
#include "platform/core/textutil.h"
#include "platform/widgets/keyfilter.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSignalBlocker>
#include <QToolButton>

namespace platform {

namespace {

// Memo texts are stored with CR LF line ends; the editor shows bare LF.
QString toEditor(QString text) {
  // The argument is a copy, so the caller's string stays as it was. Only the pair is replaced; a
  // CR standing alone is left in the text.
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString toField(QString text) {
  // Expects bare LF, as toPlainText() gives it. A text that already held CR LF would come out with
  // CR CR LF.
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Moves along a dataset, showing what goes wrong.
template <class F> void guarded(F action) {
  try {
    action();
  } catch (const Error& e) {
    // Only Error is caught. The steps of the action after the throw are skipped, but the caller
    // goes on, so DBNavigator::press() still updates its buttons after a failure.
    showDataError(e.message());
  }
}

} // namespace

// ------------------------------------------------------------------ DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), FieldBinding(this) {
  keepOneLine(this);
  link_->setTextOf([this] { return text(); });
  connect(link_, &FieldLink::changed, this, &DBEdit::refresh);
  // textEdited comes for the operator's edits only, not for setText(), so refresh() needs no flag
  // here to keep the field's own text from coming back as typed.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { link_->typed(text); });
  refresh();
}

void DBEdit::refresh() {
  if (link_->pending()) return; // keep what was typed until the field takes it
  const Field* f = link_->field();
  // The limit follows the field while it is still the default or the one taken from a field
  // before. Any other value was set by a caller and stays: with autoLimit_ at 20, a caller's
  // setMaxLength(12) makes both tests fail, and 12 remains.
  if ((maxLength() == kNoLineLimit || maxLength() == autoLimit_) && f) {
    autoLimit_ = lineLimitOf(f);
    setMaxLength(autoLimit_);
  }
  const QString value = link_->text();
  // setText() moves the cursor to the end and drops the selection and the undo history, so an
  // equal text is not set again.
  if (text() != value) setText(value);
  setReadOnly(!link_->canModify());
}

void DBEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (isControlFocusChange(event->reason())) emit entered();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // leave() is asked only when the focus really goes to another control. If it returns false,
  // neither the refresh nor exited() follows, so the text stays as typed.
  if (!isControlFocusChange(event->reason()) || !link_->leave()) return;
  refresh(); // the field's own spelling of what was typed
  emit exited();
}

// ------------------------------------------------------------------ DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), FieldBinding(this) {
  setTabChangesFocus(true);
  link_->setTextOf([this] { return text(); });
  link_->setMultiLine(true);
  connect(link_, &FieldLink::changed, this, &DBMemo::refresh);
  // Unlike textEdited of a line edit, textChanged also comes when code sets the text. That is why
  // this class has refreshing_ and typed() tests it first.
  connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::typed);
  refresh();
}

void DBMemo::setMaxLength(int length) {
  maxLength_ = length;
  typed();
}

int DBMemo::limit() const {
  const Field* f = link_->field();
  const int fieldLimit = f && f->type() == FieldType::Character ? f->size() : 0;
  // The smaller limit wins when both are set: 100 here and a field of 60 give 60. Otherwise the
  // larger of the two is the one that is set, as with 0 and 60, or 0 when there is none, which
  // typed() takes as no limit.
  if (maxLength_ > 0 && fieldLimit > 0) return std::min(maxLength_, fieldLimit);
  return std::max(maxLength_, fieldLimit);
}

QString DBMemo::text() const {
  return toField(toPlainText());
}

void DBMemo::setOneLine(bool oneLine) {
  oneLine_ = oneLine;
  link_->setMultiLine(!oneLine);
}

void DBMemo::refresh() {
  if (link_->pending()) return; // keep what was typed until the field takes it
  const QString value = toEditor(link_->text());
  // Both sides are compared with bare LF. Setting an equal text would throw the cursor back to the
  // start and clear the undo history.
  if (toPlainText() != value) {
    refreshing_ = true;
    setPlainText(value);
    refreshing_ = false;
  }
  setReadOnly(!link_->canModify());
}

void DBMemo::typed() {
  if (refreshing_) return;
  const int max = limit();
  // The length is taken from text(), in the form the field stores, and not from what the editor
  // shows: "ab", a line break and "cd" count as 6, not 5.
  if (max > 0 && text().size() > max) {
    // Cut what goes past the limit (counting each line end as two characters).
    QString cut = text().left(max);
    // The cut may fall between CR and LF. With a limit of 3, "ab" CR LF "cd" is cut to "ab" CR;
    // the CR goes too, leaving "ab", since half a line end would not turn back into a line break.
    if (cut.endsWith(QLatin1Char('\r'))) cut.chop(1);
    refreshing_ = true;
    setPlainText(toEditor(cut));
    // setPlainText() leaves the cursor at the start, and the next key would go in before the text.
    moveCursor(QTextCursor::End);
    refreshing_ = false;
  }
  link_->typed(text());
}

void DBMemo::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  if (isControlFocusChange(event->reason())) emit entered();
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (!isControlFocusChange(event->reason()) || !link_->leave()) return;
  refresh();
  emit exited();
}

void DBMemo::insertFromMimeData(const QMimeData* source) {
  // Content without text is left to Qt. Text goes in as plain text once its line breaks suit the
  // memo, and insertPlainText() raises textChanged, so typed() applies the limit to it as well.
  if (!source->hasText())
    QPlainTextEdit::insertFromMimeData(source);
  else if (oneLine_)
    insertPlainText(pastedAsOneLine(source->text()));
  else
    insertPlainText(pastedLineBreaks(source->text()));
}

// ------------------------------------------------------------------ DBComboBox

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), FieldBinding(this) {
  setEditable(true);
  // Without this Enter would add the typed text to the items, which are the form's to fill.
  setInsertPolicy(QComboBox::NoInsert);
  connectEditor();
  link_->setTextOf([this] { return currentText(); });
  connect(link_, &FieldLink::changed, this, &DBComboBox::refresh);
  // Items filled after binding: show the field again, not the first item.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(model(), signal, this, [this] {
      if (!refreshing_) refresh();
    });
  connect(model(), &QAbstractItemModel::modelReset, this, [this] {
    if (!refreshing_) refresh();
  });
  // activated comes only from the operator's pick, not from setCurrentIndex() in code. The refresh
  // follows whether or not the write succeeded, so a refused pick gives way to the field's own
  // value, and changed() is emitted for a written one only.
  connect(this, &QComboBox::activated, this, [this](int index) {
    const bool written = link_->canModify() && link_->write(itemText(index), true);
    refresh();
    if (written) emit changed();
  });
  refresh();
}

// Must run each time the combo box becomes editable, since Qt then makes a new line edit that has
// neither the one-line rule nor the connection. Here changed() comes with every edit, before the
// field has taken the text.
void DBComboBox::connectEditor() {
  keepOneLine(this);
  if (QLineEdit* editor = lineEdit())
    connect(editor, &QLineEdit::textEdited, this, [this](const QString& text) {
      link_->typed(text);
      emit changed();
    });
}

void DBComboBox::setPickOnly(bool on) {
  if (on == pickOnly()) return;
  // Turning editing off deletes the line edit together with its connections. Turning it on creates
  // another, and the insert policy and the editor's connections are then set as in the
  // constructor.
  setEditable(!on);
  if (!on) {
    setInsertPolicy(QComboBox::NoInsert);
    connectEditor();
  }
  refresh();
}

void DBComboBox::refresh() {
  if (link_->pending() && isEditable()) return; // keep what was typed until the field takes it
  // As a DBEdit: what the line shows is what the field can hold.
  if (QLineEdit* editor = lineEdit()) editor->setMaxLength(lineLimitOf(link_->field()));
  const QString value = link_->text();
  refreshing_ = true;
  {
    // Keeps the form from getting index and text signals for a change that came from the field and
    // not from the operator.
    const QSignalBlocker blocker(this);
    if (isEditable()) {
      if (currentText() != value) setEditText(value);
    } else {
      // MatchFixedString compares whole texts without regard to case. A value that is not among
      // the items gives -1, and the box then shows no item instead of a wrong one.
      setCurrentIndex(findText(value, Qt::MatchFixedString));
    }
  }
  refreshing_ = false;
  if (QLineEdit* editor = lineEdit()) editor->setReadOnly(!link_->canModify());
}

void DBComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  if (isControlFocusChange(event->reason())) emit entered();
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (!isControlFocusChange(event->reason()) || !link_->leave()) return;
  refresh();
  emit exited();
}

// ------------------------------------------------------------------ DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), FieldBinding(this) {
  setEditable(false);
  connect(link_, &FieldLink::changed, this, &DBLookupComboBox::refresh);
  connect(this, &QComboBox::activated, this, [this](int index) {
    // Nothing to write into, so nothing to show back: the pick is the choice.
    if (dataField().isEmpty()) return;
    // The item's data is the key of its list row and its text is only what is shown, so the key is
    // what goes into the field.
    const bool written = link_->canModify() && link_->write(itemData(index).toString(), true);
    refresh();
    if (written) emit changed();
  });
}

void DBLookupComboBox::setListSource(DataSource* source) {
  // Only the connections made here are cut. Those of the FieldLink, which may follow the same
  // source for the bound field, are not touched.
  for (const auto& c : listConnections_)
    disconnect(c);
  listConnections_.clear();
  listSource_ = source;
  if (source)
    for (auto signal : {&DataSource::dataSetChanged, &DataSource::stateChanged, &DataSource::dataReloaded})
      listConnections_ << connect(source, signal, this, &DBLookupComboBox::reloadList);
  reloadList();
}

// Source, key field and list field may be set in any order. Each setter reads the list again, and
// it stays empty until both fields are found in the dataset.
void DBLookupComboBox::setKeyField(const QString& name) {
  keyField_ = name;
  reloadList();
}

void DBLookupComboBox::setListField(const QString& name) {
  listField_ = name;
  reloadList();
}

QString DBLookupComboBox::keyValue() const {
  return currentIndex() >= 0 ? currentData().toString() : QString();
}

void DBLookupComboBox::reloadList() {
  DataSet* set = listSource_ ? listSource_->dataSet() : nullptr;
  // The list is read in browse state only; an edit of the list dataset is not
  // disturbed, the list follows on its next change of state.
  if (!set || !set->active() || set->state() != DataSetState::Browse) return;
  Field* key = set->findField(keyField_);
  Field* shown = set->findField(listField_);
  {
    const QSignalBlocker comboBlocker(this);
    clear();
    if (key && shown) {
      // Walk the rows without the list dataset's other controls following.
      const QSignalBlocker setBlocker(set);
      // The walk moves the list dataset's current row, so its record number is kept and set again
      // after the last row. With no current record, 0 or less, there is nothing to go back to.
      const int saved = set->recNo();
      guarded([&] {
        for (set->first(); !set->eof(); set->next())
          addItem(shown->asString(), key->asString());
        if (saved > 0) set->setRecNo(saved);
      });
    }
  }
  // Filling an empty combo box makes its first item current, so the row that matches the bound
  // field has to be chosen afterwards.
  refresh();
}

void DBLookupComboBox::refresh() {
  const QString value = link_->text();
  const QSignalBlocker blocker(this);
  int found = -1;
  // An empty value selects nothing, even if some row has an empty key. Keys are compared exactly
  // as text, so "7" does not find "07"; of several equal keys the first row is shown.
  if (!value.isEmpty())
    for (int i = 0; i < count() && found < 0; ++i)
      if (itemData(i).toString() == value) found = i;
  setCurrentIndex(found);
}

void DBLookupComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  if (isControlFocusChange(event->reason())) emit entered();
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Nothing can be typed here and a pick is written at once, so there is no text for leave() to
  // settle.
  if (isControlFocusChange(event->reason())) emit exited();
}

// ------------------------------------------------------------------ DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), FieldBinding(this) {
  // The third state has to be allowed for refresh() to show a value that is neither checked nor
  // unchecked. nextCheckState() keeps clicks from reaching it.
  setTristate(true);
  connect(link_, &FieldLink::changed, this, &DBCheckBox::refresh);
  connect(this, &QCheckBox::stateChanged, this, &DBCheckBox::stateSet);
  refresh();
}

void DBCheckBox::setValueChecked(const QString& value) {
  valueChecked_ = value;
  refresh();
}

void DBCheckBox::setValueUnchecked(const QString& value) {
  valueUnchecked_ = value;
  refresh();
}

void DBCheckBox::nextCheckState() {
  // A field that cannot be modified keeps its mark: the click is dropped before the state changes.
  if (link_->field() && !link_->canModify()) return;
  // From the grey state a click gives checked; after that the two states alternate.
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void DBCheckBox::refresh() {
  const Field* f = link_->field();
  const bool logical = f && f->type() == FieldType::Logical;
  // Blanks around the value and the case of letters do not count, so " t " in a logical field
  // shows as checked. An empty value with the default "1" and "0" matches neither and stays grey.
  const QString value = link_->text().trimmed();
  Qt::CheckState state = Qt::PartiallyChecked;
  if (value.compare(logical ? QStringLiteral("T") : valueChecked_, Qt::CaseInsensitive) == 0)
    state = Qt::Checked;
  else if (value.compare(logical ? QStringLiteral("F") : valueUnchecked_, Qt::CaseInsensitive) == 0)
    state = Qt::Unchecked;
  refreshing_ = true;
  setCheckState(state);
  refreshing_ = false;
}

void DBCheckBox::stateSet(int state) {
  // setCheckState() in refresh() ends up here too; without the flag, showing a field would write
  // it. The grey state stands for no value and so is not written.
  if (refreshing_ || state == Qt::PartiallyChecked) return;
  const Field* f = link_->field();
  const bool logical = f && f->type() == FieldType::Logical;
  const QString value = state == Qt::Checked ? (logical ? QStringLiteral("T") : valueChecked_)
                                             : (logical ? QStringLiteral("F") : valueUnchecked_);
  // When the field refuses, the box goes back to what the field holds.
  if (!link_->write(value, true)) refresh();
}

// ------------------------------------------------------------------ DBText

DBText::DBText(QWidget* parent) : QLabel(parent), FieldBinding(this) {
  setTextFormat(Qt::PlainText);
  connect(link_, &FieldLink::changed, this, [this] { setText(link_->text()); });
}

// ------------------------------------------------------------------ DBNavigator

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
  struct Look {
    const char* glyph;
    const char* tip;
  };
  // The order must be that of the Button enum: the index is cast to Button for the click, and
  // button() uses the enum value as an index into buttons_.
  static const Look looks[] = {
      {"|◀", "Первая запись"},    {"◀", "Предыдущая запись"},   {"▶", "Следующая запись"},
      {"▶|", "Последняя запись"}, {"+", "Добавить запись"},     {"−", "Удалить запись"},
      {"✎", "Изменить запись"},   {"✔", "Сохранить изменения"}, {"✘", "Отменить изменения"},
      {"↻", "Обновить данные"},
  };

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  for (int i = 0; i < int(std::size(looks)); ++i) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(looks[i].glyph));
    button->setToolTip(QString::fromUtf8(looks[i].tip));
    button->setFixedSize(30, 24);
    connect(button, &QToolButton::clicked, this, [this, i] { press(Button(i)); });
    layout->addWidget(button);
    buttons_ << button;
  }
  updateButtons();
}

void DBNavigator::setDataSource(DataSource* source) {
  for (const auto& c : connections_)
    disconnect(c);
  connections_.clear();
  source_ = source;
  if (source)
    for (auto signal : {&DataSource::dataSetChanged, &DataSource::rowMoved, &DataSource::stateChanged,
                        &DataSource::dataReloaded})
      connections_ << connect(source, signal, this, &DBNavigator::updateButtons);
  updateButtons();
}

void DBNavigator::setButtonVisible(Button which, bool visible) {
  button(which)->setVisible(visible);
}

void DBNavigator::press(Button which) {
  DataSet* set = source_ ? source_->dataSet() : nullptr;
  // A form may call press() directly, whatever the state of the buttons, so an absent or closed
  // dataset is checked here as well.
  if (!set || !set->active()) return;
  guarded([&] {
    switch (which) {
    case First:
      set->first();
      break;
    case Prior:
      set->prior();
      break;
    case Next:
      set->next();
      break;
    case Last:
      set->last();
      break;
    case Insert:
      set->insert();
      break;
    case Delete:
      // An empty dataset is left before the question is put, so the operator is not asked about a
      // record that does not exist.
      if (set->isEmpty()) break;
      if (confirmDelete_ &&
          dialogs().message(QStringLiteral("Удалить запись?"), QStringLiteral("Подтверждение"),
                            Buttons::YesNo, Icon::Question) != Answer::Yes)
        break;
      set->deleteRecord();
      break;
    case Edit:
      set->edit();
      break;
    case Post:
      set->post();
      break;
    case Cancel:
      set->cancel();
      break;
    case Refresh:
      set->refresh();
      break;
    }
  });
  updateButtons();
}

void DBNavigator::updateButtons() {
  DataSet* set = source_ ? source_->dataSet() : nullptr;
  const bool open = set && set->active();
  const bool browsing = open && set->state() == DataSetState::Browse;
  // Any open state other than browse counts as editing, a new record included.
  const bool editing = open && !browsing;
  // A query result is never writable, and a table only if it was not opened read-only.
  const bool writable = open && !qobject_cast<Query*>(set) &&
                        !(qobject_cast<Table*>(set) && static_cast<Table*>(set)->readOnly());
  const bool empty = !open || set->isEmpty();
  // The position counts in browse state only; during an edit the moves stay enabled unless the
  // dataset is empty. On record 1 of 5 in browse state First and Prior are off while Next and Last
  // are on.
  const bool atStart = !open || empty || (browsing && set->recNo() <= 1);
  const bool atEnd = !open || empty || (browsing && set->recNo() >= set->recordCount());
  button(First)->setEnabled(open && !atStart);
  button(Prior)->setEnabled(open && !atStart);
  button(Next)->setEnabled(open && !atEnd);
  button(Last)->setEnabled(open && !atEnd);
  button(Insert)->setEnabled(writable);
  button(Delete)->setEnabled(writable && !empty);
  button(Edit)->setEnabled(writable && browsing && !empty);
  button(Post)->setEnabled(writable && editing);
  button(Cancel)->setEnabled(writable && editing);
  button(Refresh)->setEnabled(open);
}

} // namespace platform
