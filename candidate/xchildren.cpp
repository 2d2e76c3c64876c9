// The child record form of the candidate card.
#include "candidate/xchildren.h"

#include "candidate/childrules.h"
#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

} // namespace

// Builds the controls and connects them but opens no table; that waits until the form is shown.
// The handlers run inside a guard that is given the window caption.
TfmChildren::TfmChildren(QWidget* owner, const QString& tablePath, const QString& personCode,
                         tdbengine* engine)
    : platform::Form(owner), TablePath(tablePath), PersonCode(personCode), Engine(engine) {
  setWindowTitle(QStringLiteral("Добавление записи"));
  dbeCLastName = new platform::DBEdit(this);
  dbeCFirstName = new platform::DBEdit(this);
  dbeCMidName = new platform::DBEdit(this);
  dbeCDateBirth = new platform::DBEdit(this);
  dbeCDateBirth->setMaximumWidth(120);
  ComboBox1 = new QComboBox(this);
  // The first item is empty, so both -1 and 0 mean that no relation is chosen. ValidateChild and
  // SaveChild therefore take the text only from an index above 0.
  ComboBox1->addItems({QString(), QStringLiteral("сын"), QStringLiteral("дочь")});
  ComboBox1->setCurrentIndex(-1);
  Button1 = new QPushButton(QStringLiteral("Добавить"), this);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  for (QPushButton* button : {Button1, Button2})
    button->setAutoDefault(false);

  auto* fields = new QFormLayout;
  fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  fields->addRow(boldLabel(QStringLiteral("Фамилия:"), this), dbeCLastName);
  fields->addRow(boldLabel(QStringLiteral("Имя:"), this), dbeCFirstName);
  fields->addRow(new QLabel(QStringLiteral("Отчество:"), this), dbeCMidName);
  fields->addRow(boldLabel(QStringLiteral("Дата рождения:"), this), dbeCDateBirth);
  fields->addRow(boldLabel(QStringLiteral("Родство:"), this), ComboBox1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  dbeCLastName->setMinimumWidth(280);

  for (platform::DBEdit* name : {dbeCLastName, dbeCFirstName, dbeCMidName}) {
    platform::onKeyPress(name, [](QChar& key) { EnglishLayoutGuard(key); });
    platform::onExit(name, [this, name] {
      platform::runGuarded(platform::kListsCaption, [this, name] { NameExit(name); });
    });
  }
  connect(Button1, &QPushButton::clicked, this,
          [this] { platform::runGuarded(platform::kListsCaption, [this] { SaveChild(); }); });
  connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TfmChildren::Button2Click));
  // Showing the form opens the table and closing it runs the clean-up, so a cancelled entry is
  // undone in closeTable and not in the button's handler.
  connect(this, &platform::Form::shown, this,
          [this] { platform::runGuarded(platform::kListsCaption, [this] { OpenChildTable(); }); });
  connect(this, &platform::Form::closed, this,
          [this] { platform::runGuarded(platform::kListsCaption, [this] { closeTable(); }); });
}

TfmChildren::~TfmChildren() = default;

void TfmChildren::OpenChildTable() {
  // The form can be shown more than once; the table from the first time is kept, with the edit in
  // progress.
  if (table_) return;
  table_ = new platform::Table(TablePath, this);
  source_ = new platform::DataSource(table_, this);
  // Without the file the table object exists but stays closed, which is why the other methods test
  // active() as well as the pointer.
  if (!platform::files::fileExists(TablePath)) return;
  table_->setReadOnly(false);
  table_->open();
  // An empty person code means a new child, entered in an appended row. Otherwise the row with
  // that code is looked up and corrected.
  if (PersonCode.isEmpty()) {
    table_->append();
  } else {
    setWindowTitle(QStringLiteral("Редактирование записи"));
    Button1->setText(QStringLiteral("Сохранить"));
    table_->locate(QStringLiteral("PERSONCODE"), {PersonCode});
    const QString relation = table_->fieldByName(QStringLiteral("RELATION"))->asString();
    // A stored relation that is not in the list gives -1 from findText and so shows as nothing
    // chosen.
    ComboBox1->setCurrentIndex(ComboBox1->findText(relation));
    // The row's place and texts are remembered before the edits are bound, so they hold what was
    // stored before any typing. closeTable needs both to undo a correction.
    openedRecNo_ = table_->recNo();
    openedRow_ = platform::rowTexts(*table_);
  }
  const std::pair<platform::DBEdit*, const char*> bindings[] = {{dbeCLastName, "LAST_NAME"},
                                                                {dbeCFirstName, "FIRST_NAME"},
                                                                {dbeCMidName, "MID_NAME"},
                                                                {dbeCDateBirth, "DATE_BIRTH"}};
  // Bound last, when the table already stands on the row to be shown. The relation is not bound:
  // it is read above and written by SaveChild.
  for (const auto& [edit, field] : bindings) {
    edit->setDataSource(source_);
    edit->setDataField(QString::fromLatin1(field));
  }
}

