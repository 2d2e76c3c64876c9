#pragma once
// The transfer medium that carries a campaign's data between machines: a
// folder holding the descriptor auto.ini, the archive send.arj of the archive
// folder and a copy of the campaign's settings.ini. Writers and the set-up
// readers of every media command go through the two procedures here; the
// archiver runs as two scripts beside the program (pack.bat, unpack.bat),
// given the archive folder's host path.
#include "platform/core/process.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class tdbengine;
class CampaignSettings;
namespace platform {
class IniFile;
}

namespace exchange {

// The machine roles (settings.ini [defaults] `auto`, auto.ini [general] `auto`).
namespace MachineRole {
inline const QString None = QStringLiteral("none");
inline const QString Main = QStringLiteral("main");
inline const QString Property = QStringLiteral("property");
inline const QString Upoldover = QStringLiteral("upoldover");
inline const QString Plist = QStringLiteral("plist");
inline const QString Distributed = QStringLiteral("distributed");
inline const QString Divide = QStringLiteral("divide");
} // namespace MachineRole

// The operator's choice of the medium folder: given the chooser's caption, the
// folder ending in "\", or the empty text when the operator cancelled.
using MediumChooser = std::function<QString(const QString& caption)>;

// The operator's medium folder, asked for with that caption and asked again
// while it is one that no medium may be (ChooseAllowedMedium; a division's
// `part` named first in the box). Empty when the operator cancelled.
QString ChooseMedium(const tdbengine& engine, const MediumChooser& choose, const QString& caption,
                     const QString& part = QString());

// One file of a medium: taken from the folder kind `kind` under `name`, put
// into the archive folder as `archiveName` and listed in [files] as `name` =
// `filesValue`. A listed-only entry is a [files] line whose file travels
// otherwise (settings.ini, pubun_p.dbf in the medium folder).
struct MediumFile {
  QString kind;
  QString name;
  QString archiveName;
  QString filesValue;
  bool listedOnly = false;
};
MediumFile Packed(const QString& kind, const QString& name, const QString& archiveName = QString());
MediumFile ListedOnly(const QString& name, const QString& filesValue);

// What a writer command hands to WriteTransferMedium.
struct MediumSpec {
  QString role;
  QString importFlag; // "no" set-up medium, "yes" data medium
  QList<MediumFile> files;
  bool withBranches = false; // pubun_p.dbf of the list folder to the medium folder
  bool ownRoleMain = false;  // the own settings.ini [defaults] `auto` becomes "main"
  QString doneText;          // the completion box
  int journalCode = 0;
};

// The [general] key of a divided list's carrier's data medium that names the
// persons table of its part, so that the import replaces that table's
// persons only.
inline const QString kDivisionPartKey = QStringLiteral("part");

// The [general] key ("yes") of a carrier's data medium when the carrier was
// set up with its part persons' declaration rows: its declaration tables then
// hold every row of its part persons, so that their import replaces all of
// them and a row the carrier deleted is deleted on the main machine too.
inline const QString kDivisionRowsKey = QStringLiteral("partrows");

// What a carrier's data medium says of its part: the persons table handed
// out and whether its part persons' declaration rows are all the carrier's.
struct DivisionPart {
  QString table;
  bool wholeRows = false;
};

inline const QString kSetupDone = QStringLiteral(
    "Копирование сведений завершено, носитель может быть использован для настройки автономной машины");
inline const QString kDataDone = QStringLiteral("Копирование сведений завершено");
// A data medium none of whose files exists: nothing is written, nothing removed.
inline const QString kNothingToTransfer = QStringLiteral("Сведений для переноса нет, носитель не записан");

// The archiver's command lines as argument vectors: /bin/sh, the script in the
// program's folder, the archive folder (ArcDir) as a host path.
QStringList PackCommandLine(const tdbengine& engine);
QStringList UnpackCommandLine(const tdbengine& engine);

inline const QString kArchiverFailed = QStringLiteral("Архиватор завершился с ошибкой (код %1)");
inline const QString kArchiveUnreadable =
    QStringLiteral("Архив носителя повреждён или не читается (код архиватора %1)");

// Runs a command line and waits for it, for at most the limit: then it is
// stopped. False, after a box saying why (the archiver missing, not started,
// out of time, or its exit status told by `failed` with %1 for the status),
// when it did not end with status 0; *reason then holds the box's text.
bool RunAndWait(const QStringList& commandLine, const QString& failed = kArchiverFailed,
                std::chrono::milliseconds limit = platform::kProcessTimeLimit, QString* reason = nullptr);

// Why the current campaign's journal (log.dbf) can take no record, looked
// for as a record is written: "в журнал <path> нельзя сделать запись
// (<reason>)"; empty when it can, or when there is no journal. The media
// commands record their first step, so they ask before anything changes.
QString JournalRefusal(const tdbengine& engine);

// Unpacks the archive folder's send.arj there. Its members are read first
// and refuse the archive before anything is unpacked: a name that is not a
// plain name (a "/" or "\" in it, a leading "."), since the archiver would
// put such a file out of reach or never end; a member that is no file (a
// folder), which would stay in the archive folder and block every later
// medium; a name stored twice (whatever the case of its letters), whose
// second file would be taken for the first; a name a folder there already
// takes, the box naming that folder.
// The archiver's own failures are told by what the operator can do: a cut
// write (status 5) as the archive folder full or not writable on this
// machine; a spoiled archive (3, 4, 9) as a damaged medium; a fatal error or
// a file it could not open (2, 6) as the archive folder short of room only
// when the members' unpacked sizes exceed its free room, else as the
// archiver's error; each ends "; ничего не изменено".
// The empty text when done (also when there is no archive to unpack), else
// the text of the one box shown.
QString UnpackMediumArchive(tdbengine& engine);

// Inside the archive folder, the tables that travel under short names
// (rpersons, kpersons) copied back to their own names (rupersons, kdpersons),
// each with its memo file when there is one; a table whose .dbf is not there
// is left alone. Every copy is tried; the texts of those that failed, in
// order, or nothing.
QStringList RestoreShortArchiveNames(tdbengine& engine);

// The [files] entries of a descriptor that no reader may take: a key that is
// no plain file name, or a value other than "a", "l" or "t" (empty counts as
// the default "t"). Each as "key=value"; empty when all are sound.
QStringList UnsoundMediumFiles(const platform::IniFile& descriptor);

// What would keep files of these names from being written into a folder
// (ending in "\"), looked for as the writer looks before it begins: the
// folder taking no new file or giving up none (`into` says which folder, as
// "во временную папку"), a file of that name that refuses a change, a folder
// under that name (`where` says where, as "во временной папке"). Each as its
// text; empty when nothing stands in the way.
QStringList WriteObstacles(const QString& folder, const QString& into, const QString& where,
                           const QStringList& names);

// The chosen medium folder with one separator at its end: the chooser gives
// a drive's root as "A:\\".
QString MediumFolder(const QString& chosen);

// The writer procedure, from the emptied archive folder to the journal
// record; medium: the chosen folder ending in "\". A medium folder that no
// medium may be (MediumFolderRefusal: a folder of any campaign, the out
// folder) is refused first, with its box, also when the caller's chooser let
// it through. Every obstacle is looked for before
// anything is removed, and all are named in one box: a temporary,
// archive or medium folder (and, when the own role changes, the list folder)
// that takes no new file or gives up none, a file there that the writer
// removes and that refuses it (every file of the archive folder goes), a
// folder under a name the writer writes and a file whose name differs only in
// case from one it removes. The archive is made and checked before the
// medium is touched: it must hold exactly the files handed over for packing,
// each once, as a file, with the size and check sum of the file the writer
// has (an entry that is no file or a name stored twice is one nobody packed).
// Then the medium folder must have room for the new files once the earlier
// medium's are gone, every file counted in the whole blocks its file system
// gives it (at least one); and no earlier medium file may be the very file a
// copy of this run reads, named another way (a link): that refuses the
// medium. Only then are the earlier medium's files copied into a folder of
// their own on the machine (the temporary folder's oldmedium\), a copy that
// cannot be made there stopping the writer with the medium untouched
// ("...; носитель не записан, прежний носитель оставлен"); then every old
// medium file (auto.ini first, then send.arj, settings.ini, pubun_p.dbf,
// also those this medium does not carry) goes and the new files reach the
// medium, the new auto.ini last, so a medium is complete or has no
// descriptor. A removal or a copy there that fails takes back what this run
// put on the medium and puts the earlier files back byte for byte, their
// auto.ini last and only over the rest of them whole: the box then says the
// earlier medium is kept, or, when it could not all come back (a medium
// taken out), names the folder that holds its files, which then stay there.
// The medium folder is held open from before the earlier files are kept:
// every removal, copy and put-back goes into it, never into another folder
// put at its path (another medium put in); such a folder, or a written file
// that reads back by its path with another size or other bytes, stops the
// writer with the kept files left where the box names them. Once the new
// medium is written and read back, or the earlier one is back, the copies
// there are removed. Files that a writer cut short left in that folder are
// named in a question first: "Да" removes them and the writer goes on,
// "Нет" (also Enter) stops it with nothing changed; what a copy there cut
// short left beside its target goes without a question. False (after a box naming what
// failed; a division's part names itself first) when an obstacle was found,
// a copy, the descriptor or the archiver failed, the archive lacks a file
// (or holds one it was not given, or other data under a file's name), the
// medium has no room (the earlier medium then stays whole) or an old file
// stays, the operator kept the files left of an earlier medium, or a data
// medium has no file to carry (kNothingToTransfer, before anything is
// touched): then no completion box, no journal record, no new file on the
// medium and the own role unchanged. A carrier's data medium names its
// part's table in [general], and says there when its part persons'
// declaration rows are all its own.
// part: a division's part ("Носитель 1 из 3"), named first in each box of a
// failure.
bool WriteTransferMedium(tdbengine& engine, const MediumSpec& spec, const QString& medium,
                         const DivisionPart& division = {}, const QString& part = QString());

// Every file that a set-up writer of a role may list (any campaign's).
using WriterFiles = std::function<QList<MediumFile>(const QString& role)>;

// What a set-up command hands to ReadSetupMedium.
struct SetupReading {
  // The tables that travel under short names (rpersons, kpersons) are copied
  // back to their own names first.
  bool restoreShortNames = false;
  WriterFiles writerFiles;
  // The roles the command sets a machine up for: a medium of another role is
  // refused before anything is installed. Empty: any role.
  QStringList roles;
  // The files beside the archive (settings.ini, pubun_p.dbf) that the command
  // takes from the medium folder into the list folder.
  QStringList besideArchive;
  // Completes the settings.ini that goes in with the files (the medium's
  // when the command takes it, else a copy of the machine's own), given the
  // medium's role; none: the settings stay as they come.
  std::function<void(CampaignSettings& settings, const QString& role)> completeSettings;
};

// The folder (ending in "\") where a set-up reader gathers what it installs,
// in the temporary folder: it is emptied by each set-up.
QString SetupFolder(const tdbengine& engine);

// The set-up reader procedure: asks for the medium folder (a folder that no
// medium may be is refused and asked again, ChooseMedium), checks the
// descriptor and the campaign, unpacks the archive and installs the listed
// files. A [files] line that the role's writer does not write refuses the
// medium, and the files that travel beside the archive are never taken from
// it. A medium of which nothing of its archive arrived (no send.arj while
// [files] names files from it, an archive that unpacks to none of them, an
// auto.ini gone from the medium as it is read) is refused with a box.
// Everything the set-up takes (the listed files come in the archive, the
// files beside it the command takes, the completed settings.ini) is first
// gathered in SetupFolder and checked there: a settings.ini the descriptor
// lists must be on the medium (a pubun_p.dbf it lacks leaves the machine its
// own), and the medium's descriptor must still be the one read. Only then
// do the files go in, all together or not at all (also across a crash: the
// next start finishes or drops them), under the set-up's mark, which stays
// until the journal record is written after them (TellSetUpsCutShort). A
// record that cannot be written is told as a warning, and the set-up counts
// as done. A box that stops the set-up leaves every file of the machine as it
// was. What was gathered goes when the set-up ends either way. The medium's
// role, or nothing when it stopped (after its box, or silently when the
// chooser was cancelled).
std::optional<QString> ReadSetupMedium(tdbengine& engine, const MediumChooser& choose,
                                       const SetupReading& reading);

// For each of the campaigns whose set-up from a medium was cut short (its
// mark left), once the start has settled the campaign's folders: tells in
// one box whether the machine was set up (every file the mark names holds
// what the set-up gathered; then the journal record of the set-up is written
// when it is missing) or nothing changed, then drops the mark and what the
// set-up gathered. A mark whose files cannot be settled yet waits, as does
// one whose journal record cannot be written (the box says so).
void TellSetUpsCutShort(const tdbengine& engine, const QList<int>& campaigns);

} // namespace exchange
