#include "mainwindow/xsettings.h"

#include "engine/settings.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"
#include "platform/core/textutil.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/plainfield.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// A number field's value, 0 when empty; nothing when it is not a whole
// number of at least 0.
std::optional<int> numberOf(const QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return 0;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < 0) return std::nullopt;
  return value;
}

} // namespace

TForm1::TForm1(QWidget* owner, const QString& settingsFolder, const QString& mainIniPath)
    : platform::Form(owner), SettingsFolder(settingsFolder), MainIniPath(mainIniPath) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Настройки"));
  // No border icons: the window is left through its menu.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setCloseResult(platform::mrClosed);
  // Where maximising is ignored (no window manager) the window starts as
  // large as the main window, so that no caption is cut.
  resize(owner ? owner->window()->size().expandedTo(QSize(960, 640)) : QSize(960, 640));
  setWindowState(Qt::WindowMaximized);
  build();
  FormCreate();
}

void TForm1::build() {
  N2 = menuBar()->addAction(QStringLiteral("Сохранить"));
  N2->setVisible(false);
  N1 = menuBar()->addAction(QStringLiteral("Выход"));
  connect(N2, &QAction::triggered, this, platform::guarded(this, &TForm1::N2Click));
  connect(N1, &QAction::triggered, this, platform::guarded(this, &TForm1::N1Click));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* page = new QHBoxLayout;
  page->setContentsMargins(16, 16, 16, 16);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setMaximumWidth(900);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(10);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);

  int row = 0;
  auto label = [&](const QString& text) {
    auto* l = new QLabel(text, panel);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  auto addField = [&](QLabel* l, QWidget* field, bool narrow = false) {
    grid->addWidget(l, row, 0);
    if (narrow) {
      field->setMaximumWidth(120);
      grid->addWidget(field, row, 1, Qt::AlignLeft);
    } else {
      grid->addWidget(field, row, 1);
    }
    l->setBuddy(field);
    ++row;
  };
  auto addCheck = [&](QCheckBox* box) { grid->addWidget(box, row++, 0, 1, 2); };

  Edit6 = new QLineEdit(panel);
  addField(label(QStringLiteral("Наименование выборов:")), Edit6);
  Edit7 = new QLineEdit(panel);
  Edit7->installEventFilter(this);
  addField(label(QStringLiteral("Дата голосования:")), Edit7, true);
  Edit1 = new QLineEdit(panel);
  addField(label(QStringLiteral("Полное название созыва в родительном падеже:")), Edit1);
  ComboBox1 = new QComboBox(panel);
  addField(label(QStringLiteral("Вид выборов:")), ComboBox1);
  ComboBox2 = new QComboBox(panel);
  addField(label(QStringLiteral("Система выборов:")), ComboBox2);
  Edit2 = new QLineEdit(panel);
  addField(
      label(QStringLiteral("Максимальное число кандидатов в списке кандидатов по пропорциональной системе:")),
      Edit2, true);
  Edit3 = new QLineEdit(panel);
  addField(
      label(QStringLiteral("Максимальное число кандидатов в списке кандидатов по мажоритарной системе:")),
      Edit3, true);
  CheckBox2 = new QCheckBox(QStringLiteral("Общая часть списка"), panel);
  addCheck(CheckBox2);
  Edit4 = new QLineEdit(panel);
  Label6 = label(QStringLiteral("Максимальное число кандидатов в общей части списка кандидатов по "
                                "пропорциональной системе:"));
  addField(Label6, Edit4, true);
  CheckBox1 = new QCheckBox(QStringLiteral("Деление списка на региональные группы"), panel);
  addCheck(CheckBox1);
  Edit5 = new QLineEdit(panel);
  Label7 = label(QStringLiteral("Минимальное число региональных групп:"));
  addField(Label7, Edit5, true);
  CheckBox3 = new QCheckBox(QStringLiteral("Ввод сведений об обязательствах"), panel);
  addCheck(CheckBox3);
  // The texts go into settings.ini, one line each.
  for (QLineEdit* text : {Edit6, Edit7, Edit1})
    platform::keepOneLine(text);

  page->addStretch(1);
  page->addWidget(panel, 6);
  page->addStretch(1);
  outer->addLayout(page);
  outer->addStretch(1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  outer->addWidget(StatusBar1);

  // As laid out the window only shows the settings.
  for (QWidget* input : std::initializer_list<QWidget*>{Edit6, Edit7, Edit1, ComboBox1, ComboBox2, Edit2,
                                                        Edit3, CheckBox2, Edit4, CheckBox1, Edit5, CheckBox3})
    input->setEnabled(false);

  connect(ComboBox1, &QComboBox::activated, this, platform::guarded(this, &TForm1::ComboBox1Change));
}

void TForm1::FormCreate() {
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7})
    edit->clear();
  ComboBox1->clear();
  ComboBox2->clear();

  const CampaignSettings s(settingsFile(QStringLiteral("settings.ini")));
  ComboBox1->addItems(s.electionKinds());
  ComboBox2->addItems(s.electoralSystems());
  Edit1->setText(s.name());
  Edit2->setText(QString::number(s.maxpnum()));
  Edit3->setText(QString::number(s.maxmnum()));
  Edit4->setText(QString::number(s.maxznum()));
  Edit5->setText(QString::number(s.rgminnum()));
  Edit6->setText(s.vote());
  Edit7->setText(s.dvote());
  ComboBox1->setCurrentIndex(s.vtype() < ComboBox1->count() ? s.vtype() : -1);
  ComboBox2->setCurrentIndex(
      s.vsys(VsysReader::SettingsForm) < ComboBox2->count() ? s.vsys(VsysReader::SettingsForm) : -1);
  CheckBox1->setChecked(s.rgbool());
  CheckBox2->setChecked(s.zbool());
  CheckBox3->setChecked(s.cobool());
  // Long texts are shown from their beginning.
  for (QLineEdit* edit : {Edit1, Edit6})
    edit->setCursorPosition(0);
}

