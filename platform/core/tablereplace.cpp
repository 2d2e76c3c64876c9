// The one replacement step of whole tables: intent record, renames, and the
// settling of an interrupted replacement when the table is next used.
#include "platform/core/tablereplace.h"

#include "platform/core/dbfinternal.h"
#include "platform/core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

using namespace dbfdetail;

namespace {

// The record: this header, one line per step, then the end mark. A record
// without its end mark was cut short and is not trusted.
const QByteArray kIntentHeader = QByteArrayLiteral("table replacement");
const QByteArray kIntentEnd = QByteArrayLiteral("end");

QMutex stateMutex;
QSet<QString>& building() { // targets whose replacement this process is building
  static QSet<QString> targets;
  return targets;
}
ReplaceHook& installedHook() {
  static ReplaceHook hook;
  return hook;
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

Error tableError(const QString& table, const QString& what) {
  return Error(QStringLiteral("Таблица \"%1\": %2").arg(table, what));
}

bool exists(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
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

// Makes the renames and removals in a folder durable.
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd); // some file systems cannot flush a folder; the renames stand all the same
  ::close(fd);
}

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

void writeIntent(const QString& table, const std::vector<Step>& steps) {
  QByteArray text = kIntentHeader + '\n';
  for (const Step& s : steps) {
    if (!validName(s.from) || !validName(s.to))
      throw tableError(table, QStringLiteral("имя файла \"%1\" не годится для замены").arg(s.to));
    text += (s.from.isEmpty() ? QByteArrayLiteral("remove\t") : "rename\t" + s.from.toUtf8() + '\t') +
            s.to.toUtf8() + '\n';
  }
  text += kIntentEnd + '\n';
  const QString path = intentPath(table);
  const QString temp = path + QStringLiteral(".tmp");
  const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw tableError(table, QStringLiteral("не удаётся начать замену (%1)").arg(errnoText()));
  const bool ok = pwriteAll(fd, text.constData(), size_t(text.size()), 0) && ::fsync(fd) == 0;
  const QString why = errnoText();
  ::close(fd);
  if (!ok) {
    removeIfThere(temp);
    throw tableError(table, QStringLiteral("не удаётся начать замену (%1)").arg(why));
  }
  renameOver(temp, path);
  syncFolder(folderOf(table));
}

std::vector<Step> readIntent(const QString& table) {
  const QString path = intentPath(table);
  auto damaged = [&] {
    return tableError(table, QStringLiteral("запись о незавершённой замене \"%1\" повреждена").arg(path));
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw tableError(table, QStringLiteral("не удаётся прочитать \"%1\": %2").arg(path, file.errorString()));
  const QList<QByteArray> lines = file.readAll().split('\n');
  // Header, steps, end mark and the empty text after the last line end.
  if (lines.size() < 3 || lines.first() != kIntentHeader || lines[lines.size() - 2] != kIntentEnd ||
      !lines.last().isEmpty())
    throw damaged();
  std::vector<Step> steps;
  for (qsizetype i = 1; i < lines.size() - 2; ++i) {
    const QList<QByteArray> parts = lines[i].split('\t');
    Step s;
    if (parts.size() == 3 && parts[0] == "rename" && !parts[1].isEmpty())
      s = {QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2])};
    else if (parts.size() == 2 && parts[0] == "remove")
      s = {QString(), QString::fromUtf8(parts[1])};
    else
      throw damaged();
    if (s.to.isEmpty() || !validName(s.from) || !validName(s.to)) throw damaged();
    steps.push_back(s);
  }
  return steps;
}

// Carries out the steps; a rename whose new file is gone was made before.
void finish(const QString& table, const std::vector<Step>& steps, bool hooked) {
  const QString folder = folderOf(table);
  int rename = 0;
  for (const Step& s : steps) {
    const QString to = folder + QLatin1Char('/') + s.to;
    if (s.from.isEmpty()) {
      removeIfThere(to);
      continue;
    }
    if (hooked) runHook(ReplaceStep::BeforeRename, rename++);
    const QString from = folder + QLatin1Char('/') + s.from;
    if (exists(from)) renameOver(from, to);
  }
  syncFolder(folder);
  if (hooked) runHook(ReplaceStep::RenamesDone, -1);
  removeIfThere(intentPath(table));
  syncFolder(folder);
}

// The files a replacement of the table writes before its intent record.
QStringList asideFiles(const QString& hostTable) {
  const QString aside = tableAsidePath(hostTable);
  const QString stem = memoPathFor(aside).chopped(4);
  return {intentPath(hostTable) + QStringLiteral(".tmp"), aside, stem + QStringLiteral(".dbt"),
          stem + QStringLiteral(".DBT")};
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
  if (exists(intentPath(hostTable))) {
    // The new files were complete and flushed before the record was written.
    finish(hostTable, readIntent(hostTable), false);
    return;
  }
  // A version that never reached its record. Only exact names are tried:
  // this runs at every open and must not list the folder.
  for (const QString& path : asideFiles(hostTable))
    removeIfThere(path);
}

TableReplacement::TableReplacement(const QString& hostTarget)
    : target_(hostTarget), aside_(tableAsidePath(hostTarget)), key_(keyOf(hostTarget)) {
  settleTable(target_);
  const QMutexLocker lock(&stateMutex);
  if (building().contains(key_)) throw tableError(target_, QStringLiteral("таблица уже перестраивается"));
  building().insert(key_);
}

TableReplacement::~TableReplacement() {
  {
    const QMutexLocker lock(&stateMutex);
    building().remove(key_);
  }
  if (started_) return;
  for (const QString& path : asideFiles(target_))
    removeIfThere(path);
}

void TableReplacement::commit() {
  if (started_) return;
  if (!exists(aside_)) throw tableError(target_, QStringLiteral("нет новой версии \"%1\"").arg(aside_));
  const QString asideMemo = existingMemoPath(aside_);
  const bool newMemo = exists(asideMemo);
  const QString targetMemo = existingMemoPath(target_);
  // What a rename cannot replace is found before the record binds the next
  // open to finishing the renames.
  for (const QString& path : {target_, targetMemo})
    if (QFileInfo(path).isDir())
      throw tableError(target_, QStringLiteral("на месте файла \"%1\" папка").arg(path));
  // The memo file goes first, so that until the table's own rename the old
  // table is the one with pointers; the record makes the pair one step.
  std::vector<Step> steps;
  if (newMemo) steps.push_back({nameOf(asideMemo), nameOf(targetMemo)});
  steps.push_back({nameOf(aside_), nameOf(target_)});
  if (!newMemo && exists(targetMemo)) steps.push_back({QString(), nameOf(targetMemo)});
  if (newMemo) syncFile(asideMemo);
  syncFile(aside_);
  writeIntent(target_, steps);
  started_ = true;
  runHook(ReplaceStep::IntentWritten, -1);
  finish(target_, steps, true);
}

ReplaceHook setReplaceHook(ReplaceHook hook) {
  const QMutexLocker lock(&stateMutex);
  ReplaceHook before = std::move(installedHook());
  installedHook() = std::move(hook);
  return before;
}

} // namespace platform
