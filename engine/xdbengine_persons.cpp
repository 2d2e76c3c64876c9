// Person row deletion: the declaration rows of persons removed from a list.
#include "engine/xdbengine.h"

#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace {

// Deletes every row of the table for which matches() holds; a missing table
// is skipped.
template <typename Match> void deleteRows(const QString& tablePath, Match matches) {
  if (!platform::files::fileExists(tablePath)) return;
  platform::Table table(tablePath);
  table.open();
  table.first();
  while (!table.eof()) {
    if (matches(table))
      table.deleteRecord(); // moves on to the following row
    else
      table.next();
  }
}

} // namespace

// The list is built once, on the first call, and every caller shares it by reference.
// ApplyPendingDeletions goes through it in this order.
const QStringList& tdbengine::DeclarationTables() {
  static const QStringList tables = {
      QStringLiteral("tincome.dbf"),  QStringLiteral("income.dbf"), QStringLiteral("account.dbf"),
      QStringLiteral("property.dbf"), QStringLiteral("carz.dbf"),   QStringLiteral("ppowners.dbf"),
      QStringLiteral("cpowners.dbf"), QStringLiteral("obeez.dbf"),  QStringLiteral("opaper.dbf"),
      QStringLiteral("stock.dbf"),    QStringLiteral("usage.dbf"),
  };
  return tables;
}

// Each section of delete.ini stands for one person, whose rows are removed from all the
// declaration tables in the "a" area. Without the file there is nothing to do.
void tdbengine::ApplyPendingDeletions() {
  const QString iniPath = PathOf(QStringLiteral("l"), QStringLiteral("delete.ini"));
  if (!platform::files::fileExists(iniPath)) return;
  platform::IniFile ini(iniPath);
  for (const QString& section : ini.readSections()) {
    QStringList identity;
    // The identity is held in the names of the keys, not in their values; the first two characters
    // of a name are dropped, so a key "1_Abc" gives "Abc".
    for (const QString& key : ini.readSection(section))
      identity << key.mid(2);
    // Thrown before this person's rows are touched. Sections handled earlier are already applied
    // and erased; this one and those after it stay in the file.
    if (identity.size() < 4)
      throw platform::Error(QStringLiteral("В файле %1 раздел [%2] не содержит фамилии, имени, "
                                           "отчества и даты рождения")
                                .arg(iniPath, section));
    identity = identity.mid(0, 4);
    for (const QString& table : DeclarationTables())
      DeletePersonRows(QStringLiteral("a"), table, identity);
    if (Journal)
      Journal->WriteAction(ActionCode::PersonRowsDeleted, identity.join(QLatin1Char(' ')), OperatorName);
    // Erased last, so a run that throws partway keeps the section for the next run; repeating it
    // is harmless, as rows already deleted match nothing.
    ini.eraseSection(section);
  }
}

// The identity must follow the order of the fields below. All four are compared as exact text, the
// birth date included, so it has to be spelled as asString() gives it.
void tdbengine::DeletePersonRows(const QString& kind, const QString& tableName, const QStringList& identity) {
  static const char* const fields[] = {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"};
  deleteRows(PathOf(kind, tableName), [&](platform::DataSet& table) {
    for (int i = 0; i < 4; ++i)
      if (table.fieldByName(QLatin1String(fields[i]))->asString() != identity.value(i)) return false;
    return true;
  });
}

// Codes are compared as text, not as numbers: "7" does not match "07".
void tdbengine::DeleteByPersonCode(const QString& kind, const QString& tableName, const QString& personCode) {
  deleteRows(PathOf(kind, tableName), [&](platform::DataSet& table) {
    return table.fieldByName(QStringLiteral("PERSONCODE"))->asString() == personCode;
  });
}
