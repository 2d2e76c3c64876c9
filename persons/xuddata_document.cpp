// The tab "Дополнительные сведения" of the representative form: the identity
// document, the temporary certificate of a referendum and the powers.
#include "persons/xpowers.h"
#include "persons/xuddata.h"

#include "persons/documentrules.h"
#include "persons/representative.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/dbcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the document and certificate panels, ties them to the record and fits the date area to
// the chosen document. In a referendum the temporary certificate swaps the date row for its own
// panel; elsewhere it only turns the issue date into a validity date. The caption of Label27
// carries that choice to DBEdit16Exit, which reads it back to pick the rule. The powers come from
// a tick list and are posted as one text, while their memo refuses keys.
const QString kIssueDateLabel = QStringLiteral("Дата выдачи документа:");
// DBEdit16Exit compares the caption with this text, so a caption set from elsewhere would be
// checked as an issue date.
const QString kValidityLabel = QStringLiteral("Срок действия документа:");

} // namespace

void TForm11::buildDocumentTab() {
  TabSheet2 = new QWidget(this);

  Panel7 = new QGroupBox(TabSheet2);
  auto* document = formGrid(Panel7);
  DBComboBox3 = new platform::DBComboBox(Panel7);
  DBComboBox3->setPickOnly(true);
  platform::markMandatory(addRow(document, QStringLiteral("Вид документа:"), DBComboBox3, false));
  DBEdit14 = new platform::DBEdit(Panel7);
  addRow(document, QStringLiteral("Серия документа:"), DBEdit14, false);
  DBEdit15 = new platform::DBEdit(Panel7);
  platform::markMandatory(addRow(document, QStringLiteral("Номер документа:"), DBEdit15, false));
  DBEdit16 = new platform::DBEdit(Panel7);
  Label27 = addRow(document, kIssueDateLabel, DBEdit16, false);
  platform::markMandatory(Label27);

  DBMemo1 = new platform::DBMemo(Panel7);
  DBMemo1->setContextMenuPolicy(Qt::NoContextMenu); // no paste either: only the button sets the powers
  // Text dropped by mouse would pass the key handlers by.
  DBMemo1->setAcceptDrops(false);
  // Five lines and 12 pixels for the frame: a line spacing of 16 gives 92.
  DBMemo1->setFixedHeight(DBMemo1->fontMetrics().lineSpacing() * 5 + 12);
  Label18 = addRow(document, QStringLiteral("Объем полномочий:"), DBMemo1);
  Label18->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Button1 = new QPushButton(QStringLiteral("Объем полномочий"), Panel7);
  Button1->setAutoDefault(false);
  Button1->setMinimumWidth(Button1->sizeHint().width() + 24);
  document->addWidget(Button1, document->rowCount(), 1, Qt::AlignLeft);
  DBMemo2 = new platform::DBMemo(Panel7);
  DBMemo2->setFixedHeight(DBMemo2->fontMetrics().lineSpacing() * 4 + 12);
  Label20 = addRow(document, QStringLiteral("Другие полномочия:"), DBMemo2);
  Label20->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Panel6 = new QGroupBox(
      QStringLiteral("Дополнительные сведения о временном удостоверении личности гражданина РФ"), TabSheet2);
  auto* certificate = new QVBoxLayout(Panel6);
  DBEdit9 = new platform::DBEdit(Panel6);
  DBEdit10 = new platform::DBEdit(Panel6);
  certificate->addWidget(
      new QLabel(QStringLiteral("Срок действия временного удостоверения личности гражданина РФ:"), Panel6));
  certificate->addWidget(DBEdit9, 0, Qt::AlignLeft);
  certificate->addWidget(new QLabel(
      QStringLiteral("Орган внутренних дел, выдавший временное удостоверение личности гражданина РФ:"),
      Panel6));
  certificate->addWidget(DBEdit10);
  // The sample is one digit longer than a DD.MM.YYYY date, so a full date fits with room to spare.
  DBEdit9->setMinimumWidth(DBEdit9->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 24);
  // Must follow the making of Panel6, Label27 and DBEdit16, as it touches all three; the tab
  // starts with the date row.
  setCertificatePanel(false);

  auto* layout = new QVBoxLayout(TabSheet2);
  layout->addWidget(Panel7);
  layout->addWidget(Panel6);
  layout->addStretch();
}

