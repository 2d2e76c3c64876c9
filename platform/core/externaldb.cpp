#include "platform/core/externaldb.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace platform {

namespace {

// The ODBC driver manager turns the wide text of statements and rows into a
// driver's narrow text through the process's character type; under the plain
// C locale that loses every letter outside ASCII. The program's text is
// Unicode throughout, so the character type is made UTF-8 before connecting.
void useUtf8CharacterType() {
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class OdbcDatabase : public ExternalDatabase {
public:
  OdbcDatabase() {
    static QAtomicInt counter;
    connection_ = QStringLiteral("rosterra-external-%1").arg(counter.fetchAndAddRelaxed(1));
  }
  ~OdbcDatabase() override { close(); }

  bool open(const QString& dataSource, const QString& userId, const QString& password) override {
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
      error_ = QStringLiteral("the ODBC driver of the SQL module is not installed");
      return false;
    }
    useUtf8CharacterType();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection_);
      added_ = true;
      db.setDatabaseName(dataSource);
      // open(user, password) hands both to the driver without keeping them.
      if (!db.open(userId, password)) {
        error_ = db.lastError().text();
        db = QSqlDatabase();
        close();
        return false;
      }
    }
    return true;
  }

  bool select(const QString& statement, QList<ExternalRow>& rows) override {
    rows.clear();
    if (!added_) {
      error_ = QStringLiteral("not connected");
      return false;
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.exec(statement)) {
      error_ = query.lastError().text();
      return false;
    }
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
      names << record.fieldName(i).toUpper();
    while (query.next()) {
      ExternalRow row;
      for (int i = 0; i < names.size(); ++i) {
        const QVariant value = query.value(i);
        row.insert(names[i], value.isNull() ? QString() : value.toString());
      }
      rows << row;
    }
    if (query.lastError().isValid()) {
      error_ = query.lastError().text();
      rows.clear();
      return false;
    }
    return true;
  }

  void close() override {
    if (!added_) return;
    {
      QSqlDatabase db = QSqlDatabase::database(connection_, false);
      if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    added_ = false;
  }

  QString lastError() const override { return error_; }

private:
  QString connection_;
  QString error_;
  bool added_ = false;
};

ExternalDatabaseFactory& factory() {
  static ExternalDatabaseFactory installed;
  return installed;
}

} // namespace

std::unique_ptr<ExternalDatabase> newExternalDatabase() {
  if (factory()) return factory()();
  return std::make_unique<OdbcDatabase>();
}

ExternalDatabaseFactory setExternalDatabaseFactory(ExternalDatabaseFactory installed) {
  ExternalDatabaseFactory before = std::move(factory());
  factory() = std::move(installed);
  return before;
}

} // namespace platform
