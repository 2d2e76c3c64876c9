#pragma once
// The one engine object of the program: where every file of the current
// campaign lies, the journal, the dBase table and local-SQL services and the
// record buffer that copies records between tables. Operations of the engine
// are grouped by area below; each area lives in its own source file
// (xdbengine.cpp, xdbengine_tables.cpp, ...), and later areas add theirs.
#include "engine/xlog.h"
#include "platform/core/office.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace platform {
class DataSet;
class DataSource;
class DBGrid;
class DBNavigator;
class Query;
class Table;
} // namespace platform

class tdbengine {
public:
  // ---- Engine object and folder layout (xdbengine.cpp) --------------------

  // Asks the operator's surname through the dialogs service; Cancel gives
  // the empty text, which makes the main window close at its show.
  explicit tdbengine(QObject* owner, QTimer* wordTimer = nullptr);
  ~tdbengine();
  tdbengine(const tdbengine&) = delete;
  tdbengine& operator=(const tdbengine&) = delete;
  // The input box of the operator's surname (caption "Списки БД"), current as
  // its text: the answer without the blanks around it, or nothing on Cancel.
  // The surname goes into every journal record, so a text the journal cannot
  // hold (a control character, a character code page 1251 lacks) is refused
  // with its box and asked again.
  static std::optional<QString> AskOperatorName(const QString& current);

  // Reads [databasedirs] of the main settings file and creates the journal;
  // false when `databasedir` is empty (also for a missing file). A missing
  // journal table is copied from the clean one; a copy that fails is said in
  // a box naming both files.
  bool LoadDirectories(const QString& mainIniPath);
  // Full path of a file in the folder of a folder kind: "c", "a", "t", "l",
  // "log", "s", "b", "arc" campaign-relative, "o" and "d" absolute, any other
  // code (compared case-sensitively) the campaign folder itself.
  QString PathOf(const QString& kind, const QString& fileName) const;
  // The path up to and including its last backslash; the whole text when it
  // has none. Any length.
  static QString DirOf(const QString& path);
  // The table's dictionary ini in the list folder (file name less its last
  // four characters, + ".ini").
  QString TableIniPath(const QString& tablePath) const;
  // Copies settings.ini and code.ini of the list folder, those that exist, to
  // the out folder, where a report's template reads the campaign. Empty when
  // done; else the operator's text for the copy that failed (none after it
  // is tried).
  QString CopySettingsToOut() const;
  // report.txt of the out folder made anew from the lines, for a report's
  // template. Empty when done; else what failed, naming the file once and the
  // system's reason once (the file is then removed).
  QString WriteOutReport(const QStringList& lines) const;
  QString ListDir() const; // CampaignFolder + ListSubDir, joined unchanged
  QString ArcDir() const;  // CampaignFolder + ArcSubDir, joined unchanged
  // Next value of the campaign counter prefix + "rnum" of settings.ini.
  int NextNumber(const QString& prefix);
  // Makes campaign n current (0: the stem itself, journal left alone); its
  // missing journal table is copied as LoadDirectories copies it.
  void SwitchCampaign(int n);
  // The folder of campaign n (0: the stem itself), ending in a backslash.
  QString CampaignFolderOf(int n) const;
  // Campaign n as a box names it: its name in [campaigns] of the main
  // settings in «», or "в папке <folder>" when none has its number
  // (xdbengine_folders.cpp).
  QString CampaignNameForBox(int n) const;
  // The campaigns the program always installs, copies and settles: 1 to 3.
  static const QList<int>& InstalledCampaigns();
  // [defaults] `name` of a campaign settings file; empty for a missing file.
  static QString ReadCampaignName(const QString& settingsPath);

  // ---- Table services (xdbengine_tables.cpp) ------------------------------

