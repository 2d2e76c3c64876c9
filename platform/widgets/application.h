#pragma once
// The program's application object. Every command guards its own handler;
// an error that still leaves a handler (a button or a key wired without the
// guard) would cross Qt's event loop, which ends the process and every
// unsaved edit with it. Here it becomes the guard's error box instead, and
// the program goes on.
#include <QApplication>

namespace platform {

class GuardedApplication : public QApplication {
public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
