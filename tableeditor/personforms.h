#pragma once
// How the table editor shows the person forms it opens for a row ("Персональные
// данные", "Поиск персоны", "Изменение идентифицирующих полей"): modally, by
// default. Tests install a scripted opener that acts on the form and gives its
// result instead of waiting for a person.
#include <functional>

namespace platform {
class Form;
}

using EditorFormOpener = std::function<int(platform::Form& form)>;

// Installs the opener (an empty one restores the default); returns the one
// installed before.
EditorFormOpener SetEditorFormOpener(EditorFormOpener opener);
// Shows the form through the installed opener; gives its result.
int OpenEditorForm(platform::Form& form);