void TForm1::ComboBox1Change() {
  const int kind = ComboBox1->currentIndex();
  if (kind != 0 && kind != 1) return;
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox2, Label6, Edit4, CheckBox1, Label7, Edit5})
    w->setEnabled(kind == 1);
  if (kind == 1) CheckBox3->setEnabled(true);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit7 && event->type() == QEvent::FocusOut) {
    // Only when the operator moves on inside the window: a box or a menu
    // taking the focus is no exit from the field.
    switch (static_cast<QFocusEvent*>(event)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
      platform::runGuarded(this, &TForm1::Edit7Exit);
      break;
    default:
      break;
    }
  }
  return platform::Form::eventFilter(watched, event);
}

// The date of Edit7 written back in the program's form; false (with the box
// and the focus back in the field) when it is no date.
bool TForm1::checkDate() {
  const QDate date = platform::parseDate(Edit7->text());
  if (!date.isValid()) {
    platform::tell(QStringLiteral("Введен неверный формат даты!"));
    Edit7->setFocus();
    return false;
  }
  Edit7->setText(platform::formatDate(date));
  return true;
}

void TForm1::Edit7Exit() {
  checkDate();
}

bool TForm1::ValidateSettings() {
  // The texts go into settings.ini and the election's name into the main
  // settings file: a text they cannot hold stops the save at its field, as
  // the data controls stop theirs. The date is written back as a date.
  if (platform::refusedPlainText({{Edit6, QStringLiteral("Наименование выборов")},
                                  {Edit1, QStringLiteral("Полное название созыва в родительном падеже")}}))
    return false;
  bool ok = true;
  auto rule = [&](bool failed, const QString& text) {
    if (!failed) return;
    platform::tell(text);
    ok = false;
  };
  auto empty = [](const QLineEdit* e) { return e->text().isEmpty(); };

  rule(empty(Edit6), QStringLiteral("Не заполнено поле Наименование выборов!"));
  rule(empty(Edit7), QStringLiteral("Не заполнено поле Дата голосования!"));
  if (!empty(Edit7) && !checkDate()) ok = false;
  rule(empty(Edit1), QStringLiteral("Не заполнено поле Наименование органа власти или выборной должности (в "
                                    "родительном падеже)!"));
  rule(ComboBox1->currentText().isEmpty(), QStringLiteral("Не заполнено поле Вид выборов!"));
  rule(ComboBox2->currentText().isEmpty(), QStringLiteral("Не заполнено поле Система выборов!"));
  const QString proportional =
      QStringLiteral("Максимальное число кандидатов в списке кандидатов по пропорциональной системе");
  const QString majoritarian =
      QStringLiteral("Максимальное число кандидатов в списке кандидатов по мажоритарной системе");
  const QString general = QStringLiteral(
      "Максимальное число кандидатов в общей части списка кандидатов по пропорциональной системе");
  const QString groups = QStringLiteral("Минимальное число региональных групп");
  rule(empty(Edit2), QStringLiteral("Не заполнено поле %1!").arg(proportional));
  rule(empty(Edit3), QStringLiteral("Не заполнено поле %1!").arg(majoritarian));
  rule(CheckBox2->isChecked() && empty(Edit4), QStringLiteral("Не заполнено поле %1!").arg(general));
  rule(CheckBox1->isChecked() && empty(Edit5), QStringLiteral("Не заполнено поле %1!").arg(groups));

  // Numbers are saved as integers: text that is not a whole number would be
  // stored as 0 without a word.
  const std::pair<QLineEdit*, QString> numbers[] = {
      {Edit2, proportional}, {Edit3, majoritarian}, {Edit4, general}, {Edit5, groups}};
  for (const auto& [edit, field] : numbers)
    rule(!numberOf(edit), QStringLiteral("В поле %1 должно быть целое неотрицательное число!").arg(field));

  // The election's name becomes the campaign's key in the main settings file:
  // it must be a name an ini file can hold, and no other campaign's.
  const QString vote = Edit6->text().trimmed();
  if (!vote.isEmpty()) {
    rule(vote.contains(u'=') || vote.startsWith(u'[') || vote.startsWith(u';'),
         QStringLiteral(
             "Наименование выборов не может содержать знак «=» и начинаться со знаков «[» или «;»!"));
    MainSettings main(MainIniPath);
    const int current = main.cnum(CnumReader::SettingsFormSave);
    bool taken = false;
    for (const QString& key : main.campaignNames())
      if (key.compare(vote, Qt::CaseInsensitive) == 0 &&
          main.ini().readInteger(QStringLiteral("campaigns"), key, 0) != current)
        taken = true;
    rule(taken, QStringLiteral("Избирательная кампания «%1» уже есть в списке кампаний!").arg(vote));
  }
  return ok;
}

