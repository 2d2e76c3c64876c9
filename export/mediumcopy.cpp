#include "export/mediumcopy.h"

#include "engine/mediumfolder.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <optional>

namespace {

namespace files = platform::files;

// Copies out-folder texts by their [out] names into the medium folder held.
class MediumWriter {
public:
  MediumWriter(const tdbengine& engine, const QString& mainIniPath, CopyMedium& medium,
               const QStringList& unwritten)
      : engine_(engine), main_(mainIniPath), medium_(medium), unwritten_(unwritten) {}

  void copy(OutFileKey key, MediumCopyTurn turn = MediumCopyTurn::First) {
    copyNamed(main_.outFileName(key), turn);
  }
  void copyNamed(const QString& name, MediumCopyTurn turn = MediumCopyTurn::First) {
    // The export's own failure is no kind left out by design: the medium
    // lacks it, and an older text of its name would pass for this run's.
    if (unwritten_.contains(name)) {
      if (!missing.contains(name)) missing << name;
      LeaveNoOlderOnMedium(engine_, medium_, name, report);
      return;
    }
    CopyToMedium(engine_, name, medium_, report, turn);
  }
  // Another diskette in the drive holds none of this run's files. The same
  // one kept holds them all the same: a header text's second copy that fails
  // leaves the file holding its bytes (CopyToMedium).
  void newDiskette() { report.written.clear(); }

