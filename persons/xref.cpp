// The referendum group header form.
#include "persons/xref.h"

#include "engine/settings.h"
#include "engine/xdbengine.h"
#include "persons/association.h"
#include "persons/groupheader.h"
#include "persons/recordform.h"
#include "persons/representative.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/clock.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>
#include <optional>

namespace {

// The leading space lets both endings be appended straight to a caption stem, as wording() and the
// constructor do. A stem must therefore not end in a space of its own.
const QString kAgitation = QStringLiteral(" о создании инициативной агитационной группы:");
const QString kSubgroup = QStringLiteral(" о создании региональной подгруппы:");

// The captions that differ between the two kinds of group.
struct Wording {
  // These captions belong to fields that stay visible for both kinds of group, so their text is
  // swapped. The fields that belong to one kind are shown or hidden in BindGroupHeaderFields
  // instead.
  QString date, chairman, secretary;
};

// The constructor asks for the agitation wording just to give the labels a first text.
// BindGroupHeaderFields sets the final one once the settings folder is known.
Wording wording(bool subgroup) {
  if (subgroup)
    return {QStringLiteral("Дата собрания региональной подгруппы:"),
            QStringLiteral("Инициалы и фамилия председателя собрания, подписавшего решение") + kSubgroup,
            QStringLiteral("Инициалы и фамилия секретаря собрания, подписавшего решение") + kSubgroup};
  return {QStringLiteral("Дата принятия решения") + kAgitation,
          QStringLiteral("Инициалы и фамилия лица (лиц), подписавшего решение") + kAgitation,
          QStringLiteral("Инициалы и фамилия лица, подписавшего решение") + kAgitation};
}

} // namespace

