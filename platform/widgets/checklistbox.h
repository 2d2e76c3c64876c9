#pragma once
// A list of text items, each with a tick box, as the system's forms use it: the
// items are addressed by index, each can be ticked and each can be disabled on
// its own (a disabled item is greyed and its tick cannot be changed by the
// operator, though code still may). clicked() comes when the operator clicks an
// item or moves the highlight with the keys; clickCheck() when the operator
// changes an item's tick.
#include <QListWidget>

namespace platform {

class CheckListBox : public QListWidget {
  Q_OBJECT
public:
  explicit CheckListBox(QWidget* parent = nullptr);

  // Appends an unticked, enabled item; returns its index.
  int addItem(const QString& text);
  void clear();
  int count() const { return QListWidget::count(); }
  QString itemText(int index) const;

  bool checked(int index) const;
  void setChecked(int index, bool on);
  bool itemEnabled(int index) const;
  void setItemEnabled(int index, bool on);

  // The highlighted item; -1 when none.
  int itemIndex() const { return currentRow(); }
  void setItemIndex(int index) { setCurrentRow(index); }

signals:
  void clicked();
  void clickCheck(int index);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QListWidgetItem* at(int index) const;
  bool filling_ = false; // ticks set by code are no operator's change
};

} // namespace platform
