// File operations on Windows paths, through the drive map.
#include "platform/core/files.h"

#include "platform/core/asidefile.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"
#include "platform/core/textutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace platform::files {
namespace {

// Host path, or the empty text when the path cannot be mapped; the boolean
// operations answer false for such a path rather than throwing.
QString hostOrEmpty(const QString& winPath) {
  try {
    return toHostPath(winPath);
  } catch (const Error&) {
    return QString();
  }
}

QStringList sortedNames(QStringList names) {
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int r = a.compare(b, Qt::CaseInsensitive);
    return r != 0 ? r < 0 : a < b;
  });
  return names;
}

// Whether a name matches a Windows wildcard pattern ("*" any run, "?" one
// character; "*.*" and the empty pattern are everything), whatever the case
// of its letters.
bool matchesPattern(const QString& name, const QString& pattern) {
  if (pattern.isEmpty() || pattern == QLatin1String("*.*")) return true;
  return wildcardMatch(name, pattern, u'*', u'?', Qt::CaseInsensitive);
}

// The names of a host folder's entries of a kind that match a wildcard
// pattern, whatever the case of their letters.
QStringList listHostEntries(const QString& host, QDir::Filters kind, const QString& pattern) {
  QStringList names;
  QDirIterator it(host, kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (matchesPattern(it.fileName(), pattern)) names.append(it.fileName());
  }
  return sortedNames(names);
}

QStringList listEntries(const QString& winFolder, QDir::Filters kind, const QString& pattern) {
  const QString host = hostOrEmpty(winFolder);
  return host.isEmpty() ? QStringList() : listHostEntries(host, kind, pattern);
}

CopyHook& copyHook() {
  static CopyHook hook;
  return hook;
}

RemoveHook& removeHook() {
  static RemoveHook hook;
  return hook;
}

// Removes a plain file, or a link of any kind as a name: what a link points
// at (a file, a folder, nothing) stays as it was. A folder is no file. The
// hook is told `named`, the path the caller knows the file by.
bool removeName(const QString& host, QString* why, const QString& named = QString()) {
  if (removeHook()) removeHook()(named.isEmpty() ? host : named);
  const QByteArray native = QFile::encodeName(host);
  struct stat at {};
  const auto failedWith = [why](int error) {
    if (why) *why = systemErrorText(error);
    return false;
  };
  if (::lstat(native.constData(), &at) != 0) return failedWith(errno);
  if (!(S_ISREG(at.st_mode) || S_ISLNK(at.st_mode))) {
    if (why) *why = S_ISDIR(at.st_mode) ? QStringLiteral("это папка") : QStringLiteral("это не файл");
    return false;
  }
  return ::unlink(native.constData()) == 0 || failedWith(errno);
}

// A copy's failure: its reason into why, when asked for; false.
bool failed(QString* why, const QString& reason) {
  if (why) *why = reason;
  return false;
}

// Whether a name is one entry's of a folder: not empty, no path, not "." or
// "..".
bool isEntryName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
}

// The bytes of a host file; nothing, with the reason in why, when it cannot
// be opened or read.
std::optional<QByteArray> readHostFile(const QString& host, QString& why) {
  QFile file(host);
  if (!file.open(QIODevice::ReadOnly)) {
    why = file.errorString();
    return std::nullopt;
  }
  QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    why = file.errorString();
    return std::nullopt;
  }
  return content;
}

// Whether a copy can start: both paths on a drive, the source a file.
bool copySource(const QString& fromHost, const QString& toHost, QString* why) {
  if (fromHost.isEmpty() || toHost.isEmpty()) return failed(why, QStringLiteral("путь вне дисков программы"));
  const QFileInfo source(fromHost);
  if (!source.exists()) return failed(why, QStringLiteral("файла нет"));
  if (!source.isFile()) return failed(why, QStringLiteral("это не файл"));
  // Not a version that a replacement left waiting to be put in place.
  try {
    settleFile(fromHost);
  } catch (const Error& e) {
    return failed(why, e.message());
  }
  return true;
}

} // namespace

bool fileExists(const QString& winPath) {
  const QString host = hostOrEmpty(winPath);
  return !host.isEmpty() && QFileInfo(host).isFile();
}

bool dirExists(const QString& winPath) {
  const QString host = hostOrEmpty(winPath);
  return !host.isEmpty() && QFileInfo(host).isDir();
}

