#pragma once
// Installs the platform services that need widgets: the dialogs service on real
// dialogs, the keyboard layout from the X server's keyboard, the wait cursor
// while a child process runs, and Qt's own Russian texts (context menus, file
// dialogs). The program calls this once after creating its QApplication.

namespace platform {

void installWidgetServices();
// The wait cursor alone, shown while a child process runs (part of the above).
void installWaitCursor();

// The keyboard layout source alone: the X server's keyboard when the
// application runs on one, the typed character otherwise.
void installKeyboardLayoutSource();

} // namespace platform
