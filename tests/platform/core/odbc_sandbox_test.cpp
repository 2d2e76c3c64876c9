// The tests' private ODBC set-up: one per process, each sandbox a new
// database behind the same data source.
#include "platform/core/externaldb.h"
#include "support/odbc_sandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// The rows of a selection through the sandbox's data source.
QList<platform::ExternalRow> selected(const QString& statement) {
  auto db = platform::newExternalDatabase();
  QList<platform::ExternalRow> rows;
  EXPECT_TRUE(db->open(OdbcSandbox::kSource, QStringLiteral("reader"), QString()))
      << db->lastError().toStdString();
  EXPECT_TRUE(db->select(statement, rows)) << db->lastError().toStdString();
  db->close();
  return rows;
}

} // namespace

// A sandbox after another that connected, and left a table and a file of
// its own: the same data source, on a database with no table, and nothing
// else of the earlier one's left.
TEST(OdbcSandbox, EachSandboxIsANewEmptyDatabaseBehindTheSameSource) {
  {
    OdbcSandbox first;
    selected(QStringLiteral("CREATE TABLE kept (x INTEGER)"));
    QFile other(first.folder() + QStringLiteral("/other.db"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  }
  OdbcSandbox second;
  EXPECT_EQ(QDir(second.folder()).entryList(QDir::Files, QDir::Name),
            QStringList({"odbc.ini", "odbcinst.ini"}));
  const QList<platform::ExternalRow> rows =
      selected(QStringLiteral("SELECT count(*) tables FROM sqlite_master"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].value("TABLES"), "0");
  EXPECT_TRUE(QFile::exists(second.database()));
}

// The process's set-up loads the first sandbox's extension: a sandbox that
// asks another, which it would not get, fails its test.
TEST(OdbcSandbox, ASandboxAskingAnotherExtensionFailsItsTest) {
  const OdbcSandbox plain;
  EXPECT_NONFATAL_FAILURE({ const OdbcSandbox other(QStringLiteral("/nowhere/functions.so")); },
                          "not \"/nowhere/functions.so\"");
}
