#pragma once
// Campaign 1 with its folders (actual, clean, list, trash and the output
// folder), an engine over it, and its tables made from the schema templates
// and read back.
#include "db_fixture.h"
#include "engine_fixture.h"

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <memory>

class EngineTablesFixture : public EngineFixture {
protected:
  void SetUp() override {
    engine = makeEngine();
    for (const char* folder : {"base1\\actual", "base1\\clean", "base1\\list", "base1\\trash", "out"})
      QDir().mkpath(drive.host(winPath(folder)));
  }

  QString path(const QString& kind, const QString& name) const { return engine->PathOf(kind, name); }

  // The template of the schema made at the folder kind's path, with rows.
  QString table(const QString& schema, const QString& kind, const QString& name,
                std::initializer_list<TableRow> rows = {}) {
    const QString p = path(kind, name);
    copyTemplate(schema, p.mid(winPath(QString()).size()));
    addRows(p, rows);
    return p;
  }

  // A file of the installation data copied into the list folder (under the
  // target name when given), writable like an installed one.
  void installListFile(const QString& name, const QString& target = QString()) {
    const QString to = drive.host(path("l", target.isEmpty() ? name : target));
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ROSTERRA_SOURCE_DIR "/data/install/") + name, to))
        << name.toStdString();
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  }

  QStringList column(const QString& tablePath, const QString& field) const {
    return columnInFile(tablePath, field);
  }
  // Rows of chosen fields joined by "|", in record order.
  QStringList rows(const QString& tablePath, const QStringList& fields) const {
    return rowsInFile(tablePath, fields);
  }

  std::unique_ptr<tdbengine> engine;
};