  // A closed table object owned by OwnerForm, or null when the file is missing.
  platform::Table* CreateTableObject(const QString& tablePath);
  int RecordCount(const QString& tablePath);
  bool IsFirstRecordFieldFilled(const QString& tablePath, const QString& fieldName);
  // Rewrites the table with the rows meeting every condition, in sort order,
  // rebuilt from the template. Nothing when the table is missing.
  void SortTable(const QString& templatePath, const QString& tablePath, const QStringList& sortFields,
                 const QStringList& conditions);
  void OpenQuery(platform::Query& query, const QString& tablePath, const QStringList& sortFields,
                 const QStringList& conditions);
  // Replaces the target by the template filled with every row of the dataset.
  // The new table (with its memo file) is built aside and renamed into place
  // only when complete; a missing template throws and leaves the target as it
  // was.
  void CopyQueryToTable(platform::DataSet& dataset, const QString& templatePath, const QString& targetPath);
  void ReadRecord(platform::DataSet& dataset);
  void WriteRecord(platform::DataSet& dataset);
  bool SelectToTable(const QString& sourcePath, const QString& targetPath, const QStringList& fieldNames,
                     const QStringList& values);
  bool SelectToTableFrom(const QString& templatePath, const QString& sourcePath, const QString& targetPath,
                         const QStringList& fieldNames, const QStringList& values);
  bool AppendTable(const QString& sourcePath, const QString& targetPath);
  bool SetFieldsAll(const QString& tablePath, const QStringList& fieldNames, const QStringList& values);
  // Deletes the rows whose fields equal every non-empty value. With no
  // non-empty value the statement is rejected (throws) and nothing is deleted.
  bool DeleteWhere(const QString& tablePath, const QStringList& fieldNames, const QStringList& values);

  // Statement texts; paths and values go through the quoting helper.
  static QString SelectText(const QString& tablePath, const QStringList& sortFields,
                            const QStringList& conditions);
  static QString ConditionText(const QString& fieldName, const QString& value);
  static QString DeleteText(const QString& tablePath, const QStringList& fieldNames,
                            const QStringList& values);
  // The clean template that SelectToTable takes for a source file name.
  QString SelectTemplateFor(const QString& sourceFileName) const;

  // ---- Grids (xdbengine_grid.cpp) -----------------------------------------

  // Opens the table in the grid through a new data source owned by OwnerForm.
  void OpenInGrid(const QString& tablePath, platform::DBGrid& grid);
  platform::DataSource* CreateDataSource(platform::DataSet& dataset);
  // Gives the navigator the grid's data source, when it has one.
  void BindNavigator(platform::DBGrid& grid, platform::DBNavigator& navigator);
  // Lays the grid out by the table's dictionary (ApplyGridView).
  void SetupGrid(const QString& tablePath, platform::DBGrid& grid);
  // Closes and frees the dataset behind the grid; the data source stays.
  void CloseGrid(platform::DBGrid& grid);

  // ---- Person row deletion (xdbengine_persons.cpp) ------------------------

  // Applies and clears every queued deletion of the list folder's delete.ini.
  void ApplyPendingDeletions();
  // identity: last name, first name, middle name, birth date.
  void DeletePersonRows(const QString& kind, const QString& tableName, const QStringList& identity);
  void DeleteByPersonCode(const QString& kind, const QString& tableName, const QString& personCode);
  // The eleven declaration tables, in the order they are cleared.
  static const QStringList& DeclarationTables();

  // ---- Declaration copies (xdbengine_declarations.cpp) ---------------------
  // One person's declaration rows, copied into the temporary folder for the
  // personal-data form and merged back after it saved. The person is matched
  // by exact key fields: an empty value matches only an empty field, so a key
  // with an empty middle name never takes a namesake's rows. A key whose
  // values are all empty identifies nobody and is refused (platform::Error):
  // nothing is selected, deleted or merged.

  struct DeclarationKind {
    QString tag;   // the edit table's tag; the grid copy's is tag + "g"
    QString table; // file name of the declaration table
  };
  // The ten tagged kinds in the order of their tag lines.
  static const QList<DeclarationKind>& DeclarationKinds();
  // For each kind a fresh edit table t\X from the clean template and the
  // person's rows of a\X in t\gX, and the person's tincome rows in
  // t\tincome.dbf (a missing actual table gives empty copies). Returns the
  // twenty lines ">tag=path" and ">tagg=path", in kind order. Throws
  // platform::Error (an all-empty key, a missing template, a damaged table).
  QStringList PrepareDeclarationCopies(const QStringList& keyFields, const QStringList& keyValues);
  // The twenty lines with which the openers of the personal-data form name
  // the copies PrepareDeclarationCopies makes: ">tag=" the edit table,
  // ">tagg=" the grid copy, kind by kind with obligations before usage.
  QStringList DetailTableLines() const;
  // Replaces the person's rows of the eleven actual tables by the rows of the
  // grid copies and t\tincome.dbf, each stamped with the key. All eleven are
  // rebuilt aside first and put in place only when all are built: a failure
  // throws platform::Error and changes none.
  void MergeDeclarationCopies(const QStringList& keyFields, const QStringList& keyValues);
  // The merge; a failure is shown as "Сведения о доходах и имуществе не
  // сохранены: <reason>" and gives false.
  bool MergeDeclarationCopiesOrSay(const QStringList& keyFields, const QStringList& keyValues);
  // Runs the personal-data form (savedForm shows it and tells whether the
  // operator saved) and merges after each save; a merge that fails is said
  // and opens the form again on the same copies, so what was typed is not
  // lost. True once a save merged, false when the operator left the form.
  bool EditDeclarationUntilMerged(const QStringList& keyFields, const QStringList& keyValues,
                                  const std::function<bool()>& savedForm);

