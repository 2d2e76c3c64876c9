#pragma once
// Campaigns whose media lie on drives of their own, with the program folder
// P:\ the build's bin folder, where the archiver scripts lie beside the
// program.
#include "engine_tables_fixture.h"
#include "platform/core/paths.h"

#include <QDir>

#include <initializer_list>

class MediaFixture : public EngineTablesFixture {
protected:
  void TearDown() override { platform::setProgramDir(QString()); }

  void mapMediaDrives(std::initializer_list<QChar> letters = {u'A'}) {
    for (QChar letter : letters)
      drive.mapDrive(letter);
    platform::DriveMap::instance().setDrive(u'P', QStringLiteral(ROSTERRA_BINARY_DIR "/bin"));
    platform::setProgramDir(QStringLiteral("P:\\"));
  }

  // Campaigns 1 and 2 (base1, base2) with every working folder, the clean
  // tables of the schemas and the settings text.
  void makeTwoCampaigns(std::initializer_list<const char*> cleanSchemas, const QString& settings) {
    for (int n : {1, 2}) {
      for (const char* folder : {"actual", "clean", "list", "trash", "arc", "log"})
        QDir().mkpath(drive.host(winPath(QStringLiteral("base%1\\%2").arg(n).arg(QLatin1String(folder)))));
      for (const char* schema : cleanSchemas)
        copyTemplate(schema, QStringLiteral("base%1\\clean\\%2.dbf").arg(n).arg(QLatin1String(schema)));
      writeText(QStringLiteral("base%1\\list\\settings.ini").arg(n), settings);
    }
  }
};
