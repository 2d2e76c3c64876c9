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

// Copies out-folder texts by their [out] names to one destination.
class MediumWriter {
public:
  MediumWriter(const tdbengine& engine, const QString& mainIniPath, const QString& destination,
               const QStringList& unwritten)
      : engine_(engine), main_(mainIniPath), destination_(destination), unwritten_(unwritten) {}

  void copy(OutFileKey key) { copyNamed(main_.outFileName(key)); }
  void copyNamed(const QString& name) {
    // The export's own failure is no kind left out by design: the medium
    // lacks it, and an older text of its name would pass for this run's.
    if (unwritten_.contains(name)) {
      if (!missing.contains(name)) missing << name;
      LeaveNoOlderOnMedium(engine_, destination_, name, report);
      return;
    }
    CopyToMedium(engine_, name, destination_, report);
  }
  // Another diskette in the drive holds none of this run's files.
  void newDiskette() { report.written.clear(); }

  MediumCopyReport report;
  QStringList missing; // texts of the copy that this run's export failed to write

private:
  const tdbengine& engine_;
  MainSettings main_;
  QString destination_;
  QStringList unwritten_;
};

bool hasDeclarations(tdbengine& engine) {
  return engine.IsFirstRecordFieldFilled(engine.PathOf(QStringLiteral("a"), QStringLiteral("union.dbf")),
                                         QStringLiteral("DSLP")) ||
         engine.IsFirstRecordFieldFilled(engine.PathOf(QStringLiteral("a"), QStringLiteral("jlist.dbf")),
                                         QStringLiteral("FIRST_NAME"));
}

void copyTexts(tdbengine& engine, MediumWriter& out, const ExportSettings& s, const ExportMenuGates& gates,
               const QString& destination) {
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
  if (destination.toUpper().contains(QLatin1String("A:\\\\"))) {
    platform::tell(QStringLiteral("Вставьте новую дискету для экспорта сведений о доходах кандидатов"));
    out.newDiskette();
  }
  if (gates.N8) {
    out.copy(OutFileKey::Pres);
    out.copyNamed(QStringLiteral("ig.txt"));
  }
  if (gates.N7) out.copy(OutFileKey::Union);
  if (gates.N8) out.copy(OutFileKey::UnionGl);
  for (OutFileKey key : {OutFileKey::Account, OutFileKey::Income, OutFileKey::Opaper, OutFileKey::Stock,
                         OutFileKey::Property, OutFileKey::Carz, OutFileKey::Ppowners, OutFileKey::Cpowners})
    out.copy(key);
  if (s.cobool) {
    out.copy(OutFileKey::Obeez);
    out.copy(OutFileKey::Usage);
  }
}

// The one document operation the settings call for, asked first.
void offerDocuments(int vtype, const ExportSettings& s, const QString& destination,
                    const MediumCopySteps& steps, MediumCopyReport& report) {
  if (s.refer == 1) return;
  std::optional<ExportDocsKind> kind;
  if (s.urovproved == 1 && vtype == 1)
    kind = ExportDocsKind::Federal;
  else if (vtype == 0)
    kind = ExportDocsKind::Candidate;
  else if ((s.urovproved == 2 || s.urovproved == 3) && vtype == 1)
    kind = ExportDocsKind::Regional;
  if (!kind) return;
  if (!platform::askYes(QStringLiteral(
          "Преобразовать экспортируемые сведения в файлы Microsoft Word? В зависимости от объема "
          "представляемых сведений и производительности ПК для выполнения данной операции может "
          "потребоваться до 30 минут")))
    return;
  if (steps.documents) steps.documents(*kind, destination, report);
}