namespace {

// copyFile on host paths; the hook is told `named`, the path the caller
// knows the target by.
bool copyHostFile(const QString& from, const QString& to, const QString& named, QString* why) {
  if (!copySource(from, to, why)) return false;
  if (copyHook()) copyHook()(named);
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return failed(why, in.errorString());
  AsideFile out(to);
  if (!out.open()) return failed(why, out.errorString());
  char buffer[1 << 16];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) return failed(why, in.errorString()); // the file beside goes with `out`
    if (n == 0) return out.commit() || failed(why, out.errorString());
    if (!out.write(QByteArrayView(buffer, n))) return failed(why, out.errorString());
  }
}

} // namespace

bool copyFile(const QString& fromWinPath, const QString& toWinPath, QString* why) {
  const QString to = hostOrEmpty(toWinPath);
  return copyHostFile(hostOrEmpty(fromWinPath), to, to, why);
}

bool copyFileUnflushed(const QString& fromWinPath, const QString& toWinPath, QString* why) {
  const QString from = hostOrEmpty(fromWinPath), to = hostOrEmpty(toWinPath);
  if (!copySource(from, to, why)) return false;
  if (copyHook()) copyHook()(to);
  QFile in(from);
  QFile out(to);
  if (!in.open(QIODevice::ReadOnly)) return failed(why, in.errorString());
  // Unbuffered: a write that fails says why at once, not at a later flush.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    return failed(why, out.errorString());
  for (;;) {
    const QByteArray chunk = in.read(1 << 16);
    if (chunk.isEmpty()) {
      if (in.error() != QFileDevice::NoError) return failed(why, in.errorString());
      break;
    }
    // A short write is repeated: the next one fails with the reason.
    for (qint64 done = 0; done < chunk.size();) {
      const qint64 n = out.write(chunk.constData() + done, chunk.size() - done);
      if (n <= 0) return failed(why, out.errorString());
      done += n;
    }
  }
  out.close();
  return out.error() == QFileDevice::NoError || failed(why, out.errorString());
}

QString copyFailureText(const QString& fromWinPath, const QString& toWinPath, const QString& why) {
  const QString text = QStringLiteral("Не удалось скопировать файл %1 в %2").arg(fromWinPath, toWinPath);
  return why.isEmpty() ? text : text + QStringLiteral(": ") + why;
}

QString copyOrFailure(const QString& fromWinPath, const QString& toWinPath) {
  QString why;
  return copyFile(fromWinPath, toWinPath, &why) ? QString() : copyFailureText(fromWinPath, toWinPath, why);
}

QString copyIfPresent(const QString& fromWinPath, const QString& toWinPath) {
  return fileExists(fromWinPath) ? copyOrFailure(fromWinPath, toWinPath) : QString();
}

bool removeFile(const QString& winPath) {
  const QString host = hostOrEmpty(winPath);
  return !host.isEmpty() && removeName(host, nullptr);
}

bool removeFileIn(const QString& winFolder, const QString& name) {
  QString why;
  return removeFileIn(winFolder, name, why);
}

bool removeFileIn(const QString& winFolder, const QString& name, QString& why) {
  const QString folder = hostOrEmpty(winFolder);
  if (folder.isEmpty()) return failed(&why, QStringLiteral("путь вне дисков программы"));
  if (!isEntryName(name)) return failed(&why, QStringLiteral("это не имя файла"));
  return removeName(folder + u'/' + name, &why);
}

CopyHook setCopyHook(CopyHook hook) {
  return std::exchange(copyHook(), std::move(hook));
}

RemoveHook setRemoveHook(RemoveHook hook) {
  return std::exchange(removeHook(), std::move(hook));
}

std::optional<qint64> fileSize(const QString& winPath) {
  const QString host = hostOrEmpty(winPath);
  struct stat at {};
  if (host.isEmpty() || ::stat(QFile::encodeName(host).constData(), &at) != 0 || !S_ISREG(at.st_mode))
    return std::nullopt;
  return qint64(at.st_size);
}

namespace {

FreeSpaceHook& freeSpaceHook() {
  static FreeSpaceHook hook;
  return hook;
}

} // namespace

