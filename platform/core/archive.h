#pragma once
// The members of an archive made by the archiver that the media scripts drive
// (pack.bat, unpack.bat), read from its headers without unpacking anything,
// so that the names can be judged before a file lands on disk.
#include <QList>
#include <QString>

namespace platform {

// A member as its header gives it: the name as stored (a stored folder stays
// part of the name), whether it is a file the archiver writes as one
// (binary or text), not a folder, a volume or a chapter label, and the size
// and check sum of the file it was packed from.
struct ArchiveMember {
  QString name;
  bool isFile = false;
  quint32 originalSize = 0;
  quint32 originalCrc = 0;
};

// Whether a member was packed from exactly these bytes, as far as its stored
// size and check sum tell.
bool packedFrom(const ArchiveMember& member, const QByteArray& bytes);

// The archive's members in archive order. Throws platform::Error naming the
// archive (its Windows path) when it cannot be read, is no archive, or has a
// header that is cut short or fails its check sum.
QList<ArchiveMember> archiveMembers(const QString& winPath);

} // namespace platform
