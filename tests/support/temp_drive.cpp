/*
 * Swaps the process-wide drive map for one that points into temporary folders, and pins the clock,
 * each for the life of an object. The constructor copies the map before clearing it and the
 * destructor writes it back, so nested instances must go in the reverse order of their making.
 */
#include "temp_drive.h"

#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using platform::DriveMap;

TempDrive::TempDrive(QChar letter) {
  if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
  DriveMap& map = DriveMap::instance();
  for (QChar l : map.drives())
    savedDrives_.append({l, map.hostFolder(l)});
  savedCurrentDir_ = map.currentDir();
  map.clear();
  map.setDrive(letter, dir_.path());
  map.setCurrentDir(QString(letter) + QStringLiteral(":\\"));
}

TempDrive::~TempDrive() {
  // This body runs before the members are destroyed, so the map no longer points at the temporary
  // folders when they are removed.
  DriveMap& map = DriveMap::instance();
  map.clear();
  for (const auto& [l, folder] : savedDrives_)
    map.setDrive(l, folder);
  try {
    map.setCurrentDir(savedCurrentDir_);
  } catch (const platform::Error&) {
    // The old current folder is gone; the map's default ("C:\") stays.
  }
}

QString TempDrive::mapDrive(QChar letter) {
  // The folder is owned here and lasts as long as this object, even when the same letter is mapped
  // again.
  others_.push_back(std::make_unique<QTemporaryDir>());
  if (!others_.back()->isValid()) throw std::runtime_error("cannot make a temporary folder");
  DriveMap::instance().setDrive(letter, others_.back()->path());
  return others_.back()->path();
}

QString TempDrive::host(const QString& winPath) const {
  return platform::toHostPath(winPath);
}

void TempDrive::writeFile(const QString& winPath, const QByteArray& content) const {
  const QString path = host(winPath);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // A short write counts as a failure too, since write() returns the number of bytes it took.
  if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
    throw std::runtime_error(("cannot write " + path).toStdString());
}

FixedClock::FixedClock(const QDateTime& moment) {
  platform::Clock::setFixed(moment);
}
FixedClock::~FixedClock() {
  platform::Clock::reset();
}
