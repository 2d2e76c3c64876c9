#pragma once
// The statistics command's findings: how far the data of the current campaign
// has been entered, written as short values into the list folder's stats.ini
// (section [stats]) for the statistics window to show.
#include <QString>

class tdbengine;

// Values of stats.ini: "yes", "no", a decimal row count, or "-1" for a row
// that does not apply to the campaign.
namespace stats {
inline const QString kYes = QStringLiteral("yes");
inline const QString kNo = QStringLiteral("no");
inline const QString kHidden = QStringLiteral("-1");
} // namespace stats

// Brings the flat lists up to date, erases [stats] of stats.ini and writes the
// findings anew; returns the path of stats.ini. A list whose rebuild fails (a
// missing district table for the majoritarian list) reads "no"; other errors
// of the table layer (a damaged table that is counted) propagate to the
// command.
QString WriteStatistics(tdbengine& engine);
