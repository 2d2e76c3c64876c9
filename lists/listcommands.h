#pragma once
// The list-entry commands of the main window's "Ввод" menu: the list editor
// opened on one list through working copies, the copy back when it saved, and
// the person index of the candidate lists.
#include <QString>

class QWidget;
class tdbengine;

// One list-entry command; listName is the list's link table ("p2list.dbf"),
// mainIniPath the main window's main settings file, which the editor's print
// reads.
// The journal gets its two records, the working copies are made (a failure
// stops the command with a box), the editor is shown; when it ends with mrOk
// the working files are copied back, and only then do the declaration rows of
// the persons it removed go. The candidate lists then rewrite p2list.ini or
// m2list.ini from the actual persons table, whatever the editor's result.
void EnterList(QWidget* owner, tdbengine& engine, const QString& listName, const QString& mainIniPath);
// The hidden "gen pass" button: the editor with no list, no copies, no journal.
void OpenEmptyListEditor(QWidget* owner, tdbengine& engine, const QString& mainIniPath);
