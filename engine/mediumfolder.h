#pragma once
// A medium is a folder the operator picks anywhere, drive C: included: the
// media commands refuse one that is a folder of the campaign they read from,
// clear or work in, since a medium's earlier files go before the new ones
// come and a reader clears its work folders before it reads the medium.
#include <QString>
#include <QStringList>

class tdbengine;

// The box of a medium folder (ending in "\") that is one of the campaign's
// folders of these kinds (PathOf: "l", "t", "arc", "a", "o"): the chosen
// folder and which of the campaign's folders it is. The folders themselves
// are compared, however they are named (letter case, another drive mapped
// onto them, a link). Empty when the medium is none of them, or when there is
// no medium.
QString MediumFolderRefusal(const tdbengine& engine, const QString& medium, const QStringList& kinds);

// The same box for one work folder of the campaign that has no kind of its
// own (the set-up's gathering folder), known to the operator as `name`.
QString WorkFolderRefusal(const QString& medium, const QString& folder, const QString& name);
