// The tab "Работа/Адрес" of the representative form: work, address with its
// language, the address classifier and the regional branch.
#include "persons/xaddress.h"
#include "persons/xuddata.h"

#include "engine/xdbengine.h"
#include "persons/representative.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/keyboard.h"
#include "platform/widgets/dbcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the tab's three panels, ties their controls to the person's fields and answers typing and
// choices by posting into the same record. The controls must exist before bindAddressTab runs,
// since it uses their pointers. Keys typed into the locality and the street go through
// addressLanguage, which keeps AbroadAddress and the region list in step. The region list and the
// classifier both write TOWN, while the branch list looks up a name and number by subject.
void TForm11::buildAddressTab() {
  TabSheet1 = new QWidget(this);

  Panel2 = new QGroupBox(TabSheet1);
  auto* work = formGrid(Panel2);
  DBEdit1 = new platform::DBEdit(Panel2);
  DBEdit1->setMaxLength(254);
  addRow(work, QStringLiteral("Место работы:"), DBEdit1);
  DBEdit2 = new platform::DBEdit(Panel2);
  DBEdit2->setMaxLength(200);
  positionLabel_ = addRow(work, QStringLiteral("Занимаемая должность:"), DBEdit2);
  DBComboBox4 = new platform::DBComboBox(Panel2);
  DBComboBox4->setPickOnly(true);
  // The empty first item lets the mark be taken back for a person in neither service.
  DBComboBox4->addItems({QString(), QStringLiteral("г/с"), QStringLiteral("м/с")});
  Label19 = addRow(work, QStringLiteral("На государственной/муниципальной службе:"), DBComboBox4, false);

  Panel3 = new QGroupBox(TabSheet1);
  auto* address = formGrid(Panel3);
  DBComboBox2 = new platform::DBComboBox(Panel3);
  DBComboBox2->setPickOnly(true);
  Label4 = addRow(address, QStringLiteral("Республика, область, край:"), DBComboBox2, false);
  platform::markMandatory(Label4);
  DBEdit3 = new platform::DBEdit(Panel3);
  Label5 = addRow(address, QStringLiteral("Район, населенный пункт"), DBEdit3);
  platform::markMandatory(Label5);
  DBEdit4 = new platform::DBEdit(Panel3);
  Label6 = addRow(address, QStringLiteral("Улица, дом, квартира:"), DBEdit4);
  DBEdit8 = new platform::DBEdit(Panel3);
  DBEdit8->setMaxLength(150);
  Label13 = addRow(address, QStringLiteral("Телефон, телефакс:"), DBEdit8);
  Button2 = new QPushButton(QStringLiteral("Ввести адрес с помощью классификатора адресов"), Panel3);
  // Enter in a dialog presses an auto-default button, so typing an address could otherwise open
  // the classifier.
  Button2->setAutoDefault(false);
  Button2->setMinimumWidth(Button2->sizeHint().width() + 24);
  address->addWidget(Button2, address->rowCount(), 1, Qt::AlignLeft);

  Panel8 = new QGroupBox(QStringLiteral("Региональное отделение"), TabSheet1);
  auto* branch = formGrid(Panel8);
  DBComboBox5 = new platform::DBComboBox(Panel8);
  DBComboBox5->setPickOnly(true);
  addRow(branch, QStringLiteral("Субъект РФ:"), DBComboBox5, false);
  DBEdit11 = new platform::DBEdit(Panel8);
  addRow(branch, QStringLiteral("Наименование регионального отделения:"), DBEdit11);
  Panel8->hide();

  auto* layout = new QVBoxLayout(TabSheet1);
  layout->addWidget(Panel2);
  layout->addWidget(Panel3);
  layout->addWidget(Panel8);
  // The stretch takes the spare height, so the panels stay at the top and close up while Panel8 is
  // hidden.
  layout->addStretch();
}

