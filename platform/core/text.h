#pragma once
// Text at the file boundary: every file of the system is code page 1251 on disk.
#include <QByteArray>
#include <QString>

namespace platform {

// Decodes code page 1251 bytes. Every byte has a meaning, so this cannot fail;
// the one unassigned byte 0x98 decodes to the control U+0098, as the Windows
// conversion does, so that any stored value survives a read and a write back.
QString fromCp1251(const QByteArray& bytes);

// Encodes to code page 1251. Throws platform::Error naming the first character
// that the code page cannot hold; nothing is dropped silently.
QByteArray toCp1251(const QString& text);

// As toCp1251, but reports failure instead of throwing: returns false and sets
// badChar to the code point of the first character that cannot be held (the
// whole of one outside the basic plane, not half of its pair).
bool tryToCp1251(const QString& text, QByteArray& out, char32_t* badChar = nullptr);

// True when every character of text can be written in code page 1251.
bool fitsCp1251(const QString& text);

// The words that refuse a character code page 1251 lacks, naming it and its
// code point in upper-case hex (U+04D9, U+1F600): what toCp1251 throws.
QString notInCp1251Text(char32_t c);
// A character as the refusals name it: itself in quotes, then its code point
// as "U+" and at least four upper-case hex digits ("ә" (U+04D9)).
QString quotedCharacter(char32_t c);

} // namespace platform
