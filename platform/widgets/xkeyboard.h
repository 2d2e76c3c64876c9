#pragma once
// The keyboard layout read from an X server: the layout of the keyboard's
// active group, as the operator switches it.
#include "platform/core/keyboard.h"

struct _XDisplay;

namespace platform {

// The layout name of the active group of the server's core keyboard
// ("00000409", "00000419", "00000000" for a layout without an identifier);
// null when the server does not tell it (no keyboard extension).
QString x11KeyboardLayoutName(_XDisplay* display);

// The source the program installs under X11: the server's answer, or the
// typed character when the server gives none.
KeyboardLayoutSource x11KeyboardLayoutSource(_XDisplay* display);

} // namespace platform