std::optional<FreeRoom> freeRoom(const QString& winFolder) {
  const QString host = hostOrEmpty(winFolder);
  if (host.isEmpty()) return std::nullopt;
  if (freeSpaceHook()) return freeSpaceHook()(host);
  struct statvfs fs {};
  if (::statvfs(QFile::encodeName(host).constData(), &fs) != 0) return std::nullopt;
  // Free blocks are counted in fragments, the unit a file is given.
  const qint64 block = fs.f_frsize > 0 ? qint64(fs.f_frsize) : qint64(fs.f_bsize);
  return FreeRoom{qint64(fs.f_bavail) * block, std::max<qint64>(block, 1)};
}

std::optional<qint64> freeSpace(const QString& winFolder) {
  const std::optional<FreeRoom> room = freeRoom(winFolder);
  if (!room) return std::nullopt;
  return room->bytes;
}

FreeSpaceHook setFreeSpaceHook(FreeSpaceHook hook) {
  return std::exchange(freeSpaceHook(), std::move(hook));
}

std::optional<EntryId> entryAt(const QString& winPath) {
  const QString host = hostOrEmpty(winPath);
  struct stat at {};
  if (host.isEmpty() || ::stat(QFile::encodeName(host).constData(), &at) != 0) return std::nullopt;
  return EntryId{quint64(at.st_dev), quint64(at.st_ino)};
}

namespace {

// Each entry of the folder a descriptor holds but "." and "..", read through a
// descriptor of its own (its own place in the folder's entries); `visit`
// returns false to give up. False when the folder cannot be read whole.
bool eachEntryOf(int folder, const std::function<bool(const dirent&)>& visit) {
  const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return false;
  DIR* dir = ::fdopendir(own);
  if (!dir) {
    ::close(own);
    return false;
  }
  bool whole = true;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (!visit(*entry)) {
      whole = false;
      break;
    }
    errno = 0;
  }
  if (whole && errno != 0) whole = false;
  ::closedir(dir);
  return whole;
}

// The listing of the folder a descriptor holds, each entry looked at in that
// folder, links not followed.
std::optional<FolderListing> listingOf(int folder) {
  FolderListing listing;
  const bool whole = eachEntryOf(folder, [&](const dirent& entry) {
    struct stat at {};
    // Gone since it was listed: the folder changed while read.
    if (::fstatat(folder, entry.d_name, &at, AT_SYMLINK_NOFOLLOW) != 0) return false;
    FolderListing::Entry e;
    e.name = QFile::decodeName(entry.d_name);
    e.folder = S_ISDIR(at.st_mode);
    if (!e.folder) {
      e.size = qint64(at.st_size);
      e.modified = qint64(at.st_mtim.tv_sec) * 1000000000 + qint64(at.st_mtim.tv_nsec);
    }
    listing.entries.append(e);
    return true;
  });
  if (!whole) return std::nullopt;
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const FolderListing::Entry& a, const FolderListing::Entry& b) { return a.name < b.name; });
  return listing;
}

// The mark of the folder a descriptor holds.
std::optional<FolderMark> markOf(int folder) {
  struct stat at {};
  if (::fstat(folder, &at) != 0 || !S_ISDIR(at.st_mode)) return std::nullopt;
  std::optional<FolderListing> listing = listingOf(folder);
  if (!listing) return std::nullopt;
  return FolderMark{EntryId{quint64(at.st_dev), quint64(at.st_ino)}, *std::move(listing)};
}

FsTypeHook& fsTypeHook() {
  static FsTypeHook hook;
  return hook;
}

RootHook& rootHook() {
  static RootHook hook;
  return hook;
}

// Whether a file system, by its type (f_type), keeps no inode numbers of
// its folders across mounts or the dropping of its caches: FAT, exFAT, FUSE
// and network shares make them up as they are read.
bool keepsNoInodes(qint64 type) {
  switch (type & 0xFFFFFFFF) {
  case 0x4d44:     // FAT
  case 0x2011BAB0: // exFAT
  case 0x65735546: // FUSE
  case 0xFF534D42: // network share
  case 0xFE534D42: // network share, later protocol
    return true;
  default:
    return false;
  }
}

