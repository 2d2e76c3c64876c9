// Commands of the list editor whose parts have not landed yet. Each tells the
// operator so; a part lands a command by defining the handler in its own file
// and removing the line here.
#include "lists/xList.h"

// clang-format off

void TForm21::NotAvailableYet(QAction* item) { platform::NotAvailableYet(item); }

// clang-format on
