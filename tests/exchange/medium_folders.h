#pragma once
// What the media tests look at and put in the archiver's place: a folder's
// entries with their bytes, and a stand-in archiver first on the PATH.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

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
