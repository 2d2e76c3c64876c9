#include "platform/core/externaldb.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace platform {

namespace {

// The ODBC driver manager turns the wide text of statements and rows into a
// driver's narrow text through the process's character type; under the plain
// C locale that loses every letter outside ASCII. The program's text is
// Unicode throughout, so the character type is UTF-8 while a connection is
// open (rows are converted as they are fetched) and the host's again once the
// last connection has closed.
struct CharacterType {
  QMutex mutex;
  int holders = 0;   // connections open
  std::string saved; // the host's character type before the first
  bool changed = false;
};

CharacterType& characterType() {
  static CharacterType state;
  return state;
}

void holdUtf8CharacterType() {
  CharacterType& c = characterType();
  const QMutexLocker lock(&c.mutex);
  if (c.holders++ > 0) return;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  c.saved = current ? current : "C";
  c.changed = std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 && std::setlocale(LC_CTYPE, "C.UTF-8");
}

void releaseCharacterType() {
  CharacterType& c = characterType();
  const QMutexLocker lock(&c.mutex);
  if (c.holders == 0 || --c.holders > 0) return;
  if (c.changed) std::setlocale(LC_CTYPE, c.saved.c_str());
  c.changed = false;
}

// A user or password in the connection string: in braces, a closing brace
// doubled, so that the value stays one attribute. Drivers that do not read
// braces would still cut a value at ";", so such a value is never sent.
QString braced(const QString& value) {
  return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

// How the SQL module's ODBC driver turns a database name into its connection
// string: a name holding ".dsn" is a file data source, one holding "DRIVER="
// or "SERVER=" a whole connection string, any other a data source's name.
QString driverConnectionString(const QString& name) {
  if (name.contains(QLatin1String(".dsn"), Qt::CaseInsensitive)) return QStringLiteral("FILEDSN=") + name;
  if (name.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
      name.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
    return name;
  return QStringLiteral("DSN=") + name;
}

// The data source as the driver takes it, with the user and the password,
// each only when given; empty when one of them holds ";".
QString connectionString(const QString& dataSource, const QString& userId, const QString& password) {
  if (userId.contains(QLatin1Char(';')) || password.contains(QLatin1Char(';'))) return QString();
  QString text = driverConnectionString(dataSource);
  if (!userId.isEmpty()) text += QStringLiteral(";UID=") + braced(userId);
  if (!password.isEmpty()) text += QStringLiteral(";PWD=") + braced(password);
  return text;
}

// The database name that makes the driver open exactly this connection
// string; empty when there is none (a user or password holding ".dsn", say).
QString driverDatabaseName(const QString& connection) {
  if (connection.isEmpty()) return QString();
  for (const QLatin1String prefix : {QLatin1String(""), QLatin1String("DSN="), QLatin1String("FILEDSN=")}) {
    if (!connection.startsWith(prefix)) continue;
    const QString name = connection.mid(prefix.size());
    if (driverConnectionString(name) == connection) return name;
  }
  return QString();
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
    // No user or password reaches the driver's open: it would append them to
    // the connection string as they are, where a ";" starts another
    // attribute (another database file, another server).
    const QString connection = connectionString(dataSource, userId, password);
    const QString name = driverDatabaseName(connection);
    if (name.isEmpty()) {
      error_ = QStringLiteral("the user or the password holds a character a connection string cannot carry");
      return false;
    }
    holdUtf8CharacterType();
    holdsCharacterType_ = true;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection_);
      added_ = true;
      db.setDatabaseName(name);
      const bool opened = db.open();
      // The name holds the password: it is not kept past the open.
      db.setDatabaseName(QString());
      if (!opened) {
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
    if (added_) {
      {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) db.close();
      }
      QSqlDatabase::removeDatabase(connection_);
      added_ = false;
    }
    if (holdsCharacterType_) releaseCharacterType();
    holdsCharacterType_ = false;
  }

  QString lastError() const override { return error_; }

private:
  QString connection_;
  QString error_;
  bool added_ = false;
  bool holdsCharacterType_ = false;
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
