// The one replacement step of whole tables: intent record, renames, and the
// settling of an interrupted replacement when the table is next used.
#include "platform/core/tablereplace.h"

#include "platform/core/dbfinternal.h"
#include "platform/core/error.h"
#include "platform/core/flushgroup.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <future>
#include <linux/fs.h>
#include <memory>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

using namespace dbfdetail;

namespace {

// The record: this header, one line per step, then the end mark. A record
// without its end mark was cut short and is not trusted.
const QByteArray kIntentHeader = QByteArrayLiteral("table replacement");
const QByteArray kIntentEnd = QByteArrayLiteral("end");
// The commit mark of replacements made together: this header, the group's
// token, the tables (relative to the mark's folder), then the end mark.
const QByteArray kGroupHeader = QByteArrayLiteral("table replacement group");

QMutex stateMutex;
QSet<QString>& building() { // targets whose replacement this process is building
  static QSet<QString> targets;
  return targets;
}
ReplaceHook& installedHook() {
  static ReplaceHook hook;
  return hook;
}
FolderSyncHook& folderSyncHook() {
  static FolderSyncHook hook;
  return hook;
}
int& deferringScopes() {
  static int scopes = 0;
  return scopes;
}
QSet<QString>& deferredFolders() {
  static QSet<QString> folders;
  return folders;
}

QString keyOf(const QString& hostTable) {
  return QDir::cleanPath(QDir::current().absoluteFilePath(hostTable));
}

bool isBuilding(const QString& key) {
  const QMutexLocker lock(&stateMutex);
  return building().contains(key);
}

QString errnoText() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// A file replaced as a table is or is not one: its messages say which.
ReplacementError tableError(const QString& table, const QString& what) {
  const bool isTable = table.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive);
  return ReplacementError((isTable ? QStringLiteral("Таблица \"%1\": %2") : QStringLiteral("Файл \"%1\": %2"))
                              .arg(shownPath(table), what),
                          table);
}

bool exists(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void removeIfThere(const QString& path) {
  ::unlink(QFile::encodeName(path).constData());
}

QString folderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path) {
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString intentPath(const QString& table) {
  return table + QStringLiteral("~intent");
}

// The record of a replacement staged under the target's own hidden name
// (Staging::OwnName): the target's usual record still belongs to the save
// left waiting, which must stay whole until the group's mark stands.
QString ownRecordPath(const QString& table) {
  return folderOf(table) + QStringLiteral("/.") + nameOf(table) + QStringLiteral("~intent");
}

// A record at `record`, or at the table's usual one when that is empty.
QString recordAt(const QString& table, const QString& record) {
  return record.isEmpty() ? intentPath(table) : record;
}

// The commit mark of a group is named after the group's first table.
QString groupMarkPath(const QString& table) {
  return table + QStringLiteral("~group");
}

// The mark of a group whose first table is replaced over a save left waiting,
// when the usual name still holds the mark of that save's own group.
QString ownMarkPath(const QString& table) {
  return folderOf(table) + QStringLiteral("/.") + nameOf(table) + QStringLiteral("~group");
}

// A path relative to a folder (as records and marks keep them, so that a
// data folder can move), and back.
QString relativeTo(const QString& folder, const QString& path) {
  return QDir(folder).relativeFilePath(QDir(folder).absoluteFilePath(path));
}
QString resolvedFrom(const QString& folder, const QString& relative) {
  return QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
}

// The test hook's say on a folder's flush: the error it throws as a
// std::system_error, EIO for a platform::Error, else 0.
int runFolderSyncHook(const QString& folder) {
  FolderSyncHook hook;
  {
    const QMutexLocker lock(&stateMutex);
    hook = folderSyncHook();
  }
  if (!hook) return 0;
  try {
    hook(folder);
  } catch (const std::system_error& e) {
    return e.code().value();
  } catch (const Error&) {
    return EIO;
  }
  return 0;
}

// Whether a folder's flush answered with a failure, not with "this file
// system cannot flush a folder" (EINVAL, ENOTSUP): the renames stand all the
// same then. EROFS is a failure: a read-only mount flushes a folder with no
// error, so it comes from a file system an error switched to read-only, whose
// renames never reach the device.
int flushFailure(int error) {
  return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP ? 0 : error;
}

// Flushes a folder; the errno of a flush that failed, or 0. A file system
// that cannot flush a folder, or a folder this process may not open, is no
// failure: the renames stand all the same.
int flushFolderNow(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR ? 0 : error;
  }
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return flushFailure(error);
}

// The hook, then the flush, as one flush.
int hookedFolderFlush(const QString& folder) {
  if (const int hooked = runFolderSyncHook(folder)) return flushFailure(hooked);
  return flushFolderNow(folder);
}

// Flushes each folder once, side by side; throws for the first that failed
// once all of them are done.
void flushFoldersOnce(const QSet<QString>& folders) {
  if (folders.size() == 1) {
    syncFolder(*folders.begin());
    return;
  }
  // Side by side, the folders reach the disk together.
  std::optional<FolderFlushError> failed;
  {
    FlushGroup flushes;
    std::vector<QString> started;
    for (const QString& folder : folders) {
      if (const int hooked = runFolderSyncHook(folder)) {
        if (!failed && flushFailure(hooked)) failed.emplace(folder, hooked);
        continue;
      }
      flushes.start([folder] {
        if (const int error = flushFolderNow(folder)) throw std::system_error(error, std::generic_category());
      });
      started.push_back(folder);
    }
    for (std::size_t i = 0; i < started.size(); ++i) {
      try {
        flushes.wait(i);
      } catch (const std::system_error& e) {
        if (!failed) failed.emplace(started[i], e.code().value());
      }
    }
  }
  if (failed) throw *failed;
}

} // namespace

FolderFlushError::FolderFlushError(const QString& hostFolder, int error)
    : Error(QStringLiteral("Не удалось записать на диск папку \"%1\": %2")
                .arg(shownPath(hostFolder), QString::fromLocal8Bit(std::strerror(error)))),
      folder_(hostFolder), error_(error) {}

void syncFolder(const QString& folder) {
  if (const int error = hookedFolderFlush(folder)) throw FolderFlushError(folder, error);
}

void syncFolderOnceDone(const QString& folder) {
  {
    const QMutexLocker lock(&stateMutex);
    if (deferringScopes() > 0) {
      deferredFolders().insert(folder);
      return;
    }
  }
  syncFolder(folder);
}

