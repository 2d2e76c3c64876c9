/*
 * Handles a person as four texts in the fixed order of PersonKeyFields, which RowIdentity produces
 * and the index lookup reads by position. An identity change takes two steps:
 * DeclarationTablesToRename opens and checks the tables, then RenamePersonInTables works through
 * the paths it gave, so in that order a bad table is found before the first one is renamed.
 */
#include "tableeditor/persondata.h"

#include "engine/personindex.h"
#include "engine/xdbengine.h"
#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

const QStringList& PersonKeyFields() {
  static const QStringList fields = {QStringLiteral("LAST_NAME"), QStringLiteral("FIRST_NAME"),
                                     QStringLiteral("MID_NAME"), QStringLiteral("DATE_BIRTH")};
  return fields;
}

QStringList RowIdentity(const platform::DataSet& row) {
  QStringList identity;
  for (const QString& field : PersonKeyFields())
    identity << row.fieldByName(field)->asString();
  return identity;
}

QList<PersonFormKind> PersonFormKindsFor(const QString& tableName) {
  QList<PersonFormKind> kinds;
  // For example, "kdlist.dbf" gets the representatives' form because it contains "dlist".
  auto has = [&](const char* part) { return tableName.contains(QLatin1String(part)); };
  if (has("plist")) kinds << PersonFormKind::Candidate;
  if (has("mlist")) kinds << PersonFormKind::DistrictCandidate;
  for (const char* part : {"ulist", "dlist", "reflist"})
    if (has(part)) kinds << PersonFormKind::RepresentativeOrOther;
  return kinds;
}

bool PersonListedInIndex(const QString& indexPath, const QString& section, const QStringList& identity) {
  const platform::IniFile index(indexPath);
  // value() gives an empty text for a missing position, so a short identity does not read out of
  // range.
  const PersonIdentity person{identity.value(0), identity.value(1), identity.value(2), identity.value(3)};
  return index.readInteger(section, PersonDisplayName(person), 0) == 1;
}

QStringList DeclarationTablesToRename(tdbengine& engine) {
  QStringList tables = {QStringLiteral("income.dbf"), QStringLiteral("property.dbf"),
                        QStringLiteral("carz.dbf"),   QStringLiteral("stock.dbf"),
                        QStringLiteral("opaper.dbf"), QStringLiteral("account.dbf")};
  // Tables already among the first six are skipped, so none is renamed twice and the six keep
  // their place in front.
  for (const QString& table : tdbengine::DeclarationTables())
    if (!tables.contains(table)) tables << table;
  QStringList paths;
  for (const QString& table : tables) {
    const QString path = engine.PathOf(QStringLiteral("a"), table);
    // A missing table is no error; it is just left out of the result.
    if (!platform::files::fileExists(path)) continue;
    platform::Table check(path);
    check.setReadOnly(true);
    check.open();
    for (const QString& field : PersonKeyFields())
      if (!check.findField(field))
        throw platform::Error(QStringLiteral("В таблице %1 нет поля %2").arg(path, field));
    paths << path;
  }
  return paths;
}

// An exception from one table ends the loop, with the tables before it already renamed.
void RenamePersonInTables(const QStringList& tablePaths, const QStringList& oldIdentity,
                          const QStringList& newIdentity) {
  for (const QString& path : tablePaths)
    RenamePersonByName(path, oldIdentity, newIdentity);
}