void TForm1::N2Click() {
  if (!ValidateSettings()) return;
  const int result = ComboBox1->currentIndex() + 3 * (CheckBox2->isChecked() ? 1 : 0) + 2;
  save();
  setModalResult(result);
}

void TForm1::save() {
  {
    CampaignSettings s(settingsFile(QStringLiteral("settings.ini")));
    s.ini().beginUpdate();
    s.setName(Edit1->text());
    s.setMaxpnum(numberOf(Edit2).value_or(0));
    s.setMaxmnum(numberOf(Edit3).value_or(0));
    s.setMaxznum(numberOf(Edit4).value_or(0));
    s.setRgminnum(numberOf(Edit5).value_or(0));
    s.setVote(Edit6->text());
    s.setDvote(Edit7->text());
    s.setVtype(ComboBox1->currentIndex());
    s.setVsys(ComboBox2->currentIndex());
    s.setZbool(CheckBox2->isChecked());
    s.setRgbool(CheckBox1->isChecked());
    s.setCobool(CheckBox3->isChecked());
    s.ini().endUpdate();
  }
  platform::IniFile(settingsFile(QStringLiteral("regroups.ini")))
      .writeBool(QStringLiteral("settings"), QStringLiteral("up"), CheckBox2->isChecked());

  // The current campaign's key takes the new name; every key is moved to the
  // end once, in order, so the section keeps its order.
  MainSettings main(MainIniPath);
  platform::IniFile& ini = main.ini();
  const QString section = QStringLiteral("campaigns");
  const QStringList keys = main.campaignNames();
  const int cnum = main.cnum(CnumReader::SettingsFormSave);
  const QString vote = Edit6->text().trimmed();
  ini.beginUpdate();
  for (const QString& key : keys) {
    const int number = ini.readInteger(section, key, 0);
    ini.deleteKey(section, key);
    ini.writeInteger(section, number == cnum ? vote : key, number);
  }
  ini.endUpdate();
}

void TForm1::N1Click() {
  setModalResult(platform::mrClosed);
}
