/*
 * Runs a three-tab editor in which the ini files are the real state and the widgets are refilled
 * from them after each change. On the entry tab a choice or a new key sets CurrentGroup, EditState
 * opens the check list for ticking, and N6Click checks the ticks before it writes, while N7Click
 * only resets the screen. The order tab works the other way round: the rows of ListBox1 are what
 * writeOrder puts into the file, so that list must be filled before anything calls it.
 * PageControl1Changing ties the tabs together, finishing the page being left before it loads the
 * next.
 */
#include "lists/xregroups.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "lists/regrouprules.h"
#include "lists/regroupsfile.h"
#include "lists/regroupterritories.h"
#include "lists/xrgname.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"
#include "platform/widgets/checklistbox.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Региональные группы");
// Section names of regroups.ini: the keys of "regroups" are the groups in display order, those of
// "subjects" the territories. The names must match the file letter for letter, "avaliable"
// included; another spelling here would read a different, probably empty section.
const QString kRegroups = QStringLiteral("regroups");
const QString kSubjects = QStringLiteral("subjects");
const QString kAvailable = QStringLiteral("avaliable");

QLabel* heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

} // namespace

// Builds the pages first and connects the tab signal last: QTabWidget already emits currentChanged
// when its first tab is added, and PageControl1Changing needs all three pages and previousPage_ in
// place.
TForm3::TForm3(QWidget* owner, tdbengine* engine, const QString& settingsFolder)
    : platform::Form(owner), Engine(engine), SettingsFolder(settingsFolder) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(kTitle);
  // The size of the window once it is no longer maximized: the owner's window, but at least 900 by
  // 620 in each direction. An owner of 1200 by 500 gives 1200 by 620.
  resize(owner ? owner->window()->size().expandedTo(QSize(900, 620)) : QSize(900, 620));
  setWindowState(Qt::WindowMaximized);
  // The dialog works on the local value, which starts as the given text and is returned after
  // exec. Callers take an empty string to mean that no key was given.
  AskGroupKey = [this](int mode, const QString& start) {
    QString value = start;
    TForm12 dialog(this, mode, value);
    dialog.exec();
    return value;
  };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  PageControl1 = new QTabWidget(this);
  outer->addWidget(PageControl1);
  buildEntryTab();
  buildOrderTab();
  buildViewTab();
  buildMenu();

  // Above 1 the groups are known by name, so their order is free and the four move buttons are
  // shown. At 1 the key is a number and N8Click sorts by it, which leaves nothing to move by hand.
  const bool byName = urovproved() > 1;
  if (byName) {
    N9->setText(QStringLiteral("Переименовать"));
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), QStringLiteral("Порядок/переименование"));
  }
  for (QPushButton* button : {Button1, Button2, Button3, Button4})
    button->setVisible(byName);

  // The form opens on the entry tab without a tab change, so the page to be left first is set by
  // hand, and the shown signal rather than PageControl1Changing fills it.
  previousPage_ = TabSheet1;
  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm3::TabSheet1Show));
  connect(this, &platform::Form::closed, this, platform::guarded(this, &TForm3::FormClose));
  connect(PageControl1, &QTabWidget::currentChanged, this,
          platform::guarded(this, &TForm3::PageControl1Changing));
}

void TForm3::buildEntryTab() {
  TabSheet1 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet1, QStringLiteral("Ввод/редактирование"));
  Label1 = new QLabel(QStringLiteral("Выбрать региональную группу для редактирования"), TabSheet1);
  ComboBox1 = new QComboBox(TabSheet1);
  ComboBox1->setMinimumWidth(320);
  Label1->setBuddy(ComboBox1);
  Edit2 = new QLineEdit(TabSheet1);
  Edit2->setReadOnly(true);
  Edit2->setMaximumWidth(70);
  CheckListBox1 = new platform::CheckListBox(TabSheet1);

  auto* choice = new QHBoxLayout;
  choice->addWidget(Label1);
  choice->addWidget(ComboBox1, 1);
  choice->addWidget(new QLabel(QStringLiteral("№"), TabSheet1));
  choice->addWidget(Edit2);
  auto* page = new QVBoxLayout(TabSheet1);
  page->setContentsMargins(12, 12, 12, 12);
  page->addLayout(choice);
  page->addSpacing(6);
  page->addWidget(heading(QStringLiteral("Территории состава региональной группы"), TabSheet1));
  page->addWidget(CheckListBox1, 1);

  // The activated signal comes only from a choice by the user, so clearing and refilling the box
  // in code does not run ComboBox1Change or tick anything.
  connect(ComboBox1, &QComboBox::activated, this, platform::guarded(this, &TForm3::ComboBox1Change));
  connect(CheckListBox1, &platform::CheckListBox::clickCheck, this, [this](int index) {
    platform::runGuarded(platform::kListsCaption, [&] { CheckListBox1Click(index); });
  });
}

