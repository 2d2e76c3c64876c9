#pragma once
// The Word documents of the commission's medium: for an association at the
// federal level, for a candidate for an elected post and for an association
// at a regional or lower level, one stage per document, each asked for. A
// stage runs its export template ("d_...doc") through the Word runner, which
// leaves the document in the out folder, and copies that document to the
// medium.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class tdbengine;

enum class ExportDocsKind { Federal, Candidate, Regional };

// The main window's progress panel, driven by the operations.
struct DocsProgress {
  std::function<void(int maximum)> start;      // panel shown, bar from 0
  std::function<void(const QString&)> caption; // the panel's caption
  std::function<void()> step;                  // the bar one step on
  std::function<void()> finish;                // panel hidden
};

// What a copy to a medium did with its files. A file of the copy that does
// not reach the medium leaves no older file of its name there, so that no one
// reading the medium takes an earlier run's file for this run's.
struct MediumCopyReport {
  QStringList written; // put on the medium by this run (on the diskette in the drive)
  QStringList failed;  // whose copy failed
  QStringList removed; // did not reach the medium; the medium's older file was removed
  QStringList kept;    // "name (reason)": did not reach it; its older file could not be removed
  // The documents the operator asked for, in the order asked, each with why
  // this run made none (empty when it made it): the last box looks for each
  // on the medium and names those not there.
  QList<std::pair<QString, QString>> documents;
};

// Runs the operation: a destination that no medium may be (MediumFolderRefusal:
// the out folder, a campaign's folder, however named) is refused first, throwing platform::Error with its
// box's text; then the handoff copies (settings.ini, code.ini, sub.txt of the list folder into the out
// folder), then each stage's question (caption "Списки БД"); on Yes its template, and the document copied to
// destination + name only when the run succeeded (CopyToMedium); a document the run did not make leaves no
// older one on the medium (LeaveNoOlderOnMedium). Both go into report, and each document asked for into its
// documents with the reason it was not made. A handoff file that is there but cannot be copied, or a
// declaration text that cannot be cut, stops the run: it throws platform::Error naming the file, with the
// panel hidden and report holding the stages done, the stopped stage's document among those not made.
void PrepareExportDocs(tdbengine& engine, ExportDocsKind kind, const QString& destination,
                       const DocsProgress& progress, MediumCopyReport& report);

// The candidate's declaration texts cut per person: for each of akcii, cenbm,
// deneg, doxod, ist_dxd, nedv, nedv_ob, prch_ob, trans the full text
// "<kind>_s.txt" is made once from "<kind>.txt" and kept, then "<kind>.txt"
// gets the first person's lines and "<kind>2.txt" the second's, persons in
// the order of the actual jlist.dbf. A person the card does not have gets
// empty files. The co-owner texts ppowners and cpowners stay whole;
// "ppowners2.txt" and "cpowners2.txt" get the second person's lines.
// Throws platform::Error naming the first file it could not write or copy.
void CutCandidateDeclarationTexts(tdbengine& engine);

// The medium's path of a file: the destination text (which ends in a
// backslash, two at a drive's root) and the name.
QString MediumPath(const QString& destination, const QString& name);

// Copies an out-folder file to the medium: the name goes to written, or to
// failed when the copy failed. A failed copy or a missing source then leaves
// no older file of that name on the medium (LeaveNoOlderOnMedium).
void CopyToMedium(const tdbengine& engine, const QString& name, const QString& destination,
                  MediumCopyReport& report);

// A file of the copy that does not reach the medium: the medium's file of that
// name (whatever the case of its letters), unless this run wrote it, is
// removed (removed), or named with the reason it stays (kept); the out
// folder's own file of that name, reached another way (a link, another
// drive), stays (kept).
void LeaveNoOlderOnMedium(const tdbengine& engine, const QString& destination, const QString& name,
                          MediumCopyReport& report);
