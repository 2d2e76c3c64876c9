// Stubs of engine operations whose areas have not landed yet (see the header).
#include "engine/xdbengine.h"

#include "platform/core/dialogs.h"

namespace {

void notAvailable(const QString& what) {
  platform::dialogs().message(QStringLiteral("%1 пока недоступно в этой версии программы.").arg(what),
                              QStringLiteral("Списки БД"), platform::Buttons::Ok, platform::Icon::Warning);
}

} // namespace

bool tdbengine::InstallReferenceBooks() {
  notAvailable(QStringLiteral("Установка справочников"));
  return false;
}

void tdbengine::BackupDatabase(int n, const QString& subFolder) {
  notAvailable(QStringLiteral("Резервное копирование"));
  SwitchCampaign(n);
}
