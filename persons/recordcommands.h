#pragma once
// The main menu's commands that enter the association record and a referendum
// group's header. Each works on a working copy of the actual table (made from
// the clean template when missing) and copies it back, memo file with it, only
// when the form saved; a failed copy says which table and changes nothing more.
#include <QString>

class QWidget;
class tdbengine;

// "Сведения об избирательном объединении": union.dbf, then the association's
// regional branches rebuilt from its registration number.
void EnterAssociationRecord(QWidget* mainWindow, tdbengine& engine);
// "Сведения о региональной подгруппе" (unionref_rsg) and "Сведения об
// агитационной группе" (unionref_iag), both from the template unionref.dbf.
void EnterGroupHeader(QWidget* mainWindow, tdbengine& engine, const QString& tableName);