void TForm3::buildOrderTab() {
  TabSheet2 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet2, QStringLiteral("Изменение номера"));
  ListBox1 = new QListWidget(TabSheet2);
  Button1 = new QPushButton(QStringLiteral("|< В начало"), TabSheet2);
  Button2 = new QPushButton(QStringLiteral("<< Вверх"), TabSheet2);
  Button3 = new QPushButton(QStringLiteral("Вниз >>"), TabSheet2);
  Button4 = new QPushButton(QStringLiteral("В конец >|"), TabSheet2);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {Button1, Button2, Button3, Button4}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* grid = new QGridLayout(TabSheet2);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->addWidget(heading(QStringLiteral("Введенные региональные группы:"), TabSheet2), 0, 0);
  grid->addWidget(ListBox1, 1, 0);
  grid->addLayout(buttons, 1, 1);
  grid->setColumnStretch(0, 1);
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm3::Button1Click));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm3::Button2Click));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm3::Button3Click));
  connect(Button4, &QPushButton::clicked, this, platform::guarded(this, &TForm3::Button4Click));
}

void TForm3::buildViewTab() {
  TabSheet3 = new QWidget(PageControl1);
  PageControl1->addTab(TabSheet3, QStringLiteral("Просмотр"));
  ListBox2 = new QListWidget(TabSheet3);
  ListBox3 = new QListWidget(TabSheet3);
  auto* grid = new QGridLayout(TabSheet3);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->setHorizontalSpacing(16);
  grid->addWidget(heading(QStringLiteral("Региональные группы:"), TabSheet3), 0, 0);
  grid->addWidget(heading(QStringLiteral("Состав:"), TabSheet3), 0, 1);
  grid->addWidget(ListBox2, 1, 0);
  grid->addWidget(ListBox3, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 2);
  // Follows the current row rather than a mouse click, so moving through the groups with the arrow
  // keys updates the territories too.
  connect(ListBox2, &QListWidget::currentRowChanged, this, platform::guarded(this, &TForm3::ListBox2Click));
}

void TForm3::buildMenu() {
  // Takes the member by reference because the action is created here; the handler is a plain
  // member function without arguments, run through the same guard as the buttons. The order of the
  // calls below is the order in the menu bar.
  auto item = [this](QAction*& member, const char* name, const QString& caption, void (TForm3::*handler)()) {
    member = menuBar()->addAction(caption);
    member->setObjectName(QString::fromLatin1(name));
    connect(member, &QAction::triggered, this, platform::guarded(this, handler));
  };
  item(N1, "N1", QStringLiteral("Новая"), &TForm3::N1Click);
  item(N5, "N5", QStringLiteral("Редактировать"), &TForm3::N5Click);
  item(N6, "N6", QStringLiteral("Сохранить"), &TForm3::N6Click);
  item(N7, "N7", QStringLiteral("Отменить"), &TForm3::N7Click);
  item(N2, "N2", QStringLiteral("Удалить"), &TForm3::N2Click);
  item(N4, "N4", QStringLiteral("Удалить все"), &TForm3::N4Click);
  item(N8, "N8", QStringLiteral("Сохранить"), &TForm3::N8Click);
  // This command stays out of the menu; its handler is run by N9Click and by TabSheet2Hide.
  N8->setVisible(false);
  item(N9, "N9", QStringLiteral("Изменить номер"), &TForm3::N9Click);
  item(N3, "N3", QStringLiteral("Выход"), &TForm3::N3Click);
}

// ---- Reading the files ---------------------------------------------------------------

QString TForm3::regroupsPath() const {
  return SettingsFolder + QStringLiteral("regroups.ini");
}

QString TForm3::settingsPath() const {
  return SettingsFolder + QStringLiteral("settings.ini");
}

