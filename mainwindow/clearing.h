#pragma once
// The commands that throw working data away so that the operator can start
// over: emptying the out folder, clearing all working data of the current
// campaign, and replacing it by an archive copy. Every question and message
// goes through the dialogs service with the caption "Списки БД".
#include <QString>
#include <QStringList>
#include <functional>

class tdbengine;

// "Очистить директорию out".
void ClearOutFolder(tdbengine& engine);

// "Очистить все". backup makes the manual backup of every campaign (the
// backup command) and tells whether it was made; when it was not, nothing is
// cleared.
void ClearAllData(tdbengine& engine, const std::function<bool()>& backup);

// "Восстановить сведения".
void RestoreEnteredData(tdbengine& engine);

// The persons tables of the lists, each before its memo file: what
// "Очистить все" keeps when asked to save the personal data.
const QStringList& SavedPersonsFiles();
