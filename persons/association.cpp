/*
 * Checks the data of an electoral association before it is saved and supplies small rules for its
 * form. CheckAssociation takes the typed values and the campaign's settings, reads the counts,
 * then runs the rules in a fixed order and gathers messages instead of stopping at the first. A
 * message either refuses the save, by clearing the passed flag, or only warns and leaves it alone.
 * The exit rules for single count fields share one helper, and the remaining functions add quotes
 * to a name or look up captions and hints in ini files.
 */
#include "persons/association.h"

#include "engine/settings.h"
#include "persons/partylist.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/ini.h"

namespace {

const QString kCountLabel = QStringLiteral("Число кандидатов в списке");
const QString kNoCandidates = QStringLiteral("Число кандидатов должно быть больше 0!");
const QString kGroupsLabel = QStringLiteral("Число региональных групп");

QString missing(const QString& field) {
  return QStringLiteral("Не заполнено поле %1!").arg(field);
}

// The fields of one list (proportional or majoritarian), with the words that
// name it in the boxes.
struct ListFields {
  QString date, count, positions, signers;
  QString system; // "пропорциональная система"
  int limit;      // 0: no limit
};

// A count given as 0 or less: no list has that many candidates. Its field's
// exit rule says so, but a menu command runs without the field being left.
// The save reads both counts first, so a text that is no number has thrown
// before this is asked.
bool noCandidates(const QString& count) {
  // Only a number below 1 counts: "0" gives true, while an empty text gives false and is left to
  // the rules for missing fields.
  return StoredCandidateCount(count) == CandidateCount::BelowOne;
}

// A list with all four fields empty counts as not given and passes silently; one filled field
// makes the other three required. The flag is only ever cleared here, so a failure found earlier
// survives.
void listRules(const ListFields& list, QStringList& messages, bool& passed) {
  if (list.date.isEmpty() && list.count.isEmpty() && list.positions.isEmpty() && list.signers.isEmpty())
    return;
  const QString of = QStringLiteral(" (%1)").arg(list.system);
  // The messages are shared with the rules that ran before, so growth since this point, not a
  // non-empty list, shows that this list failed.
  const int before = int(messages.size());
  if (list.date.isEmpty()) messages << missing(QStringLiteral("Дата подписания списка") + of);
  if (list.count.isEmpty()) messages << missing(QStringLiteral("Число кандидатов в списке") + of);
  if (noCandidates(list.count)) messages << kNoCandidates;
  // The limit itself is allowed: with a limit of 10, "10" passes and "12" is refused. A limit of 0
  // switches the rule off.
  if (!list.count.isEmpty() && list.limit > 0 && ReadTypedInteger(kCountLabel, list.count) > list.limit)
    messages
        << QStringLiteral("Число кандидатов в списке%1 превышает допустимое (%2)!").arg(of).arg(list.limit);
  if (list.positions.isEmpty()) messages << missing(QStringLiteral("Должности лиц, подписавших список") + of);
  if (list.signers.isEmpty())
    messages << missing(QStringLiteral("Инициалы и фамилии лиц, подписавших список") + of);
  if (messages.size() > before) passed = false;
}

// The party's number stands in the associations reference as a party.
bool registeredParty(const QString& settingsFolder, const QString& number) {
  // Goes through the table until a row has both this number and "1" in URDEIST. The numbers are
  // compared as text, so "012" does not match "12".
  platform::Table pubun(settingsFolder + QStringLiteral("pubun.dbf"));
  pubun.setReadOnly(true);
  pubun.open();
  for (pubun.first(); !pubun.eof(); pubun.next())
    if (pubun.fieldByName(QStringLiteral("NUMREGOO"))->asString() == number &&
        pubun.fieldByName(QStringLiteral("URDEIST"))->asString() == QStringLiteral("1"))
      return true;
  return false;
}

// An empty field may be left without a message, but one holding only blanks is read as 0 and
// refused. With a limit of 10, "12" yields a message for either kind of list; the flag beside it
// is true for a majoritarian list and false for a proportional one. A limit of 0 sets no upper
// bound.
CountExit countExit(const QString& count, int limit, bool majoritarian) {
  const int value = count.trimmed().isEmpty() ? 0 : ReadTypedInteger(kCountLabel, count);
  if (value < 1 && !count.isEmpty()) return {kNoCandidates, true};
  if (limit > 0 && value > limit) {
    if (majoritarian) return {QStringLiteral("Число кандидатов должно быть не больше %1!").arg(limit), true};
    return {QStringLiteral("Число кандидатов превосходит введенное в настройках: %1!").arg(limit), false};
  }
  return {};
}

} // namespace

