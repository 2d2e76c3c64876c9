/*
 * Runs the table editor's sessions, from preparing the table to sorting it after a save. The entry
 * points choose a hinted or a plain session and pass it to runEditor, which fills the form, opens
 * the table in the grid, shows the form and returns 1 only when the operator saved. Regional
 * branches and member lists are edited in a working copy, which replaces the actual table only
 * after that 1; if copying back fails, the editor opens again on the same copy.
 */
#include "tableeditor/tableeditor.h"

#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "lists/listentry.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/widgets/dbgrid.h"
#include "tableeditor/editorrules.h"
#include "tableeditor/xadmin.h"
#include "tableeditor/xdbedit.h"

#include <QAction>
#include <QPlainTextEdit>

namespace files = platform::files;

namespace {

// A copy before the editor; false (after a box naming the file) when it failed.
bool copyForEditing(const QString& from, const QString& to) {
  try {
    tablefiles::copyTable(from, to);
    return true;
  } catch (const platform::Error& e) {
    platform::tell(
        QStringLiteral("Не удалось подготовить таблицу %1 к редактированию: %2").arg(to, e.message()),
        platform::Icon::Error);
    return false;
  }
}

// The copy back after a save; on failure the working copy keeps the edits and
// gives false.
bool copyBack(const QString& workingCopy, const QString& actual) {
  return tablefiles::saveTables(
      [&] { tablefiles::copyTable(workingCopy, actual); },
      [&](const platform::Error& e) {
        platform::tell(QStringLiteral("Таблица %1 не сохранена: %2\nИзменения остались в рабочей копии %3.")
                           .arg(actual, e.message(), workingCopy),
                       platform::Icon::Error);
      });
}

// Why a table cannot be read whole, as the sort reads it; empty when it can.
QString unreadable(const QString& tablePath) {
  try {
    platform::Query query;
    query.setSql(QStringLiteral("SELECT * FROM ") + platform::sqlQuote(tablePath));
    query.open();
  } catch (const platform::Error& e) {
    return e.message();
  }
  return QString();
}

// Runs after the save and reports its failures only as a box. The session still counts as saved,
// so the caller goes on to copy the table back, if need be in its old order.
void resort(tdbengine& engine, const QString& templateName, const QString& tablePath,
            const QString& actualTable) {
  const QString dictionary = engine.TableIniPath(tablePath);
  const SortTerms terms = ReadSortTerms(dictionary);
  // A sort committed but not yet put in place is made: the next open puts it
  // in place, and the operator is told so.
  tablefiles::saveTables(
      [&] {
        engine.SortTable(engine.PathOf(QStringLiteral("c"), templateName), tablePath, terms.order,
                         terms.rule);
      },
      [&](const platform::Error& e) {
        // The table stays as saved; only its order is lost. A table that
        // cannot be read (a damaged memo) is no fault of the conditions.
        const QString damage = unreadable(tablePath);
        // The dictionary's conditions are blamed only when the table itself can be read whole;
        // otherwise the text carries the reading error.
        const QString text =
            damage.isEmpty()
                ? QStringLiteral(
                      "Таблица %1 сохранена без упорядочения: условия %2 [order]/[rule] не приняты: %3")
                      .arg(tablePath, dictionary, e.message())
                : QStringLiteral("Таблица %1 сохранена без упорядочения: %2").arg(tablePath, damage);
        platform::tell(ActualTableNamed(text, tablePath, actualTable), platform::Icon::Error);
      });
}

// Hinted sessions add the steps tied to certain table names (journal view, detail tables, pending
// deletions) and take the sort template from ResortTemplateName. Plain ones hide the memo and sort
// by the template of the table's own name.
enum class Kind { Hinted, Plain };

int runEditor(QWidget* mainWindow, tdbengine& engine, const QString& tablePath, Kind kind,
              const QString& actualTable) {
  const bool hinted = kind == Kind::Hinted;
  // Comes before the test for the table, so the file is cleared even when the session ends at once
  // because the table is missing.
  if (hinted) files::removeFile(engine.PathOf(QStringLiteral("l"), QStringLiteral("delete.ini")));
  if (!files::fileExists(tablePath)) return 0;

  const QString tableName = TableFileName(tablePath);
  // Declared before the editor, which keeps a pointer to it: locals are destroyed in reverse
  // order, so the list outlives the form.
  QStringList detailTables;
  TfTEdit editor(mainWindow, &engine);
  editor.setWindowTitle(EditorCaption(engine.ListDir(), tableName));
  editor.TableName = tableName;
  if (hinted) editor.TablePath = tablePath;
  editor.ActualTable = actualTable;
  editor.SettingsFolder = engine.ListDir();
  if (!hinted) editor.Memo1->hide(); // the grid takes the memo's room
  if (hinted && tableName.contains(QLatin1String("log"))) editor.MakeJournalView();
  if (hinted && tableName.contains(QLatin1String("plist"))) detailTables = engine.DetailTableLines();
  editor.DetailTables = &detailTables;
  editor.choose->setVisible(false);

  int result = platform::mrNone;
  try {
    engine.OpenInGrid(tablePath, *editor.DBGrid1);
    engine.BindNavigator(*editor.DBGrid1, *editor.DBNavigator1);
    engine.SetupGrid(tablePath, *editor.DBGrid1);
  } catch (const platform::Error& e) {
    // The three steps above may fail halfway, so the grid is closed here as well. The form is
    // never shown, and the 0 tells the callers that there is nothing to copy back.
    engine.CloseGrid(*editor.DBGrid1);
    platform::tell(ActualTableNamed(e.message(), tablePath, actualTable), platform::Icon::Error);
    return 0;
  }
  result = editor.exec();
  if (hinted && mainWindow) mainWindow->repaint();
  // Closed whatever the result, and before the sort and the caller's copy back, which work on the
  // table's files and not through the grid.
  engine.CloseGrid(*editor.DBGrid1);
  // Every other way of leaving the form ends here, before pending deletions are applied or the
  // table is sorted.
  if (result != platform::mrSaved) return 0;

  if (hinted && tablePath.contains(QLatin1String("plist.dbf"))) engine.ApplyPendingDeletions();
  // The sort takes its template from here, so a hinted name goes through ResortTemplateName first.
  resort(engine, hinted ? ResortTemplateName(tableName) : tableName, tablePath, actualTable);
  return 1;
}

} // namespace