// POWERS_ADD is also read and posted by name in Button1Click, so the two must agree.
void TForm11::bindDocumentTab(bool groupMembers) {
  const std::pair<QWidget*, const char*> fields[] = {
      {DBComboBox3, "DTYPE"}, {DBEdit14, "DSERIAL"},   {DBEdit15, "DNUMBER"},
      {DBEdit16, "DDATE"},    {DBMemo1, "POWERS_ADD"}, {DBMemo2, "PMORE"},
  };
  for (const auto& [control, field] : fields)
    bind(control, QString::fromLatin1(field));
  // The temporary certificate's own fields belong to the group members' lists.
  bind(DBEdit9, groupMembers ? QStringLiteral("DTPER") : QString());
  bind(DBEdit10, groupMembers ? QStringLiteral("DTOVD") : QString());
}

// The panel and the date row are never shown together. Only the view changes: values already in
// DDATE, DTPER or DTOVD stay in the record.
void TForm11::setCertificatePanel(bool on) {
  Panel6->setEnabled(on);
  Panel6->setVisible(on);
  Label27->setVisible(!on);
  DBEdit16->setVisible(!on);
}

void TForm11::setDateLabel(bool validity) {
  Label27->setText(validity ? kValidityLabel : kIssueDateLabel);
}

// The comparison is exact, so the list must offer the certificate spelled as the constant is.
bool TForm11::temporaryCertificateChosen() const {
  return DBComboBox3->currentText() == kTemporaryCertificate;
}

// ---- Handlers --------------------------------------------------------------

void TForm11::DBEdit16Exit() {
  std::optional<QString> finding;
  // An empty finding means either a good date or a check that broke off; the result of the guard
  // tells them apart, and focus returns to the field in the second case too.
  const bool read = platform::runGuarded(platform::kListsCaption, [&] {
    finding = DocumentDateFinding(DBEdit16->text(), Label27->text() == kValidityLabel, BirthDate);
  });
  if (finding) platform::tell(*finding);
  if (!read || finding) DBEdit16->setFocus();
}

// Each campaign kind changes only its own display, and choosing another document turns it back.
void TForm11::DBComboBox3Change() {
  const bool certificate = temporaryCertificateChosen();
  if (ReadRepresentativeSettings(SettingsFolder).referendum())
    setCertificatePanel(certificate);
  else
    setDateLabel(certificate);
}

void TForm11::Button1Click() {
  QString chosen;
  TForm17 powers(this, SettingsFolder, chosen);
  // The powers the person has are ticked: each piece between the ";".
  const QStringList held = fieldText(QStringLiteral("POWERS_ADD")).split(QLatin1Char(';'));
  // A piece must equal the item's whole text, spaces and case included: "a;b" ticks "a" and "b",
  // but "a; b" ticks only "a".
  for (int i = 0; i < powers.CheckListBox1->count(); ++i)
    if (held.contains(powers.CheckListBox1->itemText(i))) powers.CheckListBox1->setChecked(i, true);
  if (powers.exec() != platform::mrOk) return;
  // The new text replaces the old one whole, so the ticks set above are what carries the held
  // powers over.
  post(QStringLiteral("POWERS_ADD"), chosen);
  // The memo shows about five lines; the tooltip gives the full text.
  DBMemo1->setToolTip(chosen);
}

// Covers keys that type no character, such as the arrows, which DBMemo1KeyPress would not see.
void TForm11::DBMemo1KeyDown(int& key, Qt::KeyboardModifiers) {
  key = 0;
}

void TForm11::DBMemo1KeyPress(QChar& key) {
  key = QChar();
}

// Return and the keypad's Enter have separate codes, and both are dropped.
void TForm11::DBMemo2KeyDown(int& key, Qt::KeyboardModifiers) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) key = 0;
}

// 13 is the carriage return that Enter types; other characters pass, so the powers are typed as
// one paragraph.
void TForm11::DBMemo2KeyPress(QChar& key) {
  if (key == QChar(13)) key = QChar();
}
