#pragma once
// The address classifier's rules without widgets: the list and search
// statements over addresses.dbf and addresses_h.dbf, the parent key of a level
// and the address composed from the chosen names. Levels are numbered 1
// (country) to 5 (territory within a rural settlement).

#include <QString>
#include <QStringList>

// The key of the country whose children are the subjects.
inline const QString kRussiaId = QStringLiteral("1");
// The name of that country as the level 1 display shows it.
inline const QString kRussiaName = QStringLiteral("Россия");

// The list of a level: countries by name, Russia's subjects by num65, the
// children of parentKey by name (levels 3 to 5).
QString AddressListSql(int level, const QString& parentKey);

// The rows of the level's list whose name contains the text as typed
// (case-sensitive, through the quoting helper). Only the country search is
// ordered; the subject search has no num65 column.
QString AddressSearchSql(int level, const QString& parentKey, const QString& text);

// The parent key of a level: going up from the level just above it, the first
// of levelIds (the keys chosen on levels 1 to 5) that is not empty; empty when
// none is.
QString NearestUpperId(const QStringList& levelIds, int level);

// The address of the display texts in level order (1 to 5): the texts that are
// not empty, joined by ", ", the country left out when it is Russia.
QString ComposeAddressText(const QStringList& displays);
