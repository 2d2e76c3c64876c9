// The drive map: Windows paths in, host paths out.
#include "platform/core/paths.h"

#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/initext.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>

#include <array>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Gives 0 to 25 for a Latin letter in either case and -1 for anything else: 'c' gives 2, a digit
// or a Cyrillic letter -1. The result indexes the folder array, so callers test for -1 first.
int driveIndex(QChar letter) {
  const char16_t u = letter.toUpper().unicode();
  return (u >= 'A' && u <= 'Z') ? int(u - 'A') : -1;
}

// A host folder as the map keeps it: absolute, clean, no trailing slash.
QString cleanHostFolder(const QString& folder) {
  // Only "~" alone or before a slash means the home folder; "~name" stays an ordinary relative
  // name.
  QString f = folder;
  if (f == QLatin1String("~") || f.startsWith(QLatin1String("~/"))) f.replace(0, 1, QDir::homePath());
  // toWinPath() compares folders as text, so they must be stored in the same absolute, clean form
  // that it gives its argument.
  return QDir::cleanPath(QDir::current().absoluteFilePath(f));
}

QString joinHost(const QString& folder, const QString& name) {
  // The root folder "/" already ends in a slash; adding another would give "//etc" for Z:\etc.
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The program's folder on the host.
QString programHostDir() {
  // applicationDirPath() needs an application object. The map can be asked for before there is
  // one, and then the /proc/self/exe link names the executable.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// Splits "C:\a\b" (already absolute and tidy) into drive index and components.
QStringList components(const QString& absWin) {
  // Skips the three characters of "C:\". Only the names come back, so callers take the drive from
  // the first character; a bare root gives an empty list.
  return absWin.mid(3).split(u'\\', Qt::SkipEmptyParts);
}

QString cannotOpen(int error) {
  return QStringLiteral("не удаётся открыть файл (%1)").arg(systemErrorText(error));
}

// What stands at a drive map's place instead of a file.
QString notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("это папка, а не файл");
  if (S_ISFIFO(mode)) return QStringLiteral("это именованный канал, а не файл");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("это устройство, а не файл");
  if (S_ISSOCK(mode)) return QStringLiteral("это сокет, а не файл");
  return QStringLiteral("это не файл");
}

// The text of the drive map at `path`, read only from a regular file (or a
// link to one): a FIFO or a device named as the map would block the start for
// good or read what is no map. The file is opened without blocking and checked
// again once open, so that nothing put in its place meanwhile is read either.
// Without a text, `why` says why, unless nothing stands at the place and the
// place was not named (the map beside the program is optional).
std::optional<QByteArray> readDriveMapFile(const QString& path, bool named, QString& why) {
  const QByteArray host = QFile::encodeName(path);
  struct stat st {};
  if (::stat(host.constData(), &st) != 0) {
    // Saved at once, because the lstat() below may overwrite errno.
    const int error = errno;
    struct stat link {};
    // stat() follows links and lstat() does not, so a place missing for the first but present for
    // the second is a dangling link. It is reported even when the map was not named.
    if (error == ENOENT && ::lstat(host.constData(), &link) == 0)
      why = QStringLiteral("ссылка ведёт к несуществующему файлу");
    else if (error != ENOENT || named)
      why = cannotOpen(error);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    why = notAFile(st.st_mode);
    return std::nullopt;
  }
  // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the file's place,
  // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
  // descriptor out of child programs.
  const int fd = ::open(host.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = cannotOpen(errno);
    return std::nullopt;
  }
  // Closes the descriptor on each of the returns below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) {
    why = cannotOpen(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    why = notAFile(st.st_mode);
    return std::nullopt;
  }
  QByteArray text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before anything was read, so the read is repeated.
      if (errno == EINTR) continue;
      why = QStringLiteral("ошибка чтения (%1)").arg(systemErrorText(errno));
      return std::nullopt;
    }
    text.append(buffer, n);
  }
  // An empty file gives an empty text, not nullopt, so it counts as a map that was read.
  return text;
}

} // namespace

