#pragma once
// An X server of the test's own (Xvfb on a free display) with a keyboard of
// the given layouts, one per group, and a connection to it; for tests of what
// the program reads from a real X keyboard. Not running when Xvfb or
// setxkbmap is not installed: the test skips then.
#include <QProcess>
#include <QString>

struct _XDisplay;

class XvfbServer {
public:
  explicit XvfbServer(const QString& layouts = QStringLiteral("us,ru"));
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return display_ != nullptr; }
  // Why it is not running, for the skip message.
  QString failure() const { return failure_; }
  _XDisplay* display() const { return display_; }
  // Makes a group (0-based) the keyboard's active one, as the operator's
  // switch does, and waits until the server has done so.
  void lockGroup(int group);

private:
  QProcess server_;
  _XDisplay* display_ = nullptr;
  QString failure_;
};
