// The save checks of a list: the drivers, the record rules, identical persons
// and the name capitalisation they run.
#include "tableeditor/listchecks.h"

#include "engine/settings.h"
#include "persons/documentrules.h"
#include "persons/routines.h"
#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini.h"
#include "platform/core/textutil.h"
#include "tableeditor/candidaterules.h"
#include "tableeditor/numberrules.h"

#include <algorithm>

namespace {

// The order matters: CheckListTable takes the birth date as value 3 and passes the values to
// locate() in this order.
const char* const kIdentityFields[] = {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"};

QString textOf(ListSave& save, platform::DataSet& dataset, const char* name) {
  return RequiredField(save, dataset, QString::fromLatin1(name))->asString();
}

// A date field's text as a date; a text that is no date fails naming the row.
QDate dateOf(ListSave& save, platform::DataSet& dataset, const QString& field, const QString& text) {
  const QDate date = platform::parseDate(text);
  // fail() always throws, so a date that is returned is valid.
  if (!date.isValid()) save.fail(dataset, field, QStringLiteral("«%1» не дата").arg(text));
  return date;
}

// The day the age is reckoned at: today in a referendum, else the voting day.
QDate referenceDate(const ListSave& save) {
  // Only the referendum branch does without dvote; otherwise a voting day that cannot be read
  // stops the check, since no age could be reckoned.
  if (save.Settings.refer == 1) return platform::Clock::today();
  const QDate vote = platform::parseDate(save.Settings.dvote);
  if (!vote.isValid())
    throw ListRuleError(QStringLiteral("Дата голосования «%1» (settings.ini, ключ dvote) не дата: проверить "
                                       "возраст кандидатов нельзя")
                            .arg(save.Settings.dvote));
  return vote;
}

// A temporary certificate's DDATE is its validity, kept in DTPER where the
// list has it: neither required nor bound to be past.
bool holdsTemporaryCertificate(platform::DataSet& dataset) {
  // A list without DTYPE is treated as holding no temporary certificates.
  const platform::Field* kind = dataset.findField(QStringLiteral("DTYPE"));
  return kind && kind->asString() == kTemporaryCertificate;
}

// Years decide first, then months, then days. With a minimum of 18 and a birth on 15.06.2000,
// 14.06.2018 is too early because 14 < 15, while 15.06.2018 passes. A birth on 29.02.2000 passes
// from 01.03.2018.
bool tooYoung(const QDate& birth, const QDate& reference, int minimumAge) {
  const int years = reference.year() - birth.year();
  if (years != minimumAge) return years < minimumAge;
  if (reference.month() != birth.month()) return reference.month() < birth.month();
  return reference.day() < birth.day();
}

// Whether the operator sees the field: RGNUM whenever the list has regional
// groups, any other field when its column is shown; the last column of the
// field decides.
bool fieldShown(const ListSave& save, const QString& field) {
  // A field with no grid column at all stays not shown, and that holds for RGNUM too, whatever the
  // settings say.
  bool shown = false;
  const QString wanted = field.toUpper();
  for (const GridColumnView& column : save.Columns) {
    if (column.field.toUpper() != wanted) continue;
    shown = wanted == QLatin1String("RGNUM") ? save.Settings.rgboolValue != 0 : column.visible;
  }
  return shown;
}

// The identity text of the identical-persons check.
QString identityText(ListSave& save, platform::DataSet& dataset) {
  // The date is parsed and formatted again, so two spellings of one day give the same text and the
  // persons are still found identical.
  const QString date = textOf(save, dataset, "DATE_BIRTH");
  // A blank birth date reads as the zero time; any date as its own text, so
  // two persons born on different days never read alike.
  return NamesText(dataset) + QStringLiteral(", ") +
         (date.trimmed().isEmpty()
              ? QStringLiteral("0:00:00")
              : platform::formatDate(dateOf(save, dataset, QStringLiteral("DATE_BIRTH"), date)));
}

} // namespace

// ---- Messages ---------------------------------------------------------------

void SaveMessages::addOnce(const QString& text) {
  // The date checks of a row run again for each rule of the table, so without this test their
  // messages would repeat once per rule.
  if (!texts_.contains(text)) texts_.append(text);
}

// Repeats are kept: two rows with the same names and date each give their own line.
void SaveMessages::append(const QString& text) {
  texts_.append(text);
}

bool SaveMessages::anyContains(const QString& part) const {
  return std::any_of(texts_.begin(), texts_.end(), [&](const QString& t) { return t.contains(part); });
}

// Never returns null; a missing field becomes an error that names the table, so callers use the
// result directly.
platform::Field* RequiredField(ListSave& save, platform::DataSet& dataset, const QString& name) {
  platform::Field* field = dataset.findField(name);
  if (!field) throw ListRuleError(QStringLiteral("В таблице %1 нет поля %2").arg(save.TableName, name));
  return field;
}

// True while the row holds an edit or insert that has not been posted.
bool RowPending(const platform::DataSet& dataset) {
  return dataset.state() == platform::DataSetState::Edit || dataset.state() == platform::DataSetState::Insert;
}

// ---- Names ------------------------------------------------------------------

NameRules NameRules::read(const QString& settingsFolder) {
  const platform::IniFile flc(settingsFolder + QStringLiteral("flc.ini"));
  NameRules rules;
  rules.fields = flc.readSection(QStringLiteral("names"));
  rules.separators = flc.readSection(QStringLiteral("separators"));
  // The blank is added whatever the file holds, so names are split at blanks even when the
  // [separators] section is missing.
  rules.separators << QStringLiteral(" ");
  return rules;
}

QString NameRules::proper(const QString& text) const {
  QString name = text;
  // The text goes through one pass for each key of [names], each pass taking the result of the one
  // before. Three keys mean three passes, and with no keys the text comes back unchanged.
  for (qsizetype i = 0; i < fields.size(); ++i)
    name = SplitAndRebuildName(name, separators);
  return name;
}

void CapitaliseRowNames(platform::DataSet& dataset, const NameRules& rules, const QStringList& gridFields) {
  // An empty table has no row to correct, but a row just being inserted into it is pending and
  // goes on.
  if (!dataset.active() || (!RowPending(dataset) && dataset.isEmpty())) return;
  for (const QString& key : rules.fields) {
    // The rule's field name and the grid's are compared without regard to case. A name field
    // without a grid column is left alone.
    const auto column = std::find_if(gridFields.begin(), gridFields.end(),
                                     [&](const QString& f) { return f.toUpper() == key.toUpper(); });
    if (column == gridFields.end()) continue;
    platform::Field* field = dataset.findField(*column);
    if (!field) continue;
    const QString typed = field->asString();
    const QString proper = rules.proper(typed);
    // A stored row whose names are already right is not written. A pending row goes on even with
    // an unchanged name, so it is posted here, and later keys then post only real changes.
    if (proper == typed && !RowPending(dataset)) continue;
    field->setAsString(proper);
    dataset.post();
  }
}

// ---- The save ---------------------------------------------------------------

ListSave::ListSave(const QString& tableName, const QString& settingsFolder, QList<GridColumnView> columns)
    : TableName(tableName), SettingsFolder(settingsFolder), Columns(std::move(columns)) {
  // The settings are read once, when the save begins, and the checks work on this copy; a change
  // to the file during the save is not seen.
  const CampaignSettings settings(settingsFolder + QStringLiteral("settings.ini"));
  ListSaveSettings& s = Settings;
  s.refer = settings.refer();
  s.referendumGroup = settings.referendumGroup();
  // The setting is kept in three readings, the raw value and two flags, each through its own
  // reader. fieldShown uses the raw value and takes anything but 0 as a list with groups.
  s.rgboolValue = settings.rgboolValue(RgboolReader::TableEditor);
  s.rgboolNumbering = settings.rgbool(RgboolReader::Usual);
  s.rgbool = settings.rgbool(RgboolReader::TableEditor);
  s.zbool = settings.zbool(ZboolReader::ListValidation);
  s.dvote = settings.dvote(DvoteReader::ListValidation);
  s.machineRole = settings.machineRole(MachineRoleReader::TableEditor);
  s.vsys = settings.vsys(VsysReader::ListValidation);
  s.maxpnum = settings.maxpnum();
  s.maxmnum = settings.maxmnum();
  s.maxznum = settings.maxznum();
  s.fp82 = settings.fp82();
  s.fp4 = settings.fp4();
  s.fp6 = settings.fp6();
  s.fp83 = settings.fp83();
  s.rgq = settings.rgq(RgqReader::ListValidation);
  s.rsgNum = settings.rsgNum();
  s.iagNum = settings.iagNum();
  // The minimum age depends on the table as well as on the settings.
  s.minimumAge = settings.minimumAgeForList(tableName);
  s.maxrgnum = platform::IniFile(settingsFolder + QStringLiteral("regroups.ini"))
                   .readInteger(QStringLiteral("settings"), QStringLiteral("maxrgnum"), 0);
  Names = NameRules::read(settingsFolder);
  // The table's own dictionary stays open for the life of the save, because caption() reads from
  // it for each message.
  dictionary_ = std::make_unique<platform::IniFile>(settingsFolder + tableName.left(tableName.size() - 4) +
                                                    QStringLiteral(".ini"));
}

// Defined here because destroying the dictionary needs the complete IniFile type, which this file
// includes.
ListSave::~ListSave() = default;

// Captions are looked up under the field's name in lower case. A field without one gives an empty
// text.
QString ListSave::caption(const QString& field) const {
  return dictionary_->readString(QStringLiteral("caption"), field.toLower(), QString());
}

// Hidden columns are included, so names are capitalised in them too.
QStringList ListSave::gridFields() const {
  QStringList fields;
  for (const GridColumnView& column : Columns)
    fields << column.field;
  return fields;
}

// Never returns. The text names the table, the field and the person, so that the operator can find
// the row.
void ListSave::fail(platform::DataSet& dataset, const QString& field, const QString& problem) const {
  QString who;
  try {
    // A table without the name or birth date fields makes PersonText throw; the row's number then
    // stands in for the person.
    who = PersonText(dataset, QStringLiteral("; "));
  } catch (const platform::Error&) {
    who = QStringLiteral("строка %1").arg(dataset.recNo());
  }
  throw ListRuleError(
      QStringLiteral("Таблица %1, поле %2, %3: %4. Исправьте значение и сохраните таблицу снова.")
          .arg(TableName, field, who, problem));
}

QString NamesText(platform::DataSet& dataset) {
  const QString mid = dataset.fieldByName(QStringLiteral("MID_NAME"))->asString();
  QString text = dataset.fieldByName(QStringLiteral("LAST_NAME"))->asString() + QLatin1Char(' ') +
                 dataset.fieldByName(QStringLiteral("FIRST_NAME"))->asString();
  // The blank goes in only together with a middle name, so a person without one gets no trailing
  // blank.
  if (!mid.isEmpty()) text += QLatin1Char(' ') + mid;
  return text;
}

// The caller chooses what stands before the date. The date is the field's own text, so an empty
// one leaves the separator at the end.
QString PersonText(platform::DataSet& dataset, const QString& beforeDate) {
  return NamesText(dataset) + beforeDate + dataset.fieldByName(QStringLiteral("DATE_BIRTH"))->asString();
}

namespace {

// The four identity fields of the current row.
QStringList RecordValues(platform::DataSet& dataset) {
  // Always four values, empty ones included, so the places can be relied on.
  QStringList values;
  for (const char* name : kIdentityFields)
    values << dataset.fieldByName(QString::fromLatin1(name))->asString();
  return values;
}

} // namespace

// ---- Record rules -----------------------------------------------------------

bool CheckRecordRule(ListSave& save, platform::DataSet& dataset, const QString& rule,
                     SaveMessages& messages) {
  // Called for every rule on every row. Only the notempty part depends on the rule; the powers
  // code, the names and the dates are handled each time. The row may be changed and posted on the
  // way, even when the check then fails.
  const ListSaveSettings& s = save.Settings;
  bool result = true;
  // A representative of a referendum subgroup carries the one powers code.
  if (s.refer == 1 && s.referendumGroup == ReferendumGroup::RegionalSubgroup) {
    platform::Field* code = RequiredField(save, dataset, QStringLiteral("PCODE"));
    const QString subgroup = QStringLiteral("п");
    // An empty code stays empty for the notempty rule to report. Any other code is replaced, and
    // one that is already right is written only while the row is pending, so that it gets posted.
    if (!code->asString().isEmpty() && (code->asString() != subgroup || RowPending(dataset))) {
      code->setAsString(subgroup);
      dataset.post();
    }
  }
  // Tested before anything else reads them, so that a table lacking one of the four fails with a
  // message naming the table and the field.
  for (const char* name : kIdentityFields)
    RequiredField(save, dataset, QString::fromLatin1(name));
  // Names as they will be saved, so that the row's texts and its key for the
  // pointer read the same under every rule.
  CapitaliseRowNames(dataset, save.Names, save.gridFields());
  // Only the first failure of the whole run is kept. The key serves as the mark for it: four
  // values joined with "#" give at least "###", so a stored key is never empty, even for a blank
  // row.
  const auto failed = [&] {
    if (save.FirstErrorKey.isEmpty()) {
      save.FirstErrorValues = RecordValues(dataset);
      save.FirstErrorKey = save.FirstErrorValues.join(QLatin1Char('#'));
    }
    result = false;
  };

  const bool certificate = holdsTemporaryCertificate(dataset);
  // A rule of another kind asks nothing here, but the date checks below still run for it.
  if (rule.contains(QLatin1String("notempty"))) {
    const QString field = rule.section(QLatin1Char(':'), 0, 0);
    const QString text = RequiredField(save, dataset, field)->asString();
    // The exemption covers DDATE alone; other mandatory fields are still required from the holder
    // of a temporary certificate.
    const bool passedOver = certificate && field.toUpper() == QLatin1String("DDATE");
    // An empty field the operator cannot see is not reported, since it could not be filled in from
    // the grid.
    if (text.isEmpty() && fieldShown(save, field) && !passedOver) {
      messages.append(QStringLiteral("Не заполнено обязательное поле \"%1\": %2")
                          .arg(save.caption(field), PersonText(dataset, QStringLiteral("; "))));
      failed();
    }
  }

  const QDate today = platform::Clock::today();
  for (const GridColumnView& column : save.Columns) {
    // Dates in hidden columns are not checked.
    if (!column.visible) continue;
    const QString field = column.field.toUpper();
    if (field == QLatin1String("DATE_BIRTH")) {
      const QString text = dataset.fieldByName(field)->asString();
      // A blank date is no fault here; whether it may be blank is up to the notempty rules.
      if (text.isEmpty()) continue;
      const QDate birth = dateOf(save, dataset, field, text);
      // The reference day is asked for only now, so a bad dvote stops the save only when a row has
      // a birth date to check.
      if (tooYoung(birth, referenceDate(save), s.minimumAge)) {
        messages.addOnce(QStringLiteral("Возраст персоны меньше %1 лет: %2")
                             .arg(s.minimumAge)
                             .arg(PersonText(dataset, QStringLiteral("; "))));
        failed();
      }
      // 1869 is refused and 1870 accepted.
      if (birth.year() < 1870) {
        messages.addOnce(QStringLiteral("Введен год рождения меньше 1870: ") +
                         PersonText(dataset, QStringLiteral("; ")));
        failed();
      }
    } else if (field == QLatin1String("DDATE") && !certificate) {
      const QString text = dataset.fieldByName(field)->asString();
      if (text.isEmpty()) continue;
      // A document issued today passes; one dated tomorrow does not.
      if (dateOf(save, dataset, field, text) > today) {
        // The text names nobody, so the whole list gets this line once, while failed() still runs
        // for each such row.
        messages.addOnce(QStringLiteral("Дата выдачи документа не может быть больше текущей"));
        failed();
      }
    }
  }

  return result;
}

bool CheckIdenticalPersons(ListSave& save, platform::DataSet& dataset, SaveMessages& messages) {
  // All rows are read into texts first and compared afterwards, so the dataset is left at its end.
  // CheckListTable moves it again if there is an error to point to.
  QStringList texts;
  for (dataset.first(); !dataset.eof(); dataset.next())
    texts << identityText(save, dataset);
  // The locale's order; code points part texts it holds equal, so identical
  // texts always end up side by side.
  std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
    const int c = platform::localeCompare(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  QStringList duplicates;
  // Neighbours are compared after sorting, so a person entered three times gives two pairs and is
  // named twice. Writing the bound as i + 1 also keeps an empty list out of the loop.
  for (qsizetype i = 0; i + 1 < texts.size(); ++i)
    if (texts[i] == texts[i + 1]) duplicates << texts[i];
  if (duplicates.isEmpty()) return true;
  messages.append(QStringLiteral("В списке обнаружены идентичные персоны: ") +
                  duplicates.join(QStringLiteral(", ")));
  return false;
}

// ---- Drivers ----------------------------------------------------------------

bool CheckListTable(ListSave& save, platform::DataSet& dataset, const QString& flcPath) {
  // The rules are the keys of the table's section. Without any, the row loop is skipped, and with
  // it the name correction, the date checks and the progress steps.
  const QStringList rules = platform::IniFile(flcPath).readSection(save.TableName);
  // Cleared at the start so that an error from an earlier run cannot move the pointer.
  save.FirstErrorKey.clear();
  save.FirstErrorValues.clear();
  SaveMessages messages;
  bool result = true;
  if (!rules.isEmpty()) {
    for (dataset.first(); !dataset.eof(); dataset.next()) {
      // The loop does not stop at the first failure, so the operator gets the faults of all rows
      // in one message.
      for (const QString& rule : rules)
        if (!CheckRecordRule(save, dataset, rule, messages)) result = false;
      save.advance(1);
    }
  }
  const QString& name = save.TableName;
  // In this and the following tests the check stands left of "&& result", so it runs even after an
  // earlier one has failed and its messages join the same list.
  if (name.contains(QLatin1String("mlist.dbf")) || name.contains(QLatin1String("plist.dbf")))
    result = CheckCandidateList(save, dataset, messages) && result;
  // The tests are not exclusive: "rulist.dbf" and "kdlist.dbf" get this check through the part
  // they contain, and each list also reaches the identity check below.
  if (name.contains(QLatin1String("ulist.dbf")) || name.contains(QLatin1String("dlist.dbf")))
    result = CheckNumberedList(save, dataset, messages) && result;
  if (name.contains(QLatin1String("reflist.dbf")))
    result = CheckReferendumGroupList(save, dataset, messages) && result;
  if (name.contains(QLatin1String("list.dbf")))
    result = CheckIdenticalPersons(save, dataset, messages) && result;

  // A table the operator emptied by deleting rows may be saved empty.
  if (save.RowDeleted && save.RowsAfterDeletion <= 0 && dataset.recordCount() == 0) result = true;
  // Messages are shown only with a refusal; texts gathered while the result is true are dropped.
  if (!result) platform::tell(messages.joined(), platform::Icon::Warning);

  if (!save.FirstErrorKey.isEmpty()) {
    const QStringList& values = save.FirstErrorValues;
    // Value 3 is the birth date. When it is empty the search goes by the three names alone, so the
    // first row bearing them is taken.
    const bool withDate = !values[3].isEmpty();
    // Exact values, an empty one matching only an empty field, so the grid
    // lands on the faulty row itself.
    const bool found =
        withDate ? dataset.locate(QStringLiteral("LAST_NAME;FIRST_NAME;MID_NAME;DATE_BIRTH"), values)
                 : dataset.locate(QStringLiteral("LAST_NAME;FIRST_NAME;MID_NAME"), values.mid(0, 3));
    // If the row cannot be found there is no second message, but the result stands.
    if (found)
      platform::tell(
          QStringLiteral(
              "Указатель перемещен на строчку, в которой встретилась первая ошибка заполнения! (") +
              values[0] + QLatin1Char(' ') + values[1] + QLatin1Char(' ') + values[2] + QLatin1Char(' ') +
              (withDate ? values[3] + QLatin1Char(')') : QStringLiteral(")")),
          platform::Icon::Warning);
  }
  return result;
}

bool CheckBranchTable(ListSave& save, platform::DataSet& dataset) {
  SaveMessages messages;
  // The progress moves by all rows at once, before the one check that this table gets.
  save.advance(dataset.recordCount());
  const bool result = CheckBranchNumbers(save, dataset, messages);
  if (!result) platform::tell(messages.joined(), platform::Icon::Warning);
  return result;
}
