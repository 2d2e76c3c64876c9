#pragma once
// The one way every command of the list editor and of the person entry form
// hands a person of a list to the personal-data form: the list kind decides
// the persons table and the form; for a candidate of the proportional list
// the person's declaration rows are copied into the temporary folder, named to
// the form by DetailTables, and merged back into the actual tables as soon as
// the form reports that it saved.
#include "platform/core/windowhook.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TForm21;
class tdbengine;

namespace platform {
class Form;
}

struct PersonalDataHandOver {
  QWidget* Opener = nullptr; // owns the personal-data form
  tdbengine* Engine = nullptr;
  QString PersonCode; // the person's PERSONCODE; empty: nothing happens
  QString LabelText;  // shown in the form's Label1
  QString ListName;   // the link table's name, "p2list.dbf" ...
  QString ListPath;   // the full path of its temporary copy
  QString SettingsFolder;
  // The opener's DetailTables member: receives the table lines of a
  // proportional-list candidate and must outlive the form, which reads it.
  QStringList* DetailTables = nullptr;
  // The list editor the person belongs to: a proportional-list candidate's
  // rows are extracted by its ExtractPersonRows; without one, directly.
  TForm21* ListForm = nullptr;
};

// Opens the person's personal-data form modally and, for a saved
// proportional-list candidate, merges the declaration rows back (all eleven
// tables or none). The person is the row of the kind's working persons table
// whose PERSONCODE equals the code exactly: a code not found there gives a
// box naming the table and opens nothing. Failures (a missing template, a
// damaged table) are shown in a box; nothing is merged.
void HandOverPersonalData(const PersonalDataHandOver& person);

// Tests replace the hand-over to see what a command handed over; an empty
// hook leaves the real one.
using PersonalDataHandOverHook = std::function<void(const PersonalDataHandOver&)>;
platform::WindowHook<PersonalDataHandOverHook>& HandOverHook();

// Shows the personal-data form the hand-over made and set up (a TForm7 or a
// TForm11 over the person's row, label, birth date and tabs set) and gives
// its modal result. Tests install a scripted one that edits what the form
// would and returns its result; with none installed the form is exec()'d.
using PersonalDataFormOpener = std::function<int(platform::Form& form)>;
platform::WindowHook<PersonalDataFormOpener>& PersonalDataFormHook();
