// The ODBC road to an external database, proven on Debian's SQLite ODBC
// driver in a private ODBC set-up.
#include "platform/core/externaldb.h"
#include "support/odbc_sandbox.h"

#include <QFile>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(ExternalDatabase, ASelectionThroughOdbcGivesRowsByColumnNameInUpperCase) {
  // Started under the plain C locale, as a bare session starts it: the
  // Cyrillic texts must still come through whole, and the host's character
  // type is its own again once the connection has closed.
  const std::string characterType = std::setlocale(LC_CTYPE, nullptr);
  const QByteArray lcAll = qgetenv("LC_ALL");
  qputenv("LC_ALL", "C");
  std::setlocale(LC_CTYPE, "");
  struct Restore {
    std::string name;
    QByteArray lcAll;
    ~Restore() {
      if (lcAll.isNull())
        qunsetenv("LC_ALL");
      else
        qputenv("LC_ALL", lcAll);
      std::setlocale(LC_CTYPE, name.c_str());
    }
  } restore{characterType, lcAll};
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
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");

  // A refused connection leaves it as it was too.
  auto refused = platform::newExternalDatabase();
  EXPECT_FALSE(refused->open(QStringLiteral("NoSuchSource"), QString(), QString()));
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

// The user and the password stay values of their own: one that would add an
// attribute to the connection is refused before anything is opened; braces
// and an empty password connect as any other.
TEST(ExternalDatabase, AUserOrPasswordNeverChangesTheConnection) {
  OdbcSandbox sandbox;
  const QString other = sandbox.folder() + QStringLiteral("/other.db");
  const struct {
    QString user;
    QString password;
    bool opens;
  } cases[] = {
      {"reader", "x;Database=" + other, false},
      {"reader;Database=" + other, "x", false},
      {"reader", "a-b", true},
      {"reader", "p}w{", true},
      {"reader", "", true},
      {"", "", true},
  };
  for (const auto& c : cases) {
    auto db = platform::newExternalDatabase();
    EXPECT_EQ(db->open(OdbcSandbox::kSource, c.user, c.password), c.opens)
        << c.user.toStdString() << " " << c.password.toStdString() << " " << db->lastError().toStdString();
    QList<platform::ExternalRow> rows;
    if (c.opens) {
      EXPECT_TRUE(db->select(QStringLiteral("SELECT 1 one"), rows)) << c.password.toStdString();
    }
    db->close();
    EXPECT_FALSE(QFile::exists(other)) << c.password.toStdString();
    EXPECT_FALSE(QFile::exists(other + "}")) << c.password.toStdString();
  }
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
