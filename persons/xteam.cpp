// The association record form.
#include "persons/xteam.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "persons/association.h"
#include "persons/recordform.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "persons/xppname.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "platform/core/ini.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>
#include <optional>

namespace {

// A grid of captions and fields.
QGridLayout* grid(QWidget* parent) {
  // Passing the parent installs the layout on it, which is what lets row() get that widget back
  // through parentWidget().
  auto* layout = new QGridLayout(parent);
  layout->setColumnStretch(1, 1);
  layout->setHorizontalSpacing(12);
  return layout;
}

// The pair goes in at rowCount(), the first index past the rows in use, so the order of the calls
// is the order on screen. The label is returned so that the form can hide or reword it later.
QLabel* row(QGridLayout* layout, const QString& caption, QWidget* field) {
  auto* label = new QLabel(caption, layout->parentWidget());
  label->setBuddy(field);
  const int r = layout->rowCount();
  layout->addWidget(label, r, 0);
  layout->addWidget(field, r, 1);
  return label;
}

// A count of candidates: at most three characters, a field no wider.
void countField(platform::DBEdit* edit) {
  edit->setMaxLength(3);
  // Four zeros are measured for a text of at most three characters, which leaves one digit to
  // spare besides the 16 pixels.
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
}

// The four fields arrive as children of the form, and adding them to the box's layout makes them
// children of the box. Enabling or disabling the box therefore switches all four at once, which is
// what BindUnionFields relies on.
QGroupBox* listGroup(const QString& title, platform::DBEdit* date, platform::DBEdit* count,
                     platform::DBEdit* positions, platform::DBEdit* signers, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = grid(box);
  row(layout, QStringLiteral("Дата подписания списка:"), date);
  row(layout, QStringLiteral("Число кандидатов в списке:"), count);
  row(layout, QStringLiteral("Должности лиц, подписавших список:"), positions);
  row(layout, QStringLiteral("Инициалы и фамилии лиц, подписавших список:"), signers);
  // The sample has eleven characters, one more than DD.MM.YYYY, so a date with a four-digit year
  // fits.
  date->setFixedWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
  countField(count);
  // Stays off until BindUnionFields has read the campaign settings and decided which lists apply.
  box->setEnabled(false);
  return box;
}

} // namespace

