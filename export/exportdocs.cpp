#include "export/exportdocs.h"

#include "engine/mediumfolder.h"
#include "engine/xdbengine.h"
#include "export/chooserrows.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/textfile.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace files = platform::files;

namespace {

const QString kOut = QStringLiteral("o");
const QString kGroupsCaption = QStringLiteral("Подготовка списка региональных групп");

struct Stage {
  const char* caption;
  const char* question;
  const char* templateName;
  const char* document;
};

const Stage kProportional{"Подготовка пропорционального списка кандидатов",
                          "Подготовить пропорциональный список кандидатов?", nullptr, "kand_pr.doc"};
const Stage kRepresentatives{"Подготовка списка уполномоченных представителей",
                             "Подготовить список уполномоченных представителей?", nullptr, "upol.doc"};
const Stage kTrusted{"Подготовка списка доверенных лиц", "Подготовить список доверенных лиц?",
                     "d_dover_gd07.doc", "dover.doc"};
const Stage kIncome{"Подготовка сведений о доходах", "Подготовить сведения об имуществе?", nullptr,
                    "ist_dxd.doc"};

Stage with(Stage stage, const char* templateName) {
  stage.templateName = templateName;
  return stage;
}

std::vector<Stage> stagesOf(ExportDocsKind kind, bool selfNominated) {
  switch (kind) {
  case ExportDocsKind::Federal:
    return {with(kProportional, "d_prop_gd07.doc"),
            with(kRepresentatives, "d_upol_gd07.doc"),
            kTrusted,
            {"Подготовка списка уполномоченных представителей региональных отделений",
             "Подготовить список уполномоченных представителей региональных отделений?", "d_rupol_gd07.doc",
             "upol_r.doc"},
            with(kIncome, "d_lux_gd07.doc")};
  case ExportDocsKind::Candidate: {
    std::vector<Stage> stages{with(kRepresentatives, "d_upol_p07.doc"),
                              {"Подготовка списка доверенных лиц кандидата",
                               "Подготовить список доверенных лиц кандидата?", "d_kdover_p07.doc",
                               "dover_k.doc"}};
    if (!selfNominated)
      stages.push_back({"Подготовка списка доверенных лиц политической партии",
                        "Подготовить список доверенных лиц политической партии?", "d_dover_p07.doc",
                        "dover.doc"});
    stages.push_back(with(kIncome, "d_lux_p07.doc"));
    return stages;
  }
  case ExportDocsKind::Regional:
    return {with(kProportional, "d_prop_s07.doc"),
            {"Подготовка мажоритарного списка кандидатов", "Подготовить мажоритарный список кандидатов?",
             "d_mazh_s07.doc", "kand_m.doc"},
            with(kRepresentatives, "d_upol_s07.doc"),
            kTrusted,
            with(kIncome, "d_lux_gd07.doc")};
  }
  return {};
}

void call(const std::function<void()>& f) {
  if (f) f();
}

const QString kStopped = QStringLiteral(". Подготовка документов прервана.");

// Why a document asked for was not made.
const QString kNotMadeRunFailed = QStringLiteral("не подготовлен: ошибка при работе с документом Word");
const QString kNotMadeNotSaved = QStringLiteral("не подготовлен: документ не сохранен в папке выгрузки");
const QString kNotMadeStopped = QStringLiteral("не подготовлен: подготовка документов прервана");

// A text the document reads that this run could not write would leave an
// older one, or none, to be taken for this run's: the run stops there.
void requireWritten(bool written, const QString& path) {
  if (written) return;
  const QString why = platform::textWriteFailure(path);
  throw platform::Error(QStringLiteral("Не удалось записать файл ") + path +
                        (why.isEmpty() ? QString() : QStringLiteral(": ") + why) + kStopped);
}

// A copy whose source is there and that failed stops the run the same way; a
// missing source is passed over.
void copyOrStop(const QString& from, const QString& to) {
  if (const QString failed = files::copyIfPresent(from, to); !failed.isEmpty())
    throw platform::Error(failed + kStopped);
}

// An empty text in the out folder, for a person the card does not have.
void writeEmpty(const QString& path) {
  platform::TextFileWriter out(path);
  requireWritten(out.open() && out.commit(), path);
}

// A stage the operator asked for: its template run, then its document copied
// to the medium. The document goes into report's documents with why it was
// not made; one not made leaves no older document of its name on the medium,
// also when the stage stops the run. The medium is let go while the template
// runs (the Word runner shows its own box on a failure); a copy stopped then,
// or before, makes no document and names it as not reached.
void makeDocument(tdbengine& engine, const Stage& stage, bool candidate, CopyMedium& medium,
                  MediumCopyReport& report) {
  const QString document = QLatin1String(stage.document);
  report.documents.append({document, kNotMadeStopped});
  const qsizetype asked = report.documents.size() - 1;
  try {
    if (medium.stopped() != CopyMedium::Stop::None) {
      report.documents[asked].second.clear();
      if (!report.notReached.contains(document, Qt::CaseInsensitive)) report.notReached << document;
      LeaveNoOlderOnMedium(engine, medium, document, report);
      return;
    }
    bool ran = false;
    {
      const MediumLetGo letGo(medium);
      if (candidate && document == QLatin1String("ist_dxd.doc")) CutCandidateDeclarationTexts(engine);
      // Only this run's document goes to the medium: after a failed run the
      // out folder may hold an older one of that name, and the medium too.
      const QString templatePath = engine.PathOf(QStringLiteral("d"), QLatin1String(stage.templateName));
      ran = engine.RunWordMacro(templatePath, 0, 1);
    }
    if (ran) {
      report.documents[asked].second =
          files::fileExists(engine.PathOf(kOut, document)) ? QString() : kNotMadeNotSaved;
      CopyToMedium(engine, document, medium, report);
    } else {
      report.documents[asked].second = kNotMadeRunFailed;
      LeaveNoOlderOnMedium(engine, medium, document, report);
    }
  } catch (...) {
    LeaveNoOlderOnMedium(engine, medium, document, report);
    throw;
  }
}

} // namespace