struct DriveMap::Impl {
  mutable QMutex mutex;
  // Index 0 is A: and 25 is Z:. An empty string means unmapped, which is why setDrive() refuses an
  // empty folder.
  std::array<QString, 26> folders;
  // Always ends in a backslash and starts with an upper-case drive; absoluteWinPath() relies on
  // both.
  QString currentDir = QStringLiteral("C:\\");
  QString mapProblem;
};

DriveMap::DriveMap() : d(new Impl) {
  // Runs while instance() is still initialising its static object, so loadDefaults() must not call
  // toHostPath() or anything else that asks for instance().
  loadDefaults();
}

DriveMap& DriveMap::instance() {
  static DriveMap map;
  return map;
}

void DriveMap::setDrive(QChar letter, const QString& hostFolder) {
  const int i = driveIndex(letter);
  if (i < 0) throw Error(QStringLiteral("\"%1\" is not a drive letter").arg(letter));
  if (hostFolder.isEmpty()) throw Error(QStringLiteral("Drive %1: given an empty host folder").arg(letter));
  QMutexLocker guard(&d->mutex);
  d->folders[i] = cleanHostFolder(hostFolder);
}

void DriveMap::removeDrive(QChar letter) {
  const int i = driveIndex(letter);
  if (i < 0) return;
  QMutexLocker guard(&d->mutex);
  d->folders[i].clear();
}

QString DriveMap::hostFolder(QChar letter) const {
  const int i = driveIndex(letter);
  if (i < 0) return QString();
  QMutexLocker guard(&d->mutex);
  return d->folders[i];
}

QList<QChar> DriveMap::drives() const {
  QMutexLocker guard(&d->mutex);
  QList<QChar> out;
  for (int i = 0; i < 26; ++i)
    if (!d->folders[i].isEmpty()) out.append(QChar(u'A' + i));
  return out;
}

void DriveMap::clear() {
  QMutexLocker guard(&d->mutex);
  for (QString& f : d->folders)
    f.clear();
  d->currentDir = QStringLiteral("C:\\");
  d->mapProblem.clear();
}

QString DriveMap::mapProblem() const {
  QMutexLocker guard(&d->mutex);
  return d->mapProblem;
}

void DriveMap::loadDefaults() {
  // clear(), setDrive() and removeDrive() each lock the mutex themselves, and it is not recursive,
  // so it must not be held around these calls.
  clear();
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  setDrive(u'C', dataHome + QStringLiteral("/Rosterra/c"));
  setDrive(u'Z', QStringLiteral("/"));

  QString iniPath = qEnvironmentVariable("ROSTERRA_DRIVES");
  const bool named = !iniPath.isEmpty();
  if (!named) iniPath = programHostDir() + QStringLiteral("/drives.ini");
  QString why;
  if (const std::optional<QByteArray> read = readDriveMapFile(iniPath, named, why)) {
    const IniText text(*read);
    const QString iniFolder = QFileInfo(iniPath).absolutePath();
    for (const IniText::Entry& e : text.entries(QStringLiteral("drives"))) {
      QString key = e.key;
      if (key.endsWith(u':')) key.chop(1);
      // The size is tested first, so that key[0] is not read from an empty key.
      if (key.size() != 1 || driveIndex(key[0]) < 0) {
        qWarning("%s: \"%s\" is not a drive letter", qPrintable(iniPath), qPrintable(e.key));
        continue;
      }
      const QString folder = QString::fromUtf8(e.value);
      // An entry without a value takes a default away: "Z=" unmaps Z:. A relative folder counts
      // from the ini file's own folder, while "~" is passed on for setDrive() to expand.
      if (folder.isEmpty())
        removeDrive(key[0]);
      else
        setDrive(key[0], folder.startsWith(u'~') ? folder : QDir(iniFolder).absoluteFilePath(folder));
    }
  } else if (!why.isEmpty()) {
    const QString problem =
        QStringLiteral("Карта дисков %1 не прочитана: %2. Диски подключены без неё.").arg(iniPath, why);
    qWarning("%s", qUtf8Printable(problem));
    QMutexLocker guard(&d->mutex);
    d->mapProblem = problem;
  }

  // Set last, so these win over the ini file. An empty variable counts as unset and cannot unmap a
  // drive.
  for (char16_t l = 'A'; l <= 'Z'; ++l) {
    const QString value = qEnvironmentVariable(qPrintable(QStringLiteral("ROSTERRA_DRIVE_") + QChar(l)));
    if (!value.isEmpty()) setDrive(QChar(l), value);
  }
}