  MediumCopyReport report;
  QStringList missing; // texts of the copy that this run's export failed to write

private:
  const tdbengine& engine_;
  MainSettings main_;
  CopyMedium& medium_;
  QStringList unwritten_;
};

bool hasDeclarations(tdbengine& engine) {
  return engine.IsFirstRecordFieldFilled(engine.PathOf(QStringLiteral("a"), QStringLiteral("union.dbf")),
                                         QStringLiteral("DSLP")) ||
         engine.IsFirstRecordFieldFilled(engine.PathOf(QStringLiteral("a"), QStringLiteral("jlist.dbf")),
                                         QStringLiteral("FIRST_NAME"));
}

// The new diskette's box and what follows it: the folder then at the path
// is taken, or, with no diskette there, a box says so until one is put in or
// the operator gives up, which stops the copy.
void changeDiskette(CopyMedium& medium) {
  // Whatever folder stands at the path after the box is taken: nothing
  // compares it with this one.
  medium.release();
  platform::tell(QStringLiteral("Вставьте новую дискету для экспорта сведений о доходах кандидатов"));
  while (!medium.takeNewDiskette()) {
    const platform::Answer answer = platform::dialogs().message(
        QStringLiteral("Новая дискета не найдена: папки %1 нет или это не корень дискеты (дискета не "
                       "вставлена). Вставьте дискету и нажмите OK или нажмите «Отмена», чтобы прекратить "
                       "копирование; сведения о доходах кандидатов тогда не будут скопированы")
            .arg(medium.folder()),
        platform::kListsCaption, platform::Buttons::OkCancel, platform::Icon::Warning);
    if (answer != platform::Answer::Ok) {
      medium.noDiskette();
      return;
    }
  }
}

void copyTexts(tdbengine& engine, MediumWriter& out, const ExportSettings& s, const ExportMenuGates& gates,
               CopyMedium& medium) {
  const QString& destination = medium.destination();
  if (s.refer == 1) {
    if (s.referendumGroup == ReferendumGroup::RegionalSubgroup) {
      out.copy(OutFileKey::UnionrefRsg);
      out.copy(OutFileKey::ReflistRsg);
    }
    if (s.referendumGroup == ReferendumGroup::AgitationGroup) {
      out.copy(OutFileKey::UnionrefIag);
      out.copy(OutFileKey::ReflistIag);
    }
    return;
  }
  if (s.refer != 0) return;
  if (s.exportsGroups(gates)) out.copy(OutFileKey::Groups);
  if (gates.N8) out.copy(OutFileKey::Pres);
  if (gates.N7) out.copy(OutFileKey::Union);
  if (gates.N8) out.copy(OutFileKey::UnionGl);
  if (gates.N28) out.copy(OutFileKey::Prop);
  if (s.pvz == 1) out.copy(OutFileKey::Mazh);
  if (gates.N10) out.copy(OutFileKey::Upol);
  if (gates.N35) out.copy(OutFileKey::Rupol);
  if (gates.N9) out.copy(OutFileKey::Dover);
  if (gates.nkpdover) out.copy(OutFileKey::Kdover);

  if (!hasDeclarations(engine)) return;
  // A copy stopped (its medium replaced) asks for no diskette: nothing more
  // goes to the medium.
  if (destination.toUpper().contains(QLatin1String("A:\\\\")) && medium.stopped() == CopyMedium::Stop::None) {
    changeDiskette(medium);
    out.newDiskette();
  }
  if (gates.N8) {
    out.copy(OutFileKey::Pres, MediumCopyTurn::Second);
    out.copyNamed(QStringLiteral("ig.txt"));
  }
  if (gates.N7) out.copy(OutFileKey::Union, MediumCopyTurn::Second);
  if (gates.N8) out.copy(OutFileKey::UnionGl, MediumCopyTurn::Second);
  for (OutFileKey key : {OutFileKey::Account, OutFileKey::Income, OutFileKey::Opaper, OutFileKey::Stock,
                         OutFileKey::Property, OutFileKey::Carz, OutFileKey::Ppowners, OutFileKey::Cpowners})
    out.copy(key);
  if (s.cobool) {
    out.copy(OutFileKey::Obeez);
    out.copy(OutFileKey::Usage);
  }
}

// The one document operation the settings call for, asked first.
void offerDocuments(int vtype, const ExportSettings& s, CopyMedium& medium, const MediumCopySteps& steps,
                    MediumCopyReport& report) {
  if (s.refer == 1) return;
  std::optional<ExportDocsKind> kind;
  if (s.urovproved == 1 && vtype == 1)
    kind = ExportDocsKind::Federal;
  else if (vtype == 0)
    kind = ExportDocsKind::Candidate;
  else if ((s.urovproved == 2 || s.urovproved == 3) && vtype == 1)
    kind = ExportDocsKind::Regional;
  if (!kind) return;
  // A copy stopped asks nothing more; a question it leaves unasked keeps it
  // from being done.
  if (medium.stopped() != CopyMedium::Stop::None) {
    report.unasked = MediumCopyReport::Unasked::WordQuestion;
    return;
  }
  bool yes = false;
  {
    const MediumLetGo letGo(medium);
    yes = platform::askYes(QStringLiteral(
        "Преобразовать экспортируемые сведения в файлы Microsoft Word? В зависимости от объема "
        "представляемых сведений и производительности ПК для выполнения данной операции может "
        "потребоваться до 30 минут"));
  }
  if (!yes) return;
  // The documents asked for at the stop are not made.
  if (medium.stopped() != CopyMedium::Stop::None) {
    report.unasked = MediumCopyReport::Unasked::WordDocuments;
    return;
  }
  if (steps.documents) steps.documents(*kind, medium, report);
}

// The documents the operator asked for that are not on the medium, looked
// for in the folder held, as "name (reason)". A document this run did not
// write is not there even when an older one of its name stayed; one whose
// copy failed is named with the failed copies, one that reached no medium
// once the copy stopped with those. Once the folder was let go and replaced,
// what was written went onto the medium taken out, where nothing is looked
// for.
QStringList documentsNotOnMedium(CopyMedium& medium, const MediumCopyReport& report) {
  const files::HeldFolder* held = medium.current();
  if (!held) held = medium.held();
  QStringList absent;
  for (const auto& [name, notMade] : report.documents) {
    if (report.failed.contains(name, Qt::CaseInsensitive) ||
        report.notReached.contains(name, Qt::CaseInsensitive) ||
        report.unflushed.contains(name, Qt::CaseInsensitive))
      continue;
    if (report.written.contains(name, Qt::CaseInsensitive) &&
        (!held || !medium.filesNamed(name).value_or(QStringList()).isEmpty()))
      continue;
    absent << QStringLiteral("%1 (%2)").arg(
        name, notMade.isEmpty() ? QStringLiteral("скопирован, но на носителе его нет") : notMade);
  }
  return absent;
}

// Whether every file and document due reached the medium: none that the
// export failed to write, that is not on the medium, whose copy failed, that
// the medium's flush left unknown or that reached no medium once the copy
// stopped, no question left unasked because it stopped, and no new diskette
// given up.
bool nothingUndone(const CopyMedium& medium, const QStringList& missing, const QStringList& absentDocuments,
                   const MediumCopyReport& report) {
  return medium.stopped() != CopyMedium::Stop::NoDiskette && missing.isEmpty() && absentDocuments.isEmpty() &&
         report.failed.isEmpty() && report.unflushed.isEmpty() && report.notReached.isEmpty() &&
         report.unasked == MediumCopyReport::Unasked::None;
}

// What the stop left of the Word documents, in a paragraph of its own; empty
// when it left none.
QString unaskedText(MediumCopyReport::Unasked unasked) {
  switch (unasked) {
  case MediumCopyReport::Unasked::None:
    break;
  case MediumCopyReport::Unasked::WordQuestion:
    return QStringLiteral("Документы Word не подготовлены: копирование прекращено до вопроса о "
                          "преобразовании сведений в файлы Microsoft Word");
  case MediumCopyReport::Unasked::WordDocuments:
    return QStringLiteral("Документы Word не подготовлены: копирование прекращено до их подготовки");
  case MediumCopyReport::Unasked::OtherDocuments:
    return QStringLiteral("Остальные документы Word не предложены и не подготовлены: копирование прекращено");
  }
  return QString();
}

// The box of a copy that left files off the medium: why it stopped (its
// medium replaced, no new diskette) with the files and documents that then
// reached no medium, those the export failed to write, the documents asked
// for that are not there, those whose copy failed, then what became of the
// medium's older files of the names that did not reach it. A medium replaced
// only once everything due was on it is told as such, the copy done. Empty
// when the copy is whole, never stopped, and no older file was there.
QString incompleteCopyText(const CopyMedium& medium, const QStringList& missing,
                           const QHash<QString, QString>& reasons, const QStringList& absentDocuments,
                           const MediumCopyReport& report) {
  const QString incomplete = QStringLiteral("Копирование сведений не завершено: ");
  QStringList parts;
  const QString notReached = report.notReached.isEmpty() ? QString()
                                                         : QStringLiteral(", на носитель не скопированы: ") +
                                                               report.notReached.join(QStringLiteral(", "));
  switch (medium.stopped()) {
  case CopyMedium::Stop::None:
    break;
  case CopyMedium::Stop::Replaced:
    if (nothingUndone(medium, missing, absentDocuments, report)) {
      parts << QStringLiteral(
                   "Копирование сведений завершено: все файлы записаны на носитель до того, как папка "
                   "%1 была заменена другой (носитель извлечён или подменён)")
                   .arg(medium.folder());
      break;
    }
    parts << incomplete +
                 QStringLiteral(
                     "папка %1 во время копирования заменена другой (носитель извлечён или подменён)")
                     .arg(medium.folder()) +
                 notReached;
    break;
  case CopyMedium::Stop::NoDiskette:
    parts << incomplete + QStringLiteral("новая дискета не вставлена") + notReached;
    break;
  }
  if (const QString unasked = unaskedText(report.unasked); !unasked.isEmpty()) parts << unasked;
  bool said = !parts.isEmpty();
  if (!missing.isEmpty())
    parts << (said ? QStringLiteral("Файлы") : incomplete + QStringLiteral("файлы")) +
                 QStringLiteral(", которые не удалось записать при выгрузке, на носитель не скопированы: ") +
                 FailedTextsText(missing, reasons);
  said = !parts.isEmpty();
  if (!absentDocuments.isEmpty())
    parts << (said ? QStringLiteral("Документы") : incomplete + QStringLiteral("документы")) +
                 QStringLiteral(" Word на носитель не скопированы: ") +
                 absentDocuments.join(QStringLiteral(", "));
  if (!report.failed.isEmpty())
    parts << QStringLiteral(
                 "Не удалось скопировать на носитель файлы (носитель заполнен или защищен от записи?): ") +
                 report.failed.join(QStringLiteral(", "));
  if (!report.unflushed.isEmpty())
    parts << QStringLiteral(
                 "Файлы, скопированные на носитель, не записаны на него: не удалось сбросить их на "
                 "носитель (%1): ")
                     .arg(report.unflushedWhy) +
                 report.unflushed.join(QStringLiteral(", "));
  if (!report.removed.isEmpty())
    parts << QStringLiteral("Прежние файлы, не замененные файлами этой выгрузки, удалены с носителя: ") +
                 report.removed.join(QStringLiteral(", "));
  if (!report.kept.isEmpty())
    parts << QStringLiteral(
                 "Прежние файлы, не замененные файлами этой выгрузки, остались на носителе (удалить "
                 "их не удалось): ") +
                 report.kept.join(QStringLiteral(", "));
  if (report.unread)
    parts << (report.mayBeLeft.isEmpty()
                  ? QStringLiteral(
                        "Прежние файлы с именами не скопированных файлов могли остаться на носителе "
                        "(папку %1 не удалось прочитать)")
                        .arg(medium.folder())
                  : QStringLiteral(
                        "Прежние файлы с этими именами могли остаться на носителе (папку %1 не удалось "
                        "прочитать): ")
                            .arg(medium.folder()) +
                        report.mayBeLeft.join(QStringLiteral(", ")));
  if (!report.leftOnTakenOut.isEmpty())
    parts << QStringLiteral("Прежние файлы с этими именами остались на извлечённом носителе: ") +
                 report.leftOnTakenOut.join(QStringLiteral(", "));
  return parts.join(QStringLiteral("\n\n"));
}

} // namespace

