// Commands of the list editor whose parts have not landed yet. Each tells the
// operator so; a part lands a command by defining the handler in its own file
// and removing the line here.
#include "lists/xList.h"

// clang-format off

void TForm21::NotAvailableYet(QAction* item) { platform::NotAvailableYet(item); }

// The box: cut
void TForm21::N23Click() { NotAvailableYet(N23); }

// The edit tree: paste, remember, move
void TForm21::N25Click() { NotAvailableYet(N25); }
void TForm21::N26Click() { NotAvailableYet(N26); }
void TForm21::N27Click() { NotAvailableYet(N27); }

// The view tree: personal data
void TForm21::N20Click() { NotAvailableYet(N20); }

// clang-format on
