// The ODBC road to an external database, proven on Debian's SQLite ODBC
// driver in a private ODBC set-up.
#include "platform/core/externaldb.h"
#include "support/odbc_sandbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(ExternalDatabase, ASelectionThroughOdbcGivesRowsByColumnNameInUpperCase) {
  // Started under the plain C locale, as a bare session starts it: the
  // Cyrillic texts must still come through whole.
  const std::string characterType = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C");
  struct Restore {
    std::string name;
    ~Restore() { std::setlocale(LC_CTYPE, name.c_str()); }
  } restore{characterType};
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
