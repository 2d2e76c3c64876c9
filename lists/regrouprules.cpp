/*
 * Judges whether a set of territories may form a group, writes the group, and settles the records
 * when the editor closes. CheckGroupSave gathers its findings into one result; WriteGroup does no
 * checking of its own, so the check has to come first. In number mode the write ends with
 * SortGroupsByNumber, which goes through MoveGroupRows because a group's place in [regroups] is
 * also its number in p2list.dbf. The functions share no state in memory: each opens the ini files
 * anew, so a step's changes must be saved before the next one reads them.
 */
#include "lists/regrouprules.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/regroupsfile.h"
#include "platform/core/error.h"
#include "platform/core/ini.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

const QString kSubjects = QStringLiteral("subjects");
const QString kRegroups = QStringLiteral("regroups");
const QString kAvailable = QStringLiteral("avaliable");

QString listFile(tdbengine& engine, const char* name) {
  return engine.PathOf(QStringLiteral("l"), QString::fromLatin1(name));
}

// A number of rg_pop.ini: missing counts 0, anything but a number is refused.
double voterCount(const platform::IniFile& population, const QString& section, const QString& territory) {
  const QString text = population.readString(section, territory, QString()).trimmed();
  if (text.isEmpty()) return 0;
  bool number = false;
  double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
  if (!number)
    throw platform::Error(QStringLiteral("Неверное число избирателей «%1» в файле %2, раздел [%3], ключ %4")
                              .arg(text, population.path(), section, territory));
  return value;
}

// A whole count is printed with all its digits and no exponent, other values with up to 15
// significant digits: 150000 gives "150000", 12.5 gives "12.5".
QString numberText(double value) {
  return value == double(qint64(value)) ? QString::number(qint64(value)) : QString::number(value, 'g', 15);
}

} // namespace

bool IsSelfBounded(const platform::IniFile& bounds, const QString& territory) {
  return bounds.valueExists(territory, territory);
}

int CountSubjectTerritories(const platform::IniFile& regroups, int code) {
  int count = 0;
  for (const QString& territory : regroups.readSection(kSubjects))
    if (regroups.readInteger(kSubjects, territory, 0) == code) ++count;
  return count;
}

