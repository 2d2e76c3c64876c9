// The personal-data tabs of the personal-data form: "Работа/Адрес" (work,
// deputy duties, residence, education, party membership) and "Доп. сведения"
// (identity document, place of birth, further information), and their
// binding to the person's record.
#include "candidate/xkddata.h"

#include "persons/documentrules.h"
#include "platform/core/ini.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both classifier buttons, Button27 for the residence and Button28 for the place of birth, take
// their caption from here, so the two stay identical.
const QString kClassifier = QStringLiteral("Ввести адрес с помощью классификатора адресов");

// The parent widget owns the label, so callers can pass the result straight to a layout without
// keeping the pointer.
QLabel* label(const QString& text, QWidget* parent) {
  auto* result = new QLabel(text, parent);
  result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return result;
}

// Labels of fields that must be filled are bold maroon.
QLabel* mandatoryLabel(const QString& text, QWidget* parent) {
  QLabel* result = label(text, parent);
  // The style only marks the caption; whether the field is really filled has to be checked
  // elsewhere, since no rule is attached to the label here.
  result->setStyleSheet(QStringLiteral("QLabel { color: #800000; font-weight: bold; }"));
  return result;
}

// An empty title gives a plain frame with no caption, as Panel2 and Panel6 use it.
QGroupBox* panel(const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  return box;
}

// A memo a few lines high.
void memoHeight(platform::DBMemo* memo, int lines) {
  // The height follows the memo's font at the time of the call: with a line spacing of 16 and a
  // frame of 1, three lines give 48 + 2 + 8 = 58 pixels. The size is fixed, so a font set later
  // needs another call.
  const QFontMetrics metrics(memo->font());
  memo->setFixedHeight(metrics.lineSpacing() * lines + 2 * memo->frameWidth() + 8);
}

// An unbound edit that lies beneath a memo and is never seen.
QLineEdit* hiddenEdit(int maxLength, QWidget* parent) {
  // The edit is put in no layout and so takes no room. The explicit hide() matters: a child that
  // was not hidden itself would appear together with its parent.
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  edit->hide();
  return edit;
}

// Works on the FieldBinding part that edits, memos, combos and the check box share, so one helper
// serves them all. The source is set before the field name, the same order bindDetail uses.
void bind(platform::FieldBinding* control, platform::DataSource* source, const char* field) {
  control->setDataSource(source);
  control->setDataField(QString::fromLatin1(field));
}

} // namespace

