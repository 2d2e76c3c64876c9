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

// What a field of one line makes of a text pasted into it: each line break
// (lineBreaksAsBlanks) and each tab one blank. hasPastedBreak tells whether
// there is anything to make.
QString pastedAsOneLine(const QString& value);
bool hasPastedBreak(const QString& value);
// What a text of several lines makes of one pasted into it: NEL, U+2028 and
// U+2029 are line breaks (LF) as CR and LF are.
QString pastedLineBreaks(const QString& value);

} // namespace platform
