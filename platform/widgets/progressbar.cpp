#include "platform/widgets/progressbar.h"

namespace platform {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

void ProgressBar::setPosition(int position) {
  setValue(qBound(minimum(), position, maximum()));
  repaintNow(this);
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
