#pragma once
// The read-only registry values the system asks for, answered from the host:
// HKEY_LOCAL_MACHINE "\Software\Microsoft\Windows NT\CurrentVersion" value
// "ProductName" is the host system's name, and "\System\CurrentControlSet\Control"
// values "Current User" and "CurrentUser" are the login name. Any other value
// is missing (the empty text). Key and value names match without regard to
// case; the leading backslash of a key is optional.
#include <QString>

namespace platform::registry {

QString readLocalMachine(const QString& key, const QString& valueName);

// Tests script single values; reset() restores the host's answers.
void setValue(const QString& key, const QString& valueName, const QString& value);
void reset();

} // namespace platform::registry
