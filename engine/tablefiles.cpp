#include "engine/tablefiles.h"

#include "platform/core/asidefile.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"

namespace files = platform::files;

namespace tablefiles {

namespace {

// `shownTo` is the name the error gives for the copy: the table the operator
// knows, not the file beside it.
void copyOrThrow(const QString& from, const QString& to, const QString& shownTo) {
  QString why;
  if (!files::copyFile(from, to, &why)) throw platform::Error(files::copyFailureText(from, shownTo, why));
}

// A table and its memo file, when it has one, copied to `to`. The memo file
// goes first: where `to` is the table itself, a crash between the two leaves
// no table that lacks it.
void copyWithMemo(const QString& from, const QString& to, const QString& shownTo) {
  const QString memo = memoOf(from);
  if (files::fileExists(memo)) copyOrThrow(memo, memoOf(to), memoOf(shownTo));
  copyOrThrow(from, to, shownTo);
}

// A file copied to the aside name of a replacement, written straight in and
// not flushed: the replacement flushes the new version once, whole, before it
// puts it in place, and removes it should anything fail before.
void copyAsideOrThrow(const QString& from, const QString& to, const QString& shownTo) {
  QString why;
  if (!files::copyFileUnflushed(from, to, &why))
    throw platform::Error(files::copyFailureText(from, shownTo, why));
}

// copyWithMemo into the aside files of a replacement.
void copyAsideWithMemo(const QString& from, const QString& aside, const QString& shownTo) {
  const QString memo = memoOf(from);
  if (files::fileExists(memo)) copyAsideOrThrow(memo, memoOf(aside), memoOf(shownTo));
  copyAsideOrThrow(from, aside, shownTo);
}

// A replacement of a table given by its Windows path, and the Windows path of
// the file beside it that the new version goes into.
std::unique_ptr<platform::TableReplacement>
replacementOf(const QString& targetPath, QString& asidePath,
              platform::Staging staging = platform::Staging::Aside) {
  auto replacement = std::make_unique<platform::TableReplacement>(platform::toHostPath(targetPath), staging);
  asidePath = platform::toWinPath(replacement->asidePath());
  if (asidePath.isEmpty())
    throw platform::Error(QStringLiteral("Не удалось заменить таблицу %1").arg(targetPath));
  return replacement;
}

// A replacement of the target whose aside files are a copy of the template.
std::unique_ptr<platform::TableReplacement> templateAside(const QString& templatePath,
                                                          const QString& targetPath, QString& asidePath) {
  auto replacement = replacementOf(targetPath, asidePath);
  requireTemplate(templatePath);
  copyAsideWithMemo(templatePath, asidePath, targetPath);
  return replacement;
}

} // namespace

QString memoOf(const QString& tablePath) {
  const qsizetype dot = tablePath.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = tablePath.lastIndexOf(QLatin1Char('\\'));
  const QString stem = dot > slash ? tablePath.left(dot) : tablePath;
  return stem + QStringLiteral(".dbt");
}

QStringList plainFiles(const QString& folder) {
  if (!platform::hasDriveRoot(folder) || !files::dirExists(folder)) return {};
  QStringList names = files::listFiles(folder);
  // Nor a file that a write stopped before its rename left beside its target.
  names.removeIf(
      [](const QString& name) { return name.startsWith(QLatin1Char('.')) || platform::isAsideName(name); });
  return names;
}

QStringList removeTableFiles(const QString& tablePath) {
  const QString memo = memoOf(tablePath);
  files::removeFile(tablePath);
  if (files::fileExists(tablePath))
    return files::fileExists(memo) ? QStringList{tablePath, memo} : QStringList{tablePath};
  files::removeFile(memo);
  return files::fileExists(memo) ? QStringList{memo} : QStringList{};
}

void requireTemplate(const QString& templatePath) {
  if (!files::fileExists(templatePath))
    throw platform::Error(QStringLiteral("Не найден шаблон таблицы %1").arg(templatePath));
}

void copyTemplateFiles(const QString& templatePath, const QString& targetPath) {
  requireTemplate(templatePath);
  copyWithMemo(templatePath, targetPath, targetPath);
}

void copyTable(const QString& fromPath, const QString& toPath) {
  StagedCopy copy(fromPath, toPath);
  copy.commit();
}

RebuiltTable::RebuiltTable(const QString& templatePath, const QString& targetPath) {
  QString aside;
  replacement_ = templateAside(templatePath, targetPath, aside);
  // Should this fail, the members go in reverse order: the table is closed,
  // then the replacement removes the copy.
  table_ = std::make_unique<platform::Table>(aside);
  table_->open();
  // Nobody reads the copy until it is in place: its rows go in in bulk.
  table_->beginBulkAppend();
}

RebuiltTable::~RebuiltTable() {
  table_.reset(); // closed before the replacement removes its copy
}

void RebuiltTable::commit() {
  table_->close();
  table_.reset();
  replacement_->commit();
}

void commitTogether(const std::vector<RebuiltTable*>& tables) {
  std::vector<platform::TableReplacement*> group;
  for (RebuiltTable* rebuilt : tables) {
    rebuilt->table_->close();
    rebuilt->table_.reset();
    group.push_back(rebuilt->replacement_.get());
  }
  platform::commitTogether(group);
}

RebuiltRecords::RebuiltRecords(const QString& templatePath, const QString& targetPath) {
  QString aside;
  replacement_ = templateAside(templatePath, targetPath, aside);
  table_ = std::make_unique<platform::DbfTable>(platform::toHostPath(aside), platform::DbfTable::ReadWrite);
  table_->beginBulkAppend();
}

RebuiltRecords::~RebuiltRecords() {
  table_.reset(); // closed before the replacement removes its copy
}

void RebuiltRecords::commit() {
  table_->endBulkAppend();
  table_.reset();
  replacement_->commit();
}

StagedCopy::StagedCopy(const QString& sourcePath, const QString& targetPath)
    : StagedCopy(sourcePath, targetPath, platform::Staging::Aside) {}

StagedCopy::StagedCopy(const QString& sourcePath, const QString& targetPath, platform::Staging staging) {
  QString aside;
  replacement_ = replacementOf(targetPath, aside, staging);
  // A source whose own replacement a crash cut short is whole again first.
  platform::settleTable(platform::toHostPath(sourcePath));
  if (staging == platform::Staging::PlainFile)
    copyAsideOrThrow(sourcePath, aside, targetPath);
  else
    copyAsideWithMemo(sourcePath, aside, targetPath);
}

StagedCopy::~StagedCopy() = default;

void StagedCopy::commit() {
  replacement_->commit();
}

void commitTogether(const std::vector<StagedCopy*>& copies) {
  std::vector<platform::TableReplacement*> group;
  for (StagedCopy* copy : copies)
    group.push_back(copy->replacement_.get());
  platform::commitTogether(group);
}

namespace {

bool endsWith(const QString& name, QLatin1StringView suffix) {
  return name.endsWith(suffix, Qt::CaseInsensitive);
}

// The table whose files a name of a folder may be ("plist" for "plist.dbt",
// "plist~new.dbf" or "plist.dbf~intent"), without its extension; nothing for
// any other file.
QString tableStemOf(QString name) {
  if (endsWith(name, QLatin1StringView(".tmp"))) name.chop(4);
  for (const QLatin1StringView mark : {QLatin1StringView("~intent"), QLatin1StringView("~group")})
    if (endsWith(name, mark)) {
      name.chop(mark.size());
      return endsWith(name, QLatin1StringView(".dbf")) ? name.chopped(4) : QString();
    }
  if (!endsWith(name, QLatin1StringView(".dbf")) && !endsWith(name, QLatin1StringView(".dbt")))
    return QString();
  name.chop(4);
  if (endsWith(name, QLatin1StringView("~new"))) name.chop(4);
  return name;
}

} // namespace

namespace {

// The names a folder copy takes, sorted: its tables (those a replacement
// left only beside them included, once settled), the memo files that go with
// them, the other files, and the names refused with their causes.
struct SortedNames {
  QStringList tables;
  QStringList memos; // the memo files named, each copied with its table
  QStringList plain;
  QStringList refused;
};

SortedNames sortNames(const QString& folder, const QStringList& names,
                      const std::function<QString(const QString& name)>& targetOf) {
  SortedNames sorted;
  QStringList memos;     // memo files, copied with their tables
  QStringList leftStems; // tables known only by what a replacement keeps beside them
  for (const QString& name : names) {
    const QString stem = tableStemOf(name);
    if (stem.isEmpty())
      sorted.plain << name;
    else if (name.compare(stem + QStringLiteral(".dbf"), Qt::CaseInsensitive) == 0)
      sorted.tables << name;
    else if (name.compare(stem + QStringLiteral(".dbt"), Qt::CaseInsensitive) == 0)
      memos << name;
    else if (!leftStems.contains(stem, Qt::CaseInsensitive))
      leftStems << stem;
  }
  // A table whose replacement put it in the folder for the first time is
  // there once it is settled.
  for (const QString& stem : leftStems) {
    const QString table = stem + QStringLiteral(".dbf");
    if (sorted.tables.contains(table, Qt::CaseInsensitive)) continue;
    try {
      platform::settleTable(platform::toHostPath(folder + table));
    } catch (const platform::Error&) {
      // copied below when it is there; its copy then gives the cause
    }
    if (files::fileExists(folder + table)) sorted.tables << table;
  }
  // A memo file without its table is copied only where it pairs with no
  // table: over a table's own it would give that table other texts.
  for (const QString& memo : memos) {
    const QString table = memo.chopped(4) + QStringLiteral(".dbf");
    if (sorted.tables.contains(table, Qt::CaseInsensitive))
      sorted.memos << memo;
    else if (files::fileExists(targetOf(memo) + table))
      sorted.refused
          << QStringLiteral("%1 (в копии нет таблицы %2, к которой он относится)").arg(memo, table);
    else
      sorted.plain << memo;
  }
  return sorted;
}

// A table with the memo file named with it, when one was.
QStringList tableWithMemo(const QString& table, const QStringList& memos) {
  QStringList names{table};
  for (const QString& memo : memos)
    if (memo.chopped(4).compare(table.chopped(4), Qt::CaseInsensitive) == 0) names << memo;
  return names;
}

// A target table in the middle of a replacement that cannot be settled loses
// that replacement: a restore overwrites the table anyway.
void settleOrDiscard(const QString& target) {
  const QString host = platform::toHostPath(target);
  try {
    platform::settleTable(host);
  } catch (const platform::Error&) {
    platform::discardReplacement(host);
  }
}

// Copies the plain files one by one, each written aside and renamed.
void copyPlainFiles(const QString& folder, const QStringList& plain,
                    const std::function<QString(const QString& name)>& targetOf, FolderCopy& result) {
  for (const QString& name : plain) {
    if (files::copyFile(folder + name, targetOf(name) + name))
      result.copied << name;
    else
      result.failed << name;
  }
}

// What stops a target from being replaced, found before anything is; empty
// when nothing does.
QString obstacleTo(const QString& target) {
  return platform::replaceObstacle(platform::toHostPath(target));
}

QString nameIn(const QString& path) {
  return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

FolderCopy copyFolderFiles(const QString& folder, const QStringList& names,
                           const std::function<QString(const QString& name)>& targetOf, bool restoring) {
  const SortedNames sorted = sortNames(folder, names, targetOf);
  FolderCopy result;
  result.failed = sorted.refused;
  for (const QString& table : sorted.tables) {
    const QString target = targetOf(table) + table;
    try {
      if (restoring) settleOrDiscard(target);
      copyTable(folder + table, target);
      result.copied << tableWithMemo(table, sorted.memos);
    } catch (const platform::Error& e) {
      result.failed << QStringLiteral("%1 (%2)").arg(table, e.message());
    }
  }
  copyPlainFiles(folder, sorted.plain, targetOf, result);
  return result;
}

WholeFolderCopy copyFolderWhole(const QString& folder, const QStringList& names,
                                const std::function<QString(const QString& name)>& targetOf,
                                const QStringList& alsoFiles) {
  const SortedNames sorted = sortNames(folder, names, targetOf);
  WholeFolderCopy result;
  result.failed = sorted.refused;
  // The other files by name, with their sources.
  QStringList plainNames;
  QStringList plainSources;
  for (const QString& path : alsoFiles) {
    if (!files::fileExists(path)) continue;
    plainNames << nameIn(path);
    plainSources << path;
  }
  for (const QString& name : sorted.plain) {
    if (plainNames.contains(name, Qt::CaseInsensitive)) continue;
    plainNames << name;
    plainSources << folder + name;
  }
  // Everything is copied beside its target first; a copy that fails names
  // its file, and the others are still tried, so that the box names all.
  // A table whose own replacement was left waiting is staged under a name of
  // its own: that replacement goes only as a step of the commit, once its
  // mark stands, so that a crash or a failure before keeps it whole.
  std::vector<std::unique_ptr<StagedCopy>> staged;
  const auto stage = [&](const QString& name, const QString& source, platform::Staging staging) {
    const QString target = targetOf(name) + name;
    // An obstacle is told on the file it lies on: the memo file is the one
    // the operator must free, not its table.
    try {
      QString obstacle = obstacleTo(target);
      QString blocked = name;
      if (obstacle.isEmpty() && staging != platform::Staging::PlainFile) {
        obstacle = obstacleTo(memoOf(target));
        blocked = nameIn(memoOf(target));
      }
      if (!obstacle.isEmpty()) {
        result.failed << QStringLiteral("%1 (%2)").arg(blocked, obstacle);
        return;
      }
      staged.push_back(std::make_unique<StagedCopy>(source, target, staging));
    } catch (const platform::Error& e) {
      result.failed << QStringLiteral("%1 (%2)").arg(name, e.message());
    }
  };
  for (const QString& table : sorted.tables) {
    platform::Staging staging = platform::Staging::Aside;
    try {
      platform::settleTable(platform::toHostPath(targetOf(table) + table));
    } catch (const platform::Error&) {
      staging = platform::Staging::OwnName;
    }
    stage(table, folder + table, staging);
  }
  for (qsizetype i = 0; i < plainNames.size(); ++i)
    stage(plainNames[i], plainSources[i], platform::Staging::PlainFile);
  if (!result.failed.isEmpty()) return result; // the copies made go with `staged`
  std::vector<StagedCopy*> group;
  for (auto& copy : staged)
    group.push_back(copy.get());
  try {
    commitTogether(group);
  } catch (const platform::ReplacementPending& e) {
    result.pending = e.message();
  } catch (const platform::Error& e) {
    result.failed << e.message();
    return result;
  }
  result.done = true;
  for (const QString& table : sorted.tables)
    result.copied << tableWithMemo(table, sorted.memos);
  result.copied << plainNames;
  return result;
}

QStringList settleFolders(const QStringList& folders) {
  QStringList unsettled;
  for (const QString& folder : folders) {
    if (!platform::hasDriveRoot(folder)) continue;
    QString host;
    try {
      host = platform::resolvedHostPath(folder);
    } catch (const platform::Error&) {
      continue; // on no drive: nothing there to settle
    }
    unsettled << platform::settleFolder(host);
  }
  return unsettled;
}

void tellPending(const QString& message) {
  platform::dialogs().message(message, platform::kListsCaption, platform::Buttons::Ok,
                              platform::Icon::Warning);
}

bool saveTables(const std::function<void()>& save,
                const std::function<void(const platform::Error&)>& notSaved) {
  try {
    save();
  } catch (const platform::ReplacementPending& e) {
    tellPending(e.message());
  } catch (const platform::Error& e) {
    notSaved(e);
    return false;
  }
  return true;
}

} // namespace tablefiles
