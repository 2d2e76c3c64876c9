#pragma once
// The Word documents of the commission's medium: for an association at the
// federal level, for a candidate for an elected post and for an association
// at a regional or lower level, one stage per document, each asked for. A
// stage runs its export template ("d_...doc") through the Word runner, which
// leaves the document in the out folder, and copies that document to the
// medium.
#include "platform/core/files.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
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
  // Files of the copy and documents that went to no medium once the copy
  // stopped (the medium replaced, or no new diskette put in).
  QStringList notReached;
  // Older files of those names that the medium taken out at a box still
  // holds, as its listing showed when it was let go.
  QStringList leftOnTakenOut;
  // Whether the folder held could not be read where older files of those
  // names were looked for (a medium pulled out without unmounting), and the
  // older files of those names it had when the copy last read it: they may
  // still be there.
  bool unread = false;
  QStringList mayBeLeft;
  // Which question due was left unasked because the copy stopped: the Word
  // question, the Word documents asked for at it (the copy stopped at the
  // question), or the documents' own (the rest of them).
  enum class Unasked { None, WordQuestion, WordDocuments, OtherDocuments };
  Unasked unasked = Unasked::None;
  // Files of the copy that reached the medium whose file system then failed
  // to flush, with why: not known to be on the device.
  QStringList unflushed;
  QString unflushedWhy;
  // The documents the operator asked for, in the order asked, each with why
  // this run made none (empty when it made it): the last box looks for each
  // on the medium and names those not there.
  QList<std::pair<QString, QString>> documents;
};

// The medium folder of a copy (MediumPath(destination, {})), held open by its
// descriptor from the folder's choice on, so that whatever goes into it or
// is removed from it is of that folder alone, never of another put at its
// path (the bare folder an unmount leaves, another medium). It is let go
// while a box is up or Word runs (MediumLetGo), so that the operator may take
// the medium out meanwhile, and taken again after: the folder taken again
// must be the one let go. Once the folder held no longer stands at its path,
// or another is taken again, the copy stops: nothing more goes to its path.
class CopyMedium {
public:
  enum class Stop { None, Replaced, NoDiskette };

  // Holds the folder the destination text names. A folder not found there
  // is not held: every copy into it fails, and nothing goes to its path.
  explicit CopyMedium(const QString& destination);
  CopyMedium(const CopyMedium&) = delete;
  CopyMedium& operator=(const CopyMedium&) = delete;

  const QString& destination() const { return destination_; }
  QString folder() const;
  // Why the copy stopped, None while it goes on.
  Stop stopped() const { return stop_; }
  // The folder held, when it still stands at its path (the folder not found
  // at the start too: it copies nothing). Null once the copy stopped, and
  // from then on: a folder not at its path stops it.
  const platform::files::HeldFolder* current();
  // The folder held even when it no longer stands at its path, for the
  // older files that go from it; null when it is not held.
  const platform::files::HeldFolder* held() const;
  // Older files of a name that the folder let go at a box and replaced
  // meanwhile held then, as its listing showed.
  QStringList olderLetGo(const QString& name) const;
  // Whether the folder let go at the box after which the copy stopped could
  // not be read then: its older files are known only as last read.
  bool letGoUnread() const { return letGoUnread_; }

  // The files of the folder held named `name`, whatever the case of their
  // letters (a wildcard in it matches only itself), read through it; nothing
  // when it cannot be read. A folder not found at the start has none. The
  // folder's file names read are kept (knownNamed).
  std::optional<QStringList> filesNamed(const QString& name);
  // The files named `name` that the folder held had when the copy last read
  // it (a file's look, a box's mark), with this run's writes and removals
  // there since; none on a new diskette until it is read.
  QStringList knownNamed(const QString& name) const;
  // A file this run wrote into the folder held (under `name`; the copy's
  // report names it `reported`), or removed from it.
  void wrote(const QString& name, const QString& reported);
  void removed(const QString& name);
  // Where a failed flush of the medium is told (reportInto): the files
  // written since the last flush leave written for unflushed, those removed
  // leave removed for kept, each with the system's reason.
  void reportInto(MediumCopyReport& report) { report_ = &report; }
  // Flushes the file system of the folder held once anything was written to
  // it or removed from it since the last flush; letGo and release do it first.
  void flush();