// SCODE, TOWN and RONAME are also posted by name in the handlers below, so a renamed field must
// change in both places. RONUM has no control and is only posted.
void TForm11::bindAddressTab() {
  const std::pair<QWidget*, const char*> fields[] = {
      {DBEdit1, "JPLACE"},    {DBEdit2, "JPOS"},        {DBComboBox4, "GM"},
      {DBComboBox2, "SCODE"}, {DBEdit3, "TOWN"},        {DBEdit4, "STREET"},
      {DBEdit8, "TELEFAX"},   {DBComboBox5, "ROSNAME"}, {DBEdit11, "RONAME"},
  };
  for (const auto& [control, field] : fields)
    bind(control, QString::fromLatin1(field));
}

// ---- Handlers --------------------------------------------------------------

void TForm11::DBEdit2KeyPress(QChar& key) {
  EnglishLayoutGuard(key);
}

void TForm11::DBEdit3KeyPress(QChar& key) {
  addressLanguage(key);
}

void TForm11::DBEdit4KeyPress(QChar& key) {
  addressLanguage(key);
}

// Asks once when the layout turns English and tells once when it turns back; AbroadAddress
// remembers the side, so further keys of the same layout pass silently.
void TForm11::addressLanguage(QChar& key) {
  if (ReadRepresentativeSettings(SettingsFolder).abroadSubject()) return;
  const QString layout = platform::keyboardLayoutName(key);
  // A key that tells no layout (a digit where the keyboard cannot be asked)
  // leaves the question where it stands.
  if (layout.isEmpty()) return;
  // Whatever named layout is not US English counts as Russian here.
  const bool english = layout == QLatin1String(platform::kUsEnglishLayout);
  if (english && !AbroadAddress) {
    if (!platform::askYes(QStringLiteral(
            "Внимание! Вы вводите адрес на английском языке. Проживает ли данное лицо за рубежом?"))) {
      // The emptied key drops the character. The flag stays false, so the next English key asks
      // again.
      key = QChar();
      return;
    }
    post(QStringLiteral("SCODE"), QString());
    Label4->setEnabled(false);
    DBComboBox2->setEnabled(false);
    AbroadAddress = true;
  } else if (!english && AbroadAddress) {
    // The typed key is kept. The region emptied earlier does not come back; the operator picks it
    // again.
    platform::tell(QStringLiteral("Внимание! Вы вводите адрес на русском языке"));
    Label4->setEnabled(true);
    DBComboBox2->setEnabled(true);
    AbroadAddress = false;
  }
}

void TForm11::DBComboBox2Exit() {
  const QString region = DBComboBox2->currentText();
  // No region chosen: the locality stays as typed.
  if (region.isEmpty()) return;
  const QString town = fieldText(QStringLiteral("TOWN"));
  // "Тверская область" chosen over "г. Тверь" gives "Тверская область, г. Тверь"; leaving the list
  // again adds nothing, as the region is then found in the text.
  if (!town.contains(region)) post(QStringLiteral("TOWN"), region + QStringLiteral(", ") + town);
}

void TForm11::Button2Click() {
  QString address, region;
  TForm18 classifier(this, Engine ? Engine->ListDir() : SettingsFolder, address, region);
  // Without OK both fields keep what they had; with it TOWN is replaced, not added to.
  if (classifier.exec() != platform::mrOk) return;
  post(QStringLiteral("TOWN"), address);
  post(QStringLiteral("SCODE"), region);
}

void TForm11::DBComboBox5Exit() {
  regionalBranch(false);
}

void TForm11::DBComboBox5Change() {
  regionalBranch(true);
}

// A choice (always) writes RONUM and RONAME, emptying the name when the subject has none. Leaving
// the list writes only a name that was found, so one typed by hand for a nameless subject
// survives. With no table, RONAME is left alone in both cases.
void TForm11::regionalBranch(bool always) {
  const int code = SubjectCode(SettingsFolder, DBComboBox5->currentText());
  const RegionalBranch branch = FindRegionalBranch(SettingsFolder, code);
  if (branch.tableExists && (branch.name || always))
    post(QStringLiteral("RONAME"), branch.name.value_or(QString()));
  if (!always) return;
  post(QStringLiteral("RONUM"), QString::number(code));
  // The choice is left in edit, as the operator goes on typing.
  Person->edit();
}
