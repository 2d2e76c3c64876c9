#include "lists/listcommands.h"

#include "engine/aftersave.h"
#include "engine/personindex.h"
#include "engine/xdbengine.h"
#include "lists/listentry.h"
#include "lists/listkinds.h"
#include "lists/xList.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace {

// The candidate lists' person index (p2list.ini, m2list.ini) follows the
// actual persons table, whatever became of the entry: once that table is in
// place, when a save left it to its next open. Such a step lives only as long
// as the program; the export does not depend on it, as it checks p2list.ini
// against the table before it reads it.
void rewritePersonIndex(tdbengine& engine, const QString& listName) {
  if (listName != QLatin1String("p2list.dbf") && listName != QLatin1String("m2list.dbf")) return;
  const QString persons = engine.PathOf(QStringLiteral("a"), QStringLiteral("persons.dbf"));
  const QString prefix = listName.left(2);
  aftersave::run(engine, prefix + QStringLiteral("list.ini"), {persons},
                 [&engine, persons, prefix] { WriteListCodeIndex(engine, persons, prefix); });
}

// The working copies made and readable; false when the editor must not open
// (the failure has had its box).
bool openWorkingCopies(tdbengine& engine, const ListKind& kind) {
  if (!PrepareWorkingCopies(engine, kind)) return false;
  try {
    CheckWorkingTables(engine, kind);
  } catch (const platform::Error& e) {
    platform::tell(ActualListTablesNamed(engine, kind, e.message()) +
                       QStringLiteral("\nСписок не может быть открыт."),
                   platform::Icon::Error);
    return false;
  }
  return true;
}

} // namespace

void EnterList(QWidget* owner, tdbengine& engine, const QString& listName, const QString& mainIniPath) {
  const ListKind* kind = ListKindOf(listName);
  if (!kind) return;
  if (listName == QLatin1String("m2list.dbf") &&
      !platform::files::fileExists(engine.PathOf(QStringLiteral("l"), QStringLiteral("obase.dbf")))) {
    platform::tell(QStringLiteral("Отсутствуют сведения об избирательных округах! Ввод списка невозможен!"));
    return;
  }
  if (!openWorkingCopies(engine, *kind)) {
    try {
      rewritePersonIndex(engine, listName);
    } catch (const platform::Error&) {
      // An actual persons table that cannot be read is why the list did not
      // open, and that has been said: the index stays as it was.
    }
    return;
  }

  // A save that fails opens the editor again on the same working copies,
  // until it saves or the operator leaves it. The persons each run took out
  // of the working persons table lose their declaration rows once the list
  // is saved.
  QStringList deletedCodes;
  for (;;) {
    TForm21 editor(owner, &engine);
    editor.ListName = kind->listName;
    editor.ListPath = engine.PathOf(QStringLiteral("t"), kind->listName);
    editor.SettingsFolder = engine.ListDir();
    editor.MainIniPath = mainIniPath;
    if (editor.exec() != platform::mrOk) break;
    deletedCodes << editor.DeletedPersonCodes;
    if (editor.CloseFailed) {
      TellListNotSaved(QString(), tdbengine::DirOf(editor.ListPath));
      continue;
    }
    if (CopyBackWorkingCopies(engine, *kind)) {
      DeleteRemovedPersonsRows(engine, deletedCodes);
      break;
    }
  }
  rewritePersonIndex(engine, listName);
}

void OpenEmptyListEditor(QWidget* owner, tdbengine& engine, const QString& mainIniPath) {
  TForm21 editor(owner, &engine);
  editor.MainIniPath = mainIniPath;
  editor.exec();
}
