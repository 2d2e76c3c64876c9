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

QString WorkFolderRefusal(const QString& medium, const QString& folder, const QString& name) {
  if (medium.isEmpty() || !platform::files::sameEntry(medium, folder)) return QString();
  return QStringLiteral("Папка %1 не может быть носителем: это %2 кампании (%3), с файлами которой "
                        "работает команда. Выберите другую папку")
      .arg(medium, name, folder);
}

QString MediumFolderRefusal(const tdbengine& engine, const QString& medium, const QStringList& kinds) {
  for (const QString& kind : kinds)
    if (QString refused = WorkFolderRefusal(medium, engine.PathOf(kind, QString()), folderName(kind));
        !refused.isEmpty())
      return refused;
  return QString();
}
