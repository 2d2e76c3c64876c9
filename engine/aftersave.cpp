#include "engine/aftersave.h"

#include "engine/xdbengine.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/tablereplace.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

struct KeptStep {
  const tdbengine* engine;
  QString campaign; // the engine's campaign folder when the save ran
  QString name;
  QStringList tables;
  std::function<void()> step;
};

std::vector<KeptStep>& keptSteps() {
  static std::vector<KeptStep> steps;
  return steps;
}

// Whether the step was kept for the engine's current campaign.
bool ofCurrentCampaign(const KeptStep& kept, const tdbengine& engine) {
  return kept.engine == &engine && kept.campaign.compare(engine.CampaignFolder, Qt::CaseInsensitive) == 0;
}

// Finishes what is left of each table's replacement; false, with the reason,
// when one cannot be finished yet.
bool tablesInPlace(const QStringList& tables, QString* why = nullptr) {
  for (const QString& table : tables) {
    try {
      platform::settleTable(platform::toHostPath(table));
    } catch (const platform::Error& e) {
      if (why) *why = e.message();
      return false;
    }
  }
  return true;
}

// Takes the current campaign's kept steps that `chosen` picks out of the
// list, and runs those whose tables are in place; the others are kept again.
// Throws the first failure after running the rest; with `required`, a table
// not in place is a failure too.
void runChosen(tdbengine& engine, const std::function<bool(const KeptStep&)>& chosen, bool required) {
  std::vector<KeptStep> steps;
  std::erase_if(keptSteps(), [&](KeptStep& kept) {
    if (!ofCurrentCampaign(kept, engine) || !chosen(kept)) return false;
    steps.push_back(std::move(kept));
    return true;
  });
  std::optional<platform::Error> failure;
  for (KeptStep& kept : steps) {
    QString why;
    if (!tablesInPlace(kept.tables, &why)) {
      if (required && !failure) failure.emplace(why);
      keptSteps().push_back(std::move(kept));
      continue;
    }
    try {
      kept.step();
    } catch (const platform::Error& e) {
      if (!failure) failure.emplace(e.message());
    }
  }
  if (failure) throw *failure;
}

} // namespace

namespace aftersave {

void run(tdbengine& engine, const QString& name, const QStringList& tables, std::function<void()> step) {
  // The step of a later save does what the kept one would have done.
  std::erase_if(keptSteps(),
                [&](const KeptStep& kept) { return ofCurrentCampaign(kept, engine) && kept.name == name; });
  if (!tablesInPlace(tables)) {
    keptSteps().push_back({&engine, engine.CampaignFolder, name, tables, std::move(step)});
    return;
  }
  step();
}

void runKept(tdbengine& engine) {
  runChosen(
      engine, [](const KeptStep&) { return true; }, false);
}

void require(tdbengine& engine, const QString& name) {
  runChosen(
      engine, [&](const KeptStep& kept) { return kept.name == name; }, true);
}

void forgetCampaign(const tdbengine& engine) {
  std::erase_if(keptSteps(), [&](const KeptStep& kept) { return ofCurrentCampaign(kept, engine); });
}

void forget(const tdbengine& engine) {
  std::erase_if(keptSteps(), [&](const KeptStep& kept) { return kept.engine == &engine; });
}

} // namespace aftersave
