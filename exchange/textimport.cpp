/*
 * Turns a '#'-separated text file into a table in two passes. ImportHashText first reads and
 * splits every line into memory, where a short line ends the import before any table is touched;
 * then it appends the records to a rebuilt table and commits that at the end. The layouts tie both
 * passes together: their length is the least number of fields a line needs, and their order
 * decides which value goes to which table field.
 */
#include "exchange/textimport.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/textfile.h"

namespace exchange {

namespace {

struct TextRecord {
  int lineNumber;
  QStringList fields;
};

void appendRecord(const QStringList& layout, const QStringList& fields, platform::Table& table) {
  table.append();
  // The layout drives the loop, so surplus values are ignored and a missing one is written as
  // empty text.
  for (int k = 0; k < layout.size(); ++k)
    table.fieldByName(layout[k])->setAsString(fields.value(k));
  table.post();
}

} // namespace

QStringList SplitHashLine(const QString& line) {
  // Without this check split() would give one empty field instead of none.
  if (line.isEmpty()) return {};
  return line.split(QLatin1Char('#'));
}

const QStringList& RepresentativeLayout() {
  static const QStringList layout{"LNUM",  "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH",
                                  "PCODE", "PTYPE",     "JPLACE",     "JPOS",     "INDEX",
                                  "SCODE", "TOWN",      "STREET",     "TELEFAX"};
  return layout;
}

const QStringList& TrustedPersonLayout() {
  // These names all occur in the representatives' layout too, which adds PCODE and PTYPE; that
  // lets both kinds be built from one template.
  static const QStringList layout{"LNUM", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH", "JPLACE",
                                  "JPOS", "INDEX",     "SCODE",      "TOWN",     "STREET",     "TELEFAX"};
  return layout;
}

void AppendRepresentativeRecord(const QStringList& fields, platform::Table& table) {
  appendRecord(RepresentativeLayout(), fields, table);
}

void AppendTrustedPersonRecord(const QStringList& fields, platform::Table& table) {
  appendRecord(TrustedPersonLayout(), fields, table);
}

bool ImportHashText(tdbengine& engine, const QString& textPath, HashTextKind kind, const QString& tableName) {
  const bool representatives = kind == HashTextKind::Representatives;
  const QStringList& layout = representatives ? RepresentativeLayout() : TrustedPersonLayout();
  QList<TextRecord> records;
  try {
    platform::TextFileReader reader(textPath);
    if (!reader.open()) {
      platform::tell(
          QStringLiteral("Файл %1 не удалось прочитать. Таблица %2 не изменена.").arg(textPath, tableName),
          platform::Icon::Error);
      return false;
    }
    QString line;
    int number = 0;
    while (reader.readLine(line)) {
      // Counted before blank lines are passed over, so the number matches the line's place in the
      // file.
      ++number;
      if (line.trimmed().isEmpty()) continue;
      const QStringList fields = SplitHashLine(line);
      // A line of 14 fields needs at least 13 '#' signs, one of 12 at least 11; empty fields
      // count.
      if (fields.size() < layout.size()) {
        platform::tell(
            QStringLiteral("Строка %1 файла %2 содержит %3 полей вместо %4. Таблица %5 не изменена.")
                .arg(number)
                .arg(textPath)
                .arg(fields.size())
                .arg(layout.size())
                .arg(tableName),
            platform::Icon::Error);
        return false;
      }
      records << TextRecord{number, fields};
    }
  } catch (const platform::Error& error) {
    platform::tell(error.message() + QStringLiteral(". Таблица %1 не изменена.").arg(tableName),
                   platform::Icon::Error);
    return false;
  }

  const QString target = engine.PathOf(QStringLiteral("a"), tableName);
  int current = 0;
  try {
    tablefiles::RebuiltTable table(engine.PathOf(QStringLiteral("c"), QStringLiteral("ulist.dbf")), target);
    platform::Table& rows = table.table();
    for (const TextRecord& record : records) {
      current = record.lineNumber;
      if (representatives)
        AppendRepresentativeRecord(record.fields, rows);
      else
        AppendTrustedPersonRecord(record.fields, rows);
    }
    // The records are all written, so a failing commit belongs to no line; zero keeps the last
    // line's number out of the error box.
    current = 0;
    table.commit();
  } catch (const platform::Error& error) {
    const QString where =
        current > 0 ? QStringLiteral("Строка %1 файла %2: ").arg(current).arg(textPath) : QString();
    platform::tell(where + error.message() + QStringLiteral(". Таблица %1 не изменена.").arg(tableName),
                   platform::Icon::Error);
    return false;
  }
  return true;
}

} // namespace exchange