int OpenTableEditor(QWidget* mainWindow, tdbengine& engine, const QString& tablePath,
                    const QString& actualTable) {
  return runEditor(mainWindow, engine, tablePath, Kind::Hinted, actualTable);
}

int EditTableWithRules(QWidget* mainWindow, tdbengine& engine, const QString& tablePath,
                       const QString& actualTable) {
  return runEditor(mainWindow, engine, tablePath, Kind::Plain, actualTable);
}

void EditChosenTable(QWidget* mainWindow, tdbengine& engine) {
  // Cancelling the dialog does nothing. A chosen table is edited in place, without a working copy,
  // so there is no copy back and the result is not needed.
  const auto path = platform::dialogs().openFile(QStringLiteral("Открыть"), QString(), QString());
  if (path) OpenTableEditor(mainWindow, engine, *path);
}

void ViewJournal(QWidget* mainWindow, tdbengine& engine) {
  const QString journal = engine.PathOf(QStringLiteral("log"), QStringLiteral("log.dbf"));
  const QString view = engine.PathOf(QStringLiteral("t"), QStringLiteral("log.dbf"));
  // The journal table must exist before its record can be written.
  if (!files::fileExists(journal) &&
      !copyForEditing(engine.PathOf(QStringLiteral("c"), QStringLiteral("log.dbf")), journal))
    return;
  // Written before the copy is made, so the view already includes the record of this viewing.
  engine.Journal->WriteAction(ActionCode::JournalViewed, journal, engine.OperatorName);
  if (!copyForEditing(journal, view)) return;
  OpenTableEditor(mainWindow, engine, view, journal); // the copy is never copied back
}

void AdministerDictionary(QWidget* mainWindow, tdbengine& engine) {
  TForm4 form(mainWindow, engine.ListDir());
  form.exec();
}

void EditRegionalBranches(QWidget* mainWindow, tdbengine& engine) {
  const QString actual = engine.PathOf(QStringLiteral("l"), QStringLiteral("obshob.dbf"));
  const QString working = engine.PathOf(QStringLiteral("t"), QStringLiteral("obshob.dbf"));
  // Clears what an earlier session left under this name before the fresh copy is made further
  // down.
  tablefiles::removeTableFiles(working);
  engine.Journal->WriteAction(ActionCode::RegionalBranchesOpened, actual, engine.OperatorName);
  // On first use the actual table is created from the template, which has a different name,
  // "pubun.dbf". It stays in place even if the operator then leaves the editor without saving.
  if (!files::fileExists(actual) &&
      !copyForEditing(engine.PathOf(QStringLiteral("c"), QStringLiteral("pubun.dbf")), actual))
    return;
  if (!copyForEditing(actual, working)) return;
  // A save that fails opens the editor again on the same working copy.
  while (EditTableWithRules(mainWindow, engine, working, actual) == 1)
    if (copyBack(working, actual)) return;
}

// A prefix "x" gives "x_reflist.dbf", created from the common "reflist.dbf" template when it does
// not exist yet. The loop at the end stops in two ways: the editor returns 0, and the actual table
// stays untouched, or a save is copied back successfully.
void EditMemberList(QWidget* mainWindow, tdbengine& engine, const QString& prefix) {
  const QString name = prefix + QStringLiteral("_reflist.dbf");
  const QString actual = engine.PathOf(QStringLiteral("a"), name);
  const QString working = engine.PathOf(QStringLiteral("t"), name);
  engine.Journal->WriteAction(ActionCode::ProportionalListOpened, actual, engine.OperatorName);
  if (!files::fileExists(actual) &&
      !copyForEditing(engine.PathOf(QStringLiteral("c"), QStringLiteral("reflist.dbf")), actual))
    return;
  if (!copyForEditing(actual, working)) return;
  while (OpenTableEditor(mainWindow, engine, working, actual) == 1)
    if (copyBack(working, actual)) return;
}
