#pragma once
// The name of the active keyboard layout, as the system's guards against Latin
// input ask for it: eight hexadecimal digits, "00000409" for US English,
// "00000419" for Russian. Under X11 the widgets layer answers it from the
// keyboard's active group; where no keyboard can be asked, the typed character
// decides. Tests install a fixed answer.
#include <QLocale>
#include <QString>
#include <functional>

namespace platform {

inline constexpr const char* kUsEnglishLayout = "00000409";
inline constexpr const char* kRussianLayout = "00000419";

// The layout the operator types `typed` in (the character of the key press
// being judged; null when there is none). Empty when it cannot be told: no
// keyboard to ask and a character that is no letter.
QString keyboardLayoutName(QChar typed = QChar());

// The layout a typed character shows, where the keyboard cannot be asked: a
// Latin letter "00000409", a Cyrillic one "00000419", anything else "".
QString keyboardLayoutOfCharacter(QChar typed);

// The layout name of a locale: the Windows language identifier of its language
// and territory in eight hexadecimal digits ("en_US" -> "00000409",
// "ru_RU" -> "00000419"). A language without a known identifier gives
// "00000000".
QString keyboardLayoutNameOf(const QLocale& locale);

// The layout name of an X keyboard layout ("us", "ru", "gb", a variant such as
// "us(intl)" counts as its layout); an unknown one gives "00000000".
QString keyboardLayoutNameOfXkb(const QString& xkbLayout);

// The layout of a group (0-based) in an X keyboard's symbols name, such as
// "pc+us+ru:2+inet(evdev)+group(alt_shift_toggle)" ("ru" for group 1); empty
// when the name lists no layout for the group.
QString xkbLayoutOfGroup(const QString& symbols, int group);

// Where keyboardLayoutName() takes its answer from; an empty function restores
// the default (the typed character). Returns the source installed before.
using KeyboardLayoutSource = std::function<QString(QChar typed)>;
KeyboardLayoutSource setKeyboardLayoutSource(KeyboardLayoutSource source);

} // namespace platform
