/*
 * Hands out one shared moment, kept behind one mutex, for as long as it is valid; an invalid
 * moment, which it starts as, lets the host's own time through.
 */
#include "platform/core/clock.h"

#include <QMutex>

namespace platform {
namespace {

QMutex& lock() {
  static QMutex m;
  return m;
}

QDateTime& fixedMoment() {
  static QDateTime moment;
  return moment;
}

} // namespace

QDateTime Clock::now() {
  {
    QMutexLocker guard(&lock());
    if (fixedMoment().isValid()) return fixedMoment();
  }
  return QDateTime::currentDateTime();
}

QDate Clock::today() {
  return now().date();
}

void Clock::setFixed(const QDateTime& moment) {
  QMutexLocker guard(&lock());
  fixedMoment() = moment;
}

void Clock::reset() {
  setFixed(QDateTime());
}

} // namespace platform
