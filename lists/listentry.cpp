/*
 * Carries a list's tables from the actual folder to the temporary one and back.
 * PrepareWorkingCopies comes first, CheckWorkingTables then proves the copies readable, and after
 * the editor has saved, CopyBackWorkingCopies puts them in place. DeleteRemovedPersonsRows works
 * directly on the actual folder and so belongs after a successful copy back. Preparing and copying
 * back show their own failures and return false, while the check throws and leaves the message to
 * its caller. All of them take their paths from EntryFilesOf.
 */
#include "lists/listentry.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "lists/listkinds.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"

namespace files = platform::files;

namespace {

// The table the actual file belongs to (the memo file's own table) settled
// first: a replacement that a save left for the next open is finished, and
// one that never committed is discarded, so that the copy is the table as
// last saved and never a pair caught between its renames. Then the actual
// file from its template when missing, then over the working copy.
void makeWorkingCopy(const QString& templatePath, const QString& actualPath, const QString& workPath) {
  // For the memo file "persons.dbt" this gives "persons.dbf": four characters are cut and the
  // table's extension is put on.
  const QString table = actualPath.endsWith(QLatin1String(".dbt"), Qt::CaseInsensitive)
                            ? actualPath.chopped(4) + QStringLiteral(".dbf")
                            : actualPath;
  try {
    // Has to come before the existence test. A file absent only because a replacement stopped
    // halfway would otherwise be made anew from the template, and the saved rows would be lost to
    // the copy.
    platform::settleTable(platform::toHostPath(table));
  } catch (const platform::Error& e) {
    throw platform::Error(
        QStringLiteral("Не удаётся завершить замену таблицы %1: %2").arg(table, e.message()));
  }
  if (!files::fileExists(actualPath)) {
    tablefiles::requireTemplate(templatePath);
    if (QString why; !files::copyFile(templatePath, actualPath, &why))
      throw platform::Error(
          QStringLiteral("Не удалось создать файл %1 из шаблона %2: %3").arg(actualPath, templatePath, why));
  }
  if (const QString failed = files::copyOrFailure(actualPath, workPath); !failed.isEmpty())
    throw platform::Error(failed);
}

// The path without its extension, and the dot before it: the name that a
// table and the files beside it share.
QString sharedName(const QString& path) {
  // A dot counts only after the last backslash: "C:\T\persons.dbf" gives "C:\T\persons.", while
  // "C:\a.b\persons" comes back whole. The dot is kept so that a replacement also reaches
  // "persons.dbt" but not "persons2.dbf".
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot > path.lastIndexOf(QLatin1Char('\\')) ? path.left(dot + 1) : path;
}

// Opening alone would not visit the records. The empty loop steps through every row, so that one
// which cannot be read throws here and not in the middle of editing.
void checkReadable(const QString& tablePath) {
  platform::Table table(tablePath);
  table.setReadOnly(true);
  table.open();
  for (table.first(); !table.eof(); table.next()) {
  }
}

} // namespace

ListEntryFiles EntryFilesOf(tdbengine& engine, const ListKind& kind) {
  const QString c = QStringLiteral("c"), a = QStringLiteral("a"), t = QStringLiteral("t");
  const QString personsMemo = tablefiles::memoOf(kind.personsTable);
  const QString templateMemo = tablefiles::memoOf(kind.personsTemplate);
  // The values fill ListEntryFiles by position and must keep the order of its fields. The link
  // template is the same p2list.dbf for every kind.
  return {engine.PathOf(c, QStringLiteral("p2list.dbf")),
          engine.PathOf(a, kind.listName),
          engine.PathOf(t, kind.listName),
          engine.PathOf(c, kind.personsTemplate),
          engine.PathOf(a, kind.personsTable),
          engine.PathOf(t, kind.personsTable),
          engine.PathOf(c, templateMemo),
          engine.PathOf(a, personsMemo),
          engine.PathOf(t, personsMemo)};
}

bool PrepareWorkingCopies(tdbengine& engine, const ListKind& kind) {
  const ListEntryFiles f = EntryFilesOf(engine, kind);
  // The records are written before any copying, so an attempt that then fails is in the journal
  // too. Without a journal the step is skipped.
  if (engine.Journal) {
    engine.Journal->WriteAction(kind.journalCode, f.actualLink, engine.OperatorName);
    engine.Journal->WriteAction(kind.journalCode, f.actualPersons, engine.OperatorName);
  }
  try {
    makeWorkingCopy(f.linkTemplate, f.actualLink, f.workLink);
    makeWorkingCopy(f.personsTemplate, f.actualPersons, f.workPersons);
    makeWorkingCopy(f.memoTemplate, f.actualMemo, f.workMemo);
  } catch (const platform::Error& e) {
    platform::tell(e.message() + QStringLiteral("\nСписок не может быть открыт."), platform::Icon::Error);
    return false;
  }
  return true;
}

void CheckWorkingTables(tdbengine& engine, const ListKind& kind) {
  const ListEntryFiles f = EntryFilesOf(engine, kind);
  checkReadable(f.workPersons);
  checkReadable(f.workLink);
  // Only the district list takes its roots from obase.dbf, so the other lists open without it.
  if (kind.listName == QLatin1String("m2list.dbf"))
    checkReadable(engine.PathOf(QStringLiteral("l"), QStringLiteral("obase.dbf")));
}

bool CopyBackWorkingCopies(tdbengine& engine, const ListKind& kind) {
  const ListEntryFiles f = EntryFilesOf(engine, kind);
  return tablefiles::saveTables(
      [&] {
        // Both staged copies are built before the commit: if either constructor throws, neither
        // actual table has been replaced, and EnterList can open the editor again on the same
        // working copies.
        tablefiles::StagedCopy persons(f.workPersons, f.actualPersons);
        tablefiles::StagedCopy link(f.workLink, f.actualLink);
        tablefiles::commitTogether(std::vector<tablefiles::StagedCopy*>{&persons, &link});
      },
      [&](const platform::Error& e) { TellListNotSaved(e.message(), tdbengine::DirOf(f.workLink)); });
}

void TellListNotSaved(const QString& why, const QString& workFolder) {
  const QString notSaved =
      QStringLiteral("Список не сохранен. Рабочие копии оставлены в папке ") + workFolder;
  // EnterList passes an empty reason when the editor itself reports a failed close; the box then
  // shows only the general sentence.
  platform::tell(why.isEmpty() ? notSaved : why + QLatin1Char('\n') + notSaved, platform::Icon::Error);
}

QString ActualTableNamed(QString message, const QString& workingCopy, const QString& actualTable) {
  // An empty search text would match between all characters and scatter the actual name through
  // the message.
  if (workingCopy.isEmpty() || actualTable.isEmpty()) return message;
  return message.replace(sharedName(workingCopy), sharedName(actualTable), Qt::CaseInsensitive);
}

QString ActualListTablesNamed(tdbengine& engine, const ListKind& kind, const QString& message) {
  const ListEntryFiles f = EntryFilesOf(engine, kind);
  // The second replacement works on the result of the first, so a message that names both tables
  // has both changed.
  return ActualTableNamed(ActualTableNamed(message, f.workPersons, f.actualPersons), f.workLink,
                          f.actualLink);
}

void DeleteRemovedPersonsRows(tdbengine& engine, const QStringList& codes) {
  for (const QString& code : codes) {
    // An empty code identifies no person and must not reach the deletion, where it could match
    // rows that have no code.
    if (code.isEmpty()) continue;
    for (const QString& table : RemovedPersonDeclarationTables())
      engine.DeleteByPersonCode(QStringLiteral("a"), table, code);
  }
}
