/*
 * Supports typing in the grid: copying one record through an ini file, queueing deleted persons,
 * and reacting when a column is left. The functions work on the current row of the dataset they
 * are given and keep nothing between calls. Copying writes all fields as keys, and pasting matches
 * those keys to the visible columns, checks every text and only then changes the row. Leaving a
 * column may fill other fields from reference tables in the settings folder, and the remarks go
 * back to the caller as texts to show.
 */
#include "tableeditor/gridaids.h"

#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/fieldinput.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/textutil.h"

namespace {

const QString kCopy = QStringLiteral("copy");

// A field the table lacks reads as empty, so callers cannot tell it from a blank one.
QString textOf(const platform::DataSet& row, const QString& field) {
  const platform::Field* f = row.findField(field);
  return f ? f->asString() : QString();
}

// The first row of a reference table of the list folder whose key field holds
// exactly the text; false when the table is missing or has no such row.
bool findReferenceRow(const QString& tablePath, const QString& keyField, const QString& key,
                      const QStringList& fields, QStringList& values) {
  if (!platform::files::fileExists(tablePath)) return false;
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  platform::Field* keyOf = table.fieldByName(keyField);
  for (table.first(); !table.eof(); table.next()) {
    // Keys are compared as texts, not numbers: "07" does not find "7".
    if (keyOf->asString() != key) continue;
    for (const QString& field : fields)
      values << table.fieldByName(field)->asString();
    return true;
  }
  return false;
}

void lookUpDistrict(platform::DataSet& row, const ColumnExitContext& context, QStringList& boxes) {
  const QString obase = context.settingsFolder + QStringLiteral("obase.dbf");
  // The file is tested here as well as in the search so that a missing table stays silent, while a
  // district missing from an existing table gives the box.
  if (!platform::files::fileExists(obase)) return;
  QStringList name;
  if (findReferenceRow(obase, QStringLiteral("ONUM"), textOf(row, QStringLiteral("ONUM")),
                       {QStringLiteral("ONAME")}, name))
    PostFieldValue(row, QStringLiteral("ONAME"), name.first());
  else
    boxes << QStringLiteral("Не найдено наименование округа! Проверьте номер округа!");
}

// A missing table or an unknown code leaves the row as it is, without a box.
void lookUpBranch(platform::DataSet& row, const ColumnExitContext& context) {
  const QStringList fields = {QStringLiteral("NUMREGOO"), QStringLiteral("NAMOO")};
  QStringList values;
  if (!findReferenceRow(context.settingsFolder + QStringLiteral("pubun_p.dbf"), QStringLiteral("SUBJCOD"),
                        textOf(row, QStringLiteral("SUBJCOD")), fields, values))
    return;
  // values follows the order of fields, so one index serves both. A list that has only one of the
  // two fields gets that one.
  for (int i = 0; i < fields.size(); ++i)
    if (row.findField(fields[i])) PostFieldValue(row, fields[i], values[i]);
}

} // namespace

void WriteCopyIni(const QString& copyIniPath, const platform::DataSet& dataset) {
  platform::IniFile ini(copyIniPath);
  ini.beginUpdate();
  ini.eraseSection(kCopy);
  for (int i = 0; i < dataset.fieldCount(); ++i) {
    const platform::Field* field = dataset.field(i);
    const QString text = field->asString();
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) continue;
    ini.writeString(kCopy, field->name().toUpper(), text);
  }
  ini.endUpdate();
}