// The documents the operator asked for that are not on the medium, looked
// for there, as "name (reason)". A document this run did not write is not
// there even when an older one of its name stayed; one whose copy failed is
// named with the failed copies.
QStringList documentsNotOnMedium(const QString& destination, const MediumCopyReport& report) {
  QStringList absent;
  for (const auto& [name, notMade] : report.documents) {
    if (report.failed.contains(name, Qt::CaseInsensitive)) continue;
    if (report.written.contains(name, Qt::CaseInsensitive) &&
        platform::files::fileExists(MediumPath(destination, name)))
      continue;
    absent << QStringLiteral("%1 (%2)").arg(
        name, notMade.isEmpty() ? QStringLiteral("скопирован, но на носителе его нет") : notMade);
  }
  return absent;
}

// The box of a copy that left files off the medium: those the export failed
// to write, the documents asked for that are not there, those whose copy
// failed, then what became of the medium's older files of the names that did
// not reach it. Empty when the copy is whole and no older file was there.
QString incompleteCopyText(const QStringList& missing, const QHash<QString, QString>& reasons,
                           const QStringList& absentDocuments, const MediumCopyReport& report) {
  const QString incomplete = QStringLiteral("Копирование сведений не завершено: ");
  QStringList parts;
  if (!missing.isEmpty())
    parts << incomplete +
                 QStringLiteral(
                     "файлы, которые не удалось записать при выгрузке, на носитель не скопированы: ") +
                 FailedTextsText(missing, reasons);
  if (!absentDocuments.isEmpty())
    parts << (missing.isEmpty() ? incomplete + QStringLiteral("документы") : QStringLiteral("Документы")) +
                 QStringLiteral(" Word на носитель не скопированы: ") +
                 absentDocuments.join(QStringLiteral(", "));
  if (!report.failed.isEmpty())
    parts << QStringLiteral(
                 "Не удалось скопировать на носитель файлы (носитель заполнен или защищен от записи?): ") +
                 report.failed.join(QStringLiteral(", "));
  if (!report.removed.isEmpty())
    parts << QStringLiteral("Прежние файлы, не замененные файлами этой выгрузки, удалены с носителя: ") +
                 report.removed.join(QStringLiteral(", "));
  if (!report.kept.isEmpty())
    parts << QStringLiteral(
                 "Прежние файлы, не замененные файлами этой выгрузки, остались на носителе (удалить "
                 "их не удалось): ") +
                 report.kept.join(QStringLiteral(", "));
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
  const ExportSettings settings = ReadExportSettings(engine, VtypeReader::CopyToMedia);
  MediumWriter out(engine, mainIniPath, destination, exported.failedTexts);
  copyTexts(engine, out, settings, gates, destination);
  try {
    offerDocuments(vtype, settings, destination, steps, out.report);
  } catch (const platform::Error& e) {
    // The box of the stopped run is the only one: it names the files that
    // already failed to reach the medium too.
    const QString gaps = incompleteCopyText(out.missing, exported.failureReasons,
                                            documentsNotOnMedium(destination, out.report), out.report);
    if (gaps.isEmpty()) throw;
    throw platform::Error(e.message() + QStringLiteral("\n\n") + gaps);
  }
  if (regionalCandidate) CopyToMedium(engine, QStringLiteral("Kand_S.xls"), destination, out.report);
  const QStringList absentDocuments = documentsNotOnMedium(destination, out.report);
  const QString gaps = incompleteCopyText(out.missing, exported.failureReasons, absentDocuments, out.report);
  if (gaps.isEmpty()) {
    platform::tell(QStringLiteral("Копирование сведений завершено"));
    return;
  }
  // Every file of the copy is there, yet older files it did not replace were
  // found: the box says what became of them.
  const bool whole = out.missing.isEmpty() && absentDocuments.isEmpty() && out.report.failed.isEmpty();
  platform::dialogs().message(whole ? QStringLiteral("Копирование сведений завершено\n\n") + gaps : gaps,
                              platform::kListsCaption, platform::Buttons::Ok,
                              whole && out.report.kept.isEmpty() ? platform::Icon::Information
                                                                 : platform::Icon::Warning);
}
