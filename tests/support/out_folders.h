#pragma once
// Out folders (`outdir` of Main.ini) among the program's data, each spelt its
// own way, for the layout of databaseDirsSection() with campaign 5 in
// [campaigns] and the program in c:\Pelvorn\program\: every command that
// empties the out folder must refuse them all and keep every file.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class TempDrive;

// The spellings, as written into `outdir`. Each names a data folder itself,
// one under a campaign's or the program's clean folder, or one holding data
// ("c:\Pelvorn\out" without its backslash is the data root).
const QStringList& refusedOutFolders();

// The text of a main settings file laid out by databaseDirsSection(), with
// `outdir` set to outFolder.
QString withOutFolder(const QString& mainIni, const QString& outFolder);

// Lays out what the spellings name and returns the program folder they take
// (for platform::setProgramDir, which the caller sets back): the program
// folder with its clean folder, and c:\Pelvorn\linked, a link to campaign
// 1's actual folder.
QString layOutDataFolders(const TempDrive& drive);

// Every file under a host folder (links not followed), by path, with its
// content: what a refused command must leave as it was.
QMap<QString, QByteArray> filesUnder(const QString& hostFolder);
