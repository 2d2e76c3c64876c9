#include "export/exportdocs.h"

#include "engine/mediumfolder.h"
#include "engine/xdbengine.h"
#include "export/chooserrows.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/textfile.h"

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
// also when the stage stops the run.
void makeDocument(tdbengine& engine, const Stage& stage, bool candidate, const QString& destination,
                  MediumCopyReport& report) {
  const QString document = QLatin1String(stage.document);
  report.documents.append({document, kNotMadeStopped});
  const qsizetype asked = report.documents.size() - 1;
  try {
    if (candidate && document == QLatin1String("ist_dxd.doc")) CutCandidateDeclarationTexts(engine);
    // Only this run's document goes to the medium: after a failed run the
    // out folder may hold an older one of that name, and the medium too.
    const QString templatePath = engine.PathOf(QStringLiteral("d"), QLatin1String(stage.templateName));
    if (engine.RunWordMacro(templatePath, 0, 1)) {
      report.documents[asked].second =
          files::fileExists(engine.PathOf(kOut, document)) ? QString() : kNotMadeNotSaved;
      CopyToMedium(engine, document, destination, report);
    } else {
      report.documents[asked].second = kNotMadeRunFailed;
      LeaveNoOlderOnMedium(engine, destination, document, report);
    }
  } catch (...) {
    LeaveNoOlderOnMedium(engine, destination, document, report);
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

void CopyToMedium(const tdbengine& engine, const QString& name, const QString& destination,
                  MediumCopyReport& report) {
  const QString source = engine.PathOf(kOut, name);
  if (files::fileExists(source)) {
    if (files::copyFile(source, MediumPath(destination, name))) {
      if (!report.written.contains(name, Qt::CaseInsensitive)) report.written << name;
      return;
    }
    if (!report.failed.contains(name, Qt::CaseInsensitive)) report.failed << name;
  }
  LeaveNoOlderOnMedium(engine, destination, name, report);
}

void LeaveNoOlderOnMedium(const tdbengine& engine, const QString& destination, const QString& name,
                          MediumCopyReport& report) {
  // The header texts travel twice: this run's first copy is no older file.
  if (report.written.contains(name, Qt::CaseInsensitive)) return;
  const QString folder = MediumPath(destination, QString());
  for (const QString& found : files::listFiles(folder, name)) {
    if (found.compare(name, Qt::CaseInsensitive) != 0) continue; // a wildcard in the name
    // The out folder's own file, named another way, is what the copy reads.
    if (files::sameEntry(folder + found, engine.PathOf(kOut, found))) {
      report.kept
          << QStringLiteral("%1 (это файл папки выгрузки %2)").arg(found, engine.PathOf(kOut, QString()));
      continue;
    }
    QString why;
    if (files::removeFileIn(folder, found, why)) {
      if (!report.removed.contains(found)) report.removed << found;
    } else {
      report.kept << QStringLiteral("%1 (%2)").arg(found, why);
    }
  }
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

void PrepareExportDocs(tdbengine& engine, ExportDocsKind kind, const QString& destination,
                       const DocsProgress& progress, MediumCopyReport& report) {
  // The documents are made in the out folder and copied from it.
  if (const QString refused = MediumFolderRefusal(engine, MediumPath(destination, QString()));
      !refused.isEmpty())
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
      if (progress.caption) progress.caption(QString::fromUtf8(stage.caption));
      const platform::Answer answer =
          platform::dialogs().message(QString::fromUtf8(stage.question), platform::kListsCaption,
                                      platform::Buttons::YesNo, platform::Icon::Question);
      if (answer == platform::Answer::Yes) makeDocument(engine, stage, candidate, destination, report);
      call(progress.step);
    }
  } catch (...) {
    // The panel goes with the run that stopped; the error says why.
    call(progress.finish);
    throw;
  }
  call(progress.finish);
}
