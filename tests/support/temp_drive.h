#pragma once
// A temporary drive for tests: forgets the drive map, maps a letter (C: by
// default) to a fresh temporary folder with the current folder at its root,
// and puts the old map back when it goes.
#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include "qt_print.h"

#include <memory>
#include <vector>

class TempDrive {
public:
  explicit TempDrive(QChar letter = u'C');
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // Host folder of the drive.
  QString root() const { return dir_.path(); }
  // Maps another letter to a fresh temporary folder of its own; returns that
  // host folder.
  QString mapDrive(QChar letter);
  // Host path of a Windows path (platform::toHostPath).
  QString host(const QString& winPath) const;
  // Writes a file at a Windows path, making its folders first.
  void writeFile(const QString& winPath, const QByteArray& content) const;

private:
  QTemporaryDir dir_;
  std::vector<std::unique_ptr<QTemporaryDir>> others_;
  QList<QPair<QChar, QString>> savedDrives_;
  QString savedCurrentDir_;
};

// Pins platform::Clock for the life of the object.
class FixedClock {
public:
  explicit FixedClock(const QDateTime& moment);
  ~FixedClock();
};