  // ---- Text files and table export (xdbengine_texts.cpp) ------------------
  // Every writer creates its text (or empties it) and returns false when it
  // cannot; a writer that fails half-way (a character outside code page 1251,
  // a bad territory of the groups text) throws platform::Error and leaves no
  // text behind.

  // The keys of [export] of the table's dictionary, in file order.
  QStringList ExportFieldList(const QString& tablePath) const;
  // How the texts that never change their table write a value: as stored;
  // (the commission's export) with each line break written as one blank and
  // "#" left out, each reported in a box naming the field and whose value it
  // is; or (a print template's text, which the template splits at every "#"
  // and every line end) with "#" left out and each line break written as one
  // blank, without a word, the same in every text, so that the rows one text
  // looks up in another still match. Nothing is stored back.
  enum class TextValues { AsStored, Cleaned, Printed };
  // Every row (the declaration tables' rows of the proportional list's persons
  // only, unless `vsys` is 0) through the field list. Cleaned (the export for
  // the commission): each line break becomes one blank in the value and in
  // the table, with a box for a list table; a "#" is reported and left out of
  // the text. Any other mode writes the values as above and leaves the table
  // as it is (a print never changes what the operator entered).
  bool ExportTable(const QString& textPath, const QString& tablePath,
                   TextValues values = TextValues::Cleaned);
  // The person's rows (every row for an empty code).
  bool ExportPersonRows(const QString& textPath, const QString& tablePath, const QString& personCode,
                        TextValues values = TextValues::AsStored);
  // As ExportPersonRows, the values as ExportTable writes them, the identity
  // columns taken from identity (last name, first name, middle name, birth
  // date).
  bool ExportPersonRowsAs(const QString& textPath, const QString& tablePath, const QString& personCode,
                          const QStringList& identity, TextValues values = TextValues::Cleaned);
  // Every row, except that a row whose PERSONCODE is a key of identities
  // takes that person's identity columns (last name, first name, middle
  // name, birth date) from it: rows entered on the candidate's card carry
  // only the code.
  bool ExportRowsNamed(const QString& textPath, const QString& tablePath,
                       const QHash<QString, QStringList>& identities,
                       TextValues values = TextValues::AsStored);
  // Every row.
  bool ExportTablePlain(const QString& textPath, const QString& tablePath,
                        TextValues values = TextValues::AsStored);

  // Text filters: the lines of one person (key at positions 0-3, or 2-5 of
  // the proportional list text) or of the party members. A missing input
  // gives an empty output.
  bool FilterPropertyLinesByPerson(const QString& inputPath, const QString& outputPath,
                                   const QString& personKey);
  // The lines of any of several persons (a candidate's card), in their order.
  bool FilterPropertyLinesByPerson(const QString& inputPath, const QString& outputPath,
                                   const QStringList& personKeys);
  bool FilterListLinesByPerson(const QString& inputPath, const QString& outputPath, const QString& personKey);
  bool FilterPartyMemberLines(const QString& inputPath, const QString& outputPath);

  // List text transforms: each list text into its print and exchange layout.
  bool TransformProportionalListText(const QString& inputPath, const QString& outputPath);
  bool TransformMajoritarianListText(const QString& inputPath, const QString& outputPath);
  bool TransformRepresentativesTextFederal(const QString& inputPath, const QString& outputPath);
  bool TransformRepresentativesTextRegional(const QString& inputPath, const QString& outputPath);
  bool TransformRepresentativesTextCandidate(const QString& inputPath, const QString& outputPath);
  bool TransformRegionalRepresentativesText(const QString& inputPath, const QString& outputPath);
  bool TransformTrustedPersonsText(const QString& inputPath, const QString& outputPath);

