#pragma once
// The copy of the export to a medium: a fresh check-and-export, the
// operator's choice of a folder, the texts of the kinds of data the campaign
// has (the referendum's or the main batch, then the declaration texts), the
// Word documents on request and a regional candidate's signature-sheet
// spreadsheet. A folder that no medium may be (MediumFolderRefusal: the out
// folder, which the copy reads, a campaign's folder) is refused at the choice,
// and the operator chooses again.
#include "export/checkexport.h"
#include "export/exportdocs.h"

#include <QString>
#include <QStringList>
#include <functional>

class tdbengine;

// What the copy hands to the main window.
struct MediumCopySteps {
  std::function<void()> reviewAssociation; // the association's record for review
  // The check-and-export run whole with its box: what it wrote (written
  // false when it stopped before writing) and the texts it failed to write.
  std::function<CheckExportOutcome()> checkAndExport;
  std::function<QString()> chooseFolder; // the destination text, empty on cancel
  // One of the three document operations into the medium held, its
  // documents noted in the report.
  std::function<void(ExportDocsKind, CopyMedium&, MediumCopyReport&)> documents;
};

// Runs the copy. checkPassed is the main window's flag: reset before the
// check, read after it, set by the operator's Yes to go on despite errors.
// The chosen folder is held from its choice on (CopyMedium): every copy and
// removal goes into it, it is let go at each box and taken again after, and a
// folder replaced meanwhile stops the copy; where no folder can be held
// (files::foldersCanBeHeld) a box refuses the copy before anything is copied.
// At the new diskette's box the folder then at the path is taken; with no
// diskette there a box asks for one, and its «Отмена» stops the copy.
// Ends with "Копирование сведений завершено", or, when files of the copy are
// not on the medium (the export failed to write them, a document asked for
// was not made or is not found there, their copy failed, or the copy stopped),
// with one box naming them, also when the documents' run stopped. A file of
// the copy that does not reach the medium (those, and one missing from the out
// folder) leaves no older file of its name on the medium held: the last box
// names the older files removed, those that could not be removed, those left
// on a medium taken out at a box, and, where the folder held could no longer
// be read, those it had when last read. A medium replaced only once every file
// and document due was on it (no question left unasked) ends with the copy
// said done before the folder was replaced. A cancelled folder choice ends it
// without a box. An error of the ini or table services (or of the
// check-and-export) throws platform::Error and ends it; nothing is copied when
// the check-and-export ended before writing.
void CopyExportToMedium(tdbengine& engine, const QString& mainIniPath, const ExportMenuGates& gates,
                        bool regionalCandidate, bool& checkPassed, const MediumCopySteps& steps);