// The steps build on one another: the first loop finds the flags and a start, these give the
// expected reach, and the border search runs from that start. The verdict comes last, from all the
// findings together.
GroupSaveCheck CheckGroupSave(tdbengine& engine, const QString& group, const QList<Territory>& ticked) {
  const CampaignSettings settings(listFile(engine, "settings.ini"));
  const int fp80 = settings.fp80();
  const int fp162 = settings.fp162();
  const int rgq = settings.rgq(RgqReader::RegionalGroupsEditor);
  const int urovproved = settings.urovproved();
  const platform::IniFile regroups(listFile(engine, "regroups.ini"));
  const platform::IniFile subjects(listFile(engine, "subjects.ini"));
  const platform::IniFile population(listFile(engine, "rg_pop.ini"));
  const platform::IniFile bounds(listFile(engine, "bounds.ini"));
  const auto code = [&](const QString& territory) { return regroups.readInteger(kSubjects, territory, 0); };

  GroupSaveCheck check;
  check.count = int(ticked.size());
  bool selfBounded = false;
  QString selfBoundedTerritory;
  for (const Territory& t : ticked) {
    const int c = code(t.name);
    if (c == 99) check.has99 = true;
    // A name absent from subjects.ini reads as 0 and counts as a part, so one such territory
    // clears the flag for the group.
    if (subjects.readInteger(kSubjects, t.name, 0) == 0 && c != 99) check.allWhole = false;
    check.voters += voterCount(population, QStringLiteral("subj_pop"), t.name) +
                    voterCount(population, QStringLiteral("part_pop"), t.name);
    const bool own = IsSelfBounded(bounds, t.name);
    if (own) {
      selfBounded = true;
      selfBoundedTerritory = t.name;
    }
    // Each match replaces the one before: the last ticked territory that is neither self-bounded
    // nor code 99 becomes the start.
    if (!own && c != 99) check.start = t.name;
  }

  int& m = check.expectedReach;
  const int c = check.count;
  if (selfBounded) {
    // A self-bounded territory is left out of the target unless it stands alone. Alone it is its
    // own start and counts 1; with one other the target is 0, as that other has no neighbour left
    // to find; with two others it is 2.
    m = c == 1 ? 1 : c == 2 ? 0 : c - 1;
    if (c == 1) check.start = selfBoundedTerritory;
  } else {
    // The search finds the start again through its neighbours, so a connected group reaches its
    // full count. With borders A-B and B-C listed both ways and C as start, B is found first, then
    // A and C, which makes 3. A single territory finds nobody: 0.
    m = c == 1 ? 0 : c;
  }
  // The territory with code 99 is not expected to be reached either. Three ticked with one of them
  // 99 lower the target from 3 to 2; a target of 2 leaves a single territory without neighbours,
  // hence 0 and not 1.
  if (check.has99) m = m > 2 ? m - 1 : 0;
  // Still empty when nothing is ticked, or when several are ticked and each is self-bounded or has
  // code 99, or when 99 stands alone.
  if (check.start.isEmpty()) check.start = QStringLiteral("стартовая территория не определена");

  // The border search: from the start's neighbours, through the neighbours'
  // neighbours, over ticked territories only.
  {
    // The two sections serve as sets: a name written twice stays one key, so the size of [bounds]
    // is the number of different territories found. Both are emptied first, or names from an
    // earlier check would be counted too.
    platform::IniFile scratch(listFile(engine, "bounds_check.ini"));
    scratch.beginUpdate();
    scratch.eraseSection(QStringLiteral("processed"));
    scratch.eraseSection(QStringLiteral("bounds"));
    for (const Territory& t : ticked)
      if (bounds.readInteger(check.start, t.name, 0) == 1)
        scratch.writeString(QStringLiteral("bounds"), t.name, QStringLiteral("1"));
    int n = int(scratch.readSection(QStringLiteral("bounds")).size());
    int previous = 0;
    scratch.writeString(QStringLiteral("processed"), check.start, QStringLiteral("1"));
    // Stops after a pass that adds no name. [bounds] only grows and holds ticked names only, so
    // the loop must end.
    while (n != previous) {
      for (const QString& b : scratch.readSection(QStringLiteral("bounds"))) {
        if (scratch.readInteger(QStringLiteral("processed"), b, 0) != 0) continue;
        for (const Territory& t : ticked)
          if (bounds.readInteger(b, t.name, 0) == 1)
            scratch.writeString(QStringLiteral("bounds"), t.name, QStringLiteral("1"));
        scratch.writeString(QStringLiteral("processed"), b, QStringLiteral("1"));
      }
      previous = n;
      n = int(scratch.readSection(QStringLiteral("bounds")).size());
    }
    scratch.endUpdate();
    check.reach = n;
  }

  // Parts of different subjects, where a subject is listed in several entries.
  int reference = 0;
  // The first code other than 0 and 99 becomes the reference, and the later territories are
  // compared with it alone. Code 0 is passed over only until then; after that it counts as a
  // different subject.
  for (const Territory& t : ticked) {
    const int territoryCode = code(t.name);
    if (reference == 0) {
      if (territoryCode != 0 && territoryCode != 99) reference = territoryCode;
      continue;
    }
    // Two different codes are no mixture while each is listed once in [subjects]. With codes 5 and
    // 7 ticked, the group is mixed only if 5 or 7 has at least two entries there.
    if (territoryCode != reference && territoryCode != 99 &&
        (CountSubjectTerritories(regroups, reference) > 1 ||
         CountSubjectTerritories(regroups, territoryCode) > 1)) {
      check.mixed = true;
      break;
    }
  }
  // The voter limit binds only groups found mixed here, so for the others the total is dropped
  // before it is compared.
  if (!check.mixed) check.voters = 0;
  // Must follow the line above: a group of whole subjects loses the mark but keeps its voter
  // total, and so stays under the limit.
  if (check.allWhole) check.mixed = false;

  if (urovproved == 1 && rgq > 0) {
    bool number = false;
    const int value = group.toInt(&number);
    if (!number)
      throw platform::Error(
          QStringLiteral("Номер региональной группы «%1» в файле %2 не число").arg(group, regroups.path()));
    check.over = value > rgq;
  }
  check.alone99 = check.has99 && c == 1;

  const bool broken = check.alone99 || check.mixed || check.voters > fp162 || check.reach != m || check.over;
  // The rules can block a save only when fp80 is 2. With another value one ticked territory is
  // enough, and the findings remain in the result.
  check.saved = c >= 1 && (fp80 != 2 || !broken);
  if (check.saved) return check;
  if (check.over)
    check.refusals
        << QStringLiteral("Номер региональной группы превосходит максимально допустимый: %1!").arg(rgq);
  if (check.reach != m)
    check.refusals << QStringLiteral("Не все части региональной группы граничат между собой!");
  // With nothing ticked, the target and the reach are both 0, so the border refusal above stays
  // silent and the question stands in its place.
  check.askCancel = c == 0;
  if (check.mixed) check.refusals << QStringLiteral("Выбраны части НЕ одного субъекта");
  if (check.voters > fp162)
    check.refusals
        << QStringLiteral(
               "Количество избирателей в региональной группе %1 превосходит максимальное значение %2")
               .arg(numberText(check.voters))
               .arg(fp162);
  if (check.alone99)
    check.refusals << QStringLiteral(
        "Территории за пределами Российской Федерации не могут быть единственной частью региональной группы");
  return check;
}

