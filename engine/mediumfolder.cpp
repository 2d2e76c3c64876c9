#include "engine/mediumfolder.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"

#include <QList>

#include <optional>

namespace files = platform::files;

namespace {

// A folder no medium may be or lie in, as the operator knows it: by itself
// and after "папка внутри"; `campaign` 0 for the shared out folder.
struct Refused {
  QString folder;
  QString itself;
  QString inside;
  int campaign = 0;
  bool campaignFolder = false; // the campaign's folder itself
};

// The folders of a campaign, by their member in the folder layout.
struct SubFolder {
  QString tdbengine::*sub;
  const char* itself;
  const char* inside;
};
const SubFolder kSubFolders[] = {
    {&tdbengine::ListSubDir, "папка списков", "папки списков"},
    {&tdbengine::TrashSubDir, "временная папка", "временной папки"},
    {&tdbengine::ArcSubDir, "папка архива", "папки архива"},
    {&tdbengine::ActualSubDir, "папка рабочих таблиц", "папки рабочих таблиц"},
    {&tdbengine::CleanSubDir, "папка чистых шаблонов", "папки чистых шаблонов"},
    {&tdbengine::SortSubDir, "папка сортировки", "папки сортировки"},
    {&tdbengine::LogSubDir, "папка журнала", "папки журнала"},
    {&tdbengine::BackupSubDir, "папка резервных копий", "папки резервных копий"},
};

// The campaigns whose folders no medium may be: the three installed ones and
// any other the main settings offer (the chosen one among them).
QList<int> campaignsOf(const tdbengine& engine) {
  QList<int> numbers = tdbengine::InstalledCampaigns();
  if (!engine.MainIniPath.isEmpty() && files::fileExists(engine.MainIniPath)) {
    const MainSettings main(engine.MainIniPath);
    for (const QString& name : main.campaignNames())
      if (const int n = main.campaignNumber(name, CampaignNumberReader::SelectCampaign);
          n > 0 && !numbers.contains(n))
        numbers << n;
  }
  return numbers;
}

QList<Refused> refusedFolders(const tdbengine& engine) {
  QList<Refused> refused;
  // No layout read: no campaign folders to tell.
  for (int n : engine.DatabaseDir.isEmpty() ? QList<int>() : campaignsOf(engine)) {
    const QString root = engine.CampaignFolderOf(n);
    for (const SubFolder& sub : kSubFolders)
      if (!(engine.*sub.sub).isEmpty())
        refused.append(
            {root + engine.*sub.sub, QString::fromUtf8(sub.itself), QString::fromUtf8(sub.inside), n});
    // The campaign's own folder: the campaign's naming that follows says
    // "кампании".
    refused.append({root, QStringLiteral("папка"), QStringLiteral("папки"), n, true});
  }
  refused.append({engine.PathOf(QStringLiteral("o"), QString()),
                  QStringLiteral("общая папка выгрузки всех кампаний"),
                  QStringLiteral("общей папки выгрузки всех кампаний"), 0});
  return refused;
}

// Campaign n as the box names it: as the campaign list shows it, else by its
// folder (the folder itself needs no second naming).
QString campaignText(const tdbengine& engine, int n, bool itsFolder) {
  const QString root = engine.CampaignFolderOf(n);
  const QString name = engine.CampaignNameForBox(n);
  QString text = QStringLiteral(" кампании");
  if (name.startsWith(QChar(0x00AB)) || !itsFolder) text += QLatin1Char(' ') + name;
  const bool chosen = files::sameEntry(root, engine.CampaignFolder) ||
                      root.compare(engine.CampaignFolder, Qt::CaseInsensitive) == 0;
  if (chosen) text += QStringLiteral(", с файлами которой работает команда");
  return text;
}

} // namespace

QString MediumFolderRefusal(const tdbengine& engine, const QString& medium) {
  if (medium.isEmpty()) return QString();
  // The folder the picked one lies deepest in names it best: a backup copy's
  // list folder is in the backup folder, which is in the campaign's.
  std::optional<Refused> found;
  for (const Refused& refused : refusedFolders(engine))
    if (files::sameOrInside(medium, refused.folder) &&
        (!found || files::sameOrInside(refused.folder, found->folder)))
      found = refused;
  if (!found) return QString();
  const bool itself = files::sameEntry(medium, found->folder);
  QString what = itself ? found->itself : QStringLiteral("папка внутри ") + found->inside;
  if (found->campaign != 0) what += campaignText(engine, found->campaign, itself && found->campaignFolder);
  QString named = medium;
  while (named.endsWith(QLatin1String("\\\\")))
    named.chop(1);
  return QStringLiteral("Папка %1 не может быть носителем: это %2").arg(named, what);
}

QString ChooseAllowedMedium(const tdbengine& engine, const std::function<QString()>& choose,
                            const QString& part) {
  for (;;) {
    const QString medium = choose();
    const QString refused = MediumFolderRefusal(engine, medium);
    if (refused.isEmpty()) return medium;
    platform::tell((part.isEmpty() ? QString() : part + QStringLiteral(": ")) + refused +
                       QStringLiteral(". Выберите другую папку"),
                   platform::Icon::Error);
  }
}