  // The nomination header's values as the commission's texts write them, by
  // column: each is cleaned and reported by the first text that writes it,
  // and the later texts write it as cleaned, without a second box.
  using CleanedHeader = QHash<QString, QString>;
  // ig.txt: the nomination code and the candidate's genitive name; with
  // cleaned, its values cleaned through it.
  bool WriteNominationHeaderText(const QString& textPath, CleanedHeader* cleaned = nullptr);
  // One line per person of the candidate's card other than the candidate;
  // a cleaned header value is reported once (through header, when given).
  bool WriteNominationText(const QString& textPath, TextValues values = TextValues::AsStored,
                           CleanedHeader* header = nullptr);
  // The nomination code is "СМ": from pres.dbf, in commission mode from the
  // first line of the out folder's ig.txt.
  bool IsSelfNominated();
  // The regional groups of regroups.ini; with fixed groups also the list
  // folder's regr.txt copied to the out folder. Cleaned: a "#" leaves a
  // group's key wherever the text writes it, with a box naming the group,
  // and a territory's name, with one box naming the territory. Printed: the
  // same without a box. regroups.ini stays as it is. A regr.txt that is
  // there but cannot be copied throws platform::Error naming both files.
  bool WriteRegionalGroupsText(const QString& textPath, TextValues values = TextValues::AsStored);

  // ---- Flat lists and list subsets (xdbengine_lists.cpp) -------------------
  // Each list is rebuilt whole from its link and persons tables; the new table
  // replaces the old one only when complete.
  void RebuildProportionalList();
  void RebuildMajoritarianList();
  void RebuildRepresentativesList();
  void RebuildRegionalRepresentativesList();
  void RebuildTrustedPersonsList();
  void RebuildCandidateTrustedPersonsList();
  // The persons of the trash folder's working persons table that are in (not
  // in) the prefix's working link table, as plist.dbf or ulist.dbf there.
  void BuildSubListIncluded(QString listPrefix);
  void BuildSubListExcluded(QString listPrefix);
  void BuildRepresentativeSubList(QString listPrefix);
  // The fields of a candidate's or a representative's persons row that a
  // list subset and a division's persons table carry, in their order.
  static const QStringList& CandidateSubsetFields();
  static const QStringList& RepresentativeSubsetFields();

  // ---- Folder maintenance, archives and backups (xdbengine_folders.cpp) ---
  //
  // Each operation takes the plain files of one folder by its absolute path
  // (hidden files and sub-folders left out, nothing through a current folder;
  // a missing folder lists nothing). Archive names and backup sub folders are
  // plain names (IsPlainName; a backup sub folder may join several with "\"):
  // any other name is refused with a box and the result false.

  // Deletes every file of the kind's folder but those named in keep (compared
  // without regard to case). Journal 5. A folder that is no absolute path (an
  // empty `outdir`) is refused with a box naming its key, the out folder
  // whenever OutFolderReady refuses it, and the files that could not be
  // deleted are named in a box; each gives false. A table goes before its
  // memo file, and a memo file stays while its table does, so that no table
  // is left without it.
  bool ClearDirectory(const QString& kind, const QStringList& keep = {});

