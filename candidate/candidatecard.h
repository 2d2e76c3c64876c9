#pragma once
// The candidate card without the form: the checks of its save and of its
// declaration buttons, the capitalisation of its name fields, the renames of
// the candidate's and the spouse's declaration rows, its two person records
// and the tag lines it hands to the personal-data form.
#include <QDate>
#include <QString>
#include <QStringList>

class tdbengine;

namespace platform {
class DataSet;
}

// CONFNAME of a self-nomination.
inline const QString kSelfNomination = QStringLiteral("самовыдвижение");

// A child imported without its person code can be neither corrected (the
// child form would add a new child) nor declared (an empty code matches
// everyone's rows).
inline const QString kChildWithoutCode =
    QStringLiteral("У ребенка нет кода персоны: удалите запись и введите ее снова!");

// The card as the checks read it: the header's fields, the kind list's text,
// the candidate's and the spouse's fields as shown.
struct CandidateValues {
  QString kind; // the text of the kind list ("СМ" self-nomination)
  QString confname, conftype, confdate, dls, nls, name2;
  QString rlastName, rfirstName; // the genitive names
  QString lastName, firstName, birthDate;
  int relation = -1; // the relation list: -1 none, 0 the empty item, 1 "муж", 2 "жена"
  QString spouseLastName, spouseFirstName;
  bool regional = false; // a candidate at the regional level
  int minimumAge = 18;   // minage_pres
  QString voteDate;      // dvote, "dd.mm.yyyy"
};

struct CandidateFindings {
  QStringList messages;   // every box, in the order the checks run
  bool passed = true;     // false when a refusing check failed (the word count only warns)
  bool focusName = false; // the party name is not in quotes: the cursor goes there
};

// Every check of the card. The dates are read first (ReadTypedDate): one that
// does not convert throws before any finding.
CandidateFindings CheckCandidate(const CandidateValues& values);

// True when the birthday of the minimum age falls on or before the voting day.
bool CandidateOfAge(const QDate& birth, const QDate& vote, int minimumAge);

// The eight declaration tables whose rows carry the person's name, in the
// order the card renames them.
const QStringList& NameCarryingTables();
// The person's rows of those tables of the actual folder renamed: by the old
// identity (exact fields) or by the code. Identities: last name, first name,
// middle name, birth date.
void RenameDeclarationsByName(tdbengine& engine, const QStringList& oldIdentity,
                              const QStringList& newIdentity);
void RenameDeclarationsByCode(tdbengine& engine, const QString& personCode, const QStringList& identity);

// The spouse's relation as the card stores it (the header's HW, the spouse's
// RELATION), from the relation list's item: 1 "муж", 2 "жена", else empty.
QString SpouseRelation(int relationItem);

// The card's save once its checks passed, over the posted header (pres.dbf)
// and the candidate's and the spouse's records: a person code drawn for each
// of the two that has none (the generator never repeats one the family table
// holds, so each code keys one person in every declaration table); the
// candidate's identity copied into the header; the relation into HW and the
// spouse's RELATION; no middle name for a spouse without a last name; and both
// persons' declaration rows renamed by code. Identities as the card shows
// them: last name, first name, middle name, birth date.
void SaveCardPersons(tdbengine& engine, platform::DataSet& header, platform::DataSet& candidate,
                     platform::DataSet& spouse, const QStringList& candidateIdentity,
                     const QStringList& spouseIdentity, int relationItem);

// A name field of the card capitalised at the separators of flc.ini of the
// settings folder, the letter ё kept as typed; the record posted.
void CapitaliseNameField(const QString& settingsFolder, platform::DataSet& dataset, const QString& fieldName);

// The card edits the records with LNUM "1" (candidate) and "2" (spouse):
// either that is missing from the working family table is appended, so the
// card never edits another person's record. Nothing for a missing table.
void EnsureCardPersons(const QString& jlistPath);
