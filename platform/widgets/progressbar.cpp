#include "platform/widgets/progressbar.h"

namespace platform {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

void ProgressBar::setPosition(int position) {
  // QProgressBar paints at once, without the event loop, whenever a change of
  // value shows on screen.
  setValue(qBound(minimum(), position, maximum()));
}

void ProgressBar::stepIt() {
  int next = value() + step_;
  if (next > maximum()) next = minimum() + (next - maximum()) % qMax(1, maximum() - minimum());
  setPosition(next);
}

void repaintNow(QWidget* widget) {
  if (widget->isVisible()) widget->repaint();
}

} // namespace platform