AssociationCheckSettings ReadAssociationCheckSettings(const QString& settingsFolder) {
  const CampaignSettings settings(settingsFolder + QStringLiteral("settings.ini"));
  AssociationCheckSettings s;
  s.maxpnum = settings.maxpnum();
  s.maxmnum = settings.maxmnum();
  s.vsys = settings.vsys();
  s.urovproved = settings.urovproved();
  s.fp69 = settings.fp69();
  s.rgedit = settings.rgedit();
  return s;
}

AssociationFindings CheckAssociation(const QString& settingsFolder, const AssociationValues& v,
                                     const AssociationCheckSettings& s) {
  // The counts are read first: one that is no number stops the check before
  // any box.
  const bool partyMode = s.urovproved == 1;
  // The number of regional groups is required only in party mode, and a value of 1 in rgedit drops
  // the requirement.
  const bool groupsAsked = partyMode && s.rgedit != 1;
  const int groups =
      groupsAsked && !v.groupCount.isEmpty() ? ReadTypedInteger(kGroupsLabel, v.groupCount) : 0;
  const int candidates = v.numclp.isEmpty() ? 0 : ReadTypedInteger(kCountLabel, v.numclp);
  // The result is dropped on purpose: the call is there to throw on a text that is no number
  // before any message is gathered.
  if (!v.numclm.isEmpty()) ReadTypedInteger(kCountLabel, v.numclm);

  AssociationFindings f;
  // Rules that must block the save go through this helper. Those that append to f.messages
  // directly are warnings and leave f.passed as it is.
  auto refuse = [&f](const QString& message) {
    f.messages << message;
    f.passed = false;
  };
  if (v.conftype.isEmpty()) refuse(missing(QStringLiteral("Вид органа, принявщего решение о выдвижении")));
  if (v.confname.isEmpty()) refuse(missing(QStringLiteral("Наименование избирательного объединения")));
  // An empty name fails here as well, so it brings two messages: the missing field and the missing
  // quotes.
  if (!v.confname.startsWith(u'"') || !v.confname.endsWith(u'"'))
    refuse(QStringLiteral("Наименование избирательного объединения должно быть заключено в кавычки!"));
  // A warning only: seven words pass without a message, eight give one, and neither blocks the
  // save.
  if (NameWordCount(v.confname) > 7)
    f.messages << QStringLiteral("Количество слов в Наименовании избирательного объединения больше 7!");
  if (v.code.isEmpty()) refuse(missing(QStringLiteral("Орган.-прав. форма избират. объединения")));
  if (s.vsys == 1 && partyMode && v.registration.isEmpty())
    refuse(missing(QStringLiteral("Регистрационный номер")));
  // A list the campaign's system leaves unchecked may still be typed in: its
  // count is refused below 1 all the same.
  if (s.vsys == 1 || s.vsys == 2)
    listRules({v.dslp, v.numclp, v.ndslp, v.nsslp, QStringLiteral("пропорциональная система"), s.maxpnum},
              f.messages, f.passed);
  else if (noCandidates(v.numclp))
    refuse(kNoCandidates);
  // A vsys of 2 runs the full rules for both lists, 1 only for the proportional one and 0 only for
  // this one. For any other value both lists get just the check for a count below 1.
  if (s.vsys == 0 || s.vsys == 2)
    listRules({v.dslm, v.numclm, v.ndslm, v.nsslm, QStringLiteral("мажоритарная система"), s.maxmnum},
              f.messages, f.passed);
  else if (noCandidates(v.numclm))
    refuse(kNoCandidates);
  // The lookup is skipped when the campaign folder has no pubun.dbf, and an unknown number only
  // warns. An empty number was already refused above under the same vsys and mode, so it is not
  // looked up.
  if (s.vsys == 1 && partyMode && !v.registration.isEmpty() &&
      platform::Table(settingsFolder + QStringLiteral("pubun.dbf")).exists() &&
      !registeredParty(settingsFolder, v.registration))
    f.messages << QStringLiteral(
        "Внимание! Избирательное объединение с таким номером в справочнике не обнаружен");
  // A minimum of 0 in fp69 means there is none. With a minimum of 80, 79 groups are refused and 80
  // pass.
  if (groupsAsked) {
    if (v.groupCount.isEmpty())
      refuse(missing(QStringLiteral("Число региональных групп")));
    else if (s.fp69 > 0 && groups < s.fp69)
      refuse(QStringLiteral("Число региональных групп меньше допустимого %1").arg(s.fp69));
  }
  // The group count is read again instead of using groups, which stays 0 when rgedit has dropped
  // the requirement, whereas this rule still applies to a count that was typed in. Equal numbers
  // pass: 6 groups need at least 6 candidates.
  if (partyMode && s.vsys == 1 && !v.groupCount.isEmpty() && !v.numclp.isEmpty() &&
      candidates < ReadTypedInteger(kGroupsLabel, v.groupCount))
    refuse(QStringLiteral("Число кандидатов в списке должно быть не меньше числа региональных групп %1")
               .arg(v.groupCount));
  const QString proportional = QStringLiteral(" (пропорциональная система)");
  const QString majoritarian = QStringLiteral(" (мажоритарная система)");
  const QString date = QStringLiteral("Дата подписания списка");
  const QString positions = QStringLiteral("Должности лиц, подписавших список");
  const QString signers = QStringLiteral("Инициалы и фамилии лиц, подписавших список");
  // Both lists are searched for the mark whatever vsys says, so a text typed into an unchecked
  // list can still refuse the save. The candidate counts need no place here, as they have already
  // been read as numbers.
  for (const QString& message :
       HashMarkRefusals({{QStringLiteral("Вид органа, принявщего решение о выдвижении"), v.conftype},
                         {QStringLiteral("Наименование избирательного объединения"), v.confname},
                         {date + proportional, v.dslp},
                         {positions + proportional, v.ndslp},
                         {signers + proportional, v.nsslp},
                         {date + majoritarian, v.dslm},
                         {positions + majoritarian, v.ndslm},
                         {signers + majoritarian, v.nsslm}}))
    refuse(message);
  return f;
}

