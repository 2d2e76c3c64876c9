#pragma once
// Installs the platform services that need widgets: the dialogs service on real
// dialogs, the keyboard layout from the input method, and Qt's own Russian
// texts (context menus, file dialogs). The program calls this once after
// creating its QApplication.

namespace platform {

void installWidgetServices();

} // namespace platform
