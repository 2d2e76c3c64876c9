#pragma once
// A progress bar for long runs on the window thread: every change of position
// is painted at once, without returning to the event loop.
#include <QProgressBar>

namespace platform {

class ProgressBar : public QProgressBar {
  Q_OBJECT
public:
  explicit ProgressBar(QWidget* parent = nullptr);

  void setPosition(int position);
  int position() const { return value(); }
  void setStep(int step) { step_ = step; }
  int step() const { return step_; }
  // Advances the position by the step, wrapping to the minimum past the maximum.
  void stepIt();

private:
  int step_ = 10;
};

// Paints a widget (and its children) now, for labels that change during a long
// run on the window thread.
void repaintNow(QWidget* widget);

} // namespace platform
