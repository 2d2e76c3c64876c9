#pragma once
// A recording office application for tests: installed as the office factory
// while it lives, it records every call of every application object it makes
// ("create", "connect", "setVisible(1)", "setCaption(...)", "openDocument(...)",
// "runMacro(...)", "disconnect", "destroy") and throws platform::Error at the
// operations it is told to fail ("create" makes the factory itself fail).
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class RecordingOffice {
public:
  RecordingOffice();
  ~RecordingOffice();
  RecordingOffice(const RecordingOffice&) = delete;
  RecordingOffice& operator=(const RecordingOffice&) = delete;

  // Operation names as recorded, without arguments: "connect", "openDocument", ...
  void failAt(const QString& operation);

  QStringList calls() const;
  // Application objects made and not yet destroyed.
  int alive() const;

  struct State {
    QStringList calls;
    QSet<QString> failing;
    int alive = 0;
  };

private:
  std::shared_ptr<State> state_;
};

} // namespace testsupport
