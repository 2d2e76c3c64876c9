#pragma once
// What the list editor shows of a list's working tables (temporary folder):
// the codes already on the list, the free persons of the box, the roots of the
// list tree and the entries under each root. Widget-free; the editor puts the
// results into its box and trees.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class tdbengine;
struct PersonIdentity;

// One row of the box or one entry of a root: the entry text and the person's code.
struct ListEntry {
  QString text;
  QString code;
};

// The entry text of a person: the last name; then, each time the text built
// so far is not empty, a blank before the first name and a blank before the
// middle name; then ", " and the birth date when both the text and the date
// are not empty. With an empty middle name a blank stands before the comma.
QString EntryText(const PersonIdentity& person);
// "k. text": the number of an entry of a numbered list.
QString NumberedText(int place, const QString& text);
// The text after the first ". ", or the whole text when it has none.
QString StripNumber(const QString& text);

// PERSONCODE of every row of the working link table, in record order; the
// table is made from the clean p2list.dbf when missing.
QStringList LoadListKeys(tdbengine& engine, const QString& linkTable);
// PERSONCODE of every row of the actual (saved) link table; none when the
// table is missing.
QStringList ActualListKeys(tdbengine& engine, const QString& linkTable);
// The entry text of each code's person in the working persons table (made
// from its template when missing): the first row whose PERSONCODE equals the
// code, letter case ignored; the code itself when no row has it.
QStringList EntryTextsOf(tdbengine& engine, const QString& personsTable, const QStringList& codes);
// A code list holds the code, letter case ignored.
bool ContainsCode(const QStringList& codes, const QString& code);

// The alphabetical order of the box and of the sorted views: the locale's
// case-sensitive order, code points breaking ties, so that equal texts keep
// a fixed order.
bool EntryLess(const ListEntry& a, const ListEntry& b);

// The most candidates a district may hold: okrugs.ini [omax] keys are
// "OTYPE_ONUM"; every key that ends in "_" and the district number counts,
// the last one in the file winning, its value 1 when it is no integer. No such
// key (or no file) gives 1.
int DistrictCap(const QString& okrugsIniPath, int district);

// The box filter's pairs: the text cut at each "#" into field name and value,
// alternately; a last name without value gets the empty value.
QList<QPair<QString, QString>> SplitBoxFilter(const QString& boxFilter);

// The persons of the box, and why the box filter was left out: empty when it
// applied (or there was none).
struct FreePersonsBox {
  QList<ListEntry> entries;
  QString filterFault;
};

// The persons of the working persons table (made from its template when
// missing) in record order, less those on the list (isMember), those whose
// code is in removed (case ignored) and, with a box filter, those for which
// some named field does not begin with its value (case ignored). A filter
// that names a field the table lacks cannot be applied: the persons are then
// those of no filter, and filterFault says why.
FreePersonsBox FreePersons(tdbengine& engine, const QString& personsTable,
                           const std::function<bool(const QString&)>& isMember, const QStringList& removed,
                           const QString& boxFilter);

// A root of a list tree and which link rows go under it.
struct ListRoot {
  enum class Rows { Group, District, All };
  QString text;
  Rows rows = Rows::All;
  int group = 0;    // Group: the RGNUM of its rows
  QString district; // District: the ONUM text of its rows
};

// The roots of the proportional list, from the list folder's settings.ini
// (rgbool, zbool, urovproved) and the group names (regr.txt when it exists,
// else the keys of regroups.ini [regroups]): "0" for the general part when
// zbool is 1 and rgbool is not 0; "Список" with the rows of group 0 when
// rgbool is 0; then one root per group i = 1..n ("i. name" when urovproved is
// greater than 1).
QList<ListRoot> GroupRoots(tdbengine& engine);
// One root "ONUM. ONAME" per row of the list folder's obase.dbf, in record
// order; a missing table throws platform::Error naming it.
QList<ListRoot> DistrictRoots(tdbengine& engine);
// The single root "Список" of the other four lists.
QList<ListRoot> SingleRoot();

// The statement that selects the entries of a root: the working persons table
// a joined to the link table b, with the tree filter (a condition on a's
// fields) in parentheses, in LNUM order. Paths are quoted.
QString RootEntriesSql(const QString& personsPath, const QString& linkPath, const ListRoot& root,
                       const QString& treeFilter);
// The entries of one root, numbered "k. " from 1 unless numbered is false; the
// working tables are made from their templates when missing. A link row whose
// person is missing shows no entry.
QList<ListEntry> RootEntries(tdbengine& engine, const QString& personsTable, const QString& linkTable,
                             const ListRoot& root, const QString& treeFilter, bool numbered);
