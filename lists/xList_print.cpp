// The list editor's print of the persons left outside its list.
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/xList.h"
#include "printing/listeditorprint.h"

void TForm21::N22Click() {
  // The persons printed are exactly those outside the tree as shown.
  SaveList();
  // The main settings named at start-up; the commission flag is set with the
  // check mark of N33 and never changes.
  const printing::PrintContext context{*Engine, StartupSettings(StartupSettings::defaultPath()).mainIniPath(),
                                       Engine->CommissionMode};
  printing::PrintPersonsOutsideList(context, ListName, [this] {
    ReloadList();
    update();
  });
}
