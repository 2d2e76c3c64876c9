#include "exchange/districtbook.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace {

const QString kBook = QStringLiteral("obase.dbf");

} // namespace

bool EditDistrictBook(tdbengine& engine, const DistrictBookEditSteps& steps) {
  const QString clean = engine.PathOf(QStringLiteral("c"), kBook);
  const QString actual = engine.PathOf(QStringLiteral("l"), kBook);
  const QString working = engine.PathOf(QStringLiteral("t"), kBook);
  tablefiles::removeTableFiles(working);
  engine.Journal->WriteAction(ActionCode::ProportionalListOpened, actual, engine.OperatorName);
  try {
    if (!platform::files::fileExists(actual)) tablefiles::copyTemplateFiles(clean, actual);
    tablefiles::copyTable(actual, working);
  } catch (const platform::Error& e) {
    platform::tell(
        QStringLiteral("Не удалось подготовить справочник округов к редактированию: %1").arg(e.message()),
        platform::Icon::Error);
    return false;
  }
  if (steps.ready) steps.ready();
  // A save that is refused or fails opens the editor again on the same
  // working copy, until it saves or the operator leaves it.
  for (;;) {
    if (!steps.edit || steps.edit(working) != 1) return false;
    // An edit the district import would refuse, or a district okrugs.ini
    // cannot hold, keeps the book as it was.
    if (!engine.CheckDistrictTable(working)) continue;
    if (tablefiles::saveTables([&] { tablefiles::copyTable(working, actual); },
                               [&](const platform::Error& e) {
                                 platform::tell(
                                     QStringLiteral("Справочник округов %1 не сохранен: %2\nИзменения "
                                                    "остались в рабочей копии %3.")
                                         .arg(actual, e.message(), working),
                                     platform::Icon::Error);
                               }))
      break;
  }
  engine.WriteDistrictIni(actual);
  engine.WriteDistrictTexts(actual);
  return true;
}
