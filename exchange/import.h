#pragma once
// The import of another machine's data medium on the main machine: the
// medium is unpacked, every table it lists is merged into a work copy of its
// target, and the targets are put in place only when every table merged. The
// report lines say what was imported and what was not; a heading stands
// between two "<b>" marks.
#include <QString>
#include <QStringList>

class tdbengine;

namespace exchange {

// The launcher's checks of a chosen medium folder: a folder that may be a
// medium (MediumFolderRefusal), a data medium of this campaign. False after
// the box that says why.
bool IsImportableMedium(const tdbengine& engine, const QString& mediumFolder);

// Runs the import of the medium folder (ending in "\") and gives the report.
// Without a descriptor on the medium: its box and no report. A medium folder
// that no medium may be (MediumFolderRefusal): its box, nothing touched, and
// a report that says the import was not done.
QStringList ImportFromMedia(tdbengine& engine, const QString& mediumFolder);

// The report printed: report.txt of the out folder holds the lines, the
// campaign's settings.ini and code.ini go beside it, and the report template
// runs, left open for the operator. A report.txt that cannot be written: a
// box and no document.
void PrintImportReport(tdbengine& engine, const QStringList& lines);

} // namespace exchange