  // What a command does with the out folder: empties it; writes there (and
  // may empty it); or writes there only if the operator asks for it later
  // (the import's report), when it asks again as Filled.
  enum class OutFolderUse { Cleared, Filled, FilledOnRequest };
  // Whether the out folder may be emptied or written. False, after one box
  // naming it and followed by consequence ("Папка выгрузки <folder> — папка
  // данных программы. <consequence>"), when it is no full path from a drive
  // letter (the box names the key outdir), is on a drive that is not
  // mapped, or is a folder of the program's data, lies under a campaign's
  // or the program's clean folder, or holds any of them: the data root, the
  // folder of MainIniPath, the install, documents and program folders, and
  // every campaign of the layout and of [campaigns] with its folders.
  // Folders are compared as the host resolves them, so neither case, "..",
  // nor a link passes. To be Filled, a missing out folder or a file in its
  // place is refused too.
  bool OutFolderReady(OutFolderUse use, const QString& consequence) const;
  // Copies every file of a folder (absolute, ending in "\") into the out
  // folder. Journal 5. Returns the names of the files that could not be copied.
  QStringList CopyFolderToOut(const QString& folder);
  // Deletes the files of the kind's folder whose name contains ".doc". Journal 302, then 5.
  // The out folder only when OutFolderReady lets it be cleared, a folder that
  // is no full path never: false when refused, or (after a box naming them)
  // when a document could not be deleted.
  bool DeleteDocuments(const QString& kind);
  // Moves every file of the kind's folder into ArchiveFolder(name): the
  // copies go in as one step over an earlier archive of the name (its files
  // that are not copied stay), and only then do the files leave. Journal 3.
  // False (with a box) when the archive folder cannot be made or a copy
  // failed; the earlier archive and the folder are then as they were. A file
  // that cannot be deleted stays, a table with its memo file, for the
  // caller's clearing of the folder to name.
  bool ArchiveDirectory(const QString& kind, const QString& name);
  // Copies every file of ArchiveFolder(name) into the kind's folder, all as
  // one step. Journal 4 once they are in place. False (with a box) for a
  // missing archive or a failed copy, which leaves the folder as it was
  // ("Ничего не восстановлено").
  // A replacement left to the next open of its table is told and is no failure.
  bool RestoreDirectory(const QString& kind, const QString& name);
  // Makes campaign n current and copies its actual folder and regroups.ini
  // into BackupFolder(subFolder), all as one step over an earlier copy of
  // the name (its files that are not copied stay). True only when every file
  // was copied; then journal 3. A failure is shown ("Ошибка создания
  // резервной копии!", then the folder that cannot be made and why, or the
  // files not copied) and leaves the earlier copy as it was.
  bool BackupDatabase(int n, const QString& subFolder);
  // Makes campaign n current and copies BackupFolder(subFolder) back as
  // RestoreDirectory does: regroups.ini into the list folder, the rest into
  // the actual folder. False (with a box) for a missing backup or a failed
  // copy, which leaves the campaign as it was.
  bool RestoreDatabase(int n, const QString& subFolder);
  // What the settling of a campaign's folders could not finish: each file
  // named with its cause, those of its own actual and list folders apart
  // from those of each copy folder (an archive or a backup copy).
  struct UnsettledFiles {
    QStringList own;
    QList<QPair<QString, QStringList>> copies; // the copy folder, its files
  };
  // Settles what a crash left of the steps that replace files of campaign n
  // whole (platform::settleFolder): in its actual and list folders, its
  // archives and its backup copies. The files beside the tables are read
  // without the table layer, which settles only a table at its open. A file
  // that cannot be settled stays as it was until its next settling.
  UnsettledFiles SettleCampaignFolders(int n) const;
  // For the start of a run and the choice of a campaign: settles the
  // campaigns (SettleCampaignFolders), names in one box each file that could
  // not be settled (and the copy folder of each such copy, which a restore
  // then refuses to read), and tells of an archive of one of them that a
  // stop cut short while its files left their folder (the archive is whole;
  // nothing more is removed). False when a file of a campaign's own folders
  // could not be settled; a copy folder alone does not stop the campaign.
  bool SettleCampaigns(const QList<int>& campaigns);
  // The archive folder of a name, without trailing backslash.
  QString ArchiveFolder(const QString& name) const;
  // The backup folder of a sub folder of the backup root, ending in "\".
  QString BackupFolder(const QString& subFolder) const;
  // A single folder or file name: not empty, not "." or "..", no separator,
  // drive colon, wildcard or control character, no trailing dot or blank.
  static bool IsPlainName(const QString& name);

  // ---- District and association reference tables (xdbengine_refs.cpp) ----
  //
  // Input is checked before anything is written; new tables are built in the
  // trash folder and copied into the list folder only when complete. A failure
  // (missing file or template, a count that is no integer, a value that cannot
  // be a key) is shown in a box and gives false.

