#pragma once
// Control characters in texts the operator reads or the system's files keep.
// The line breaks that lineBreaksAsBlanks and hasLineBreak (textutil.h) know
// are CR and LF and also NEL (U+0085), the line separator (U+2028) and the
// paragraph separator (U+2029), which a paste from another program may bring.
#include <QChar>
#include <QString>

namespace platform {

// A control character (NUL, 0x1A, a tab, a line break ...): one that shows
// nothing of its own.
bool isControlCharacter(QChar c);
// lineBreaksAsBlanks, and every other control character as a blank too: a
// value quoted in a text the operator reads.
QString controlCharactersAsBlanks(const QString& value);

} // namespace platform
