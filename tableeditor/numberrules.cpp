// Numbered entries and the sequence-number rule of the numbered lists, the
// regional branches and the member lists of referendum groups.
#include "tableeditor/numberrules.h"

#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini.h"
#include "tableeditor/listchecks.h"

#include <algorithm>
#include <utility>

namespace {

// NumberedSide lets only blanks and integers through, so a field that holds this very word is
// refused and cannot pass for a blank.
const QString kEmpty = QStringLiteral("empty");

// A blank becomes -1, so it sorts ahead of 0 and of the positive numbers. A typed -1 has the same
// value, which is why sequenceRule tells the two apart by the text before it converts.
int sideValue(const QString& side, const QString& entry) {
  if (side == kEmpty) return -1;
  bool ok = false;
  const int value = side.toInt(&ok);
  if (!ok) throw ListRuleError(QStringLiteral("Номер «%1» не целое число").arg(entry));
  return value;
}

// The texts of one rule set; the gap box only where the set has one.
struct NumberTexts {
  QString negative; // %1: the number
  QString zero;
  QString duplicate; // %1: the number
  bool gapBox;
};

const NumberTexts kListNumbers{QStringLiteral("Неверный порядковый номер (%1)"),
                               QStringLiteral("Неверный порядковый номер 0"),
                               QStringLiteral("Два одинаковых порядковых номера (%1)"), true};
const NumberTexts kSubjectNumbers{QStringLiteral("Неверный номер субъекта (%1)"),
                                  QStringLiteral("Неверный номер субъекта 0"),
                                  QStringLiteral("Два одинаковых номера субъекта (%1)"), false};

// Numbers need not start at 1 and may leave gaps (a box where the set says
// so); a negative, a zero and a repeated number refuse. The walk stops at the
// first entry that refused.
bool sequenceRule(QStringList entries, const NumberTexts& texts, SaveMessages& messages, bool result) {
  // Sorting puts equal numbers side by side, so the walk needs to compare each number only with
  // the one before it. The list is taken by value, so the caller's keeps its row order.
  SortNumberedEntries(entries);
  int previous = 0;
  bool gap = false;
  for (const QString& entry : entries) {
    // Also covers a result that comes in false: the walk then makes no step, and no number message
    // or gap box is added to the caller's earlier refusal.
    if (!result) break;
    const QString number = entry.section(QLatin1Char('='), 1);
    // A blank is neither a fault nor a step in the sequence, so previous stays as it was.
    if (number == kEmpty) continue;
    const int n = sideValue(number, entry);
    if (n < 0) {
      messages.addOnce(texts.negative.arg(number));
      result = false;
    }
    if (number == QLatin1String("0")) {
      messages.addOnce(texts.zero);
      result = false;
    }
    // Zero in previous means that no number has been passed yet, so the first one sets the start
    // freely. With 5, 6, 8 the 5 is taken as it is and the 8 marks a gap, since 8 > 6 + 1; with 5,
    // 6, 6 the second 6 is a duplicate.
    if (previous != 0) {
      if (n == previous) {
        messages.addOnce(texts.duplicate.arg(number));
        result = false;
      } else if (n > previous + 1) {
        gap = true;
      }
    }
    previous = n;
  }
  // A gap only warns and leaves the result alone. It is shown even when a later entry refused: 1,
  // 3, 3 gives both the gap box and the duplicate message.
  if (gap && texts.gapBox)
    platform::tell(QStringLiteral("Непоследовательная нумерация с пропусками"), platform::Icon::Warning);
  return result;
}

// Group and number are the same text here, so a row numbered 7 gives "7=7" and the sort by group
// and then number comes down to a sort by number. The walk moves the dataset and leaves it past
// its last row.
QStringList numberEntries(ListSave& save, platform::DataSet& dataset, const QString& field) {
  QStringList entries;
  for (dataset.first(); !dataset.eof(); dataset.next()) {
    const QString side = NumberedSide(save, dataset, field);
    entries << side + QLatin1Char('=') + side;
  }
  return entries;
}

} // namespace

// The keys are built for the whole list before an entry is moved, so a side that throws leaves the
// list as it was. As integers "2=10" has the key (2, 10) and comes before "10=1" with (10, 1);
// compared as text they would stand the other way round.
void SortNumberedEntries(QStringList& entries) {
  QList<std::pair<std::pair<int, int>, QString>> keyed;
  keyed.reserve(entries.size());
  for (const QString& entry : entries)
    keyed.append({{sideValue(entry.section(QLatin1Char('='), 0, 0), entry),
                   sideValue(entry.section(QLatin1Char('='), 1), entry)},
                  entry});
  // By group, then number, as pairs: a number of 1000 or more stays in its
  // group.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (qsizetype i = 0; i < keyed.size(); ++i)
    entries[i] = keyed[i].second;
}

