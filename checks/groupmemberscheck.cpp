// The member check of a referendum group: the frame with two exempt fields,
// the territory of a regional subgroup, members of an initiative group and
// the smallest number of members.
#include "checks/checkframe.h"
#include "checks/listchecks.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "persons/documentrules.h"
#include "platform/core/dataset.h"
#include "platform/core/ini.h"

namespace {

// Read once at the start of a check, so each record is judged by the same values.
struct GroupSettings {
  int refer;
  int level;         // ref_iklevel
  int subject;       // ref_subjcod; 99 is abroad
  QString territory; // ref_rsgterr
  int subgroupMinimum;
  int agitationMinimum;

  // Both parts are needed: subject 99 at a level other than 1 does not count as abroad, and the
  // region stays required there.
  bool abroad() const { return level == 1 && subject == 99; }
  bool subgroup() const {
    return CampaignSettings::referendumGroupOf(level, subject) == ReferendumGroup::RegionalSubgroup;
  }
  bool agitationGroup() const {
    return CampaignSettings::referendumGroupOf(level, subject) == ReferendumGroup::AgitationGroup;
  }
};

GroupSettings readSettings(tdbengine& engine) {
  const CampaignSettings s = CampaignSettings::of(engine);
  // The values are matched to the fields by position. Most are plain ints, so a changed order here
  // or in the struct would still compile and swap, say, the two minimums.
  return GroupSettings{s.refer(ReferReader::GroupMembersCheck),
                       s.refIklevel(),
                       s.refSubjcod(),
                       s.refRsgterr(),
                       s.rsgNum(),
                       s.iagNum()};
}

// The required fields a record must fill: the date of issue is not asked of
// a temporary certificate, the region not of a referendum abroad.
QString missingText(const platform::DataSet& record, const QStringList& required,
                    const checks::Captions& captions, const GroupSettings& settings) {
  QString missing;
  for (const QString& field : required) {
    // Upper case is only for comparing with the two exempt names, so the settings may spell them
    // in any case; the lookups below get the field as it was written.
    const QString name = field.toUpper();
    if (name == QLatin1String("DDATE") &&
        checks::FieldText(record, QStringLiteral("DTYPE")) == kTemporaryCertificate)
      continue;
    if (name == QLatin1String("SCODE") && settings.abroad()) continue;
    if (checks::FieldText(record, field).isEmpty()) checks::AddEntry(missing, captions.of(field));
  }
  return missing;
}

// The three lines of too few members, straight into the report.
bool checkMembersCount(const GroupSettings& settings, int members, QStringList& report) {
  QString title;
  int minimum = 0;
  if (settings.subgroup()) {
    title = QStringLiteral("Число членов региональной подгруппы в списке не соответствует допустимому");
    minimum = settings.subgroupMinimum;
  } else if (settings.agitationGroup()) {
    title =
        QStringLiteral("Число членов инициативной агитационной группы в списке не соответствует допустимому");
    minimum = settings.agitationMinimum;
  }
  // An empty title means the settings name neither kind of group, and then no count is too small.
  // The minimum itself passes: with a minimum of 20, 20 members pass and 19 are reported.
  if (title.isEmpty() || members >= minimum) return true;
  report << title << QStringLiteral("    Число членов в списке ") + QString::number(members)
         << QStringLiteral("    Допустимое число членов в списке ") + QString::number(minimum);
  return false;
}

} // namespace

bool CheckGroupMembers(tdbengine& engine, const QString& listName, QStringList& report) {
  const GroupSettings settings = readSettings(engine);
  const QStringList required = checks::RequiredFields(engine, listName);
  const checks::Captions captions(engine, QStringLiteral("ulist.ini"));
  const platform::IniFile members(engine.PathOf(QStringLiteral("l"), QStringLiteral("grmembers.ini")));
  // Without the test for an empty territory, every record with a region filled in would differ
  // from it and fail.
  const bool territoryRule = settings.refer == 1 && settings.level == 2 && !settings.territory.isEmpty();
  QStringList block;
  bool passed = true;
  // Stays 0 when the table does not open or has no rows; the count check after the loop still runs
  // and fails a group whose minimum is above 0.
  int count = 0;
  if (auto table = checks::OpenListTable(engine, listName)) {
    checks::Numbering numbering;
    for (; !table->eof(); table->next()) {
      ++count;
      QStringList notes;
      const QString who = numbering.nextRecord(*table, captions, notes);
      const QString person = checks::PersonText(*table);
      QString line = checks::RecordLine(who, person, missingText(*table, required, captions, settings));
      const QString region = checks::FieldText(*table, QStringLiteral("SCODE"));
      // The codes are compared as text, so "5" and "05" would differ. An empty region is left to
      // the required fields.
      if (territoryRule && !region.isEmpty() && region != settings.territory)
        checks::AddRecordMessage(line, who, person,
                                 QStringLiteral("Значение поля Республика, область, край не совпадает с "
                                                "территорией образования региональной подгруппы"));
      // The key is the person text built above, not a code, so an entry is found only under that
      // same text. A missing entry reads as 0 and adds nothing.
      if (members.readInteger(QStringLiteral("grmembers"), person, 0) == 1) {
        if (!line.isEmpty()) line += QStringLiteral(". ");
        line += QStringLiteral("ВНИМАНИЕ! ") + person +
                QStringLiteral(" является членом инициативной группы! ") + who;
      }
      checks::AddRecordMessages(line, who, person, notes);
      // Any text fails the list, the initiative group warning included, so this test must follow
      // every step that adds to the line.
      if (!line.isEmpty()) passed = false;
      checks::AddRecordLine(block, line);
    }
    numbering.finish(block);
  }
  // Called before the block is appended, so the lines on the count stand above those of the
  // records.
  if (!checkMembersCount(settings, count, report)) passed = false;
  checks::AppendBlock(report, block);
  return passed;
}
