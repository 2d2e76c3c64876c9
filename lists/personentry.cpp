/*
 * Checks a typed person and stores it in the working persons table of its list. CheckPersonEntry
 * goes through the rules and returns a refusal for the caller to show; AddPerson, SavePerson and
 * SavePowers write a row and repeat only the check of the powers, so the caller must run the other
 * checks first. Adding and saving share the helpers that fill the fields, which keeps both kinds
 * of row alike. No state is kept between calls: a row is found by its code again each time.
 */
#include "lists/personentry.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/listkinds.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/textutil.h"

namespace {

const QString kError = QStringLiteral("Ошибка!");
const QString kPersonCode = QStringLiteral("PERSONCODE");
const QString kPowers = QStringLiteral("PCODE");

// The working persons table, made from its template when it is missing.
QString workingTable(tdbengine& engine, const QString& personsTable) {
  EnsureWorkingPersonsTable(engine, personsTable);
  return engine.PathOf(QStringLiteral("t"), personsTable);
}

// A text as a character field gives it back: without trailing blanks.
QString asStored(const QString& text) {
  // Only blanks at the end are cut; a leading blank or a tab stays and takes part in the
  // comparison. Without the cut, a name typed with a blank behind it would not equal its own
  // stored form.
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
    --end;
  return text.left(end);
}

// One format serves both for writing DATE_BIRTH and for comparing with it in HasSamePerson, so the
// two must change together. No date gives the empty text.
QString birthText(const TypedPerson& person) {
  return person.birthDate ? platform::formatDate(*person.birthDate) : QString();
}

// Positions the table on the row of the code; false for an empty code.
bool findPerson(platform::Table& table, const QString& code) {
  return !code.isEmpty() && table.locate(kPersonCode, {code});
}

// PCODE of the row the table stands on; empty without the field.
QString storedPowers(const platform::Table& table) {
  // findField allows for a persons table that has no PCODE; the identity fields are required and
  // go through fieldByName.
  const platform::Field* field = table.findField(kPowers);
  return field ? field->asString() : QString();
}

// Before anything is written, whichever caller skipped CheckPowers: a text
// PCODE must not take is refused, never dropped without a word.
void requireStorablePowers(const std::optional<QString>& powers, const QString& stored) {
  if (const std::optional<EntryRefusal> refusal = CheckPowers(powers, stored))
    throw platform::Error(refusal->text);
}

void setPowers(platform::Table& table, const std::optional<QString>& powers) {
  // Hidden powers leave PCODE as it is, while an empty text clears it.
  if (!powers) return;
  if (platform::Field* field = table.findField(kPowers)) field->setAsString(powers->trimmed());
}

// The table must already be appending or editing, and the caller posts the row.
void setIdentity(platform::Table& table, const TypedPerson& person) {
  table.fieldByName(QStringLiteral("LAST_NAME"))->setAsString(person.lastName);
  table.fieldByName(QStringLiteral("FIRST_NAME"))->setAsString(person.firstName);
  table.fieldByName(QStringLiteral("MID_NAME"))->setAsString(person.midName);
  // Without a date this writes the empty text, so saving a person whose date box is unticked
  // clears a stored date.
  table.fieldByName(QStringLiteral("DATE_BIRTH"))->setAsString(birthText(person));
  setPowers(table, person.powers);
}

} // namespace

QDate VotingDay(const QString& settingsFolder) {
  const QString dvote = CampaignSettings(settingsFolder + QStringLiteral("settings.ini")).dvote();
  return ReadTypedDate(QStringLiteral("dvote файла settings.ini"), dvote);
}

