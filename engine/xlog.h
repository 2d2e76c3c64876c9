#pragma once
// The action journal: one record per significant action in the current
// campaign's log.dbf, the action's name looked up in the campaign's
// actions.ini. The table is opened for each write and each purge only.
#include <QObject>
#include <QString>

// Every code the program writes into the journal.
enum class ActionCode : int {
  JournalViewed = 1,                // log2Click: path of log.dbf
  FolderArchived = 3,               // ArchiveDirectory, BackupDatabase: the archive or backup folder
  ArchiveRestored = 4,              // RestoreDirectory: the archive folder
  FolderCleared = 5,                // ClearDirectory, CopyFolderToOut, DeleteDocuments: the folder
  PersonRowsDeleted = 6,            // ApplyPendingDeletions: the person's names and birth date
  CandidateCardOpened = 11,         // N8Click: pres.dbf, jlist.dbf
  AssociationRecordOpened = 12,     // N7Click, N52Click, N54Click
  RegionalGroupsOpened = 13,        // N11Click: regroups.ini
  ProportionalListOpened = 14,      // N28Click, N55Click, N56Click, TForm8.Button2Click
  DistrictListOpened = 18,          // N29Click
  AssociationTrustedOpened = 22,    // N9Click
  RepresentativesOpened = 23,       // N10Click
  BranchRepresentativesOpened = 28, // N35Click
  RegionalBranchesOpened = 29,      // N37Click: obshob.dbf
  CandidateTrustedOpened = 31,      // nkpdoverClick
  ProportionalListPrinted = 51,     // the template path
  DistrictListPrinted = 52,
  TrustedPrinted = 53,
  CandidateInfoPrinted = 53, // N32Click shares the trusted persons' code
  RepresentativesPrinted = 54,
  BranchRepresentativesPrinted = 55,
  ProportionalInfoPrinted = 56,
  DistrictInfoPrinted = 57,
  PropertyPrinted = 58,
  SubgroupMembersPrinted = 59,
  AgitationMembersPrinted = 60,
  PartyMembersPrinted = 61,
  // Text files: the target is the file's name from [out] of the main settings.
  CandidateHeaderTextWritten = 71,       // pres
  AssociationTextWritten = 72,           // union
  GroupsTextWritten = 73,                // groups
  ProportionalListTextWritten = 74,      // prop, pmembers, persons
  DistrictListTextWritten = 78,          // mazh
  AssociationTrustedTextWritten = 82,    // dover
  RepresentativesTextWritten = 83,       // upol
  BranchRepresentativesTextWritten = 84, // rupol
  ProgramClosed = 99,                    // "Pelvorn"
  AccountTextWritten = 101,
  IncomeTextWritten = 103,
  ObeezTextWritten = 104,
  OpaperTextWritten = 105,
  StockTextWritten = 106,
  PropertyTextWritten = 107,
  CarzTextWritten = 108,
  PpownersTextWritten = 109,
  CpownersTextWritten = 110,
  UsageTextWritten = 111,
  CandidateCardPersonsTextWritten = 112, // union_gl
  CandidateTrustedTextWritten = 113,     // kdover
  SubgroupRecordTextWritten = 114,       // unionref_rsg
  AgitationRecordTextWritten = 115,      // unionref_iag
  SubgroupMembersTextWritten = 116,      // reflist_rsg
  AgitationMembersTextWritten = 117,     // reflist_iag
  // Media (empty target).
  DataMediumWritten = 200,
  RepresentativesDataMediumWritten = 201,
  MachineSetUp = 202,
  PropertySetupMediumWritten = 203,
  RepresentativesSetupMediumWritten = 204,
  OtherMachinesImported = 205,
  ListSetupMediumWritten = 208,
  DocumentsDeleting = 302,    // DeleteDocuments: the folder
  PropertyPrintStarted = 303, // empty
  // Steps of the Word macro runner (empty target).
  WordRunStarted = 304,
  WordRunPrepared = 306,
  WordConnecting = 307,
  WordConnected = 308,
  WordDocumentOpening = 309,
  WordDocumentOpened = 310,
  WordMacroStarting = 311,
  WordMacroDone = 312,
  WordDisconnecting = 313,
  WordDisconnected = 314,
  WordReleasing = 315,
  WordReleased = 316,
};

// Puts right, with no box, a journal table (its Windows path) that a power
// cut left counting records its file does not hold whole: the count trimmed
// to the whole records (platform::DbfTable::trimToWholeRecords). Every place
// that opens or copies a journal calls it first. A journal missing or damaged
// in any other way is left for its open to refuse. Throws platform::Error
// when the trimmed journal cannot be written.
void settleJournal(const QString& journal);

class TLog {
public:
  TLog(QObject* owner, const QString& logFolder, const QString& actionsFolder);

  // Appends one record to LogFolder + "log.dbf". A missing or damaged table
  // throws platform::Error and ends the calling command.
  void WriteAction(ActionCode code, const QString& target, const QString& oper);
  // Deletes the undated records and those more than `days` whole days old.
  void PurgeOlderThan(int days);

  // The Windows user of the record: the registry's product name decides which
  // value names the user.
  static QString WindowsUser();

  QObject* TableOwner;
  QString LogFolder;     // ends in a backslash
  QString ActionsFolder; // folder of actions.ini, ends in a backslash
};