namespace {

void runHook(ReplaceStep step, int rename) {
  ReplaceHook hook;
  {
    const QMutexLocker lock(&stateMutex);
    hook = installedHook();
  }
  if (hook) hook(step, rename);
}

// One step of a replacement, on names in the table's folder: a rename of
// `from` over `to`, or (from empty) the removal of `to`.
struct Step {
  QString from;
  QString to;
};

bool validName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\t')) &&
         !name.contains(QLatin1Char('\n')) && name != QLatin1String(".") && name != QLatin1String("..");
}

bool validPath(const QString& path) {
  return !path.isEmpty() && !path.contains(QLatin1Char('\t')) && !path.contains(QLatin1Char('\n'));
}

// The group a replacement belongs to: its commit mark (relative to the
// table's folder) and the token of this one commit, so that a record left by
// an older attempt never counts a later group's mark as its own.
struct GroupRef {
  QString mark;
  QString token;
};

struct Intent {
  // Read through to its end mark. A record is only ever put in place whole,
  // so one that is not was damaged by other hands; it still proves that its
  // new files were complete, and they are put in place by their fixed names.
  bool whole = false;
  std::vector<Step> steps; // when whole
  GroupRef group;          // empty for a table replaced alone, or when it does not read
  // The tables of the group (host paths), when the record names them: with
  // them the group is finished even when its commit mark no longer reads.
  QStringList members;
};

// Writes `text` to `path` as one step: aside, flushed, renamed, folder flushed.
bool writeWhole(const QString& path, const QByteArray& text, QString& why) {
  const QString temp = path + QStringLiteral(".tmp");
  const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = errnoText();
    return false;
  }
  const bool ok = pwriteAll(fd, text.constData(), size_t(text.size()), 0) && ::fsync(fd) == 0;
  why = errnoText();
  ::close(fd);
  if (!ok) {
    removeIfThere(temp);
    return false;
  }
  if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    why = errnoText();
    removeIfThere(temp);
    return false;
  }
  try {
    syncFolder(folderOf(path));
  } catch (const FolderFlushError& e) {
    // Not on the disk: it must not count there either.
    why = QString::fromLocal8Bit(std::strerror(e.error()));
    removeIfThere(path);
    return false;
  }
  return true;
}

void writeIntent(const QString& table, const std::vector<Step>& steps, const GroupRef& group = {},
                 const QStringList& members = {}, const QString& record = QString()) {
  QByteArray text = kIntentHeader + '\n';
  if (!group.token.isEmpty()) {
    if (!validPath(group.mark))
      throw tableError(table, QStringLiteral("имя файла \"%1\" не годится для замены").arg(group.mark));
    text += "group\t" + group.mark.toUtf8() + '\t' + group.token.toUtf8() + '\n';
    for (const QString& member : members) {
      const QString relative = relativeTo(folderOf(table), member);
      if (!validPath(relative))
        throw tableError(table,
                         QStringLiteral("имя файла \"%1\" не годится для замены").arg(shownPath(member)));
      text += "member\t" + relative.toUtf8() + '\n';
    }
  }
  for (const Step& s : steps) {
    if (!validName(s.from) || !validName(s.to))
      throw tableError(table, QStringLiteral("имя файла \"%1\" не годится для замены").arg(s.to));
    text += (s.from.isEmpty() ? QByteArrayLiteral("remove\t") : "rename\t" + s.from.toUtf8() + '\t') +
            s.to.toUtf8() + '\n';
  }
  text += kIntentEnd + '\n';
  QString why;
  if (!writeWhole(recordAt(table, record), text, why))
    throw tableError(table, QStringLiteral("не удаётся начать замену (%1)").arg(why));
}

// The group line of a record ("group", mark, token).
bool readGroupLine(const QByteArray& line, GroupRef& group) {
  const QList<QByteArray> parts = line.split('\t');
  if (parts.size() != 3 || parts[0] != "group" || parts[2].isEmpty()) return false;
  group = {QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2])};
  return validPath(group.mark);
}

// The steps of a whole record, or false when a line does not read.
bool readSteps(const QList<QByteArray>& lines, qsizetype from, std::vector<Step>& steps) {
  for (qsizetype i = from; i < lines.size() - 2; ++i) {
    const QList<QByteArray> parts = lines[i].split('\t');
    Step s;
    if (parts.size() == 3 && parts[0] == "rename" && !parts[1].isEmpty())
      s = {QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2])};
    else if (parts.size() == 2 && parts[0] == "remove")
      s = {QString(), QString::fromUtf8(parts[1])};
    else
      return false;
    if (s.to.isEmpty() || !validName(s.from) || !validName(s.to)) return false;
    steps.push_back(s);
  }
  return true;
}

// Whether a record's group mark is one a commit writes: the path of a table of
// the group (the first) + "~group", relative to the record's folder. A record
// of an earlier build names no tables; its mark has at least that name.
bool namesAGroupMark(const QString& table, const QString& mark, const QStringList& members) {
  if (members.isEmpty()) return nameOf(mark).endsWith(QStringLiteral("~group"));
  const QString markPath = resolvedFrom(folderOf(table), mark);
  return std::any_of(members.begin(), members.end(), [&](const QString& member) {
    return groupMarkPath(member) == markPath || ownMarkPath(member) == markPath;
  });
}

// A record that cannot be opened is an error that touches nothing; one that
// does not read comes back not whole, with its group when that line still
// reads, so that a group that never committed is not finished.
Intent readIntent(const QString& table, const QString& record = QString()) {
  const QString path = recordAt(table, record);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw tableError(
        table, QStringLiteral("не удаётся прочитать \"%1\": %2").arg(shownPath(path), file.errorString()));
  // Header, group line when there is one, steps, end mark, and the empty
  // text after the last line end.
  const QList<QByteArray> lines = file.readAll().split('\n');
  Intent intent;
  if (lines.size() < 3 || lines.first() != kIntentHeader) return intent;
  qsizetype steps = 1;
  if (lines[1].startsWith("group")) {
    if (!readGroupLine(lines[1], intent.group)) {
      intent.group = {};
      return intent;
    }
    steps = 2;
    // The group's tables; a record cut short among them names none.
    for (; steps < lines.size() - 2 && lines[steps].startsWith("member\t"); ++steps) {
      const QString member = QString::fromUtf8(lines[steps].mid(7));
      if (!validPath(member)) break;
      intent.members << resolvedFrom(folderOf(table), member);
    }
    // Settling removes the mark a record names: a record naming any other
    // file was not written by a replacement and does not read.
    if (!namesAGroupMark(table, intent.group.mark, intent.members)) return Intent();
  }
  intent.whole = lines.size() >= steps + 2 && lines[lines.size() - 2] == kIntentEnd &&
                 lines.last().isEmpty() && readSteps(lines, steps, intent.steps);
  if (!intent.whole) {
    intent.steps.clear();
    intent.members.clear();
  }
  return intent;
}

