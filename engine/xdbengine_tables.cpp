// Table services: table objects, counts, local-SQL selects and deletes, the
// record buffer, and tables rebuilt from their clean templates.
#include "engine/xdbengine.h"

#include "engine/tablefiles.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace files = platform::files;
using tablefiles::copyTemplateFiles;
using tablefiles::requireTemplate;

namespace {

// Only a shortage is an error. Values beyond the last field name are accepted and ignored, which
// lets the loops below index values by field position.
void requireValues(const QStringList& fieldNames, const QStringList& values) {
  if (values.size() < fieldNames.size())
    throw platform::Error(QStringLiteral("Не хватает значений для полей: %1").arg(fieldNames.join(", ")));
}

// An empty value means "no condition on this field", not "field is empty". Fields A, B, C with
// values "1", "", "3" give conditions on A and C only.
QStringList conditionsOf(const QStringList& fieldNames, const QStringList& values) {
  requireValues(fieldNames, values);
  QStringList conditions;
  for (qsizetype i = 0; i < fieldNames.size(); ++i)
    if (!values[i].isEmpty()) conditions << tdbengine::ConditionText(fieldNames[i], values[i]);
  return conditions;
}

} // namespace

// ---- Statement texts --------------------------------------------------------

QString tdbengine::SelectText(const QString& tablePath, const QStringList& sortFields,
                              const QStringList& conditions) {
  // Conditions and sort fields go into the text as they are, so values must already be quoted, as
  // ConditionText does. Conditions c1 and c2 with sort field F end the text in " WHERE c1 AND c2
  // ORDER BY F"; an empty list leaves its clause out.
  QString sql = QStringLiteral("SELECT * FROM ") + platform::sqlQuote(tablePath);
  if (!conditions.isEmpty()) {
    sql += QStringLiteral(" WHERE");
    for (qsizetype i = 0; i < conditions.size(); ++i)
      sql += (i > 0 ? QStringLiteral(" AND ") : QStringLiteral(" ")) + conditions[i];
  }
  if (!sortFields.isEmpty()) {
    sql += QStringLiteral(" ORDER BY");
    for (qsizetype i = 0; i < sortFields.size(); ++i)
      sql += (i > 0 ? QStringLiteral(", ") : QStringLiteral(" ")) + sortFields[i];
  }
  return sql;
}

QString tdbengine::ConditionText(const QString& fieldName, const QString& value) {
  return fieldName + QLatin1Char('=') + platform::sqlQuote(value);
}

// Because conditionsOf drops empty values, each empty value widens the delete: values "5" and ""
// restrict it by the first field alone.
QString tdbengine::DeleteText(const QString& tablePath, const QStringList& fieldNames,
                              const QStringList& values) {
  // With no non-empty value the text ends in " WHERE ", which the SQL layer
  // rejects: a delete without condition never empties the table.
  return QStringLiteral("DELETE FROM ") + platform::sqlQuote(tablePath) + QStringLiteral(" WHERE ") +
         conditionsOf(fieldNames, values).join(QStringLiteral(" AND "));
}

// ---- Table objects and counts
// -------------------------------------------------

platform::Table* tdbengine::CreateTableObject(const QString& tablePath) {
  // A missing file gives null, so callers must test the result. The table is handed over unopened.
  if (!files::fileExists(tablePath)) return nullptr;
  return new platform::Table(tablePath, OwnerForm);
}

int tdbengine::RecordCount(const QString& tablePath) {
  // -1 tells a missing table from an empty one, which gives 0.
  if (!files::fileExists(tablePath)) return -1;
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  return table.recordCount();
}

bool tdbengine::IsFirstRecordFieldFilled(const QString& tablePath, const QString& fieldName) {
  if (!files::fileExists(tablePath)) return false;
  platform::Table table(tablePath);
  table.open();
  table.first();
  const platform::Field* field = table.fieldByName(fieldName);
  // The end test comes first, so the field's value is not read when the table has no rows.
  return !table.eof() && !field->asString().isEmpty();
}

// ---- Selects and rebuilt tables
// -------------------------------------------------

void tdbengine::SortTable(const QString& templatePath, const QString& tablePath,
                          const QStringList& sortFields, const QStringList& conditions) {
  // With conditions this does more than sort: rows that fail them are absent from the result and
  // so are lost from the table.
  if (!files::fileExists(tablePath)) return;
  platform::Query query;
  query.setSql(SelectText(tablePath, sortFields, conditions));
  query.open(); // the result is read whole, so the table may be replaced below
  CopyQueryToTable(query, templatePath, tablePath);
}

void tdbengine::OpenQuery(platform::Query& query, const QString& tablePath, const QStringList& sortFields,
                          const QStringList& conditions) {
  // A missing table leaves the query untouched; a fresh query then stays inactive, and
  // CopyQueryToTable does nothing with it.
  if (!files::fileExists(tablePath)) return;
  query.close();
  query.setSql(SelectText(tablePath, sortFields, conditions));
  query.open();
}

