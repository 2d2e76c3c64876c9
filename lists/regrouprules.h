#pragma once
// The territorial rules of the regional groups editor, without its window:
// the check and the writing of one group's save, and the checks and records
// made when the editor closes. Files of the list folder: regroups.ini,
// subjects.ini, rg_pop.ini, bounds.ini, settings.ini and the scratch files
// bounds_check.ini and r_temp.ini.
#include <QList>
#include <QString>
#include <QStringList>

class tdbengine;

namespace platform {
class IniFile;
}

// A territory whose own section of bounds.ini holds its own name as a key,
// whatever the value: an island, bordering only itself.
bool IsSelfBounded(const platform::IniFile& bounds, const QString& territory);

// The number of territories of regroups.ini [subjects] whose code (the value
// as an integer; missing or no number: 0) is the given one: more than one
// means the subject is listed by its parts.
int CountSubjectTerritories(const platform::IniFile& regroups, int code);

// A territory of the check list: its index (place in regroups.ini
// [subjects]) and its name.
struct Territory {
  int index = 0;
  QString name;
};

// What the save of a group found. The group is saved when `saved`; otherwise
// `refusals` are the boxes to show, in order, and then, with nothing ticked,
// `askCancel` asks "Не выбраны территории, отменить ввод?" (with nothing
// ticked no refusal but the number's can arise).
struct GroupSaveCheck {
  int count = 0;         // ticked territories
  bool has99 = false;    // one is outside the country
  bool allWhole = true;  // every one is a whole subject or outside the country
  double voters = 0;     // counted only when the group mixes subjects
  QString start;         // where the border search starts
  int expectedReach = 0; // m
  int reach = 0;         // n
  bool mixed = false;    // parts of different subjects
  bool over = false;     // the number is above rgq
  bool alone99 = false;  // the territory outside the country alone
  bool saved = false;
  QStringList refusals;
  bool askCancel = false;
};

// Checks a group (its key and its ticked territories in list order) against
// the rules of settings.ini [defaults] (fp80 2: in force). Writes the border
// search into bounds_check.ini. A voter count of rg_pop.ini that is no number,
// or a group key that is no number in number mode with rgq set, throws
// platform::Error naming the file and the key; nothing is written then.
GroupSaveCheck CheckGroupSave(tdbengine& engine, const QString& group, const QList<Territory>& ticked);

// Writes a checked group: its old territories (`before`, the indexes it had)
// leave [avaliable], its section gets the ticked indexes, [regroups] keeps or
// appends its key, [avaliable] gets the ticked indexes, all in one save of
// regroups.ini; settings.ini [outbound] rgout names the group when it holds
// the territory "99". In number mode [regroups] is then sorted by number,
// and the rows of the actual p2list.dbf follow their groups.
void WriteGroup(tdbengine& engine, const QString& group, const QStringList& before,
                const QList<Territory>& ticked);

// Sorts [regroups] by the groups' numbers (keys that are numbers, in number
// order; the rest after them in their order), moving the rows of p2list.dbf
// with their groups. Nothing changes when the order is already so.
void SortGroupsByNumber(tdbengine& engine);

// The close of the editor with the number of groups it shows and its
// territory list: writes [rgnum] ("0" when [settings] up is 1, then 1..n),
// [settings] maxrgnum, r_temp.ini [all] and [used], and empties rgout when no
// group holds code 99. Gives the warnings to show, in order.
QStringList CloseRegionalGroups(tdbengine& engine, int groupCount, const QStringList& territories);
