#pragma once
// How the list editor opens the person form TForm22, which adds a person to
// the working persons table of a list or edits one. The editor sets the
// form's members and reads only its modal result. The person form installs
// its opener here; until it does, opening it says so and gives mrCancel.
// Tests install a scripted opener.
#include <QString>
#include <functional>

class QWidget;
class TForm21;
class tdbengine;

// The members of TForm22 the list editor sets.
struct PersonFormMembers {
  QString SettingsFolder;
  QString PersonCode; // empty for an add
  int EditMode = 0;   // 0 add, 1 edit
  QString ListName;
  QString ListPath;
  QString PersonsTable; // the working persons table of the list's kind
  TForm21* ListForm = nullptr;
  QString EntryCaption; // the edit-tree entry's text, number included
};

// Shows the person form modally with the editor as owner; gives its result.
using PersonFormOpener =
    std::function<int(QWidget* owner, tdbengine* engine, const PersonFormMembers& members)>;

// Installs the opener (an empty one restores the default); returns the one
// installed before.
PersonFormOpener SetPersonFormOpener(PersonFormOpener opener);
int OpenPersonForm(QWidget* owner, tdbengine* engine, const PersonFormMembers& members);
