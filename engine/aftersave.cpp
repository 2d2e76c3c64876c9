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

// Finishes what is left of each table's replacement; false when one cannot
// be finished yet.
bool tablesInPlace(const QStringList& tables) {
  for (const QString& table : tables) {
    try {
      platform::settleTable(platform::toHostPath(table));
    } catch (const platform::Error&) {
      return false;
    }
  }
  return true;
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
  // The current campaign's steps are taken out of the list first: those
  // whose tables are still not in place go back, and one that fails is
  // dropped.
  std::vector<KeptStep> steps;
  std::erase_if(keptSteps(), [&](KeptStep& kept) {
    if (!ofCurrentCampaign(kept, engine)) return false;
    steps.push_back(std::move(kept));
    return true;
  });
  std::optional<platform::Error> failure;
  for (KeptStep& kept : steps) {
    if (!tablesInPlace(kept.tables)) {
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

void forgetCampaign(const tdbengine& engine) {
  std::erase_if(keptSteps(), [&](const KeptStep& kept) { return ofCurrentCampaign(kept, engine); });
}

void forget(const tdbengine& engine) {
  std::erase_if(keptSteps(), [&](const KeptStep& kept) { return kept.engine == &engine; });
}

} // namespace aftersave