  // Loads a district text into the list folder's obase.dbf and rewrites
  // okrugs.ini, obase.txt and sub_okr.txt.
  bool ImportDistricts(const QString& textPath);
  // Loads an associations text into the list folder's pubun.dbf.
  bool ImportAssociations(const QString& textPath);
  // Checks a district table by the rules of the district import (a district
  // number given and met once under any spelling, a whole number of mandates
  // of 0 or more, no value wider than its field), then that every district can
  // be written to okrugs.ini; false after one box naming each faulty row, or
  // the first district okrugs.ini cannot hold.
  bool CheckDistrictTable(const QString& tablePath);
  // Rewrites okrugs.ini from a district table; says when the total of
  // mandates differs from the campaign's maxmnum.
  bool WriteDistrictIni(const QString& tablePath);
  // Rewrites obase.txt and sub_okr.txt from a district table, each line break
  // of a value as one blank.
  bool WriteDistrictTexts(const QString& tablePath);
  // The regional branches of the association with this registration number
  // built into the trash folder's pubun_p.dbf, for a save that puts them in
  // place in the list folder together with other files; its path.
  // Throws platform::Error naming the file.
  QString BuildRegionalBranchesAside(const QString& registrationNumber);

  // ---- Reference data installation (xdbengine_install.cpp) ---------------

  // The data root c:\Pelvorn\, which holds Main.ini and the out folder,
  // and the install folder under it.
  static QString DataRoot();
  static QString InstallFolder();
  // Installs the configuration and reference books of campaigns 1 to 3 from
  // c:\Pelvorn\install\. False (after a box) when it has no Main.ini, or
  // when any file could not be installed or loaded: those are named in one
  // box at the end, and the rest is installed all the same. The data root
  // holds the mark of an installation to come (InstallationPending) from
  // before the first copy until every file went in, so that one cut short
  // is taken up at the next start; a mark that cannot be put there stops it
  // before anything is copied.
  bool InstallReferenceBooks();
  // Whether the data root holds the mark of an installation still to come:
  // laid out and never installed, or an installation that did not finish.
  static bool InstallationPending();
  // Rewrites [defaults] dvote of a settings file from dd/mm/yyyy or
  // dd-mm-yyyy to dd.mm.yyyy; returns the new date, or the empty text when
  // nothing was rewritten.
  static QString NormalizeVoteDate(const QString& settingsPath);

  // ---- Word macro runner (xdbengine_word.cpp) -----------------------------
  //
  // Every printed document and every document of the commission's medium is
  // made by one run: a new instance of the office application opens the
  // template and runs its macro "list_print", which reads what the command
  // left in the out folder. The engine makes and owns each run's instance;
  // nothing is handed in and nothing of the main window is freed.

  // Journal 304, 306, then 307 to 312 step by step (empty targets). A failure
  // of the connect, set-up, open or macro step is shown in its own box and
  // skips the later steps; the result is true only when all four succeeded.
  // show = 1 makes the instance visible at the end, also after a failed open
  // or macro (the operator sees what was opened). disconnect = 1 then
  // disconnects and frees it (journal 313 to 316); otherwise the instance
  // stays in WordInstances until the engine goes. Without a connected
  // instance both are skipped. WordBusy and the timer are reset whatever
  // happens; errors of showing, disconnecting or the journal are thrown.
  // third: passed by every caller as 1, no effect.
  bool RunWordMacro(const QString& documentPath, int show, int disconnect, int third = 1);
  // The timer's tick: advances WordElapsed by one millisecond. The owner of
  // WordTimer wires the timer's timeout to this handler (the main window
  // through its own Timer1Timer).
  void Timer1Timer();

  // The prints' instances, each with its document, left with the operator.
  std::vector<std::unique_ptr<platform::OfficeApplication>> WordInstances;

  // ---- State --------------------------------------------------------------

  QString MainIniPath;           // the main settings file LoadDirectories read
  QString CampaignFolder;        // current campaign folder, ends in a backslash
  std::unique_ptr<TLog> Journal; // created by LoadDirectories
  QString OperatorName;
  bool CommissionMode = false;
  double WordBusy = 0.0;    // 1.0 while the Word macro runner drives Word
  double WordElapsed = 0.0; // seconds, advanced by the main window's timer
  QObject* OwnerForm;       // owner of created tables, queries and data sources
  QStringList RecordBuffer; // "FIELD=value" per field of one record
  QTimer* WordTimer;        // the main window's timer, may be null
  QString DatabaseDir;      // stem of the campaign folders
  QString OutDir;           // "o"
  QString CleanSubDir;      // "c"
  QString ActualSubDir;     // "a"
  QString SortSubDir;       // "s"
  QString TrashSubDir;      // "t"
  QString ArcSubDir;        // "arc"
  QString ListSubDir;       // "l"
  QString LogSubDir;        // "log"
  QString DocDir;           // "d"
  QString BackupSubDir;     // "b"
};
