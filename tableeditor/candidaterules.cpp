// The candidate lists' table-level rules.
#include "tableeditor/candidaterules.h"

#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "tableeditor/listchecks.h"
#include "tableeditor/numberrules.h"

#include <QHash>
#include <QPair>

namespace {

// Marks a number side left blank. It has to be tested before toInt(), which would turn it into 0,
// the number of the general part.
const QString kEmpty = QStringLiteral("empty");

// Sets a field of the current row and posts it; a row that would not change
// and holds no changes is left alone.
void setAndPost(platform::DataSet& dataset, const QString& field, const QString& value) {
  platform::Field* f = dataset.fieldByName(field);
  // A pending row is posted even when this value is unchanged, so its other edits are not left
  // hanging when the loop moves on.
  if (f->asString() == value && !RowPending(dataset)) return;
  f->setAsString(value);
  dataset.post();
}

// The districts of obase.dbf by number: the name and type of the first row of
// each number.
using Districts = QHash<QString, QPair<QString, QString>>;

Districts readDistricts(ListSave& save) {
  Districts districts;
  const QString path = save.SettingsFolder + QStringLiteral("obase.dbf");
  try {
    platform::Table table(path);
    table.setReadOnly(true);
    table.open();
    for (table.first(); !table.eof(); table.next()) {
      const QString number = table.fieldByName(QStringLiteral("ONUM"))->asString().trimmed();
      if (districts.contains(number)) continue;
      const QString type = table.fieldByName(QStringLiteral("OTYPE"))->asString().trimmed();
      // A blank type counts as 0. Otherwise toInt decides: "02" is stored as "2", while "x" is
      // refused.
      bool ok = type.isEmpty();
      const int typeValue = ok ? 0 : type.toInt(&ok);
      // Caught by the handler below, so it leaves as a ListRuleError that names the file, like a
      // failed open.
      if (!ok) throw platform::Error(QStringLiteral("тип округа «%1» не целое число").arg(type));
      districts.insert(number,
                       {table.fieldByName(QStringLiteral("ONAME"))->asString(), QString::number(typeValue)});
    }
  } catch (const platform::Error& e) {
    throw ListRuleError(QStringLiteral("Справочник округов %1 не читается: %2").arg(path, e.message()));
  }
  return districts;
}

} // namespace

