#pragma once
// The '#'-separated text files: the line-level rules that the writers, the
// filters and the list transforms share. Nothing here touches a file or a
// table, so every layout can be tested on strings.
#include "platform/core/textutil.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace hashtext {

// Joins field values with a single "#", nothing quoted. A control character
// in a value (isBlankedInText: a NUL or a 0x1A, which a reader of the text
// would take for its end, a TAB, ...) is written as a blank.
QString join(const QStringList& fields);
// The same, one field at a time into a line being built (a writer that reuses
// its line for every record): the separator goes before every field but the
// one at position 0.
void appendField(QString& line, qsizetype position, const QString& value);
// A control character other than CR and LF (whose writing each text's mode
// decides): below 0x20, and 0x7F to 0x9F. Inline: the writers test every
// character of every value.
inline bool isBlankedInText(QChar c) {
  return platform::isControlCharacter(c) && c != QLatin1Char('\r') && c != QLatin1Char('\n');
}
// The separator of the fields, for a writer that builds its lines in code
// page 1251 itself.
constexpr char kSeparatorByte = '#';

// Cuts a line at every "#": n separators give n + 1 fields, empty ones kept.
QStringList splitAll(const QString& line);

// Cuts at most maxFields fields from the left; stops early when the rest of
// the line is empty. Whatever follows the last field read is ignored.
QStringList splitFirst(const QString& line, int maxFields);

// The value at a position counted from 0; empty when the line has none.
QString at(const QStringList& fields, int position);

// What every writer that cleans a value makes of its line breaks: each CR LF
// pair, lone CR and lone LF becomes one blank, as in every field of one line.
using platform::hasLineBreak;
using platform::lineBreaksAsBlanks;
// What the texts written for a print's template make of a value, so that the
// record keeps its line and its fields: a "#" goes, and each line break (a CR
// LF pair, a lone CR, a lone LF) becomes one blank.
QString printedValue(const QString& value);

// The person's key that the per-person filters compare: last name, first
// name, middle name and birth date joined without a separator.
QString personLineKey(const QString& lastName, const QString& firstName, const QString& midName,
                      const QString& dateBirth);

// The three text filters' line tests.
bool propertyLineMatches(const QString& line, const QString& personKey); // positions 0-3
bool listLineMatches(const QString& line, const QString& personKey);     // positions 2-5
bool partyMemberLine(const QString& line);                               // position 21 is "*"

// Cuts the place of residence out of the address: the text up to and including
// the first occurrence of the place goes, then any leading commas and blanks.
// Applies only when the place occurs in the address and does not contain
// "Город"; otherwise the address is returned as given.
QString tidyAddress(const QString& place, const QString& address);

// The seven list texts and their print and exchange layouts.
enum class ListText {
  Proportional,
  Majoritarian,
  RepresentativesFederal,
  RepresentativesRegional,
  RepresentativesCandidate,
  RegionalRepresentatives,
  TrustedPersons,
};

// Rewrites one line of an exported list text into its layout.
QString transformLine(ListText kind, const QString& line);

// Number of fields of a transformed line.
int outputFieldCount(ListText kind);

// One regional group of regroups.ini: its key and the keys of its own section.
struct RegionalGroup {
  QString key;
  QStringList territoryKeys;
};

// The lines of the regional groups text. Throws platform::Error when a
// territory key is not a decimal index into subjects.
QStringList regionalGroupsLines(bool generalPart, int urovproved, const QStringList& subjects,
                                const QList<RegionalGroup>& groups);

// The nomination header of pres.dbf's first row, by column name.
using ValueOf = std::function<QString(const QString& column)>;

// One line of the nomination text: the header and one person of the card.
QString nominationLine(const ValueOf& pres, const ValueOf& person);

// The two lines of ig.txt.
QStringList nominationHeaderLines(const ValueOf& pres);

// The self-nomination code.
inline const QString selfNominationCode() {
  return QStringLiteral("СМ");
}

} // namespace hashtext
