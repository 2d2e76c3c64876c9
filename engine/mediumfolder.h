#pragma once
// A medium is a folder the operator picks anywhere, drive C: included. No
// folder of any campaign may be one, nor the out folder the campaigns share,
// nor a folder inside them: a writer removes the earlier medium's files
// before it writes its own (a campaign's settings.ini or template answers to
// their names), a reader clears its work folders before it reads, and the
// copies to a medium read the out folder. Every media command asks here.
#include <QString>

#include <functional>

class tdbengine;

// Why the picked folder (ending in "\") may not be a medium: the box naming
// it once, as picked, and which folder it is: which folder of which campaign
// (of the three the program installs and any other the main settings offer,
// named as the campaign list names it), or the out folder, or a folder
// inside one of them at any depth. The folders
// are compared as entries on disk, however they are named (letter case,
// another drive mapped onto them, a link). Empty when the folder may be a
// medium, or when nothing was picked.
QString MediumFolderRefusal(const tdbengine& engine, const QString& medium);

// The medium folder the operator picks through `choose` (the chooser's folder
// ending in "\", empty when cancelled): a folder MediumFolderRefusal refuses
// is told in its box, ending "Выберите другую папку" (a division's `part`
// named first), and the chooser opens again. Empty when cancelled.
QString ChooseAllowedMedium(const tdbengine& engine, const std::function<QString()>& choose,
                            const QString& part = QString());
