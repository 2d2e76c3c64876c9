/*
 * Rebuilds the two reference tables, territories and authorities, from an external database. Each
 * table starts as an empty template in a side folder, is filled there row by row, and is then
 * copied over its target, so a failed connection or selection leaves that target as it was.
 * Territories are finished before authorities are selected. Failures the code detects are shown in
 * a box, and the side folder is removed when the build returns.
 */
#include "plugin/signrefs.h"

#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/externaldb.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "plugin/signreport.h"

#include <QStringList>
#include <memory>

namespace tablard {

namespace {

// The tables are filled here and copied over the targets when complete.
QString asideFolder() {
  return ReferenceTargetFolder() + QStringLiteral("~build\\");
}

// The entries of fields serve as column list, parameter names and keys into the selected row, so
// they must keep the order of columns and match the aliases in the selection.
struct Table {
  QString name;    // "CLSign.dbf"
  QString columns; // "(VRN, VRNPREV, NAME1, KATERUR) "
  QStringList fields;
  QString failure; // the box for each row that could not be written
};

// Built on the first call and shared afterwards, so callers may keep the reference or its address,
// as removeAside does.
const Table& territories() {
  static const Table table{
      QStringLiteral("CLSign.dbf"),
      QStringLiteral("(VRN, VRNPREV, NAME1, KATERUR) "),
      {QStringLiteral("VRN"), QStringLiteral("VRNPREV"), QStringLiteral("NAME1"), QStringLiteral("KATERUR")},
      QStringLiteral("Ошибка переноса территории")};
  return table;
}

const Table& authorities() {
  static const Table table{QStringLiteral("DolgSign.dbf"),
                           QStringLiteral("(VRNTER, NAME, VID) "),
                           {QStringLiteral("VRNTER"), QStringLiteral("NAME"), QStringLiteral("VID")},
                           QStringLiteral("Ошибка переноса органа власти")};
  return table;
}

// Starts the aside table from its empty template; false after a box.
bool startAside(const Table& table) {
  const QString from = platform::programDir() + QStringLiteral("clean\\") + table.name;
  if (QString why; !platform::files::copyFile(from, asideFolder() + table.name, &why)) {
    SignMessage(QStringLiteral("Не удалось скопировать пустой справочник ") + from + QStringLiteral(" (") +
                why + QStringLiteral("): справочники не построены."));
    return false;
  }
  return true;
}

// Writes the rows into the aside table, values bound; each row that fails is
// told in a box of its own and the rest still go in.
void fill(const Table& table, const QList<platform::ExternalRow>& rows) {
  // For the territories this gives ":VRN, :VRNPREV, :NAME1, :KATERUR", in the same order as the
  // column list.
  QStringList names;
  for (const QString& field : table.fields)
    names << QLatin1Char(':') + field;
  platform::Query insert;
  insert.setSql(QStringLiteral("INSERT INTO \"%1\" \n%2\nVALUES (%3) ")
                    .arg(asideFolder() + table.name, table.columns, names.join(QStringLiteral(", "))));
  for (const platform::ExternalRow& row : rows) {
    // Every parameter is bound anew for each row, so no value carries over from the row before.
    for (const QString& field : table.fields)
      insert.bindValue(field, row.value(field));
    // The try sits inside the loop so that one bad row costs only itself. Only platform::Error is
    // caught; other exceptions end the build.
    try {
      insert.execSql();
    } catch (const platform::Error&) {
      SignMessage(table.failure);
    }
  }
}

// Puts the complete aside table in place of the target; false after a box.
bool putInPlace(const Table& table) {
  const QString target = ReferenceTargetFolder() + table.name;
  if (QString why; !platform::files::copyFile(asideFolder() + table.name, target, &why)) {
    SignMessage(QStringLiteral("Не удалось записать справочник ") + target + QStringLiteral(": ") + why +
                QLatin1Char('.'));
    return false;
  }
  return true;
}

// The files go before the folder that holds them.
void removeAside() {
  for (const Table* table : {&territories(), &authorities()})
    platform::files::removeFile(asideFolder() + table->name);
  platform::files::removeDir(asideFolder());
}

// Each step that fails shows its box and returns, leaving the clean-up to BuildReferenceTables.
void build(const QString& dataSource, const QString& userId, const QString& password) {
  if (!platform::files::makePath(asideFolder())) {
    SignMessage(QStringLiteral("Не удалось создать папку ") + ReferenceTargetFolder() + QLatin1Char('.'));
    return;
  }
  // Both templates are copied before the database is opened, so a missing template stops the build
  // before either target is touched.
  if (!startAside(territories()) || !startAside(authorities())) return;

  std::unique_ptr<platform::ExternalDatabase> db = platform::newExternalDatabase();
  QList<platform::ExternalRow> rows;
  // The selection runs only if the connection opened; one message covers both failures.
  if (!db->open(dataSource, userId, password) || !db->select(TerritorySelection(), rows)) {
    SignMessage(QStringLiteral("Не удалось подключиться к базе ") + dataSource +
                QStringLiteral(" или сделать выборку."));
    return;
  }
  // An empty selection is reported but does not stop the build: the empty table still replaces the
  // target.
  if (rows.isEmpty()) SignMessage(QStringLiteral("Количество переносимых территорий - 0"));
  fill(territories(), rows);
  if (!putInPlace(territories())) return;

  // The territories stay built when the authorities cannot be selected.
  if (!db->select(AuthoritySelection(), rows)) {
    SignMessage(QStringLiteral("Не удалось провести выборку органов власти"));
    return;
  }
  fill(authorities(), rows);
  putInPlace(authorities());
}

} // namespace

QString ReferenceTargetFolder() {
  return QStringLiteral("C:\\makedist\\lists\\");
}

// Levels 3 and 4 are districts themselves and get no parent. For higher levels the parent is the
// row with numur 2 that shares kodim1 and kodim2; ROWNUM = 1 keeps the subquery to a single value,
// as a column expression requires. The aliases are the column names that fill reads.
QString TerritorySelection() {
  return QStringList{
      QStringLiteral("SELECT p.vrnte vrn, "),
      QStringLiteral("DECODE(p.kterur, 3, NULL, 4, NULL, (SELECT vrnte FROM pl_gette WHERE numur = 2 AND "
                     "kodim1 = p.kodim1 AND kodim2 = p.kodim2 AND ROWNUM = 1)) vrnprev, "),
      QStringLiteral("p.namte name1, p.kterur katerur "),
      QStringLiteral("FROM pl_gette p WHERE p.kterur > 2 order by vrn")}
      .join(QLatin1Char('\n'));
}

// One kodpalat value gives vid 1 and all others 2, the kinds the picker filters by as head and
// deputy. NVL lets a NULL prretro count as 0, so such rows are kept. The last condition drops
// authorities whose territory code is not in pl_gette.
QString AuthoritySelection() {
  return QStringList{QStringLiteral("SELECT vrnatd vrnter, orgvlnam NAME, "),
                     QStringLiteral("DECODE(kodpalat, 1001000591192, 1, 2) vid FROM ovdol WHERE "
                                    "TO_NUMBER(urpoln) > 2 AND NVL(prretro, 0) = 0 AND"),
                     QStringLiteral("vrnatd IN (SELECT vrnte FROM pl_gette)")}
      .join(QLatin1Char('\n'));
}

// Since build returns normally after a reported failure, the side folder is cleared on those paths
// too.
void BuildReferenceTables(const QString& dataSource, const QString& userId, const QString& password) {
  build(dataSource, userId, password);
  removeAside();
}

} // namespace tablard
