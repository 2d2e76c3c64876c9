/*
 * Changes the text of one field throughout a table and returns report lines for the rows whose new
 * text had to be cut. The three public repairs differ only in the field, the rows they accept and
 * a function from old text to new; repairRows opens the table, walks it and applies them. The
 * needed fields are checked before the first edit, so a table of another structure is refused
 * untouched. The caller gets the path from ChooseRepairTable and must stop when it is empty.
 */
#include "mainwindow/repair.h"

#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// These fields identify a person in the report. They are required even when no row ends up cut,
// because reportLines uses them without checking that they exist.
const QStringList kPersonFields = {QStringLiteral("RGNUM"),     QStringLiteral("LNUM"),
                                   QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"),
                                   QStringLiteral("MID_NAME"),  QStringLiteral("DATE_BIRTH")};

// The new text of a row's field from its old text, or nothing to leave the
// row as it is.
using Change = std::function<std::optional<QString>(const QString& old)>;
using RowFilter = std::function<bool(const platform::Table&)>;

// A memo field has no fixed width, so only kRepairTextLimit bounds it; other fields take the
// smaller of that limit and their own size.
int limitOf(const platform::Field& field) {
  if (field.type() == platform::FieldType::Memo) return kRepairTextLimit;
  return std::min(kRepairTextLimit, field.size());
}

// Reads the table's current row, so it must be called before the walk moves on. The old value is
// given whole, which lets the operator re-enter by hand what the cut removed.
QStringList reportLines(const platform::Table& table, const QString& old) {
  const auto text = [&table](const char* name) {
    return table.fieldByName(QString::fromLatin1(name))->asString();
  };
  return {QStringLiteral("Рег. гр.: ") + text("RGNUM") + QStringLiteral(", № в гр.: ") + text("LNUM") +
              QStringLiteral(", ") + text("LAST_NAME") + u' ' + text("FIRST_NAME") + u' ' + text("MID_NAME") +
              QStringLiteral(", ") + text("DATE_BIRTH"),
          QStringLiteral("Старое значение поля: ") + old};
}

QStringList repairRows(const QString& tablePath, const QString& fieldName, const QStringList& otherFields,
                       const RowFilter& applies, const Change& change) {
  platform::Table table(tablePath);
  table.open();
  for (const QString& name : QStringList(fieldName) + otherFields + kPersonFields)
    if (!table.findField(name))
      throw platform::Error(QStringLiteral("В таблице %1 нет поля %2").arg(tablePath, name));

  platform::Field* field = table.fieldByName(fieldName);
  const int limit = limitOf(*field);
  QStringList report;
  for (table.first(); !table.eof(); table.next()) {
    if (!applies(table)) continue;
    const QString old = field->asString();
    std::optional<QString> next = change(old);
    // No value means the row is left alone: it is neither edited nor posted.
    if (!next) continue;
    // Example with a limit of 10: prefixing "xyz" to "abcdef" gives "xyz, abcdef", 11 characters,
    // which is reported and stored as "xyz, abcde".
    if (next->size() > limit) {
      report << reportLines(table, old);
      next->truncate(limit);
    }
    table.edit();
    field->setAsString(*next);
    table.post();
  }
  table.close();
  return report;
}

bool isMember(const platform::Table& table) {
  return table.fieldByName(QStringLiteral("PMEMBER"))->asString() == QLatin1String("1");
}

} // namespace

QStringList PrefixMemberInfo(const QString& tablePath, const QString& text) {
  return repairRows(tablePath, QStringLiteral("UINFO"), {QStringLiteral("PMEMBER")}, isMember,
                    [&text](const QString& old) -> std::optional<QString> {
                      // The separator is added only when there is old text, so an empty field does
                      // not end in a stray comma.
                      return old.isEmpty() ? text : text + QStringLiteral(", ") + old;
                    });
}

QStringList AppendToPosition(const QString& tablePath, const QString& text) {
  return repairRows(
      tablePath, QStringLiteral("DPOS"), {}, [](const platform::Table&) { return true; },
      [&text](const QString& old) -> std::optional<QString> {
        // An empty position stays empty, and a row that already contains the text is not given it
        // again. An empty text changes no row, since every string contains it.
        if (old.isEmpty() || old.contains(text)) return std::nullopt;
        return old + u' ' + text;
      });
}

QStringList ReplaceInMemberInfo(const QString& tablePath, const QString& find, const QString& replacement) {
  // An empty search text would match at position 0 of every value and put the replacement in front
  // of it, so the repair ends before the table is opened.
  if (find.isEmpty()) return {};
  return repairRows(tablePath, QStringLiteral("UINFO"), {QStringLiteral("PMEMBER")}, isMember,
                    [&find, &replacement](const QString& old) -> std::optional<QString> {
                      // An empty field takes the replacement although the search text was not
                      // found in it.
                      if (old.isEmpty()) return replacement;
                      const qsizetype at = old.indexOf(find);
                      if (at < 0) return std::nullopt;
                      // Only the first occurrence is replaced: with "a" to "c", the value "a, b,
                      // a" becomes "c, b, a".
                      return old.left(at) + replacement + old.mid(at + find.size());
                    });
}

QString ChooseRepairTable() {
  const std::optional<QString> path =
      platform::dialogs().openFile(QStringLiteral("Открыть"), QString(), QStringLiteral("Таблицы (*.dbf)"));
  if (!path || !platform::files::fileExists(*path)) return QString();
  return *path;
}
