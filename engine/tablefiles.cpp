#include "engine/tablefiles.h"

#include "platform/core/error.h"
#include "platform/core/files.h"

namespace files = platform::files;

namespace tablefiles {

namespace {

// A name beside the target, in its folder, with a tag before the file name.
QString besideName(const QString& targetPath, const QString& tag) {
  const qsizetype slash = targetPath.lastIndexOf(QLatin1Char('\\'));
  return targetPath.left(slash + 1) + tag + targetPath.mid(slash + 1);
}

void copyOrThrow(const QString& from, const QString& to) {
  if (!files::copyFile(from, to))
    throw platform::Error(QStringLiteral("Не удалось скопировать %1 в %2").arg(from, to));
}

// Puts a finished table (and its memo file, when it has one) in place of the
// target. The old files are set aside first and put back should the move
// fail, so the target is either the old table or the new one.
void replaceTable(const QString& newPath, const QString& targetPath) {
  const QString oldPath = besideName(targetPath, QStringLiteral("~old~"));
  removeTableFiles(oldPath);
  const bool hadTable = files::fileExists(targetPath);
  const bool hadMemo = files::fileExists(memoOf(targetPath));
  const bool newMemo = files::fileExists(memoOf(newPath));

  auto restore = [&] {
    if (hadTable) {
      files::removeFile(targetPath);
      files::renameFile(oldPath, targetPath);
    }
    if (hadMemo) {
      files::removeFile(memoOf(targetPath));
      files::renameFile(memoOf(oldPath), memoOf(targetPath));
    }
    removeTableFiles(newPath);
  };

  bool ok = (!hadTable || files::renameFile(targetPath, oldPath)) &&
            (!hadMemo || files::renameFile(memoOf(targetPath), memoOf(oldPath))) &&
            files::renameFile(newPath, targetPath) &&
            (!newMemo || files::renameFile(memoOf(newPath), memoOf(targetPath)));
  if (!ok) {
    restore();
    throw platform::Error(QStringLiteral("Не удалось заменить таблицу %1").arg(targetPath));
  }
  removeTableFiles(oldPath);
}

} // namespace

QString memoOf(const QString& tablePath) {
  const qsizetype dot = tablePath.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = tablePath.lastIndexOf(QLatin1Char('\\'));
  const QString stem = dot > slash ? tablePath.left(dot) : tablePath;
  return stem + QStringLiteral(".dbt");
}

void removeTableFiles(const QString& tablePath) {
  files::removeFile(tablePath);
  files::removeFile(memoOf(tablePath));
}

void requireTemplate(const QString& templatePath) {
  if (!files::fileExists(templatePath))
    throw platform::Error(QStringLiteral("Не найден шаблон таблицы %1").arg(templatePath));
}

void copyTemplateFiles(const QString& templatePath, const QString& targetPath) {
  requireTemplate(templatePath);
  copyOrThrow(templatePath, targetPath);
  const QString memo = memoOf(templatePath);
  if (files::fileExists(memo)) copyOrThrow(memo, memoOf(targetPath));
}

void copyTable(const QString& fromPath, const QString& toPath) {
  const QString aside = besideName(toPath, QStringLiteral("~copy~"));
  removeTableFiles(aside);
  try {
    copyOrThrow(fromPath, aside);
    if (files::fileExists(memoOf(fromPath))) copyOrThrow(memoOf(fromPath), memoOf(aside));
    replaceTable(aside, toPath);
  } catch (...) {
    removeTableFiles(aside);
    throw;
  }
}

RebuiltTable::RebuiltTable(const QString& templatePath, const QString& targetPath)
    : target_(targetPath), aside_(besideName(targetPath, QStringLiteral("~"))) {
  removeTableFiles(aside_);
  try {
    copyTemplateFiles(templatePath, aside_);
    table_ = std::make_unique<platform::Table>(aside_);
    table_->open();
  } catch (...) {
    table_.reset();
    removeTableFiles(aside_);
    throw;
  }
}

RebuiltTable::~RebuiltTable() {
  table_.reset();
  removeTableFiles(aside_);
}

void RebuiltTable::commit() {
  table_->close();
  table_.reset();
  replaceTable(aside_, target_);
}

StagedCopy::StagedCopy(const QString& sourcePath, const QString& targetPath)
    : target_(targetPath), aside_(besideName(targetPath, QStringLiteral("~"))) {
  removeTableFiles(aside_);
  try {
    copyOrThrow(sourcePath, aside_);
    const QString memo = memoOf(sourcePath);
    if (files::fileExists(memo)) copyOrThrow(memo, memoOf(aside_));
  } catch (...) {
    removeTableFiles(aside_);
    throw;
  }
}

StagedCopy::~StagedCopy() {
  if (!committed_) removeTableFiles(aside_);
}

void StagedCopy::commit() {
  replaceTable(aside_, target_);
  committed_ = true;
}

} // namespace tablefiles
