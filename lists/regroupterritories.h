#pragma once
// The territory list of the regional groups editor without its window: which
// territories a new or edited group may take, and how a whole subject and its
// parts exclude each other when one is ticked.
//
// A territory whose name has a non-empty value in subjects.ini [subjects] is a
// whole-subject entry; every territory carries its subject's code in
// regroups.ini [subjects]. Both sections are read once, when a SubjectCoupling
// is made, and every answer comes from that reading: one per command of the
// editor, however many territories it looks at.
#include "platform/core/ini.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// Both [subjects] sections of a list folder (a Windows path ending in a
// backslash), read once.
class SubjectCoupling {
public:
  explicit SubjectCoupling(const QString& settingsFolder);

  // subjects.ini [subjects] has a non-empty value for the territory.
  bool IsSubjectEntry(const QString& territory) const;
  // The territory's code in regroups.ini [subjects]; empty when missing.
  QString SubjectCode(const QString& territory) const;
  // The two territories' codes are the same text.
  bool SameSubject(const QString& first, const QString& second) const;
  // The whole-subject entry of the territory's subject: the last key of
  // subjects.ini [subjects], in file order, whose code in regroups.ini
  // [subjects] is the territory's; empty when none is.
  QString SubjectOfTerritory(const QString& territory) const;

private:
  SubjectCoupling(const platform::IniFile& regroups, const platform::IniFile& subjects);
  platform::IniSection codes_;       // regroups.ini [subjects]
  platform::IniSection wholes_;      // subjects.ini [subjects]
  QHash<QString, QString> subjects_; // code -> the last subjects.ini key with it
};

// What the check list shows of one territory.
struct TerritoryMark {
  bool enabled = true;
  bool checked = false;
};

// Disables what the other groups hold: for each key of [avaliable] that is a
// territory's index, that territory; when it is a whole-subject entry, every
// part of the same subject; when it is a part, its whole-subject entry. So a
// subject used whole locks its parts, and a used part locks the whole subject.
void LockGroupTerritories(const SubjectCoupling& subjects, const QStringList& territories,
                          const QStringList& available, std::vector<TerritoryMark>& marks);

// The coupling after the territory at `index` was ticked or unticked (its
// mark already says which): a whole subject ticked unticks and disables its
// parts, unticked frees them; a part ticked unticks and disables its whole
// subject; a part unticked frees the whole subject when no other part of it
// is ticked or disabled.
void CoupleTickedTerritory(const SubjectCoupling& subjects, const QStringList& territories, int index,
                           std::vector<TerritoryMark>& marks);
