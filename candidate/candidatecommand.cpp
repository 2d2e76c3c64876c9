#include "candidate/candidatecommand.h"

#include "candidate/candidatecard.h"
#include "candidate/xpres.h"
#include "engine/tablefiles.h"
#include "engine/xdbengine.h"
#include "engine/xlog.h"
#include "persons/association.h"
#include "persons/recordcommands.h"
#include "persons/routines.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"

#include <QMap>
#include <memory>
#include <vector>

namespace {

// The card's save renamed the declarations of the candidate and the spouse by
// code before the copy back; after a failed copy back they take again the
// names the actual jlist.dbf keeps. A person the actual table does not know
// yet got a new code at the save, and no declaration carries it. The lines
// name what could not be renamed back.
QStringList renameDeclarationsBack(tdbengine& engine, const QString& workingJlist) {
  QStringList failures;
  QMap<QString, QStringList> saved;
  QMap<QString, QStringList> actual;
  try {
    saved = CardIdentitiesByCode(workingJlist, true);
    actual = CardIdentitiesByCode(engine.PathOf(QStringLiteral("a"), QStringLiteral("jlist.dbf")), false);
  } catch (const platform::Error& e) {
    return {e.message()};
  }
  for (auto person = saved.cbegin(); person != saved.cend(); ++person) {
    const auto old = actual.constFind(person.key());
    if (old == actual.cend() || *old == person.value()) continue;
    for (const QString& table : NameCarryingTables()) {
      const QString path = engine.PathOf(QStringLiteral("a"), table);
      try {
        RenamePersonByCode(path, person.key(), *old);
      } catch (const platform::Error& e) {
        failures << QStringLiteral("%1: %2").arg(path, e.message());
      }
    }
  }
  return failures;
}

// The actual table of the card (as the engine names it) whose host path a
// refusal gives; `otherwise` when it is none of them.
QString refusedTable(tdbengine& engine, const QStringList& names, const platform::Error& e,
                     const QString& otherwise) {
  const auto* refusal = dynamic_cast<const platform::ReplacementError*>(&e);
  if (!refusal) return otherwise;
  for (const QString& name : names) {
    const QString actual = engine.PathOf(QStringLiteral("a"), name);
    if (platform::toHostPath(actual) == refusal->target()) return actual;
  }
  return otherwise;
}

// The saved copies over the actual tables, both or neither, even across a
// crash: a failure says which table (the one being staged, or the one the
// commit was refused over) and leaves both actual tables as they were, with
// the declarations named as they name their persons. True when saved (or
// left to a replacement that the next open finishes).
bool copyBack(tdbengine& engine, const QStringList& names) {
  QString actual;
  bool committing = false;
  return tablefiles::saveTables(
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
        committing = true;
        tablefiles::commitTogether(group);
      },
      [&](const platform::Error& e) {
        if (committing) actual = refusedTable(engine, names, e, actual);
        QString text =
            QStringLiteral("Не удалось сохранить таблицу %1; сведения остались в рабочей копии\n%2")
                .arg(actual, e.message());
        const QStringList failures =
            renameDeclarationsBack(engine, engine.PathOf(QStringLiteral("t"), names[1]));
        if (!failures.isEmpty())
          text +=
              QStringLiteral("\nНе удалось вернуть прежнее имя лица в сведениях о доходах и имуществе:\n") +
              failures.join(QLatin1Char('\n'));
        platform::tell(text, platform::Icon::Error);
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
  // A save that fails opens the card again on the same working copies, until
  // it saves or the operator leaves it.
  while (EditCandidateInfo(mainWindow, engine, engine.PathOf(QStringLiteral("t"), names[0]),
                           engine.PathOf(QStringLiteral("t"), names[1])))
    if (copyBack(engine, names)) return;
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
