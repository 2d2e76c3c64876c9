#pragma once
// What the media tests look at and put in the archiver's place: a folder's
// entries with their bytes, what differs between two such takes, and a
// stand-in archiver first on the PATH.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

namespace mediatest {

// The entries of a host folder: each file with its bytes, each folder marked.
inline QMap<QString, QByteArray> entries(const QString& hostFolder) {
  QMap<QString, QByteArray> found;
  for (const QFileInfo& info :
       QDir(hostFolder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile file(info.filePath());
    found[info.fileName()] = info.isDir() ? QByteArray("<folder>")
                                          : (file.open(QIODevice::ReadOnly) ? file.readAll() : "<unread>");
  }
  return found;
}

// The paths whose bytes differ between two takes of the files: changed,
// made or gone.
inline QStringList differing(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& now) {
  QStringList found;
  for (auto it = now.begin(); it != now.end(); ++it)
    if (!before.contains(it.key()) || before.value(it.key()) != it.value()) found << it.key();
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!now.contains(it.key())) found << it.key();
  found.sort();
  return found;
}

// A stand-in archiver on a drive of its own, put first on the PATH while the
// object lives.
class StandInArchiver {
public:
  StandInArchiver(const QString& folder, const QByteArray& script) : path0_(qgetenv("PATH")) {
    QFile arj(folder + "/arj");
    arj.open(QIODevice::WriteOnly);
    arj.write(script);
    arj.close();
    arj.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", folder.toLocal8Bit() + ":" + path0_);
  }
  ~StandInArchiver() { qputenv("PATH", path0_); }
  StandInArchiver(const StandInArchiver&) = delete;
  StandInArchiver& operator=(const StandInArchiver&) = delete;

private:
  QByteArray path0_;
};

} // namespace mediatest
