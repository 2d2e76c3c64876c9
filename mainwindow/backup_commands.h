#pragma once
// The service commands "Создание резервной копии БД" (cbackupClick) and
// "Восстановление БД" (N64Click) of the main window, as functions it calls
// with its engine and the path of the main settings file.
#include <QString>
#include <QStringList>

class QDate;
class QDateTime;
class QWidget;
class tdbengine;

namespace BackupCommands {

// The folder of a day's copies: year, month and day joined by "_", without
// leading zeros (2024_5_3).
QString DateKey(const QDate& date);
// The moment of a copy as the main settings file records it: "dd.mm.yyyy
// H:mm:ss", the date alone at exactly midnight.
QString Stamp(const QDateTime& moment);

// Copies campaigns 1 to 3 into `subFolder` of each one's backup folder and
// records each copy made in [backupsN] of the main settings file with
// `stamp`, then makes campaign `cnum` current again. True when every copy was
// made (a copy that failed showed its own box). Errors of the copies, and the
// records that could not be written, are thrown after the loop as one
// platform::Error: the records' failure is said once, naming the copies made.
bool CopyAndRecord(tdbengine& engine, const QString& mainIniPath, int cnum, const QString& subFolder,
                   const QString& stamp);

// The text that copies were made (their folders) but could not be recorded in
// the main settings file, with the causes, each said once.
QString UnrecordedCopiesText(const QStringList& folders, const QStringList& causes);

// Copies the working data of campaigns 1 to 3 into today's manual backup
// folders and records each copy made in [backupsN]; says so when all three
// were made. False when a copy failed (its box was shown, no success message):
// a caller about to clear data stops then. Copies made that cannot be recorded
// throw (CopyAndRecord), which stops such a caller too. Leaves the campaign
// `cnum` current.
bool cbackupClick(tdbengine& engine, const QString& mainIniPath);

// Shows the restore form; after a restore says "Резервная копия восстановлена".
void N64Click(QWidget* owner, tdbengine& engine, const QString& mainIniPath);

} // namespace BackupCommands
