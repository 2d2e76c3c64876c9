#pragma once
// The header of a referendum group (unionref_rsg.dbf, unionref_iag.dbf)
// without the form: which kind of group the campaign's settings make it, the
// hint file, the question format and the checks of a save.
#include "engine/settings.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The kind of group, by ref_iklevel and ref_subjcod.
struct GroupKind {
  int refIklevel = 0;
  int refSubjcod = 0;
  // A regional subgroup: level 2, or level 1 abroad (subject 99).
  bool regionalSubgroup() const {
    return CampaignSettings::referendumGroupOf(refIklevel, refSubjcod) == ReferendumGroup::RegionalSubgroup;
  }
  // An agitation group: level 1 in a subject; only then are the body, the
  // first signer's position and the further signer checked.
  bool agitationGroup() const {
    return CampaignSettings::referendumGroupOf(refIklevel, refSubjcod) == ReferendumGroup::AgitationGroup;
  }
};
// From settings.ini [defaults] of the settings folder (ending in a backslash).
GroupKind ReadGroupKind(const QString& settingsFolder);

// The hint file of the kind: unionref_rsg.ini or unionref_iag.ini; empty for
// any other settings (no hints).
QString GroupHintFile(const GroupKind& kind);

// One or more questions, each in double quotes with no quote inside, joined
// by ";" with nothing between: «"А";"Б"».
bool QuestionsWellFormed(const QString& questions);

struct GroupHeaderValues {
  QString subject;    // SNAM
  QString conftype;   // CONFTYPE
  QString diasg;      // the date of the decision or meeting
  QString ndp1, nlp1; // the first signer (the chairman)
  QString ndp2, nlp2; // the further signer (the secretary)
  QString questions;  // QREF
};

struct GroupHeaderFindings {
  QStringList messages; // every rule refuses
  bool dateInFuture = false;
  bool passed() const { return messages.isEmpty(); }
};

// The checks of a save, a '#' in any text the form shows refused last
// (HashMarkRefusals). The date is read first (ReadTypedDate): one that does
// not convert throws before any finding.
GroupHeaderFindings CheckGroupHeader(const GroupHeaderValues& values, const GroupKind& kind,
                                     const QDate& today);

// The decision date on leaving its field: true when it is later than today.
// An empty text passes; one that does not convert throws.
bool DecisionDateInFuture(const QString& diasg, const QDate& today);
inline const QString kDecisionDateInFuture =
    QStringLiteral("Дата принятия решения не может превышать текущую!");

// The questions of a new header: the settings' qref in double quotes.
QString PrefilledQuestions(const QString& settingsFolder);
