#pragma once
// The base of the windows that show a document beside the program's forms (the
// print preview, the sheet window), as another application's window would
// stand: no modal form blocks it, so the operator prints or saves the document
// while the form that made it stays open; it opens in front and fits the
// screen's available area.
#include <QMainWindow>
#include <QSize>

namespace platform {

class DocumentWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit DocumentWindow(QWidget* parent = nullptr);

  // Shows the window in front of the others, active; the first time at the
  // preferred size or as much of it as the screen's available area holds
  // (frame included), in the middle of that area.
  void showInFront(QSize preferred);
  // Puts every shown document window in front, the newest topmost, and makes
  // the newest active (the operator's next look goes to the last document).
  // Never in front of an open box.
  static void bringAllToFront();
  // Each time form is shown, once the window manager has put it up, brings
  // every shown document window in front of it (as bringAllToFront).
  static void keepInFrontOf(QWidget& form);
  // Every shown document window hangs from the modal window open now.
  static void rehangAll();

protected:
  bool event(QEvent* event) override;

private:
  void place(QSize preferred);
  // Hangs the window from the modal window open now, which then does not
  // block it, unless that window is a box or a dialog of this window's own.
  void hang();
  // The shown document windows, the one last brought to front at the end.
  static QList<DocumentWindow*> shownWindows();

  bool placed_ = false;
  int shownAt_ = 0;
};

} // namespace platform
