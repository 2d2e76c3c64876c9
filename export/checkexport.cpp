#include "export/checkexport.h"

#include "engine/personindex.h"
#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "export/propertytables.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/tablereplace.h"
#include "platform/core/textfile.h"

#include <QMap>
#include <optional>

namespace files = platform::files;

namespace {

using Transform = bool (tdbengine::*)(const QString&, const QString&);
using Rebuild = void (tdbengine::*)();

const QString kActual = QStringLiteral("a");
const QString kOut = QStringLiteral("o");

void rebuildFlatLists(tdbengine& engine) {
  const std::pair<const char*, Rebuild> lists[] = {
      {"p2list.dbf", &tdbengine::RebuildProportionalList},
      {"m2list.dbf", &tdbengine::RebuildMajoritarianList},
      {"u2list.dbf", &tdbengine::RebuildRepresentativesList},
      {"d2list.dbf", &tdbengine::RebuildTrustedPersonsList},
      {"ru2list.dbf", &tdbengine::RebuildRegionalRepresentativesList},
      {"kd2list.dbf", &tdbengine::RebuildCandidateTrustedPersonsList},
  };
  for (const auto& [link, rebuild] : lists)
    if (files::fileExists(engine.PathOf(kActual, QLatin1String(link)))) (engine.*rebuild)();
}

// Writes the rows of the out folder, each name read before anything else.
class TextWriter {
public:
  TextWriter(tdbengine& engine, const QString& mainIniPath) : engine_(engine) {
    const MainSettings main(mainIniPath);
    for (OutFileKey key : MainSettings::exportedOutFiles())
      names_.insert(key, main.outFileName(key));
  }

  // One row: the journal record, the writer, then the final layout through
  // an "m_" companion that is copied back over the text.
  void write(OutFileKey key, ActionCode code, const std::function<bool(const QString&)>& writer,
             Transform transform = nullptr) {
    const QString name = names_.value(key);
    journal(code, name);
    writeFile(name, writer, transform);
  }

  // A text of a fixed name without journal record.
  void writeUnrecorded(const QString& name, const std::function<bool(const QString&)>& writer) {
    writeFile(name, writer, nullptr);
  }

  // Texts handed to a batch that it could not put in place after all.
  void settle(const QStringList& failedPaths) {
    for (const QString& path : failedPaths) {
      const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
      written.removeAll(name);
      fail(name, platform::textWriteFailure(path));
    }
  }

  void journal(ActionCode code, const QString& target) {
    if (engine_.Journal) engine_.Journal->WriteAction(code, target, engine_.OperatorName);
  }

  QStringList failed;
  QHash<QString, QString> reasons; // the system's reason of a failed text, when known
  QStringList written;

private:
  void fail(const QString& name, const QString& reason) {
    failed << name;
    if (!reason.isEmpty()) reasons.insert(name, reason);
  }

  void writeFile(const QString& name, const std::function<bool(const QString&)>& writer,
                 Transform transform) {
    const QString path = engine_.PathOf(kOut, name);
    bool ok = writer(path);
    QString why = ok ? QString() : platform::textWriteFailure(path);
    if (ok && transform) {
      const QString companion = engine_.PathOf(kOut, QStringLiteral("m_") + name);
      ok = (engine_.*transform)(path, companion);
      if (!ok)
        why = platform::textWriteFailure(companion);
      else
        ok = files::copyFile(companion, path, &why);
    }
    // A text left in its first layout, or half-written, would pass for done.
    if (!ok) {
      files::removeFile(path);
      fail(name, why);
    } else {
      written << name;
    }
  }