int TForm3::urovproved() const {
  return CampaignSettings(settingsPath()).urovproved();
}

// Only the exact text "yes" switches this on; a missing file, section or key reads as "no".
bool TForm3::namesOnly() const {
  return platform::IniFile(regroupsPath())
             .readString(QStringLiteral("settings"), QStringLiteral("nonames"), QStringLiteral("no")) ==
         QLatin1String("yes");
}

// The data are the key names, in file order, and the values are not looked at. In a group's own
// section each key is a zero-based position in "subjects": key "2" stands for the third territory
// listed there. Reordering "subjects" would therefore change what every group contains.
QStringList TForm3::ReadGroupSection(const QString& section) const {
  return platform::IniFile(regroupsPath()).readSection(section);
}

// Appends to the target, so callers clear it first or the groups appear twice. Without groups the
// choice and N4 are disabled.
void TForm3::LoadGroupNames(const QString& section, QComboBox* target) {
  const QStringList keys = ReadGroupSection(section);
  target->addItems(keys);
  // An empty combo box selects its first item as soon as items are added. Without this reset a
  // group would look chosen although ComboBox1Change had not ticked its territories.
  target->setCurrentIndex(-1);
  for (QWidget* control : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(ComboBox1)})
    control->setEnabled(!keys.isEmpty());
  N4->setEnabled(!keys.isEmpty());
}

// The same for the lists of the other two tabs. It sets the entry tab's controls as well, so they
// agree with the file whichever tab read it last.
void TForm3::LoadGroupNames(const QString& section, QListWidget* target) {
  const QStringList keys = ReadGroupSection(section);
  target->addItems(keys);
  for (QWidget* control : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(ComboBox1)})
    control->setEnabled(!keys.isEmpty());
  N4->setEnabled(!keys.isEmpty());
}

// Each of the three reads its ini files for the one call; the commands read
// them once (SubjectCoupling) however many territories they look at.
bool TForm3::IsSubjectEntry(const QString& territory) const {
  return SubjectCoupling(SettingsFolder).IsSubjectEntry(territory);
}

bool TForm3::SameSubject(const QString& first, const QString& second) const {
  return SubjectCoupling(SettingsFolder).SameSubject(first, second);
}

QString TForm3::SubjectOfTerritory(const QString& territory) const {
  return SubjectCoupling(SettingsFolder).SubjectOfTerritory(territory);
}

bool TForm3::taken(const QString& key) const {
  // The file ignores letter case: "центральная" would share "Центральная"'s section.
  return ReadGroupSection(kRegroups).contains(key, Qt::CaseInsensitive);
}

// Text that is no number, a negative number and a position past the end all give -1. With 10
// territories "0" and "9" are accepted and "10" is not. Callers skip -1, so a stray key in the
// file ticks nothing.
int TForm3::territoryIndex(const QString& key) const {
  bool number = false;
  const int i = key.toInt(&number);
  return number && i >= 0 && i < CheckListBox1->count() ? i : -1;
}

// Keeps the position with the name, since it is the position that a group's section stores.
QList<Territory> TForm3::tickedTerritories() const {
  QList<Territory> ticked;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->checked(i)) ticked << Territory{i, CheckListBox1->itemText(i)};
  return ticked;
}

QStringList TForm3::territoryNames() const {
  QStringList names;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    names << CheckListBox1->itemText(i);
  return names;
}

void TForm3::setMenu(std::initializer_list<QAction*> items, bool enabled) {
  for (QAction* action : items)
    action->setEnabled(enabled);
}

void TForm3::setOtherTabsEnabled(bool on) {
  PageControl1->setTabEnabled(PageControl1->indexOf(TabSheet2), on);
  PageControl1->setTabEnabled(PageControl1->indexOf(TabSheet3), on);
}

void TForm3::freeAllTerritories() {
  for (int i = 0; i < CheckListBox1->count(); ++i) {
    CheckListBox1->setItemEnabled(i, true);
    CheckListBox1->setChecked(i, false);
  }
}

// A snapshot by position, which the territorial rules can change without touching the widget;
// showMarks puts the result back.
std::vector<TerritoryMark> TForm3::territoryMarks() const {
  std::vector<TerritoryMark> marks;
  marks.reserve(size_t(CheckListBox1->count()));
  for (int i = 0; i < CheckListBox1->count(); ++i)
    marks.push_back({CheckListBox1->itemEnabled(i), CheckListBox1->checked(i)});
  return marks;
}