void CopyExportToMedium(tdbengine& engine, const QString& mainIniPath, const ExportMenuGates& gates,
                        bool regionalCandidate, bool& checkPassed, const MediumCopySteps& steps) {
  const int vtype = CampaignSettings::of(engine).vtype(VtypeReader::CopyToMedia);
  if (vtype == 1) {
    platform::tell(QStringLiteral(
        "Проверьте введенные сведения об избирательном объединении. Сформируйте заново выходные "
        "документы, если в сведения об избирательном объединении будут внесены правки!"));
    if (steps.reviewAssociation) steps.reviewAssociation();
  }

  checkPassed = false;
  CheckExportOutcome exported;
  exported.written = true;
  if (steps.checkAndExport) exported = steps.checkAndExport();
  if (!exported.written) return;
  if (!checkPassed) {
    if (!platform::askYes(QStringLiteral(
            "Внимание! Обнаружены существенные ошибки в заполнении сведений. Сведения НЕ будут "
            "приняты в Комиссии. Продолжить копирование на другой носитель?")))
      return;
    checkPassed = true;
  }

  // The copy reads the out folder: as the medium, its files would be taken
  // for the medium's older ones and removed; so would a campaign's files.
  const QString destination =
      steps.chooseFolder ? ChooseAllowedMedium(engine, steps.chooseFolder) : QString();
  // A cancelled choice copied nothing: no box calls it done.
  if (destination.isEmpty()) return;
  // Where the medium folder cannot be held, each copy would go by its path,
  // and a medium put in meanwhile, or the bare folder one taken out leaves,
  // would get the files meant for this one: nothing is begun.
  if (!files::foldersCanBeHeld()) {
    platform::tell(QStringLiteral("Сведения на носитель не скопированы: система не даёт программе держать "
                                  "папку %1 открытой во время копирования (папка /proc/self/fd недоступна), "
                                  "и носитель, вставленный в это время вместо прежнего, или папка, "
                                  "оставшаяся от извлечённого, получили бы файлы прежнего")
                       .arg(MediumPath(destination, QString())),
                   platform::Icon::Error);
    return;
  }
  // Held from here: every copy and removal goes into this folder only, and
  // it is let go at each box.
  CopyMedium medium(destination);
  const ExportSettings settings = ReadExportSettings(engine, VtypeReader::CopyToMedia);
  MediumWriter out(engine, mainIniPath, medium, exported.failedTexts);
  medium.reportInto(out.report);
  copyTexts(engine, out, settings, gates, medium);
  try {
    offerDocuments(vtype, settings, medium, steps, out.report);
  } catch (const platform::Error& e) {
    // The box of the stopped run is the only one: it names the files that
    // already failed to reach the medium too. The medium is let go as the
    // error leaves, what went to it flushed first.
    medium.flush();
    const QString gaps = incompleteCopyText(medium, out.missing, exported.failureReasons,
                                            documentsNotOnMedium(medium, out.report), out.report);
    if (gaps.isEmpty()) throw;
    throw platform::Error(e.message() + QStringLiteral("\n\n") + gaps);
  }
  if (regionalCandidate) CopyToMedium(engine, QStringLiteral("Kand_S.xls"), medium, out.report);
  // What the last box calls written is on the device, read back after.
  medium.flush();
  const QStringList absentDocuments = documentsNotOnMedium(medium, out.report);
  const QString gaps =
      incompleteCopyText(medium, out.missing, exported.failureReasons, absentDocuments, out.report);
  // Nothing more goes to the medium: the last box keeps none of it open, and
  // nothing after it compares the folder.
  medium.release();
  if (gaps.isEmpty()) {
    platform::tell(QStringLiteral("Копирование сведений завершено"));
    return;
  }
  // Every file of the copy is there, yet older files it did not replace were
  // found, or the medium was replaced once all was on it: the box says so.
  const bool whole = nothingUndone(medium, out.missing, absentDocuments, out.report);
  platform::dialogs().message(whole && medium.stopped() == CopyMedium::Stop::None
                                  ? QStringLiteral("Копирование сведений завершено\n\n") + gaps
                                  : gaps,
                              platform::kListsCaption, platform::Buttons::Ok,
                              whole && out.report.kept.isEmpty() && !out.report.unread &&
                                      out.report.leftOnTakenOut.isEmpty()
                                  ? platform::Icon::Information
                                  : platform::Icon::Warning);
}
