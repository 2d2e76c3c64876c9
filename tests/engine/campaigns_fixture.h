#pragma once
// Three campaigns laid out under c:\Pelvorn\ the way the installation leaves
// them (every folder of base1 to base3, the clean journal and the reference
// templates), an engine over them, and readers of their journals and files.
#include "support/engine_fixture.h"
#include "platform/core/dataset.h"

#include <QDir>

class CampaignsFixture : public EngineFixture {
protected:
  static inline const QStringList kFolders = {"clean", "actual", "trash",  "sort",
                                              "list",  "log",    "backup", "arc"};

  void SetUp() override {
    for (int n = 1; n <= 3; ++n) {
      const QString base = QStringLiteral("base%1\\").arg(n);
      for (const QString& folder : kFolders)
        QDir().mkpath(drive.host(winPath(base + folder)));
      for (const char* name : {"log", "obase", "pubun"})
        copyTemplate(name, base + "clean\\" + name + ".dbf");
    }
    QDir().mkpath(drive.host(winPath("out")));
    engine = makeEngine();
  }

  // "code target" of every journal record of campaign n.
  QStringList journal(int n = 1) {
    platform::Table t(winPath(QStringLiteral("base%1\\log\\log.dbf").arg(n)));
    t.open();
    QStringList records;
    for (t.first(); !t.eof(); t.next())
      records << t.fieldByName("ACTN_CODE")->asString() + " " + t.fieldByName("ACTN_TRGT")->asString();
    return records;
  }

  // Names of the plain files of a folder under c:\Pelvorn\.
  QStringList filesIn(const QString& relative) {
    return QDir(drive.host(winPath(relative))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  // Rows of a table, each its values joined by "|" in field order.
  QStringList rows(const QString& relative) {
    platform::Table t(winPath(relative));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
      QStringList values;
      for (int i = 0; i < t.fieldCount(); ++i)
        values << t.field(i)->asString();
      out << values.join('|');
    }
    return out;
  }

  std::unique_ptr<tdbengine> engine;
};
