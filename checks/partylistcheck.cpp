// The proportional list checks: every candidate's required data and issuer
// fields, the entries whose person the persons table lacks, then the list as
// a whole: the share of party members, candidates in every regional group and
// the general part, the size of the general part and group numbers that name
// no group. Groups are counted by number in a map, so
// any number of groups and any group number counts.
#include "checks/checkframe.h"
#include "checks/listchecks.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/regionalgroupstext.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

#include <map>

namespace {

enum class Variant {
  Named,    // CheckPartyList: groups from regr.txt or regroups.ini, named by their names
  Numbered, // CheckPartyList1: rgq groups, named by their numbers
};

struct ListSettings {
  bool generalPart; // zbool
  bool divided;     // rgbool
  int generalLimit; // maxznum; 0 or less is no limit
  int share;        // fp82: the largest share in percent of candidates who are not members
};

struct Groups {
  int count = 0;     // N; -1 for a regr.txt without group lines
  QStringList names; // group g is names[g - 1] (CheckPartyList)
};

Groups readGroups(tdbengine& engine, Variant variant, const CampaignSettings& settings) {
  Groups groups;
  if (variant == Variant::Numbered) {
    groups.count = settings.rgq(RgqReader::CheckRun);
    return groups;
  }
  const QString fixed = engine.PathOf(QStringLiteral("l"), QStringLiteral("regr.txt"));
  if (platform::files::fileExists(fixed)) {
    groups.count = CountRegionalGroups(fixed);
    ReadRegionalGroupNames(fixed, groups.names);
  } else {
    const platform::IniFile file(engine.PathOf(QStringLiteral("l"), QStringLiteral("regroups.ini")));
    groups.names = file.readSection(QStringLiteral("regroups"));
    groups.count = int(groups.names.size());
  }
  return groups;
}

class PartyListCheck {
public:
  PartyListCheck(tdbengine& engine, Variant variant, const QString& listName, QStringList& report)
      : engine_(engine), variant_(variant), report_(report), captions_(engine, QStringLiteral("plist.ini")) {
    const CampaignSettings settings = CampaignSettings::of(engine);
    settings_ = ListSettings{settings.zbool(), settings.rgbool(), settings.maxznum(), settings.fp82()};
    groups_ = readGroups(engine, variant, settings);
    for (const QString& field : checks::RequiredFields(engine, listName))
      // A rule on the group number holds only for a list divided into groups.
      if (settings_.divided || field.toUpper() != QLatin1String("RGNUM")) required_.append(field);
  }

  bool run() {
    if (auto table = checks::OpenListTable(engine_, QStringLiteral("plist.dbf")))
      for (; !table->eof(); table->next())
        checkRecord(*table);
    checkPersonless();
    checkShare();
    checkGroups();
    checkWrongNumbers();
    checks::AppendBlock(report_, ownLines_);
    return passed_;
  }

  // Only the entries that the flat list leaves out: for a run whose flat list
  // is empty.
  bool runEntries() {
    checkPersonless();
    checks::AppendBlock(report_, ownLines_);
    return passed_;
  }

private:
  bool testsNumbers() const { return variant_ == Variant::Numbered || settings_.divided; }

  bool validNumber(int n) const {
    const int last = groups_.count;
    if (n < 0 || n > last) return false;
    if (n > 0 || settings_.generalPart) return true;
    // 0 without a general part: a group of CheckPartyList1's undivided list.
    return variant_ == Variant::Numbered && !settings_.divided;
  }

  QString groupName(int n) const {
    return variant_ == Variant::Named ? groups_.names.value(n - 1) : QString::number(n);
  }

  QString whoText(const QString& groupText, std::optional<int> group, const QString& numberText) const {
    QString who;
    if (group && *group == 0)
      who = QStringLiteral("Общая часть списка");
    else {
      who = QStringLiteral("Региональная группа: ") + groupText;
      if (variant_ == Variant::Named && group && *group >= 1 && *group <= groups_.count)
        who += QStringLiteral(" (") + checks::Quoted(groupName(*group)) + u')';
    }
    return who + QStringLiteral(". Номер в группе: ") + numberText;
  }

  void checkRecord(const platform::DataSet& record) {
    QStringList notes;
    ++records_;
    if (const auto member = checks::ReadWholeNumber(record, QStringLiteral("PMEMBER"), captions_, notes))
      if (*member == 1) ++members_;
    const QString person = checks::PersonText(record);
    const QString groupText = checks::FieldText(record, QStringLiteral("RGNUM"));
    const std::optional<int> group =
        checks::ReadWholeNumber(record, QStringLiteral("RGNUM"), captions_, notes);
    const QString who = whoText(groupText, group, checks::FieldText(record, QStringLiteral("LNUM")));
    if (group && testsNumbers()) countGroup(*group);

    QString line = checks::RecordLine(who, person, checks::MissingText(record, required_, captions_));
    checks::AddIssuerMessage(record, line, who, person);
    checks::AddRecordMessages(line, who, person, notes);
    if (!line.isEmpty()) passed_ = false;
    checks::AddRecordLine(ownLines_, line);
  }

