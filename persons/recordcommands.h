#pragma once
// The main menu's commands that enter the association record and a referendum
// group's header. Each works on a working copy of the actual table (made from
// the clean template when missing) and of the campaign's settings.ini, which
// the form's save writes its keys into. A save puts the table (memo file with
// it), the settings file and what is built from them in place as one step
// that a crash cannot split; a failed save says which table and changes
// nothing, and the form comes back on its edits.
#include <QString>

class QWidget;
class tdbengine;

// The actual table made from its template when missing, then copied over the
// working copy. False, after a box naming the actual table, when a copy failed:
// the form is not to be shown on a stale copy.
bool PrepareWorkingCopy(const QString& templatePath, const QString& actual, const QString& working);

// "Сведения об избирательном объединении": union.dbf, and with it the
// association's regional branches rebuilt from the registration number saved.
void EnterAssociationRecord(QWidget* mainWindow, tdbengine& engine);
// "Сведения о региональной подгруппе" (unionref_rsg) and "Сведения об
// агитационной группе" (unionref_iag), both from the template unionref.dbf.
void EnterGroupHeader(QWidget* mainWindow, tdbengine& engine, const QString& tableName);