  tdbengine& engine_;
  QMap<OutFileKey, QString> names_;
};

std::function<bool(const QString&)> exportOf(tdbengine& engine, const QString& tablePath) {
  return [&engine, tablePath](const QString& text) { return engine.ExportTable(text, tablePath); };
}

// The regional branches' representatives in branch and list order, from a
// sort copy of the actual table; without an actual table the sort copy goes
// too, so no earlier run's list is exported.
void sortBranchRepresentatives(tdbengine& engine) {
  const QString actual = engine.PathOf(kActual, QStringLiteral("rulist.dbf"));
  const QString sorted = engine.PathOf(QStringLiteral("s"), QStringLiteral("rulist.dbf"));
  if (!files::fileExists(actual)) {
    tablefiles::removeTableFiles(sorted);
    return;
  }
  tablefiles::copyTable(actual, sorted);
  engine.SortTable(engine.PathOf(QStringLiteral("c"), QStringLiteral("ulist.dbf")), sorted,
                   {QStringLiteral("RONUM"), QStringLiteral("LNUM")}, {});
}

void writeReferendumTexts(tdbengine& engine, TextWriter& out, const ExportSettings& s) {
  const auto actual = [&engine](const char* name) { return engine.PathOf(kActual, QLatin1String(name)); };
  if (s.referendumGroup == ReferendumGroup::RegionalSubgroup) {
    out.write(OutFileKey::UnionrefRsg, ActionCode::SubgroupRecordTextWritten,
              exportOf(engine, actual("unionref_rsg.dbf")));
    out.write(OutFileKey::ReflistRsg, ActionCode::SubgroupMembersTextWritten,
              exportOf(engine, actual("rsg_reflist.dbf")));
  }
  if (s.referendumGroup == ReferendumGroup::AgitationGroup) {
    out.write(OutFileKey::UnionrefIag, ActionCode::AgitationRecordTextWritten,
              exportOf(engine, actual("unionref_iag.dbf")));
    out.write(OutFileKey::ReflistIag, ActionCode::AgitationMembersTextWritten,
              exportOf(engine, actual("iag_reflist.dbf")));
  }
}

Transform representativesLayout(const ExportSettings& s) {
  if (s.vtype != 1) return &tdbengine::TransformRepresentativesTextCandidate;
  return s.urovproved == 1 ? &tdbengine::TransformRepresentativesTextFederal
                           : &tdbengine::TransformRepresentativesTextRegional;
}

// The declarations' texts, then the candidate's card's; the declarations
// come from the folder given.
void writeDeclarationAndCardTexts(tdbengine& engine, TextWriter& out, const ExportSettings& s,
                                  const ExportMenuGates& gates, const QString& folder) {
  const auto actual = [&engine](const char* name) { return engine.PathOf(kActual, QLatin1String(name)); };
  const auto property = [&](OutFileKey key, ActionCode code, const char* table) {
    out.write(key, code, exportOf(engine, engine.PathOf(folder, QLatin1String(table))));
  };
  property(OutFileKey::Account, ActionCode::AccountTextWritten, "account.dbf");
  property(OutFileKey::Income, ActionCode::IncomeTextWritten, "income.dbf");
  property(OutFileKey::Opaper, ActionCode::OpaperTextWritten, "opaper.dbf");
  property(OutFileKey::Stock, ActionCode::StockTextWritten, "stock.dbf");
  property(OutFileKey::Property, ActionCode::PropertyTextWritten, "property.dbf");
  property(OutFileKey::Carz, ActionCode::CarzTextWritten, "carz.dbf");
  property(OutFileKey::Ppowners, ActionCode::PpownersTextWritten, "ppowners.dbf");
  property(OutFileKey::Cpowners, ActionCode::CpownersTextWritten, "cpowners.dbf");
  if (s.cobool) {
    property(OutFileKey::Obeez, ActionCode::ObeezTextWritten, "obeez.dbf");
    property(OutFileKey::Usage, ActionCode::UsageTextWritten, "usage.dbf");
  }

  if (gates.N8) {
    // These texts are written as the tables hold them; for the commission
    // their values lose what would break a record, with a box each. The
    // header's values are cleaned once for union_gl.txt and ig.txt.
    const auto cleaned = tdbengine::TextValues::Cleaned;
    tdbengine::CleanedHeader header;
    out.write(OutFileKey::UnionGl, ActionCode::CandidateCardPersonsTextWritten,
              [&engine, cleaned, &header](const QString& text) {
                return engine.WriteNominationText(text, cleaned, &header);
              });
    const QString card = actual("jlist.dbf");
    out.write(OutFileKey::Pres, ActionCode::CandidateHeaderTextWritten,
              [&engine, card, cleaned](const QString& text) {
                return engine.ExportTablePlain(text, card, cleaned);
              });
    out.writeUnrecorded(QStringLiteral("ig.txt"), [&engine, &header](const QString& text) {
      return engine.WriteNominationHeaderText(text, &header);
    });
  }
}

void writeCampaignTexts(tdbengine& engine, TextWriter& out, const ExportSettings& s,
                        const ExportMenuGates& gates, bool regionalCandidate) {
  const auto actual = [&engine](const char* name) { return engine.PathOf(kActual, QLatin1String(name)); };
  WriteListNameIndex(engine, actual("plist.dbf"), QStringLiteral("p"));

  if (gates.N7)
    out.write(OutFileKey::Union, ActionCode::AssociationTextWritten, exportOf(engine, actual("union.dbf")));
  if (s.exportsGroups(gates))
    out.write(OutFileKey::Groups, ActionCode::GroupsTextWritten, [&engine](const QString& text) {
      return engine.WriteRegionalGroupsText(text, tdbengine::TextValues::Cleaned);
    });
  if (gates.N28)
    out.write(OutFileKey::Prop, ActionCode::ProportionalListTextWritten,
              exportOf(engine, actual("plist.dbf")), &tdbengine::TransformProportionalListText);
  if (s.pvz == 1)
    out.write(OutFileKey::Mazh, ActionCode::DistrictListTextWritten, exportOf(engine, actual("mlist.dbf")),
              &tdbengine::TransformMajoritarianListText);
  if (gates.N10)
    out.write(OutFileKey::Upol, ActionCode::RepresentativesTextWritten, exportOf(engine, actual("ulist.dbf")),
              representativesLayout(s));
  if (s.vsys == 1 && s.urovproved == 1 && gates.N35) {
    const QString name = QStringLiteral("rulist.dbf");
    out.write(
        OutFileKey::Rupol, ActionCode::BranchRepresentativesTextWritten,
        [&engine, name](const QString& text) {
          sortBranchRepresentatives(engine);
          return engine.ExportTable(text, engine.PathOf(QStringLiteral("s"), name));
        },
        &tdbengine::TransformRegionalRepresentativesText);
  }
  if (gates.N9)
    out.write(OutFileKey::Dover, ActionCode::AssociationTrustedTextWritten,
              exportOf(engine, actual("dlist.dbf")), &tdbengine::TransformTrustedPersonsText);
  if (gates.nkpdover)
    out.write(OutFileKey::Kdover, ActionCode::CandidateTrustedTextWritten,
              exportOf(engine, actual("kdlist.dbf")), &tdbengine::TransformTrustedPersonsText);

  // The declarations: the candidate's own tables for a regional candidate,
  // else the listed persons' tables just built.
  const QString folder = regionalCandidate ? kActual : QStringLiteral("t");
  // Nothing reads these texts before the last of them is written: they go to
  // the disk together, each put in place once all of it is there.
  platform::TextFileBatch together;
  try {
    writeDeclarationAndCardTexts(engine, out, s, gates, folder);
  } catch (...) {
    // The texts handed over so far are put in place before the export stops;
    // one that could not be is not among those it names as written.
    out.settle(together.finish());
    throw;
  }
  out.settle(together.finish());
}

} // namespace

