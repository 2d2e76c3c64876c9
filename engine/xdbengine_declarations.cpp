// Declaration copies: a person's rows of the declaration tables copied into
// the temporary folder and merged back, matched by exact key fields.
#include "engine/xdbengine.h"

#include "engine/tablefiles.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <memory>
#include <vector>

namespace files = platform::files;

namespace {

// Kept out of DeclarationKinds because it has no tag and no edit table: the preparing and the
// merging each handle it by a separate step, and its copy in "t" keeps its own name, without the
// "g" prefix.
const QString kTincome = QStringLiteral("tincome.dbf");

// Guards both entry points before a file is touched. One filled value is enough, so {"", "5"}
// passes for two fields; values beyond the number of fields are ignored.
void requireKey(const QStringList& keyFields, const QStringList& keyValues) {
  // The later loops index keyValues by the position of the field, so a shorter list would be read
  // past its end. An empty field list would make isPersonRow match every row.
  if (keyFields.isEmpty() || keyValues.size() < keyFields.size())
    throw platform::Error(QStringLiteral("Не заданы значения ключевых полей персоны (%1)")
                              .arg(keyFields.join(QStringLiteral(", "))));
  for (qsizetype i = 0; i < keyFields.size(); ++i)
    if (!keyValues[i].isEmpty()) return;
  // An all-blank key would match the rows whose key fields are blank, and a merge would replace
  // those.
  throw platform::Error(
      QStringLiteral("Ключевые поля персоны (%1) не заполнены").arg(keyFields.join(QStringLiteral(", "))));
}

// The key fields of the table, looked up once (a missing one throws naming
// the table).
std::vector<platform::Field*> keyFieldsOf(platform::DataSet& table, const QString& tablePath,
                                          const QStringList& keyFields) {
  // The order of keyFields is kept, since isPersonRow pairs fields and values by index. The
  // pointers belong to the open table and read its current row, so one lookup serves the whole
  // scan.
  std::vector<platform::Field*> fields;
  for (const QString& name : keyFields) {
    platform::Field* field = table.findField(name);
    if (!field) throw platform::Error(QStringLiteral("В таблице %1 нет поля %2").arg(tablePath, name));
    fields.push_back(field);
  }
  return fields;
}

// Compares as text, case included, and every field must match: one differing value makes it
// another person's row.
bool isPersonRow(const std::vector<platform::Field*>& fields, const QStringList& keyValues) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i]->asString() != keyValues[qsizetype(i)]) return false;
  return true;
}

// Appends the current row of the source to the target, field by field by
// name; with stamp the key fields then take the key values.
void appendRow(platform::DataSet& source, platform::DataSet& target, const QStringList* keyFields = nullptr,
               const QStringList* keyValues = nullptr) {
  target.append();
  for (int i = 0; i < source.fieldCount(); ++i) {
    const platform::Field* from = source.field(i);
    // A field the target lacks is skipped silently, and values travel as text.
    if (platform::Field* to = target.findField(from->name())) to->setAsString(from->asString());
  }
  // Stamping comes after the copying, so the given key overrides whatever the source row held, and
  // before the post that stores the row.
  if (keyFields)
    for (qsizetype i = 0; i < keyFields->size(); ++i)
      target.fieldByName(keyFields->at(i))->setAsString(keyValues->at(i));
  target.post();
}

// The rows of the source (when it exists) that do or do not belong to the
// person, appended to the target.
void appendRows(const QString& sourcePath, platform::DataSet& target, const QStringList& keyFields,
                const QStringList& keyValues, bool person) {
  // A missing source counts as an empty one, so a table that does not exist yet simply adds no
  // rows.
  if (!files::fileExists(sourcePath)) return;
  platform::Table source(sourcePath);
  source.setReadOnly(true);
  source.open();
  const auto fields = keyFieldsOf(source, sourcePath, keyFields);
  for (source.first(); !source.eof(); source.next())
    if (isPersonRow(fields, keyValues) == person) appendRow(source, target);
}

// The person's copy of one table, rebuilt from its clean template.
void selectPersonRows(const QString& templatePath, const QString& actualPath, const QString& copyPath,
                      const QStringList& keyFields, const QStringList& keyValues) {
  tablefiles::RebuiltTable copy(templatePath, copyPath);
  // An exception here skips the commit below.
  appendRows(actualPath, copy.table(), keyFields, keyValues, true);
  copy.commit();
}

} // namespace

// The order here is the order of the lines PrepareDeclarationCopies returns. A new kind also needs
// its tag in the list inside DetailTableLines, or its lines are left out there.
const QList<tdbengine::DeclarationKind>& tdbengine::DeclarationKinds() {
  static const QList<DeclarationKind> kinds = {
      {QStringLiteral("it"), QStringLiteral("income.dbf")},
      {QStringLiteral("pt"), QStringLiteral("property.dbf")},
      {QStringLiteral("ct"), QStringLiteral("carz.dbf")},
      {QStringLiteral("at"), QStringLiteral("account.dbf")},
      {QStringLiteral("st"), QStringLiteral("stock.dbf")},
      {QStringLiteral("opt"), QStringLiteral("opaper.dbf")},
      {QStringLiteral("ut"), QStringLiteral("usage.dbf")},
      {QStringLiteral("ot"), QStringLiteral("obeez.dbf")},
      {QStringLiteral("ppot"), QStringLiteral("ppowners.dbf")},
      {QStringLiteral("cpot"), QStringLiteral("cpowners.dbf")},
  };
  return kinds;
}

