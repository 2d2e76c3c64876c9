#pragma once
// The members of an archive made by the archiver that the media scripts drive
// (pack.bat, unpack.bat), read from its headers without unpacking anything,
// so that the names can be judged before a file lands on disk.
#include <QString>
#include <QStringList>

namespace platform {

// The names of the archive's members in archive order, as stored (a stored
// folder stays part of the name). Throws platform::Error naming the archive
// (its Windows path) when it cannot be read, is no archive, or has a header
// that is cut short or fails its check sum.
QStringList archiveMembers(const QString& winPath);

} // namespace platform
