#pragma once
// The program's application object. Every handler runs under the command
// guard; an error that still leaves one has already unwound through Qt's own
// frames, whose clean-ups were skipped. Rather than end the process and every
// unsaved edit with it, the error becomes a box of its own that says the
// command was interrupted and asks the operator to save and restart, and the
// program goes on.
#include <QApplication>

namespace platform {

class GuardedApplication : public QApplication {
public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
