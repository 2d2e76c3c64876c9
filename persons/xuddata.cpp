// The representative and trusted-person form: construction, the show, the
// checks and the three commands.
#include "persons/xuddata.h"

#include "persons/representative.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The person must be a row the form can post into.
void requireEditable(platform::DataSet* person, const QString& tablePath) {
  // The cast gives null for a null person and for a dataset that is not a Table; only a Table is
  // asked whether it is read-only. A Query is refused outright, and so is a closed or empty
  // dataset. The null test comes first, so the calls after it have an object.
  const auto* table = qobject_cast<const platform::Table*>(person);
  const bool editable = person && person->active() && !person->isEmpty() &&
                        !qobject_cast<const platform::Query*>(person) && !(table && table->readOnly());
  if (!editable)
    throw platform::Error(
        QStringLiteral("Персональные данные нельзя изменить: запись персоны в таблице %1 недоступна для "
                       "редактирования!")
            .arg(tablePath));
}

} // namespace

TForm11::TForm11(QWidget* owner, const QString& listName, const QString& tablePath,
                 const QString& settingsFolder, platform::DataSet* person, const QStringList& keyFields,
                 const QStringList& keyValues, tdbengine* engine)
    : platform::Form(owner), ListName(listName), TablePath(tablePath), SettingsFolder(settingsFolder),
      Person(person), KeyFields(keyFields), KeyValues(keyValues), Engine(engine) {
  // Runs before any widget is made, so a person that cannot be edited throws out of the
  // constructor and no form appears.
  requireEditable(person, tablePath);
  setWindowTitle(RepresentativeCaption(listName));
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(900, 640);
  setWindowState(Qt::WindowMaximized);

  N1 = menuBar()->addAction(QStringLiteral("Сохранить"));
  N2 = menuBar()->addAction(QStringLiteral("Отменить"));
  Dsjl1 = menuBar()->addAction(QStringLiteral("Выход"));

  DataSource1 = new platform::DataSource(this);

  Label1 = new QLabel(this);
  Label1->setStyleSheet(QStringLiteral("color: red;"));
  Label1->setWordWrap(true);

  // Never shown; their guards stay with them.
  DBEdit5 = new platform::DBEdit(this);
  DBEdit6 = new platform::DBEdit(this);
  DBEdit7 = new platform::DBEdit(this);
  DBEdit17 = new platform::DBEdit(this);
  for (QWidget* hidden : std::initializer_list<QWidget*>{DBEdit5, DBEdit6, DBEdit7, DBEdit17})
    hidden->hide();

  PageControl1 = new QTabWidget(this);
  // The two builders must run before addTab() and the use of Panel8, and wire() comes last because
  // it connects controls that the constructor itself does not create.
  buildAddressTab();
  buildDocumentTab();
  PageControl1->addTab(TabSheet1, QStringLiteral("Работа/Адрес"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Дополнительные сведения"));
  // A substring test, so a name with a folder in front also matches. N1Click makes the same test
  // before it reads the branch from DBComboBox5; change the two together.
  Panel8->setVisible(listName.contains(QStringLiteral("ru2list.dbf")));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(PageControl1, 1);

  wire();
}

void TForm11::wire() {
  connect(N1, &QAction::triggered, this, platform::guarded(this, &TForm11::N1Click));
  connect(N2, &QAction::triggered, this, platform::guarded(this, &TForm11::N2Click));
  connect(Dsjl1, &QAction::triggered, this, platform::guarded(this, &TForm11::Dsjl1Click));
  // The fields are bound on show and not in the constructor, so the widgets exist and are
  // connected before any data reaches them.
  connect(this, &platform::Form::shown, this, platform::guarded(this, &TForm11::BindPersonFields));
  // A form left without a save leaves nothing half-typed in the caller's
  // dataset; what the handlers posted stays.
  connect(this, &platform::Form::closed, this, [this] {
    platform::runGuarded(platform::kListsCaption, [this] {
      // Browse means there is no edit to undo, and Inactive means the dataset has been closed;
      // cancel() is called only in the remaining states. After mrSaved nothing is cancelled.
      if (modalResult() != platform::mrSaved && Person && Person->state() != platform::DataSetState::Browse &&
          Person->state() != platform::DataSetState::Inactive)
        Person->cancel();
    });
  });

  // DBEdit5, DBEdit6, DBEdit7 and DBEdit17 are the hidden fields; they share the key handler of
  // DBEdit2.
  for (platform::DBEdit* guarded : {DBEdit2, DBEdit5, DBEdit6, DBEdit7, DBEdit17})
    platform::onKeyPress(guarded, [this](QChar& key) { DBEdit2KeyPress(key); });
  platform::onKeyPress(DBEdit3, [this](QChar& key) { DBEdit3KeyPress(key); });
  platform::onKeyPress(DBEdit4, [this](QChar& key) { DBEdit4KeyPress(key); });
  platform::onExit(DBComboBox2, platform::guarded(this, &TForm11::DBComboBox2Exit));
  platform::onExit(DBComboBox5, platform::guarded(this, &TForm11::DBComboBox5Exit));
  connect(DBComboBox5, &platform::DBComboBox::changed, this,
          platform::guarded(this, &TForm11::DBComboBox5Change));
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TForm11::Button2Click));

  platform::onExit(DBEdit16, platform::guarded(this, &TForm11::DBEdit16Exit));
  connect(DBComboBox3, &platform::DBComboBox::changed, this,
          platform::guarded(this, &TForm11::DBComboBox3Change));
  connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm11::Button1Click));
  platform::onKeyDown(DBMemo1, [this](int& key, Qt::KeyboardModifiers m) { DBMemo1KeyDown(key, m); });
  platform::onKeyPress(DBMemo1, [this](QChar& key) { DBMemo1KeyPress(key); });
  platform::onKeyDown(DBMemo2, [this](int& key, Qt::KeyboardModifiers m) { DBMemo2KeyDown(key, m); });
  platform::onKeyPress(DBMemo2, [this](QChar& key) { DBMemo2KeyPress(key); });
}

