#pragma once
// "Администрирование": for one table at a time, which fields are mandatory
// (flc.ini) and which reference list (pick list) a field offers, with the
// editing of such lists and a catalogue view of all catalogued lists. Its
// commands are enabled only while what they act on is highlighted, and
// nothing is written before every name, item and title has been checked.
#include "platform/widgets/form.h"

#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
namespace platform {
class CheckListBox;
}

class TForm4 : public platform::Form {
  Q_OBJECT
public:
  TForm4(QWidget* owner, const QString& settingsFolder);

  QString SettingsFolder;        // the list folder, ending in "\"
  QStringList TableFiles;        // table file names, same index as ListBox1
  QStringList TableFields;       // [hidden] keys of the chosen table
  QStringList CatalogueSections; // section names, same index as ListBox3

  // Table view
  QWidget* TableView;
  QLabel* Label1; // "Доступные таблицы"
  QListWidget* ListBox1;
  QLabel* Label2; // "Отметить обязательные поля"
  platform::CheckListBox* CheckListBox1;
  QLabel* Label3; // "Управление справочником"
  QListWidget* ListBox2;
  // Catalogue view
  QWidget* CatalogueView;
  QLabel* Label4; // "Доступные списки"
  QListWidget* ListBox3;
  QLabel* Label5; // "Содержимое списка"
  QListWidget* ListBox4;
  // Both views
  QLineEdit* Edit1;
  QPushButton* Button1; // "|< В начало"
  QPushButton* Button2; // "В конец >|"
  QPushButton* Button3; // "<< Вверх"
  QPushButton* Button4; // "Вниз >>"
  QPushButton* Button5; // "+ Добавить"
  QPushButton* Button6; // "- Удалить"
  // Menu
  QAction* N1; // "Открыть" (no action)
  QAction* N3; // "Сохранить обязательные поля"
  QAction* N2; // "Назначить справочник"
  QAction* N5; // "Назначить"
  QAction* N6; // "Отменить"
  QAction* N4; // "Отключить справочник"

  void FormCreate();
  void ListBox1Click();
  void CheckListBox1Click();
  void ListBox2Click();
  void ListBox3Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void N2Click();
  void N3Click();
  void N4Click();
  void N5Click();
  void N6Click();

  // The highlighted table's file name; empty when none.
  QString ChosenTable() const;
  // The field of the highlighted CheckListBox1 item (the last in [hidden]
  // order with that caption); empty when none.
  QString ChosenField() const;
  // Enables each command only while what it acts on is highlighted.
  void UpdateCommands();

private:
  void reloadTableFields();
  void showCatalogueView(bool on);
  void moveItem(int to);
};
