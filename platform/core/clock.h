#pragma once
// The program's clock. Everything that asks for today's date or the current
// time goes through here, so that tests can pin it.
#include <QDate>
#include <QDateTime>

namespace platform {

class Clock {
public:
  // Local date and time: the fixed moment while one is set, else the host's.
  static QDateTime now();
  static QDate today();

  // Pins the clock at a moment (local time); reset() lets it run again.
  static void setFixed(const QDateTime& moment);
  static void reset();
};

} // namespace platform
