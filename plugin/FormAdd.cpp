/*
 * Builds the signer dialog and carries one signer between its widgets and the campaign's tables.
 * The caller sets SignerCode and then calls FormActivate, which leaves a blank form for adding or
 * loads the stored record for correcting. The add and change buttons both go through Checked and
 * then bind what Input gathers to an insert or an update. A territory is held twice, as text in
 * its edit and as a code in Vrn34 or Vrn58, and the field handlers drop a code when its text is
 * typed over. The "..." buttons fill a list query and open the picker over it.
 */
#include "plugin/FormAdd.h"

#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/plainfield.h"
#include "plugin/FormMain.h"
#include "plugin/FormTerr.h"
#include "plugin/signpicker.h"
#include "plugin/signreport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSignAddForm* SignAddForm = nullptr;

namespace {

// The dates the two pickers hold while nothing is entered. The constructor and the reset after an
// add both use them, so a cleared form looks like a new one.
const QDate kBirthStart(2007, 1, 1);
const QDate kSignStart(2000, 1, 1);

// The width is measured from "..." whatever the caption, so the "X" and "..." buttons at the two
// ends of a row come out equally wide in any font.
QPushButton* smallButton(const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
  return button;
}

} // namespace

TSignAddForm::TSignAddForm(QWidget* owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("SignAddForm"));
  setWindowTitle(QStringLiteral("Добавление нового лица"));
  AddQuery = new platform::Query(this);
  qRandomCode = new platform::Query(this);
  ChangeQuery = new platform::Query(this);
  qCLSign34 = new platform::Query(this);
  qCLSign58 = new platform::Query(this);
  qOrg = new platform::Query(this);
  dsCLSign34 = new platform::DataSource(qCLSign34, this);
  dsCLSign58 = new platform::DataSource(qCLSign58, this);
  dsOrg = new platform::DataSource(qOrg, this);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(12, 10, 12, 12);
  page->setSpacing(4);
  const auto label = [&](const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setWordWrap(true);
    page->addSpacing(4);
    page->addWidget(l);
    return l;
  };
  // Each field takes no more than the column of KandSing.dbf it fills holds,
  // on one line.
  const auto edit = [&](const char* text, int width) {
    label(text);
    auto* e = new QLineEdit(this);
    e->setMaxLength(width);
    platform::keepOneLine(e);
    page->addWidget(e);
    return e;
  };
  const auto date = [&](const char* text, const QDate& start) {
    label(text);
    auto* d = new platform::DatePicker(this);
    d->setShowCheckBox(true);
    d->setDate(start);
    d->setChecked(false);
    auto* row = new QHBoxLayout;
    row->addWidget(d);
    row->addStretch(1);
    page->addLayout(row);
    return d;
  };
  // The pointers are taken by reference because the row creates the widgets and stores them in the
  // form's members. The connections further down use those members, so each row must be built
  // before them.
  const auto picked = [&](QPushButton*& clear, QLineEdit*& field, QPushButton*& pick, int width) {
    auto* row = new QHBoxLayout;
    clear = smallButton("X", this);
    field = new QLineEdit(this);
    field->setMaxLength(width);
    platform::keepOneLine(field);
    pick = smallButton("...", this);
    row->addWidget(clear);
    row->addWidget(field, 1);
    row->addWidget(pick);
    page->addLayout(row);
  };

  EdLName = edit("Фамилия", 40);
  EdFName = edit("Имя", 40);
  EdMName = edit("Отчество", 40);
  DateTimePicker1 = date("Дата рождения", kBirthStart);
  label("Наименование муниципального района или городского округа, где осуществляет свои полномочия депутат, "
        "глава:");
  picked(BDel34, EditTer34, BTer34, 150);
  label("Наименование иного муниципального образования, где осуществляет свои полномочия депутат, глава (для "
        "депутатов представительных органов и глав городских и сельских поселений):");
  picked(BDel58, EditTer58, BTer58, 150);
  label("Тип должности:");
  CBType = new QComboBox(this);
  // The order of the items matters: CBTypeChange, BOrgClick and FormActivate use tablard::Deputy
  // and tablard::Head as indexes into this list.
  CBType->addItems({QStringLiteral("Депутат"), QStringLiteral("Глава")});
  // No type is chosen at first. Input then reports Type as -1 with an empty TypeText, and
  // BOrgClick refuses to open the picker.
  CBType->setCurrentIndex(-1);
  page->addWidget(CBType);
  EdDolg = edit("Наименование должности:", 200);
  DateTimeSign = date("Дата внесения подписи:", kSignStart);
  Label7 =
      label("Наименование представительного органа муниципального образования, депутатом которого является "
            "лицо:");
  picked(Button2, EditOrg, BOrg, 200);
  page->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonNew = new QPushButton(QStringLiteral("Добавить"), this);
  ButtonChange = new QPushButton(QStringLiteral("Изменить"), this);
  Button1 = new QPushButton(QStringLiteral("Отменить"), this);
  for (QPushButton* b : {ButtonNew, ButtonChange, Button1})
    buttons->addWidget(b);
  page->addSpacing(8);
  page->addLayout(buttons);
  // The authority row belongs to deputies, and no type is chosen yet.
  ShowAuthority(false);

  connect(ButtonNew, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::ButtonNewClick, tablard::SignCaption()));
  connect(ButtonChange, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::ButtonChangeClick, tablard::SignCaption()));
  connect(Button1, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::Button1Click, tablard::SignCaption()));
  connect(BDel34, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::BDel34Click, tablard::SignCaption()));
  connect(BDel58, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::BDel58Click, tablard::SignCaption()));
  connect(Button2, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::Button2Click, tablard::SignCaption()));
  connect(BTer34, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::BTer34Click, tablard::SignCaption()));
  connect(BTer58, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::BTer58Click, tablard::SignCaption()));
  connect(BOrg, &QPushButton::clicked, this,
          platform::guarded(this, &TSignAddForm::BOrgClick, tablard::SignCaption()));
  // The activated signal comes only from the operator's choice, not from setCurrentIndex.
  // FormActivate can therefore load a type without the authority being emptied, and has to show or
  // hide its row itself.
  connect(CBType, &QComboBox::activated, this,
          platform::guarded(this, &TSignAddForm::CBTypeChange, tablard::SignCaption()));
  // The district has its own handler because its change empties the fields below it; that handler
  // calls Changed itself, so the edit is left out of the loop that follows.
  connect(EditTer34, &QLineEdit::textChanged, this,
          platform::guarded(this, &TSignAddForm::EditTer34Change, tablard::SignCaption()));
  for (QLineEdit* e : {EdLName, EdFName, EdMName, EditTer58, EditOrg, EdDolg})
    connect(e, &QLineEdit::textChanged, this,
            platform::guarded(this, &TSignAddForm::Changed, tablard::SignCaption()));
  for (platform::DatePicker* d : {DateTimePicker1, DateTimeSign})
    connect(d, &platform::DatePicker::changed, this,
            platform::guarded(this, &TSignAddForm::Changed, tablard::SignCaption()));
  // The key handlers get the character by reference, so they can blank a refused one.
  platform::onKeyPress(EdLName, [this](QChar& k) { EdLNameKeyPress(k); });
  platform::onKeyPress(EdFName, [this](QChar& k) { EdFNameKeyPress(k); });
  platform::onKeyPress(EdMName, [this](QChar& k) { EdMNameKeyPress(k); });
  platform::onKeyPress(EdDolg, [this](QChar& k) { EdDolgKeyPress(k); });
  platform::onKeyPress(EditTer34, [this](QChar& k) { EditTer34KeyPress(k); });
  platform::onKeyPress(EditTer58, [this](QChar& k) { EditTer58KeyPress(k); });
  // The names are put right when the field is left. The setText in these handlers emits
  // textChanged only if the text really differs, so passing through a correct name does not count
  // as a change.
  connect(EdLName, &QLineEdit::editingFinished, this,
          platform::guarded(this, &TSignAddForm::EdLNameExit, tablard::SignCaption()));
  connect(EdFName, &QLineEdit::editingFinished, this,
          platform::guarded(this, &TSignAddForm::EdFNameExit, tablard::SignCaption()));
  connect(EdMName, &QLineEdit::editingFinished, this,
          platform::guarded(this, &TSignAddForm::EdMNameExit, tablard::SignCaption()));

  resize(560, sizeHint().height());
  SignAddForm = this;
}

