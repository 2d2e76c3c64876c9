/*
 * Prepares calls into the signature-sheet plug-in: it finds the library, resolves an export,
 * encodes the campaign folder and checks for a required file. The functions are independent steps
 * that report their own failure in a box, so a caller only has to stop on null, nothing or false.
 */
#include "printing/signsheets.h"

#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/library.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "plugin/tablard.h"

namespace printing {

namespace {
void sayError(const QString& text, const QString& consequence = {}) {
  platform::dialogs().message(consequence.isEmpty() ? text : text + QLatin1Char('\n') + consequence,
                              QStringLiteral("Ошибка!"), platform::Buttons::Ok, platform::Icon::Error);
}
} // namespace

QString PluginPath() {
  return platform::programDir() + QLatin1String(tablard::kLibraryFile);
}

void* LoadPluginExport(platform::Library& library, const char* exportName, const QString& consequence) {
  const QString path = PluginPath();
  if (!library.load(path)) {
    sayError(QStringLiteral("Не удалось загрузить модуль листов поддержки %1\n%2")
                 .arg(path, library.errorString()),
             consequence);
    return nullptr;
  }
  void* entry = library.resolve(exportName);
  if (!entry) {
    // Unloaded before the box, so a caller that gets null has nothing to release.
    library.unload();
    sayError(
        QStringLiteral("В модуле листов поддержки %1 нет функции %2").arg(path, QLatin1String(exportName)),
        consequence);
  }
  // The address is valid only while the library stays loaded, so the caller must keep it loaded
  // during use.
  return entry;
}

std::optional<QByteArray> PluginFolderArgument(const QString& campaignFolder, const QString& consequence) {
  QByteArray bytes;
  char32_t bad = 0;
  // On failure bad receives the character that the box then quotes.
  if (!platform::tryToCp1251(campaignFolder, bytes, &bad)) {
    sayError(
        QStringLiteral("Папку кампании %1 нельзя передать модулю листов поддержки: символ «%2» не входит "
                       "в кодовую страницу 1251")
            .arg(campaignFolder, QString::fromUcs4(&bad, 1)),
        consequence);
    return std::nullopt;
  }
  return bytes;
}

bool RequireActualFile(const tdbengine& engine, const QString& fileName, const QString& message) {
  if (platform::files::fileExists(engine.PathOf(QStringLiteral("a"), fileName))) return true;
  platform::dialogs().message(message, QStringLiteral("Ошибка!"), platform::Buttons::Ok);
  return false;
}

} // namespace printing
