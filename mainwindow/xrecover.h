#pragma once
// "Восстановление БД": lists the exit and manual copies of the current
// campaign recorded in the main settings file and restores the chosen one.
#include "platform/widgets/form.h"

#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class tdbengine;

class TForm23 : public platform::Form {
  Q_OBJECT
public:
  TForm23(QWidget* owner, tdbengine* engine);

  tdbengine* Engine;
  QString MainSettingsPath; // set by the caller before the form is shown

  QLabel* Label1;
  QListWidget* ListView1;
  QPushButton* Button1; // "Восстановить"
  QPushButton* Button2; // "Отмена"

  // Fills the list from the current campaign's section of copies.
  void FormShow();
  // Restores the selected copy and closes with 1; nothing selected: nothing.
  void Button1Click();
  // Closes with -1.
  void Button2Click();

  // The list text of a record: its key (the copy's sub folder) and value.
  static QString CopyText(const QString& key, const QString& value);

private:
  // The current campaign and the keys of its copies, in file order.
  int currentCampaign() const;
  QStringList copyKeys(int campaign) const;
};