// ---- Helpers ---------------------------------------------------------------

void TForm11::post(const QString& field, const QString& value) {
  // Writes to the caller's own dataset and not to a copy, so a value posted during the show or a
  // check does not wait for the save command.
  PostFieldValue(*Person, field, value);
}

// A field the table lacks reads as empty text, so callers can work with tables of different
// layouts but cannot tell a missing field from an empty one.
QString TForm11::fieldText(const QString& field) const {
  const platform::Field* f = Person->findField(field);
  return f ? f->asString() : QString();
}

void TForm11::leave(int result) {
  setModalResult(result);
}

QGridLayout* TForm11::formGrid(QWidget* panel) {
  auto* grid = new QGridLayout(panel);
  grid->setColumnStretch(1, 1);
  // One caption column for every panel, so the fields line up.
  grid->setColumnMinimumWidth(0, 320);
  grid->setHorizontalSpacing(12);
  return grid;
}

// Without stretch the field gets a minimum width of 440 and left alignment, so it keeps its own
// size instead of filling the column. With stretch it takes the whole column. Rows are appended in
// call order.
QLabel* TForm11::addRow(QGridLayout* grid, const QString& caption, QWidget* field, bool stretch) {
  auto* label = new QLabel(caption, grid->parentWidget());
  label->setWordWrap(true);
  label->setBuddy(field);
  const int row = grid->rowCount();
  grid->addWidget(label, row, 0);
  if (stretch) {
    grid->addWidget(field, row, 1);
  } else {
    field->setMinimumWidth(440);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
  }
  return label;
}

// An empty field name detaches the control, by clearing both its source and its field. The cast is
// not checked, so the control must be a FieldBinding.
void TForm11::bind(QWidget* control, const QString& field) {
  auto* binding = dynamic_cast<platform::FieldBinding*>(control);
  binding->setDataSource(field.isEmpty() ? nullptr : DataSource1);
  binding->setDataField(field);
}

