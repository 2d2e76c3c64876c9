// The table editor's row deletion and person buttons, which come with a later
// version: until then they say so.
#include "tableeditor/xdbedit.h"

#include <QPushButton>

void TfTEdit::btDeleteClick() {
  notAvailableYet(btDelete->text());
}

void TfTEdit::BitBtn1Click() {
  notAvailableYet(BitBtn1->text());
}

void TfTEdit::BitBtn2Click() {
  notAvailableYet(BitBtn2->text());
}
