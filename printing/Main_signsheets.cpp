// The signature-sheet commands of the main window: the plug-in's window of
// the signers and its spreadsheet. The loaded library and the looked-up entry
// are held in the window's members for the length of one call only.
#include "mainwindow/Main.h"
#include "platform/core/library.h"
#include "printing/signsheets.h"

#include <QScopeGuard>

namespace {

// Loads the plug-in, holds it and its looked-up export in the window's members
// (cleared again on the way out) and calls the export when it was found.
template <typename Proc, typename Call>
void callPluginExport(platform::Library*& heldLibrary, Proc& heldEntry, const char* exportName,
                      const QString& consequence, const Call& call) {
  platform::Library library;
  heldLibrary = &library;
  const auto release = qScopeGuard([&] {
    heldEntry = nullptr;
    heldLibrary = nullptr;
  });
  heldEntry = reinterpret_cast<Proc>(printing::LoadPluginExport(library, exportName, consequence));
  if (heldEntry) call(heldEntry);
}

} // namespace

void TMainForm::N78Click() {
  if (!printing::RequireActualFile(*Engine, QStringLiteral("pres.dbf"),
                                   QStringLiteral("Не заполнен файл сведений о кандидате на должность")))
    return;
  const std::optional<QByteArray> folder = printing::PluginFolderArgument(Engine->CampaignFolder);
  if (!folder) return;
  callPluginExport(PluginLibrary, KandSignedListEntry, tablard::kKandSignedList, QString(),
                   [&](tablard::KandSignedListProc entry) { entry(folder->constData()); });
}

void TMainForm::N79Click() {
  if (!printing::RequireActualFile(*Engine, QStringLiteral("KandSing.dbf"),
                                   QStringLiteral("Отсутствуют сведения о листах поддержки")))
    return;
  CallCreateExcelFile(1);
}

void TMainForm::CallCreateExcelFile(int mode) {
  // The export goes on without the spreadsheet; the box says what is missing.
  const QString consequence =
      mode == 4 ? QStringLiteral("Таблица листов поддержки Kand_S.xls не создана.") : QString();
  const std::optional<QByteArray> folder =
      printing::PluginFolderArgument(Engine->CampaignFolder, consequence);
  if (!folder) return;
  callPluginExport(PluginLibrary, CreateExcelFileEntry, tablard::kCreateExcelFile, consequence,
                   [&](tablard::CreateExcelFileProc entry) { entry(folder->constData(), mode); });
}