// Both region boxes offer the same subjects. Each list is cleared first, so showing the form again
// does not double its entries.
void TForm11::fillLists() {
  const QStringList subjects = SubjectNames(SettingsFolder);
  for (platform::DBComboBox* regions : {DBComboBox2, DBComboBox5}) {
    regions->clear();
    regions->addItems(subjects);
  }
  DBComboBox3->clear();
  DBComboBox3->addItems(DocumentKinds(SettingsFolder));
}

// ---- Show ------------------------------------------------------------------

void TForm11::BindPersonFields() {
  // Shows and hides the same widgets in several passes, and the last pass wins, so their order
  // matters. In a referendum, for example, DBMemo2 may be shown because powers are required and is
  // then hidden near the end.
  const RepresentativeSettings settings = ReadRepresentativeSettings(SettingsFolder);
  const bool groupMembers = ListName.contains(QStringLiteral("reflist"));
  DataSource1->setDataSet(Person);
  bindAddressTab();
  bindDocumentTab(groupMembers);

  // A referendum group's member: where he lives, not where he works.
  const bool residence = groupMembers && settings.referendum();
  PageControl1->setTabText(PageControl1->indexOf(TabSheet1),
                           residence ? QStringLiteral("Проживание") : QStringLiteral("Работа/Адрес"));
  // The work panel is disabled as well as hidden for a group member in a referendum, and both are
  // undone for other lists.
  Panel2->setVisible(!residence);
  Panel2->setEnabled(!residence);
  if (residence)
    for (QWidget* w : std::initializer_list<QWidget*>{Label19, DBComboBox4, Label20, DBMemo2})
      w->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Label19, DBComboBox4})
    w->setVisible(ListName.contains(QStringLiteral("d2list.dbf")));
  // Decided from the list and from the PCODE of this very row, so two persons of one list can get
  // different forms.
  const bool powers = PowersRequired(ListName, fieldText(QStringLiteral("PCODE")), settings);
  for (QWidget* w : std::initializer_list<QWidget*>{Label18, DBMemo1, Button1, Label20, DBMemo2})
    w->setVisible(powers);

  fillLists();
  if (settings.abroadSubject()) {
    Label4->hide();
    DBComboBox2->hide();
    Label5->setText(QStringLiteral("Наименование государства:"));
    Label6->setText(
        QStringLiteral("Адрес в соответствии с национальным законодательством страны проживания:"));
  }

  // A row without a document kind gets the default one on show, before the operator has done
  // anything. The kind is read again below, so the date caption already follows the posted value.
  if (fieldText(QStringLiteral("DTYPE")).isEmpty()) post(QStringLiteral("DTYPE"), kDefaultDocumentKind);
  setDateLabel(fieldText(QStringLiteral("DTYPE")) == kTemporaryCertificate);
  // The panel needs both conditions: a temporary certificate outside a referendum does not switch
  // it on.
  if (temporaryCertificateChosen() && settings.referendum()) setCertificatePanel(true);

  // Tests the table's path, not the list's name, and d2list.dbf does not match it. It must follow
  // the powers pass above, which could otherwise show DBMemo1 and Button1 again.
  if (TablePath.contains(QStringLiteral("dlist.dbf")))
    for (QWidget* w : std::initializer_list<QWidget*>{Label13, DBEdit8, Button1, DBMemo1, Label18})
      w->hide();
  if (settings.urovproved == 1) Label13->setText(QStringLiteral("Телефон, телефакс (с кодом города):"));
  if (settings.referendum())
    for (QWidget* w : std::initializer_list<QWidget*>{Label19, DBComboBox4, Label20, DBMemo2})
      w->hide();
  // The position is asked for outside a referendum only.
  platform::markMandatory(positionLabel_, !settings.referendum());

  Person->edit();
  Person->post();
}

// ---- Checks and commands ---------------------------------------------------