// Works in two passes. The first goes through the rows, fills in and posts derived fields and
// collects one "group=number" entry per row; the second judges the sorted entries. Findings in
// messages come with a false result that refuses the save, whereas the platform::tell boxes only
// warn.
bool CheckCandidateList(ListSave& save, platform::DataSet& dataset, SaveMessages& messages) {
  const ListSaveSettings& s = save.Settings;
  const bool proportional = save.TableName.contains(QLatin1String("plist.dbf"));
  const int rows = dataset.recordCount();
  bool result = true;

  // A maximum of 0 is no maximum.
  const int maximum = proportional ? s.maxpnum : s.maxmnum;
  if (maximum > 0 && rows > maximum)
    platform::tell(
        QStringLiteral("Число кандидатов в списке превосходит максимальное значение (%1)").arg(maximum),
        platform::Icon::Warning);
  if (proportional && s.rgq > 0 && rows < s.rgq)
    platform::tell(
        QStringLiteral("Число кандидатов в списке меньше числа региональных групп (%1)").arg(s.rgq),
        platform::Icon::Warning);

  QStringList entries;
  int candidates = 0, partyMembers = 0;
  Districts districts;
  const bool haveDistricts =
      !proportional && platform::files::fileExists(save.SettingsFolder + QStringLiteral("obase.dbf"));
  // Without obase.dbf the district names and types are simply not filled in; a file that exists
  // but cannot be read throws.
  if (haveDistricts) districts = readDistricts(save);
  for (dataset.first(); !dataset.eof(); dataset.next()) {
    if (proportional) {
      ++candidates;
      if (RequiredField(save, dataset, QStringLiteral("PMEMBER"))->asString().trimmed() == QLatin1String("1"))
        ++partyMembers;
      // A list without regional groups is one sequence in the general part.
      if (!s.rgbool) setAndPost(dataset, QStringLiteral("RGNUM"), QStringLiteral("0"));
      entries << NumberedSide(save, dataset, QStringLiteral("RGNUM")) + QLatin1Char('=') +
                     NumberedSide(save, dataset, QStringLiteral("LNUM"));
    } else {
      const QString number = NumberedSide(save, dataset, QStringLiteral("ONUM"));
      if (number != kEmpty && haveDistricts) {
        // The number is brought to plain form first, so 05 in the list looks for district 5. A
        // number not found leaves the row untouched; the limits check below deals with it.
        const auto district = districts.constFind(QString::number(number.toInt()));
        if (district != districts.constEnd()) {
          platform::Field* name = RequiredField(save, dataset, QStringLiteral("ONAME"));
          platform::Field* type = RequiredField(save, dataset, QStringLiteral("OTYPE"));
          // Posts only when something differs or is pending, so a row already in order is not
          // rewritten.
          if (name->asString() != district->first || type->asString() != district->second ||
              RowPending(dataset)) {
            name->setAsString(district->first);
            type->setAsString(district->second);
            dataset.post();
          }
        }
      }
      // OTYPE is read after the fill above, so the entry carries the district's type, which
      // becomes part of the okrugs.ini key.
      entries << NumberedSide(save, dataset, QStringLiteral("OTYPE")) + QLatin1Char('=') + number;
    }
  }
  // The checks below compare each entry with the one before, so entries of one group or district
  // must stand together in number order.
  SortNumberedEntries(entries);

  QString previousGroup, previousNumber;
  int groupZero = 0, run = 0;
  const platform::IniFile limits(save.SettingsFolder + QStringLiteral("okrugs.ini"));
  for (const QString& entry : entries) {
    // Stops at the first refused entry, but that entry goes through all its checks, so it can add
    // several messages.
    if (!result) break;
    const QString group = entry.section(QLatin1Char('='), 0, 0);
    const QString number = entry.section(QLatin1Char('='), 1);
    if (proportional) {
      if (group == QLatin1String("0")) ++groupZero;
      if (group != kEmpty && group.toInt() < 0) {
        messages.addOnce(QStringLiteral("Номера региональных групп должны быть больше 0"));
        result = false;
      }
      if (group != previousGroup) {
        previousGroup = group;
        if (number != QLatin1String("1")) {
          messages.addOnce(QStringLiteral("Нумерация кандидатов в группе %1 начинается не с 1").arg(group));
          result = false;
        }
      } else {
        // A blank number counts as -1, so it can never follow 1 without a gap: -1 - 1 is -2.
        const auto value = [](const QString& side) { return side == kEmpty ? -1 : side.toInt(); };
        // Catches gaps and duplicates alike. Entries 1=1, 1=2, 1=4 fail at the last with a
        // difference of 2; a repeated 1=2 gives 0.
        if (value(number) - value(previousNumber) != 1) {
          messages.addOnce(group != kEmpty && s.rgboolNumbering
                               ? QStringLiteral("Нумерация кандидатов в группе %1 не сплошная").arg(group)
                               : QStringLiteral("Нумерация кандидатов не сплошная"));
          result = false;
        }
      }
      previousNumber = number;
      // Group 0 is refused only in a list with regional groups: without them every row was set to
      // group 0 above.
      if (group == QLatin1String("0") && !s.zbool && s.rgbool) {
        messages.addOnce(QStringLiteral("Общая часть списка (группа 0) не предусмотрена"));
        result = false;
      }
      // Shown only with another finding that refuses the save.
      if (group != kEmpty && s.maxrgnum > 0 && group.toInt() > s.maxrgnum)
        messages.addOnce(QStringLiteral("Номер региональной группы превосходит максимальное значение"));
      const QString tooMany = QStringLiteral("Число кандидатов в группе 0 превосходит максимальное значение");
      // groupZero grows entry by entry, so with a maximum of 10 the eleventh candidate of group 0
      // refuses the save.
      if (s.maxznum > 0 && groupZero > s.maxznum && s.rgbool) {
        if (!messages.anyContains(tooMany)) messages.append(tooMany + QStringLiteral(": %1").arg(s.maxznum));
        result = false;
      }
    } else {
      // Counts equal neighbours, that is, candidates of one district. With a limit of 1 the second
      // candidate makes run 2 and is refused.
      run = (group != previousGroup || number != previousNumber) ? 1 : run + 1;
      previousGroup = group;
      previousNumber = number;
      if ((s.vsys == 0 || s.vsys == 2) && number == kEmpty) {
        messages.addOnce(QStringLiteral("Не заполнено поле \"Номер округа\""));
        result = false;
      }
      // The key joins type and number, so type 1 and district 5 read 1_5. A missing key gives -1,
      // which is taken as a district that does not exist.
      const int most = limits.readInteger(QStringLiteral("omax"), group + QLatin1Char('_') + number, -1);
      if (most == -1) {
        messages.addOnce(QStringLiteral("Введен несуществующий округ (%1)").arg(number));
        result = false;
      } else if (run > most) {
        messages.addOnce(
            QStringLiteral("Число кандидатов в округе №%1 превосходит максимальное допустимое значение")
                .arg(number));
        result = false;
      }
    }
  }

  // The range keeps share between 1 and 100, so the division below cannot be by zero.
  if (proportional && s.fp82 >= 0 && s.fp82 <= 99) {
    const int share = 100 - s.fp82;
    // With fp82 at 50 the share is 50 and 5 members cover 10 candidates; an eleventh brings the
    // warning. The result is not changed by it.
    if (candidates > (100.0 / share) * partyMembers && s.machineRole == QLatin1String("main"))
      platform::tell(QStringLiteral("В списке кандидатов должно быть не менее %1% членов партии").arg(share),
                     platform::Icon::Warning);
  }
  return result;
}
