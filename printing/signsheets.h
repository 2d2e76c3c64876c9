#pragma once
// The main program's side of the signature-sheet plug-in: the library found by
// full path in the program's folder, its exports looked up by name, the
// campaign folder handed over in code page 1251, and the file that each
// command needs first. Whatever is missing is said in a box captioned
// "Ошибка!".
#include <QByteArray>
#include <QString>
#include <optional>

class tdbengine;

namespace platform {
class Library;
} // namespace platform

namespace printing {

// The plug-in's file: the program's folder and Tablard.so.
QString PluginPath();

// Loads the plug-in into the library object and looks the export up. When
// either fails a box names the library or the export, the library is left
// unloaded and the result is null. A consequence given is said on the box's
// last line.
void* LoadPluginExport(platform::Library& library, const char* exportName,
                       const QString& consequence = QString());

// The campaign folder as the plug-in takes it: code page 1251 bytes. A folder
// that code page cannot hold gives a box (with the consequence on its last
// line) and nothing.
std::optional<QByteArray> PluginFolderArgument(const QString& campaignFolder,
                                               const QString& consequence = QString());

// True when the file exists in the campaign's actual folder; otherwise the
// message in a box and false.
bool RequireActualFile(const tdbengine& engine, const QString& fileName, const QString& message);

} // namespace printing
