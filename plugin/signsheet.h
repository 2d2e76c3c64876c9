#pragma once
// The signature sheets of one campaign, without windows: where the plug-in
// finds its files from the campaign folder, the statements over the signer
// table, the working copy that the list window edits, and the row of one
// signer in a spreadsheet.
#include <QString>
#include <QStringList>

namespace platform {
class DataSet;
class SpreadsheetApplication;
} // namespace platform

namespace tablard {

// The data root of a campaign folder: the text before the character that
// precedes the first "base" (matched with case), so c:\Pelvorn\base1\ gives
// c:\Pelvorn. A folder without "base" there gives the folder above the
// campaign folder, never the root of the current drive.
QString RootFolderOf(const QString& campaignFolder);

// The campaign's files, by the fixed names the plug-in uses whatever the main
// program's folder settings say.
struct SignFiles {
  // folder: the campaign folder; a missing final backslash is added.
  explicit SignFiles(const QString& folder);

  QString Folder; // ends in a backslash
  QString Root;   // RootFolderOf(Folder)

  QString Saved() const { return Folder + QStringLiteral("actual\\KandSing.dbf"); }
  QString Working() const { return Folder + QStringLiteral("trash\\KandSing.dbf"); }
  QString Template() const { return Folder + QStringLiteral("clean\\KandSing.dbf"); }
  QString Territories() const { return Folder + QStringLiteral("list\\CLSign.dbf"); }
  QString Authorities() const { return Folder + QStringLiteral("list\\DolgSign.dbf"); }
  QString Settings() const { return Folder + QStringLiteral("list\\settings.ini"); }
  QString CandidateCard() const { return Folder + QStringLiteral("actual\\Pres.dbf"); }
  QString SheetTemplate() const { return Root + QStringLiteral("\\docs\\Rosterra.xlt"); }
  QString ExportFile() const { return Root + QStringLiteral("\\out\\Kand_S.xls"); }
};

// ---- Statements ({C} the campaign folder) --------------------------------
// "Select * from "{C}trash\KandSing.dbf" where Sign_Check<>true order by ..."
// The working signers' table trash\KandSing.dbf of the campaign folder, quoted
// for a statement.
QString WorkingTableText(const QString& folder);
QString UnsignedListText(const QString& folder);
QString SignedListText(const QString& folder);
// The list window's print: the working copy's signers not yet included, by
// surname only.
QString UnsignedPrintText(const QString& folder);
// Moves a signer between the lists and deletes one; the code is the bound
// parameter :code.
QString MoveToSignedText(const QString& folder);
QString MoveToUnsignedText(const QString& folder);
QString DeleteSignerText(const QString& folder);

// ---- Working copy ---------------------------------------------------------
// Makes the working copy afresh from the saved table, or from the empty
// template when there is none, and returns the message lines of what is
// missing (empty when the window may open): the working copy ("Не удалось
// подключиться к KandSing.dbf", also when the copy failed, so that a stale
// copy is never edited and saved), the territories, the authorities, the
// settings file.
QStringList PrepareWorkingCopy(const SignFiles& files);

// Copies the working copy over the saved table; false when that failed.
bool SaveWorkingCopy(const SignFiles& files);
// Copies the saved table back over the working copy; false when that failed.
bool DiscardWorkingCopy(const SignFiles& files);

// ---- Spreadsheet rows -----------------------------------------------------
// The eleven cells (columns A to K) of the current signer of a dataset over
// the signer table: names, birth date, body, district, municipality, "Да"
// when there is no municipality, post type, post, signing date.
QStringList SignerRowLayout(const platform::DataSet& signers);
// Writes every row of the dataset from its first, row firstRow onwards.
void WriteSignerRows(platform::SpreadsheetApplication& sheet, platform::DataSet& signers, int firstRow);

} // namespace tablard
