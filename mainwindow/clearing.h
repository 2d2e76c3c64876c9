#pragma once
// The commands that throw working data away so that the operator can start
// over: emptying the out folder, clearing all working data of the current
// campaign, and replacing it by an archive copy. Every question and message
// goes through the dialogs service with the caption "Списки БД".
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class tdbengine;

// Each command asks tdbengine::OutFolderReady after its questions and before
// it changes anything: an out folder among the program's data ends it with
// one box naming the folder, nothing deleted.

// "Очистить директорию out". Says the folder is cleared only when it was.
void ClearOutFolder(tdbengine& engine);

// "Очистить все". backup makes the manual backup of every campaign (the
// backup command) and tells whether it was made; when it was not, or it
// threw (copies that cannot be recorded), nothing is cleared and the box
// says so. The actual folder is cleared only after the out folder was; the
// persons tables kept at the operator's word are copied to the trash folder
// and stay in the actual folder throughout. From before its first removal to
// after its last step a mark in the campaign's list folder tells that it is
// under way; a clearing that stops with its own box drops it too.
void ClearAllData(tdbengine& engine, const std::function<bool()>& backup);

// Of each of the campaigns whose "Очистить все" a stop (a kill, a power cut)
// cut short, names the campaign in a box that says to run it again, then
// drops the mark: nothing more is removed without the operator.
void TellClearingsCutShort(const tdbengine& engine, const QList<int>& campaigns);

// "Восстановить сведения".
void RestoreEnteredData(tdbengine& engine);

// The persons tables of the lists, each before its memo file: what
// "Очистить все" keeps when asked to save the personal data.
const QStringList& SavedPersonsFiles();
