#pragma once
// Installs the platform services that need widgets: the dialogs service on real
// dialogs, the keyboard layout from the X server's keyboard, and Qt's own Russian
// texts (context menus, file dialogs). The program calls this once after
// creating its QApplication.

namespace platform {

void installWidgetServices();

// The keyboard layout source alone: the X server's keyboard when the
// application runs on one, the typed character otherwise.
void installKeyboardLayoutSource();

} // namespace platform
