#pragma once
// Archives made for tests by the real archiver, and members renamed in them
// afterwards, for names the archiver would not store from this system (a "\"
// in a name): the header is rewritten with its check sum made anew.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The archive of files of a host folder, each given by its path relative to
// that folder and stored with that path (a sub-folder stays part of the
// name). Files that do not exist are made with a line of text first. Fails
// the current test when the archiver does. A name with a leading "." is
// made by RenameMember: the archiver may never end on one.
QByteArray ArchiveOf(const QString& hostFolder, const QStringList& relativePaths);

// The archive with the member named `from` renamed `to`.
QByteArray RenameMember(QByteArray archive, const QByteArray& from, const QByteArray& to);

// The archive with the member of that name given another entry type (3 a
// folder, 4 a volume label), as another archiver may store it.
QByteArray RetypeMember(QByteArray archive, const QByteArray& name, int type);
