#pragma once
// The main menu's commands that enter the association record and a referendum
// group's header. Each works on a working copy of the actual table (made from
// the clean template when missing) and copies it back, memo file with it, only
// when the form saved; a failed copy says which table and changes nothing more.
#include <QString>

class QWidget;
class tdbengine;

// The actual table made from its template when missing, then copied over the
// working copy. False, after a box naming the actual table, when a copy failed:
// the form is not to be shown on a stale copy.
bool PrepareWorkingCopy(const QString& templatePath, const QString& actual, const QString& working);
// The saved working copy over the actual table. False, after a box, when the
// copy failed: the actual table is as it was and the edits stay in the copy.
bool CopyWorkingCopyBack(const QString& working, const QString& actual);

// "Сведения об избирательном объединении": union.dbf, then the association's
// regional branches rebuilt from its registration number.
void EnterAssociationRecord(QWidget* mainWindow, tdbengine& engine);
// "Сведения о региональной подгруппе" (unionref_rsg) and "Сведения об
// агитационной группе" (unionref_iag), both from the template unionref.dbf.
void EnterGroupHeader(QWidget* mainWindow, tdbengine& engine, const QString& tableName);