// Only builds and connects the widgets. The opener sets TablePath, SettingsFolder and the other
// paths after construction, so everything that needs them waits for the shown signal, which runs
// BindUnionFields.
TForm6::TForm6(QWidget* owner) : platform::Form(owner) {
  setWindowTitle(QStringLiteral("Редактирование таблицы"));
  resize(900, 600);
  // Must come before the connects below: N2, N3 and N1 are handed over here and are assigned
  // nowhere else in the constructor.
  SetUpRecordForm(*this, N2, N3, N1);

  DataSource1 = new platform::DataSource(this);
  Button1 = new QPushButton(QStringLiteral("Справочник политических партий"), this);
  // A dialog's auto-default button is pressed by Enter in a field; with this off, Enter does not
  // open the party chooser.
  Button1->setAutoDefault(false);

  auto* record = new QWidget(this);
  auto* fields = grid(record);
  DBEdit1 = new platform::DBEdit(record);
  DBEdit1->setMaxLength(30);
  Label1 = row(fields, QStringLiteral("Вид органа, принявщего решение о выдвижении:"), DBEdit1);
  DBEdit2 = new platform::DBEdit(record);
  DBEdit2->setMaxLength(200);
  Label2 = row(fields, QStringLiteral("Наименование избирательного объединения:"), DBEdit2);
  DBComboBox1 = new platform::DBComboBox(record);
  DBComboBox1->setPickOnly(true);
  DBComboBox1->setMinimumWidth(120);
  Label3 = row(fields, QStringLiteral("Орган.-прав. форма избират. объединения:"), DBComboBox1);
  fields->setAlignment(DBComboBox1, Qt::AlignLeft);
  Edit1 = new QLineEdit(record);
  Label14 = row(fields, QStringLiteral("Рег. номер:"), Edit1);
  // Edit1 stays hidden and serves as storage for the registration number: BindUnionFields and
  // Button1Click fill it, ValidateUnion checks it and save() may write it to the settings.
  Label14->hide();
  Edit1->hide();

  DBEdit3 = new platform::DBEdit(this);
  DBEdit4 = new platform::DBEdit(this);
  DBEdit5 = new platform::DBEdit(this);
  DBEdit6 = new platform::DBEdit(this);
  GroupBox1 = listGroup(QStringLiteral("Пропорциональная система"), DBEdit3, DBEdit4, DBEdit5, DBEdit6, this);
  DBEdit7 = new platform::DBEdit(this);
  DBEdit8 = new platform::DBEdit(this);
  DBEdit9 = new platform::DBEdit(this);
  DBEdit10 = new platform::DBEdit(this);
  GroupBox2 = listGroup(QStringLiteral("Мажоритарная система"), DBEdit7, DBEdit8, DBEdit9, DBEdit10, this);

  auto* groups = new QWidget(this);
  auto* groupsLayout = new QHBoxLayout(groups);
  groupsLayout->setContentsMargins(0, 0, 0, 0);
  Label12 = new QLabel(QStringLiteral("Число региональных групп:"), groups);
  MaskEdit1 = new QLineEdit(groups);
  // The pattern admits an empty field as well as one to three digits. A validator filters typing
  // only, so text set by BindUnionFields passes it by, while the maximum length below cuts such
  // text too.
  MaskEdit1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this));
  MaskEdit1->setMaxLength(3);
  // Works only after listGroup() has fixed the width of DBEdit4, since a widget without a fixed
  // width reports a huge default maximum.
  MaskEdit1->setFixedWidth(DBEdit4->maximumWidth()); // as wide as the counts
  Label12->setBuddy(MaskEdit1);
  groupsLayout->addWidget(Label12);
  groupsLayout->addWidget(MaskEdit1);
  groupsLayout->addStretch();
  // BindUnionFields shows the pair again only when urovproved is 1 and rgedit is not 1.
  Label12->hide();
  MaskEdit1->hide();

  Memo1 = MakeRecordHintBox(*this);
  StatusBar1 = MakeRecordStatusBar(*this);

  // One list over the other: the signers' texts are long.
  auto* lists = new QVBoxLayout;
  lists->addWidget(GroupBox1);
  lists->addWidget(GroupBox2);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(9, 9, 9, 9);
  body->addWidget(Button1);
  body->addWidget(record);
  body->addLayout(lists);
  body->addWidget(groups);
  body->addStretch(1);
  body->addWidget(Memo1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(body, 1);
  layout->addWidget(StatusBar1);

  connect(N2, &QAction::triggered, this, platform::guarded(this, &TForm6::N2Click));
  connect(N3, &QAction::triggered, this, platform::guarded(this, &TForm6::N3Click));
  connect(N1, &QAction::triggered, this, platform::guarded(this, &TForm6::N1Click));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm6::Button1Click));
  // The inner guard reports the failure of BindUnionFields and returns false, which closes the
  // form; the outer one covers what the closing itself runs.
  connect(this, &platform::Form::shown, this, [this] {
    // Ending the form runs its close handlers: under the guard too.
    platform::runGuarded(platform::kListsCaption, [this] {
      // A table that cannot be opened ends the form unsaved.
      if (!platform::runGuarded(this, &TForm6::BindUnionFields)) setModalResult(platform::mrCancel);
    });
  });
  connect(this, &platform::Form::closed, this, platform::guarded(this, &TForm6::FormClose));
  platform::onExit(DBEdit4, platform::guarded(this, &TForm6::DBEdit4Exit));
  platform::onExit(DBEdit8, platform::guarded(this, &TForm6::DBEdit8Exit));
  // The four signers' fields share one handler, though it bears the name of the first.
  for (platform::DBEdit* signers : {DBEdit5, DBEdit6, DBEdit9, DBEdit10})
    platform::onKeyPress(signers, [this](QChar& key) { DBEdit5KeyPress(key); });

  // The names are both the table's fields and the keys of the hints. BindUnionFields keeps a list
  // of the same pairs, so a field added or renamed there needs the same change here.
  const std::pair<platform::DBEdit*, const char*> hinted[] = {
      {DBEdit1, "conftype"}, {DBEdit2, "confname"}, {DBEdit3, "dslp"}, {DBEdit4, "numclp"},
      {DBEdit5, "ndslp"},    {DBEdit6, "nsslp"},    {DBEdit7, "dslm"}, {DBEdit8, "numclm"},
      {DBEdit9, "ndslm"},    {DBEdit10, "nsslm"},
  };
  // The hint is read from the campaign's hint file.
  const auto hintOn = [this](auto* edit, auto entered, const QString& field) {
    // The field name is captured by value because the connection outlives the constructor. The
    // inner lambda may capture by reference, as it runs before the handler returns.
    connect(edit, entered, this,
            [this, field] { platform::runGuarded(platform::kListsCaption, [&] { showHint(field); }); });
  };
  for (const auto& [edit, field] : hinted)
    hintOn(edit, &platform::DBEdit::entered, QString::fromLatin1(field));
  hintOn(DBComboBox1, &platform::DBComboBox::entered, QStringLiteral("code"));
}