  // Before a box: the folder noted (its mark) and let go.
  void letGo();
  // Before a box after which nothing compares the folder (the new
  // diskette's, the last): let go, not noted.
  void release();
  // After a box: the folder at the path taken again, which must be the one
  // let go; another (or none) stops the copy, and the other is let go too.
  void takeAgain();
  // After the new diskette's box: whatever folder then stands at the path
  // is taken, unless there is no diskette: the folder is missing, or the
  // destination was a file system's root at the start and is not one now.
  // False then, nothing held.
  bool takeNewDiskette();
  // The operator gave up the new diskette: the copy stops.
  void noDiskette();

private:
  QString destination_;
  bool rootAtStart_ = false;
  std::unique_ptr<platform::files::HeldFolder> held_;
  bool letGoOpen_ = false; // the folder was held when it was let go
  std::optional<platform::files::FolderMark> mark_;
  std::optional<platform::files::FolderListing> takenOut_; // the replaced folder's listing at its letting go
  QStringList known_; // the folder's file names as last read, with this run's changes
  bool letGoUnread_ = false;
  Stop stop_ = Stop::None;
  MediumCopyReport* report_ = nullptr;
  // Written to (as the report names them) and removed from the folder held
  // since its last flush.
  QStringList unflushedWritten_;
  QStringList unflushedRemoved_;
};

// The medium let go for as long as this lives: around a box or a Word run.
class MediumLetGo {
public:
  explicit MediumLetGo(CopyMedium& medium) : medium_(medium) { medium_.letGo(); }
  ~MediumLetGo() { medium_.takeAgain(); }
  MediumLetGo(const MediumLetGo&) = delete;
  MediumLetGo& operator=(const MediumLetGo&) = delete;

private:
  CopyMedium& medium_;
};

// Runs the operation: a destination that no medium may be (MediumFolderRefusal:
// the out folder, a campaign's folder, however named) is refused first, throwing platform::Error with its
// box's text; then the handoff copies (settings.ini, code.ini, sub.txt of the list folder into the out
// folder), then each stage's question (caption "Списки БД"); on Yes its template, and the document copied
// into the medium folder held only when the run succeeded (CopyToMedium); a document the run did not make
// leaves no older one on the medium (LeaveNoOlderOnMedium). Both go into report, and each document asked for
// into its documents with the reason it was not made. A handoff file that is there but cannot be copied, or a
// declaration text that cannot be cut, stops the run: it throws platform::Error naming the file, with the
// panel hidden and report holding the stages done, the stopped stage's document among those not made.
// The medium is let go for each question and each Word run; once the copy stops (CopyMedium) no further
// stage is asked (report's unasked says so when one was left), and a document asked for that did not reach
// the medium goes into report's notReached.
void PrepareExportDocs(tdbengine& engine, ExportDocsKind kind, CopyMedium& medium,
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

// Which copy of its name a copy to the medium is. The header texts travel in
// both batches: after the new diskette's box this run's first copy is no
// longer among those written, yet the operator may have kept the same medium.
enum class MediumCopyTurn { First, Second };

// Copies an out-folder file into the medium folder held: the name goes to
// written, or to failed when the copy failed, or, once the copy stopped, to
// notReached. A failed copy, a missing source or a stopped copy then leaves no
// older file of that name on the medium (LeaveNoOlderOnMedium; after a failed
// copy from the copy's own look at the folder). After a failed second copy a
// file of the name whose bytes, read through the folder held, are the out
// folder's is this run's first copy: it stays, and the report names it
// neither removed nor kept.
void CopyToMedium(const tdbengine& engine, const QString& name, CopyMedium& medium, MediumCopyReport& report,
                  MediumCopyTurn turn = MediumCopyTurn::First);

// A file of the copy that does not reach the medium: the medium's file of that
// name (whatever the case of its letters), unless this run wrote it, is
// removed through the folder held (removed), or named with the reason it
// stays (kept); the out folder's own file of that name, reached another way (a
// link, another drive), stays (kept). Once the copy stopped, the folder still
// held loses it all the same; one replaced at a box is named in leftOnTakenOut
// when its listing showed it; after no new diskette nothing is looked for. A
// folder held that cannot be read, or one let go at a box that could not be
// read then, sets unread, and its files of that name as the copy last knew
// them (knownNamed) go to mayBeLeft.
void LeaveNoOlderOnMedium(const tdbengine& engine, CopyMedium& medium, const QString& name,
                          MediumCopyReport& report);