// Builds the target anew from the template, passing each row through RecordBuffer. The commit is
// reached only after the last row, so an error on the way skips it.
void tdbengine::CopyQueryToTable(platform::DataSet& dataset, const QString& templatePath,
                                 const QString& targetPath) {
  if (!dataset.active()) return;
  tablefiles::RebuiltTable rebuilt(templatePath, targetPath);
  platform::Table& table = rebuilt.table();
  dataset.first();
  while (!dataset.eof()) {
    ReadRecord(dataset);
    table.append();
    WriteRecord(table);
    dataset.next();
  }
  rebuilt.commit();
}

// Replaces the buffer with the current row as "name=value" lines. The buffer belongs to the engine
// and holds one row, so each WriteRecord must follow its own ReadRecord before another read.
void tdbengine::ReadRecord(platform::DataSet& dataset) {
  RecordBuffer.clear();
  for (int i = 0; i < dataset.fieldCount(); ++i) {
    const platform::Field* field = dataset.field(i);
    RecordBuffer << field->name() + QLatin1Char('=') + field->asString();
  }
}

void tdbengine::WriteRecord(platform::DataSet& dataset) {
  // A row just appended is filled as it is; otherwise the current row is put into edit state and
  // overwritten.
  if (dataset.state() != platform::DataSetState::Edit && dataset.state() != platform::DataSetState::Insert)
    dataset.edit();
  for (const QString& line : RecordBuffer) {
    // Split at the first "=", so a value may hold the sign itself: "NOTE=a=b" gives the field NOTE
    // and the value "a=b".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString name = line.left(eq);
    platform::Field* field = dataset.findField(name);
    // Fields are matched by name, not position, so the two tables may differ in structure: a field
    // the target lacks is skipped. The names must also agree exactly, whatever findField accepts.
    if (field && field->name() == name) field->setAsString(line.mid(eq + 1));
  }
  dataset.post();
}

// Two lists borrow the template of another: mlist.dbf uses plist.dbf and dlist.dbf uses ulist.dbf.
// Other names keep their own; the comparison is case-sensitive.
QString tdbengine::SelectTemplateFor(const QString& sourceFileName) const {
  QString name = sourceFileName;
  if (name == QLatin1String("mlist.dbf")) name = QStringLiteral("plist.dbf");
  if (name == QLatin1String("dlist.dbf")) name = QStringLiteral("ulist.dbf");
  return PathOf(QStringLiteral("c"), name);
}

bool tdbengine::SelectToTable(const QString& sourcePath, const QString& targetPath,
                              const QStringList& fieldNames, const QStringList& values) {
  // Without a backslash lastIndexOf gives -1, so mid(0) keeps the whole path as the name.
  const QString sourceName = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('\\')) + 1);
  return SelectToTableFrom(SelectTemplateFor(sourceName), sourcePath, targetPath, fieldNames, values);
}

bool tdbengine::SelectToTableFrom(const QString& templatePath, const QString& sourcePath,
                                  const QString& targetPath, const QStringList& fieldNames,
                                  const QStringList& values) {
  // The values and the template are checked before any file is created or replaced.
  const QStringList conditions = conditionsOf(fieldNames, values);
  requireTemplate(templatePath);
  // A missing source is first created from the template, so the select has a table to open and the
  // target is still rebuilt.
  if (!files::fileExists(sourcePath)) copyTemplateFiles(templatePath, sourcePath);
  platform::Query query;
  OpenQuery(query, sourcePath, QStringList(), conditions);
  CopyQueryToTable(query, templatePath, targetPath);
  return files::fileExists(targetPath);
}

// ---- Row copies and edits
// --------------------------------------------------------

bool tdbengine::AppendTable(const QString& sourcePath, const QString& targetPath) {
  // Rows are added after those the target already has. Both tables must exist beforehand, since no
  // template is used here.
  platform::Table source(sourcePath);
  platform::Table target(targetPath);
  source.open();
  target.open();
  source.first();
  target.last();
  while (!source.eof()) {
    ReadRecord(source);
    target.append();
    WriteRecord(target);
    source.next();
  }
  return files::fileExists(targetPath);
}

// Here an empty value is written and clears the field, unlike in the selects and deletes, where it
// is ignored.
bool tdbengine::SetFieldsAll(const QString& tablePath, const QStringList& fieldNames,
                             const QStringList& values) {
  requireValues(fieldNames, values);
  platform::Table table(tablePath);
  table.open();
  table.first();
  while (!table.eof()) {
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
      // Each field is posted on its own, so an error at a later field leaves the earlier ones of
      // that row stored.
      table.edit();
      table.fieldByName(fieldNames[i])->setAsString(values[i]);
      table.post();
    }
    table.next();
  }
  return files::fileExists(tablePath);
}

bool tdbengine::DeleteWhere(const QString& tablePath, const QStringList& fieldNames,
                            const QStringList& values) {
  platform::Query query;
  query.setSql(DeleteText(tablePath, fieldNames, values));
  query.execSql();
  // True says that the table file exists, not that any row matched.
  return files::fileExists(tablePath);
}