QString MediumPath(const QString& destination, const QString& name) {
  QString folder = destination;
  // The root of a drive comes as "A:\\": one separator is enough.
  while (folder.endsWith(QLatin1String("\\\\")))
    folder.chop(1);
  return folder + name;
}

CopyMedium::CopyMedium(const QString& destination)
    : destination_(destination), rootAtStart_(files::isFileSystemRoot(folder())),
      held_(std::make_unique<files::HeldFolder>(folder())) {}

QString CopyMedium::folder() const {
  return MediumPath(destination_, QString());
}

const files::HeldFolder* CopyMedium::current() {
  if (stop_ != Stop::None) return nullptr;
  // A folder not found at the start copies nothing: its copies fail.
  if (!held_->isOpen()) return held_.get();
  if (held_->stillAt()) return held_.get();
  stop_ = Stop::Replaced;
  return nullptr;
}

const files::HeldFolder* CopyMedium::held() const {
  return held_->isOpen() ? held_.get() : nullptr;
}

QStringList CopyMedium::olderLetGo(const QString& name) const {
  QStringList found;
  if (!takenOut_) return found;
  for (const files::FolderListing::Entry& entry : takenOut_->entries)
    if (!entry.folder && entry.name.compare(name, Qt::CaseInsensitive) == 0) found << entry.name;
  return found;
}

void CopyMedium::flush() {
  if (unflushedWritten_.isEmpty() && unflushedRemoved_.isEmpty()) return;
  const QStringList written = std::exchange(unflushedWritten_, {});
  const QStringList removed = std::exchange(unflushedRemoved_, {});
  QString why;
  if (held_->flushAll(&why) || !report_) return;
  for (const QString& name : written) {
    report_->written.removeAll(name);
    if (!report_->unflushed.contains(name, Qt::CaseInsensitive)) report_->unflushed << name;
  }
  if (report_->unflushedWhy.isEmpty()) report_->unflushedWhy = why;
  for (const QString& name : removed) {
    report_->removed.removeAll(name);
    report_->kept << QStringLiteral("%1 (%2)").arg(name, why);
  }
}

void CopyMedium::letGo() {
  // What the box may see taken out is on the device.
  flush();
  letGoOpen_ = stop_ == Stop::None && held_->isOpen();
  mark_.reset();
  if (letGoOpen_) mark_ = held_->mark();
  if (mark_) {
    known_.clear();
    for (const files::FolderListing::Entry& entry : mark_->listing.entries)
      if (!entry.folder) known_ << entry.name;
  }
  held_->release();
}

void CopyMedium::release() {
  flush();
  letGoOpen_ = false;
  mark_.reset();
  held_->release();
}

void CopyMedium::takeAgain() {
  if (!letGoOpen_) return;
  letGoOpen_ = false;
  held_ = std::make_unique<files::HeldFolder>(folder());
  // An unreadable mark tells nothing: the folder counts as another.
  if (held_->isOpen() && mark_ && held_->matches(*mark_)) return;
  stop_ = Stop::Replaced;
  if (mark_)
    takenOut_ = mark_->listing;
  else
    letGoUnread_ = true;
  held_->release();
}

bool CopyMedium::takeNewDiskette() {
  letGoOpen_ = false;
  held_->release();
  // Nothing of the first diskette is on this one.
  known_.clear();
  // The bare folder an unmount leaves below a diskette's mount is no
  // diskette; below a folder that was no root, only a missing one tells.
  if (!files::dirExists(folder()) || (rootAtStart_ && !files::isFileSystemRoot(folder()))) return false;
  held_ = std::make_unique<files::HeldFolder>(folder());
  return true;
}