// Compares the years first and looks at month and day only when the difference equals the minimum.
// With a minimum of 21 and voting on 14.09.2024, a birth on 15.09.2003 gives 21 years but a
// birthday still ahead, hence true; 14.09.2003 gives false. A birth after the voting day gives a
// difference of zero or less and is too young for any positive minimum.
bool YoungerThan(const QDate& birthDate, const QDate& votingDay, int minimumAge) {
  const int years = votingDay.year() - birthDate.year();
  if (years != minimumAge) return years < minimumAge;
  return votingDay.month() < birthDate.month() ||
         (votingDay.month() == birthDate.month() && votingDay.day() < birthDate.day());
}

// Returns at the first failure, so the table is scanned for a duplicate only when the person
// passes the other rules. place.Engine must be set.
std::optional<EntryRefusal> CheckPersonEntry(const PersonEntryPlace& place, const TypedPerson& person,
                                             EntryRules rules) {
  auto required = [](const QString& field) {
    return EntryRefusal{QStringLiteral("Не заполнено обязательное поле ") + field, kError};
  };
  if (person.lastName.isEmpty()) return required(QStringLiteral("Фамилия"));
  // PersonalData goes on with the last name alone; names left empty then take part in the
  // duplicate search as empty values.
  if (rules == EntryRules::Save) {
    if (person.firstName.isEmpty()) return required(QStringLiteral("Имя"));
    if (!person.birthDate) return required(QStringLiteral("Дата рождения"));
  }

  const QDate votingDay = VotingDay(place.SettingsFolder);
  const int minimumAge = MinimumAgeForList(*place.Engine, place.ListName);
  if (person.birthDate) {
    // The age rule first: a birth after the voting day is "too young", never
    // "before 1870".
    if (YoungerThan(*person.birthDate, votingDay, minimumAge))
      return EntryRefusal{QStringLiteral("Возраст персоны меньше ") + QString::number(minimumAge), kError};
    if (person.birthDate->year() < 1870)
      return EntryRefusal{QStringLiteral("Год рождения меньше 1870!"), kError};
  }

  // The person's own code keeps an edited row from matching itself; for an add it is empty and
  // every row is compared.
  if (HasSamePerson(workingTable(*place.Engine, place.PersonsTable), person, place.PersonCode))
    return EntryRefusal{QStringLiteral("Данная персона уже есть в списке!"),
                        QStringLiteral("Идентичные персоны!")};
  return std::nullopt;
}

// Both sides are trimmed before they are compared. With X stored, X with blanks around it passes,
// while a different code Y that is not the offered one is refused. For an added row stored is
// empty, so it allows nothing more.
std::optional<EntryRefusal> CheckPowers(const std::optional<QString>& powers, const QString& stored) {
  if (!powers) return std::nullopt;
  const QString code = powers->trimmed();
  if (code.isEmpty() || code == QStringLiteral("ф") || code == stored.trimmed()) return std::nullopt;
  return EntryRefusal{QStringLiteral("Неверно заполнено поле Полномочия: «%1» — допускается только пустое "
                                     "значение или «ф»!")
                          .arg(code),
                      kError};
}

// Scans the rows in turn and stops at the first match. The typed names are first cut as a
// character field would store them, and the comparison is exact, letter case included.
bool HasSamePerson(const QString& tablePath, const TypedPerson& person, const QString& ownCode) {
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  const platform::Field* code = table.fieldByName(kPersonCode);
  const platform::Field* names[] = {table.fieldByName(QStringLiteral("LAST_NAME")),
                                    table.fieldByName(QStringLiteral("FIRST_NAME")),
                                    table.fieldByName(QStringLiteral("MID_NAME"))};
  const platform::Field* birth = table.fieldByName(QStringLiteral("DATE_BIRTH"));
  const QString typed[] = {asStored(person.lastName), asStored(person.firstName), asStored(person.midName)};
  const QString typedBirth = birthText(person);
  for (table.first(); !table.eof(); table.next()) {
    // Any other row counts, not only the first match: the own row standing
    // before a copy of the person must not hide it.
    if (!ownCode.isEmpty() && code->asString() == ownCode) continue;
    bool same = true;
    for (int i = 0; i < 3 && same; ++i)
      same = names[i]->asString() == typed[i];
    // With a date typed, a row with the same names but an empty DATE_BIRTH is no match.
    if (same && person.birthDate) same = birth->asString() == typedBirth;
    if (same) return true;
  }
  return false;
}

