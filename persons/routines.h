#pragma once
// The routines every form dealing with a person needs: new person codes, the
// minimum age of a list, name capitalisation at the separators of flc.ini, the
// Russian-letters test, renaming a person in a table, copying a person's
// detail fields between two tables, and the keyboard-layout guard of the name
// fields. None of them shows a form; errors of the table layer (a damaged
// table, a missing field) are thrown as platform::Error naming the file.
#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

class tdbengine;

namespace platform {
class DataSet;
}

// ---- Person codes ----------------------------------------------------------

// The 37 characters a person code is drawn from.
inline constexpr const char* kPersonCodeAlphabet = "abdefhiknrstyzABDEFGHKNQRSTYZ23456789";

// A new code of n characters drawn uniformly from the alphabet by the one
// generator of the program, seeded once from the system's random source; one
// call after another continues its sequence. A code that a persons table
// (persons, upersons, rupersons, dpersons, kdpersons) or jlist of the current
// campaign's actual or temporary folder already holds is drawn again, so two
// persons never share the key of their declaration rows. n = 0 gives "".
QString GeneratePersonCode(tdbengine& engine, int n);
// The codes held by those tables (missing tables skipped).
QStringList PersonCodesInUse(tdbengine& engine);
// Restarts the generator from a fixed seed, so tests can replay a sequence.
void SeedPersonCodes(std::uint32_t seed);

// ---- Minimum age -----------------------------------------------------------

// The minimum age of a list (bare file name, "pres.dbf" for the candidate
// card) from the campaign's settings.ini; 18 when the key is missing.
int MinimumAgeForList(tdbengine& engine, const QString& listName);

// ---- Names -----------------------------------------------------------------

// The separators of flc.ini [separators] in the settings folder (ending in a
// backslash), in file order, then the blank. A missing file or section gives
// the blank alone.
QStringList NameSeparators(const QString& settingsFolder);

// Splits text at the separators (a longer separator found as a whole, only
// its first character kept as the separator piece) and rebuilds it: the very
// first letter upper-cased, the first letter of each later piece as typed,
// every other letter lower-cased. With foldYo every "ё"/"Ё" becomes "е"/"Е".
// «ИВАНОВ-ПЕТРОВ» gives «Иванов-Петров», «иванов-петров» «Иванов-петров».
QString SplitAndRebuildName(const QString& text, const QStringList& separators, bool foldYo = false);

// The rebuild applied once per key of flc.ini [names]; no [names] keys: the
// text unchanged.
QString ProperCaseName(const QString& settingsFolder, const QString& text);

// The rebuild applied once, with the ё folding, to a field of the dataset's
// current record (separators of the campaign's flc.ini), posted.
void ProperCaseNameField(tdbengine& engine, platform::DataSet& dataset, const QString& fieldName);

// True when every character is one of the 33 Russian letters (either case);
// true for the empty text.
bool IsRussianLettersOnly(const QString& text);

// ---- Renames and detail copies ---------------------------------------------
// A person is matched by exact fields: an empty value matches only an empty
// field. A missing table is left alone.

// Gives every row holding the old identity (the three names alone when the old
// birth date is empty) the new one, in one statement: all rows or none, each
// row that matched at the start renamed once.
// Identities: last name, first name, middle name, birth date.
void RenamePersonByName(const QString& tablePath, const QStringList& oldIdentity,
                        const QStringList& newIdentity);
// Gives every row whose PERSONCODE equals the code (case-sensitive) the new
// identity. An empty code changes nothing.
void RenamePersonByCode(const QString& tablePath, const QString& personCode, const QStringList& newIdentity);

// The persons of a card's jlist.dbf by code: last name, first name, middle
// name, birth date. With cardPersonsOnly only the candidate (LNUM "1") and the
// spouse (LNUM "2"). Rows without a code are skipped; a missing table gives
// none.
QMap<QString, QStringList> CardIdentitiesByCode(const QString& jlistPath, bool cardPersonsOnly);

// The detail fields of a person, as each copy direction takes them.
const QStringList& PersonDetailFieldsToTable();   // 16 fields
const QStringList& PersonDetailFieldsFromTable(); // 18 fields, DPOS and SNAME too

// When the person (identity as above, all four fields) is in the table and
// then in the dataset (whose current record moves to the person), copies the
// details from the dataset's record into the table's record. Returns true.
bool CopyPersonDetailsToTable(platform::DataSet& dataset, const QString& tablePath,
                              const QStringList& identity);
// The same matching; copies the details from the table (opened read-only) into
// the dataset's record and posts it. Returns true.
bool CopyPersonDetailsFromTable(platform::DataSet& dataset, const QString& tablePath,
                                const QStringList& identity);

// ---- Posting ---------------------------------------------------------------

// Sets a field of the current record and posts it: the record is put into
// edit state unless it already holds unposted changes.
void PostFieldValue(platform::DataSet& dataset, const QString& fieldName, const QString& value);
// Posts the current record, put into edit state first when it is browsed.
void PostRow(platform::DataSet& row);

// ---- Keyboard-layout guard -------------------------------------------------

// For the key-press handlers of the guarded name fields: while the layout the
// key is typed in is US English, says "Запрещено использование английских букв!
// Переключите раскладку!" and drops the key (any key, Backspace included, where
// the keyboard tells its layout; where only the character can tell, a Latin
// letter).
void EnglishLayoutGuard(QChar& key);
