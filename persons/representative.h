#pragma once
// What the representative and trusted-person form decides without a widget:
// the caption of each list, the campaign settings it reads, when the powers
// are required, the save checks in their order, and the two look-ups of the
// regional branch (the subject code of subjects.ini, the branch's name in
// pubun_p.dbf).
#include "persons/documentrules.h"

#include <QString>
#include <QStringList>
#include <optional>

// settings.ini [defaults] as this form reads it; each handler reads it again.
struct RepresentativeSettings {
  int refer = 0;      // 1: referendum mode
  int refIklevel = 0; // ref_iklevel
  int refSubjcod = 0; // ref_subjcod
  QString refRsgterr; // ref_rsgterr, the territory of the referendum subgroup
  int urovproved = 1; //
  int vtype = -1;     //
  bool referendum() const { return refer == 1; }
  // A referendum subgroup abroad: no region, the address is a foreign one.
  bool abroadSubject() const { return refIklevel == 1 && refSubjcod == 99; }
};

// From settings.ini in the settings folder (ending in a backslash); a missing
// file gives the defaults above.
RepresentativeSettings ReadRepresentativeSettings(const QString& settingsFolder);

// "Персональные данные" with the suffix that names the list, tested on the
// list name by substring ("kd2list.dbf" is a trusted persons' list too).
QString RepresentativeCaption(const QString& listName);

// The powers are asked for: a party's representative ("ф") in a regional
// election of an association, or any representative of a regional branch.
bool PowersRequired(const QString& listName, const QString& pcode, const RepresentativeSettings& settings);

// What the form shows at the moment of the save, as the operator sees it.
struct RepresentativeValues {
  QString position; // JPOS
  QString region;   // the region list's text
  QString town;     // TOWN
  bool abroadAddress = false;
  DocumentValues document; // kind, series, number, date (with its label), BirthDate, DTPER
  bool powersShown = false;
  QString powers;      // POWERS_ADD
  QString otherPowers; // PMORE
};

struct PersonDataFindings {
  QStringList messages;              // every box, in the order the rules run
  bool passed = true;                // false when a rule other than the territory warning failed
  bool clearKind = false;            // DTYPE is to be cleared (no kind, or no series and number)
  std::optional<QString> postSeries; // the passing series, upper-cased
};

// The save checks. A date that does not convert throws (ReadTypedDate) before
// any finding is made.
PersonDataFindings CheckPersonData(const QString& settingsFolder, const RepresentativeValues& values,
                                   const RepresentativeSettings& settings);

// The code of a subject: its value in subjects.ini [subjects] (the default
// code when the subject has none) as an integer. A value that is no number
// throws platform::Error naming the subject and the value.
int SubjectCode(const QString& settingsFolder, const QString& subject, int defaultCode = 1);
// The subjects of subjects.ini [subjects], in file order (none when missing).
QStringList SubjectNames(const QString& settingsFolder);

// The regional branch of a subject code in pubun_p.dbf of the settings folder,
// read-only: the NAMOO of the first row whose SUBJCOD reads as the code.
struct RegionalBranch {
  bool tableExists = false;
  std::optional<QString> name; // no row of that code: nothing
};
RegionalBranch FindRegionalBranch(const QString& settingsFolder, int subjectCode);