void WriteGroup(tdbengine& engine, const QString& group, const QStringList& before,
                const QList<Territory>& ticked) {
  bool outside = false;
  {
    platform::IniFile regroups(listFile(engine, "regroups.ini"));
    regroups.beginUpdate();
    regroups.eraseSection(group);
    // The old indexes go before the new ones are written, so a territory in both lists stays
    // taken: with 3 and 5 before and 5 and 8 ticked, 3 is freed and 5 is put back.
    for (const QString& index : before)
      regroups.deleteKey(kAvailable, index);
    regroups.writeString(kRegroups, group, QString());
    for (const Territory& t : ticked) {
      regroups.writeString(group, QString::number(t.index), QString());
      regroups.writeString(kAvailable, QString::number(t.index), QString());
      if (regroups.readString(kSubjects, t.name, QString()) == QLatin1String("99")) outside = true;
    }
    regroups.endUpdate();
  }
  if (outside)
    platform::IniFile(listFile(engine, "settings.ini"))
        .writeString(QStringLiteral("outbound"), QStringLiteral("rgout"), group);
  // Has to wait for the save above, since the sort reads [regroups] from the file again.
  if (CampaignSettings(listFile(engine, "settings.ini")).urovproved() == 1) SortGroupsByNumber(engine);
}