  // The entries of p2list.dbf whose person persons.dbf lacks, under the group
  // and the number they were given.
  void checkPersonless() {
    const auto whoOf = [this](const platform::DataSet& entry) {
      const QString groupText = checks::FieldText(entry, QStringLiteral("RGNUM"));
      return whoText(groupText, checks::WholeNumber(groupText),
                     checks::FieldText(entry, QStringLiteral("LNUM")));
    };
    const QStringList lines = checks::PersonlessEntries(engine_, QStringLiteral("p2list.dbf"),
                                                        QStringLiteral("persons.dbf"), whoOf);
    if (!lines.isEmpty()) passed_ = false;
    ownLines_ << lines;
  }

  void countGroup(int n) {
    if (!validNumber(n)) {
      if (!wrongNumbers_.isEmpty()) wrongNumbers_ += QStringLiteral(", ");
      wrongNumbers_ += QString::number(n);
    } else if (n > 0 || settings_.generalPart) {
      ++counts_[n];
    }
  }

  // Compared in whole numbers: records * S > members * 100, so a list exactly
  // at the share passes.
  void checkShare() {
    const int s = 100 - settings_.share;
    if (s < 1 || s > 100) return;
    if (qint64(records_) * s <= qint64(members_) * 100) return;
    report_ << QString()
            << QStringLiteral("В списке кандидатов должно быть не менее ") + QString::number(s) +
                   QStringLiteral("% членов партии")
            << QString();
    passed_ = false;
  }

  int countOf(int n) const {
    const auto it = counts_.find(n);
    return it == counts_.end() ? 0 : it->second;
  }

  void checkGroups() {
    if (variant_ == Variant::Named && (!settings_.divided || groups_.count < 0)) return;
    // CheckPartyList1 reports and fails an empty group only for a divided list.
    const bool groupLines = variant_ == Variant::Named || settings_.divided;
    const int first = settings_.generalPart ? 0 : 1;
    for (int g = first; g <= groups_.count; ++g) {
      if (countOf(g) > 0) continue;
      if (g == 0) {
        report_ << QStringLiteral("Отсутствуют кандидаты в общей части списка");
      } else if (groupLines) {
        report_ << QStringLiteral("Отсутствуют кандидаты в списке по региональной группе ") +
                       checks::Quoted(groupName(g));
        passed_ = false;
      }
    }
    const int general = countOf(0);
    if (settings_.generalPart && settings_.generalLimit > 0 && general > settings_.generalLimit) {
      report_ << QStringLiteral("Превышено максимально допустимое число кандидатов в общей части списка")
              << QStringLiteral("    Число кандидатов в общей части списка ") + QString::number(general)
              << QStringLiteral("    Допустимое число кандидатов в общей части списка ") +
                     QString::number(settings_.generalLimit);
      passed_ = false;
    }
  }

  void checkWrongNumbers() {
    if (wrongNumbers_.isEmpty()) return;
    report_ << QStringLiteral("Ошибочный номер региональной группы: ") + wrongNumbers_ +
                   QStringLiteral(" (число повторений номера равно числу кандидатов с соответствующим "
                                  "ошибочным номером)");
    passed_ = false;
  }

  tdbengine& engine_;
  Variant variant_;
  QStringList& report_;
  checks::Captions captions_;
  ListSettings settings_{};
  Groups groups_;
  QStringList required_;
  int records_ = 0;
  int members_ = 0;
  std::map<int, int> counts_;
  QString wrongNumbers_;
  QStringList ownLines_;
  bool passed_ = true;
};

} // namespace

bool CheckPartyList(tdbengine& engine, const QString& listName, QStringList& report) {
  return PartyListCheck(engine, Variant::Named, listName, report).run();
}

bool CheckPartyList1(tdbengine& engine, const QString& listName, QStringList& report) {
  return PartyListCheck(engine, Variant::Numbered, listName, report).run();
}

bool CheckPartyListEntries(tdbengine& engine, const QString& listName, QStringList& report) {
  return PartyListCheck(engine, Variant::Named, listName, report).runEntries();
}

bool CheckPartyList1Entries(tdbengine& engine, const QString& listName, QStringList& report) {
  return PartyListCheck(engine, Variant::Numbered, listName, report).runEntries();
}
