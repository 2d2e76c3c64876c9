// The main menu: every item in menu order with its name, caption, state and
// command.
#include "mainwindow/Main.h"

#include "platform/core/dialogs.h"
#include "platform/widgets/form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Builds the main menu and ties its items to the form's handlers. buildMenu calls three helpers
// that create an action, store it in the form's member, name it and set its first visibility;
// commands then go through RunCommand. The campaign layout works on those same members, so the
// menu has to be built before a campaign is selected. The visibility given here is only a starting
// point that SelectCampaign changes for many items.
QString text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

} // namespace

// The member is taken by reference to the pointer, so the form's field points at the new action as
// soon as this returns. The menu owns the action; the field only refers to it.
QAction* TMainForm::menuItem(QMenu* menu, QAction*& member, const char* name, const char* caption,
                             void (TMainForm::*handler)(), bool visible) {
  member = menu->addAction(text(caption));
  member->setObjectName(QString::fromLatin1(name));
  member->setVisible(visible);
  // A null handler leaves the item without a command. The handler is captured by value because the
  // parameter is gone by the time of the click, and the form as context ends the connection with
  // the form.
  if (handler) connect(member, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
  return member;
}

// A null parent puts the menu on the menu bar, otherwise it is nested in the parent.
QMenu* TMainForm::subMenu(QMenu* parent, QAction*& member, const char* name, const char* caption,
                          bool visible) {
  QMenu* menu = parent ? parent->addMenu(text(caption)) : menuBar()->addMenu(text(caption));
  // The member is the menu's own action, so hiding or disabling it does the same to the whole
  // submenu, while the flags of the items inside stay as they are.
  member = menu->menuAction();
  member->setObjectName(QString::fromLatin1(name));
  // Menu and action share one object name, so a lookup by name needs the type to tell them apart.
  menu->setObjectName(QString::fromLatin1(name));
  member->setVisible(visible);
  return menu;
}

// An item that sits on the bar and acts at once, with no drop-down. Unlike menuItem it connects
// without a test, so the handler must not be null.
QAction* TMainForm::topItem(QAction*& member, const char* name, const char* caption,
                            void (TMainForm::*handler)(), bool visible) {
  member = menuBar()->addAction(text(caption));
  member->setObjectName(QString::fromLatin1(name));
  member->setVisible(visible);
  connect(member, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
  return member;
}

// The order of the calls is the order on screen. Run it once: a second run would add every item
// again and point the members at the new copies, leaving the old ones beyond the layout's reach.
void TMainForm::buildMenu() {
  using M = TMainForm;
  // Passed as the visible argument, so that a call ending in this word reads as what it does.
  const bool hidden = false;

  QMenu* input = subMenu(nullptr, N6, "N6", "Ввод");
  menuItem(input, N8, "N8", "Сведения о кандидате на должность", &M::N8Click);
  menuItem(input, N7, "N7", "Сведения об избирательном объединении", &M::N7Click);
  menuItem(input, N11, "N11", "Сведения о региональных группах", &M::N11Click);
  // N52, N55 and N57 form one set and N54, N56 and N58 the other; they start hidden, and
  // layoutReferendum shows one set according to the referendum group.
  menuItem(input, N52, "N52", "Сведения о региональной подгруппе", &M::N52Click, hidden);
  menuItem(input, N54, "N54", "Сведения об агитационной группе", &M::N54Click, hidden);
  // Starts visible, but layoutSignatureSheets sets it for each campaign from
  // RegionalCandidateFlag.
  menuItem(input, N78, "N78", "Сведения о листах поддержки кандидата", &M::N78Click);
  menuItem(input, N28, "N28", "Список кандидатов по пропорциональной системе", &M::N28Click);
  menuItem(input, N29, "N29", "Список кандидатов по мажоритарной системе", &M::N29Click);
  menuItem(input, N55, "N55", "Список членов региональной подгруппы", &M::N55Click, hidden);
  menuItem(input, N56, "N56", "Список членов агитационной группы", &M::N56Click, hidden);
  menuItem(input, N10, "N10", "Список уполномоченных представителей", &M::N10Click);
  menuItem(input, N9, "N9", "Список доверенных лиц избирательного объединения", &M::N9Click);
  menuItem(input, nkpdover, "nkpdover", "Список доверенных лиц кандидата", &M::nkpdoverClick);
  menuItem(input, N37, "N37", "Сведения о региональных отделениях", &M::N37Click, hidden);
  menuItem(input, N35, "N35", "Список уполномоченных представителей региональных отделений", &M::N35Click,
           hidden);
  menuItem(input, N20, "N20", "Новый оператор", &M::N20Click, hidden);
  menuItem(input, N21, "N21", "Восстановить сведения", &M::N21Click, hidden);

  QMenu* print = subMenu(nullptr, N2, "N2", "Печать");
  menuItem(print, N63, "N63", "Загрузить сведения с носителя", &M::N63Click, hidden);
  menuItem(print, N41, "N41", "Печать региональных групп", &M::N41Click);
  menuItem(print, N31, "N31", "Печать сведений о кандидате на должность", &M::N31Click, hidden);
  QMenu* lists = subMenu(print, N17, "N17", "Печать списков кандидатов");
  menuItem(lists, N3, "N3", "Пропорциональная система", &M::N3Click);
  menuItem(lists, N4, "N4", "Мажоритарная система", &M::N4Click);
  menuItem(print, N60, "N60", "Печать списка членов политической партии, включенных в федеральный список",
           &M::N60Click, hidden);
  menuItem(print, N81, "N81",
           "Печать списка членов политической партии, включенных в пропорциональный список", &M::N81Click);
  // N30 and N43 start visible, yet they can be reached only while this submenu is shown.
  QMenu* extra = subMenu(print, N53, "N53", "Печать дополнительных сведений", hidden);
  menuItem(extra, N30, "N30", "Пропорциональная система", &M::N30Click);
  menuItem(extra, N43, "N43", "Мажоритарная система", &M::N43Click);
  menuItem(print, N32, "N32", "Печать дополнительных сведений о кандидате на должность", &M::N32Click,
           hidden);
  menuItem(print, N57, "N57", "Печать списка членов региональной подгруппы", &M::N57Click, hidden);
  menuItem(print, N58, "N58", "Печать списка членов агитационной группы", &M::N58Click, hidden);
  // Three items bear this caption and differ by object name and handler. SelectCampaign's
  // candidate layout shows N34 and hides N42, the association layout does the reverse, and
  // layoutSignatureSheets hides both when it shows N80.
  menuItem(print, N34, "N34", "Печать сведений об имуществе", &M::N34Click, hidden);
  menuItem(print, N42, "N42", "Печать сведений об имуществе", &M::N42Click);
  menuItem(print, N80, "N80", "Печать сведений об имуществе", &M::N80Click);
  menuItem(print, N79, "N79", "Печать сведений о листах поддержки кандидата", &M::N79Click);
  menuItem(print, N18, "N18", "Печать списка уполномоченных представителей", &M::N18Click);
  menuItem(print, N19, "N19", "Печать списка доверенных лиц избирательного объединения", &M::N19Click);
  menuItem(print, N26, "N26", "Печать списка доверенных лиц кандидата", &M::N26Click);
  menuItem(print, N39, "N39", "Печать списка уполномоченных представителей региональных отделений",
           &M::N39Click);
  N27 = print->addSeparator();
  N27->setObjectName(QStringLiteral("N27"));
  N27->setVisible(false);
  // The two radio items carry the commission mode as their check marks; a
  // click must not flip a mark by itself, only through the handlers.
  N33 = print->addAction(text("Организующая комиссия"));
  N33->setObjectName(QStringLiteral("N33"));
  N33->setCheckable(true);
  N33->setVisible(false);
  connect(N33, &QAction::triggered, this, [this] { // widgets only: the mark is put back
    N33->toggle();
    RunCommand(&M::N33Click);
  });

  QMenu* edit = subMenu(nullptr, N5, "N5", "Редактировать", hidden);
  menuItem(edit, edittable, "edittable", "Таблицу", &M::edittableClick);
  topItem(N44, "N44", "Импорт", &M::N44Click, hidden);

  QMenu* exportMenu = subMenu(nullptr, N23, "N23", "Экспорт");
  menuItem(exportMenu, N12, "N12", "Проверка введенных данных", &M::N12Click);
  menuItem(exportMenu, N13, "N13", "Экспорт файлов на носитель", &M::N13Click);
  menuItem(exportMenu, nDBCheck, "nDBCheck", "Проверка целостности БД", &M::nDBCheckClick, hidden);

  QMenu* service = subMenu(nullptr, log1, "log1", "Служебные функции");
  menuItem(service, N36, "N36", "Формирование справочника округов", &M::N36Click);
  menuItem(service, N38, "N38", "Импортирование справочник ОО", &M::N38Click, hidden);
  menuItem(service, log2, "log2", "Просмотр журнала", &M::log2Click);
  menuItem(service, N16, "N16", "Статистика", &M::N16Click);
  menuItem(service, N22, "N22", "Администрирование", &M::N22Click, hidden);
  menuItem(service, N24, "N24", "Соединение списков", &M::N24Click, hidden);
  menuItem(service, N48, "N48", "Сформировать справочник субъектов", &M::N48Click, hidden);
  N25 = service->addAction(text("Уровень работы (ИО/ИК)"));
  N25->setObjectName(QStringLiteral("N25"));
  N25->setCheckable(true);
  N25->setVisible(false);
  // Hidden and disabled are separate states: both must be lifted before a click can reach the
  // handler.
  N25->setEnabled(false);
  connect(N25, &QAction::triggered, this, [this] { // widgets only: the mark is put back
    // Qt flips the mark before it sends triggered. From unchecked, the click checks it, this line
    // unchecks it and N25Click checks it again, one change in all; without this line the handler
    // would cancel the click.
    N25->toggle();
    RunCommand(&M::N25Click);
  });
  QMenu* clear = subMenu(service, N14, "N14", "Очистить");
  menuItem(clear, OUT1, "OUT1", "Очистить директорию out", &M::OUT1Click);
  menuItem(clear, N15, "N15", "Очистить все", &M::N15Click);
  menuItem(service, cbackup, "cbackup", "Создание резервной копии БД", &M::cbackupClick);
  menuItem(service, N64, "N64", "Восстановление БД", &M::N64Click);
  menuItem(service, N62, "N62", "Повторная загрузка справочников с носителя", &M::N62Click);
  QMenu* autonomous = subMenu(service, N49, "N49", "Автономная машина", hidden);
  menuItem(autonomous, N50, "N50", "Настроиться с носителя", &M::N50Click);
  menuItem(autonomous, N51, "N51", "Сформировать данные", &M::N51Click);
  // SelectCampaign hides this submenu and N49 for each campaign, so the flags that
  // layoutTransferMedia sets on N61 and N45 do not show them by themselves.
  QMenu* mainMachine = subMenu(service, N40, "N40", "Главная машина", hidden);
  menuItem(mainMachine, N61, "N61", "Сделать носитель для ввода пропорционального списка", &M::N61Click);
  menuItem(mainMachine, N45, "N45", "Сделать носитель для ввода имущества", &M::N45Click);
  menuItem(mainMachine, N46, "N46", "Сделать носитель для ввода уполномоченных/доверенных", &M::N46Click);
  menuItem(mainMachine, N47, "N47", "Загрузить данные автономной машины", &M::N47Click);
  QMenu* distributed = subMenu(service, N69, "N69", "Распределенный ввод");
  menuItem(distributed, N65, "N65", "Подготовить носитель для других машин", &M::N65Click);
  menuItem(distributed, N66, "N66", "Настроиться с носителя", &M::N66Click);
  menuItem(distributed, N67, "N67", "Сформировать данные для переноса на основную машину", &M::N67Click);
  menuItem(distributed, N68, "N68", "Импортировать данные других машин", &M::N68Click);
  menuItem(distributed, N70, "N70", "Разделить на группы", &M::N70Click);
  // layoutDivision shows this submenu only while at least one of its five items is visible.
  QMenu* alphabet = subMenu(distributed, N71, "N71", "Разделить список по алфавиту");
  menuItem(alphabet, N72, "N72", "Пропорциональный", &M::N72Click);
  menuItem(alphabet, N73, "N73", "Уполномоченные", &M::N73Click);
  menuItem(alphabet, N74, "N74", "Доверенные", &M::N74Click);
  menuItem(alphabet, N75, "N75", "Уполномоченные региональных отделений", &M::N75Click);
  menuItem(alphabet, N76, "N76", "Доверенные кандидата", &M::N76Click);
  menuItem(distributed, N77, "N77", "Помощь", &M::N77Click);

  topItem(Settings1, "Settings1", "Настройки", &M::Settings1Click);
  // setTopMenusEnabled covers neither this menu nor N59, so choosing or releasing a campaign does
  // not change whether they are enabled.
  QMenu* help = subMenu(nullptr, HelpMenu, "HelpMenu", "Помощь", hidden);
  menuItem(help, HelpAboutItem, "HelpAboutItem", "О программе", &M::HelpAbout);
  HelpAboutItem->setStatusTip(QStringLiteral("Show program information"));
  topItem(N59, "N59", "Настройка копирования", &M::N59Click, hidden);
  topItem(N1, "N1", "Выход", &M::N1Click);
}