ExportSettings ReadExportSettings(const tdbengine& engine, VtypeReader vtypeReader) {
  const CampaignSettings s = CampaignSettings::of(engine);
  ExportSettings r;
  r.vtypeFlag = s.vtypeFlag();
  r.vtype = s.vtype(vtypeReader);
  r.vsys = s.vsys();
  r.urovproved = s.urovproved();
  r.pvz = s.pvz();
  r.rgbool = s.rgbool();
  r.rgedit = s.rgedit();
  r.refer = s.refer();
  r.referendumGroup = s.referendumGroup();
  r.cobool = s.cobool();
  const platform::IniFile regroups(engine.PathOf(QStringLiteral("l"), QStringLiteral("regroups.ini")));
  r.up = regroups.readBool(QStringLiteral("settings"), QStringLiteral("up"), false);
  return r;
}

QString StoppedExportText(const QStringList& written) {
  if (written.isEmpty()) return QStringLiteral("Выгрузка прервана; в папке выгрузки ничего не записано");
  return QStringLiteral("Выгрузка прервана; в папке выгрузки записаны только: ") +
         written.join(QStringLiteral(", "));
}

CheckExportOutcome CheckAndExport(tdbengine& engine, const QString& mainIniPath, const ExportMenuGates& gates,
                                  bool regionalCandidate, const CheckExportSteps& steps) {
  // Nothing reads the tables rebuilt here before the last of them is done:
  // they go to the disk together, each in place, whole, once all of them are
  // there, and the folders that keep them are flushed once, after the last.
  std::optional<platform::ReplacementBatch> together(std::in_place);
  rebuildFlatLists(engine);

  const ExportSettings settings = ReadExportSettings(engine, VtypeReader::CheckAndExport);
  const PersonsSource source = settings.vtypeFlag ? PersonsSource::ListPersons : PersonsSource::CandidateCard;
  BuildListedPropertyTables(engine, source);
  together->finish();
  together.reset();

  TextWriter out(engine, mainIniPath);
  if (steps.check) steps.check();

  CheckExportOutcome outcome;
  if (!engine.OutFolderReady(tdbengine::OutFolderUse::Filled, QStringLiteral("Выгрузка не выполнена.")) ||
      !engine.ClearDirectory(kOut))
    return outcome;
  outcome.written = true;
  {
    // Each text is on the disk before it takes its name; the names themselves,
    // and the removals of the clearing, reach it with one flush of the folder
    // after the last (also of an export that stops: what was written stays),
    // before anyone is told.
    platform::DeferredFolderSyncs namesFlushedOnce;
    // Nothing here changes the persons table or its index: the declaration
    // texts share one settling and reading of it.
    const PersonIndexPerRun personIndexOnce;
    files::flushFolder(engine.PathOf(kOut, QString()));
    try {
      if (settings.refer == 1)
        writeReferendumTexts(engine, out, settings);
      else if (settings.refer == 0)
        writeCampaignTexts(engine, out, settings, gates, regionalCandidate);
    } catch (const platform::Error& e) {
      // The operator must not take what was written for the whole.
      throw platform::Error(e.message() + QStringLiteral("\n\n") + StoppedExportText(out.written));
    }
    outcome.failedTexts = out.failed;
    outcome.failureReasons = out.reasons;

    if (regionalCandidate && files::fileExists(engine.PathOf(kActual, QStringLiteral("KandSing.dbf"))) &&
        steps.plugin)
      steps.plugin();
    try {
      namesFlushedOnce.finish();
    } catch (const platform::FolderFlushError& e) {
      throw platform::Error(e.message() + QStringLiteral("\n\nВыгрузка не завершена: записанное в папку "
                                                         "выгрузки может не сохраниться на диске"));
    }
  }
  return outcome;
}

QString FailedTextsText(const QStringList& names, const QHash<QString, QString>& reasons) {
  QStringList named;
  for (const QString& name : names) {
    const QString reason = reasons.value(name);
    named << (reason.isEmpty() ? name : name + QStringLiteral(" (") + reason + QLatin1Char(')'));
  }
  return named.join(QStringLiteral(", "));
}

QString CheckExportDoneText(const QStringList& failedTexts, const QHash<QString, QString>& reasons) {
  QString text = QStringLiteral("Проверка сведений завершена");
  if (!failedTexts.isEmpty())
    text += QStringLiteral("\n\nНе удалось записать файлы (их нет в папке выгрузки): ") +
            FailedTextsText(failedTexts, reasons);
  return text;
}