bool TForm11::ValidatePersonData() {
  const RepresentativeSettings settings = ReadRepresentativeSettings(SettingsFolder);
  RepresentativeValues values;
  values.position = DBEdit2->text();
  values.region = DBComboBox2->currentText();
  // The town, the temporary validity and the two powers texts come from the dataset's fields,
  // while the others come from controls or members of the form. A handler that changes one of
  // these four must have put it into Person before the check.
  values.town = fieldText(QStringLiteral("TOWN"));
  values.abroadAddress = AbroadAddress;
  values.document.kind = DBComboBox3->currentText();
  values.document.series = DBEdit14->text();
  values.document.number = DBEdit15->text();
  values.document.date = DBEdit16->text();
  // The caption of Label27 tells the check which kind of date DBEdit16 holds. If the caption is
  // reworded where it is set, this text must change with it, or a validity date is checked as an
  // ordinary one.
  values.document.validityDate = Label27->text() == QStringLiteral("Срок действия документа:");
  values.document.birthDate = BirthDate;
  values.document.temporaryValidity = fieldText(QStringLiteral("DTPER"));
  // isHidden() reports only whether the memo itself was hidden. isVisible() would also be false
  // while the memo lies on a tab that is not in front, and the check would take the powers as not
  // shown.
  values.powersShown = !DBMemo1->isHidden();
  values.powers = fieldText(QStringLiteral("POWERS_ADD"));
  values.otherPowers = fieldText(QStringLiteral("PMORE"));

  const PersonDataFindings findings = CheckPersonData(SettingsFolder, values, settings);
  // Both corrections are posted before the messages and even when the check refuses, so the
  // operator returns to a form that already shows them.
  if (findings.clearKind) post(QStringLiteral("DTYPE"), QString());
  // An absent value leaves DSERIAL alone, whereas a present but empty one would clear it.
  if (findings.postSeries) post(QStringLiteral("DSERIAL"), *findings.postSeries);
  for (const QString& message : findings.messages)
    platform::tell(message);
  return findings.passed;
}

void TForm11::N1Click() {
  const RepresentativeSettings settings = ReadRepresentativeSettings(SettingsFolder);
  if (!ValidatePersonData()) return;
  // The branch's code is read before anything is posted: a code that is no
  // number stops the save with the form open.
  std::optional<int> branchCode;
  // For other lists, or with no branch chosen, the code stays unset and RONUM keeps what it held.
  if (ListName.contains(QStringLiteral("ru2list.dbf")) && !DBComboBox5->currentText().isEmpty())
    branchCode = SubjectCode(SettingsFolder, DBComboBox5->currentText());

  // The typed edits go in first, and the fields that follow from the chosen options are posted
  // over them.
  PostRow(*Person);
  // Tests whether a code was found, not its value, so a code of 0 would be written too.
  if (branchCode) post(QStringLiteral("RONUM"), QString::number(*branchCode));
  // A referendum row keeps the data of one kind of document only: a temporary certificate clears
  // DDATE, and any other kind clears DTPER and DTOVD. Outside a referendum all three stay as they
  // are.
  if (settings.referendum()) {
    if (DBComboBox3->currentText() == kTemporaryCertificate) {
      post(QStringLiteral("DDATE"), QString());
    } else {
      post(QStringLiteral("DTPER"), QString());
      post(QStringLiteral("DTOVD"), QString());
    }
    if (settings.abroadSubject()) post(QStringLiteral("SCODE"), QString());
  }
  // Set last, so an error in any post above leaves the form open instead of reporting a save.
  leave(platform::mrSaved);
}

void TForm11::N2Click() {
  // A refusal leaves the form open with its edits. Agreement ends it with mrDiscarded, and the
  // closed handler in wire() then cancels a pending edit.
  if (platform::askYes(QStringLiteral("Отменить изменения?"))) leave(platform::mrDiscarded);
}

void TForm11::Dsjl1Click() {
  if (!platform::askYes(QStringLiteral("Сохранить?"))) {
    leave(platform::mrDiscarded);
    return;
  }
  PostRow(*Person);
  leave(platform::mrSaved);
}
