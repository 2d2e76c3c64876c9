#pragma once
// "Региональные группы": the territories of a campaign divided into the
// regional groups of the proportional list. The entry tab makes and edits a
// group by ticking its territories under the territorial rules, the order tab
// changes the groups' keys and (by name) their order, the view tab shows each
// group's territories. Everything lives in the list folder's regroups.ini; the
// rows of the actual p2list.dbf follow their groups.
#include "platform/widgets/form.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;
class tdbengine;
struct Territory;
struct TerritoryMark;

namespace platform {
class CheckListBox;
}

class TForm3 : public platform::Form {
  Q_OBJECT
public:
  TForm3(QWidget* owner, tdbengine* engine, const QString& settingsFolder);

  tdbengine* Engine;
  QString SettingsFolder;
  int EditState = 0; // 0 none, 100 a new group, 101 a group edited
  int TerritoryCount = 0;
  QString CurrentGroup;
  QStringList GroupTerritories;
  QList<QPair<QString, QString>> PendingRenames;
  // Asks for a group's key (TForm12 in the given mode, starting from the
  // text); tests replace it.
  std::function<QString(int mode, const QString& start)> AskGroupKey;

  QTabWidget* PageControl1;
  QWidget* TabSheet1; // "Ввод/редактирование"
  QLabel* Label1;
  QComboBox* ComboBox1; // the groups; only a group of the list can be chosen
  QLineEdit* Edit2;     // the chosen group's number
  platform::CheckListBox* CheckListBox1;
  QWidget* TabSheet2; // "Изменение номера" / "Порядок/переименование"
  QListWidget* ListBox1;
  QPushButton *Button1, *Button2, *Button3, *Button4;
  QWidget* TabSheet3; // "Просмотр"
  QListWidget* ListBox2;
  QListWidget* ListBox3;
  QAction *N1, *N5, *N6, *N7, *N2, *N4, *N8, *N9, *N3;

  // ---- Entry tab -------------------------------------------------------------
  void TabSheet1Show();
  void ComboBox1Change();
  void N1Click();
  void N5Click();
  void CheckListBox1Click(int index);
  void N6Click();
  void N7Click();
  void N2Click();
  void N4Click();
  // ---- View tab --------------------------------------------------------------
  void TabSheet3Show();
  void ListBox2Click();
  // ---- Order tab -------------------------------------------------------------
  void TabSheet2Show();
  void TabSheet2Hide();
  void N8Click();
  void N9Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  // ---- Tabs and the end ------------------------------------------------------
  // Leaving the entry tab with a group open asks whether to save it.
  void PageControl1Changing();
  void N3Click();
  void FormClose();

  // ---- Reading the files -----------------------------------------------------
  QStringList ReadGroupSection(const QString& section) const;
  void LoadGroupNames(const QString& section, QComboBox* target);
  void LoadGroupNames(const QString& section, QListWidget* target);
  bool IsSubjectEntry(const QString& territory) const;
  bool SameSubject(const QString& first, const QString& second) const;
  QString SubjectOfTerritory(const QString& territory) const;

private:
  void buildEntryTab();
  void buildOrderTab();
  void buildViewTab();
  void buildMenu();
  QString regroupsPath() const;
  QString settingsPath() const;
  int urovproved() const;
  bool namesOnly() const;
  bool taken(const QString& key) const;
  // The check-list index a key of regroups.ini names; -1 for none.
  int territoryIndex(const QString& key) const;
  QList<Territory> tickedTerritories() const;
  QStringList territoryNames() const;
  void freeAllTerritories();
  // The check list's enabled and ticked states, and their display.
  std::vector<TerritoryMark> territoryMarks() const;
  void showMarks(const std::vector<TerritoryMark>& marks);
  void lockGroupTerritories();
  void setMenu(std::initializer_list<QAction*> items, bool enabled);
  void setOtherTabsEnabled(bool on);
  void finishEntry(); // the controls after a save, a cancel
  // One entry to another place, the rows of p2list.dbf with it; rows of
  // groups past the end move by shiftBeyond (MoveGroupRows).
  void moveGroup(int from, int to, int shiftBeyond = 0);
  void writeOrder();
  QWidget* previousPage_ = nullptr;
};