// Sets only the rows that differ and stops at the shorter of the two lengths. Index i must mean
// the same territory in both, so the check list may not be refilled between territoryMarks and
// this call.
void TForm3::showMarks(const std::vector<TerritoryMark>& marks) {
  for (int i = 0; i < CheckListBox1->count() && size_t(i) < marks.size(); ++i) {
    if (CheckListBox1->checked(i) != marks[size_t(i)].checked)
      CheckListBox1->setChecked(i, marks[size_t(i)].checked);
    if (CheckListBox1->itemEnabled(i) != marks[size_t(i)].enabled)
      CheckListBox1->setItemEnabled(i, marks[size_t(i)].enabled);
  }
}

// Starts from the marks now on screen, so what the caller did before matters: N1Click clears them
// first, while N5Click keeps the ticks of the chosen group.
void TForm3::lockGroupTerritories() {
  std::vector<TerritoryMark> marks = territoryMarks();
  LockGroupTerritories(SubjectCoupling(SettingsFolder), territoryNames(), ReadGroupSection(kAvailable),
                       marks);
  showMarks(marks);
}

// ---- Entry tab -----------------------------------------------------------------------------

void TForm3::TabSheet1Show() {
  ComboBox1->clear();
  CheckListBox1->clear();
  const QStringList territories = ReadGroupSection(kSubjects);
  for (const QString& territory : territories)
    CheckListBox1->addItem(territory);
  TerritoryCount = int(territories.size());
  LoadGroupNames(kRegroups, ComboBox1);
  CheckListBox1->setEnabled(false);
  setMenu({N2, N5, N6, N7}, false);
  for (QAction* action : {N1, N2, N4, N5, N6, N7})
    action->setVisible(true);
  N9->setVisible(false);
  // With names only, the entry tab is left for good. This has to come last: switching the page
  // runs PageControl1Changing and with it TabSheet2Show at once, which hides the entry commands
  // and shows N9. Set any earlier, the menu lines above would undo that.
  if (namesOnly()) {
    PageControl1->setCurrentWidget(TabSheet2);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), false);
    // Needed even though the constructor has already decided about these buttons, as it looks only
    // at urovproved.
    for (QPushButton* button : {Button1, Button2, Button3, Button4})
      button->hide();
  }
}

// Shows the chosen group for reading: the check list stays disabled until N5Click. The old ticks
// are cleared first, or the territories of two groups would mix. The number shown is the place in
// the list counted from 1, so position 0 shows 1.
void TForm3::ComboBox1Change() {
  const int position = ComboBox1->currentIndex();
  if (position < 0) return;
  freeAllTerritories();
  CurrentGroup = ComboBox1->currentText();
  for (const QString& index : ReadGroupSection(CurrentGroup))
    if (const int i = territoryIndex(index); i >= 0) CheckListBox1->setChecked(i, true);
  setMenu({N2, N5}, true);
  Edit2->setText(QString::number(position + 1));
}

// Asks for a key and, if it is accepted, opens the check list for a new group. Nothing is written
// here; the group reaches the file only through N6Click.
void TForm3::N1Click() {
  const CampaignSettings settings(settingsPath());
  const int rgq = settings.rgq(RgqReader::RegionalGroupsEditor);
  const int mode = settings.urovproved();
  Edit2->clear();
  CurrentGroup.clear();
  CurrentGroup = AskGroupKey(mode, CurrentGroup);
  // -1 means that there is no number to judge, either because no key was given or because groups
  // go by name, so the number checks below do not apply.
  const int number = !CurrentGroup.isEmpty() && mode == 1 ? CurrentGroup.toInt() : -1;
  const bool isTaken = taken(CurrentGroup);
  // A limit of 0 or less means no limit. With a limit of 10 the answer 12 is reported and the key
  // emptied, which makes the code below skip the entry and return; 10 itself passes.
  if (mode == 1 && rgq > 0 && number > rgq) {
    platform::tell(
        QStringLiteral("Введенный номер (%1) превосходит максимально допустимый: %2").arg(number).arg(rgq),
        platform::Icon::Warning);
    CurrentGroup.clear();
  }
  if (!CurrentGroup.isEmpty() && !isTaken) {
    setWindowTitle(kTitle + QStringLiteral(" >> ввод новой группы: ") + CurrentGroup);
    // Ticks left from a group chosen earlier must go before the locking, which works from the
    // marks on screen.
    freeAllTerritories();
    lockGroupTerritories();
    CheckListBox1->setEnabled(true);
    ComboBox1->setEnabled(false);
    setMenu({N1, N2, N4, N5}, false);
    setMenu({N6, N7}, true);
    EditState = 100;
    return;
  }
  if (CurrentGroup.isEmpty()) return;
  if (mode == 1) {
    if (isTaken) platform::tell(QStringLiteral("Введенный номер уже используется"), platform::Icon::Warning);
    if (number == 0)
      platform::tell(QStringLiteral("Недопустимый номер региональной группы"), platform::Icon::Warning);
  } else if (isTaken) {
    platform::tell(QStringLiteral("Введенное имя уже используется"), platform::Icon::Warning);
  }
}

