/*
 * Reads the list of powers from the settings folder and joins chosen ones into one text.
 */
#include "persons/powers.h"

#include "platform/core/ini.h"

QStringList ReadPowers(const QString& settingsFolder) {
  return platform::IniFile(settingsFolder + QStringLiteral("powers.ini"))
      .readSection(QStringLiteral("powers"));
}

QString JoinPowers(const QStringList& powers) {
  return powers.join(QLatin1Char(';'));
}
