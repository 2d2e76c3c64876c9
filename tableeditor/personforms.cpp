/*
 * Holds one opener for the whole program, through which person forms are shown; with none
 * installed the form runs modally itself.
 */
#include "tableeditor/personforms.h"

#include "platform/widgets/form.h"

namespace {

EditorFormOpener& installed() {
  static EditorFormOpener opener;
  return opener;
}

} // namespace

EditorFormOpener SetEditorFormOpener(EditorFormOpener opener) {
  EditorFormOpener before = std::move(installed());
  installed() = std::move(opener);
  return before;
}

int OpenEditorForm(platform::Form& form) {
  if (installed()) return installed()(form);
  return form.exec();
}
