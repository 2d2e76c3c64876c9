#pragma once
// What the medium's shared steps (transfer.cpp), its writer (mediumwriter.cpp)
// and its set-up (mediumsetup.cpp) have in common; no other source includes
// it.
#include "exchange/transfer.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class tdbengine;
namespace platform {
struct ArchiveMember;
}

namespace exchange {

inline const QString kGeneral = QStringLiteral("general");
inline const QString kFiles = QStringLiteral("files");
inline const QString kDescriptor = QStringLiteral("auto.ini");
inline const QString kArchive = QStringLiteral("send.arj");
inline const QString kSettings = QStringLiteral("settings.ini");

inline const QString kNothingChanged = QStringLiteral("; ничего не изменено");

inline const QString kInArchiveFolder = QStringLiteral("в папке архива");

// Writes the journal record of that action code, when the campaign keeps one.
void journal(tdbengine& engine, int code);
// When a folder of `folder` takes the name a file should have there: the text
// that says so, else nothing.
QString folderInTheWay(const QString& folder, const QString& name, const QString& where);
// Why no file can be made in or removed from that folder, or nothing.
QString folderRefusal(const QString& folder, const QString& into);
// Why a file (host path) would refuse its removal or rewrite, or nothing.
QString fileRefusal(const QString& hostPath);
// Why a run of the archiver failed, or nothing when it ended with status 0.
QString archiverFailure(const QStringList& commandLine, const std::function<QString(int status)>& failed,
                        std::chrono::milliseconds limit);
// The box's text for an exit status of the packing (a cut write names
// this machine's archive folder).
QString packStatusText(const tdbengine& engine, int status);
// Whether the file at that path holds the bytes the member was packed from,
// as far as its stored size and check sum tell; false when it cannot be read.
bool packedFromFile(const platform::ArchiveMember& member, const QString& path);
// The room a file of that many bytes takes in whole blocks of that size.
qint64 blocksTaken(qint64 bytes, qint64 blockSize);

} // namespace exchange
