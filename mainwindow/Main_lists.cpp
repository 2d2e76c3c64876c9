// The list-entry commands of the "Ввод" menu, the hidden "gen pass" button and
// the regional groups editor.
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/listcommands.h"
#include "lists/xregroups.h"
#include "mainwindow/Main.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini.h"
#include "platform/core/textfile.h"

// Opens the list editors, each command naming the table that EnterList works on, and runs the
// regional groups editor. N11Click goes further than the others: after the editor closes it reads
// regroups.ini again and, for groups without names, writes their text to the out folder. Its early
// returns leave only that text unwritten.
void TMainForm::N28Click() {
  EnterList(this, *Engine, QStringLiteral("p2list.dbf"), MainIniPath);
}

void TMainForm::N29Click() {
  EnterList(this, *Engine, QStringLiteral("m2list.dbf"), MainIniPath);
}

void TMainForm::N10Click() {
  EnterList(this, *Engine, QStringLiteral("u2list.dbf"), MainIniPath);
}

void TMainForm::N9Click() {
  EnterList(this, *Engine, QStringLiteral("d2list.dbf"), MainIniPath);
}

void TMainForm::nkpdoverClick() {
  EnterList(this, *Engine, QStringLiteral("kd2list.dbf"), MainIniPath);
}

void TMainForm::N35Click() {
  EnterList(this, *Engine, QStringLiteral("ru2list.dbf"), MainIniPath);
}

void TMainForm::Button5Click() {
  OpenEmptyListEditor(this, *Engine, MainIniPath);
}

void TMainForm::N11Click() {
  const QString groups = Engine->PathOf(QStringLiteral("l"), QStringLiteral("regroups.ini"));
  // Written before the editor opens, so the journal shows the opening even if nothing is changed.
  Engine->Journal->WriteAction(ActionCode::RegionalGroupsOpened, groups, Engine->OperatorName);
  {
    // The block destroys the editor before regroups.ini is read below, so the nonames test sees
    // the file as the editor left it.
    TForm3 editor(this, Engine.get(), Engine->ListDir());
    editor.exec();
  }
  // Groups that come without names are handed on as the groups text.
  if (platform::IniFile(groups).readString(QStringLiteral("settings"), QStringLiteral("nonames"),
                                           QStringLiteral("no")) != QLatin1String("yes"))
    return;
  // The groups are saved; only their text stays unwritten.
  if (!Engine->OutFolderReady(tdbengine::OutFolderUse::Filled,
                              QStringLiteral("Текст региональных групп не записан.")))
    return;
  const QString name = MainSettings(MainIniPath).outFileName(OutFileKey::Groups);
  // This entry precedes the writing, so it is in the journal even when the write fails and the box
  // below appears.
  Engine->Journal->WriteAction(ActionCode::GroupsTextWritten, name, Engine->OperatorName);
  const QString text = Engine->PathOf(QStringLiteral("o"), name);
  if (!Engine->WriteRegionalGroupsText(text, tdbengine::TextValues::Printed)) {
    // The reason may be empty; the message then ends with the path, without a dangling colon.
    const QString why = platform::textWriteFailure(text);
    platform::tell(QStringLiteral("Не удалось записать файл ") + text +
                       (why.isEmpty() ? QString() : QStringLiteral(": ") + why),
                   platform::Icon::Error);
  }
}
