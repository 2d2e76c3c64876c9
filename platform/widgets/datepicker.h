#pragma once
// A date field "dd.mm.yyyy" with a drop-down calendar and, where asked, a tick
// box: an unticked date is shown greyed and is not to be taken into account.
#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace platform {

class DatePicker : public QWidget {
  Q_OBJECT
public:
  explicit DatePicker(QWidget* parent = nullptr);

  void setShowCheckBox(bool on);
  bool showCheckBox() const;
  void setChecked(bool on);
  bool checked() const;

  void setDate(const QDate& date);
  QDate date() const;
  QString text() const; // "dd.mm.yyyy"

  QDateEdit* dateEdit() const { return edit_; }
  QCheckBox* checkBox() const { return check_; }

signals:
  void changed(); // the operator changed the date or the tick

private:
  void updateEnabled();
  QCheckBox* check_;
  QDateEdit* edit_;
};

} // namespace platform
