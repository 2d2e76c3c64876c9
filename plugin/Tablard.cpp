// The library unit of the signature-sheet plug-in: its three exports. Each
// takes its texts in code page 1251 and shows whatever goes wrong in the
// plug-in's own boxes; no exception leaves the library.
#include "plugin/tablard.h"

#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/core/text.h"
#include "plugin/FormMain.h"
#include "plugin/signrefs.h"
#include "plugin/signreport.h"
#include "plugin/signsheet.h"

#include <memory>

namespace {

QString text(const char* value) {
  return value ? platform::fromCp1251(QByteArray(value)) : QString();
}

// Runs an export's work; even a failure of the error box itself stays here.
void guardedExport(const std::function<void()>& work) {
  try {
    platform::runGuarded(tablard::SignCaption(), work);
  } catch (...) {
  }
}

void RunSignedList(const QString& folder) {
  const tablard::SignFiles files(folder);
  auto window = std::make_unique<TSignMainForm>();
  window->CampaignFolder = files.Folder;
  window->RootFolder = files.Root;
  const QStringList missing = tablard::PrepareWorkingCopy(files);
  if (!missing.isEmpty()) {
    tablard::SignMessage(missing.join(QLatin1Char('\r')) + QLatin1Char('\r'));
    return;
  }
  window->OpenLists();
  window->exec();
  window->CloseLists();
}

} // namespace

extern "C" {

void KandSignedList(const char* campaignFolder) {
  guardedExport([&] { RunSignedList(text(campaignFolder)); });
}

void CreateExcelFile(const char* campaignFolder, int mode) {
  guardedExport([&] { tablard::CreateSignReport(text(campaignFolder), mode); });
}

void SpravCreate(const char* dataSource, const char* userId, const char* password) {
  guardedExport([&] { tablard::BuildReferenceTables(text(dataSource), text(userId), text(password)); });
}
}
