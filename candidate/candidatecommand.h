#pragma once
// "Сведения о кандидате на должность": the candidate card edited on working
// copies of pres.dbf and jlist.dbf in the temporary folder (each made from its
// clean template when the actual table is missing), copied back only when the
// card saved. A working copy that cannot be made shows a box and no card; a
// failed copy back says which table and leaves the rest as it was.
#include <QString>

class QWidget;
class tdbengine;

// Writes journal 11 for both actual tables, then runs the card on the copies.
void EnterCandidateCard(QWidget* mainWindow, tdbengine& engine);
// Runs the card on the given tables; true when it ended with 101. A missing
// pres.dbf gives false with no card.
bool EditCandidateInfo(QWidget* mainWindow, tdbengine& engine, const QString& presPath,
                       const QString& jlistPath);