void CopyMedium::noDiskette() {
  held_->release();
  stop_ = Stop::NoDiskette;
}

std::optional<QStringList> CopyMedium::filesNamed(const QString& name) {
  if (!held_->isOpen()) return QStringList();
  const std::optional<QStringList> all = held_->filesIn(QStringLiteral("*"));
  if (!all) return std::nullopt;
  known_ = *all;
  return knownNamed(name);
}

QStringList CopyMedium::knownNamed(const QString& name) const {
  QStringList named;
  for (const QString& found : known_)
    if (found.compare(name, Qt::CaseInsensitive) == 0) named << found;
  return named;
}

void CopyMedium::wrote(const QString& name, const QString& reported) {
  if (!known_.contains(name)) known_ << name;
  if (!unflushedWritten_.contains(reported)) unflushedWritten_ << reported;
}

void CopyMedium::removed(const QString& name) {
  known_.removeAll(name);
  if (!unflushedRemoved_.contains(name)) unflushedRemoved_ << name;
}

namespace {

// A folder that cannot be read may still hold older files of a name: those
// it had when last read are named, and nothing is tried on it.
void noteUnread(const CopyMedium& medium, const QString& name, MediumCopyReport& report) {
  report.unread = true;
  for (const QString& found : medium.knownNamed(name))
    if (!report.mayBeLeft.contains(found)) report.mayBeLeft << found;
}

// The bytes of an out-folder file; nothing when it cannot be read.
std::optional<QByteArray> outBytes(const QString& path) {
  try {
    return files::readFile(path);
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

// LeaveNoOlderOnMedium, given the files of the name that the copy's own look
// at the folder found (nothing: it could not be read), or, with none given,
// looking itself. Given the path of this run's source, a file of the name
// holding its bytes is this run's own and stays unnamed.
void leaveNoOlder(const tdbengine& engine, CopyMedium& medium, const QString& name, MediumCopyReport& report,
                  const std::optional<QStringList>* looked, const QString& ownSource = QString()) {
  // The header texts travel twice: this run's first copy is no older file.
  if (report.written.contains(name, Qt::CaseInsensitive)) return;
  if (medium.stopped() == CopyMedium::Stop::NoDiskette) return;
  const files::HeldFolder* held = medium.current();
  if (!held && medium.stopped() == CopyMedium::Stop::Replaced) {
    // Let go at a box and replaced since: its older files stay on the medium
    // taken out, and nothing is looked for at the path.
    if (medium.letGoUnread()) noteUnread(medium, name, report);
    for (const QString& found : medium.olderLetGo(name))
      if (!report.leftOnTakenOut.contains(found)) report.leftOnTakenOut << found;
    // Held still though no longer at its path: the folder held loses them.
    held = medium.held();
  }
  if (!held) return;
  const std::optional<QStringList> older = looked ? *looked : medium.filesNamed(name);
  if (!older) {
    noteUnread(medium, name, report);
    return;
  }
  const bool atPath = medium.stopped() == CopyMedium::Stop::None;
  const QString folder = medium.folder();
  std::optional<QByteArray> own;
  if (!ownSource.isEmpty() && !older->isEmpty()) own = outBytes(ownSource);
  for (const QString& found : *older) {
    // This run's bytes: its first copy on the medium kept at the new
    // diskette's box, or the same text on another, older by no byte. One that
    // cannot be read, or differs, goes as any older file.
    if (own && held->readIn(found) == *own) continue;
    // The out folder's own file, named another way, is what the copy reads.
    if (atPath && files::sameEntry(folder + found, engine.PathOf(kOut, found))) {
      report.kept
          << QStringLiteral("%1 (это файл папки выгрузки %2)").arg(found, engine.PathOf(kOut, QString()));
      continue;
    }
    QString why;
    if (held->removeIn(found, &why)) {
      medium.removed(found);
      if (!report.removed.contains(found)) report.removed << found;
    } else {
      report.kept << QStringLiteral("%1 (%2)").arg(found, why);
    }
  }
}

} // namespace

void CopyToMedium(const tdbengine& engine, const QString& name, CopyMedium& medium, MediumCopyReport& report,
                  MediumCopyTurn turn) {
  const QString source = engine.PathOf(kOut, name);
  if (files::fileExists(source)) {
    const files::HeldFolder* held = medium.current();
    if (!held) {
      // The copy stopped: what this run wrote stays this run's.
      if (!report.written.contains(name, Qt::CaseInsensitive) &&
          !report.notReached.contains(name, Qt::CaseInsensitive))
        report.notReached << name;
    } else {
      // One look at the folder per file: it finds the file replaced, and,
      // should the copy fail, the older files that go.
      const std::optional<QStringList> older = medium.filesNamed(name);
      // An older file of the name in another case of its letters is the one
      // replaced, as a copy by the medium's path would replace it.
      QString target = name;
      if (older && !older->isEmpty() && !older->contains(name))
        target = *std::min_element(older->begin(), older->end());
      if (held->copyInto(source, target)) {
        medium.wrote(target, name);
        if (!report.written.contains(name, Qt::CaseInsensitive)) report.written << name;
        return;
      }
      if (!report.failed.contains(name, Qt::CaseInsensitive)) report.failed << name;
      leaveNoOlder(engine, medium, name, report, &older, turn == MediumCopyTurn::Second ? source : QString());
      return;
    }
  }
  LeaveNoOlderOnMedium(engine, medium, name, report);
}

void LeaveNoOlderOnMedium(const tdbengine& engine, CopyMedium& medium, const QString& name,
                          MediumCopyReport& report) {
  leaveNoOlder(engine, medium, name, report, nullptr);
}

void CutCandidateDeclarationTexts(tdbengine& engine) {
  const QStringList keys =
      LoadChooserRows(engine, engine.PathOf(QStringLiteral("a"), QStringLiteral("jlist.dbf"))).rowPersonKeys;
  for (const char* kind :
       {"akcii", "cenbm", "deneg", "doxod", "ist_dxd", "nedv", "nedv_ob", "prch_ob", "trans"}) {
    const QString stem = QLatin1String(kind);
    const QString full = engine.PathOf(kOut, stem + QStringLiteral("_s.txt"));
    const QString persons[] = {engine.PathOf(kOut, stem + QStringLiteral(".txt")),
                               engine.PathOf(kOut, stem + QStringLiteral("2.txt"))};
    // Made once and kept: a later cut starts from the whole text, never from
    // a person's part of it.
    if (!files::fileExists(full)) copyOrStop(persons[0], full);
    for (int i = 0; i < 2; ++i) {
      if (i < keys.size())
        requireWritten(engine.FilterPropertyLinesByPerson(full, persons[i], keys[i]), persons[i]);
      else
        writeEmpty(persons[i]);
    }
  }
  // The co-owner texts go to the medium whole; the spouse's co-owners get a
  // file of their own beside them, as the candidate's document reads them.
  for (const char* kind : {"ppowners", "cpowners"}) {
    const QString second = engine.PathOf(kOut, QLatin1String(kind) + QStringLiteral("2.txt"));
    if (keys.size() > 1)
      requireWritten(engine.FilterPropertyLinesByPerson(
                         engine.PathOf(kOut, QLatin1String(kind) + QStringLiteral(".txt")), second, keys[1]),
                     second);
    else
      writeEmpty(second);
  }
}

void PrepareExportDocs(tdbengine& engine, ExportDocsKind kind, CopyMedium& medium,
                       const DocsProgress& progress, MediumCopyReport& report) {
  // The documents are made in the out folder and copied from it.
  if (const QString refused = MediumFolderRefusal(engine, medium.folder()); !refused.isEmpty())
    throw platform::Error(refused);
  const bool candidate = kind == ExportDocsKind::Candidate;
  const bool selfNominated = candidate && engine.IsSelfNominated();
  const std::vector<Stage> stages = stagesOf(kind, selfNominated);
  if (progress.start) progress.start(candidate ? int(stages.size()) : 5);
  try {
    if (!candidate && progress.caption) progress.caption(kGroupsCaption);
    if (const QString failed = engine.CopySettingsToOut(); !failed.isEmpty())
      throw platform::Error(failed + kStopped);
    copyOrStop(engine.PathOf(QStringLiteral("l"), QStringLiteral("sub.txt")),
               engine.PathOf(kOut, QStringLiteral("sub.txt")));
    if (!candidate) call(progress.step);

    for (const Stage& stage : stages) {
      // A copy stopped (its medium replaced) asks nothing more.
      if (medium.stopped() != CopyMedium::Stop::None) {
        report.unasked = MediumCopyReport::Unasked::OtherDocuments;
        break;
      }
      if (progress.caption) progress.caption(QString::fromUtf8(stage.caption));
      platform::Answer answer = platform::Answer::No;
      {
        const MediumLetGo letGo(medium);
        answer = platform::dialogs().message(QString::fromUtf8(stage.question), platform::kListsCaption,
                                             platform::Buttons::YesNo, platform::Icon::Question);
      }
      if (answer == platform::Answer::Yes) makeDocument(engine, stage, candidate, medium, report);
      call(progress.step);
    }
  } catch (...) {
    // The panel goes with the run that stopped; the error says why.
    call(progress.finish);
    throw;
  }
  call(progress.finish);
}
