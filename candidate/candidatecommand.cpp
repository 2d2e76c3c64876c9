#include "candidate/candidatecommand.h"

#include "candidate/candidatecard.h"
#include "candidate/xpres.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "persons/association.h"
#include "persons/recordcommands.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

#include <memory>
#include <vector>

namespace {

// The saved copies over the actual tables, both or neither, even across a
// crash: a failure says which table and leaves both actual tables as they were.
void copyBack(tdbengine& engine, const QStringList& names) {
  QString actual;
  tablefiles::saveTables(
      [&] {
        std::vector<std::unique_ptr<tablefiles::StagedCopy>> copies;
        for (const QString& name : names) {
          actual = engine.PathOf(QStringLiteral("a"), name);
          copies.push_back(
              std::make_unique<tablefiles::StagedCopy>(engine.PathOf(QStringLiteral("t"), name), actual));
        }
        std::vector<tablefiles::StagedCopy*> group;
        for (auto& copy : copies)
          group.push_back(copy.get());
        tablefiles::commitTogether(group);
      },
      [&](const platform::Error& e) {
        platform::tell(
            QStringLiteral("Не удалось сохранить таблицу %1; сведения остались в рабочей копии\n%2")
                .arg(actual, e.message()),
            platform::Icon::Error);
      });
}

} // namespace

void EnterCandidateCard(QWidget* mainWindow, tdbengine& engine) {
  const QStringList names = {QStringLiteral("pres.dbf"), QStringLiteral("jlist.dbf")};
  for (const QString& name : names)
    engine.Journal->WriteAction(ActionCode::CandidateCardOpened, engine.PathOf(QStringLiteral("a"), name),
                                engine.OperatorName);
  // The card never opens on a stale copy.
  for (const QString& name : names)
    if (!PrepareWorkingCopy(engine.PathOf(QStringLiteral("c"), name),
                            engine.PathOf(QStringLiteral("a"), name),
                            engine.PathOf(QStringLiteral("t"), name)))
      return;
  if (!EditCandidateInfo(mainWindow, engine, engine.PathOf(QStringLiteral("t"), names[0]),
                         engine.PathOf(QStringLiteral("t"), names[1])))
    return;
  copyBack(engine, names);
}

bool EditCandidateInfo(QWidget* mainWindow, tdbengine& engine, const QString& presPath,
                       const QString& jlistPath) {
  if (!platform::files::fileExists(presPath)) return false;
  TxPrez card(mainWindow, &engine);
  card.setWindowTitle(RecordFormCaption(engine.ListDir(), presPath));
  card.TablePath = presPath;
  card.PersonsPath = jlistPath;
  card.SettingsFolder = engine.ListDir();
  card.DetailTables = engine.DetailTableLines();
  return card.exec() == platform::mrSaved;
}