// Opens the chosen group for change. Its ticks are already there from ComboBox1Change, which is
// also what enables this command.
void TForm3::N5Click() {
  if (ComboBox1->currentIndex() < 0) return; // only a group of the list
  CurrentGroup = ComboBox1->currentText();
  setWindowTitle(kTitle + QStringLiteral(" >> редактирование: ") + CurrentGroup);
  // The territories as stored before the change; WriteGroup receives them next to the new ticks.
  // For a new group the list is empty, since finishEntry clears it after each entry.
  GroupTerritories = ReadGroupSection(CurrentGroup);
  lockGroupTerritories();
  // The locking goes by the territories of the groups as a whole, so this group's own are enabled
  // again afterwards. In the reverse order they could be locked and the user could not untick
  // them.
  for (const QString& index : GroupTerritories)
    if (const int i = territoryIndex(index); i >= 0) CheckListBox1->setItemEnabled(i, true);
  CheckListBox1->setEnabled(true);
  ComboBox1->setEnabled(false);
  setMenu({N1, N2, N4, N5}, false);
  setMenu({N6, N7}, true);
  // Keeps the user on this tab until the group is saved or cancelled.
  setOtherTabsEnabled(false);
  EditState = 101;
}

void TForm3::CheckListBox1Click(int index) {
  // One tick affects other territories only when urovproved is 1; otherwise it stands alone.
  if (urovproved() != 1 || index < 0 || index >= CheckListBox1->count()) return;
  std::vector<TerritoryMark> marks = territoryMarks();
  CoupleTickedTerritory(SubjectCoupling(SettingsFolder), territoryNames(), index, marks);
  showMarks(marks);
}

// Common end of a save and a cancel. It reloads the groups from the file, so a save must be
// written before this runs. GroupTerritories is emptied here so that the next new group does not
// inherit it.
void TForm3::finishEntry() {
  freeAllTerritories();
  CheckListBox1->setEnabled(false);
  ComboBox1->clear();
  LoadGroupNames(kRegroups, ComboBox1);
  ComboBox1->setEnabled(ComboBox1->count() > 0);
  N1->setEnabled(true);
  setMenu({N6, N7}, false);
  setOtherTabsEnabled(true);
  GroupTerritories.clear();
  setWindowTitle(kTitle);
  EditState = 0;
}

// Does nothing unless an entry is open. The ticks are checked first and written only if the check
// passes. After a refusal the entry stays open with its ticks, unless the user agrees to cancel
// it.
void TForm3::N6Click() {
  if (EditState != 100 && EditState != 101) return;
  const QList<Territory> ticked = tickedTerritories();
  const GroupSaveCheck check = CheckGroupSave(*Engine, CurrentGroup, ticked);
  if (check.saved) {
    // Must precede finishEntry, which clears GroupTerritories and the ticks and rereads the group
    // list.
    WriteGroup(*Engine, CurrentGroup, GroupTerritories, ticked);
    finishEntry();
    N4->setEnabled(true);
    return;
  }
  for (const QString& refusal : check.refusals)
    platform::tell(refusal, platform::Icon::Warning);
  if (check.askCancel && platform::askYes(QStringLiteral("Не выбраны территории, отменить ввод?"))) N7Click();
}

