#pragma once
// What the person entry form checks and writes: a person's identity as typed
// is held against the campaign's rules (required fields, the list's minimum
// age on the voting day, no birth year before 1870, no second row of the same
// person) and written into the list's working persons table (temporary
// folder). A person is found by exact PERSONCODE and matched by exact fields,
// an empty value matching only an empty field. A missing working persons table
// is first made from its kind's template; errors of the table layer (a damaged
// table) are thrown as platform::Error naming the file.
#include <QDate>
#include <QString>
#include <optional>

class tdbengine;

// The fields of the form as typed.
struct TypedPerson {
  QString lastName;
  QString firstName;
  QString midName;
  std::optional<QDate> birthDate; // only while the date's tick box is ticked
  // The powers field's text; nothing while the field is hidden. What it may
  // hold is CheckPowers' matter.
  std::optional<QString> powers;
};

// The rules of the two commands: "Добавить"/"Сохранить" requires the first
// name and the birth date; "Персональные данные" requires the last name alone
// and, with no date ticked, matches a duplicate by the three names.
enum class EntryRules { Save, PersonalData };

// A refused entry: the text and caption of its box.
struct EntryRefusal {
  QString text;
  QString caption;
  bool operator==(const EntryRefusal&) const = default;
};

// Where a person is checked and written: the form's members.
struct PersonEntryPlace {
  tdbengine* Engine = nullptr;
  QString SettingsFolder; // the list folder, ending in a backslash
  QString ListName;       // "p2list.dbf": decides the minimum age
  QString PersonsTable;   // "persons.dbf", "upersons.dbf" ... in the temporary folder
  QString PersonCode;     // the edited person's; empty for an add
};

// The voting day, settings.ini [defaults] `dvote` of the settings folder.
// Missing or no date: throws platform::Error with the date reader's box,
// which names the key.
QDate VotingDay(const QString& settingsFolder);

// True when a person born on that day has not reached minimumAge years on the
// voting day; the birthday itself on the voting day is old enough.
bool YoungerThan(const QDate& birthDate, const QDate& votingDay, int minimumAge);

// The first rule the person fails, in the rules' order, or nothing. Reads the
// voting day before the age rules whether or not a date is ticked (and throws
// as VotingDay does).
std::optional<EntryRefusal> CheckPersonEntry(const PersonEntryPlace& place, const TypedPerson& person,
                                             EntryRules rules);

// The refusal of the powers field's text: trimmed of blanks at the ends it
// must be the empty text or "ф", the codes the form offers, or the row's
// stored PCODE left as it was (another code the form showed). Nothing for a
// hidden field (no text).
std::optional<EntryRefusal> CheckPowers(const std::optional<QString>& powers, const QString& stored);

// True when a row of the table other than the person's own (ownCode; empty:
// none is own) holds the same last, first and middle name and, when a birth
// date is given, the same DATE_BIRTH.
bool HasSamePerson(const QString& tablePath, const TypedPerson& person, const QString& ownCode);

// A person's stored identity.
struct StoredPerson {
  QString lastName, firstName, midName, birthDate, powers;
};
// The row whose PERSONCODE is the code; nothing for an empty code or no row.
std::optional<StoredPerson> LoadPerson(tdbengine& engine, const QString& personsTable, const QString& code);

// The three writes below store the powers trimmed at the ends into PCODE;
// powers CheckPowers refuses (against the row's PCODE; an added row has none)
// throw platform::Error with its text before anything is written.

// Appends the person with a new code from GeneratePersonCode (16 characters)
// and gives the code. DATE_BIRTH stays empty without a date.
QString AddPerson(tdbengine& engine, const QString& personsTable, const TypedPerson& person);

// Writes the person into the row of the code; false, writing nothing, for an
// empty code or no such row.
bool SavePerson(tdbengine& engine, const QString& personsTable, const QString& code,
                const TypedPerson& person);

// Writes only PCODE into the row of the code (nothing for hidden powers);
// false for an empty code or no such row.
bool SavePowers(tdbengine& engine, const QString& personsTable, const QString& code,
                const std::optional<QString>& powers);

// Whether the powers field shows: for the authorised representatives'
// persons table, unless the candidate's card is in the input menu at level 1.
bool PowersFieldShown(const QString& personsTable, bool candidateCardShown, int urovproved);

// The text the personal-data form shows for a person typed into the form:
// last, first and middle name joined by blanks (a blank before an empty
// middle name too), then ", " and the birth date when one is ticked. A list
// entry's caption takes its place, except for the majoritarian list.
QString PersonLabelText(const TypedPerson& person, const QString& entryCaption, const QString& listName);