// Carries out the renames and removals; a rename whose new file is gone was
// made before. With a counter, the test hook sees each rename.
void applySteps(const QString& table, const std::vector<Step>& steps, int* renameCounter) {
  const QString folder = folderOf(table);
  for (const Step& s : steps) {
    const QString to = folder + QLatin1Char('/') + s.to;
    if (s.from.isEmpty()) {
      removeIfThere(to);
      continue;
    }
    if (renameCounter) runHook(ReplaceStep::BeforeRename, (*renameCounter)++);
    const QString from = folder + QLatin1Char('/') + s.from;
    if (exists(from)) renameOver(from, to);
  }
  syncFolder(folder);
}

void removeIntent(const QString& table, const QString& record = QString()) {
  removeIfThere(recordAt(table, record));
  syncFolderOnceDone(folderOf(table));
}

void finish(const QString& table, const std::vector<Step>& steps, const QString& record) {
  applySteps(table, steps, nullptr);
  removeIntent(table, record);
}

// The renames of a committed replacement, numbered for the test hook from
// `firstRename`; when they fail they are tried once more. False when they
// failed again: the record stays for the next open.
bool applyCommitted(const QString& table, const std::vector<Step>& steps, int firstRename) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int rename = firstRename;
    try {
      applySteps(table, steps, &rename);
      return true;
    } catch (const FolderFlushError&) {
      throw; // the renames were made: the failure is the disk's, not theirs
    } catch (const Error&) {
      // a rename failed; renames made before are not made again
    }
  }
  return false;
}

int renameCount(const std::vector<Step>& steps) {
  return int(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return !s.from.isEmpty(); }));
}

// Whether a table file has a memo field, from its header; nothing when the
// header does not read.
std::optional<bool> hasMemoFields(const QString& table) {
  QFile file(table);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray start = file.read(32);
  if (start.size() < 32) return std::nullopt;
  const int headerLength = quint8(start[8]) | quint8(start[9]) << 8;
  const QByteArray header = start + file.read(qMax(0, headerLength - 32));
  for (qsizetype pos = 32; pos < header.size(); pos += 32) {
    if (header[pos] == '\r') return false; // the end of the field list
    if (pos + 32 > header.size()) break;
    if (std::toupper(quint8(header[pos + 11])) == 'M') return true;
  }
  return std::nullopt;
}

// A table and its memo file by either case of the memo's extension.
QStringList withMemoNames(const QString& table) {
  const QString stem = memoPathFor(table).chopped(4);
  return {table, stem + QStringLiteral(".dbt"), stem + QStringLiteral(".DBT")};
}

// The hidden names of Staging::OwnName (".x~own.dbf") and Staging::PlainFile
// (".x.ini~new") beside a target.
QString ownNamePath(const QString& hostTarget) {
  const QString aside = tableAsidePath(hostTarget); // "x~new.dbf"
  const qsizetype at = aside.lastIndexOf(QStringLiteral("~new"));
  const QString own = aside.left(at) + QStringLiteral("~own") + aside.mid(at + 4);
  const QString folder = folderOf(own);
  return folder + QStringLiteral("/.") + nameOf(own);
}
QString plainStagedPath(const QString& hostTarget) {
  return folderOf(hostTarget) + QStringLiteral("/.") + nameOf(hostTarget) + QStringLiteral("~new");
}

QString stagedPath(const QString& hostTarget, Staging staging) {
  switch (staging) {
  case Staging::OwnName:
    return ownNamePath(hostTarget);
  case Staging::PlainFile:
    return plainStagedPath(hostTarget);
  case Staging::Aside:
    break;
  }
  return tableAsidePath(hostTarget);
}

// The files a replacement of the table writes before its intent record, by
// where it stages its new version.
QStringList stagingFiles(const QString& hostTable, Staging staging) {
  switch (staging) {
  case Staging::OwnName:
    return QStringList{ownRecordPath(hostTable) + QStringLiteral(".tmp"),
                       ownMarkPath(hostTable) + QStringLiteral(".tmp")} +
           withMemoNames(ownNamePath(hostTable));
  case Staging::PlainFile:
    return {plainStagedPath(hostTable)};
  case Staging::Aside:
    break;
  }
  return QStringList{intentPath(hostTable) + QStringLiteral(".tmp"),
                     groupMarkPath(hostTable) + QStringLiteral(".tmp")} +
         withMemoNames(tableAsidePath(hostTable));
}

// All of them: what settling removes of a version that never committed.
QStringList asideFiles(const QString& hostTable) {
  return stagingFiles(hostTable, Staging::Aside) + stagingFiles(hostTable, Staging::OwnName) +
         stagingFiles(hostTable, Staging::PlainFile);
}

// Finishes a replacement whose record does not read, from the names every
// replacement uses: the new memo file, then the new table, each when it is
// there; an old memo file goes when the new table has no memo fields. When
// neither is there, the renames were made and only the record is left. A
// record of its own (`record`) names the version staged under the hidden name.
void finishByNames(const QString& table, const QString& record) {
  // A file that is no table has its one staged file.
  if (const QString plain = plainStagedPath(table); exists(plain) && record.isEmpty()) {
    renameOver(plain, table);
    syncFolder(folderOf(table));
    removeIntent(table);
    return;
  }
  const QString aside = !record.isEmpty()                                              ? ownNamePath(table)
                        : exists(tableAsidePath(table)) || !exists(ownNamePath(table)) ? tableAsidePath(table)
                                                                                       : ownNamePath(table);
  const QString asideMemo = existingMemoPath(aside);
  const bool memoThere = exists(asideMemo);
  const bool tableThere = exists(aside);
  if (memoThere) renameOver(asideMemo, existingMemoPath(table));
  if (tableThere) renameOver(aside, table);
  if ((memoThere || tableThere) && hasMemoFields(table) == false) removeIfThere(existingMemoPath(table));
  syncFolder(folderOf(table));
  removeIntent(table, record);
}

void finishRecorded(const QString& table, const Intent& intent, const QString& record = QString()) {
  if (intent.whole)
    finish(table, intent.steps, record);
  else
    finishByNames(table, record);
}

// Gives up the save left waiting on a table that a committed group replaces
// under its own hidden name: its record and the version beside it go (see
// discardReplacement). Throws platform::Error naming the record when it stays.
void giveUpWaiting(const QString& table) {
  for (const QString& path : stagingFiles(table, Staging::Aside))
    removeIfThere(path);
  removeIfThere(intentPath(table));
  if (exists(intentPath(table)))
    throw tableError(table, QStringLiteral("не удаётся удалить \"%1\"").arg(shownPath(intentPath(table))));
}

struct GroupMark {
  QString token;
  QStringList tables; // host paths
};