// The name is appended with no separator, so SettingsFolder must end in a backslash. The file is
// chosen anew on each call, so a SettingsPath set after construction is still honoured.
QString TForm6::settingsFile() const {
  return SettingsPath.isEmpty() ? SettingsFolder + QStringLiteral("settings.ini") : SettingsPath;
}

// Needs Table1, so it may be called only after BindUnionFields has created the table.
void TForm6::post(const QString& field, const QString& value) {
  PostFieldValue(*Table1, field, value);
}

// ---- Show ------------------------------------------------------------------

void TForm6::BindUnionFields() {
  // The three flags tell save() which settings keys it may write. They are cleared on each show,
  // so that one left from an earlier showing cannot let an unfilled field overwrite a stored key.
  Memo1->clear();
  PartyChosen = false;
  NumberShown = false;
  GroupCountShown = false;
  if (!Table1) Table1 = new platform::Table(TablePath, this);
  DataSource1->setDataSet(Table1);
  // A missing table skips the binding and the opening, but the settings are still read and the
  // list boxes still set before the early return.
  const bool exists = Table1->exists();
  if (exists) {
    // Set while the table is still closed; open() follows once the fields are bound and the
    // settings are read.
    Table1->setReadOnly(false);
    const std::pair<QWidget*, const char*> fields[] = {
        {DBEdit1, "conftype"}, {DBEdit2, "confname"}, {DBComboBox1, "code"}, {DBEdit3, "dslp"},
        {DBEdit4, "numclp"},   {DBEdit5, "ndslp"},    {DBEdit6, "nsslp"},    {DBEdit7, "dslm"},
        {DBEdit8, "numclm"},   {DBEdit9, "ndslm"},    {DBEdit10, "nsslm"},
    };
    for (const auto& [control, field] : fields) {
      // The result of the cast is used unchecked, so each control in the list must also be a
      // FieldBinding.
      auto* binding = dynamic_cast<platform::FieldBinding*>(control);
      binding->setDataSource(DataSource1);
      binding->setDataField(QString::fromLatin1(field));
    }
    DBComboBox1->clear();
    DBComboBox1->addItems(
        platform::IniFile(SettingsFolder + QStringLiteral("code.ini")).readSection(QStringLiteral("code")));
  }

  const CampaignSettings settings(settingsFile());
  const int vsys = settings.vsys(VsysReader::AssociationRecord);
  const int urovproved = settings.urovproved();
  // The value 1 gives the full party mode. The value 2 shares with it only the fixed legal form
  // and the visible party button, which is why some conditions below test for both.
  const bool partyMode = urovproved == 1;
  // With vsys 1 and urovproved 1 the stored number is loaded and save() writes it back. With vsys
  // 2 and urovproved 1 Edit1 is left empty, and save() leaves the stored number alone unless a
  // party is chosen.
  NumberShown = vsys == 1 && partyMode;
  Edit1->setText(NumberShown ? settings.numregup() : QString());
  // The two boxes depend on different keys, so both lists can be open at once: vsys 2 with pvz 1
  // enables both.
  GroupBox1->setEnabled(vsys == 1 || vsys == 2);
  GroupBox2->setEnabled(settings.pvz() == 1);
  if (!exists) return;
  Table1->open();

  if (partyMode) {
    Label1->hide();
    DBEdit1->hide();
    // The operator cannot see this field in party mode, so its value is fixed here on each show,
    // whatever the row held.
    post(QStringLiteral("conftype"), QStringLiteral("съезда"));
    Label2->setText(QStringLiteral("Наименование политической партии:"));
  }
  if (urovproved == 1 || urovproved == 2) {
    Label3->hide();
    DBComboBox1->hide();
    // Fixed for the same reason: the combo box is hidden for both values.
    post(QStringLiteral("code"), QStringLiteral("ПП"));
  }
  Button1->setVisible(urovproved == 1 || urovproved == 2);
  if (partyMode && settings.rgedit() != 1) {
    Label12->show();
    MaskEdit1->show();
    MaskEdit1->setText(settings.rgqText());
    GroupCountShown = true;
  }
  // Reads the name through the bound field, so it must follow the binding and open(). A row that
  // already has a name shows no chooser by itself; the button can still open it.
  if (partyMode && DBEdit2->text().isEmpty()) {
    // A form being shown opens the chooser once it is up.
    if (isVisible())
      QMetaObject::invokeMethod(this, platform::guarded(this, &TForm6::Button1Click), Qt::QueuedConnection);
    else
      Button1Click();
  }
}

