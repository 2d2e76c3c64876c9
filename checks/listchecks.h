#pragma once
// The per-list checks of the check run. Each takes the name of its list's
// section of flc.ini (a table file name such as "ulist.dbf") and the run's
// report list, appends its findings to that list as report lines and returns
// true when the list passes. They read the campaign's tables and list-folder
// files only. A table that cannot be read, or a field it lacks, throws
// platform::Error naming the file: the run ends there with no report.
//
// The frame they share is checks/checkframe.h; each check's own rules are in
// the file named beside it.
#include <QString>
#include <QStringList>

class tdbengine;

// The candidate's own record (LNUM "1") of jlist.dbf. (candidatecheck.cpp)
bool CheckCandidate(tdbengine& engine, const QString& listName, QStringList& report);

// The members of a referendum group: the list name names the table too
// ("rsg_reflist.dbf", "iag_reflist.dbf"). (groupmemberscheck.cpp)
bool CheckGroupMembers(tdbengine& engine, const QString& listName, QStringList& report);

// The proportional list plist.dbf: groups named from regr.txt or regroups.ini
// (CheckPartyList), or counted by the setting rgq (CheckPartyList1, for the
// campaigns of level 1). (partylistcheck.cpp)
bool CheckPartyList(tdbengine& engine, const QString& listName, QStringList& report);
bool CheckPartyList1(tdbengine& engine, const QString& listName, QStringList& report);
// Only the entries of the link table p2list.dbf whose person persons.dbf
// lacks, which the flat list and the export leave out, named as the two checks
// above name them (they name them too). For a run whose plist.dbf is empty.
bool CheckPartyListEntries(tdbengine& engine, const QString& listName, QStringList& report);
bool CheckPartyList1Entries(tdbengine& engine, const QString& listName, QStringList& report);

// The single-member-district list mlist.dbf against the limits of okrugs.ini,
// with the entries that CheckDistrictBook names. (districtlistcheck.cpp)
bool CheckDistrictList(tdbengine& engine, const QString& listName, QStringList& report);
// The entries of the link table m2list.dbf whose district the district book
// obase.dbf or whose person persons.dbf lacks: mlist.dbf and the export leave
// them out. One record line
// each, in a block; true when there is none. For a run whose mlist.dbf is
// empty, which calls no CheckDistrictList. (districtlistcheck.cpp)
bool CheckDistrictBook(tdbengine& engine, QStringList& report);

// The numbered lists of persons: authorised representatives (ulist.dbf), those
// of the regional branches (rulist.dbf), the trusted persons of the
// association (dlist.dbf) and of the candidate (kdlist.dbf).
// (personlistchecks.cpp)
bool CheckRepresentatives(tdbengine& engine, const QString& listName, QStringList& report);
bool CheckBranchRepresentatives(tdbengine& engine, const QString& listName, QStringList& report);
bool CheckTrustees(tdbengine& engine, const QString& listName, QStringList& report);
bool CheckCandidateTrustees(tdbengine& engine, const QString& listName, QStringList& report);
// Each of the four names the entries of its link table (u2list.dbf,
// ru2list.dbf, d2list.dbf, kd2list.dbf) whose person its persons table lacks,
// which the flat list and the export leave out. This names only them, for the
// list of that name ("ulist.dbf") whose flat table is empty; true when there
// is none.
bool CheckPersonListEntries(tdbengine& engine, const QString& listName, QStringList& report);
