#pragma once
// "Изменение идентифицирующих полей": shows a person's last name, first name,
// middle name and birth date, takes new ones, refuses new values that already
// identify a person of the caller's list, and hands them back. It changes no
// table itself.
#include "platform/widgets/form.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DataSet;
class DatePicker;
} // namespace platform

class TForm20 : public platform::Form {
  Q_OBJECT
public:
  // The four texts are the person's current values (the birth date
  // "dd.mm.yyyy"); on result 1 they hold the new ones and person is back on
  // the record that was current at the start. A birth date that is no date
  // throws "Неверная дата рождения: «…»" and no form is made.
  TForm20(QWidget* owner, const QString& settingsFolder, platform::DataSet* person, QString& lastName,
          QString& firstName, QString& midName, QString& birthDate);

  QString SettingsFolder;
  platform::DataSet* Person;
  QString& LastName;
  QString& FirstName;
  QString& MidName;
  QString& BirthDate;

  QGroupBox* GroupBox1; // "Идентифицирующие поля": the current values, disabled
  QLineEdit* Edit1;     // "Фамилия"
  QLineEdit* Edit2;     // "Имя"
  QLineEdit* Edit3;     // "Отчество"
  platform::DatePicker* DateTimePicker1;
  QGroupBox* GroupBox2; // "НОВЫЕ ЗНАЧЕНИЯ"
  QLineEdit* Edit6;     // "Фамилия"
  QLineEdit* Edit5;     // "Имя"
  QLineEdit* Edit4;     // "Отчество"
  platform::DatePicker* DateTimePicker2;
  QPushButton* Button1; // "Заменить"
  QPushButton* Button2; // "Отмена"

  // "Заменить": ReplaceIdentity. "Отмена": -1, nothing written.
  void Button1Click();
  void Button2Click();
  // Both new names given and no record of the person's list holding exactly
  // the four new values: the texts take them and the form ends with 1.
  // Otherwise a box, and the form stays open (a duplicate leaves the list on
  // the record found; a new name the table cannot hold, a control character
  // or a character code page 1251 lacks, is refused first, the focus back in
  // its field).
  void ReplaceIdentity();

  // The new-name fields: the keyboard-layout guard on each key, the
  // capitalisation of flc.ini on leaving.
  void Edit4KeyPress(QChar& key);
  void Edit4Exit();
  void Edit5Exit();
  void Edit6Exit();

private:
  void properCase(QLineEdit* edit);
  int personRecNo_ = 0;
};
