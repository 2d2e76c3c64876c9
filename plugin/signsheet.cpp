/*
 * Turns a campaign folder into the paths, statements and row cells of the signature sheets, and
 * copies the signer table between its template, saved and working places. PrepareWorkingCopy has
 * to run before the statements over the working table, since it puts in place the file they name.
 * SaveWorkingCopy and DiscardWorkingCopy then copy in opposite directions.
 */
#include "plugin/signsheet.h"

#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/spreadsheet.h"

namespace tablard {

namespace files = platform::files;

QString RootFolderOf(const QString& campaignFolder) {
  const int base = campaignFolder.indexOf(QStringLiteral("base"));
  if (base >= 2) return campaignFolder.left(base - 1);
  QString folder = campaignFolder;
  // With a final backslash left on, the search below would find that one and return the campaign
  // folder itself.
  while (folder.endsWith(QLatin1Char('\\')))
    folder.chop(1);
  const int slash = folder.lastIndexOf(QLatin1Char('\\'));
  return slash < 0 ? folder : folder.left(slash);
}

// Root is computed from Folder, so Folder must stay declared first in the struct: members are
// initialised in declaration order.
SignFiles::SignFiles(const QString& folder)
    : Folder(folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\')),
      Root(RootFolderOf(Folder)) {}

// The folder is joined as it is and must end in a backslash, as SignFiles::Folder does.
QString WorkingTableText(const QString& folder) {
  return QStringLiteral("\"%1trash\\KandSing.dbf\"").arg(folder);
}

QString UnsignedListText(const QString& folder) {
  return QStringLiteral("Select * from %1 where Sign_Check<>true order by LAST_NAME, FIRST_NAME, MID_NAME;")
      .arg(WorkingTableText(folder));
}

QString SignedListText(const QString& folder) {
  return QStringLiteral("Select * from %1 where Sign_Check=true order by LAST_NAME, FIRST_NAME, MID_NAME;")
      .arg(WorkingTableText(folder));
}

QString UnsignedPrintText(const QString& folder) {
  return QStringLiteral("Select * from %1 where Sign_Check=false order by LAST_NAME")
      .arg(WorkingTableText(folder));
}

// Both lists select from one table, so a move only sets the flag they filter on.
QString MoveToSignedText(const QString& folder) {
  return QStringLiteral("UPDATE %1 SET Sign_Check=true where PERSONCODE=:code").arg(WorkingTableText(folder));
}

QString MoveToUnsignedText(const QString& folder) {
  return QStringLiteral("UPDATE %1 SET Sign_Check=false where PERSONCODE=:code")
      .arg(WorkingTableText(folder));
}

QString DeleteSignerText(const QString& folder) {
  return QStringLiteral("DELETE FROM %1 WHERE PersonCode=:code").arg(WorkingTableText(folder));
}

QStringList PrepareWorkingCopy(const SignFiles& f) {
  QStringList missing;
  const QString from = files::fileExists(f.Saved()) ? f.Saved() : f.Template();
  if (!files::copyFile(from, f.Working()) || !files::fileExists(f.Working()))
    missing << QStringLiteral("Не удалось подключиться к KandSing.dbf");
  if (!files::fileExists(f.Territories())) missing << QStringLiteral("Отсутствует справочник территорий");
  if (!files::fileExists(f.Authorities())) missing << QStringLiteral("Отсутствует справочник органов власти");
  if (!files::fileExists(f.Settings())) missing << QStringLiteral("Отсутсвует файл настроек");
  return missing;
}

bool SaveWorkingCopy(const SignFiles& f) {
  return files::copyFile(f.Working(), f.Saved());
}

bool DiscardWorkingCopy(const SignFiles& f) {
  return files::copyFile(f.Saved(), f.Working());
}

// The position in the list is the column: index 0 is A, index 7 is H. WriteSignerRows relies on
// index 7 being the "Да" cell.
QStringList SignerRowLayout(const platform::DataSet& signers) {
  const auto text = [&](const char* field) { return signers.fieldByName(QLatin1String(field))->asString(); };
  const QString municipality = text("NAM58");
  return {text("LAST_NAME"), text("FIRST_NAME"),
          text("MID_NAME"),  text("DATE_BIRTH"),
          text("NAM_3"),     text("NAM34"),
          municipality,      municipality.isEmpty() ? QStringLiteral("Да") : QString(),
          text("DOLGSHORT"), text("DOLGLONG"),
          text("DATE_SIGN")};
}

void WriteSignerRows(platform::SpreadsheetApplication& sheet, platform::DataSet& signers, int firstRow) {
  const int count = signers.recordCount();
  signers.first();
  for (int n = 0; n < count && !signers.eof(); ++n) {
    const QStringList cells = SignerRowLayout(signers);
    for (int column = 0; column < cells.size(); ++column) {
      // Column H stays blank for a signer of another municipality.
      if (column == 7 && cells[column].isEmpty()) continue;
      // Cells count from 1: with firstRow 8, the second signer's MID_NAME (n 1, column 2) goes to
      // row 9, column 3.
      sheet.setCell(firstRow + n, column + 1, cells[column]);
    }
    signers.next();
  }
}

} // namespace tablard
