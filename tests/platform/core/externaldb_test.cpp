// The ODBC road to an external database, proven on Debian's SQLite ODBC
// driver in a private ODBC set-up.
#include "platform/core/externaldb.h"
#include "support/odbc_sandbox.h"

#include <gtest/gtest.h>

TEST(ExternalDatabase, ASelectionThroughOdbcGivesRowsByColumnNameInUpperCase) {
  OdbcSandbox sandbox;
  auto db = platform::newExternalDatabase();
  ASSERT_TRUE(db->open(OdbcSandbox::kSource, QStringLiteral("reader"), QStringLiteral("s3cret")))
      << db->lastError().toStdString();
  QList<platform::ExternalRow> rows;
  ASSERT_TRUE(db->select(QStringLiteral("SELECT '40' vrn, NULL vrnprev, 'Тверской район' Name1, 3 katerur "
                                        "UNION ALL SELECT '405', '40', 'Ильинское', 6"),
                         rows))
      << db->lastError().toStdString();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value("NAME1"), "Тверской район");
  EXPECT_EQ(rows[0].value("VRNPREV"), "");
  EXPECT_EQ(rows[1].value("VRNPREV"), "40");
  EXPECT_EQ(rows[1].value("KATERUR"), "6");

  EXPECT_FALSE(db->select(QStringLiteral("SELECT * FROM no_such_table"), rows));
  EXPECT_TRUE(rows.isEmpty());
  db->close();
}

TEST(ExternalDatabase, AMissingDataSourceIsRefusedWithoutThePasswordInItsError) {
  OdbcSandbox sandbox;
  auto db = platform::newExternalDatabase();
  EXPECT_FALSE(db->open(QStringLiteral("NoSuchSource"), QStringLiteral("reader"), QStringLiteral("s3cret")));
  EXPECT_FALSE(db->lastError().isEmpty());
  EXPECT_FALSE(db->lastError().contains("s3cret")) << db->lastError().toStdString();
  QList<platform::ExternalRow> rows;
  EXPECT_FALSE(db->select(QStringLiteral("SELECT 1"), rows));
}