QByteArray groupMarkText(const QString& mark, const QString& token, const QStringList& tables) {
  QByteArray text = kGroupHeader + '\n' + "token\t" + token.toUtf8() + '\n';
  for (const QString& table : tables) {
    const QString relative = relativeTo(folderOf(mark), table);
    if (!validPath(relative))
      throw tableError(table, QStringLiteral("имя файла \"%1\" не годится для замены").arg(shownPath(table)));
    text += "table\t" + relative.toUtf8() + '\n';
  }
  return text + kIntentEnd + '\n';
}

// The mark is only ever put in place whole, so one that does not read was
// damaged by other hands: it comes back empty. One that cannot be opened is
// an error that touches nothing.
std::optional<GroupMark> readGroupMark(const QString& mark) {
  QFile file(mark);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Не удаётся прочитать \"%1\": %2").arg(shownPath(mark), file.errorString()));
  const QList<QByteArray> lines = file.readAll().split('\n');
  if (lines.size() < 4 || lines.first() != kGroupHeader || !lines[1].startsWith("token\t") ||
      lines[lines.size() - 2] != kIntentEnd || !lines.last().isEmpty())
    return std::nullopt;
  GroupMark result;
  result.token = QString::fromUtf8(lines[1].mid(6));
  if (result.token.isEmpty()) return std::nullopt;
  for (qsizetype i = 2; i < lines.size() - 2; ++i) {
    if (!lines[i].startsWith("table\t") || lines[i].size() == 6) return std::nullopt;
    result.tables << resolvedFrom(folderOf(mark), QString::fromUtf8(lines[i].mid(6)));
  }
  return result;
}

// The group's first table, after which its mark is named (ownMarkPath too).
QString markedTable(const QString& mark) {
  const QString table = mark.chopped(int(QStringLiteral("~group").size()));
  const QString name = nameOf(table);
  if (!name.startsWith(QLatin1Char('.')) || name.size() < 2) return table;
  return folderOf(table) + QLatin1Char('/') + name.mid(1);
}

// What would stop the renames a whole record asks (those not made yet) or,
// over a save left waiting, the removal of that save's record, as far as
// can be told before trying; each named with its file and the obstacle.
QStringList obstaclesTo(const QString& table, const Intent& intent, bool overWaiting) {
  QStringList paths;
  if (overWaiting && exists(intentPath(table))) paths << intentPath(table);
  for (const Step& s : intent.steps)
    if (!s.from.isEmpty() && exists(folderOf(table) + QLatin1Char('/') + s.from))
      paths << folderOf(table) + QLatin1Char('/') + s.from << folderOf(table) + QLatin1Char('/') + s.to;
  if (paths.isEmpty()) return {};
  QStringList found;
  if (const QString obstacle = folderObstacle(folderOf(table)); !obstacle.isEmpty())
    found << QStringLiteral("не удаётся заменить файлы в папке \"%1\": %2")
                 .arg(shownPath(folderOf(table)), obstacle);
  for (const QString& path : paths)
    if (const QString obstacle = replaceObstacle(path); !obstacle.isEmpty())
      found << QStringLiteral("не удаётся заменить файл \"%1\": %2").arg(shownPath(path), obstacle);
  return found;
}

// The obstacles found across the tables of one step, refused together.
class Obstacles {
public:
  void add(const QString& table, const QStringList& found) {
    if (found_.isEmpty() && !found.isEmpty()) first_ = table;
    found_ << found;
  }
  // Throws, naming every obstacle together (a folder in the way of several
  // tables once) and carrying the table the first concerns, when any was
  // found.
  void refuse() {
    found_.removeDuplicates();
    if (found_.isEmpty()) return;
    QString message = found_.join(QStringLiteral("; "));
    message[0] = message[0].toUpper();
    throw ReplacementError(message, first_);
  }

private:
  QStringList found_;
  QString first_;
};

// What would stop the renames of a replacement about to be committed, found
// before its record is written: once committed, a rename that fails would
// leave the change waiting for the next open instead of refusing it.
QStringList obstaclesBeforeCommit(const QString& table, const std::vector<Step>& steps) {
  Intent planned;
  planned.whole = true;
  planned.steps = steps;
  return obstaclesTo(table, planned, false);
}

// Finishes the tables of a committed group whose records name this commit,
// the group's first table last: its record goes only once no other record of
// the group is left (see settleTable). Every table's record is read, and
// what would stop its renames looked for, before the first is finished: the
// obstacles are named together, and nothing is finished while one stands.
void finishTables(QStringList tables, const QString& mark, const QString& token) {
  const QString first = keyOf(markedTable(mark));
  std::stable_partition(tables.begin(), tables.end(), [&](const QString& t) { return t != first; });
  // A record that does not read, of a table of the group, belongs to this
  // commit.
  const auto ours = [&](const Intent& intent) {
    return intent.group.token == token || (!intent.whole && intent.group.token.isEmpty());
  };
  struct Left {
    QString table;
    QString record; // the table's own record (over a save left waiting), or empty
    Intent intent;
  };
  std::vector<Left> left;
  Obstacles obstacles;
  for (const QString& table : tables) {
    // Replaced over a save left waiting: the save goes first, and the record
    // of this commit stays until it is gone, so that the save never runs
    // over what the group put in place.
    if (const QString own = ownRecordPath(table); exists(own)) {
      Intent intent = readIntent(table, own);
      if (ours(intent)) {
        obstacles.add(table, obstaclesTo(table, intent, true));
        left.push_back({table, own, std::move(intent)});
        continue; // the waiting save's record goes with it
      }
    }
    if (!exists(intentPath(table))) continue; // finished before
    Intent intent = readIntent(table);
    if (!ours(intent)) continue;
    obstacles.add(table, obstaclesTo(table, intent, false));
    left.push_back({table, QString(), std::move(intent)});
  }
  obstacles.refuse();
  for (const Left& l : left) {
    if (!l.record.isEmpty()) giveUpWaiting(l.table);
    finishRecorded(l.table, l.intent, l.record);
  }
}

// A group whose mark is in place was committed: every table of it whose
// record still names this commit is finished, then the mark goes. A mark that
// does not read still proves the commit, but names neither the tables nor the
// commit: the record of a table of the group (`from`, of `fromTable`, when
// settling one) does. Without the tables the mark goes only when no record of
// its group is left, which is so when its first table has none.
void finishGroup(const QString& mark, const Intent* from = nullptr, const QString& fromTable = QString()) {
  const std::optional<GroupMark> group = readGroupMark(mark);
  QStringList tables = group ? group->tables : from ? from->members : QStringList();
  if (from && !tables.contains(keyOf(fromTable))) tables.prepend(keyOf(fromTable));
  finishTables(tables, mark, group ? group->token : from ? from->group.token : QString());
  if (!group && ((from && from->members.isEmpty()) || exists(intentPath(markedTable(mark))) ||
                 exists(ownRecordPath(markedTable(mark)))))
    return; // a record of the group may still need the mark
  removeIfThere(mark);
  syncFolder(folderOf(mark));
}

