#pragma once
// Campaign 1 on a temporary drive C: with its folders, an engine over it, and
// helpers to fill tables from the schema templates and to write ini files.
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"
#include "support/engine_fixture.h"

#include <initializer_list>
#include <utility>

class ServiceFixture : public EngineFixture {
protected:
  using Row = std::initializer_list<std::pair<const char*, QString>>;

  void SetUp() override {
    engine = makeEngine();
    for (const char* folder :
         {"base1\\actual", "base1\\clean", "base1\\list", "base1\\trash", "base1\\arc", "out"})
      QDir().mkpath(drive.host(winPath(folder)));
    for (const char* t : {"plist", "ulist", "p2list"})
      copyTemplate(t, QStringLiteral("base1\\clean\\%1.dbf").arg(t));
    dialogs.verify();
  }

  QString path(const QString& kind, const QString& name) const { return engine->PathOf(kind, name); }

  // A table made from the schema's template at the folder kind's path, with rows.
  QString table(const QString& schema, const QString& kind, const QString& name,
                std::initializer_list<Row> rows = {}) {
    const QString p = path(kind, name);
    copyTemplate(schema, p.mid(QStringLiteral("c:\\Pelvorn\\").size()));
    platform::Table t(p);
    t.open();
    for (const Row& row : rows) {
      t.append();
      for (const auto& [field, value] : row)
        t.fieldByName(QString::fromLatin1(field))->setAsString(value);
      t.post();
    }
    return p;
  }

  QStringList column(const QString& tablePath, const QString& field) const {
    platform::Table t(tablePath);
    t.open();
    QStringList values;
    for (t.first(); !t.eof(); t.next())
      values << t.fieldByName(field)->asString();
    return values;
  }

  void writeFile(const QString& kind, const QString& name, const QString& text) {
    drive.writeFile(path(kind, name), platform::toCp1251(text));
  }

  // [defaults] of the campaign's settings.ini, one "key=value" per entry.
  void settings(const QStringList& keys) {
    writeFile("l", "settings.ini", "[defaults]\r\n" + keys.join("\r\n") + "\r\n");
  }

  QStringList filesOf(const QString& kind) const { return platform::files::listFiles(path(kind, QString())); }

  std::unique_ptr<tdbengine> engine;
};
