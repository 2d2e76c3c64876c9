#pragma once
// Keys of regional groups in regroups.ini: a group's number as decimal text
// or its name. A key is written as a key of [regroups], as a section name of
// its own and into the groups text ("key#key#..."), so not every text can be
// one.
#include <QString>

// True when the text can key a group: no blank at either end, none of "=",
// "[", "]", ";" and "#", no control character, every character in code page
// 1251, and, in any letter case, no section name of regroups.ini itself
// (settings, subjects, regroups, avaliable, rgnum, rgdata, "rgd" and digits).
bool IsValidGroupKey(const QString& key);