// The pointer is cleared only if it still names this form; a form created later would have put
// itself there.
TSignAddForm::~TSignAddForm() {
  if (SignAddForm == this) SignAddForm = nullptr;
}

// The caption, the clear button, the edit and the "..." button of the authority go together.
// Hiding them leaves the text in EditOrg, so a caller that must not keep it clears it as well.
void TSignAddForm::ShowAuthority(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Button2),
                     static_cast<QWidget*>(EditOrg), static_cast<QWidget*>(BOrg)})
    w->setVisible(on);
}

// Takes a snapshot for both the rule check and the binding, so what is checked and what is written
// come from the same fields. The territory codes come from the members, not from the edits, and
// may be empty beside a name typed by hand.
tablard::SignerInput TSignAddForm::Input() const {
  tablard::SignerInput s;
  s.LastName = EdLName->text();
  s.FirstName = EdFName->text();
  s.MidName = EdMName->text();
  s.Ter34 = EditTer34->text();
  s.Vrn34 = Vrn34;
  s.Ter58 = EditTer58->text();
  s.Vrn58 = Vrn58;
  s.Org = EditOrg->text();
  s.Type = CBType->currentIndex();
  s.TypeText = CBType->currentText();
  s.Dolg = EdDolg->text();
  s.Birth = DateTimePicker1->date();
  s.Sign = DateTimeSign->date();
  return s;
}