void TForm6::showHint(const QString& field) {
  Memo1->clear();
  // For the proportional list's date with urovproved 1, the text from union.ini gives way to a
  // fixed one. The settings are read again each time that field is entered.
  QStringList lines = RecordFormHint(SettingsFolder + QStringLiteral("union.ini"), field);
  if (field == QStringLiteral("dslp") && CampaignSettings(settingsFile()).urovproved() == 1)
    lines = {
        QStringLiteral("До принятия съездом (конференцией) избирательного объединения решения о выдвижении "
                       "списка"),
        QStringLiteral("кандидатов по пропорциональной системе выборов допускается ввод произвольной даты"),
        QStringLiteral("Формат ввода ДД.ММ.ГГ(ГГ)")};
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// ---- Handlers --------------------------------------------------------------

void TForm6::Button1Click() {
  const CampaignSettings settings(settingsFile());
  QString name, number;
  // The chooser receives name and number by reference, and they are used only after mrOk. Any
  // other result leaves the row, Edit1 and PartyChosen as they were.
  TForm16 chooser(this, SettingsFolder, name, number, settings.urovproved(), settings.subjcod());
  if (chooser.exec() != platform::mrOk) return;
  post(QStringLiteral("confname"), QuotedPartyName(name));
  Edit1->setText(number);
  // Lets save() write the number even where none was loaded. With urovproved 2, NumberShown stays
  // false, so without this flag the chosen party's name would be saved beside the old number.
  PartyChosen = true;
}

// Serves both count fields: the flag picks the rule and its limit, maxmnum for the majoritarian
// list and maxpnum for the proportional one.
void TForm6::countExit(platform::DBEdit* edit, bool majoritarian) {
  const CampaignSettings settings(settingsFile());
  CountExit exit;
  // If the check or the reading of the limit throws, the guard reports it and returns false; exit
  // then keeps its initial state, and read alone sends the focus back.
  const bool read = platform::runGuarded(platform::kListsCaption, [&] {
    exit = majoritarian ? MajoritarianCountExit(edit->text(), settings.maxmnum())
                        : ProportionalCountExit(edit->text(), settings.maxpnum());
  });
  if (!exit.message.isEmpty()) platform::tell(exit.message);
  // Comes after the message box, so that the field has the focus once the box is closed.
  if (!read || exit.refocus) edit->setFocus();
}

void TForm6::DBEdit4Exit() {
  countExit(DBEdit4, false);
}

void TForm6::DBEdit8Exit() {
  countExit(DBEdit8, true);
}

void TForm6::DBEdit5KeyPress(QChar& key) {
  EnglishLayoutGuard(key);
}

// ---- Checks and commands ---------------------------------------------------

bool TForm6::ValidateUnion() {
  // The values are taken from the controls and not from the table, because save() posts the row
  // only after this check. Hidden fields are included, so Edit1 and MaskEdit1 are passed on even
  // when they are empty.
  AssociationValues v;
  v.conftype = DBEdit1->text();
  v.confname = DBEdit2->text();
  v.code = DBComboBox1->currentText();
  v.registration = Edit1->text();
  v.dslp = DBEdit3->text();
  v.numclp = DBEdit4->text();
  v.ndslp = DBEdit5->text();
  v.nsslp = DBEdit6->text();
  v.dslm = DBEdit7->text();
  v.numclm = DBEdit8->text();
  v.ndslm = DBEdit9->text();
  v.nsslm = DBEdit10->text();
  v.groupCount = MaskEdit1->text();
  const AssociationFindings findings =
      CheckAssociation(SettingsFolder, v, ReadAssociationCheckSettings(SettingsFolder));
  // The messages are shown whatever the verdict; the caller goes by passed alone, not by whether a
  // box appeared.
  for (const QString& message : findings.messages)
    platform::tell(message);
  return findings.passed;
}

// Works in a fixed order: open the settings, post the row, write the keys. The form ends with
// mrSaved only if the last step succeeds. A failure there leaves it open with the row already
// posted to the table.
void TForm6::save() {
  const QString table = SavedTable.isEmpty() ? TablePath : SavedTable;
  // The keys go into the command's copy of settings.ini: they reach the
  // campaign only with the record and the branches built from the number.
  // Should that copy refuse them, nothing was saved: the box says so as a
  // copy back's does, and the form stays open on its edits. A copy the
  // command made is never made anew (a file of these keys alone would go in
  // place of the campaign's): one gone refuses the save before the row is
  // posted, or at the write.
  std::optional<CampaignSettings> settings;
  const auto missing =
      SettingsCopied ? platform::IniFile::Missing::Refuse : platform::IniFile::Missing::Create;
  // The settings object is created inside the step, so a file that cannot be opened returns here
  // with the row still unposted.
  if (!SaveRecordStep(table, [&] { settings.emplace(settingsFile(), missing); })) return;
  PostRow(*Table1);
  const bool written = SaveRecordStep(table, [&] {
    // Edit1 is empty in every showing that did not fill it from the key:
    // unless a party was chosen now, the stored number stays, and with it the
    // regional branches the entry command builds from it.
    if (PartyChosen || NumberShown) settings->setNumregup(Edit1->text());
    // The group count is the operator's only where it was shown; a hidden,
    // empty field would wipe the count the list rules and checks read.
    if (GroupCountShown) settings->setRgqText(MaskEdit1->text());
  });
  if (written) setModalResult(platform::mrSaved);
}

void TForm6::N2Click() {
  if (ValidateUnion()) save();
}

void TForm6::N3Click() {
  CancelRecordForm(*this);
}

// A false answer means there is nothing to save here. After a true one, a failed check keeps the
// form open, just as it does for the save command.
void TForm6::N1Click() {
  if (!ExitRecordFormSaving(*this)) return;
  // Saved as "Сохранить" saves, so the branches are built from this party's number.
  if (ValidateUnion()) save();
}

// Tied to the closed signal, so the table is released however the form ends: saved, discarded or
// never properly opened.
void TForm6::FormClose() {
  CloseRecordTable(Table1);
}

// ---- Launcher --------------------------------------------------------------

bool EditAssociation(QWidget* owner, tdbengine& engine, const QString& tablePath, const QString& actualPath,
                     const QString& settingsPath, bool settingsCopied) {
  // Tested before the form is built, so a missing table shows no window.
  if (!platform::files::fileExists(tablePath)) return false;
  TForm6 form(owner);
  // All the paths must be set before exec(), because the shown handler reads them at once.
  form.SettingsFolder = engine.ListDir();
  form.SettingsPath = settingsPath;
  form.SettingsCopied = settingsCopied;
  form.SavedTable = actualPath;
  form.setWindowTitle(RecordFormCaption(form.SettingsFolder, tablePath));
  form.TablePath = tablePath;
  // Discarding, cancelling and a table that failed to open all give false.
  return form.exec() == platform::mrSaved;
}
