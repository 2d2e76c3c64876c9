// The list editor's print of the persons left outside its list.
#include "engine/xdbengine.h"
#include "lists/xList.h"
#include "printing/listeditorprint.h"

void TForm21::N22Click() {
  // The persons printed are exactly those outside the tree as shown.
  SaveList();
  // The commission flag is set with the check mark of N33 and never changes.
  const printing::PrintContext context{*Engine, MainIniPath, Engine->CommissionMode};
  printing::PrintPersonsOutsideList(context, ListName, [this] {
    ReloadList();
    update();
  });
}
