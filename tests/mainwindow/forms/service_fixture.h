#pragma once
// Campaign 1 and its tables (EngineTablesFixture) with the archive folder and
// the clean list templates, and helpers to write its ini files.
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"
#include "support/engine_tables_fixture.h"

class ServiceFixture : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    QDir().mkpath(drive.host(winPath("base1\\arc")));
    for (const char* t : {"plist", "ulist", "p2list"})
      copyTemplate(t, QStringLiteral("base1\\clean\\%1.dbf").arg(t));
    dialogs.verify();
  }

  void writeFile(const QString& kind, const QString& name, const QString& text) {
    drive.writeFile(path(kind, name), platform::toCp1251(text));
  }

  // [defaults] of the campaign's settings.ini, one "key=value" per entry.
  void settings(const QStringList& keys) {
    writeFile("l", "settings.ini", "[defaults]\r\n" + keys.join("\r\n") + "\r\n");
  }

  QStringList filesOf(const QString& kind) const { return platform::files::listFiles(path(kind, QString())); }
};