// Gives one message per value that contains the mark, however often it occurs, in the order of the
// input. An empty result means none was found.
QStringList HashMarkRefusals(const QList<CaptionedValue>& values) {
  QStringList messages;
  for (const CaptionedValue& v : values)
    if (v.value.contains(u'#')) messages << QStringLiteral("Знак \"#\" в поле %1 недопустим!").arg(v.caption);
  return messages;
}

// "" is Empty, "abc" NotWholeNumber, "0" BelowOne and "3" Valid. Unlike ReadTypedInteger, it
// reports a bad text through its result, so it can be asked without catching anything.
CandidateCount StoredCandidateCount(const QString& count) {
  if (count.isEmpty()) return CandidateCount::Empty;
  const std::optional<int> value = TypedInteger(count);
  if (!value) return CandidateCount::NotWholeNumber;
  return *value < 1 ? CandidateCount::BelowOne : CandidateCount::Valid;
}

CountExit ProportionalCountExit(const QString& count, int limit) {
  return countExit(count, limit, false);
}

CountExit MajoritarianCountExit(const QString& count, int limit) {
  return countExit(count, limit, true);
}

// Each side is checked by itself, so a name with only its opening quote gains just the closing
// one. A name already in quotes comes back unchanged, which makes repeated calls harmless.
QString QuotedPartyName(const QString& name) {
  QString quoted = name;
  if (!quoted.startsWith(u'"')) quoted.prepend(u'"');
  if (!quoted.endsWith(u'"')) quoted.append(u'"');
  return quoted;
}

QString RecordFormCaption(const QString& settingsFolder, const QString& tablePath) {
  // Without a backslash lastIndexOf gives -1, so mid starts at 0 and the whole path is taken as
  // the file name.
  const QString fileName = tablePath.mid(tablePath.lastIndexOf(u'\\') + 1);
  // Cuts exactly four characters and adds a lower-case extension, so "pubun.DBF" is looked up as
  // "pubun.dbf". The path must therefore end in a dot and three letters; the rest of the name
  // keeps its case.
  const QString key = fileName.left(fileName.size() - 4) + QStringLiteral(".dbf");
  return platform::IniFile(settingsFolder + QStringLiteral("headers.ini"))
      .readString(QStringLiteral("headers"), key, QStringLiteral("Редактирование таблицы"));
}

// The field name is lowered to form the section name: NUMREGOO leads to "numregoo_hint".
QStringList RecordFormHint(const QString& hintFile, const QString& field) {
  return platform::IniFile(hintFile).readSection(field.toLower() + QStringLiteral("_hint"));
}
