#pragma once
// "Добавление нового лица": the list editor's form that adds a person to the
// list's working persons table or corrects a person's identity there
// (personentry.h holds its rules and writes), and hands the person on to the
// personal-data form. It never touches the list table itself.
#include "lists/personentry.h"
#include "platform/widgets/form.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TForm21;
class tdbengine;
struct PersonFormMembers;

namespace platform {
class DatePicker;
}

class TForm22 : public platform::Form {
  Q_OBJECT
public:
  TForm22(QWidget* owner, tdbengine* engine);

  tdbengine* Engine;
  QString SettingsFolder; // the list folder, ending in a backslash
  QString PersonCode;     // the edited person; set by "Персональные данные" after its add
  int EditMode = 0;       // 1 edit, anything else add
  QString ListName;       // the link table, "p2list.dbf"
  QString ListPath;       // its working copy's full path
  QString PersonsTable;   // "persons.dbf", "upersons.dbf" ...
  QString EntryCaption;   // the list entry's text when opened from the list tree
  TForm21* ListForm = nullptr;
  // The personal-data form's table list; it reads this very list while open.
  QStringList DetailTables;

  QLabel* Label1; // "Фамилия"
  QLabel* Label2; // "Имя"
  QLabel* Label3; // "Отчество"
  QLabel* Label4; // "Дата рождения"
  QLabel* Label5; // "Полномочия"
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  platform::DatePicker* DateTimePicker1; // with a tick box
  QComboBox* Edit4;                      // powers: free typing, saved only as "" or "ф"
  QPlainTextEdit* Memo1;                 // the calendar hint
  QPushButton* Button3;                  // "Персональные данные"
  QPushButton* Button1;                  // "Добавить" / "Сохранить"
  QPushButton* Button2;                  // "Отмена"

  // The opening: the powers field's visibility; in edit mode the captions and
  // the person's stored identity, a birth date ticked.
  void FormShow();
  // Checks the entry and adds or saves the person; ends with 1.
  void Button1Click();
  // Ends with -1, writing nothing.
  void Button2Click();
  // Adds the person under the weaker rules (add mode) and hands it to the
  // personal-data form; then ends with 1 (add) or saves (edit).
  void Button3Click();
  // The name casing of flc.ini [separators], applied once to a non-empty field.
  void Edit1Exit();
  void Edit2Exit();
  void Edit3Exit();
  // The keyboard-layout guard.
  void Edit1KeyPress(QChar& key);
  void Edit2KeyPress(QChar& key);
  void Edit3KeyPress(QChar& key);

  // The fields as typed.
  TypedPerson Typed() const;

private:
  PersonEntryPlace place() const;
  // Shows the refusal's box; true when there was one.
  bool refused(const std::optional<EntryRefusal>& refusal);
  // A powers text PCODE cannot take stops both commands before anything is
  // written: its box (refused), and the focus back into the field, its text
  // kept and selected, as for a name.
  bool refusedPowers(const TypedPerson& person);
  void properCase(QLineEdit* edit);
  void loadPerson();
  QString LoadedPowers; // PCODE as loadPerson found it; empty for an add
};

// The real person form of the list editor: TForm22 with the members the editor
// gives, shown modally; its modal result.
int ExecPersonForm(QWidget* owner, tdbengine* engine, const PersonFormMembers& members);