// ---------------------------------------------------------------------------
// Modes

void TSignAddForm::FormActivate() {
  // Without a main form the folder is empty; the other methods here fall back the same way.
  const QString folder = SignMainForm ? SignMainForm->CampaignFolder : QString();
  // An empty code means adding: the fields stay as the constructor left them, and only the buttons
  // are switched.
  if (SignerCode.isEmpty()) {
    ButtonChange->hide();
    ButtonNew->show();
    return;
  }
  ButtonNew->hide();
  ButtonChange->show();
  setWindowTitle(QStringLiteral("Изменение существующего лица"));
  ChangeQuery->close();
  ChangeQuery->setSql(tablard::SignerByCodeText(folder));
  // The code is kept as text but bound as a number, here and in ButtonChangeClick, so the record
  // read and the record updated are found by the same value.
  ChangeQuery->bindValue(QStringLiteral("code"), SignerCode.toLongLong());
  ChangeQuery->open();
  const auto field = [this](const char* name) {
    return ChangeQuery->fieldByName(QLatin1String(name))->asString();
  };
  EdLName->setText(field("LAST_NAME"));
  EdFName->setText(field("FIRST_NAME"));
  EdMName->setText(field("MID_NAME"));
  // The district first: its change empties the fields below it.
  EditTer34->setText(field("NAM34"));
  // The codes are set after the texts. Setting the district text runs EditTer34Change, which
  // clears Vrn58, so a code loaded before it would be lost.
  Vrn34 = field("VRN34");
  EditTer58->setText(field("NAM58"));
  Vrn58 = field("VRN58");
  EditOrg->setText(field("NAM_3"));
  const QString type = field("DOLGSHORT");
  if (type == QStringLiteral("Депутат")) {
    CBType->setCurrentIndex(tablard::Deputy);
    ShowAuthority(true);
  } else if (type == QStringLiteral("Глава")) {
    CBType->setCurrentIndex(tablard::Head);
    ShowAuthority(false);
    // A head has no representative body, so a stored name is not kept in the hidden field, where
    // Input would still pick it up.
    EditOrg->clear();
  }
  EdDolg->setText(field("DOLGLONG"));
  // Each date is read on its own: a signer not yet signed has no signing date,
  // and the birth date shown must still be the stored one, or the correction
  // would write the picker's initial date over it.
  const QDate sign = ChangeQuery->fieldByName(QStringLiteral("DATE_SIGN"))->asDate();
  const QDate birth = ChangeQuery->fieldByName(QStringLiteral("DATE_BIRTH"))->asDate();
  if (sign.isValid()) DateTimeSign->setDate(sign);
  if (birth.isValid()) DateTimePicker1->setDate(birth);
  if (!sign.isValid() || !birth.isValid())
    tablard::SignMessage(QStringLiteral("Не правильный формат даты в базе"));
  // Must stay last: the setText calls above ran Changed and enabled the button. From here it is
  // enabled by the next change the operator makes.
  ButtonChange->setEnabled(false);
}

bool TSignAddForm::Checked() {
  // The texts go into the signers' table: one it cannot hold stops the save
  // at its field before the rules. The body's name counts while it is shown.
  QList<platform::PlainField> texts = {{EdLName, QStringLiteral("Фамилия")},
                                       {EdFName, QStringLiteral("Имя")},
                                       {EdMName, QStringLiteral("Отчество")},
                                       {EditTer34, QStringLiteral("Муниципальный район (городской округ)")},
                                       {EditTer58, QStringLiteral("Иное муниципальное образование")},
                                       {EdDolg, QStringLiteral("Наименование должности")}};
  // isHidden tells whether the field itself was hidden by ShowAuthority; isVisible would also be
  // false whenever the whole form is off the screen.
  if (!EditOrg->isHidden()) texts.append({EditOrg, QStringLiteral("Наименование органа")});
  if (platform::refusedPlainText(texts)) return false;
  const QString folder = SignMainForm ? SignMainForm->CampaignFolder : QString();
  const QString failed =
      tablard::SignerRuleMessages(Input(), tablard::VotingDate(folder), platform::Clock::today());
  // An empty string means that no rule failed; otherwise it holds the text for the box.
  if (failed.isEmpty()) return true;
  tablard::SignMessage(failed);
  return false;
}

