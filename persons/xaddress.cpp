// The address classifier.
#include "persons/xaddress.h"

#include "persons/addresslist.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/picture.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The number of address levels. It bounds every loop over them, so the control arrays of
// levelLabel, levelEdit and levelButton need exactly this many entries.
const int kLevels = 5;
const QString kClosedTitle = QStringLiteral("Выбор из справочника:");

QString listTitle(int level) {
  if (level == 1) return QStringLiteral("Выбор из справочника: СТРАНЫ");
  if (level == 2) return QStringLiteral("Выбор из справочника: СУБЪЕКТЫ РФ");
  return QStringLiteral("Выбор из справочника");
}

} // namespace

QString TForm18::GoodPicturePath() {
  return QStringLiteral("c:\\Pelvorn\\good.bmp");
}

QString TForm18::BadPicturePath() {
  return QStringLiteral("c:\\Pelvorn\\bad.bmp");
}

// The last two arguments are kept as references and written when the form closes with a choice, so
// the caller's strings must outlive the form.
TForm18::TForm18(QWidget* owner, const QString& settingsFolder, QString& addressText, QString& regionName)
    : platform::Form(owner), SettingsFolder(settingsFolder), AddressText(addressText),
      RegionName(regionName) {
  // Both lists get one empty entry per level first, because the rest of the form assigns by index
  // and never appends.
  for (int i = 0; i < kLevels; ++i) {
    LevelIds << QString();
    OpenedIds << QString();
  }
  // build() creates Query1, Edit1 and the level buttons, so it has to run before the lines below
  // use them.
  build();
  Query1->setDatabaseDir(SettingsFolder);
  Edit1->setText(kRussiaName);
  LevelIds[0] = kRussiaId;
  // Replaces the standard icon that build() gave the level 1 button, since the country is already
  // chosen. The other buttons keep that icon until their level is chosen, cleared or reset.
  setPicture(1, true);
}

void TForm18::build() {
  setWindowTitle(QStringLiteral("Справочник адресов"));
  N1 = menuBar()->addAction(QStringLiteral("Выход"));

  Label1 = new QLabel(QStringLiteral("Страна:"), this);
  Label2 = new QLabel(QStringLiteral("Республика, область, край:"), this);
  Label4 = new QLabel(
      QStringLiteral("Территория регионального подчинения (центры субъектов, муниципальные районы, "
                     "городские округа):"),
      this);
  Label3 = new QLabel(QStringLiteral("Центры муниципальных районов, городские и сельские поселения, "
                                     "населенные пункты:"),
                      this);
  Label6 = new QLabel(QStringLiteral("Территория в составе сельских поселений:"), this);
  Edit1 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Edit4 = new QLineEdit(this);
  Edit3 = new QLineEdit(this);
  Edit6 = new QLineEdit(this);
  BitBtn1 = new QPushButton(this);
  BitBtn2 = new QPushButton(this);
  BitBtn4 = new QPushButton(this);
  BitBtn3 = new QPushButton(this);
  BitBtn6 = new QPushButton(this);

  auto* levels = new QVBoxLayout;
  const QIcon builtIn = style()->standardIcon(QStyle::SP_FileDialogContentsView);
  for (int level = 1; level <= kLevels; ++level) {
    QLabel* label = levelLabel(level);
    label->setWordWrap(true);
    QLineEdit* edit = levelEdit(level);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    // The displays stay disabled, yet the chosen names must read clearly.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    edit->setPalette(palette);
    label->setBuddy(edit);
    QPushButton* button = levelButton(level);
    button->setIcon(builtIn);
    button->setIconSize(QSize(16, 16));
    button->setAutoDefault(false);
    button->setFixedWidth(36);
    // At the start just the country and the subject can be opened. Levels 3 to 5 become available
    // one at a time, when ChooseEntry fills the level above.
    setLevelAvailable(level, level <= 2);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    levels->addWidget(label);
    levels->addLayout(row);
    levels->addSpacing(6);
    connect(button, &QPushButton::clicked, this, [this, level] {
      platform::runGuarded(platform::kListsCaption, [this, level] {
        if (level == 1)
          ShowCountries();
        else if (level == 2)
          ShowSubjects();
        else
          ShowAddressLevel(level);
      });
    });
  }
  levels->addStretch(1);
  Button4 = new QPushButton(QStringLiteral("Выбрать адрес"), this);
  Button5 = new QPushButton(QStringLiteral("Отменить ввод адреса"), this);
  for (QPushButton* button : {Button4, Button5}) {
    button->setFont(platform::boldFont(button->font()));
    button->setAutoDefault(false);
  }
  auto* ends = new QHBoxLayout;
  ends->addWidget(Button4);
  ends->addWidget(Button5);
  ends->addStretch(1);
  levels->addLayout(ends);

  Panel2 = buildChoicePanel();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(levels, 2);
  layout->addWidget(Panel2, 3);
  resize(1180, 600);

  connect(Button4, &QPushButton::clicked, this, platform::guarded(this, &TForm18::ComposeAddress));
  connect(Button5, &QPushButton::clicked, this, platform::guarded(this, &TForm18::Button5Click));
  connect(N1, &QAction::triggered, this, platform::guarded(this, &TForm18::N1Click));
}

