#pragma once
// The removal of a file of a folder that says why it failed, for a box that
// names each file left behind with its reason.
#include <QString>

namespace platform::files {

// removeFileIn (files.h); on failure `why` gets the system's reason, or ours
// for a name that is no file of the folder or a folder off the drives.
bool removeFileIn(const QString& winFolder, const QString& name, QString& why);

} // namespace platform::files
