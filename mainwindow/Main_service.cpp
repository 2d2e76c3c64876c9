// The service commands of the main window over the service functions of this
// folder: statistics, clearing and restore of entered data, the copy
// destination, and the hidden repair and test controls.
#include "mainwindow/Main.h"

#include "mainwindow/backup_commands.h"
#include "mainwindow/clearing.h"
#include "mainwindow/repair.h"
#include "mainwindow/xdrive.h"
#include "mainwindow/xhint.h"
#include "mainwindow/xstat.h"
#include "platform/core/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Every control is created hidden, yet exists from here on, so the handlers can read Edit1 and
// Edit2 and write to Memo2 through the member pointers. Ownership runs through Qt parents: parent
// owns box, and box owns the controls.
void TMainForm::buildHiddenControls(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("HiddenControls"));
  auto* layout = new QVBoxLayout(box);
  auto button = [&](QPushButton*& member, const char* name, const QString& caption,
                    void (TMainForm::*handler)()) {
    // member is a reference to the pointer field itself, so this line is what fills Button2 to
    // Button7.
    member = new QPushButton(caption, box);
    member->setObjectName(QString::fromLatin1(name));
    member->hide();
    layout->addWidget(member);
    // handler is captured by value because the click comes long after this function and its
    // parameters are gone. The call goes through RunCommand rather than straight to the handler.
    connect(member, &QPushButton::clicked, this, [this, handler] { RunCommand(handler); });
  };
  button(Button2, "Button2", QStringLiteral("Исправить"), &TMainForm::Button2Click);
  button(Button3, "Button3", QStringLiteral("Непостоянная основа"), &TMainForm::Button3Click);
  button(Button4, "Button4", QStringLiteral("Заменить"), &TMainForm::Button4Click);
  button(Button5, "Button5", QStringLiteral("gen pass"), &TMainForm::Button5Click);
  button(Button6, "Button6", QStringLiteral("Button6"), &TMainForm::Button6Click);
  button(Button7, "Button7", QStringLiteral("Button7"), &TMainForm::Button7Click);
  Label4 = new QLabel(QStringLiteral("Добавить"), box);
  Label4->hide();
  Edit1 = new QLineEdit(box);
  Edit1->hide();
  Edit2 = new QLineEdit(box);
  Edit2->hide();
  Memo2 = new QPlainTextEdit(box);
  Memo2->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffe1; }"));
  Memo2->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Label4, Edit1, Edit2, Memo2})
    layout->addWidget(w);
  // The container is hidden as well as its contents, so showing one control takes two steps: show
  // box and show the control.
  box->hide();
}

void TMainForm::N16Click() {
  ShowStatistics(*Engine, this);
}

void TMainForm::OUT1Click() {
  ClearOutFolder(*Engine);
}

void TMainForm::N15Click() {
  // The backup is handed over as a callback, so it runs only if the operator agrees to it inside
  // ClearAllData, and a false result stops the clearing before anything is removed.
  ClearAllData(*Engine, [this] { return BackupCommands::cbackupClick(*Engine, MainIniPath); });
}

void TMainForm::N21Click() {
  RestoreEnteredData(*Engine);
}

void TMainForm::N59Click() {
  TForm15 chooser(this);
  chooser.exec();
  CopyDestination = chooser.Folder();
  platform::dialogs().message(CopyDestination, QString(), platform::Buttons::Ok);
}

// "Соединение списков": the joining of the lists named in admin.ini
// [summfiles] was never settled, so the command ends once the file is chosen.
void TMainForm::N24Click() {
  platform::dialogs().openFile(QStringLiteral("Открыть"), QString(), QStringLiteral("Таблицы (*.dbf)"));
}

// "Помощь" of the distributed input turns its page's automatic showing back on.
void TMainForm::N77Click() {
  ShowHintOnRequest(this, *Engine, QStringLiteral("distributed"));
}

// Shared path of the three repair buttons. The operator picks the table first and only then does
// repair run, so the callbacks read the edit boxes after the choice. The returned lines describe
// rows whose new text was cut, so an empty Memo2 means no row lost text.
void TMainForm::repairTable(const std::function<QStringList(const QString&)>& repair) {
  const QString table = ChooseRepairTable();
  // An empty path stands for a cancelled dialog or a file that does not exist; no table is opened
  // then.
  if (table.isEmpty()) return;
  for (const QString& line : repair(table))
    Memo2->appendPlainText(line);
}

void TMainForm::Button2Click() {
  repairTable([this](const QString& table) { return PrefixMemberInfo(table, Edit1->text()); });
}

void TMainForm::Button3Click() {
  repairTable([this](const QString& table) { return AppendToPosition(table, Edit1->text()); });
}

void TMainForm::Button4Click() {
  // Edit2 holds the text to look for and Edit1 the text put in its place. With Edit2 empty the
  // repair returns at once and changes nothing.
  repairTable(
      [this](const QString& table) { return ReplaceInMemberInfo(table, Edit2->text(), Edit1->text()); });
}

void TMainForm::Button6Click() {
  platform::dialogs().message(QStringLiteral("1"), QString(), platform::Buttons::Ok);
}

void TMainForm::Button7Click() {
  tdbengine::NormalizeVoteDate(QStringLiteral("c:\\Pelvorn\\base1\\list\\settings.ini"));
}
