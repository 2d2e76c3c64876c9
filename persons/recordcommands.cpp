#include "persons/recordcommands.h"

#include "engine/settings.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "persons/recordform.h"
#include "persons/xref.h"
#include "persons/xteam.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/tablereplace.h"

#include <functional>
#include <memory>
#include <vector>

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

namespace {

namespace files = platform::files;

using Editor = std::function<bool(QWidget*, tdbengine&, const QString& table, const QString& actual,
                                  const QString& settings, bool settingsCopied)>;
using StagedCopies = std::vector<std::unique_ptr<tablefiles::StagedCopy>>;
// Stages further files that go in with the record, built from the keys its
// save wrote into the settings copy (a path).
using AlsoStaged = std::function<void(StagedCopies& copies, const QString& settingsCopy)>;

// The campaign's settings.ini and the working copy a record form's save
// writes its keys into.
struct SettingsFiles {
  QString actual;
  QString working;
  bool copied = false; // working is a copy of actual, made by prepareSettingsCopy
};

SettingsFiles settingsFiles(const tdbengine& engine) {
  const QString name = QStringLiteral("settings.ini");
  return {engine.ListDir() + name, engine.PathOf(QStringLiteral("t"), name)};
}

// A fresh working copy of settings.ini; none where the campaign has no
// settings.ini yet, so that the form reads what the campaign holds. False,
// after a box naming the file, when that cannot be made.
bool prepareSettingsCopy(SettingsFiles& settings) {
  QString failure;
  settings.copied = files::fileExists(settings.actual);
  if (settings.copied) {
    failure = files::copyOrFailure(settings.actual, settings.working);
  } else {
    files::removeFile(settings.working); // an earlier command's copy
    if (files::fileExists(settings.working))
      failure = QStringLiteral("Не удалось удалить файл %1").arg(settings.working);
  }
  if (failure.isEmpty()) return true;
  platform::tell(
      QStringLiteral("Не удалось подготовить рабочую копию файла %1\n%2").arg(settings.actual, failure),
      platform::Icon::Error);
  return false;
}

// The saved working copy over the actual table, together with the keys the
// form wrote into the settings copy and whatever `also` stages: all of them
// or none, even across a crash. A failure says which table was not saved and
// why, and leaves every file as it was; the edits stay in the working copies.
bool saveRecord(const QString& working, const QString& actual, const SettingsFiles& settings,
                const AlsoStaged& also) {
  return tablefiles::saveTables(
      [&] {
        StagedCopies copies;
        // The record first: the group's commit mark is named after it.
        copies.push_back(std::make_unique<tablefiles::StagedCopy>(working, actual));
        // A form that wrote no key into a campaign without settings.ini left
        // no copy: there is nothing to put in place. A copy made and gone
        // fails the save: the keys of the form would be lost.
        if (settings.copied || files::fileExists(settings.working))
          copies.push_back(std::make_unique<tablefiles::StagedCopy>(settings.working, settings.actual,
                                                                    platform::Staging::PlainFile));
        if (also) also(copies, settings.working);
        std::vector<tablefiles::StagedCopy*> group;
        for (auto& copy : copies)
          group.push_back(copy.get());
        tablefiles::commitTogether(group);
      },
      [&](const platform::Error& e) { TellRecordNotSaved(actual, e.message()); });
}

void enterRecord(QWidget* mainWindow, tdbengine& engine, const QString& templateName,
                 const QString& tableName, const Editor& edit, const AlsoStaged& also = {}) {
  const QString clean = engine.PathOf(QStringLiteral("c"), templateName);
  const QString actual = engine.PathOf(QStringLiteral("a"), tableName);
  const QString working = engine.PathOf(QStringLiteral("t"), tableName);
  SettingsFiles settings = settingsFiles(engine);
  engine.Journal->WriteAction(ActionCode::AssociationRecordOpened, actual, engine.OperatorName);
  if (!PrepareWorkingCopy(clean, actual, working) || !prepareSettingsCopy(settings)) return;
  // A save that fails opens the form again on the same working copies, until
  // it saves or the operator leaves it.
  while (edit(mainWindow, engine, working, actual, settings.working, settings.copied))
    if (saveRecord(working, actual, settings, also)) return;
}

} // namespace

void EnterAssociationRecord(QWidget* mainWindow, tdbengine& engine) {
  const QString table = QStringLiteral("union.dbf");
  // The branches follow the number the save wrote, and go in with it.
  enterRecord(mainWindow, engine, table, table, EditAssociation,
              [&engine](StagedCopies& copies, const QString& settingsCopy) {
                const QString number = CampaignSettings(settingsCopy).numregup();
                copies.push_back(std::make_unique<tablefiles::StagedCopy>(
                    engine.BuildRegionalBranchesAside(number),
                    engine.PathOf(QStringLiteral("l"), QStringLiteral("pubun_p.dbf"))));
              });
}

void EnterGroupHeader(QWidget* mainWindow, tdbengine& engine, const QString& tableName) {
  enterRecord(mainWindow, engine, QStringLiteral("unionref.dbf"), tableName + QStringLiteral(".dbf"),
              EditGroupInfo);
}