// Builds and connects the widgets without touching a table or the settings, because the opener
// fills in TablePath and SettingsFolder after construction. Whatever depends on them waits for the
// shown signal.
Txref::Txref(QWidget* owner) : platform::Form(owner) {
  setWindowTitle(QStringLiteral("Редактирование таблицы"));
  resize(900, 640);
  // Comes before the connects below, which need the three actions to be in place.
  SetUpRecordForm(*this, N2, N3, N1);
  DataSource1 = new platform::DataSource(this);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(11, 11, 11, 11);
  body->setSpacing(10);
  // A caption over its field; a hidden pair takes no room.
  auto field = [&](QLabel*& label, const QString& caption, QWidget* control) {
    // The label is taken by reference, so this assignment sets the form's own member. The control
    // has to be created before the call, since it becomes the label's buddy here.
    label = new QLabel(caption, this);
    label->setBuddy(control);
    auto* pair = new QVBoxLayout;
    pair->setSpacing(3);
    pair->addWidget(label);
    pair->addWidget(control);
    body->addLayout(pair);
  };
  DBComboBox1 = new platform::DBComboBox(this);
  DBComboBox1->setMaximumWidth(480);
  field(Label8, QStringLiteral("Наименование субъекта РФ:"), DBComboBox1);
  DBEdit1 = new platform::DBEdit(this);
  field(Label1,
        QStringLiteral("Вид органа, принявшего решение о создании инициативной агитационной группы (в род. "
                       "падеже):"),
        DBEdit1);
  DBEdit3 = new platform::DBEdit(this);
  // The sample is one digit longer than a dd.mm.yyyy date: eleven characters against ten. The
  // field thus keeps a little spare room, plus 16 pixels around the text.
  DBEdit3->setMaximumWidth(DBEdit3->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
  field(Label3, wording(false).date, DBEdit3);
  DBEdit5 = new platform::DBEdit(this);
  field(Label5, QStringLiteral("Наименование должности лица (лиц), подписавшего решение") + kAgitation,
        DBEdit5);
  DBEdit6 = new platform::DBEdit(this);
  field(Label6, wording(false).chairman, DBEdit6);
  DBEdit9 = new platform::DBEdit(this);
  field(Label9, QStringLiteral("Наименование должности лица, пописавшего решение") + kAgitation, DBEdit9);
  DBEdit10 = new platform::DBEdit(this);
  field(Label10, wording(false).secretary, DBEdit10);
  DBMemo1 = new platform::DBMemo(this);
  // Room for five lines of text plus 12 pixels.
  DBMemo1->setFixedHeight(DBMemo1->fontMetrics().lineSpacing() * 5 + 12);
  field(Label7, QStringLiteral("Вопрос (вопросы) референдума:"), DBMemo1);
  // Label9 and Label10, the captions of the second signer, are left out of the marking. The marks
  // are set once here and do not depend on the kind of group.
  for (QLabel* mandatory : {Label8, Label1, Label3, Label5, Label6, Label7})
    platform::markMandatory(mandatory);
  body->addStretch(1);

  Memo1 = MakeRecordHintBox(*this);
  body->addWidget(Memo1);
  StatusBar1 = MakeRecordStatusBar(*this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(body, 1);
  layout->addWidget(StatusBar1);

  connect(N2, &QAction::triggered, this, platform::guarded(this, &Txref::N2Click));
  connect(N3, &QAction::triggered, this, platform::guarded(this, &Txref::N3Click));
  connect(N1, &QAction::triggered, this, platform::guarded(this, &Txref::N1Click));
  // Binding waits for the show because it reads members the opener sets after construction. It
  // runs again on each show, so its steps have to bear repeating.
  connect(this, &platform::Form::shown, this, [this] {
    // Ending the form runs its close handlers: under the guard too.
    platform::runGuarded(platform::kListsCaption, [this] {
      // A table that cannot be opened ends the form unsaved.
      if (!platform::runGuarded(this, &Txref::BindGroupHeaderFields)) setModalResult(platform::mrCancel);
    });
  });
  connect(this, &platform::Form::closed, this, platform::guarded(this, &Txref::FormClose));
  platform::onExit(DBEdit3, platform::guarded(this, &Txref::DBEdit3Exit));
  // The four signer fields share one key handler. It receives the key by reference, so the guard
  // can alter what is typed.
  for (platform::DBEdit* signers : {DBEdit5, DBEdit6, DBEdit9, DBEdit10})
    platform::onKeyPress(signers, [this](QChar& key) { DBEdit5KeyPress(key); });
  // Pairs each edit with the table field whose hint it shows. BindGroupHeaderFields binds the same
  // controls to the same names, so a renamed field has to be changed in both lists.
  const std::pair<platform::DBEdit*, const char*> hinted[] = {
      {DBEdit1, "conftype"}, {DBEdit3, "diasg"}, {DBEdit5, "ndp1"},
      {DBEdit6, "nlp1"},     {DBEdit9, "ndp2"},  {DBEdit10, "nlp2"},
  };
  // The hint is read from the campaign's hint file.
  const auto hintOn = [this](auto* edit, auto entered, const QString& field) {
    // The field name is captured by value because the connection outlives the constructor's
    // locals. The inner lambda may capture by reference, as it runs within the call.
    connect(edit, entered, this,
            [this, field] { platform::runGuarded(platform::kListsCaption, [&] { showHint(field); }); });
  };
  for (const auto& [edit, name] : hinted)
    hintOn(edit, &platform::DBEdit::entered, QString::fromLatin1(name));
  hintOn(DBComboBox1, &platform::DBComboBox::entered, QStringLiteral("snam"));
  hintOn(DBMemo1, &platform::DBMemo::entered, QStringLiteral("qref"));
}

// ---- Show ------------------------------------------------------------------

void Txref::BindGroupHeaderFields() {
  Memo1->clear();
  // A table object still held from an earlier show is reused with the path it was made with.
  if (!Table1) Table1 = new platform::Table(TablePath, this);
  DataSource1->setDataSet(Table1);
  // With no file behind the table the method stops here: nothing is bound or opened, and the
  // labels keep the text they already have.
  if (!Table1->exists()) return;
  Table1->setReadOnly(false);
  const std::pair<QWidget*, const char*> fields[] = {
      {DBComboBox1, "snam"}, {DBEdit1, "conftype"}, {DBEdit3, "diasg"}, {DBEdit5, "ndp1"},
      {DBEdit6, "nlp1"},     {DBEdit9, "ndp2"},     {DBEdit10, "nlp2"}, {DBMemo1, "qref"},
  };
  for (const auto& [control, field] : fields) {
    // The list holds plain widgets because the controls are of three classes, and the cast reaches
    // the binding part they share. Its result is used unchecked, so a control added to the list
    // must also derive from FieldBinding.
    auto* binding = dynamic_cast<platform::FieldBinding*>(control);
    binding->setDataSource(DataSource1);
    binding->setDataField(QString::fromLatin1(field));
  }
  // Cleared first so that a second show does not list the subjects twice.
  DBComboBox1->clear();
  DBComboBox1->addItems(SubjectNames(SettingsFolder));

  // For a subgroup the subject, date, chairman, secretary and questions are visible. For an
  // agitation group the subject disappears, and the creating body and both posts of the signers
  // are shown.
  const bool subgroup = ReadGroupKind(SettingsFolder).regionalSubgroup();
  for (QWidget* agitationOnly :
       std::initializer_list<QWidget*>{Label1, DBEdit1, Label5, DBEdit5, Label9, DBEdit9})
    agitationOnly->setVisible(!subgroup);
  Label8->setVisible(subgroup);
  DBComboBox1->setVisible(subgroup);
  const Wording words = wording(subgroup);
  Label3->setText(words.date);
  Label6->setText(words.chairman);
  Label10->setText(words.secretary);
  QFont secretary = Label10->font();
  // Passing the flag, rather than just switching the underline on, also removes it when the group
  // is not a subgroup.
  secretary.setUnderline(subgroup);
  Label10->setFont(secretary);

  Table1->open();
  // Tested after open(), since the bound memo has the record's text to show only then. The
  // settings' questions go into the table field and do not replace questions already entered.
  if (DBMemo1->text().isEmpty())
    PostFieldValue(*Table1, QStringLiteral("QREF"), PrefilledQuestions(SettingsFolder));
}

// The box is cleared before the file is looked up, so a group without a hint file shows an empty
// box and not the hint of the field left before.
void Txref::showHint(const QString& field) {
  Memo1->clear();
  const QString file = GroupHintFile(ReadGroupKind(SettingsFolder));
  if (file.isEmpty()) return;
  // The file name is joined without a separator, so this relies on SettingsFolder ending in a
  // backslash.
  Memo1->setPlainText(RecordFormHint(SettingsFolder + file, field).join(QLatin1Char('\n')));
}

// ---- Handlers --------------------------------------------------------------

void Txref::DBEdit3Exit() {
  bool inFuture = false;
  // If the check throws, the guard reports it and read stays false, while inFuture keeps its
  // initial false. An unreadable date thus gets one box, not two.
  const bool read = platform::runGuarded(platform::kListsCaption, [&] {
    inFuture = DecisionDateInFuture(DBEdit3->text(), platform::Clock::today());
  });
  if (inFuture) platform::tell(kDecisionDateInFuture);
  // Either failure returns the user to the date. The focus is moved after the box has been
  // dismissed.
  if (!read || inFuture) DBEdit3->setFocus();
}

void Txref::DBEdit5KeyPress(QChar& key) {
  EnglishLayoutGuard(key);
}

// ---- Checks and commands ---------------------------------------------------

bool Txref::ValidateGroupHeader() {
  // The values come from the controls and not from Table1, because edits may not have been posted
  // yet. Hidden fields are passed along too, and the group kind goes with them.
  GroupHeaderValues v;
  v.subject = DBComboBox1->currentText();
  v.conftype = DBEdit1->text();
  v.diasg = DBEdit3->text();
  v.ndp1 = DBEdit5->text();
  v.nlp1 = DBEdit6->text();
  v.ndp2 = DBEdit9->text();
  v.nlp2 = DBEdit10->text();
  v.questions = DBMemo1->text();
  const GroupHeaderFindings findings =
      CheckGroupHeader(v, ReadGroupKind(SettingsFolder), platform::Clock::today());
  // All messages are shown, one box after another, before the result is returned. Only a future
  // date also moves the focus.
  for (const QString& message : findings.messages)
    platform::tell(message);
  if (findings.dateInFuture) DBEdit3->setFocus();
  return findings.passed();
}

void Txref::save() {
  // This name is passed to the save steps for their messages; the row itself is written through
  // Table1.
  const QString table = SavedTable.isEmpty() ? TablePath : SavedTable;
  // Into the command's copy of settings.ini, which goes in with the header.
  // Should that copy refuse it, nothing was saved: the box says so as a copy
  // back's does, and the form stays open on its edits. A copy the command
  // made is never made anew (a file of this key alone would go in place of
  // the campaign's): one gone refuses the save before the row is posted, or
  // at the write.
  std::optional<CampaignSettings> settings;
  const auto missing =
      SettingsCopied ? platform::IniFile::Missing::Refuse : platform::IniFile::Missing::Create;
  // The settings are opened before the row is posted, so a refusal here leaves the table
  // untouched. The optional lets the object be made inside the step and still be used by the later
  // one.
  if (!SaveRecordStep(table, [&] {
        settings.emplace(
            SettingsPath.isEmpty() ? SettingsFolder + QStringLiteral("settings.ini") : SettingsPath, missing);
      }))
    return;
  PostRow(*Table1);
  // The territory and its code follow the subject as the table holds it, so
  // that settings.ini never names what the row does not.
  const QString subject = Table1->fieldByName(QStringLiteral("SNAM"))->asString();
  // The code is read before settings.ini is written: one that is no number
  // stops the save with the form open, only the working copy's row posted.
  std::optional<int> code;
  // With an empty subject no code is looked up, and SNUM is later left as it was.
  if (!subject.isEmpty()) code = SubjectCode(SettingsFolder, subject, 0);
  const bool subgroup = ReadGroupKind(SettingsFolder).regionalSubgroup();
  // An agitation group writes an empty ref_rsgterr even if its row still holds a subject. SNUM
  // follows the row's subject in either case.
  if (!SaveRecordStep(table, [&] { settings->setRefRsgterr(subgroup ? subject : QString()); })) return;
  // Written only after settings.ini has accepted the territory, so a refused write leaves SNUM
  // unchanged.
  if (code) PostFieldValue(*Table1, QStringLiteral("SNUM"), QString::number(*code));
  // Reached only when every step has succeeded; EditGroupInfo turns this result into true.
  setModalResult(platform::mrSaved);
}

void Txref::N2Click() {
  if (ValidateGroupHeader()) save();
}

void Txref::N3Click() {
  CancelRecordForm(*this);
}

void Txref::N1Click() {
  // False means there is nothing to save. Otherwise a failed check leaves the form open, just as
  // with N2Click.
  if (!ExitRecordFormSaving(*this)) return;
  // Saved as "Сохранить" saves, so the subgroup's territory and code follow it.
  if (ValidateGroupHeader()) save();
}

void Txref::FormClose() {
  CloseRecordTable(Table1);
}

// ---- Launcher --------------------------------------------------------------

bool EditGroupInfo(QWidget* owner, tdbengine& engine, const QString& tablePath, const QString& actualPath,
                   const QString& settingsPath, bool settingsCopied) {
  // Tested before the form is built. The caller gets the same false as for a form left without
  // saving.
  if (!platform::files::fileExists(tablePath)) return false;
  Txref form(owner);
  // These members have to be set between construction and exec(), because the shown handler reads
  // the folder and the path at once.
  form.SettingsFolder = engine.ListDir();
  form.SettingsPath = settingsPath;
  form.SettingsCopied = settingsCopied;
  form.SavedTable = actualPath;
  form.setWindowTitle(RecordFormCaption(form.SettingsFolder, tablePath));
  form.TablePath = tablePath;
  return form.exec() == platform::mrSaved;
}
