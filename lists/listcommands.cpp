#include "lists/listcommands.h"

#include "engine/xdbengine.h"
#include "lists/listentry.h"
#include "lists/listkinds.h"
#include "lists/personindex.h"
#include "lists/xList.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace {

const QString kCaption = QStringLiteral("Списки БД");

} // namespace

void EnterList(QWidget* owner, tdbengine& engine, const QString& listName) {
  const ListKind* kind = ListKindOf(listName);
  if (!kind) return;
  if (listName == QLatin1String("m2list.dbf") &&
      !platform::files::fileExists(engine.PathOf(QStringLiteral("l"), QStringLiteral("obase.dbf")))) {
    platform::dialogs().message(
        QStringLiteral("Отсутствуют сведения об избирательных округах! Ввод списка невозможен!"), kCaption,
        platform::Buttons::Ok);
    return;
  }
  if (!PrepareWorkingCopies(engine, *kind)) return;
  try {
    CheckWorkingTables(engine, *kind);
  } catch (const platform::Error& e) {
    platform::dialogs().message(e.message() + QStringLiteral("\nСписок не может быть открыт."), kCaption,
                                platform::Buttons::Ok, platform::Icon::Error);
    return;
  }

  {
    TForm21 editor(owner, &engine);
    editor.ListName = kind->listName;
    editor.ListPath = engine.PathOf(QStringLiteral("t"), kind->listName);
    editor.SettingsFolder = engine.ListDir();
    if (editor.exec() == platform::mrOk) {
      if (editor.CloseFailed)
        platform::dialogs().message(QStringLiteral("Список не сохранен. Рабочие копии оставлены в папке ") +
                                        tdbengine::DirOf(editor.ListPath),
                                    kCaption, platform::Buttons::Ok, platform::Icon::Error);
      else if (CopyBackWorkingCopies(engine, *kind))
        DeleteRemovedPersonsRows(engine, editor.DeletedPersonCodes);
    }
  }

  if (listName == QLatin1String("p2list.dbf") || listName == QLatin1String("m2list.dbf"))
    WriteListCodeIndex(engine, engine.PathOf(QStringLiteral("a"), QStringLiteral("persons.dbf")),
                       listName.left(2));
}

void OpenEmptyListEditor(QWidget* owner, tdbengine& engine) {
  TForm21 editor(owner, &engine);
  editor.exec();
}
