/*
 * Keeps the opener in one function-local static, built on first use, and looks it up anew for each
 * request to open the form.
 */
#include "lists/personform.h"

#include "platform/core/error.h"

platform::WindowHook<PersonFormOpener>& PersonFormHook() {
  static platform::WindowHook<PersonFormOpener> hook;
  return hook;
}

int OpenPersonForm(QWidget* owner, tdbengine* engine, const PersonFormMembers& members) {
  const PersonFormOpener& opener = PersonFormHook().installed();
  if (!opener) throw platform::Error(QStringLiteral("Форма ввода персоны недоступна"));
  return opener(owner, engine, members);
}
