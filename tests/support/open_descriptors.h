#pragma once
// The descriptors this process holds open on a folder or on anything in it,
// as the system names what each one holds (/proc/self/fd): what keeps a
// medium from being taken out.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <unistd.h>

namespace testsupport {

// Each descriptor open on one of the host folders or on an entry under it,
// as "<number> -> <path>"; a folder or file removed meanwhile still counts
// by the path it had. Folders that exist are matched by their real path.
inline QStringList descriptorsInto(const QStringList& hostFolders) {
  QStringList folders;
  for (const QString& folder : hostFolders) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    folders << (real.isEmpty() ? folder : real);
  }
  QStringList found;
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) return {QStringLiteral("(/proc/self/fd cannot be listed)")};
  while (const dirent* entry = ::readdir(listing)) {
    const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
    char target[4096];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target - 1);
    if (size <= 0) continue;
    QString path = QFile::decodeName(QByteArray(target, int(size)));
    if (path.endsWith(QStringLiteral(" (deleted)"))) path.chop(10);
    for (const QString& folder : folders)
      if (path == folder || path.startsWith(folder + QLatin1Char('/'))) {
        found << QStringLiteral("%1 -> %2").arg(QString::fromLatin1(entry->d_name), path);
        break;
      }
  }
  ::closedir(listing);
  return found;
}

} // namespace testsupport
