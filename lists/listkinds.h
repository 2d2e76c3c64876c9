#pragma once
// The six person lists of a campaign: each is a link table placing persons of
// a persons table, edited by the list editor through working copies in the
// temporary folder. The kind of a list is its link table's file name.
#include "engine/xlog.h"

#include <QList>
#include <QString>

class tdbengine;

struct ListKind {
  QString listName;        // the link table, "p2list.dbf": the kind
  QString personsTable;    // "persons.dbf"
  QString personsTemplate; // clean template of the persons table, "plist.dbf" (memo beside it)
  ActionCode journalCode;  // written when the list is opened for entry
  QString boxTitle;        // the editor's Label2
  QString treeTitle;       // the editor's Label3
  QString caption;         // the editor's window caption
};

// The six kinds: proportional, majoritarian, representatives, representatives
// of regional branches, trusted persons of the association and of the
// candidate.
const QList<ListKind>& ListKinds();
// The kind whose list name equals the text exactly; null for any other text.
const ListKind* ListKindOf(const QString& listName);

// The family of a list name by the containment rule of the editor's commands:
// "p2list" the proportional list, "m2list" the majoritarian one, "u2list"
// (ru2list too) and "d2list" (kd2list too) the representatives' and trusted
// persons' lists; a name that holds none of them, or not "list.dbf", none.
enum class ListFamily { None, Proportional, Majoritarian, Representatives };
ListFamily ListFamilyOf(const QString& listName);
// The authorised representatives' list by containment: "u2list" but not
// "ru2list".
bool IsAuthorisedRepresentativesList(const QString& listName);

// The persons table of a list name by the containment rule of the editor's
// commands ("u2list" gives upersons.dbf, "ru2list" rupersons.dbf, "d2list"
// dpersons.dbf, "kd2list" kdpersons.dbf, the last match winning); any other
// name gives persons.dbf.
QString PersonsTableFor(const QString& listName);
// The clean template of a persons table: plist.dbf for persons.dbf, ulist.dbf
// for the others.
QString PersonsTemplateFor(const QString& personsTable);
// Makes the working (temporary folder) persons table from its template, with
// the memo file, when it is missing. Throws platform::Error when the template
// is missing or the copy fails.
void EnsureWorkingPersonsTable(tdbengine& engine, const QString& personsTable);
// Makes a working link table from the clean p2list.dbf when it is missing.
// Throws like EnsureWorkingPersonsTable.
void EnsureWorkingLinkTable(tdbengine& engine, const QString& linkTable);

// The ten declaration tables whose rows leave with a person removed from a
// list: the engine's declaration tables less tincome.dbf, which keeps them.
QStringList RemovedPersonDeclarationTables();