void TSignAddForm::ButtonNewClick() {
  const QString folder = SignMainForm ? SignMainForm->CampaignFolder : QString();
  // A code is drawn at each click, before the check. When the check fails the code is simply
  // dropped, and the next click draws another.
  const qint64 code = tablard::DrawSignerCode(folder, Draw);
  if (!Checked()) return;
  AddQuery->setSql(tablard::AddSignerText(folder));
  tablard::BindSigner(*AddQuery, Input());
  AddQuery->bindValue(QStringLiteral("code"), code);
  AddQuery->execSql();
  if (SignMainForm) {
    // The query is closed and opened again so that the list behind this form shows the new signer
    // while the form stays open for the next one.
    SignMainForm->QueryUnSign->close();
    SignMainForm->QueryUnSign->open();
  }
  for (QLineEdit* e : {EdLName, EdFName, EdMName, EditTer34, EditTer58, EditOrg, EdDolg})
    e->clear();
  // Clearing the edits from code does not run the key handlers that drop the codes. Without these
  // two lines the next signer could be saved with the previous one's territory.
  Vrn34.clear();
  Vrn58.clear();
  CBType->setCurrentIndex(-1);
  DateTimePicker1->setDate(kBirthStart);
  DateTimePicker1->setChecked(false);
  DateTimeSign->setDate(kSignStart);
  DateTimeSign->setChecked(false);
  ShowAuthority(false);
  // No modal result is set, so the form stays open and typing can go on with the next surname.
  EdLName->setFocus();
}

// A failed check leaves the form open with the operator's input. After a successful update both
// lists are read again and the form closes with mrOk.
void TSignAddForm::ButtonChangeClick() {
  if (!Checked()) return;
  const QString folder = SignMainForm ? SignMainForm->CampaignFolder : QString();
  AddQuery->setSql(tablard::UpdateSignerText(folder));
  tablard::BindSigner(*AddQuery, Input());
  AddQuery->bindValue(QStringLiteral("code"), SignerCode.toLongLong());
  AddQuery->execSql();
  if (SignMainForm) SignMainForm->RereadLists();
  setModalResult(platform::mrOk);
}

void TSignAddForm::Button1Click() {
  setModalResult(platform::mrCancel);
}

void TSignAddForm::FormClose() {
  qRandomCode->close();
  ChangeQuery->close();
  qCLSign34->close();
  qCLSign58->close();
}

