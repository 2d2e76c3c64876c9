#pragma once
// Windows-form paths ("c:\Pelvorn\base1\actual\plist.dbf") and the drive map
// that turns them into host paths. Backslash is the only separator of a
// Windows path; only this layer knows about host paths.
#include <QList>
#include <QString>

namespace platform {

class DriveMap {
public:
  static DriveMap& instance();

  // Maps drive letter (any case) to an existing or future host folder.
  void setDrive(QChar letter, const QString& hostFolder);
  void removeDrive(QChar letter);
  // Host folder of the drive, without trailing slash; empty when unmapped.
  QString hostFolder(QChar letter) const;
  // Mapped letters in upper case, sorted.
  QList<QChar> drives() const;

  // The defaults: C: = $ROSTERRA_DRIVE_C, else $XDG_DATA_HOME/Rosterra/c
  // (~/.local/share/Rosterra/c); Z: = "/"; then the entries of the ini file
  // named by $ROSTERRA_DRIVES (default: drives.ini beside the program), section
  // [drives], keys being letters and values host folders; then
  // $ROSTERRA_DRIVE_<LETTER> variables. Also resets the current folder to "C:\".
  // The ini file is read only from a regular file (or a link to one), never
  // opened where anything else stands; otherwise the map is as without it.
  void loadDefaults();
  // Why the last loadDefaults() read no drive map although one was named or
  // something stood beside the program in its place (a folder, a FIFO, a link
  // to nothing, a file that cannot be read), in a sentence naming the file;
  // empty otherwise. The program tells it at its start.
  QString mapProblem() const;
  // Forgets every mapping (tests call this, then map their temporary drives).
  void clear();

  // Current drive and folder of the layer (never of the process), as a
  // Windows path ending in a backslash, e.g. "C:\Pelvorn\".
  QString currentDir() const;
  void setCurrentDir(const QString& winPath);

private:
  DriveMap();
  struct Impl;
  Impl* d;
};

// A Windows path made absolute against the current folder and tidied: drive
// letter in upper case, "." and ".." and doubled separators resolved, "/"
// taken as "\", trailing dots and blanks of names dropped (as Windows does),
// no trailing backslash except at a drive's root ("C:\"). Throws
// platform::Error for an empty path or a network path ("\\server\share").
QString absoluteWinPath(const QString& winPath);

// Whether a Windows path is given in full from a drive letter ("c:\..."): the
// only kind whose meaning does not hang on the current folder.
bool hasDriveRoot(const QString& winPath);

// Host path of a Windows path. Relative paths are taken against the current
// folder. Each existing component is matched case-insensitively against what is
// on disk; components that do not exist keep the case they were given. Throws
// platform::Error for a drive that is not mapped or an empty path.
QString toHostPath(const QString& winPath);

// The host path of a Windows path as the host resolves it: the part that
// exists with every link followed, the rest appended as toHostPath gives it.
// Two paths that name one folder (in another case, through "..", through a
// link) give one text. Throws like toHostPath.
QString resolvedHostPath(const QString& winPath);

// Windows path of a host path through the map (the longest matching drive
// folder wins); empty text when no drive holds it.
QString toWinPath(const QString& hostPath);

// The program's own folder (that of the executable) as a Windows path ending in
// a backslash.
QString programDir();
// Makes programDir() answer the given Windows folder instead (tests keep the
// program's start-up file on their temporary drive); the empty text restores
// the executable's folder.
void setProgramDir(const QString& winPath);

} // namespace platform
