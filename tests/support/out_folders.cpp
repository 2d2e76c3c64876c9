/*
 * Keeps the out-folder spellings as fixed data, edits settings by plain text replacement, and
 * builds or reads folders on the host through the paths TempDrive gives. layOutDataFolders has to
 * run before the spelling through the link can resolve.
 */
#include "out_folders.h"

#include "temp_drive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// The spellings vary in letter case, a ".." step (out\..\base1\list is base1\list), a link and a
// missing last backslash, so comparing plain text would not match them all to the data folders.
const QStringList& refusedOutFolders() {
  static const QStringList folders = {
      QStringLiteral("c:\\Pelvorn\\base1\\actual\\"),
      QStringLiteral("c:\\Pelvorn\\base2\\actual\\"),
      QStringLiteral("c:\\Pelvorn\\base5\\actual\\"),
      QStringLiteral("C:\\PELVORN\\BASE1\\ACTUAL\\"),
      QStringLiteral("c:\\Pelvorn\\out\\..\\base1\\list\\"),
      QStringLiteral("c:\\Pelvorn\\linked\\"),
      QStringLiteral("c:\\Pelvorn\\base1\\"),
      QStringLiteral("c:\\Pelvorn\\base1\\backup\\2024_5_3\\manual\\"),
      QStringLiteral("c:\\Pelvorn\\base2\\arc\\arc01\\"),
      QStringLiteral("c:\\Pelvorn\\base\\log\\"),
      QStringLiteral("c:\\Pelvorn\\"),
      QStringLiteral("c:\\Pelvorn\\out"),
      QStringLiteral("c:\\"),
      QStringLiteral("c:\\Pelvorn\\docs\\"),
      QStringLiteral("c:\\Pelvorn\\install\\"),
      QStringLiteral("c:\\Pelvorn\\program\\"),
      QStringLiteral("c:\\Pelvorn\\program\\clean\\"),
      QStringLiteral("c:\\Pelvorn\\program\\clean\\plugin\\"),
  };
  return folders;
}

QString withOutFolder(const QString& mainIni, const QString& outFolder) {
  // The match covers the whole line with its CRLF; a text without exactly that line comes back
  // unchanged and unreported.
  return QString(mainIni).replace(QStringLiteral("outdir=c:\\Pelvorn\\out\\\r\n"),
                                  QStringLiteral("outdir=") + outFolder + QStringLiteral("\r\n"));
}

QString layOutDataFolders(const TempDrive& drive) {
  QDir().mkpath(drive.host(QStringLiteral("c:\\Pelvorn\\base1\\actual")));
  QDir().mkpath(drive.host(QStringLiteral("c:\\Pelvorn\\program\\clean")));
  QFile::link(drive.host(QStringLiteral("c:\\Pelvorn\\base1\\actual")),
              drive.host(QStringLiteral("c:\\Pelvorn")) + QStringLiteral("/linked"));
  return QStringLiteral("c:\\Pelvorn\\program\\");
}

QMap<QString, QByteArray> filesUnder(const QString& hostFolder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(hostFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    // An unreadable file keeps its entry under a marker, so it differs from a missing one. Empty
    // folders leave no entry.
    files.insert(file.fileName(),
                 file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
  }
  return files;
}
