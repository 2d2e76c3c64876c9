#pragma once
// Three campaigns laid out under c:\Pelvorn\ the way the installation leaves
// them (every folder of base1 to base3, the clean journal and the reference
// templates), an engine over them, and readers of their journals and files.
#include "support/db_fixture.h"
#include "support/engine_fixture.h"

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
    return rowsInFile(winPath(QStringLiteral("base%1\\log\\log.dbf").arg(n)), {"ACTN_CODE", "ACTN_TRGT"},
                      " ");
  }

  // Names of the plain files of a folder under c:\Pelvorn\.
  QStringList filesIn(const QString& relative) {
    return QDir(drive.host(winPath(relative))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  // Rows of a table, each its values joined by "|" in field order.
  QStringList rows(const QString& relative) { return rowsInFile(winPath(relative)); }

  std::unique_ptr<tdbengine> engine;
};
