// The table editor's save commands. The journal view leaves at once; saving
// an edited table runs the list validation before it ends with mrSaved, which
// comes with a later version: until then the commands say so and the form
// stays open.
#include "tableeditor/xdbedit.h"

#include <QAction>
#include <QPushButton>

void TfTEdit::btSaveClick() {
  notAvailableYet(btSave->text());
}

void TfTEdit::saveClick() {
  notAvailableYet(save->text());
}

void TfTEdit::exitClick() {
  if (JournalView) {
    setModalResult(platform::mrDiscarded);
    return;
  }
  notAvailableYet(exit->text());
}
