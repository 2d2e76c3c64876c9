/*
 * Fills a spreadsheet with the rows of a campaign's saved signer table, either to show it or to
 * save it as a file. CreateSignReport drives the run: it checks files, starts the spreadsheet,
 * writes the header outside the export mode, opens the statement from SignReportText and hands the
 * dataset to WriteSignerRows. Missing inputs are told through SignMessage, while an old export
 * file that cannot be removed raises platform::Error.
 */
#include "plugin/signreport.h"

#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/spreadsheet.h"
#include "plugin/signsheet.h"

namespace tablard {

namespace files = platform::files;

namespace {

// Signer n, counted from 0, lands in row 8 + n of a print, below the header cells; the export has
// no header.
const int kHeaderRow = 8;
const int kExportRow = 1;

QString saved(const QString& folder) {
  return QStringLiteral("\"%1actual\\KandSing.dbf\"").arg(folder);
}

// C2 and C3 of a print: the campaign's title and the candidate's names in the
// genitive case; what cannot be read is said and left out.
void WriteHeader(platform::SpreadsheetApplication& sheet, const SignFiles& f) {
  QString title;
  if (!files::fileExists(f.Settings()))
    SignMessage(QStringLiteral("Отсутствует settings.ini, отчет будет не полным!"));
  else
    title = platform::IniFile(f.Settings())
                .readString(QStringLiteral("defaults"), QStringLiteral("name"), QString());

  // Tells an unreadable card from an empty one. An empty card still counts as read, so C3 is
  // written blank and no box appears.
  bool cardRead = false;
  QString candidate;
  try {
    platform::Query qNameKand;
    qNameKand.setSql(QStringLiteral("Select * from \"%1\"").arg(f.CandidateCard()));
    qNameKand.open();
    if (!qNameKand.isEmpty()) {
      const auto text = [&](const char* field) {
        return qNameKand.fieldByName(QLatin1String(field))->asString();
      };
      candidate = QStringList{text("RLAST_NAME"), text("RF_NAME"), text("RMID_NAME")}.join(QLatin1Char(' '));
    }
    cardRead = true;
  } catch (const platform::Error&) {
  }
  if (cardRead)
    sheet.setCell(3, 3, candidate);
  else
    SignMessage(QStringLiteral("Таблица pres.dbf отсутствует или повреждена!"));
  sheet.setCell(
      2, 3,
      QStringLiteral("Сведения о лицах, поставивших подпись в листе поддержки кандидата на должность ") +
          title);
}

} // namespace

QString SignCaption() {
  return QStringLiteral("Листы поддержки");
}

void SignMessage(const QString& text) {
  platform::dialogs().message(text, SignCaption(), platform::Buttons::Ok);
}

// Modes 1 and 4 share one statement, so the export holds the same rows as the print of signed
// persons. The saved table is read, so edits still in the working copy do not show.
QString SignReportText(const QString& folder, int mode) {
  switch (mode) {
  case SignedShown:
  case SignedExported:
    return QStringLiteral("Select * from %1 where Sign_Check=true order by LAST_NAME").arg(saved(folder));
  case UnsignedShown:
    return QStringLiteral("Select * from %1 where Sign_Check=false order by LAST_NAME").arg(saved(folder));
  default:
    return QStringLiteral("Select * from %1 order by LAST_NAME").arg(saved(folder));
  }
}

void CreateSignReport(const QString& folder, int mode) {
  const SignFiles f(folder);
  const bool exporting = mode == SignedExported;
  if (exporting) {
    // No stale spreadsheet may travel: the old one goes before anything else.
    if (files::fileExists(f.ExportFile()) && !files::removeFile(f.ExportFile()))
      throw platform::Error(QStringLiteral("Не удалось удалить файл %1").arg(f.ExportFile()));
  } else if (!files::fileExists(f.SheetTemplate())) {
    // Checked before the application is created, so this return leaves nothing to close.
    SignMessage(QStringLiteral("Не найден шаблон %1").arg(f.SheetTemplate()));
    return;
  }

  std::unique_ptr<platform::SpreadsheetApplication> sheet = platform::createSpreadsheetApplication();
  sheet->setVisible(!exporting);
  if (exporting) {
    sheet->addWorkbook();
  } else {
    sheet->addWorkbook(f.SheetTemplate());
    WriteHeader(*sheet, f);
  }
  const int firstRow = exporting ? kExportRow : kHeaderRow;

  // Mode 7, for example, gets this box and then all rows in the print layout, because only mode 4
  // counts as exporting.
  if (mode < SignedShown || mode > SignedExported)
    SignMessage(QStringLiteral("Неверный параметр вызова. Будут открыты все значения"));
  platform::Query ExcelQuery;
  // f.Folder has its final backslash, which the statement text needs before "actual".
  ExcelQuery.setSql(SignReportText(f.Folder, mode));
  try {
    ExcelQuery.open();
  } catch (const platform::Error&) {
    // Without its rows the sheet would mislead: nothing is shown or saved.
    SignMessage(QStringLiteral("Ошибка подключения к базе"));
    // In export mode the old file is already gone, so this way out leaves no export file.
    sheet->closeWorkbooks();
    sheet->quit();
    return;
  }
  WriteSignerRows(*sheet, ExcelQuery, firstRow);

  if (exporting) {
    sheet->saveAs(f.ExportFile(), platform::kXlsWorkbookFormat);
    sheet->closeWorkbooks();
    sheet->quit();
  } else {
    sheet->setVisible(true);
  }
}

} // namespace tablard
