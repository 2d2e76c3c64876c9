// The signature-sheet commands of the main window: the plug-in's window of
// the signers and its spreadsheet. The loaded library and the looked-up entry
// are held in the window's members for the length of one call only.
#include "mainwindow/Main.h"
#include "platform/core/library.h"
#include "printing/signsheets.h"

#include <QScopeGuard>

void TMainForm::N78Click() {
  if (!printing::RequireActualFile(*Engine, QStringLiteral("pres.dbf"),
                                   QStringLiteral("Не заполнен файл сведений о кандидате на должность")))
    return;
  const std::optional<QByteArray> folder = printing::PluginFolderArgument(Engine->CampaignFolder);
  if (!folder) return;
  platform::Library library;
  PluginLibrary = &library;
  const auto release = qScopeGuard([this] {
    KandSignedListEntry = nullptr;
    PluginLibrary = nullptr;
  });
  KandSignedListEntry = reinterpret_cast<tablard::KandSignedListProc>(
      printing::LoadPluginExport(library, tablard::kKandSignedList));
  if (KandSignedListEntry) KandSignedListEntry(folder->constData());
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
  platform::Library library;
  PluginLibrary = &library;
  const auto release = qScopeGuard([this] {
    CreateExcelFileEntry = nullptr;
    PluginLibrary = nullptr;
  });
  CreateExcelFileEntry = reinterpret_cast<tablard::CreateExcelFileProc>(
      printing::LoadPluginExport(library, tablard::kCreateExcelFile, consequence));
  if (CreateExcelFileEntry) CreateExcelFileEntry(folder->constData(), mode);
}
