#pragma once
// Databases outside the system, reached through a data source that the
// operator has set up (an ODBC data source on this machine), for selections
// only. The statements go to the server as they are: they speak its dialect.
// The password is handed over only inside the open call and kept nowhere.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// One row of a selection: its columns' texts by column name, the names in
// upper case (servers differ in the case they report); NULL reads as "".
using ExternalRow = QHash<QString, QString>;

class ExternalDatabase {
public:
  virtual ~ExternalDatabase() = default;
  // False when the data source cannot be reached or refuses the user.
  virtual bool open(const QString& dataSource, const QString& userId, const QString& password) = 0;
  // Runs a selection and reads all its rows; false when the server refuses it.
  virtual bool select(const QString& statement, QList<ExternalRow>& rows) = 0;
  virtual void close() = 0;
  // The driver's account of the last failure, for a journal; never holds the
  // password (the driver is not given it outside open()).
  virtual QString lastError() const = 0;
};

// A new connection object: the ODBC one, or what a test installed.
std::unique_ptr<ExternalDatabase> newExternalDatabase();

// Makes newExternalDatabase() return the factory's objects (tests answer with
// recorded rows); an empty function restores the ODBC connection. Returns the
// factory before.
using ExternalDatabaseFactory = std::function<std::unique_ptr<ExternalDatabase>()>;
ExternalDatabaseFactory setExternalDatabaseFactory(ExternalDatabaseFactory factory);

} // namespace platform
