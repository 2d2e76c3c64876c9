#pragma once
// "Поиск персоны": asks for a person's identifying data and hands its caller
// a descriptor of what was typed and the condition of a search (personsearch.h).
// It searches nothing itself.
#include "platform/widgets/form.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DataSet;
class DatePicker;
} // namespace platform

class TForm19 : public platform::Form {
  Q_OBJECT
public:
  // Both texts are written only on result 1, and only when something was
  // typed; settingsFolder (the list folder, ending in a backslash) gives
  // flc.ini to the name capitalisation.
  TForm19(QWidget* owner, QString& filterDescriptor, const QString& settingsFolder, platform::DataSet* person,
          QString& filterText);

  QString& FilterDescriptor;
  QString SettingsFolder;
  platform::DataSet* Person; // kept for the caller, not searched
  QString& FilterText;

  QLabel* Label1; // "Фамилия"
  QLabel* Label2; // "Имя"
  QLabel* Label3; // "Отчество"
  QLabel* Label4; // "Дата рождения"
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  platform::DatePicker* DateTimePicker1; // with a tick box, unticked
  QLabel* Label5;                        // the note beside the date
  QPushButton* Button1;                  // "Поиск"
  QPushButton* Button2;                  // "Отмена"

  // "Поиск": RunPersonSearch. "Отмена": -1, nothing written.
  void Button1Click();
  void Button2Click();
  // Builds both texts from the fields, writes them and ends with 1.
  void RunPersonSearch();

  // The name fields: the keyboard-layout guard on each key, which also refuses
  // "#", the separator of the descriptor; one line whatever is pasted; the
  // capitalisation of flc.ini on leaving.
  void Edit1KeyPress(QChar& key);
  void Edit1Exit();
  void Edit2Exit();
  void Edit3Exit();

private:
  void properCase(QLineEdit* edit);
};
