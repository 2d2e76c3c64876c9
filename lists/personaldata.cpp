#include "lists/personaldata.h"

#include "platform/widgets/form.h"

namespace {

PersonalDataHandOverHook& installedHook() {
  static PersonalDataHandOverHook hook;
  return hook;
}

} // namespace

PersonalDataHandOverHook SetPersonalDataHandOverHook(PersonalDataHandOverHook hook) {
  PersonalDataHandOverHook before = std::move(installedHook());
  installedHook() = std::move(hook);
  return before;
}

void HandOverPersonalData(const PersonalDataHandOver& person) {
  if (const PersonalDataHandOverHook& hook = installedHook()) return hook(person);
  platform::NotAvailableYet(QStringLiteral("Персональные сведения"));
}