// Capitalising a name also stores the row, before the user has chosen to save. For a new child the
// record number is kept, so that closeTable can find the row again and remove it; a correction is
// covered by the texts remembered at opening.
void TfmChildren::NameExit(platform::DBEdit* edit) {
  if (!table_ || !table_->active() || edit->text().isEmpty()) return;
  ProperCaseNameField(*Engine, *table_, edit->dataField());
  if (PersonCode.isEmpty()) storedRecNo_ = table_->recNo();
}

// Checks what the controls show, not what the table holds. Each finding gets its own box, and an
// empty list of findings is what allows the save.
bool TfmChildren::ValidateChild() {
  const CampaignSettings settings = CampaignSettings::of(*Engine);
  const ChildValues values{dbeCLastName->text(), dbeCFirstName->text(), dbeCDateBirth->text(),
                           ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString(),
                           settings.dvote(DvoteReader::ChildRecord)};
  const QStringList messages =
      ChildSaveFindings(values, Engine->PathOf(QStringLiteral("t"), QStringLiteral("jlist.dbf")), PersonCode);
  for (const QString& message : messages)
    platform::tell(message);
  return messages.isEmpty();
}

void TfmChildren::SaveChild() {
  if (!table_ || !table_->active() || !ValidateChild()) return;
  // A name the field refuses stops the save before the code and the relation
  // are set: a later exit of a name would post them with the row.
  table_->writePendingTexts();
  // Leaving a name field may already have posted the row, and a table in Browse state has to be
  // put into edit before fields are set.
  if (table_->state() == platform::DataSetState::Browse) table_->edit();
  // Only a row without a code gets a new one, so a corrected child keeps the code it was looked up
  // by.
  if (table_->fieldByName(QStringLiteral("PERSONCODE"))->asString().isEmpty())
    table_->fieldByName(QStringLiteral("PERSONCODE"))->setAsString(GeneratePersonCode(*Engine, 16));
  table_->fieldByName(QStringLiteral("RELATION"))
      ->setAsString(ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString());
  table_->post();
  // Set only after post() has returned. If posting throws, the flag stays false and closing the
  // form still undoes the entry.
  saved_ = true;
  // The result is the same as for the cancel button, so the caller cannot tell a save from a
  // cancel by it.
  setModalResult(platform::mrCancel);
}

void TfmChildren::Button2Click() {
  setModalResult(platform::mrCancel);
}

// The order matters: an edit in progress is cancelled before the table moves to another record,
// since moving away could store it. At most one of the two undo steps applies, because
// storedRecNo_ is set only for a new child and openedRecNo_ only for a corrected one.
void TfmChildren::closeTable() {
  if (!table_ || !table_->active()) return;
  if (table_->state() != platform::DataSetState::Browse) table_->cancel();
  // A new child that a name's capitalisation stored without its code goes
  // again when the form is left without saving.
  if (!saved_ && storedRecNo_ > 0) {
    table_->setRecNo(storedRecNo_);
    // Deletes only while the code is still empty, so a row that has received a code is never
    // removed here.
    if (table_->fieldByName(QStringLiteral("PERSONCODE"))->asString().isEmpty()) table_->deleteRecord();
  }
  // A child being corrected goes back to what the form opened with: a name's
  // capitalisation stored the row with every value typed so far, a birth date
  // the save refused included.
  if (!saved_ && openedRecNo_ > 0) restoreOpenedRow();
  table_->close();
}

void TfmChildren::restoreOpenedRow() {
  table_->setRecNo(openedRecNo_);
  // Makes sure the record at the remembered number is still this child before the old texts are
  // written over it; with another code there nothing is changed.
  if (table_->fieldByName(QStringLiteral("PERSONCODE"))->asString() != PersonCode) return;
  platform::restoreRowTexts(*table_, openedRow_);
}