void ReadCopyIni(const QString& copyIniPath, platform::DataSet& dataset,
                 const QList<GridColumnView>& columns) {
  // Every value is checked as a cell checks a value typed before any is
  // written, and written all or none: a refusal leaves the row as it was.
  const platform::IniFile ini(copyIniPath);
  // Nothing is set in the first loop, so a refusal thrown there finds the row untouched and needs
  // no undoing.
  QList<QPair<platform::Field*, QString>> values;
  for (const QString& key : ini.readSection(kCopy)) {
    for (const GridColumnView& column : columns) {
      // Keys were written in upper case, so the column's name is raised to match them.
      if (!column.visible || column.field.toUpper() != key) continue;
      if (platform::Field* field = dataset.findField(column.field)) {
        const QString text = platform::pastedAsOneLine(ini.readString(kCopy, key, QString()));
        const QString refusal =
            platform::typedTextRefusal(*field, column.title.isEmpty() ? column.field : column.title, text);
        if (!refusal.isEmpty()) throw platform::Error(refusal);
        values.append({field, text});
      }
      // The first visible column of the field settles the key, so a field shown twice is still
      // written once.
      break;
    }
  }
  // This has to be read before edit(), after which every row would count as pending.
  const bool pending = RowPending(dataset);
  const QStringList before = platform::rowTexts(dataset);
  if (!pending) dataset.edit();
  try {
    for (const auto& [field, text] : values)
      field->setAsString(text);
    dataset.post();
  } catch (const platform::Error&) {
    if (!pending) {
      // The edit was begun here, so cancelling it loses nothing the operator typed. In the other
      // branch a cancel would drop earlier changes too, hence the field by field return to the
      // saved texts.
      dataset.cancel();
    } else {
      // Changes typed before the paste stay, as they were.
      for (const auto& [field, text] : values)
        if (field->asString() != before[field->index()]) field->setAsString(before[field->index()]);
    }
    throw;
  }
}

QString DeletionQuestion(const QStringList& identity) {
  // The four texts are put in by one call, so a "%1" inside a name is not taken for a place mark.
  // value() gives an empty text where the identity is too short.
  return QStringLiteral("Удалить %1 %2 %3, %4?")
      .arg(identity.value(0), identity.value(1), identity.value(2), identity.value(3));
}

void QueueDeletion(const QString& deleteIniPath, int number, const QStringList& identity) {
  platform::IniFile ini(deleteIniPath);
  const QString section = QStringLiteral("delete") + QString::number(number);
  ini.beginUpdate();
  // The number before ">" keeps the four keys apart even when texts agree: empty first and middle
  // names become "2>" and "3>".
  for (int i = 0; i < 4; ++i)
    ini.writeString(section, QString::number(i + 1) + QLatin1Char('>') + identity.value(i), QString());
  ini.endUpdate();
}

QStringList ColumnExitRules(const QString& fieldName, platform::DataSet& row,
                            const ColumnExitContext& context) {
  QStringList boxes;
  const QString field = fieldName.toUpper();
  const QString text = textOf(row, field);
  auto mandatory = [&](const char* what) {
    boxes << QStringLiteral("НЕ заполнено обязательное поле %1!").arg(QString::fromUtf8(what));
  };
  if (field == QLatin1String("RGNUM")) {
    const platform::IniFile settings(context.settingsFolder + QStringLiteral("settings.ini"));
    // A missing setting counts as 1, so the group number is then asked for.
    const int rgbool = settings.readInteger(QStringLiteral("defaults"), QStringLiteral("rgbool"), 1);
    if (rgbool != 0 && text.isEmpty()) mandatory("Номер региональной группы");
  } else if (field == QLatin1String("LNUM")) {
    if (text.isEmpty()) mandatory("Номер в списке");
  } else if (field == QLatin1String("LAST_NAME") || field == QLatin1String("FIRST_NAME")) {
    if (text.isEmpty())
      mandatory(field == QLatin1String("LAST_NAME") ? "Фамилия" : "Имя");
    else if (context.capitalise)
      context.capitalise();
  } else if (field == QLatin1String("MID_NAME")) {
    // An empty middle name is accepted without a box, unlike the last and first names above.
    if (!text.isEmpty() && context.capitalise) context.capitalise();
  } else if (field == QLatin1String("ONUM") || field == QLatin1String("ONAME")) {
    // The district is found by ONUM even when ONAME is left, so a name typed by hand gives way to
    // the one in the table. While obase.dbf itself is edited there is no lookup.
    if (!context.tableName.contains(QLatin1String("obase.dbf"))) lookUpDistrict(row, context, boxes);
  } else if (field == QLatin1String("SUBJCOD") || field == QLatin1String("NAMOO")) {
    lookUpBranch(row, context);
  }
  return boxes;
}