// The token of the mark a record names: nothing when it is not there, and
// the record's own when the mark does not read (it is in place, so the group
// committed).
QString markToken(const QString& mark, const QString& recorded) {
  if (!exists(mark)) return QString();
  const std::optional<GroupMark> group = readGroupMark(mark);
  return group ? group->token : recorded;
}

// Flushes a new file of a replacement to the disk.
void flushNewFile(const QString& file) {
  syncFile(file);
  fileSynced(file);
}

// Flushes a new memo file and its table side by side, so that the disk takes
// them together; a failure of either is thrown once both are done.
void syncPair(const QString& memo, const QString& table) {
  std::future<void> memoFlushed;
  try {
    memoFlushed = std::async(std::launch::async, [memo] { flushNewFile(memo); });
  } catch (const std::system_error&) {
    flushNewFile(memo); // no thread to spare: flushed here, one after the other
  }
  std::exception_ptr tableFailure;
  try {
    flushNewFile(table);
  } catch (...) {
    tableFailure = std::current_exception();
  }
  if (memoFlushed.valid()) memoFlushed.get();
  if (tableFailure) std::rethrow_exception(tableFailure);
}

// The renames of a replacement, found and checked before any record binds
// the next open to them.
std::vector<Step> stepsOf(const QString& target, const QString& aside, Staging staging) {
  if (!exists(aside))
    throw tableError(target, QStringLiteral("нет новой версии \"%1\"").arg(shownPath(aside)));
  if (staging == Staging::PlainFile) {
    if (QFileInfo(target).isDir())
      throw tableError(target, QStringLiteral("на месте файла \"%1\" папка").arg(shownPath(target)));
    return {{nameOf(aside), nameOf(target)}};
  }
  const QString asideMemo = existingMemoPath(aside);
  const bool newMemo = exists(asideMemo);
  const QString targetMemo = existingMemoPath(target);
  // What a rename cannot replace is found before the record binds the next
  // open to finishing the renames.
  for (const QString& path : {target, targetMemo})
    if (QFileInfo(path).isDir())
      throw tableError(target, QStringLiteral("на месте файла \"%1\" папка").arg(shownPath(path)));
  // The memo file goes first, so that until the table's own rename the old
  // table is the one with pointers; the record makes the pair one step.
  std::vector<Step> steps;
  if (newMemo) steps.push_back({nameOf(asideMemo), nameOf(targetMemo)});
  steps.push_back({nameOf(aside), nameOf(target)});
  if (!newMemo && exists(targetMemo)) steps.push_back({QString(), nameOf(targetMemo)});
  return steps;
}

// The new files of a replacement: its memo file, when it has one, then its table.
QStringList newFilesOf(const QString& aside, Staging staging) {
  if (staging == Staging::PlainFile) return {aside};
  const QString asideMemo = existingMemoPath(aside);
  return exists(asideMemo) ? QStringList{asideMemo, aside} : QStringList{aside};
}

// The renames of a replacement (stepsOf), its new files flushed.
std::vector<Step> prepareSteps(const QString& target, const QString& aside, Staging staging) {
  std::vector<Step> steps = stepsOf(target, aside, staging);
  const QStringList files = newFilesOf(aside, staging);
  if (files.size() == 2)
    syncPair(files[0], files[1]);
  else
    flushNewFile(aside);
  return steps;
}

// Puts the new version of a replacement whose new files are on the disk in
// place of the target; `started` is set once the files belong to the step.
void replaceByRenames(const QString& target, const std::vector<Step>& steps, bool& started) {
  if (steps.size() == 1) {
    // No memo file, old or new: the one rename is a step that a crash cannot
    // split, so no record is needed (nor its flushes). Should it fail, the
    // old table stays and the new version goes with the replacement.
    runHook(ReplaceStep::BeforeRename, 0);
    renameOver(folderOf(target) + QLatin1Char('/') + steps.front().from, target);
    started = true;
    syncFolderOnceDone(folderOf(target));
    runHook(ReplaceStep::RenamesDone, -1);
    return;
  }
  Obstacles obstacles;
  obstacles.add(target, obstaclesBeforeCommit(target, steps));
  obstacles.refuse();
  writeIntent(target, steps);
  started = true;
  runHook(ReplaceStep::IntentWritten, -1);
  if (!applyCommitted(target, steps, 0)) throw ReplacementPending(target);
  runHook(ReplaceStep::RenamesDone, -1);
  removeIntent(target);
}

// Ends this process's replacement of a target: the target is no longer being
// built, and the staged files of a replacement that never started go.
void endReplacement(const QString& target, const QString& key, Staging staging, bool started) {
  {
    const QMutexLocker lock(&stateMutex);
    building().remove(key);
  }
  if (started) return;
  for (const QString& path : stagingFiles(target, staging))
    removeIfThere(path);
}

// The batch that the commits of this thread go to, when one lives.
thread_local ReplacementBatch* committingBatch = nullptr;

// Finishes the groups whose marks are named after the table.
void finishMarkedGroups(const QString& table) {
  for (const QString& mark : {groupMarkPath(table), ownMarkPath(table)})
    if (exists(mark)) finishGroup(mark);
}

// Settles the record of a replacement staged under the table's own hidden
// name: its group committed, the save left waiting goes and the group is
// finished; else the record and its staged files go, and the waiting save is
// as it was. A record that names no group does not tell: it is finished, as
// any record that does not read.
void settleOwnRecord(const QString& table) {
  const QString record = ownRecordPath(table);
  const Intent intent = readIntent(table, record);
  if (intent.group.token.isEmpty()) {
    giveUpWaiting(table);
    finishRecorded(table, intent, record);
    return;
  }
  const QString mark = resolvedFrom(folderOf(table), intent.group.mark);
  if (markToken(mark, intent.group.token) == intent.group.token) {
    finishGroup(mark, &intent, table);
    return;
  }
  for (const QString& path : withMemoNames(ownNamePath(table)))
    removeIfThere(path);
  removeIntent(table, record);
}

} // namespace

QString tableAsidePath(const QString& hostTable) {
  const qsizetype slash = hostTable.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = hostTable.lastIndexOf(QLatin1Char('.'));
  const qsizetype at = dot > slash + 1 ? dot : hostTable.size();
  return hostTable.left(at) + QStringLiteral("~new") + hostTable.mid(at);
}

