#pragma once
// Letter case, letter classes, the Russian alphabetical order, wildcard
// patterns, the date form "dd.mm.yyyy" and the decimal separator of the
// system's texts.
#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

// Upper and lower case (Russian and Latin letters, ё and Ё included, and the
// other letters with a one-to-one case partner); every other character is kept,
// and so is µ, whose upper case code page 1251 cannot hold. One character in,
// one out: lengths never change.
QChar upperCase(QChar c);
QChar lowerCase(QChar c);
QString upperCase(const QString& text);
QString lowerCase(const QString& text);

// One of the 33 Russian letters а..я, ё in either case.
bool isCyrillicLetter(QChar c);
// One of the Latin letters a..z in either case.
bool isLatinLetter(QChar c);

// Alphabetical comparison of the Russian locale (<0, 0, >0): Cyrillic before
// Latin, Ё sorted with Е (ё after е only when all else is equal), lower case
// before upper case when case matters. Uses the ru_RU collation of the host's
// collation library when it answers like one, else compareRussianBuiltin.
int localeCompare(const QString& a, const QString& b, Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline bool localeLess(const QString& a, const QString& b) {
  return localeCompare(a, b) < 0;
}

// The built-in Russian order used when no ru_RU collation is available: blanks
// and punctuation, digits, the Russian alphabet, other Cyrillic letters, Latin
// letters, everything else; compared letter by letter first (е = ё, case
// ignored), then ё after е, then lower case before upper case.
int compareRussianBuiltin(const QString& a, const QString& b, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// True when localeCompare uses the host's ru_RU collation.
bool hostRussianCollation();

// Wildcard match of a whole text: anyRun stands for any run of characters
// (none included), anyOne for exactly one; every other character of the
// pattern matches itself.
bool wildcardMatch(QStringView text, QStringView pattern, QChar anyRun, QChar anyOne,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Each CR LF pair, lone CR and lone LF as one blank, so that the words on
// either side stay distinct: what a value of one line makes of a line break.
QString lineBreaksAsBlanks(const QString& value);
bool hasLineBreak(const QString& value);

// A whole number written out (blanks around, an optional sign, decimal
// digits) that an int cannot hold: "99999999999". Such a text is too large,
// not "no whole number", in what the operator is told.
bool isTooLargeWholeNumber(const QString& text);

// "dd.mm.yyyy"; the empty text for an invalid date.
QString formatDate(const QDate& date);
// Day, month and year joined by "." (blanks around ignored): "05.03.2024",
// "5.3.2024", "5.3.24". A year of one or two digits lies in the current
// century of Clock::today(). Anything else, or a day that does not exist,
// gives an invalid date.
QDate parseDate(const QString& text);

// The decimal separator of number texts that the operator sees or exports
// (grids, edits, '#'-separated texts): the system locale's, "," for Russian.
// A locale whose separator is neither "," nor "." gives ".", so that every
// text shown reads back (the table layer takes both "," and "."). Statements
// of the local SQL always write ".".
QChar decimalSeparator();
// A number text written with "." ("-3.5") with the decimal separator instead.
QString withDecimalSeparator(QString number);
// Pins the locale the separator is taken from (tests); nullopt goes back to
// the system locale. Returns the locale pinned before.
std::optional<QLocale> setNumberLocale(std::optional<QLocale> locale);

// Control characters in texts the operator reads or the system's files keep.
// The line breaks that lineBreaksAsBlanks and hasLineBreak know are CR and LF
// and also NEL (U+0085), the line separator (U+2028) and the paragraph
// separator (U+2029), which a paste from another program may bring.
// A control character (NUL, 0x1A, a tab, a line break ...): one that shows
// nothing of its own, below 0x20 or from 0x7F to 0x9F (Unicode's class of
// control characters, which never changes). Inline and without a look-up, as
// the loops over every character of a table's values need it.
inline bool isControlCharacter(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}
// lineBreaksAsBlanks, and every other control character as a blank too: a
// value quoted in a text the operator reads.
QString controlCharactersAsBlanks(const QString& value);

// What a field of one line makes of a text pasted into it: each line break
// (lineBreaksAsBlanks) and each tab one blank. hasPastedBreak tells whether
// there is anything to make.
QString pastedAsOneLine(const QString& value);
bool hasPastedBreak(const QString& value);
// What a text of several lines makes of one pasted into it: NEL, U+2028 and
// U+2029 are line breaks (LF) as CR and LF are.
QString pastedLineBreaks(const QString& value);

} // namespace platform
