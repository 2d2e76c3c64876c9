#include "lists/personrows.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace {

// The tags in the order the list editor names them to the form.
const QStringList& listEditorTags() {
  static const QStringList tags = {"it", "pt", "ct", "at", "st", "opt", "ot", "ut", "ppot", "cpot"};
  return tags;
}

// The line of a tag among the engine's lines (">tag=" never takes ">tagg=").
QString lineOf(const QStringList& lines, const QString& tag) {
  const QString head = QLatin1Char('>') + tag + QLatin1Char('=');
  for (const QString& line : lines)
    if (line.startsWith(head)) return line;
  return {};
}

} // namespace

const QStringList& PersonRowTables() {
  static const QStringList tables = {"tincome.dbf", "income.dbf",   "property.dbf", "carz.dbf",
                                     "account.dbf", "stock.dbf",    "opaper.dbf",   "usage.dbf",
                                     "obeez.dbf",   "ppowners.dbf", "cpowners.dbf"};
  return tables;
}

QStringList ExtractPersonRows(tdbengine& engine, const QString& personCode) {
  if (personCode.isEmpty()) throw platform::Error(QStringLiteral("Не задан код персоны"));
  const QString clean = QStringLiteral("c");
  const QString actual = QStringLiteral("a");
  for (const QString& table : PersonRowTables())
    tablefiles::requireTemplate(engine.PathOf(clean, table));
  for (const QString& table : PersonRowTables())
    if (!platform::files::fileExists(engine.PathOf(actual, table)))
      tablefiles::copyTemplateFiles(engine.PathOf(clean, table), engine.PathOf(actual, table));

  const QStringList lines = engine.PrepareDeclarationCopies({QStringLiteral("PERSONCODE")}, {personCode});
  QStringList ordered;
  for (const QString& tag : listEditorTags())
    ordered << lineOf(lines, tag) << lineOf(lines, tag + QLatin1Char('g'));
  return ordered;
}