QGroupBox* TForm18::buildChoicePanel() {
  auto* panel = new QGroupBox(this);
  Label7 = new QLabel(kClosedTitle, panel);
  Label7->setFont(platform::boldFont(Label7->font()));
  Query1 = new platform::Query(this);
  DataSource1 = new platform::DataSource(Query1, this);
  DBGrid1 = new platform::DBGrid(panel);
  DBGrid1->setReadOnly(true);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setDataSource(DataSource1);
  Edit7 = new QLineEdit(panel);
  Button1 = new QPushButton(QStringLiteral("Поиск"), panel);
  Label8 = new QLabel(QStringLiteral("Внимание!"), panel);
  Label8->setFont(platform::boldFont(Label8->font()));
  Label8->setStyleSheet(QStringLiteral("color: maroon"));
  Label9 = new QLabel(QStringLiteral("Поиск с учетом регистра"), panel);
  Button2 = new QPushButton(QStringLiteral("Выбрать"), panel);
  Button3 = new QPushButton(QStringLiteral("Отменить выбор"), panel);
  Button6 = new QPushButton(QStringLiteral("Очистить поле"), panel);
  // Enter in Edit7 is meant to run the search through returnPressed. With auto-default on, a Qt
  // dialog could press one of these buttons on the same key.
  for (QPushButton* button : {Button1, Button2, Button3, Button6})
    button->setAutoDefault(false);

  auto* search = new QHBoxLayout;
  search->addWidget(Edit7, 1);
  search->addWidget(Button1);
  auto* note = new QHBoxLayout;
  note->addWidget(Label8);
  note->addWidget(Label9);
  note->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  buttons->addWidget(Button6);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Label7);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(search);
  layout->addLayout(note);
  layout->addLayout(buttons);
  // The panel stays disabled until OpenChoicePanel, so its search, choice and clear buttons cannot
  // be clicked before a level has been opened.
  panel->setEnabled(false);

  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm18::SearchLevel));
  connect(Edit7, &QLineEdit::returnPressed, this, platform::guarded(this, &TForm18::SearchLevel));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm18::ChooseEntry));
  connect(DBGrid1, &platform::DBGrid::dblClick, this, platform::guarded(this, &TForm18::ChooseEntry));
  connect(Button3, &QPushButton::clicked, this, platform::guarded(this, &TForm18::CloseChoicePanel));
  connect(Button6, &QPushButton::clicked, this, platform::guarded(this, &TForm18::ClearLevel));
  return panel;
}

// The controls are not numbered in level order: level 3 is Label4, level 4 is Label3 and level 5
// is Label6. The edits and buttons below follow the same order, and the three arrays must stay in
// step. The level has to be 1 to 5, as the index is not checked.
QLabel* TForm18::levelLabel(int level) const {
  QLabel* const labels[] = {Label1, Label2, Label4, Label3, Label6};
  return labels[level - 1];
}

QLineEdit* TForm18::levelEdit(int level) const {
  QLineEdit* const edits[] = {Edit1, Edit2, Edit4, Edit3, Edit6};
  return edits[level - 1];
}

QPushButton* TForm18::levelButton(int level) const {
  QPushButton* const buttons[] = {BitBtn1, BitBtn2, BitBtn4, BitBtn3, BitBtn6};
  return buttons[level - 1];
}

void TForm18::setLevelAvailable(int level, bool on) {
  levelLabel(level)->setEnabled(on);
  levelButton(level)->setEnabled(on);
}

// The picture is read from its file each time: a missing file shows none.
void TForm18::setPicture(int level, bool good) {
  levelButton(level)->setIcon(QIcon(platform::loadPicture(good ? GoodPicturePath() : BadPicturePath())));
}

void TForm18::ShowCountries() {
  openLevel(1);
}

void TForm18::ShowSubjects() {
  openLevel(2);
}

void TForm18::ShowAddressLevel(int level) {
  openLevel(level);
}

void TForm18::openLevel(int level) {
  // Remembers the key held before the list opens. ChooseEntry compares the new choice with it to
  // decide whether the lower levels still belong to this one.
  OpenedIds[level - 1] = LevelIds[level - 1];
  // Under another country the button of a lower level does nothing: CurrentLevel, the panel and
  // the open list stay as they were.
  if (level > 1 && Edit1->text() != kRussiaName) return;
  // CurrentLevel must be set before OpenChoicePanel, which takes the panel title from it, and
  // before the operator can search, choose or clear.
  CurrentLevel = level;
  OpenChoicePanel();
  openList(AddressListSql(level, NearestUpperId(level)));
}

void TForm18::OpenChoicePanel() {
  Panel2->setEnabled(true);
  Label7->setText(listTitle(CurrentLevel));
}