QString DriveMap::currentDir() const {
  QMutexLocker guard(&d->mutex);
  return d->currentDir;
}

void DriveMap::setCurrentDir(const QString& winPath) {
  QString abs = absoluteWinPath(winPath);
  if (!QFileInfo(toHostPath(abs)).isDir()) throw Error(QStringLiteral("Папка %1 не найдена").arg(abs));
  if (!abs.endsWith(u'\\')) abs += u'\\';
  // Locked only now, because absoluteWinPath() and toHostPath() above lock the same mutex through
  // the map.
  QMutexLocker guard(&d->mutex);
  d->currentDir = abs;
}

bool hasDriveRoot(const QString& winPath) {
  // Both "c:a" and "c:/a" fail the test: the backslash after the colon is required, and slashes
  // are not converted here.
  static const QRegularExpression rooted(QStringLiteral("^[A-Za-z]:\\\\"));
  return rooted.match(winPath).hasMatch();
}

// The form of the path picks a starting folder, and the rest is applied to it name by name. With
// "C:\Work\" current, "a.txt" and "c:a.txt" give "C:\Work\a.txt", "\a.txt" gives "C:\a.txt" and
// "D:a.txt" gives "D:\a.txt".
QString absoluteWinPath(const QString& winPath) {
  QString p = winPath;
  p.replace(u'/', u'\\');
  if (p.trimmed().isEmpty()) throw Error(QStringLiteral("Пустой путь к файлу"));
  // Slashes are already converted, so "//server/share" is refused too.
  if (p.startsWith(QLatin1String("\\\\")))
    throw Error(QStringLiteral("Сетевые пути не поддерживаются: %1").arg(winPath));

  const QString current = DriveMap::instance().currentDir();
  QString base; // absolute start, "X:\..."
  QString rest;
  if (p.size() >= 2 && p[1] == u':' && driveIndex(p[0]) >= 0) {
    const QChar drive = p[0].toUpper();
    rest = p.mid(2);
    // Only one current folder is kept, not one for each drive, so a path such as "D:a" starts at
    // the root unless D: is the current drive.
    if (rest.startsWith(u'\\'))
      base = QString(drive) + QStringLiteral(":\\");
    else
      base = current[0] == drive ? current : QString(drive) + QStringLiteral(":\\");
  } else if (p.startsWith(u'\\')) {
    base = current.left(3);
    rest = p;
  } else {
    base = current;
    rest = p;
  }

  QStringList parts = components(base);
  for (QString part : rest.split(u'\\', Qt::SkipEmptyParts)) {
    if (part == u'.') continue;
    if (part == QLatin1String("..")) {
      // At the root ".." has no effect: "C:\..\a" gives "C:\a".
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    // Trailing dots and blanks of a name do not count, as on Windows.
    while (!part.isEmpty() && (part.endsWith(u'.') || part.endsWith(u' ')))
      part.chop(1);
    // A name of dots or blanks alone, such as "...", has become empty and is left out.
    if (!part.isEmpty()) parts.append(part);
  }
  return base.left(3) + parts.join(u'\\');
}

QString toHostPath(const QString& winPath) {
  const QString abs = absoluteWinPath(winPath);
  const QString root = DriveMap::instance().hostFolder(abs[0]);
  if (root.isEmpty()) throw Error(QStringLiteral("Диск %1: не подключён (путь %2)").arg(abs[0]).arg(winPath));
  const QStringList parts = components(abs);
  if (parts.isEmpty()) return root;

  // Fast path: the path exists with the case given.
  QString host = root;
  for (const QString& part : parts)
    host = joinHost(host, part);
  if (QFileInfo::exists(host)) return host;

  host = root;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // The exact spelling wins at each level; the folder is listed only when it is absent.
    const QString exact = joinHost(host, parts[i]);
    if (QFileInfo::exists(exact)) {
      host = exact;
      continue;
    }
    // The first name in code point order among those that differ only in case.
    QString match;
    // Hidden and System bring in dot files and dangling links, which would otherwise not be
    // matched.
    QDirIterator it(host, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      it.next();
      const QString name = it.fileName();
      // The listing comes in no fixed order, so the smallest name is taken to keep the answer
      // stable: for "readme", "README" wins over "Readme".
      if (name.compare(parts[i], Qt::CaseInsensitive) == 0 && (match.isEmpty() || name < match)) match = name;
    }
    if (match.isEmpty()) {
      // Nothing can exist below a missing name, so the remaining names are added unchecked. This
      // lets callers get a path for a file yet to be created.
      for (qsizetype j = i; j < parts.size(); ++j)
        host = joinHost(host, parts[j]);
      return host;
    }
    host = joinHost(host, match);
  }
  return host;
}

