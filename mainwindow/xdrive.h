#pragma once
// The folder chooser: the operator picks a folder on any drive of the drive
// map (typically a removable medium) and may make a new folder inside the one
// shown. The media commands write to and load from the folder chosen here.
//
// exec() gives 1 after "Выбрать" and -1 after "Отмена" or the window's close
// box; the folder is then the empty text.
#include "platform/widgets/filecontrols.h"
#include "platform/widgets/form.h"

#include <QString>

class QLabel;
class QPushButton;
class QStatusBar;

class TForm15 : public platform::Form {
  Q_OBJECT
public:
  explicit TForm15(QWidget* owner);

  QLabel* Label1; // "Выберите диск:"
  platform::DriveComboBox* DriveComboBox1;
  QLabel* Label2; // "Выберите директорию:"
  platform::DirectoryListBox* DirectoryListBox1;
  QLabel* Label4;       // the current folder
  QPushButton* Button1; // "Создать новую"
  QPushButton* Button2; // "Выбрать директорию:", then "Выбрать " + the folder
  QPushButton* Button3; // "Отмена"
  QStatusBar* StatusBar1;

  // The current folder, without a trailing backslash except at a drive's
  // root; empty after a cancel.
  QString Folder() const { return DirectoryListBox1->directory(); }

  void FormActivate();
  void DriveComboBox1Change();
  void DirectoryListBox1Change();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void FormClose();

private:
  void build();
};

// The callers' protocol: shows the chooser with the caption and gives the
// chosen folder followed by "\" ("A:\\" for the root of drive A), or the
// empty text when the operator cancelled.
QString ChooseMediumFolder(QWidget* owner, const QString& caption = QStringLiteral("Выбор места сохранения"));
