#pragma once
// Readers of a regional-groups text (the list folder's regr.txt): one line per
// record, fields joined by "#"; a line beginning "0#" stands for the general
// part of the list, every other non-empty line is a group whose second field
// is its name. Lines are taken whole, whatever their length. Both read only.
#include <QString>
#include <QStringList>

// The number of group lines; -1 when the file is missing or holds none.
int CountRegionalGroups(const QString& path);

// Appends the name of each group line, in file order, to names (not cleared
// first): the text between the line's first and second "#", empty when the
// line has no second "#". Appends nothing for a missing file.
void ReadRegionalGroupNames(const QString& path, QStringList& names);
