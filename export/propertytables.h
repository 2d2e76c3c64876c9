#pragma once
// The property tables of listed persons: for each declaration kind a table in
// the temporary folder with the declaration rows of the persons whom the
// export hands over, each row carrying the person's identity as the persons
// table holds it. The check-and-export writes the declaration texts from them.
#include <QString>
#include <QStringList>
#include <vector>

class tdbengine;

// One declaration kind: its table name and the fields copied after the
// person's identity, in copy order.
struct PropertyKind {
  QString name; // "income" for income.dbf
  QStringList fields;
};

// The ten kinds in the order the check-and-export builds them: carz, account,
// income, opaper, stock, property, obeez, usage, ppowners, cpowners.
const std::vector<PropertyKind>& ListedPropertyKinds();
// The kind of that name; throws platform::Error for a name that is no kind.
const PropertyKind& ListedPropertyKind(const QString& name);

// Which persons a property table takes.
enum class PersonsSource {
  ListPersons = 0,   // persons.dbf, only those whose code stands in p2list.dbf
  CandidateCard = 1, // jlist.dbf, every person of the candidate's card
};
// 1 is the candidate's card; any other value the persons of the lists.
PersonsSource PersonsSourceOf(int value);

// Rebuilds the kind's table in the temporary folder from its clean template:
// one row for each declaration row of the actual table whose person is in the
// persons table (and, for the list persons, in the actual p2list.dbf), with
// DATE_ACT, TIME_ACT and PERSONCODE from the declaration row, LAST_NAME,
// FIRST_NAME, MID_NAME and DATE_BIRTH from the persons table, then the kind's
// fields, every value passed as text. The actual persons table (persons.dbf
// with persons.dbt from the clean plist.dbf and plist.dbt, or jlist.dbf), the
// declaration table and p2list.dbf are first made from their clean templates
// when missing. The new table is built aside and replaces the old one whole;
// a missing template or a table that cannot be read throws platform::Error
// naming it and leaves the old table as it was. The rows come in the order
// of the persons table, each person's in the order of the declaration table.
void BuildListedPropertyTable(tdbengine& engine, const PropertyKind& kind, PersonsSource source);
// BuildListedPropertyTable for the ten kinds in build order, the persons and
// the link table read once for all of them. The tables go to the disk side by
// side, each flushed while the next is built, and in place once all of them
// are there; the temporary folder is flushed once, after the last
// (platform::ReplacementBatch). Should one fail, those after it stay as they
// were.
void BuildListedPropertyTables(tdbengine& engine, PersonsSource source);

// The statement that joins persons, declarations and (for the list persons)
// the link table, paths quoted.
QString ListedPropertySelectText(const QString& personsPath, const QString& declarationsPath,
                                 const QString& linkPath);
