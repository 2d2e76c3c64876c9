#pragma once
// A private ODBC set-up for a test: the driver manager reads its driver and
// data-source lists from a temporary folder instead of /etc, with one data
// source "rosterra-sqlite" on Debian's SQLite ODBC driver over a fresh file,
// with a SQLite extension loaded into every connection when one is given.
//
// The set-up is the process's: the driver manager, held loaded (see
// keepInstallerLoaded), keeps the folder and the lists it read first, so
// every sandbox of a process shares one folder whose lists never change, and
// each starts with that folder holding nothing else: its data source opens a
// new, empty database. The extension is the first sandbox's; a sandbox that
// asks another fails its test.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class OdbcSandbox {
public:
  static constexpr const char* kSource = "rosterra-sqlite";

  explicit OdbcSandbox(const QString& extension = QString())
      : sysIni_(qgetenv("ODBCSYSINI")), userIni_(qgetenv("ODBCINI")) {
    const SetUp& setUp = processSetUp(extension);
    if (setUp.extension != extension)
      ADD_FAILURE() << "this process's ODBC set-up loads \"" << setUp.extension.toStdString() << "\", not \""
                    << extension.toStdString() << "\"";
    folder_ = setUp.dir.path();
    clear();
    qputenv("ODBCSYSINI", QFile::encodeName(folder_));
    qputenv("ODBCINI", QFile::encodeName(QDir(folder_).filePath(QStringLiteral("odbc.ini"))));
  }
  ~OdbcSandbox() {
    clear();
    restore("ODBCSYSINI", sysIni_);
    restore("ODBCINI", userIni_);
  }
  OdbcSandbox(const OdbcSandbox&) = delete;
  OdbcSandbox& operator=(const OdbcSandbox&) = delete;

  QString folder() const { return folder_; }
  // The SQLite file behind the data source.
  QString database() const { return databaseIn(folder_); }

private:
  struct SetUp {
    explicit SetUp(const QString& extension) : extension(extension) {
      write("odbcinst.ini", "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
      QByteArray source = QByteArray("[") + kSource +
                          "]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(databaseIn(dir.path())) + "\n";
      if (!extension.isEmpty()) source += "LoadExt=" + QFile::encodeName(extension) + "\n";
      write("odbc.ini", source);
      keepInstallerLoaded();
    }
    void write(const char* name, const QByteArray& text) {
      QFile file(dir.filePath(QString::fromLatin1(name)));
      if (file.open(QIODevice::WriteOnly)) file.write(text);
    }

    QTemporaryDir dir;
    QString extension;
  };

  static const SetUp& processSetUp(const QString& extension) {
    static const SetUp setUp(extension);
    return setUp;
  }
  static QString databaseIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("test.db"));
  }

  // The driver manager loads its installer library for each connection and
  // unloads it afterwards, while that library's cache of the settings files
  // is still allocated: once unloaded nothing points at the cache, and the
  // leak checker of the sanitized build takes it for a leak of the test's.
  // Held loaded, the cache stays reachable.
  static void keepInstallerLoaded() {
    QLibrary library(QStringLiteral("odbcinst"), 2);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    library.load();
  }
  // Everything an earlier test left in the folder beside the two lists: its
  // database first of all.
  void clear() const {
    QDir dir(folder_);
    const QStringList lists = {QStringLiteral("odbcinst.ini"), QStringLiteral("odbc.ini")};
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      if (lists.contains(entry.fileName())) continue;
      if (entry.isDir() && !entry.isSymLink())
        QDir(entry.filePath()).removeRecursively();
      else
        QFile::remove(entry.filePath());
    }
  }
  static void restore(const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }

  QString folder_;
  QByteArray sysIni_, userIni_;
};
