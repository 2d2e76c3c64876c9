#pragma once
// The transfer medium that carries a campaign's data between machines: a
// folder holding the descriptor auto.ini, the archive send.arj of the archive
// folder and a copy of the campaign's settings.ini. Writers and the set-up
// readers of every media command go through the two procedures here; the
// archiver runs as two scripts beside the program (pack.bat, unpack.bat),
// given the archive folder's host path.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class tdbengine;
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

inline const QString kSetupDone = QStringLiteral(
    "Копирование сведений завершено, носитель может быть использован для настройки автономной машины");
inline const QString kDataDone = QStringLiteral("Копирование сведений завершено");

// The archiver's command lines as argument vectors: /bin/sh, the script in the
// program's folder, the archive folder (ArcDir) as a host path.
QStringList PackCommandLine(const tdbengine& engine);
QStringList UnpackCommandLine(const tdbengine& engine);

// Runs a command line and waits without a time limit. False, after a box
// saying why (the archiver missing, not started, or its exit status), when it
// did not end with status 0.
bool RunAndWait(const QStringList& commandLine);

// The [files] entries of a descriptor that no reader may take: a key that is
// no plain file name, or a value other than "a", "l" or "t" (empty counts as
// the default "t"). Each as "key=value"; empty when all are sound.
QStringList UnsoundMediumFiles(const platform::IniFile& descriptor);

// The writer procedure, from the emptied archive folder to the journal record;
// medium: the chosen folder ending in "\". The medium's old send.arj and
// auto.ini go first and the new auto.ini comes last, so a medium is complete
// or has no descriptor. False (after a box naming what failed) when a copy of
// an existing file or the archiver failed: then no completion box, no journal
// record, no new auto.ini and the own role unchanged.
bool WriteTransferMedium(tdbengine& engine, const MediumSpec& spec, const QString& medium);

// The set-up reader procedure: asks for the medium folder, checks the
// descriptor and the campaign, unpacks the archive and copies the listed
// files into their folders. The medium's role, or nothing when it stopped
// (after its box, or silently when the chooser was cancelled); the medium
// folder is left in *mediumFolder for the command's own copies.
std::optional<QString> ReadSetupMedium(tdbengine& engine, const MediumChooser& choose, bool restoreShortNames,
                                       QString* mediumFolder = nullptr);

} // namespace exchange
