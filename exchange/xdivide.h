#pragma once
// The division window: the regional groups not given to any carrier in the
// box, the carriers and their groups in the tree. Groups are dragged between
// them; the division is saved in regroups.ini, media are prepared and a
// carrier's candidates printed from the window's menus.
#include "exchange/groupdivision.h"
#include "platform/widgets/form.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTreeWidgetItem;
class tdbengine;
namespace platform {
class ListBox;
class TreeView;
} // namespace platform

class TForm25 : public platform::Form {
  Q_OBJECT
public:
  TForm25(QWidget* owner, tdbengine* engine, const QString& settingsFolder);

  QLabel* Label1; // "Региональные группы"
  platform::ListBox* ListBox1;
  QLabel* Label2; // "Носители для других машин"
  platform::TreeView* TreeView1;
  QAction *N3, *N4, *N7, *N1; // MainMenu1
  QMenu* PopupMenu1;
  QAction *N2, *N5, *N8, *N6;
  QStatusBar* StatusBar1;

  bool HintShown = false; // set as the hint opens, so that repaints under it open no other
  tdbengine* Engine;
  QString SettingsFolder;
  QStringList GroupKeys;
  QStringList GroupNumbers;

  // What the window asks of the main window: the folder chooser, the print
  // context and the hint page of the topic "divide" (shown once, or on
  // request). Unset ones do nothing.
  exchange::MediumChooser Choose;
  std::function<printing::PrintContext()> PrintContext;
  std::function<void(bool& shown)> ShowHintOnce;
  std::function<void()> ShowHintOnRequest;

  void LoadGroups();
  void LoadDivision();
  // False when the division was refused (its box shown).
  bool SaveDivision();

  void N1Click();
  void N2Click();
  void N3Click();
  void N4Click();
  void N5Click();
  void N6Click();
  void N7Click();
  void N8Click();
  void FormPaint();
  bool TreeView1DragOver(QWidget* source, const QPoint& pos);
  void TreeView1DragDrop(QWidget* source, const QPoint& pos);
  void TreeView1MouseDown(const QPoint& pos);
  bool ListBox1DragOver(QWidget* source, const QPoint& pos);
  void ListBox1DragDrop(QWidget* source, const QPoint& pos);
  // An in-place edit of a carrier's caption ended blank (refusal empty) or
  // with a name the input box would refuse (its box's text): the caption was
  // kept, and the box says why.
  void CarrierNameRefused(const QString& refusal);

  // The tree as carriers with their groups.
  QList<exchange::Carrier> Carriers() const;
  // The box's lines.
  QStringList BoxLines() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  exchange::GroupList groups() const;
  // The name typed; nothing when the box is cancelled or, after saying so,
  // when the name is blank.
  std::optional<QString> askCarrierName();
  void removeFromBox(const QString& key);
};
