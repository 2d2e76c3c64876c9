#pragma once
// The tag lines with which the openers of the personal-data form name the
// person's working copies of the declaration tables: ">" + tag + "=" + path,
// the plain tag the one-row edit table, the tag + "g" the person's rows.
#include <QHash>
#include <QString>
#include <QStringList>

// The twenty tags, edit table before grid copy, kind by kind in tab order.
const QStringList& DetailTags();

// The path of every tag found: a line belongs to a tag when it contains
// ">" + tag + "=" anywhere (so ">it=" never takes an ">itg=" line); the path
// is everything after the line's first "="; of two lines with one tag the
// later wins. A tag without a line is not in the result.
QHash<QString, QString> ReadDetailTables(const QStringList& lines);