// Drops the entry without touching the file, since ticking changes only the widgets.
void TForm3::N7Click() {
  finishEntry();
  setMenu({N2, N5}, false);
  CurrentGroup.clear();
}

// The reset below the question runs after either answer, so a "no" also clears the choice and the
// ticks, and the group must be chosen again before the next command.
void TForm3::N2Click() {
  const int position = ComboBox1->currentIndex();
  Edit2->clear();
  if (position < 0) return; // typed text names no group: never position 0
  if (platform::askYes(QStringLiteral("Удалить региональную группу?")))
    DeleteRegionalGroup(*Engine, ComboBox1->itemText(position));
  freeAllTerritories();
  CheckListBox1->setEnabled(false);
  ComboBox1->clear();
  LoadGroupNames(kRegroups, ComboBox1);
  N1->setEnabled(true);
  setMenu({N2, N5, N6, N7}, false);
}

void TForm3::N4Click() {
  Edit2->clear();
  // A "no" leaves everything but the number field as it was, unlike in N2Click.
  if (!platform::askYes(QStringLiteral("Удалить сведения обо всех введенных региональных группах?"))) return;
  DeleteAllRegionalGroups(*Engine);
  freeAllTerritories();
  ComboBox1->clear();
  ComboBox1->setEnabled(false);
  setMenu({N2, N4, N5}, false);
}

// ---- View tab ---------------------------------------------------------------------------------

void TForm3::TabSheet3Show() {
  ListBox2->clear();
  LoadGroupNames(kRegroups, ListBox2);
  ListBox3->clear();
  for (QAction* action : {N1, N2, N4, N5, N6, N7, N9})
    action->setVisible(false);
}

// Reads both sections afresh instead of using the entry tab's check list. Keys that are no valid
// position are skipped, by the same rule as in territoryIndex. Without a current row the
// right-hand list is left blank.
void TForm3::ListBox2Click() {
  ListBox3->clear();
  if (!ListBox2->currentItem()) return;
  const QStringList territories = ReadGroupSection(kSubjects);
  for (const QString& index : ReadGroupSection(ListBox2->currentItem()->text())) {
    bool number = false;
    const int i = index.toInt(&number);
    if (number && i >= 0 && i < territories.size()) ListBox3->addItem(territories[i]);
  }
}

// ---- Order tab ----------------------------------------------------------------------------------

void TForm3::TabSheet2Show() {
  ListBox1->clear();
  LoadGroupNames(kRegroups, ListBox1);
  for (QAction* action : {N1, N2, N4, N5, N6, N7})
    action->setVisible(false);
  N9->setVisible(true);
}

// Leaving the tab writes the order and applies any rename still pending, even if nothing was
// changed.
void TForm3::TabSheet2Hide() {
  N8Click();
}

// Rewrites the list of groups in the order of ListBox1; the section is erased first because
// writing existing keys would not reorder them. Then each renamed group's territories move to a
// section under the new key. After renaming "5" to "7", ListBox1 already shows "7", so the list
// gets "7" and the keys of section "5" are written under "7".
void TForm3::writeOrder() {
  platform::IniFile regroups(regroupsPath());
  regroups.beginUpdate();
  regroups.eraseSection(kRegroups);
  for (int i = 0; i < ListBox1->count(); ++i)
    regroups.writeString(kRegroups, ListBox1->item(i)->text(), QString());
  for (const auto& [from, to] : PendingRenames) {
    // The territories are read before the old section is erased, as they are stored nowhere else.
    const QStringList territories = regroups.readSection(from);
    regroups.eraseSection(from);
    for (const QString& territory : territories)
      regroups.writeString(to, territory, QString());
  }
  regroups.endUpdate();
  // A rename applied twice would erase the old section again and could hit a group made later
  // under that key.
  PendingRenames.clear();
}

// Puts the rows of ListBox1 into the file and reads them back, because with numbered groups the
// sort may have changed their order.
void TForm3::N8Click() {
  const int mode = urovproved();
  writeOrder();
  if (mode == 1) SortGroupsByNumber(*Engine);
  ListBox1->clear();
  LoadGroupNames(kRegroups, ListBox1);
}

