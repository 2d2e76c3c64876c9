/*
 * Runs a modal dialog in which the operator picks a drive, then a folder, and hands the folder
 * back as text. The directory list holds the only state that matters: a change of drive is passed
 * on to it, each of its changes renames the choosing button, and Folder() reads it after the
 * dialog has closed. Cancelling therefore works by emptying the list, not by a separate flag.
 * ChooseMediumFolder ties this together: it builds the form, waits for exec() and turns every
 * outcome but a confirmed folder into an empty text.
 */
#include "mainwindow/xdrive.h"

#include "engine/xdbengine.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Adds the separator only where it is lacking, because a drive's root already ends in one: "A:\"
// and "new" give "A:\new", "A:\docs" and "new" give "A:\docs\new".
QString childPath(const QString& folder, const QString& name) {
  return folder.endsWith(u'\\') ? folder + name : folder + u'\\' + name;
}

} // namespace

TForm15::TForm15(QWidget* owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("Form15"));
  setWindowTitle(QStringLiteral("Выбор места сохранения"));
  // The close box cancels, as "Отмена" does.
  setCloseResult(platform::mrClosed);
  build();
  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm15::FormActivate));
  connect(this, &platform::Form::closed, this, platform::guarded(this, &TForm15::FormClose));
}

void TForm15::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* page = new QVBoxLayout;
  page->setContentsMargins(16, 14, 16, 12);
  page->setSpacing(6);

  Label1 = new QLabel(QStringLiteral("Выберите диск:"), this);
  DriveComboBox1 = new platform::DriveComboBox(this);
  Label1->setBuddy(DriveComboBox1);
  page->addWidget(Label1);
  page->addWidget(DriveComboBox1);
  page->addSpacing(6);

  Label2 = new QLabel(QStringLiteral("Выберите директорию:"), this);
  DirectoryListBox1 = new platform::DirectoryListBox(this);
  DirectoryListBox1->setMinimumHeight(240);
  Label2->setBuddy(DirectoryListBox1);
  page->addWidget(Label2);
  page->addWidget(DirectoryListBox1, 1);

  Label4 = new QLabel(this);
  Label4->setFont(platform::boldFont(Label4->font()));
  Label4->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The list box is handed the label here; no handler of this form sets Label4's text.
  DirectoryListBox1->setDirLabel(Label4);
  page->addWidget(Label4);
  page->addSpacing(8);

  Button1 = new QPushButton(QStringLiteral("Создать новую"), this);
  Button2 = new QPushButton(QStringLiteral("Выбрать директорию:"), this);
  Button3 = new QPushButton(QStringLiteral("Отмена"), this);
  for (QPushButton* button : {Button1, Button2, Button3}) {
    button->setFont(platform::boldFont(button->font()));
    // An auto-default button becomes the default one while it has the focus; with that off,
    // Button2 stays the default.
    button->setAutoDefault(false);
  }
  Button2->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  page->addLayout(buttons);
  outer->addLayout(page, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);
  resize(460, 440);

  // Connected only when all widgets exist: DirectoryListBox1Change writes to Button2, which is
  // made after the list box.
  connect(DriveComboBox1, &platform::DriveComboBox::changed, this,
          platform::guarded(this, &TForm15::DriveComboBox1Change));
  connect(DirectoryListBox1, &platform::DirectoryListBox::changed, this,
          platform::guarded(this, &TForm15::DirectoryListBox1Change));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm15::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm15::Button2Click));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm15::Button3Click));
}

// Every showing starts at the root of drive C, whatever the last one ended in.
void TForm15::FormActivate() {
  DriveComboBox1->refresh();
  DriveComboBox1->setDrive(u'C');
  // A failure is only told: the form stays open, so another drive can still be chosen.
  try {
    DirectoryListBox1->setDirectory(QStringLiteral("c:\\"));
  } catch (const platform::Error& e) {
    platform::tell(e.message());
  }
}

void TForm15::DriveComboBox1Change() {
  // Taken before the attempt, so that a failure can put the drive box back: with the list at
  // "C:\docs" and an unreadable A, the box returns to C.
  const QString before = DirectoryListBox1->directory();
  try {
    DirectoryListBox1->setDrive(DriveComboBox1->drive());
  } catch (const platform::Error&) {
    // A medium that is not inserted: stay where the list was.
    platform::tell(QStringLiteral("Диск %1: недоступен").arg(DriveComboBox1->drive()));
    // An empty text has no first character to read as the drive letter.
    if (!before.isEmpty()) DriveComboBox1->setDrive(before.at(0));
  }
}

void TForm15::DirectoryListBox1Change() {
  Button2->setText(QStringLiteral("Выбрать ") + DirectoryListBox1->directory());
}

void TForm15::Button1Click() {
  const std::optional<QString> answer = platform::dialogs().input(
      QStringLiteral("Создание директории"), QStringLiteral("Введите имя новой директории"), QString());
  // A cancelled input box and an empty name both end the command without a message.
  if (!answer || answer->isEmpty()) return;
  const QString name = *answer;
  const QString current = DirectoryListBox1->directory();
  // Without a current folder childPath would give "\name", which lies in no folder shown.
  if (current.isEmpty()) return;
  // A new folder is made inside the folder shown, never elsewhere.
  if (!tdbengine::IsPlainName(name)) {
    platform::tell(QStringLiteral("Недопустимое имя директории: «%1»").arg(name));
    return;
  }
  const QString path = childPath(current, name);
  // Tested before makeDir so that an existing folder gets its own message, apart from a failed
  // creation.
  if (platform::files::dirExists(path)) {
    platform::tell(QStringLiteral("Директория с указанным именем уже существует"));
    return;
  }
  if (!platform::files::makeDir(path)) {
    platform::tell(QStringLiteral("Директория не создана!"));
    return;
  }
  // The list was read before the folder existed, so it is refreshed first and then moved into the
  // new folder.
  DirectoryListBox1->refresh();
  DirectoryListBox1->setDirectory(path);
}

void TForm15::Button2Click() {
  setModalResult(platform::mrOk);
}

void TForm15::Button3Click() {
  // Emptied before the result is set, so FormClose finds nothing left to clear.
  DirectoryListBox1->setDirectory(QString());
  setModalResult(platform::mrClosed);
}

void TForm15::FormClose() {
  // Leaving a cancelled chooser by its close box gives no folder either.
  if (modalResult() == platform::mrClosed && !DirectoryListBox1->directory().isEmpty())
    DirectoryListBox1->setDirectory(QString());
  // Done after a confirmed choice too, so the current folder is not left on the chosen medium;
  // Folder() is read from the list and does not depend on it.
  try {
    platform::DriveMap::instance().setCurrentDir(QStringLiteral("C:\\"));
  } catch (const platform::Error&) {
    // Drive C missing: the current folder stays where browsing left it.
  }
}

QString ChooseMediumFolder(QWidget* owner, const QString& caption) {
  TForm15 chooser(owner);
  chooser.setWindowTitle(caption);
  if (chooser.exec() != platform::mrOk) return QString();
  const QString folder = chooser.Folder();
  // An empty folder stays empty instead of becoming a lone "\". Otherwise the backslash is added
  // without a test: "C:\docs" becomes "C:\docs\", while a root, which already ends in one, gets a
  // second.
  return folder.isEmpty() ? QString() : folder + u'\\';
}