// The queries are closed before the base class handles the event, so they are released however the
// base decides.
void TSignAddForm::closeEvent(QCloseEvent* event) {
  platform::runGuarded(this, &TSignAddForm::FormClose, tablard::SignCaption());
  platform::Form::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Fields

void TSignAddForm::NameKey(QLineEdit* edit, QChar& key) {
  // The second argument tells the filter whether the field is still empty, that is, whether this
  // is the first character. A null edit counts as empty. A character typed in front of existing
  // text is not treated as the first.
  if (!tablard::FilterNameKey(key, edit == nullptr || edit->text().isEmpty())) {
    tablard::SignMessage(tablard::LatinMessage());
    key = QChar();
  }
}

void TSignAddForm::EdLNameKeyPress(QChar& key) {
  NameKey(EdLName, key);
}

void TSignAddForm::EdFNameKeyPress(QChar& key) {
  NameKey(EdFName, key);
}

void TSignAddForm::EdMNameKeyPress(QChar& key) {
  NameKey(EdMName, key);
}

void TSignAddForm::EdDolgKeyPress(QChar& key) {
  // Unlike the names, the position never reports a first character, and no exit handler changes
  // its text afterwards.
  if (!tablard::FilterNameKey(key, false)) {
    tablard::SignMessage(tablard::LatinMessage());
    key = QChar();
  }
}

void TSignAddForm::EdLNameExit() {
  EdLName->setText(tablard::CapitalFirst(EdLName->text()));
}

void TSignAddForm::EdFNameExit() {
  EdFName->setText(tablard::CapitalFirst(EdFName->text()));
}

void TSignAddForm::EdMNameExit() {
  EdMName->setText(tablard::CapitalFirst(EdMName->text()));
}

// A name typed by hand no longer stands for the territory that was picked, so the code goes; the
// key itself is let through. This hangs on the key press and not on textChanged, so code that sets
// the text decides about the code itself.
void TSignAddForm::EditTer34KeyPress(QChar&) {
  Vrn34.clear();
}

void TSignAddForm::EditTer58KeyPress(QChar&) {
  Vrn58.clear();
}

// The municipality and the authority depend on the district, so they go when it changes. Vrn34 is
// left alone here.
void TSignAddForm::EditTer34Change() {
  EditTer58->clear();
  Vrn58.clear();
  EditOrg->clear();
  // Needed even though the clears above can also run Changed: an edit that was already empty emits
  // no textChanged.
  Changed();
}

// If the field held text, clearing it runs EditTer34Change and so empties the fields below too.
// That handler does not touch Vrn34, hence the second line.
void TSignAddForm::BDel34Click() {
  EditTer34->clear();
  Vrn34.clear();
}

void TSignAddForm::BDel58Click() {
  EditTer58->clear();
  Vrn58.clear();
}

void TSignAddForm::Button2Click() {
  EditOrg->clear();
}

// The authority is emptied at each choice, even when the same type is chosen again, because
// activated is sent then too.
void TSignAddForm::CBTypeChange() {
  EditOrg->clear();
  ShowAuthority(CBType->currentIndex() == tablard::Deputy);
  Changed();
}

// Works one way only: typing the old text back leaves the button enabled. While adding, the button
// is hidden and this has no visible effect.
void TSignAddForm::Changed() {
  ButtonChange->setEnabled(true);
}

// ---------------------------------------------------------------------------
// The signer form's "..." buttons

namespace {

QString campaign() {
  return SignMainForm ? SignMainForm->CampaignFolder : QString();
}

// Runs the picker modally over an open list. The mode tells it what is being chosen: 1 a district,
// 2 a municipality, 3 an authority. Nothing is read back here and the picker is gone on return, so
// the choice has to reach the form from within the picker.
void pick(TSignAddForm* form, int mode, platform::DataSource* source, const QString& shown,
          const QString& key) {
  TNewTerr picker(form);
  picker.PickMode = mode;
  picker.LCBSign->setListSource(source);
  picker.LCBSign->setListField(shown);
  picker.LCBSign->setKeyField(key);
  // The list starts with no row chosen, so its first entry is not taken for the operator's choice.
  picker.LCBSign->setCurrentIndex(-1);
  picker.exec();
}

} // namespace

void TSignAddForm::BTer34Click() {
  // The list is closed and read again at each click, so it follows the current campaign folder.
  qCLSign34->close();
  qCLSign34->setSql(tablard::DistrictsText(campaign()));
  qCLSign34->open();
  pick(this, 1, dsCLSign34, QStringLiteral("Name1"), QStringLiteral("VRN"));
}

void TSignAddForm::BTer58Click() {
  qCLSign58->close();
  qCLSign58->setSql(tablard::MunicipalitiesText(campaign()));
  // Only the district's code narrows the list, not its name. After a district typed by hand Vrn34
  // is empty, and the empty string is what gets bound.
  qCLSign58->bindValue(QStringLiteral("vrn34"), Vrn34);
  qCLSign58->open();
  pick(this, 2, dsCLSign58, QStringLiteral("Name1"), QStringLiteral("VRN"));
}

void TSignAddForm::BOrgClick() {
  if (CBType->currentText().isEmpty()) {
    tablard::SignMessage(QStringLiteral("Заполните тип Должности!"));
    return;
  }
  // The narrower territory wins: with Vrn58 set it is used, otherwise Vrn34, which may itself be
  // unset. The same vrn then chooses the statement and is bound to it, so that the text and its
  // parameters agree.
  const QString vrn = tablard::TerritorySet(Vrn58) ? Vrn58 : Vrn34;
  qOrg->close();
  qOrg->setSql(tablard::AuthoritiesText(campaign(), tablard::TerritorySet(vrn)));
  tablard::BindAuthorities(*qOrg, EditOrg->text(), CBType->currentIndex() == tablard::Deputy ? "2" : "1",
                           vrn);
  qOrg->open();
  // The key here is the authority's VRNTER, while the two territory lists use VRN.
  pick(this, 3, dsOrg, QStringLiteral("Name"), QStringLiteral("VRNTER"));
}