void SortGroupsByNumber(tdbengine& engine) {
  const QStringList groups = platform::IniFile(listFile(engine, "regroups.ini")).readSection(kRegroups);
  QList<int> order(groups.size());
  std::iota(order.begin(), order.end(), 0);
  const auto numberOf = [&](int i) {
    bool number = false;
    const int value = groups[i].toInt(&number);
    return number ? std::optional<int>(value) : std::nullopt;
  };
  // Keys that are no numbers compare as equal among themselves, and the stable sort then keeps
  // their order; the same holds for equal numbers such as "1" and "01".
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const std::optional<int> x = numberOf(a), y = numberOf(b);
    if (x && y) return *x < *y;
    return x.has_value() && !y.has_value();
  });
  // The inverse of order, counted from 1: order gives the old position for each place, newNumbers
  // the new place for each old position. Keys 3, 1, x, 2 give order 1, 3, 0, 2 and new numbers 3,
  // 1, 4, 2.
  QList<int> newNumbers(groups.size());
  bool moved = false;
  for (qsizetype place = 0; place < order.size(); ++place) {
    newNumbers[order[place]] = int(place) + 1;
    moved = moved || order[place] != place;
  }
  if (!moved) return;
  MoveGroupRows(engine, newNumbers, [&] {
    platform::IniFile regroups(listFile(engine, "regroups.ini"));
    regroups.beginUpdate();
    // Erased first, because a key that is already there would keep its old place when written
    // again.
    regroups.eraseSection(kRegroups);
    for (int i : order)
      regroups.writeString(kRegroups, groups[i], QString());
    regroups.endUpdate();
  });
}

QStringList CloseRegionalGroups(tdbengine& engine, int groupCount, const QStringList& territories) {
  const CampaignSettings settings(listFile(engine, "settings.ini"));
  QStringList warnings;
  QList<int> all, used; // codes once each, in the order met
  {
    platform::IniFile regroups(listFile(engine, "regroups.ini"));
    regroups.beginUpdate();
    if (regroups.readInteger(QStringLiteral("settings"), QStringLiteral("up"), 0) == 1)
      regroups.writeString(QStringLiteral("rgnum"), QStringLiteral("0"), QString());
    regroups.writeInteger(QStringLiteral("settings"), QStringLiteral("maxrgnum"), groupCount);
    for (int i = 1; i <= groupCount; ++i)
      regroups.writeString(QStringLiteral("rgnum"), QString::number(i), QString());
    regroups.endUpdate();
    for (const QString& territory : regroups.readSection(kSubjects))
      if (const int code = regroups.readInteger(kSubjects, territory, 0); !all.contains(code)) all << code;
    for (const QString& index : regroups.readSection(kAvailable)) {
      bool number = false;
      const int i = index.toInt(&number);
      // Keys that name no place in the given territory list are passed over and add no code.
      if (!number || i < 0 || i >= territories.size()) continue;
      if (const int code = regroups.readInteger(kSubjects, territories[i], 0); !used.contains(code))
        used << code;
    }
  }
  const int minimum = settings.rgminnum(RgminnumReader::RegionalGroupsEditorClose);
  if (groupCount < minimum)
    warnings << QStringLiteral("Количество региональных групп должно быть не меньше %1").arg(minimum);

  {
    platform::IniFile scratch(listFile(engine, "r_temp.ini"));
    scratch.beginUpdate();
    scratch.eraseSection(QStringLiteral("all"));
    scratch.eraseSection(QStringLiteral("used"));
    for (int code : all)
      scratch.writeString(QStringLiteral("all"), QString::number(code), QStringLiteral("1"));
    for (int code : used)
      scratch.writeString(QStringLiteral("used"), QString::number(code), QStringLiteral("1"));
    scratch.endUpdate();
  }
  const qsizetype a = all.size(), u = used.size();
  // One unused code is let pass as long as 99 is not among the used ones. Of 10 codes, 9 used give
  // a warning only if 99 is one of them; 8 used give it in either case.
  const bool missing = a != u && (a > u + 1 || (a == u + 1 && used.contains(99)));
  // WriteGroup only ever sets rgout, so a name left from a group that no longer holds code 99 is
  // cleared here.
  if (!used.contains(99))
    platform::IniFile(listFile(engine, "settings.ini"))
        .writeString(QStringLiteral("outbound"), QStringLiteral("rgout"), QString());
  if (missing)
    warnings << (settings.urovproved() == 1 ? QStringLiteral("Использованы не все субъекты!")
                                            : QStringLiteral("Использованы не все территории!"));
  return warnings;
}