QString NumberedSide(ListSave& save, platform::DataSet& dataset, const QString& field) {
  platform::Field* f = dataset.findField(field);
  if (!f) throw ListRuleError(QStringLiteral("В таблице %1 нет поля %2").arg(save.TableName, field));
  const QString text = f->asString().trimmed();
  if (text.isEmpty()) return kEmpty;
  bool ok = false;
  // Only the success flag matters here. The conversion also fails for a number beyond the range of
  // int, such as 3000000000, and that row is then named as faulty like any other bad text.
  text.toInt(&ok);
  if (!ok) save.fail(dataset, field, QStringLiteral("«%1» не целое число").arg(text));
  return text;
}

bool CheckNumberedList(ListSave& save, platform::DataSet& dataset, SaveMessages& messages) {
  const bool result =
      sequenceRule(numberEntries(save, dataset, QStringLiteral("LNUM")), kListNumbers, messages, true);
  const int rows = dataset.recordCount();
  const ListSaveSettings& s = save.Settings;
  const QString& name = save.TableName;
  // A maximum of zero or less means no limit. With a maximum of 3, a fourth row brings up the box
  // and a third does not; the box never changes the returned result.
  const auto most = [&](int maximum, const QString& text) {
    if (maximum > 0 && rows > maximum) platform::tell(text.arg(maximum), platform::Icon::Warning);
  };
  // "kdlist.dbf" contains "dlist.dbf", so without the second test such a list would also be
  // measured against fp4 and not just against its own fp6.
  if (name.contains(QLatin1String("dlist.dbf")) && !name.contains(QLatin1String("kdlist.dbf")))
    most(s.fp4, QStringLiteral("Число доверенных лиц в списке превосходит максимальное значение (%1)"));
  if (name.contains(QLatin1String("kdlist.dbf")))
    most(s.fp6,
         QStringLiteral("Число доверенных лиц кандидата в списке превосходит максимальное значение (%1)"));
  if (name.contains(QLatin1String("ulist.dbf")))
    most(s.fp83, QStringLiteral(
                     "Число уполномоченных представителей в списке превосходит максимальное значение (%1)"));
  return result;
}

bool CheckBranchNumbers(ListSave& save, platform::DataSet& dataset, SaveMessages& messages) {
  bool result = true;
  QStringList entries;
  // Clears the shared result but lets the walk go on, so one pass reports each of the blank
  // fields. The message does not name the row, and addOnce keeps it to one per field however many
  // rows lack it.
  const auto mandatory = [&](const char* field, const char* caption) {
    const platform::Field* f = dataset.findField(QString::fromLatin1(field));
    if (!f) throw ListRuleError(QStringLiteral("В таблице %1 нет поля %2").arg(save.TableName, field));
    if (!f->asString().trimmed().isEmpty()) return;
    messages.addOnce(QStringLiteral("Не заполнено обязательное поле \"%1\"").arg(QString::fromUtf8(caption)));
    result = false;
  };
  for (dataset.first(); !dataset.eof(); dataset.next()) {
    // Runs before the mandatory tests: a code that is no integer throws here and ends the whole
    // check, while a blank one comes back as "empty" and is reported just below.
    const QString side = NumberedSide(save, dataset, QStringLiteral("SUBJCOD"));
    entries << side + QLatin1Char('=') + side;
    mandatory("SUBJCOD", "Номер субъекта");
    mandatory("NUMREGOO", "Номер регионального отделения");
    mandatory("NAMOO", "Наименование регионального отделения");
  }
  // With a mandatory field missing, result is already false and the numbers are not judged;
  // duplicates show up only once the fields are filled.
  return sequenceRule(entries, kSubjectNumbers, messages, result);
}

bool CheckReferendumGroupList(ListSave& save, platform::DataSet& dataset, SaveMessages& messages) {
  const platform::IniFile members(save.SettingsFolder + QStringLiteral("grmembers.ini"));
  QStringList entries;
  for (dataset.first(); !dataset.eof(); dataset.next()) {
    const QString side = NumberedSide(save, dataset, QStringLiteral("LNUM"));
    entries << side + QLatin1Char('=') + side;
    // The key looked up is the full text, names, comma, blank and birth date, so an entry in
    // grmembers.ini counts only if it is written the same way. A person without an entry reads as
    // 0, not a member.
    const QString person = PersonText(dataset, QStringLiteral(", "));
    if (members.readInteger(QStringLiteral("grmembers"), person, 0) == 1)
      messages.addOnce(person + QStringLiteral(" является членом инициативной группы!"));
  }
  // The returned value depends on the numbering alone; the membership texts above go into messages
  // without changing it.
  const bool result = sequenceRule(entries, kListNumbers, messages, true);
  const ListSaveSettings& s = save.Settings;
  const int rows = dataset.recordCount();
  // The default minimum of 0 switches the box off, since a row count is never below it.
  if (s.referendumGroup == ReferendumGroup::RegionalSubgroup && rows < s.rsgNum)
    platform::tell(QStringLiteral("Число членов региональной подгруппы меньше %1").arg(s.rsgNum),
                   platform::Icon::Warning);
  if (s.referendumGroup == ReferendumGroup::AgitationGroup && rows < s.iagNum)
    platform::tell(QStringLiteral("Число членов инициативной агитационной группы меньше %1").arg(s.iagNum),
                   platform::Icon::Warning);
  return result;
}