void settleTable(const QString& hostTable) {
  if (isBuilding(keyOf(hostTable))) return;
  // A group's record over a save left waiting decides that save's fate first.
  if (exists(ownRecordPath(hostTable))) settleOwnRecord(hostTable);
  if (exists(intentPath(hostTable))) {
    // The new files were complete and flushed before the record was put in
    // place, whole or damaged since.
    const Intent intent = readIntent(hostTable);
    if (intent.group.token.isEmpty()) {
      finishRecorded(hostTable, intent);
      // A group committed from this table may have tables left to finish.
      finishMarkedGroups(hostTable);
      return;
    }
    // Replaced together with other tables: committed only when the group's
    // mark is in place, and then every table of the group is finished.
    const QString mark = resolvedFrom(folderOf(hostTable), intent.group.mark);
    if (markToken(mark, intent.group.token) == intent.group.token) {
      finishGroup(mark, &intent, hostTable);
      return;
    }
    // Never committed: the staged files go, then the record that names them.
    for (const QString& path : asideFiles(hostTable))
      removeIfThere(path);
    for (const Step& s : intent.steps)
      if (!s.from.isEmpty()) removeIfThere(folderOf(hostTable) + QLatin1Char('/') + s.from);
    removeIntent(hostTable);
    return;
  }
  // A group committed from this table whose own record is done may still
  // have tables to finish; its mark goes only once they are.
  finishMarkedGroups(hostTable);
  // A version that never reached its record. Only exact names are tried:
  // this runs at every open and must not list the folder.
  for (const QString& path : asideFiles(hostTable))
    removeIfThere(path);
}

void discardReplacement(const QString& hostTable) {
  for (const QString& path : stagingFiles(hostTable, Staging::Aside))
    removeIfThere(path);
  removeIntent(hostTable);
  if (exists(intentPath(hostTable)))
    throw tableError(hostTable,
                     QStringLiteral("не удаётся удалить \"%1\"").arg(shownPath(intentPath(hostTable))));
}

namespace {

// The table or memo file a staged table file stands for: "x~new.dbf" for
// "x.dbf" with `marker` "~new"; empty when the name is not one.
QString stagedTableName(const QString& name, QLatin1StringView marker) {
  const qsizetype dot = name.size() - 4;
  if (dot <= marker.size() || QStringView(name).mid(dot - marker.size(), marker.size()) != marker) return {};
  const QString extension = name.mid(dot);
  if (extension.compare(QStringLiteral(".dbf"), Qt::CaseInsensitive) != 0 &&
      extension.compare(QStringLiteral(".dbt"), Qt::CaseInsensitive) != 0)
    return {};
  return name.left(dot - marker.size()) + extension;
}

// The table a memo file name goes with ("x.dbt" and "X.DBT" with "x.dbf" and
// "X.DBF"); a table name as it is.
QString tableOfFile(const QString& name) {
  if (!name.endsWith(QStringLiteral(".dbt"), Qt::CaseInsensitive)) return name;
  return name.chopped(4) +
         (name.endsWith(QStringLiteral(".DBT")) ? QStringLiteral(".DBF") : QStringLiteral(".dbf"));
}

// The target a file of a folder belongs to, by the names replacements give
// (a record, a commit mark, a staged file); empty for any other.
QString targetNamed(QString name) {
  if (name.endsWith(QStringLiteral(".tmp"))) name.chop(4);
  for (const QString& mark : {QStringLiteral("~intent"), QStringLiteral("~group")})
    if (name.endsWith(mark) && name.size() > mark.size()) {
      name.chop(mark.size());
      // The record (and maybe the mark) of a replacement over a save left
      // waiting is hidden.
      if (name.startsWith(QLatin1Char('.')) && name.size() > 1) name.remove(0, 1);
      return name;
    }
  if (!name.startsWith(QLatin1Char('.'))) {
    // A table staged beside its target ("x~new.dbf", "x~new.dbt"), left by
    // a copy cut short.
    const QString staged = stagedTableName(name, QLatin1StringView("~new"));
    return staged.isEmpty() ? QString() : tableOfFile(staged);
  }
  name.remove(0, 1);
  if (name.endsWith(QStringLiteral("~new")) && name.size() > 4) return name.chopped(4);
  const qsizetype own = name.lastIndexOf(QStringLiteral("~own"));
  if (own <= 0) return QString();
  const QString extension = name.mid(own + 4);
  if (extension.compare(QStringLiteral(".dbt"), Qt::CaseInsensitive) == 0)
    return name.left(own) +
           (extension == QStringLiteral(".DBT") ? QStringLiteral(".DBF") : QStringLiteral(".dbf"));
  return extension.isEmpty() || extension.startsWith(QLatin1Char('.')) ? name.left(own) + extension
                                                                       : QString();
}

} // namespace

QStringList settleFolder(const QString& hostFolder) {
  const QDir folder(hostFolder);
  QStringList targets;
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    const QString target = targetNamed(name);
    if (!target.isEmpty() && !targets.contains(target)) targets << target;
  }
  QStringList unsettled;
  for (const QString& target : targets) {
    try {
      settleTable(folder.filePath(target));
    } catch (const Error& e) {
      unsettled << e.message();
    }
  }
  return unsettled;
}

namespace {

// Whether the entry opened with these flags refuses a change of its own or,
// a folder, of its entries (immutable or append-only); false when unknown.
bool refusesChange(const QString& hostPath, int openFlags) {
  const int fd =
      ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | openFlags);
  if (fd < 0) return false;
  int flags = 0;
  const bool read = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  return read && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

} // namespace

void settleFile(const QString& hostPath) {
  if (!exists(intentPath(hostPath)) && !exists(groupMarkPath(hostPath))) return;
  settleTable(hostPath);
}

QString stagedTarget(const QString& hostPath) {
  const QString name = nameOf(hostPath);
  QString target = stagedTableName(name, QLatin1StringView("~new"));
  if (target.isEmpty() && name.startsWith(QLatin1Char('.')))
    target = stagedTableName(name.mid(1), QLatin1StringView("~own"));
  if (target.isEmpty()) return hostPath;
  return hostPath.left(hostPath.size() - name.size()) + target;
}

QString replaceObstacle(const QString& hostPath) {
  struct stat st {};
  if (::lstat(QFile::encodeName(hostPath).constData(), &st) != 0) return QString();
  if (S_ISDIR(st.st_mode)) return QStringLiteral("на его месте папка");
  if (!S_ISREG(st.st_mode)) return QString();
  if (refusesChange(hostPath, O_NOFOLLOW)) return QStringLiteral("файл защищён от изменений");
  return QString();
}

