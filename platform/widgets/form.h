#pragma once
// The base of the system's modal forms. A handler ends the form by setting its
// modal result, which exec() returns; closing the window through the window
// manager gives the form's close result. Escape presses the form's cancel
// button, where it has one, and is ignored otherwise; Enter presses only the
// button that has the focus.
#include <QDialog>
#include <QPointer>

class QAbstractButton;
class QLabel;
class QMenuBar;

namespace platform {

// The modal results the system's forms end with.
enum ModalResult : int {
  mrNone = 0, // the form stays open
  mrOk = 1,
  mrCancel = 2,
  mrChosen = 100,
  mrSaved = 101,
  mrDiscarded = 102,
  mrPrint = 300,
  mrClosed = -1,
};

class Form : public QDialog {
  Q_OBJECT
public:
  explicit Form(QWidget* parent = nullptr);
  ~Form() override;

  // A result other than mrNone closes a shown form; exec() returns it. On a
  // form that is not shown it is only recorded.
  void setModalResult(int result);
  int modalResult() const { return modalResult_; }

  // With false the title bar has no close button (minimise and maximise stay).
  void setCloseBox(bool on);
  bool closeBox() const { return closeBox_; }
  // The result a window-manager close gives (mrCancel unless set); mrNone makes
  // the form ignore such a close.
  void setCloseResult(int result) { closeResult_ = result; }
  int closeResult() const { return closeResult_; }

  // The button Escape presses while it is shown and enabled.
  void setCancelButton(QAbstractButton* button);

  // The form's main menu, created on first use above the form's layout.
  QMenuBar* menuBar();

  void done(int result) override;

signals:
  void shown();     // each time the form is shown (not when restored from minimised)
  void activated(); // each time the form becomes the active window
  void closed();    // when the form closes, after its result is set

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

private:
  void attachMenuBar();

  int modalResult_ = mrNone;
  int closeResult_ = mrCancel;
  bool closeBox_ = true;
  bool inShow_ = false;
  QMenuBar* menuBar_ = nullptr;
  QPointer<QAbstractButton> cancelButton_;
};

// Marks the label of a field that must be filled: bold maroon (on), or plain.
void markMandatory(QLabel* label, bool on = true);

// The font given, in bold.
QFont boldFont(QFont font);

} // namespace platform
