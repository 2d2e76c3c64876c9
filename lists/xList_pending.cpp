// Commands of the list editor whose parts have not landed yet. Each tells the
// operator so; a part lands a command by defining the handler in its own file
// and removing the line here.
#include "lists/xList.h"

// clang-format off

void TForm21::NotAvailableYet(QAction* item) { platform::NotAvailableYet(item); }

// Main menu: adding a person, the print of the list, the help page
void TForm21::N5Click() { NotAvailableYet(N5); }
void TForm21::N4Click() { NotAvailableYet(N4); }
void TForm21::N8Click() { NotAvailableYet(N8); }

// The box: person commands, personal data, sort, filter, cut
void TForm21::N1Click() { NotAvailableYet(N1); }
void TForm21::N6Click() { NotAvailableYet(N6); }
void TForm21::N2Click() { NotAvailableYet(N2); }
void TForm21::N7Click() { NotAvailableYet(N7); }
void TForm21::N11Click() { NotAvailableYet(N11); }
void TForm21::N12Click() { NotAvailableYet(N12); }
void TForm21::N23Click() { NotAvailableYet(N23); }

// The edit tree: editing, personal data, sorts, filter, finds, paste, remember, move
void TForm21::pmTEditPopup() {}
void TForm21::N9Click() { NotAvailableYet(N9); }
void TForm21::MenuItem5Click() { NotAvailableYet(MenuItem5); }
void TForm21::N10Click() { NotAvailableYet(N10); }
void TForm21::N17Click() { NotAvailableYet(N17); }
void TForm21::N13Click() { NotAvailableYet(N13); }
void TForm21::N18Click() { NotAvailableYet(N18); }
void TForm21::N14Click() { NotAvailableYet(N14); }
void TForm21::N15Click() { NotAvailableYet(N15); }
void TForm21::N16Click() { NotAvailableYet(N16); }
void TForm21::N25Click() { NotAvailableYet(N25); }
void TForm21::N26Click() { NotAvailableYet(N26); }
void TForm21::N27Click() { NotAvailableYet(N27); }

// The view tree
void TForm21::N19Click() { NotAvailableYet(N19); }
void TForm21::N20Click() { NotAvailableYet(N20); }
void TForm21::N21Click() { NotAvailableYet(N21); }
void TForm21::N24Click() { NotAvailableYet(N24); }

// clang-format on