// Creates the controls of the work tab without any data. It has to run before bindPersonControls
// and fillReferenceCombos, which use the pointers set here without testing them.
void TForm7::buildWorkTab() {
  QWidget* tab = TabSheet1;

  Panel2 = panel(QString(), tab);
  auto* work = new QVBoxLayout(Panel2);
  work->setSpacing(3);
  // The caption is split into three labels in one row because only the middle word is bold; the
  // closing stretch keeps them together at the left.
  auto* placeCaption = new QHBoxLayout;
  placeCaption->setSpacing(4);
  placeCaption->addWidget(label(QStringLiteral("Место работы (указывается только одно,"), Panel2));
  QLabel* main = label(QStringLiteral("основное"), Panel2);
  // Starts from a copy of the label's own font, so family and size stay equal to those of the
  // neighbouring labels and only the weight changes.
  QFont bold = main->font();
  bold.setBold(true);
  main->setFont(bold);
  placeCaption->addWidget(main);
  placeCaption->addWidget(label(QStringLiteral("место работы):"), Panel2));
  placeCaption->addStretch();
  work->addLayout(placeCaption);
  DBEdit1 = new platform::DBEdit(Panel2);
  DBEdit1->setMaxLength(254);
  work->addWidget(DBEdit1);
  Label6 = mandatoryLabel(QStringLiteral("Занимаемая должность:"), Panel2);
  work->addSpacing(6);
  work->addWidget(Label6);
  DBEdit2 = new platform::DBEdit(Panel2);
  DBEdit2->setMaxLength(254);
  work->addWidget(DBEdit2);
  work->addSpacing(6);
  work->addWidget(label(QStringLiteral("Исполнение обязанностей депутата на непостоянной основе:"), Panel2));
  // No length limit is set here, unlike the memos of the document tab: bindPersonControls sets it
  // once the field is bound.
  DBMemo1 = new platform::DBMemo(Panel2);
  memoHeight(DBMemo1, 3);
  work->addWidget(DBMemo1);
  DBEdit30 = hiddenEdit(500, Panel2);

  Panel3 = panel(QStringLiteral("Адрес места жительства"), tab);
  auto* address = new QGridLayout(Panel3);
  address->setColumnStretch(1, 1);
  Label8 = label(QStringLiteral("Регион проживания:"), Panel3);
  // The region caption, its lookup and DBEdit87 are created hidden and kept out of the grid
  // layout, so they leave no gap. The lookup and the edit must still exist, because
  // bindPersonControls ties them to SNAME and SCODE.
  Label8->hide();
  DBLookupComboBox1 = new platform::DBLookupComboBox(Panel3);
  DBLookupComboBox1->hide();
  DBEdit87 = new platform::DBEdit(Panel3);
  DBEdit87->hide();
  Button27 = new QPushButton(kClassifier, Panel3);
  // Push buttons in a dialog are auto-default, so without this Enter pressed in a field could set
  // off the button.
  Button27->setAutoDefault(false);
  Label9 = mandatoryLabel(QStringLiteral("Регион, район, населенный пункт:"), Panel3);
  DBEdit3 = new platform::DBEdit(Panel3);
  DBEdit4 = new platform::DBEdit(Panel3);
  // The button sits in a row of its own with a stretch behind it; placed directly in the
  // two-column cell it could be widened across the panel.
  auto* classifierRow = new QHBoxLayout;
  classifierRow->addWidget(Button27);
  classifierRow->addStretch();
  address->addLayout(classifierRow, 0, 0, 1, 2);
  address->addWidget(Label9, 1, 0);
  address->addWidget(DBEdit3, 1, 1);
  address->addWidget(label(QStringLiteral("Улица, дом, кв.:"), Panel3), 2, 0);
  address->addWidget(DBEdit4, 2, 1);

  Panel6 = panel(QString(), tab);
  auto* education = new QHBoxLayout(Panel6);
  Label11 = mandatoryLabel(QStringLiteral("Уровень образования"), Panel6);
  DBComboBox1 = new platform::DBComboBox(Panel6);
  DBComboBox1->setPickOnly(true);
  DBComboBox1->setMinimumContentsLength(40);
  education->addWidget(Label11);
  education->addWidget(DBComboBox1);
  education->addStretch();

  DBCheckBox1 = new platform::DBCheckBox(QStringLiteral("Член партии"), tab);
  // The check box exchanges the texts "1" and "0" with PMEMBER, so these two strings are the
  // stored form of the answer and must match what the table holds.
  DBCheckBox1->setValueChecked(QStringLiteral("1"));
  DBCheckBox1->setValueUnchecked(QStringLiteral("0"));

  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(Panel2);
  layout->addWidget(Panel3);
  layout->addWidget(Panel6);
  layout->addWidget(DBCheckBox1);
  layout->addStretch();
}

// Counterpart of buildWorkTab for the document tab, with the same condition: its controls must
// exist before bindPersonControls and fillReferenceCombos run.
void TForm7::buildDocumentTab() {
  QWidget* tab = TabSheet3;

  Panel7 = panel(QStringLiteral("Документ, удостоверяющий личность"), tab);
  auto* document = new QGridLayout(Panel7);
  document->setColumnStretch(1, 1);
  // Keeps the fields beside their captions when only the short ones are
  // shown (the candidate card hides the issuer's).
  document->setColumnStretch(2, 1);
  Label23 = mandatoryLabel(QStringLiteral("Вид документа:"), Panel7);
  DBComboBox3 = new platform::DBComboBox(Panel7);
  DBComboBox3->setPickOnly(true);
  DBComboBox3->setMinimumContentsLength(40);
  Label24 = mandatoryLabel(QStringLiteral("Серия документа:"), Panel7);
  DBEdit14 = new platform::DBEdit(Panel7);
  Label25 = mandatoryLabel(QStringLiteral("Номер документа:"), Panel7);
  DBEdit15 = new platform::DBEdit(Panel7);
  Label27 = mandatoryLabel(QStringLiteral("Дата выдачи документа:"), Panel7);
  DBEdit16 = new platform::DBEdit(Panel7);
  Label28 = label(QStringLiteral("Кем выдан:"), Panel7);
  DBEdit17 = new platform::DBEdit(Panel7);
  Label29 = label(QStringLiteral("Код выдавшей организации:"), Panel7);
  DBEdit18 = new platform::DBEdit(Panel7);
  DBEdit18->setMaxLength(30);
  // The order of the pairs is the order on screen, from row 0 for the kind of document to row 5
  // for the issuer's code. A new field needs only a pair here, besides its creation and its
  // binding.
  const QList<QPair<QLabel*, QWidget*>> rows = {{Label23, DBComboBox3}, {Label24, DBEdit14},
                                                {Label25, DBEdit15},    {Label27, DBEdit16},
                                                {Label28, DBEdit17},    {Label29, DBEdit18}};
  int row = 0;
  for (const auto& [caption, control] : rows) {
    document->addWidget(caption, row, 0);
    document->addWidget(control, row, 1);
    ++row;
  }
  // The short fields need no full width.
  for (platform::DBEdit* edit : {DBEdit14, DBEdit15, DBEdit16})
    edit->setMaximumWidth(220);

  Panel5 = panel(QStringLiteral("Место рождения"), tab);
  auto* birth = new QGridLayout(Panel5);
  birth->setColumnStretch(1, 1);
  Button28 = new QPushButton(kClassifier, Panel5);
  // Same reason as for Button27: Enter in a field must not press it.
  Button28->setAutoDefault(false);
  QLabel* birthLabel = mandatoryLabel(QStringLiteral("Место рождения"), Panel5);
  DBEdit8 = new platform::DBEdit(Panel5);
  auto* classifierRow = new QHBoxLayout;
  classifierRow->addWidget(Button28);
  classifierRow->addStretch();
  birth->addLayout(classifierRow, 0, 0, 1, 2);
  birth->addWidget(birthLabel, 1, 0);
  birth->addWidget(DBEdit8, 1, 1);

  Panel4 = panel(QStringLiteral("Дополнительные сведения"), tab);
  auto* more = new QVBoxLayout(Panel4);
  more->addWidget(label(QStringLiteral("Сведения о принадлежности к общественному объединению:"), Panel4));
  DBMemo2 = new platform::DBMemo(Panel4);
  DBMemo2->setMaxLength(500);
  memoHeight(DBMemo2, 3);
  more->addWidget(DBMemo2);
  // Like DBEdit30 on the work tab, this edit gets no field in bindPersonControls; the text of
  // UINFO is shown and changed through DBMemo2.
  DBEdit5 = hiddenEdit(500, Panel4);
  more->addWidget(label(QStringLiteral("Сведения о судимости:"), Panel4));
  DBMemo3 = new platform::DBMemo(Panel4);
  DBMemo3->setMaxLength(254);
  memoHeight(DBMemo3, 3);
  more->addWidget(DBMemo3);
  // The citizenship of another country is bound but never shown.
  label(QStringLiteral("Сведения о гражданстве иностранного государства:"), Panel4)->hide();
  DBEdit7 = new platform::DBEdit(Panel4);
  DBEdit7->hide();

  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(Panel7);
  layout->addWidget(Panel5);
  layout->addWidget(Panel4);
  layout->addStretch();
}