QString folderObstacle(const QString& hostFolder) {
  const QByteArray path = QFile::encodeName(hostFolder);
  struct stat st {};
  if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return QStringLiteral("папки нет");
  if (refusesChange(hostFolder, O_DIRECTORY)) return QStringLiteral("папка защищена от изменений");
  // Also what no flag tells: a read-only drive, or no right to write there.
  if (::access(path.constData(), W_OK | X_OK) != 0) return QStringLiteral("папка недоступна для записи");
  return QString();
}

TableReplacement::TableReplacement(const QString& hostTarget, Staging staging)
    : target_(hostTarget), aside_(stagedPath(hostTarget, staging)), staging_(staging),
      key_(keyOf(hostTarget)) {
  if (staging == Staging::OwnName) {
    // The target keeps what it holds; only an earlier attempt's own copy
    // goes, once a record of it is settled (a committed one is finished).
    if (exists(ownRecordPath(target_))) settleOwnRecord(target_);
    // The waiting replacement's record goes past the commit's mark: what
    // would keep it there is found now, before anything changes.
    if (const QString obstacle = replaceObstacle(intentPath(target_)); !obstacle.isEmpty())
      throw tableError(
          target_,
          QStringLiteral("не удаётся удалить \"%1\" (%2)").arg(shownPath(intentPath(target_)), obstacle));
    for (const QString& path : stagingFiles(target_, staging))
      removeIfThere(path);
  } else {
    settleTable(target_);
  }
  const QMutexLocker lock(&stateMutex);
  if (building().contains(key_)) throw tableError(target_, QStringLiteral("таблица уже перестраивается"));
  building().insert(key_);
}

TableReplacement::~TableReplacement() {
  if (!handedOver_) endReplacement(target_, key_, staging_, started_);
}

void TableReplacement::commit() {
  if (started_ || handedOver_) return;
  if (committingBatch) {
    committingBatch->take(*this);
    return;
  }
  replaceByRenames(target_, prepareSteps(target_, aside_, staging_), started_);
}

void commitTogether(const std::vector<TableReplacement*>& given) {
  const bool overWaiting = std::any_of(
      given.begin(), given.end(), [](const TableReplacement* r) { return r->staging_ == Staging::OwnName; });
  if (given.size() == 1 && !overWaiting) given.front()->commit();
  if (given.size() < 1 || (given.size() == 1 && !overWaiting)) return;
  // The mark is named after a table of the group whose name no other group's
  // mark holds: a save left waiting may still need the mark of its own group.
  // That table goes first.
  // (Anything else at the name is an obstacle that the mark's write names.)
  std::vector<TableReplacement*> group = given;
  QString mark;
  auto marked = std::find_if(group.begin(), group.end(),
                             [](const TableReplacement* r) { return !isFile(groupMarkPath(r->target_)); });
  if (marked != group.end()) {
    mark = groupMarkPath((*marked)->target_);
  } else {
    marked = std::find_if(group.begin(), group.end(), [](const TableReplacement* r) {
      return r->staging_ == Staging::OwnName && !isFile(ownMarkPath(r->target_));
    });
    if (marked == group.end())
      throw tableError(group.front()->target_, QStringLiteral("не завершена предыдущая замена (\"%1\")")
                                                   .arg(shownPath(groupMarkPath(group.front()->target_))));
    mark = ownMarkPath((*marked)->target_);
  }
  std::rotate(group.begin(), marked, marked + 1);
  std::vector<std::vector<Step>> steps;
  QStringList tables;
  for (TableReplacement* r : group) {
    if (r->started_) throw tableError(r->target_, QStringLiteral("замена уже выполнена"));
    steps.push_back(prepareSteps(r->target_, r->aside_, r->staging_));
    tables << r->key_;
  }
  Obstacles obstacles;
  for (size_t i = 0; i < group.size(); ++i)
    obstacles.add(group[i]->target_, obstaclesBeforeCommit(group[i]->target_, steps[i]));
  obstacles.refuse();
  // Where each record goes: over a save left waiting, beside that save's own.
  const auto recordOf = [&](size_t i) {
    return group[i]->staging_ == Staging::OwnName ? ownRecordPath(group[i]->target_) : QString();
  };
  const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Until the mark is in place the group is not committed: a failure removes
  // the records written, and the replacements remove their aside files.
  size_t written = 0;
  try {
    const QByteArray markText = groupMarkText(mark, token, tables);
    for (; written < group.size(); ++written) {
      const QString& target = group[written]->target_;
      writeIntent(target, steps[written], {relativeTo(folderOf(target), mark), token}, tables,
                  recordOf(written));
      runHook(ReplaceStep::IntentWritten, int(written));
    }
    QString why;
    if (!writeWhole(mark, markText, why))
      throw tableError(group.front()->target_, QStringLiteral("не удаётся начать замену (%1)").arg(why));
  } catch (...) {
    for (size_t i = 0; i <= written && i < group.size(); ++i) {
      try {
        removeIntent(group[i]->target_, recordOf(i));
      } catch (const Error&) {
        // the failure that stopped the commit is the one to tell
      }
    }
    throw;
  }
  // Committed: from here on the next open finishes whatever is left undone.
  for (TableReplacement* r : group)
    r->started_ = true;
  runHook(ReplaceStep::GroupMarked, -1);
  // A save left waiting goes before the table is put in place; one that
  // cannot go keeps the table and its record as they are, for its next open.
  std::vector<bool> renamed;
  for (size_t i = 0; i < group.size(); ++i) {
    bool givenUp = true;
    if (group[i]->staging_ == Staging::OwnName) {
      try {
        giveUpWaiting(group[i]->target_);
        runHook(ReplaceStep::SaveGivenUp, int(i));
      } catch (const Error&) {
        givenUp = false;
      }
    }
    renamed.push_back(givenUp);
  }
  // A table whose renames fail keeps its record, and the mark stays with it,
  // so that its next open (or that of the first table) finishes it. So does
  // one whose folder's flush fails: its renames are made but not confirmed,
  // and its next open flushes again. The other tables still go in place: the
  // group is committed, and the running program works on its new versions.
  std::optional<FolderFlushError> unconfirmed; // the first flush that failed
  int firstRename = 0;
  for (size_t i = 0; i < group.size(); ++i) {
    if (renamed[i]) {
      try {
        renamed[i] = applyCommitted(group[i]->target_, steps[i], firstRename);
      } catch (const FolderFlushError& e) {
        renamed[i] = false;
        if (!unconfirmed) unconfirmed.emplace(e);
      }
    }
    firstRename += renameCount(steps[i]);
  }
  runHook(ReplaceStep::RenamesDone, -1);
  // The first table's record goes last, and stays while another is left:
  // without it no record of the group is left, so that a mark that no longer
  // reads can then go (finishGroup).
  auto left = std::find(renamed.begin(), renamed.end(), false);
  if (left != renamed.end()) renamed.front() = false;
  for (size_t i = group.size(); i-- > 0;) {
    if (!renamed[i]) continue;
    try {
      removeIntent(group[i]->target_, recordOf(i));
    } catch (const FolderFlushError& e) {
      // The record is gone but not confirmed: the ones before it, the first
      // table's among them, stay with the mark for the next open.
      if (!unconfirmed) unconfirmed.emplace(e);
      if (left == renamed.end()) left = renamed.begin();
      break;
    }
    runHook(ReplaceStep::IntentRemoved, int(i));
  }
  if (left != renamed.end()) {
    const TableReplacement* pending = group[size_t(left - renamed.begin())];
    const bool plainFile = pending->staging_ == Staging::PlainFile;
    if (unconfirmed) throw ReplacementUnconfirmed(*unconfirmed, pending->target_, plainFile);
    throw ReplacementPending(pending->target_, plainFile);
  }
  removeIfThere(mark);
  try {
    syncFolderOnceDone(folderOf(mark));
  } catch (const FolderFlushError& e) {
    throw ReplacementUnconfirmed(e, QString(), false);
  }
}