// Changes the selected group's key. An empty answer or a key in use leaves it as it is; the order
// is written in any case.
void TForm3::N9Click() {
  PendingRenames.clear();
  if (QListWidgetItem* selected = ListBox1->currentItem()) {
    CurrentGroup = selected->text();
    const QString answer = AskGroupKey(urovproved(), CurrentGroup);
    if (!answer.isEmpty()) {
      if (taken(answer)) {
        platform::tell(QStringLiteral("Введенный номер уже используется"), platform::Icon::Warning);
      } else {
        // The old key has to be recorded before the row takes the new text, or the group's section
        // could no longer be found. N8Click then clears the list, so selected must not be used
        // after that call.
        PendingRenames << qMakePair(selected->text(), answer);
        selected->setText(answer);
      }
    }
  }
  N8Click();
}

// Moves one group and passes on where every group went. With four groups, moving row 0 to row 2
// turns the order 0,1,2,3 into 1,2,0,3, so newNumbers becomes 3,1,2,4: the first group is now
// number 3, the second number 1, and so on.
void TForm3::moveGroup(int from, int to, int shiftBeyond) {
  // Old places to new ones; the rows of p2list.dbf follow, in the one step
  // that writes the new order.
  const int count = ListBox1->count();
  QList<int> order;
  for (int i = 0; i < count; ++i)
    order << i;
  order.move(from, to);
  QList<int> newNumbers(count);
  // Turns the order round: order tells which old row stands at a place, newNumbers which number an
  // old row gets. Rows count from 0, numbers from 1.
  for (int place = 0; place < count; ++place)
    newNumbers[order[place]] = place + 1;
  // The row is taken out before it is inserted, so the target counts places in the shortened list,
  // just as QList::move does; the two orders therefore agree.
  ListBox1->insertItem(to, ListBox1->takeItem(from));
  ListBox1->setCurrentRow(to);
  // ListBox1 must already show the new order, because the callback writes whatever rows it holds.
  MoveGroupRows(
      *Engine, newNumbers, [this] { writeOrder(); }, shiftBeyond);
  // The list is refilled from the file, which loses the selection. Restoring it lets the user
  // press the same button again to move the group further.
  const int selected = ListBox1->currentRow();
  ListBox1->clear();
  LoadGroupNames(kRegroups, ListBox1);
  ListBox1->setCurrentRow(selected);
}

// The first row, and no selection (-1), are both ruled out by p > 0.
void TForm3::Button1Click() {
  if (const int p = ListBox1->currentRow(); p > 0) moveGroup(p, 0);
}

void TForm3::Button2Click() {
  if (const int p = ListBox1->currentRow(); p > 0) moveGroup(p, p - 1);
}

void TForm3::Button3Click() {
  if (const int p = ListBox1->currentRow(); p >= 0 && p < ListBox1->count() - 1) moveGroup(p, p + 1);
}

// The one move that passes a shift for the groups past the end. With four groups, row 1 goes to
// row 3 and the new numbers are 1,4,2,3.
void TForm3::Button4Click() {
  if (const int p = ListBox1->currentRow(); p >= 0 && p < ListBox1->count() - 1)
    moveGroup(p, ListBox1->count() - 1, -1);
}

// ---- Tabs and the end ----------------------------------------------------------------------------

void TForm3::PageControl1Changing() {
  QWidget* left = previousPage_;
  // Updated before any handler runs, because TabSheet1Show may switch the page itself and enter
  // this method again.
  previousPage_ = PageControl1->currentWidget();
  if (left == TabSheet1 && (EditState == 100 || EditState == 101)) {
    if (platform::askYes(QStringLiteral("Сохранить изменения в региональной группе?")))
      N6Click();
    else
      N7Click();
  }
  if (left == TabSheet2) TabSheet2Hide();
  if (previousPage_ == TabSheet1) TabSheet1Show();
  if (previousPage_ == TabSheet2) TabSheet2Show();
  if (previousPage_ == TabSheet3) TabSheet3Show();
}

void TForm3::N3Click() {
  if (platform::askYes(QStringLiteral("Завершить ввод сведений о региональных группах?")))
    setModalResult(platform::mrOk);
}

// The entry tab's widgets serve here whichever tab is open: moves and renames on the order tab
// change neither the number of groups nor the territories.
void TForm3::FormClose() {
  // A group still open is dropped without a question.
  for (const QString& warning : CloseRegionalGroups(*Engine, ComboBox1->count(), territoryNames()))
    platform::tell(warning, platform::Icon::Warning);
}
