/*
 * Puts fresh, writable copies of schema templates where a fixture wants them, failing the test
 * when one is missing.
 */
#include "pelvorn_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void copyWritable(const QString& from, const QString& to) {
  // QFile::copy refuses to overwrite, so the old file goes first.
  QFile::remove(to);
  ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
  QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

void copySchemaTemplate(const QString& schema, const QString& hostPath) {
  const QString from = QStringLiteral(ROSTERRA_TEMPLATE_DIR "/") + schema;
  ASSERT_TRUE(QFileInfo::exists(from + ".dbf")) << "no template " << schema.toStdString();
  QDir().mkpath(QFileInfo(hostPath).absolutePath());
  copyWritable(from + ".dbf", hostPath);
  // The memo file takes the target's name with its four-character extension swapped.
  if (QFileInfo::exists(from + ".dbt"))
    copyWritable(from + ".dbt", hostPath.left(hostPath.size() - 4) + ".dbt");
}
