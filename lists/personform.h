#pragma once
// How the list editor opens the person form TForm22, which adds a person to
// the working persons table of a list or edits one. The editor sets the
// form's members and reads only its modal result. The main window installs
// the form's opener; tests install a scripted one.
#include "platform/core/windowhook.h"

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

platform::WindowHook<PersonFormOpener>& PersonFormHook();
// Opens the form through the installed opener; throws platform::Error when
// none is installed.
int OpenPersonForm(QWidget* owner, tdbengine* engine, const PersonFormMembers& members);
