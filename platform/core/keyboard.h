#pragma once
// The name of the active keyboard layout, as the system's guards against Latin
// input ask for it: eight hexadecimal digits, "00000409" for US English,
// "00000419" for Russian. The widgets layer answers it from the input method's
// locale; tests install a fixed answer.
#include <QLocale>
#include <QString>
#include <functional>

namespace platform {

inline constexpr const char* kUsEnglishLayout = "00000409";

QString keyboardLayoutName();

// The layout name of a locale: the Windows language identifier of its language
// and territory in eight hexadecimal digits ("en_US" -> "00000409",
// "ru_RU" -> "00000419"). A language without a known identifier gives
// "00000000".
QString keyboardLayoutNameOf(const QLocale& locale);

// Where keyboardLayoutName() takes its answer from; an empty function restores
// the default (the system locale). Returns the source installed before.
using KeyboardLayoutSource = std::function<QString()>;
KeyboardLayoutSource setKeyboardLayoutSource(KeyboardLayoutSource source);

} // namespace platform