// Shared by opening a level and searching in it. A failure is reported here: the query is closed
// again, the columns are left alone and the panel stays enabled, so the operator can search again
// or cancel. ChooseEntry then does nothing, because the query is not active.
void TForm18::openList(const QString& statement) {
  Query1->close();
  Query1->setSql(statement);
  try {
    Query1->open();
  } catch (const platform::Error& e) {
    Query1->close();
    platform::tell(e.message(), platform::Icon::Error);
    return;
  }
  // Not each statement returns num65, so its presence is tested on the opened result and decides
  // whether a second column is shown.
  setColumns(Query1->findField(QStringLiteral("num65")) != nullptr);
}

void TForm18::setColumns(bool withNum65) {
  // Columns are picked by position: 1, titled as the name, is always visible, and 4 is visible
  // only with num65. Changing the column order of the statements in the address list code would
  // show the wrong data here.
  for (int column = 0; column < DBGrid1->model()->columnCount(); ++column)
    DBGrid1->setColumnVisible(column, column == 1 || (column == 4 && withNum65));
  DBGrid1->setColumnWidth(1, 500);
  DBGrid1->setColumnTitle(1, QStringLiteral("Наименование"));
}

void TForm18::SearchLevel() {
  // CurrentLevel is 0 until a list has been opened for the first time.
  if (CurrentLevel < 1) return;
  // The territories of regional subordination are searched under the chosen
  // subject itself, the lower levels under the nearest chosen unit.
  const QString parent = CurrentLevel == 3 ? LevelIds[1] : NearestUpperId(CurrentLevel);
  openList(AddressSearchSql(CurrentLevel, parent, Edit7->text()));
}

// Takes the current row as the value of the open level. Without an open query, a row or a key
// nothing changes and the panel stays open.
void TForm18::ChooseEntry() {
  if (CurrentLevel < 1 || !Query1->active() || Query1->isEmpty()) return;
  const QString id = Query1->fieldByName(QStringLiteral("addressid"))->asString();
  if (id.isEmpty()) return;
  const int level = CurrentLevel;
  LevelIds[level - 1] = id;
  levelEdit(level)->setText(Query1->fieldByName(QStringLiteral("name"))->asString());
  setPicture(level, true);
  // Choosing the same unit again keeps the levels below. With another subject on level 2, levels 3
  // to 5 are emptied, since they lie under the old one.
  if (id != OpenedIds[level - 1]) ResetLowerLevels(level);
  // Must follow the reset, which disables every lower level; the other way round the next level's
  // button would end up disabled.
  if (level < kLevels) setLevelAvailable(level + 1, true);
  // Comes last because it closes Query1, from which the key and the name are read above.
  CloseChoicePanel();
}

// Empties everything below the level and leaves the level itself alone. For level 5 the loop does
// not run.
void TForm18::ResetLowerLevels(int level) {
  for (int lower = level + 1; lower <= kLevels; ++lower) {
    LevelIds[lower - 1].clear();
    setPicture(lower, false);
    levelEdit(lower)->clear();
    levelEdit(lower)->setEnabled(false);
    setLevelAvailable(lower, false);
  }
}

void TForm18::ClearLevel() {
  // The country cannot be cleared.
  if (CurrentLevel < 2) return;
  const int level = CurrentLevel;
  levelEdit(level)->clear();
  setPicture(level, false);
  // Starts at the level itself, because ResetLowerLevels begins one below it and would leave this
  // level's key behind. The level's own button stays enabled, so a new value can be chosen at
  // once.
  for (int lower = level; lower <= kLevels; ++lower)
    LevelIds[lower - 1].clear();
  ResetLowerLevels(level);
  CloseChoicePanel();
}

// Leaves CurrentLevel as it is; the disabled panel and the closed query are what stop a further
// choice.
void TForm18::CloseChoicePanel() {
  Panel2->setEnabled(false);
  Label7->setText(kClosedTitle);
  Query1->close();
}

QString TForm18::NearestUpperId(int level) const {
  // The leading :: reaches the free function. Without it the name would find this member, which
  // takes only a level.
  return ::NearestUpperId(LevelIds, level);
}

void TForm18::ComposeAddress() {
  // Empty levels are passed on too, so a text's position in the list always tells its level.
  QStringList displays;
  for (int level = 1; level <= kLevels; ++level)
    displays << levelEdit(level)->text();
  AddressText = ComposeAddressText(displays);
  // The region is the name shown on level 2, and is empty when no subject is chosen.
  RegionName = Edit2->text();
  setModalResult(platform::mrOk);
}

// Neither this handler nor N1Click touches the caller's strings. They differ in the modal result,
// and any answer but Yes leaves the form open.
void TForm18::Button5Click() {
  if (platform::askYes(QStringLiteral("Отменить ввод?"))) setModalResult(platform::mrClosed);
}

void TForm18::N1Click() {
  if (platform::askYes(QStringLiteral("Закончить ввод?"))) setModalResult(platform::mrCancel);
}