DeferredFolderSyncs::DeferredFolderSyncs() {
  const QMutexLocker lock(&stateMutex);
  ++deferringScopes();
}

DeferredFolderSyncs::~DeferredFolderSyncs() {
  try {
    finish();
  } catch (const Error&) {
    // the command stops on an error of its own
  }
}

void DeferredFolderSyncs::finish() {
  if (finished_) return;
  finished_ = true;
  QSet<QString> folders;
  {
    const QMutexLocker lock(&stateMutex);
    if (--deferringScopes() > 0) return;
    folders.swap(deferredFolders());
  }
  if (!folders.isEmpty()) flushFoldersOnce(folders);
}

FolderSyncHook setFolderSyncHook(FolderSyncHook hook) {
  const QMutexLocker lock(&stateMutex);
  FolderSyncHook before = std::move(folderSyncHook());
  folderSyncHook() = std::move(hook);
  return before;
}

ReplacementPending::ReplacementPending(const QString& hostPath, bool plainFile)
    : Error((plainFile ? QStringLiteral("Изменения записаны; замена файла %1 будет завершена при следующем "
                                        "обращении к нему")
                       : QStringLiteral("Изменения записаны; замена таблицы %1 будет завершена при следующем "
                                        "её открытии"))
                .arg(shownPath(hostPath))) {}

namespace {

// The message of ReplacementUnconfirmed.
QString unconfirmedText(const QString& folder, int error, const QString& pending, bool plainFile) {
  const QString text = QStringLiteral("Изменения внесены, но диск сообщил об ошибке при их записи: %1 (%2)")
                           .arg(shownPath(folder), QString::fromLocal8Bit(std::strerror(error)));
  if (pending.isEmpty()) return text;
  return text + (plainFile
                     ? QStringLiteral(". Замена файла %1 будет завершена при следующем обращении к нему")
                     : QStringLiteral(". Замена таблицы %1 будет завершена при следующем её открытии"))
                    .arg(shownPath(pending));
}

} // namespace

ReplacementUnconfirmed::ReplacementUnconfirmed(const FolderFlushError& flush, const QString& pendingPath,
                                               bool plainFile)
    : ReplacementPending(Told{unconfirmedText(flush.folder(), flush.error(), pendingPath, plainFile)}) {}

ReplaceHook setReplaceHook(ReplaceHook hook) {
  const QMutexLocker lock(&stateMutex);
  ReplaceHook before = std::move(installedHook());
  installedHook() = std::move(hook);
  return before;
}

// A replacement handed over by its commit(): its target is still being built
// until the batch puts it in place or gives it up.
struct ReplacementBatch::Held {
  QString target;
  QString key;
  Staging staging = Staging::Aside;
  std::function<void(bool& started)> putInPlace; // its renames (replaceByRenames)
  std::vector<std::size_t> flushes;              // of its new files, in the batch's group
  bool started = false;
  ~Held() { endReplacement(target, key, staging, started); }
};

struct ReplacementBatch::Impl {
  std::vector<std::unique_ptr<Held>> held;
  FlushGroup flushes;
  std::unique_ptr<DeferredFolderSyncs> flushedOnce = std::make_unique<DeferredFolderSyncs>();
  ReplacementBatch* outer = nullptr;
  bool finished = false;
};

ReplacementBatch::ReplacementBatch() : d(std::make_unique<Impl>()) {
  d->outer = committingBatch;
  committingBatch = this;
}

ReplacementBatch::~ReplacementBatch() {
  try {
    finish();
  } catch (...) {
    // the command stops on an error of its own; the table that failed here
    // stays as it was, or is finished by its next open
  }
}

void ReplacementBatch::take(TableReplacement& replacement) {
  const QString& target = replacement.target_;
  auto held = std::make_unique<Held>();
  held->putInPlace = [target, steps = stepsOf(target, replacement.aside_, replacement.staging_)](
                         bool& started) { replaceByRenames(target, steps, started); };
  held->target = target;
  held->key = replacement.key_;
  held->staging = replacement.staging_;
  replacement.handedOver_ = true;
  // The new files are complete: their flushes start now, beside whatever
  // the thread does next.
  for (const QString& file : newFilesOf(replacement.aside_, replacement.staging_))
    held->flushes.push_back(d->flushes.start([file] { flushNewFile(file); }));
  d->held.push_back(std::move(held));
}

void ReplacementBatch::finish() {
  if (d->finished) return;
  d->finished = true;
  committingBatch = d->outer;
  // Destroyed last: the folders are flushed once the tables are in place,
  // or given up.
  const std::unique_ptr<DeferredFolderSyncs> flushedOnce = std::move(d->flushedOnce);
  std::vector<std::unique_ptr<Held>> held;
  held.swap(d->held);
  // Every new file is on the disk, or failed to get there, before the first
  // table is put in place.
  std::vector<std::exception_ptr> failures(held.size());
  for (std::size_t i = 0; i < held.size(); ++i)
    for (const std::size_t flush : held[i]->flushes) {
      try {
        d->flushes.wait(flush);
      } catch (...) {
        if (!failures[i]) failures[i] = std::current_exception();
      }
    }
  // As their commits would have, one after the other; should one fail, the
  // tables after it stay as they were and their new versions go.
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (failures[i]) std::rethrow_exception(failures[i]);
    held[i]->putInPlace(held[i]->started);
  }
  held.clear();
  flushedOnce->finish();
}

} // namespace platform