// The mount points /proc/self/mountinfo reports (its fifth field, with the
// octal escapes of blanks and backslashes undone).
QStringList mountPoints() {
  QFile info(QStringLiteral("/proc/self/mountinfo"));
  if (!info.open(QIODevice::ReadOnly)) return {};
  QStringList points;
  for (const QByteArray& line : info.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 5) continue;
    const QByteArray& escaped = fields[4];
    QByteArray point;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
      if (escaped[i] == '\\' && i + 3 < escaped.size()) {
        bool ok = false;
        const int code = escaped.mid(i + 1, 3).toInt(&ok, 8);
        if (ok) {
          point.append(char(code));
          i += 3;
          continue;
        }
      }
      point.append(escaped[i]);
    }
    points << QFile::decodeName(point);
  }
  return points;
}

} // namespace

std::optional<FolderMark> markAt(const QString& winFolder) {
  const QString host = hostOrEmpty(winFolder);
  if (host.isEmpty()) return std::nullopt;
  const int folder = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return std::nullopt;
  std::optional<FolderMark> mark = markOf(folder);
  ::close(folder);
  return mark;
}

FsTypeHook setFsTypeHook(FsTypeHook hook) {
  return std::exchange(fsTypeHook(), std::move(hook));
}

bool isFileSystemRoot(const QString& winFolder) {
  const QString host = hostOrEmpty(winFolder);
  if (host.isEmpty()) return false;
  if (rootHook())
    if (const std::optional<bool> answer = rootHook()(host)) return *answer;
  const QByteArray native = QFile::encodeName(host);
  struct stat at {
  }, above{};
  if (::stat(native.constData(), &at) != 0 || !S_ISDIR(at.st_mode)) return false;
  if (::stat((native + "/..").constData(), &above) == 0 && above.st_dev != at.st_dev) return true;
  // A file system mounted on a folder of the same device (a bind mount) or
  // the system's root: the mount table says.
  char* real = ::realpath(native.constData(), nullptr);
  if (!real) return false;
  const QString resolved = QFile::decodeName(real);
  std::free(real);
  return mountPoints().contains(resolved);
}

RootHook setRootHook(RootHook hook) {
  return std::exchange(rootHook(), std::move(hook));
}

bool sameEntry(const QString& winPathA, const QString& winPathB) {
  const std::optional<EntryId> a = entryAt(winPathA);
  return a && a == entryAt(winPathB);
}

bool sameOrInside(const QString& winPath, const QString& winFolder) {
  const QString folder = hostOrEmpty(winFolder), host = hostOrEmpty(winPath);
  struct stat target {};
  if (folder.isEmpty() || host.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &target) != 0)
    return false;
  QStringList paths{host};
  try {
    paths << resolvedHostPath(winPath);
  } catch (const Error&) {
    // Mapped a moment ago: the path as written is all there is to compare.
  }
  for (QString path : paths) {
    for (;;) {
      struct stat at {};
      if (::stat(QFile::encodeName(path).constData(), &at) == 0 && at.st_dev == target.st_dev &&
          at.st_ino == target.st_ino)
        return true;
      const qsizetype slash = path.lastIndexOf(u'/');
      if (slash < 0 || path == QLatin1String("/")) break;
      path = slash == 0 ? QStringLiteral("/") : path.left(slash);
    }
  }
  return false;
}

bool renameFile(const QString& fromWinPath, const QString& toWinPath) {
  const QString from = hostOrEmpty(fromWinPath);
  QString to = hostOrEmpty(toWinPath);
  if (from.isEmpty() || to.isEmpty() || !QFileInfo::exists(from)) return false;
  if (to == from) {
    // The same file under another case of its name: a change of case.
    const QString given = absoluteWinPath(toWinPath).section(u'\\', -1);
    to = QFileInfo(from).absolutePath() + u'/' + given;
    if (to == from) return true;
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
  }
  return QFile::rename(from, to);
}

QStringList listFiles(const QString& winFolder, const QString& pattern) {
  return listEntries(winFolder, QDir::Files, pattern);
}

QStringList listDirs(const QString& winFolder) {
  return listEntries(winFolder, QDir::Dirs, QString());
}

QStringList listFolderLinks(const QString& winFolder) {
  const QString host = hostOrEmpty(winFolder);
  if (host.isEmpty()) return {};
  QStringList names;
  QDirIterator it(host, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (it.fileInfo().isSymLink() && it.fileInfo().isDir()) names.append(it.fileName());
  }
  return sortedNames(names);
}

void flushFolder(const QString& winFolder) {
  const QString host = hostOrEmpty(winFolder);
  if (!host.isEmpty()) syncFolderOnceDone(QDir::cleanPath(host));
}