// Ties the controls of both tabs to DataSource1, so they all follow the same current record. Call
// it after buildWorkTab and buildDocumentTab.
void TForm7::bindPersonControls() {
  platform::DataSource* person = DataSource1;
  bind(DBCheckBox1, person, "PMEMBER");
  bind(DBEdit1, person, "JPLACE");
  bind(DBEdit2, person, "JPOS");
  bind(DBMemo1, person, "DPOS");
  // The lookup writes to the person's SNAME but takes its choices from DataSource2. Key and list
  // field are both SNAME, so the name shown is also the value stored; the code in SCODE is a
  // separate field, bound to DBEdit87.
  bind(DBLookupComboBox1, person, "SNAME");
  DBLookupComboBox1->setListSource(DataSource2);
  DBLookupComboBox1->setKeyField(QStringLiteral("SNAME"));
  DBLookupComboBox1->setListField(QStringLiteral("SNAME"));
  bind(DBEdit87, person, "SCODE");
  bind(DBEdit3, person, "LPLACE");
  bind(DBEdit4, person, "LADDRESS");
  bind(DBComboBox1, person, "ECODE");
  bind(DBComboBox3, person, "DTYPE");
  bind(DBEdit14, person, "DSERIAL");
  bind(DBEdit15, person, "DNUMBER");
  bind(DBEdit16, person, "DDATE");
  bind(DBEdit17, person, "DPLACE");
  bind(DBEdit18, person, "DCODE");
  bind(DBEdit8, person, "ABIRTH");
  bind(DBMemo2, person, "UINFO");
  bind(DBMemo3, person, "GINFO");
  bind(DBEdit7, person, "FINFO");
  // DPOS takes 500 characters whatever its field's width.
  DBMemo1->setMaxLength(500);
}

// Fills the education and document combos from settings files whose name and section are the same
// stem: "edu" reads section "edu" of edu.ini. The folder is joined without a separator, so
// SettingsFolder has to end with one. The items keep the order readSection returns, with no
// sorting as ReferenceList offers.
void TForm7::fillReferenceCombos() {
  const auto fill = [this](platform::DBComboBox* combo, const QString& stem) {
    // Clearing first lets the method run again without doubling the items; refresh() comes last,
    // when the new list is complete.
    combo->clear();
    combo->addItems(platform::IniFile(SettingsFolder + stem + QStringLiteral(".ini")).readSection(stem));
    combo->refresh();
  };
  fill(DBComboBox1, QStringLiteral("edu"));
  fill(DBComboBox3, QStringLiteral("doc"));
}
