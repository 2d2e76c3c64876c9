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

class tdbengine;

enum class ExportDocsKind { Federal, Candidate, Regional };

// The main window's progress panel, driven by the operations.
struct DocsProgress {
  std::function<void(int maximum)> start;      // panel shown, bar from 0
  std::function<void(const QString&)> caption; // the panel's caption
  std::function<void()> step;                  // the bar one step on
  std::function<void()> finish;                // panel hidden
};

// Runs the operation: the handoff copies (settings.ini, code.ini, sub.txt of
// the list folder into the out folder), then each stage's question (caption
// "Списки БД"); on Yes its template, and the document copied to destination +
// name only when the run succeeded. Returns the names of the documents whose
// copy to the medium failed. A handoff file that is there but cannot be
// copied, or a declaration text that cannot be cut, stops the run: it throws
// platform::Error naming the file, with the panel hidden.
QStringList PrepareExportDocs(tdbengine& engine, ExportDocsKind kind, const QString& destination,
                              const DocsProgress& progress);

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

// Copies an out-folder file to the medium. A missing source is passed over;
// a copy that failed adds the name to failed.
void CopyToMedium(const tdbengine& engine, const QString& name, const QString& destination,
                  QStringList& failed);