bool makeDir(const QString& winPath, QString* why) {
  const QString host = hostOrEmpty(winPath);
  if (host.isEmpty()) return failed(why, QStringLiteral("путь вне дисков программы"));
  if (::mkdir(QFile::encodeName(host).constData(), 0777) == 0) return true;
  const int error = errno;
  if (QFileInfo(host).isDir()) return true;
  return failed(why, error == EEXIST ? QStringLiteral("на его месте файл") : systemErrorText(error));
}

bool makePath(const QString& winPath) {
  const QString host = hostOrEmpty(winPath);
  if (host.isEmpty()) return false;
  QDir().mkpath(host);
  return QFileInfo(host).isDir();
}

bool removeDir(const QString& winPath) {
  const QString host = hostOrEmpty(winPath);
  return !host.isEmpty() && QFileInfo(host).isDir() && QDir().rmdir(host);
}

QByteArray readFile(const QString& winPath) {
  const QString host = toHostPath(winPath);
  settleFile(host); // not the old version while a new one waits to be put in place
  if (QFileInfo(host).isDir())
    throw Error(QStringLiteral("Не удалось прочитать файл %1: это папка").arg(winPath));
  QString why;
  std::optional<QByteArray> content = readHostFile(host, why);
  if (!content) throw Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(winPath, why));
  return *std::move(content);
}

void saveFileAtomic(const QString& winPath, const QByteArray& content) {
  QString why;
  if (!replaceWholeFile(toHostPath(winPath), content, why))
    throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(winPath, why));
}

namespace {

HoldingHook& holdingHook() {
  static HoldingHook hook;
  return hook;
}

} // namespace

bool foldersCanBeHeld() {
  if (holdingHook()) return holdingHook()();
  return ::access("/proc/self/fd", X_OK) == 0;
}

HoldingHook setHoldingHook(HoldingHook hook) {
  return std::exchange(holdingHook(), std::move(hook));
}

namespace {

HeldFolderHook& heldFolderHook() {
  static HeldFolderHook hook;
  return hook;
}

// The names of the entries of the folder a descriptor holds that are no
// folders (plain files, links to anything but a folder, other entries), read
// through a descriptor of its own; nothing when the folder cannot be read.
std::optional<QStringList> fileNamesOf(int folder) {
  QStringList names;
  const bool whole = eachEntryOf(folder, [&](const dirent& entry) {
    bool folderEntry = entry.d_type == DT_DIR;
    if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
      // A link is taken for what it leads to; one that leads nowhere is a file.
      struct stat at {};
      if (::fstatat(folder, entry.d_name, &at, 0) == 0)
        folderEntry = S_ISDIR(at.st_mode);
      else if (errno != ENOENT)
        return false;
    }
    if (!folderEntry) names.append(QFile::decodeName(entry.d_name));
    return true;
  });
  if (!whole) return std::nullopt;
  return names;
}

} // namespace

HeldFolderHook setHeldFolderHook(HeldFolderHook hook) {
  return std::exchange(heldFolderHook(), std::move(hook));
}

HeldFolder::HeldFolder(const QString& winFolder) : winFolder_(winFolder), host_(hostOrEmpty(winFolder)) {
  if (host_.isEmpty()) {
    why_ = QStringLiteral("путь вне дисков программы");
    return;
  }
  if (!foldersCanBeHeld()) {
    why_ = QStringLiteral("система не даёт обращаться к открытой папке (папка /proc/self/fd недоступна)");
    return;
  }
  fd_ = ::open(QFile::encodeName(host_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) why_ = systemErrorText(errno);
}

HeldFolder::~HeldFolder() {
  release();
}

void HeldFolder::release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  why_ = QStringLiteral("папка уже закрыта");
}

bool HeldFolder::stillAt() const {
  struct stat now {};
  if (::stat(QFile::encodeName(host_).constData(), &now) != 0 || !S_ISDIR(now.st_mode)) return false;
  return is(EntryId{quint64(now.st_dev), quint64(now.st_ino)});
}

bool HeldFolder::is(const EntryId& entry) const {
  struct stat held {};
  if (fd_ < 0 || ::fstat(fd_, &held) != 0) return false;
  return EntryId{quint64(held.st_dev), quint64(held.st_ino)} == entry;
}

