// The commission's load of a medium, the reference reload and the
// associations import.
#include "exchange/commission.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"

namespace exchange {

bool LoadCommissionMedium(tdbengine& engine, const MediumChooser& choose) {
  // Nothing is chosen for an out folder that may not take the medium.
  if (!engine.OutFolderReady(tdbengine::OutFolderUse::Filled,
                             QStringLiteral("Сведения с носителя не загружены.")))
    return false;
  // The out folder is cleared before the medium is read: as the medium it
  // would lose every file and load none.
  const QString folder = ChooseMedium(engine, choose, QStringLiteral("Выбор места загрузки"));
  if (folder.isEmpty()) return false;
  // Counted as the copy picks them: a folder holding only what a cut write
  // left beside its target would empty the out folder and load nothing.
  if (tablefiles::plainFiles(folder).isEmpty()) {
    platform::tell(QStringLiteral("В выбранной папке нет файлов для загрузки"), platform::Icon::Warning);
    return false;
  }
  // A file of the last medium left behind would be read as this medium's; the
  // clearing names what it could not delete.
  if (!engine.ClearDirectory(QStringLiteral("o"))) return false;
  const QStringList failed = engine.CopyFolderToOut(folder);
  if (!failed.isEmpty())
    platform::tell(
        QStringLiteral("Не удалось загрузить с носителя файлы: %1").arg(failed.join(QStringLiteral(", "))),
        platform::Icon::Warning);
  return true;
}

bool ReloadReferenceBooks(tdbengine& engine) {
  if (!platform::askYes(QStringLiteral("Загрузить справочники с носителя?"))) return false;
  // A reload that left any file out is not done: the installation has named
  // what failed and left the data root's mark, so the next start installs
  // again.
  const bool installed = engine.InstallReferenceBooks();
  platform::tell(installed ? QStringLiteral("Обновление справочников завершено. Задача будет закрыта. Для "
                                            "продолжения работы запустите ее снова")
                           : QStringLiteral("Обновление справочников не выполнено. Задача будет закрыта. Для "
                                            "продолжения работы запустите ее снова"),
                 platform::Icon::Information);
  return true;
}

void ImportAssociationsBook(tdbengine& engine, const FileChooser& chooseFile) {
  if (!platform::askYes(QStringLiteral("Импортировать справочник ОО из файла?"))) return;
  const std::optional<QString> file = chooseFile();
  if (!file) return;
  engine.ImportAssociations(*file);
}

} // namespace exchange
