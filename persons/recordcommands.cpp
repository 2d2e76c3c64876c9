#include "persons/recordcommands.h"

#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "persons/xref.h"
#include "persons/xteam.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <functional>

bool PrepareWorkingCopy(const QString& templatePath, const QString& actual, const QString& working) {
  try {
    if (!platform::files::fileExists(actual)) tablefiles::copyTemplateFiles(templatePath, actual);
    tablefiles::copyTable(actual, working);
    return true;
  } catch (const platform::Error& e) {
    platform::tell(
        QStringLiteral("Не удалось подготовить рабочую копию таблицы %1\n%2").arg(actual, e.message()),
        platform::Icon::Error);
    return false;
  }
}

bool CopyWorkingCopyBack(const QString& working, const QString& actual) {
  return tablefiles::saveTables([&] { tablefiles::copyTable(working, actual); },
                                [&](const platform::Error& e) {
                                  platform::tell(
                                      QStringLiteral("Не удалось сохранить таблицу %1; сведения остались "
                                                     "в рабочей копии\n%2")
                                          .arg(actual, e.message()),
                                      platform::Icon::Error);
                                });
}

namespace {

using Editor = std::function<bool(QWidget*, tdbengine&, const QString&)>;

bool enterRecord(QWidget* mainWindow, tdbengine& engine, const QString& templateName,
                 const QString& tableName, const Editor& edit) {
  const QString clean = engine.PathOf(QStringLiteral("c"), templateName);
  const QString actual = engine.PathOf(QStringLiteral("a"), tableName);
  const QString working = engine.PathOf(QStringLiteral("t"), tableName);
  engine.Journal->WriteAction(ActionCode::AssociationRecordOpened, actual, engine.OperatorName);
  if (!PrepareWorkingCopy(clean, actual, working)) return false;
  // A save that fails opens the form again on the same working copy, until it
  // saves or the operator leaves it.
  while (edit(mainWindow, engine, working))
    if (CopyWorkingCopyBack(working, actual)) return true;
  return false;
}

} // namespace

void EnterAssociationRecord(QWidget* mainWindow, tdbengine& engine) {
  const QString table = QStringLiteral("union.dbf");
  if (!enterRecord(mainWindow, engine, table, table, EditAssociation)) return;
  const CampaignSettings settings(engine.ListDir() + QStringLiteral("settings.ini"));
  engine.BuildRegionalBranches(settings.numregup());
}

void EnterGroupHeader(QWidget* mainWindow, tdbengine& engine, const QString& tableName) {
  enterRecord(mainWindow, engine, QStringLiteral("unionref.dbf"), tableName + QStringLiteral(".dbf"),
              EditGroupInfo);
}
