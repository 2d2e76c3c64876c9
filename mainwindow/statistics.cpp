#include "mainwindow/statistics.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <QHash>
#include <QSet>

namespace {

const QString kSection = QStringLiteral("stats");

// A flat list with the link table it is built from and its rebuild.
struct FlatList {
  const char* table;
  const char* linkTable;
  void (tdbengine::*rebuild)();
};

// The rebuild order of the command.
const FlatList kFlatLists[] = {
    {"plist.dbf", "p2list.dbf", &tdbengine::RebuildProportionalList},
    {"mlist.dbf", "m2list.dbf", &tdbengine::RebuildMajoritarianList},
    {"ulist.dbf", "u2list.dbf", &tdbengine::RebuildRepresentativesList},
    {"dlist.dbf", "d2list.dbf", &tdbengine::RebuildTrustedPersonsList},
    {"rulist.dbf", "ru2list.dbf", &tdbengine::RebuildRegionalRepresentativesList},
    {"kdlist.dbf", "kd2list.dbf", &tdbengine::RebuildCandidateTrustedPersonsList},
};

// Member lists of the referendum groups: counted as they stand.
const char* const kMemberLists[] = {"rsg_reflist.dbf", "iag_reflist.dbf"};

class Findings {
public:
  explicit Findings(tdbengine& engine) : engine_(engine) {}

  bool present(const QString& name) const {
    return platform::files::fileExists(engine_.PathOf(QStringLiteral("a"), name));
  }
  QString record(const QString& name) const { return present(name) ? stats::kYes : stats::kNo; }
  // The row count of a list table, or "no" when the table is absent.
  QString count(const QString& name) const {
    const auto it = counts_.constFind(name);
    return it == counts_.constEnd() ? stats::kNo : QString::number(*it);
  }

  // A flat list is rebuilt when its link table exists, so a list entered
  // since the last print or export is counted, and when the flat table
  // exists, so stale rows are not counted.
  // A list whose rebuild fails (the majoritarian list without the district
  // table, say) reads as not entered; the other lists are still counted.
  void rebuildFlatLists() {
    for (const FlatList& list : kFlatLists) {
      const QString table = QString::fromLatin1(list.table);
      if (!present(QString::fromLatin1(list.linkTable)) && !present(table)) continue;
      try {
        (engine_.*list.rebuild)();
      } catch (const platform::Error&) {
        unbuilt_.insert(table);
      }
    }
  }
  void countLists() {
    for (const FlatList& list : kFlatLists)
      takeCount(QString::fromLatin1(list.table));
    for (const char* name : kMemberLists)
      takeCount(QString::fromLatin1(name));
  }

private:
  void takeCount(const QString& name) {
    if (present(name) && !unbuilt_.contains(name))
      counts_.insert(name, engine_.RecordCount(engine_.PathOf(QStringLiteral("a"), name)));
  }

  tdbengine& engine_;
  QHash<QString, int> counts_;
  QSet<QString> unbuilt_;
};

// The number of regional groups, -1 when the list has no regional groups.
int regionalGroups(tdbengine& engine, const CampaignSettings& settings, int vsys) {
  if (!settings.rgbool() || vsys == 0) return -1;
  const platform::IniFile groups(engine.PathOf(QStringLiteral("l"), QStringLiteral("regroups.ini")));
  return int(groups.readSection(QStringLiteral("regroups")).size());
}

void writeElectionKeys(platform::IniFile& out, tdbengine& engine, const Findings& found,
                       const CampaignSettings& settings) {
  const int vtype = settings.vtype(VtypeReader::Statistics);
  const int vsys = settings.vsys();
  const int urovproved = settings.urovproved();
  const int pvz = settings.pvz();
  const auto put = [&out](const char* key, const QString& value) {
    out.writeString(kSection, QString::fromLatin1(key), value);
  };

  if (vtype == 0)
    put("pres", found.record(QStringLiteral("pres.dbf")));
  else if (vtype == 1)
    put("pres", stats::kHidden);

  put("union", vtype == 1 ? found.record(QStringLiteral("union.dbf")) : stats::kHidden);

  if (vtype == 1) {
    const int groups = regionalGroups(engine, settings, vsys);
    put("regr", groups == 0 ? stats::kNo : QString::number(groups));
  } else {
    put("regr", stats::kHidden);
  }

  if (vtype == 1 && (vsys == 1 || vsys == 2)) put("prop", found.count(QStringLiteral("plist.dbf")));

  if (vtype == 1) put("mazh", pvz == 1 ? found.count(QStringLiteral("mlist.dbf")) : stats::kHidden);

  put("upol", found.count(QStringLiteral("ulist.dbf")));

  if (vtype != 1 && engine.IsSelfNominated())
    put("dover", stats::kHidden);
  else
    put("dover", found.count(QStringLiteral("dlist.dbf")));

  if (vtype == 0) put("kdover", found.count(QStringLiteral("kdlist.dbf")));

  put("rupol", vsys == 1 && urovproved == 1 ? found.count(QStringLiteral("rulist.dbf")) : stats::kHidden);
}

void writeReferendumKeys(platform::IniFile& out, const Findings& found, const CampaignSettings& settings) {
  const auto put = [&out](const char* key, const QString& value) {
    out.writeString(kSection, QString::fromLatin1(key), value);
  };
  put("urefrsgi", found.record(QStringLiteral("unionref_rsg.dbf")));
  put("urefiagi", found.record(QStringLiteral("unionref_iag.dbf")));
  put("rsg_reflisti", found.count(QStringLiteral("rsg_reflist.dbf")));
  put("iag_reflisti", found.count(QStringLiteral("iag_reflist.dbf")));
  put("refer", QString::number(settings.refer(ReferReader::Statistics)));
  put("ref_iklevel", QString::number(settings.refIklevel()));
  put("ref_subjcod", QString::number(settings.refSubjcod()));
}

} // namespace

QString WriteStatistics(tdbengine& engine) {
  Findings found(engine);
  found.rebuildFlatLists();
  found.countLists();

  const CampaignSettings settings = CampaignSettings::of(engine);
  const QString path = engine.PathOf(QStringLiteral("l"), QStringLiteral("stats.ini"));
  platform::IniFile out(path);
  out.beginUpdate();
  out.eraseSection(kSection);
  if (settings.refer(ReferReader::Statistics) == 1)
    writeReferendumKeys(out, found, settings);
  else
    writeElectionKeys(out, engine, found, settings);
  out.endUpdate();
  return path;
}
