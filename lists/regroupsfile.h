#pragma once
// Changes of the regional groups that touch both regroups.ini (list folder)
// and the actual p2list.dbf, whose RGNUM is a group's position in [regroups]:
// the rows follow their groups, and both files change or neither does.
#include <QList>
#include <QString>
#include <functional>

class tdbengine;

// Rebuilds the actual p2list.dbf aside with every row of group g > 0 moved
// to group newNumbers[g - 1] (0 drops the row); group 0 stays, and a row of
// a group past the list's end is kept, its group moved by shiftBeyond (a
// delete and a move to the end lower it by one, other moves keep it).
// saveIni runs once the table is built, before it replaces the old one;
// should saveIni or the replacement fail, regroups.ini gets its old text
// back and the old table stays. Without p2list.dbf only saveIni runs.
// Throws platform::Error naming the file on failure.
void MoveGroupRows(tdbengine& engine, const QList<int>& newNumbers, const std::function<void()>& saveIni,
                   int shiftBeyond = 0);

// Deletes a group (its key as [regroups] holds it, letter case ignored): its
// territories leave [avaliable], its section and its key go, all in one save
// of regroups.ini; its rows leave p2list.dbf and the later groups move up,
// those past the list's end too.
// False when no such group exists (nothing changes).
bool DeleteRegionalGroup(tdbengine& engine, const QString& key);

// Deletes every group: their sections, [regroups], [avaliable], [rgnum] and
// [settings] maxrgnum, in one save of regroups.ini; the actual p2list.dbf is
// emptied, general part included.
void DeleteAllRegionalGroups(tdbengine& engine);
