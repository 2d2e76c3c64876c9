#pragma once
// Counts the paint events of the widgets it filters: whether a window painted
// while the code under test kept the event loop from running.
#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
public:
  int paints = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};
