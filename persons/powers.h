#pragma once
// The powers an authorised representative may be given, from the reference
// file powers.ini of the campaign's list folder.

#include <QString>
#include <QStringList>

// The key names of [powers] of powers.ini in the settings folder (a folder path
// ending in a backslash), in file order; a missing file gives none. Throws
// platform::Error naming the file when it exists but cannot be read.
QStringList ReadPowers(const QString& settingsFolder);

// The powers ticked, in the order given, joined by ";" without blanks.
QString JoinPowers(const QStringList& powers);
