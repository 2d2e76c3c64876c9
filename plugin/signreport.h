#pragma once
// The signature-sheet spreadsheet of a campaign's saved signer table: in the
// print modes a sheet shown to the operator, made from the template under the
// data root with a two-line header and rows from row 8; in the export mode a
// file out\Kand_S.xls under the data root with rows from row 1. Boxes go
// through platform::dialogs(); failures of the layers below throw
// platform::Error.
#include <QString>

namespace tablard {

// The modes of CreateExcelFile.
enum SignReportMode : int {
  SignedShown = 1,
  UnsignedShown = 2,
  AllShown = 3,
  SignedExported = 4,
};

// The statement of a mode's rows (a mode other than 1 to 4: that of all).
QString SignReportText(const QString& folder, int mode);

// The whole run of CreateExcelFile for a campaign folder.
void CreateSignReport(const QString& folder, int mode);

// The caption of the plug-in's own boxes.
QString SignCaption();
// The plug-in's own message box (one OK button).
void SignMessage(const QString& text);

} // namespace tablard
