#include "lists/personform.h"

#include "platform/widgets/form.h"

namespace {

PersonFormOpener& installed() {
  static PersonFormOpener opener;
  return opener;
}

} // namespace

PersonFormOpener SetPersonFormOpener(PersonFormOpener opener) {
  PersonFormOpener before = std::move(installed());
  installed() = std::move(opener);
  return before;
}

int OpenPersonForm(QWidget* owner, tdbengine* engine, const PersonFormMembers& members) {
  if (const PersonFormOpener& opener = installed()) return opener(owner, engine, members);
  platform::NotAvailableYet(members.EditMode == 0 ? QStringLiteral("Добавление нового лица")
                                                  : QStringLiteral("Редактирование персоны"));
  return platform::mrCancel;
}