// Copies the texts out of a read-only table, so the result stays usable after the table goes at
// the return.
std::optional<StoredPerson> LoadPerson(tdbengine& engine, const QString& personsTable, const QString& code) {
  platform::Table table(workingTable(engine, personsTable));
  table.setReadOnly(true);
  table.open();
  if (!findPerson(table, code)) return std::nullopt;
  StoredPerson stored;
  stored.lastName = table.fieldByName(QStringLiteral("LAST_NAME"))->asString();
  stored.firstName = table.fieldByName(QStringLiteral("FIRST_NAME"))->asString();
  stored.midName = table.fieldByName(QStringLiteral("MID_NAME"))->asString();
  stored.birthDate = table.fieldByName(QStringLiteral("DATE_BIRTH"))->asString();
  // A table without PCODE gives empty powers, the same as a blank field.
  if (const platform::Field* powers = table.findField(kPowers)) stored.powers = powers->asString();
  return stored;
}

QString AddPerson(tdbengine& engine, const QString& personsTable, const TypedPerson& person) {
  // Comes before workingTable, so refused powers do not even create a missing table. A new row has
  // no stored PCODE, hence the empty text.
  requireStorablePowers(person.powers, QString());
  const QString path = workingTable(engine, personsTable);
  // The code is made before the append, so a failure here leaves no half-filled row.
  const QString code = GeneratePersonCode(engine, 16);
  platform::Table table(path);
  table.open();
  table.append();
  table.fieldByName(kPersonCode)->setAsString(code);
  setIdentity(table, person);
  table.post();
  return code;
}

// Changes an existing row and never adds one. PERSONCODE is not touched, so link rows that carry
// the code still lead to the person.
bool SavePerson(tdbengine& engine, const QString& personsTable, const QString& code,
                const TypedPerson& person) {
  platform::Table table(workingTable(engine, personsTable));
  table.open();
  if (!findPerson(table, code)) return false;
  // Needs the row found first, since its own PCODE is among the allowed values, and must precede
  // edit, so that a refusal leaves the row unchanged.
  requireStorablePowers(person.powers, storedPowers(table));
  table.edit();
  setIdentity(table, person);
  table.post();
  return true;
}

bool SavePowers(tdbengine& engine, const QString& personsTable, const QString& code,
                const std::optional<QString>& powers) {
  platform::Table table(workingTable(engine, personsTable));
  table.open();
  if (!findPerson(table, code)) return false;
  requireStorablePowers(powers, storedPowers(table));
  table.edit();
  // For hidden powers the row is still edited and posted, but with PCODE unchanged, and the result
  // is true.
  setPowers(table, powers);
  table.post();
  return true;
}

// The name is compared exactly, so rupersons.dbf does not qualify. For upersons.dbf the answer is
// false only when the card is shown and urovproved is 1; with the card shown at level 2 the field
// still shows.
bool PowersFieldShown(const QString& personsTable, bool candidateCardShown, int urovproved) {
  return personsTable == QLatin1String("upersons.dbf") && !(candidateCardShown && urovproved == 1);
}

// An empty caption falls through to the typed names for any list. Last name "Petrov" and first
// name "Ivan" without a middle name or date give "Petrov Ivan " with the closing blank.
QString PersonLabelText(const TypedPerson& person, const QString& entryCaption, const QString& listName) {
  if (!entryCaption.isEmpty() && ListFamilyOf(listName) != ListFamily::Majoritarian) return entryCaption;
  QString text = person.lastName + QLatin1Char(' ') + person.firstName + QLatin1Char(' ') + person.midName;
  if (person.birthDate) text += QStringLiteral(", ") + platform::formatDate(*person.birthDate);
  return text;
}