// Each kind gets two tables in "t": an edit table fresh from the template, and a "g" copy with the
// person's rows. For "it" the lines are ">it=" with the path of income.dbf and ">itg=" with that
// of gincome.dbf.
QStringList tdbengine::PrepareDeclarationCopies(const QStringList& keyFields, const QStringList& keyValues) {
  requireKey(keyFields, keyValues);
  const QString t = QStringLiteral("t");
  QStringList lines;
  for (const DeclarationKind& kind : DeclarationKinds()) {
    const QString templatePath = PathOf(QStringLiteral("c"), kind.table);
    const QString editPath = PathOf(t, kind.table);
    const QString gridPath = PathOf(t, QStringLiteral("g") + kind.table);
    tablefiles::removeTableFiles(editPath);
    tablefiles::copyTemplateFiles(templatePath, editPath);
    selectPersonRows(templatePath, PathOf(QStringLiteral("a"), kind.table), gridPath, keyFields, keyValues);
    lines << QStringLiteral(">%1=%2").arg(kind.tag, editPath);
    lines << QStringLiteral(">%1g=%2").arg(kind.tag, gridPath);
  }
  selectPersonRows(PathOf(QStringLiteral("c"), kTincome), PathOf(QStringLiteral("a"), kTincome),
                   PathOf(t, kTincome), keyFields, keyValues);
  return lines;
}

// Builds the same lines as PrepareDeclarationCopies without touching the tables, so the copies
// must have been prepared before the paths are opened.
QStringList tdbengine::DetailTableLines() const {
  // The openers name obligations before usage; the kinds keep the tab order.
  static const char* const order[] = {"it", "pt", "ct", "at", "st", "opt", "ot", "ut", "ppot", "cpot"};
  QStringList lines;
  for (const char* tag : order)
    for (const DeclarationKind& kind : DeclarationKinds())
      if (kind.tag == QLatin1String(tag)) {
        lines << QStringLiteral(">%1=%2").arg(kind.tag, PathOf(QStringLiteral("t"), kind.table));
        lines << QStringLiteral(">%1g=%2").arg(kind.tag,
                                               PathOf(QStringLiteral("t"), QStringLiteral("g") + kind.table));
      }
  return lines;
}

// Replaces the person's rows as a set: other people's rows come first, then every row of the copy,
// stamped with the key. With 5 actual rows, 2 of them the person's, and 3 in the copy, the result
// has 3 + 3 = 6. A row deleted from the copy thus disappears from the actual table.
void tdbengine::MergeDeclarationCopies(const QStringList& keyFields, const QStringList& keyValues) {
  requireKey(keyFields, keyValues);
  struct Merge {
    QString table;
    QString copy;
  };
  QList<Merge> merges;
  for (const DeclarationKind& kind : DeclarationKinds())
    merges.append({kind.table, PathOf(QStringLiteral("t"), QStringLiteral("g") + kind.table)});
  merges.append({kTincome, PathOf(QStringLiteral("t"), kTincome)});

  // Every table is rebuilt aside, then all are put in place as one step: a
  // copy that is missing or damaged, or a crash at any point, leaves all
  // eleven tables as they were or all merged.
  std::vector<std::unique_ptr<tablefiles::RebuiltTable>> rebuilt;
  for (const Merge& merge : merges) {
    // Unlike a missing actual table, a missing copy must stop the merge: taken as empty, it would
    // erase the person's rows.
    if (!files::fileExists(merge.copy))
      throw platform::Error(QStringLiteral("Не найдена копия таблицы %1").arg(merge.copy));
    const QString actualPath = PathOf(QStringLiteral("a"), merge.table);
    auto table =
        std::make_unique<tablefiles::RebuiltTable>(PathOf(QStringLiteral("c"), merge.table), actualPath);
    appendRows(actualPath, table->table(), keyFields, keyValues, false);
    platform::Table copy(merge.copy);
    copy.setReadOnly(true);
    copy.open();
    // Called only for its exception; the result is not needed. Without it, appendRow would skip a
    // missing key field and stamp the rows as if the copy were sound.
    keyFieldsOf(copy, merge.copy, keyFields);
    for (copy.first(); !copy.eof(); copy.next())
      appendRow(copy, table->table(), &keyFields, &keyValues);
    // Held uncommitted until the loop ends, so an error in a later table comes before any commit.
    rebuilt.push_back(std::move(table));
  }
  // Borrowed pointers: rebuilt keeps ownership and must outlive the commit.
  std::vector<tablefiles::RebuiltTable*> group;
  for (auto& table : rebuilt)
    group.push_back(table.get());
  tablefiles::commitTogether(group);
}

// Turns a failed merge into a message box and a result, so that the caller can offer the form
// again.
bool tdbengine::MergeDeclarationCopiesOrSay(const QStringList& keyFields, const QStringList& keyValues) {
  return tablefiles::saveTables([&] { MergeDeclarationCopies(keyFields, keyValues); },
                                [](const platform::Error& e) {
                                  platform::dialogs().message(
                                      QStringLiteral("Сведения о доходах и имуществе не сохранены: ") +
                                          e.message(),
                                      platform::kListsCaption);
                                });
}

// A failed merge calls savedForm again; the merge only reads the copies in "t", so the entered
// rows are still there. False means that savedForm returned false, with nothing merged; the number
// of attempts has no limit.
bool tdbengine::EditDeclarationUntilMerged(const QStringList& keyFields, const QStringList& keyValues,
                                           const std::function<bool()>& savedForm) {
  while (savedForm())
    if (MergeDeclarationCopiesOrSay(keyFields, keyValues)) return true;
  return false;
}
