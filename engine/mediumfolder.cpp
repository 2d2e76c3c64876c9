#include "engine/mediumfolder.h"

#include "engine/xdbengine.h"
#include "platform/core/files.h"

namespace {

// How the operator knows each folder.
QString folderName(const QString& kind) {
  if (kind == QLatin1String("l")) return QStringLiteral("папка списков");
  if (kind == QLatin1String("t")) return QStringLiteral("временная папка");
  if (kind == QLatin1String("arc")) return QStringLiteral("папка архива");
  if (kind == QLatin1String("a")) return QStringLiteral("папка рабочих таблиц");
  if (kind == QLatin1String("o")) return QStringLiteral("папка выгрузки");
  return QStringLiteral("папка");
}

} // namespace

QString MediumFolderRefusal(const tdbengine& engine, const QString& medium, const QStringList& kinds) {
  if (medium.isEmpty()) return QString();
  for (const QString& kind : kinds) {
    const QString folder = engine.PathOf(kind, QString());
    if (!platform::files::sameEntry(medium, folder)) continue;
    return QStringLiteral("Папка %1 не может быть носителем: это %2 кампании (%3), с файлами которой "
                          "работает команда. Выберите другую папку")
        .arg(medium, folderName(kind), folder);
  }
  return QString();
}
