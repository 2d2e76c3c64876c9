/*
 * Gathers one person's declaration rows for the personal-data form: the table files are checked
 * and completed first, then the engine fills the temporary copies and gives their tag lines.
 */
#include "lists/personrows.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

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
  // A second pass, so that a missing template has thrown before the first actual table is created.
  for (const QString& table : PersonRowTables())
    if (!platform::files::fileExists(engine.PathOf(actual, table)))
      tablefiles::copyTemplateFiles(engine.PathOf(clean, table), engine.PathOf(actual, table));

  // Runs after both passes, when each listed table has its files.
  engine.PrepareDeclarationCopies({QStringLiteral("PERSONCODE")}, {personCode});
  return engine.DetailTableLines();
}
