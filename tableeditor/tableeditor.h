#pragma once
// The commands that edit a table through the table editor, and the two
// routines that open it. A command works on a copy in the temporary folder and
// copies it back (with its memo file) only when the editor saved; a failed
// copy stops the command with a box naming the file, and a failed copy back
// keeps the working copy and says the table was not saved.
#include <QString>

class QWidget;
class tdbengine;

// Opens the editor on the table (the journal view for a name containing
// "log"; the proportional list hands on its declaration tables). After a save
// applies the queued person deletions (a path containing "plist.dbf") and
// re-sorts the table by its dictionary. 1 when the editor saved, else 0; a
// missing table gives 0 at once, a damaged one a box and 0. The list folder's
// delete.ini is removed first, whatever happens. actualTable, for a working
// copy, is the table it stands for: the boxes about the table name it.
int OpenTableEditor(QWidget* mainWindow, tdbengine& engine, const QString& tablePath,
                    const QString& actualTable = QString());
// The plainer editor without hints and without pending deletions, re-sorted
// with the table's own template.
int EditTableWithRules(QWidget* mainWindow, tdbengine& engine, const QString& tablePath,
                       const QString& actualTable = QString());

// The main window's commands.
void EditChosenTable(QWidget* mainWindow, tdbengine& engine);      // "Таблицу"
void ViewJournal(QWidget* mainWindow, tdbengine& engine);          // "Просмотр журнала"
void AdministerDictionary(QWidget* mainWindow, tdbengine& engine); // "Администрирование"
void EditRegionalBranches(QWidget* mainWindow, tdbengine& engine); // obshob.dbf
// The member list of a referendum group: prefix "rsg" (regional subgroup) or
// "iag" (agitation group).
void EditMemberList(QWidget* mainWindow, tdbengine& engine, const QString& prefix);
