#pragma once
// A private ODBC set-up for a test: the driver manager reads its driver and
// data-source lists from a temporary folder instead of /etc, with one data
// source "rosterra-sqlite" on Debian's SQLite ODBC driver over a fresh file,
// with a SQLite extension loaded into every connection when one is given.
#include <QByteArray>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

class OdbcSandbox {
public:
  static constexpr const char* kSource = "rosterra-sqlite";

  explicit OdbcSandbox(const QString& extension = QString())
      : sysIni_(qgetenv("ODBCSYSINI")), userIni_(qgetenv("ODBCINI")) {
    write("odbcinst.ini", "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    QByteArray source =
        QByteArray("[") + kSource + "]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(database()) + "\n";
    if (!extension.isEmpty()) source += "LoadExt=" + QFile::encodeName(extension) + "\n";
    write("odbc.ini", source);
    qputenv("ODBCSYSINI", QFile::encodeName(dir_.path()));
    qputenv("ODBCINI", QFile::encodeName(dir_.filePath(QStringLiteral("odbc.ini"))));
    keepInstallerLoaded();
  }
  ~OdbcSandbox() {
    restore("ODBCSYSINI", sysIni_);
    restore("ODBCINI", userIni_);
  }
  OdbcSandbox(const OdbcSandbox&) = delete;
  OdbcSandbox& operator=(const OdbcSandbox&) = delete;

  QString folder() const { return dir_.path(); }
  // The SQLite file behind the data source.
  QString database() const { return dir_.filePath(QStringLiteral("test.db")); }

private:
  // The driver manager loads its installer library for each connection and
  // unloads it afterwards, while that library's cache of the settings files
  // is still allocated: once unloaded nothing points at the cache, and the
  // leak checker of the sanitized build takes it for a leak of the test's.
  // Held loaded, the cache stays reachable.
  static void keepInstallerLoaded() {
    [[maybe_unused]] static const bool loaded = [] {
      QLibrary library(QStringLiteral("odbcinst"), 2);
      library.setLoadHints(QLibrary::PreventUnloadHint);
      return library.load();
    }();
  }
  void write(const char* name, const QByteArray& text) {
    QFile file(dir_.filePath(QString::fromLatin1(name)));
    if (file.open(QIODevice::WriteOnly)) file.write(text);
  }
  static void restore(const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }

  QTemporaryDir dir_;
  QByteArray sysIni_, userIni_;
};