bool HeldFolder::refused(HeldAccess access, QString* why) const {
  if (!heldFolderHook()) return false;
  const int error = heldFolderHook()(access, host_);
  if (error == 0) return false;
  failed(why, systemErrorText(error));
  return true;
}

std::optional<FolderListing> HeldFolder::listing() const {
  return fd_ < 0 || refused(HeldAccess::Read, nullptr) ? std::nullopt : listingOf(fd_);
}

std::optional<FolderMark> HeldFolder::mark() const {
  return fd_ < 0 || refused(HeldAccess::Read, nullptr) ? std::nullopt : markOf(fd_);
}

bool HeldFolder::matches(const FolderMark& mark) const {
  struct stat held {};
  if (fd_ < 0 || ::fstat(fd_, &held) != 0 || quint64(held.st_dev) != mark.entry.device) return false;
  std::optional<qint64> type;
  if (fsTypeHook()) type = fsTypeHook()(host_);
  if (!type) {
    struct statfs fs {};
    if (::fstatfs(fd_, &fs) == 0) type = qint64(fs.f_type);
  }
  // A type that cannot be told counts its inodes: the safe side.
  if (!(type && keepsNoInodes(*type)) && quint64(held.st_ino) != mark.entry.inode) return false;
  return listing() == mark.listing;
}

QString HeldFolder::through(const QString& name) const {
  // Never the folder's path: another folder may stand there by now.
  return QStringLiteral("/proc/self/fd/%1/").arg(fd_) + name;
}

bool HeldFolder::copyInto(const QString& fromWinPath, const QString& name, QString* why) const {
  if (fd_ < 0) return failed(why, why_);
  if (!isEntryName(name)) return failed(why, QStringLiteral("это не имя файла"));
  if (refused(HeldAccess::Copy, why)) return false;
  // The path by the drive map is for the hook alone: finding it may list the
  // folder (a name in another case of its letters).
  const QString named = copyHook() ? hostOrEmpty(winFolder_ + name) : QString();
  if (!copyHostFile(hostOrEmpty(fromWinPath), through(name), named, why)) return false;
  // Its name is in the folder held, whatever a deferred flush of folders
  // does with a name of the descriptor that may be another's by then.
  if (::fsync(fd_) != 0) return failed(why, systemErrorText(errno));
  return true;
}

bool HeldFolder::removeIn(const QString& name, QString* why) const {
  if (fd_ < 0) return failed(why, why_);
  if (!isEntryName(name)) return failed(why, QStringLiteral("это не имя файла"));
  if (refused(HeldAccess::Remove, why)) return false;
  if (!removeName(through(name), why, removeHook() ? hostOrEmpty(winFolder_ + name) : QString()))
    return false;
  // A removal is told only once it is on the medium: a kernel's mount keeps
  // it in its cache until writeback, and a medium pulled meanwhile keeps the
  // file. Not a deferred flush, which waits for the end of its group.
  if (refused(HeldAccess::Unlinked, why)) return false;
  if (::fsync(fd_) != 0) return failed(why, systemErrorText(errno));
  return true;
}

bool HeldFolder::flushAll(QString* why) const {
  if (fd_ < 0) return failed(why, why_);
  if (refused(HeldAccess::FlushAll, why)) return false;
  if (::syncfs(fd_) != 0) return failed(why, systemErrorText(errno));
  return true;
}

std::optional<QByteArray> HeldFolder::readIn(const QString& name, QString* why) const {
  if (fd_ < 0) {
    failed(why, why_);
    return std::nullopt;
  }
  if (refused(HeldAccess::Read, why)) return std::nullopt;
  const QString path = through(name);
  QString reason = QStringLiteral("файла нет");
  std::optional<QByteArray> content;
  if (QFileInfo(path).isFile()) content = readHostFile(path, reason);
  if (!content) failed(why, reason);
  return content;
}

std::optional<QStringList> HeldFolder::filesIn(const QString& pattern) const {
  if (fd_ < 0 || refused(HeldAccess::Read, nullptr)) return std::nullopt;
  std::optional<QStringList> names = fileNamesOf(fd_);
  if (!names) return std::nullopt;
  names->removeIf([&](const QString& name) { return !matchesPattern(name, pattern); });
  return sortedNames(*std::move(names));
}

} // namespace platform::files
