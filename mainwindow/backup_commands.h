#pragma once
// The service commands "Создание резервной копии БД" (cbackupClick) and
// "Восстановление БД" (N64Click) of the main window, as functions it calls
// with its engine and the path of the main settings file.
#include <QString>

#include <functional>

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

// Runs `copy` for campaigns 1, 2 and 3 in turn, each one even when one before
// it failed, then makes campaign `cnum` current again. Only then are the
// errors of the campaigns thrown (one platform::Error naming them all), so the
// engine never stays on another campaign than the one the window shows. True
// when every copy returned true.
bool ForEachCampaign(tdbengine& engine, int cnum, const std::function<bool(int)>& copy);

// Copies the working data of campaigns 1 to 3 into today's manual backup
// folders and records each copy made in [backupsN]; says so when all three
// were made. False when a copy failed (its box was shown, no success message):
// a caller about to clear data stops then. Leaves the campaign `cnum` current.
bool cbackupClick(tdbengine& engine, const QString& mainIniPath);

// Shows the restore form; after a restore says "Резервная копия восстановлена".
void N64Click(QWidget* owner, tdbengine& engine, const QString& mainIniPath);

} // namespace BackupCommands