QString resolvedHostPath(const QString& winPath) {
  const QString host = toHostPath(winPath);
  QString existing = host;
  QString rest;
  // canonicalFilePath() is empty for a path that does not exist, so names move from the end of the
  // path to the rest until a parent exists. If only "/data/base" exists, "/data/base/new/x.dbf"
  // passes through the rests "x.dbf" and "new/x.dbf".
  for (;;) {
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (!canonical.isEmpty()) {
      if (rest.isEmpty()) return canonical;
      return canonical.endsWith(u'/') ? canonical + rest : canonical + u'/' + rest;
    }
    const qsizetype slash = existing.lastIndexOf(u'/');
    if (slash < 0) return host;
    const QString name = existing.mid(slash + 1);
    rest = rest.isEmpty() ? name : name + u'/' + rest;
    // With the slash at index 0 the parent is the root; left(0) would give an empty text instead.
    existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
  }
}

QString toWinPath(const QString& hostPath) {
  if (hostPath.isEmpty()) return QString();
  const QString host = QDir::cleanPath(QDir::current().absoluteFilePath(hostPath));
  const DriveMap& map = DriveMap::instance();
  QChar best;
  QString bestRest;
  qsizetype bestLength = -1;
  for (QChar letter : map.drives()) {
    const QString folder = map.hostFolder(letter);
    QString rest;
    // The slash added to the folder in the prefix test keeps "/data/c" from claiming "/data/cd/x".
    // The root is handled apart because it already ends in one.
    if (host == folder)
      rest = QString();
    else if (folder == u'/')
      rest = host.mid(1);
    else if (host.startsWith(folder + u'/'))
      rest = host.mid(folder.size() + 1);
    else
      continue;
    // With C: at "/home/u/c" and Z: at "/", the path "/home/u/c/a" gives "C:\a", since length 9
    // beats 1. Between drives on the same folder the first letter stays.
    if (folder.size() > bestLength) {
      best = letter;
      bestRest = rest;
      bestLength = folder.size();
    }
  }
  if (bestLength < 0) return QString();
  return QString(best) + QStringLiteral(":\\") + bestRest.replace(u'/', u'\\');
}

namespace {
QString& programDirOverride() {
  static QString dir;
  return dir;
}
} // namespace

void setProgramDir(const QString& winPath) {
  QString dir = winPath;
  // The empty text must stay empty, since programDir() takes it as no override.
  if (!dir.isEmpty() && !dir.endsWith(u'\\')) dir += u'\\';
  programDirOverride() = dir;
}

QString programDir() {
  if (!programDirOverride().isEmpty()) return programDirOverride();
  const QString host = programHostDir();
  QString win = toWinPath(host);
  if (win.isEmpty()) throw Error(QStringLiteral("Папка программы %1 не лежит ни на одном диске").arg(host));
  // toWinPath() ends in a backslash only when the program lies right at a drive's root.
  if (!win.endsWith(u'\\')) win += u'\\';
  return win;
}

} // namespace platform
