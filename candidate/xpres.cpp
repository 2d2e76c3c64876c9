// The candidate card: construction and layout.
#include "candidate/xpres.h"

#include "mainwindow/Main.h"
#include "persons/routines.h"
#include "persons/typedvalues.h"
#include "platform/core/dataset.h"
#include "platform/core/dialogs.h"
#include "platform/core/guard.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/exitfilter.h"
#include "platform/widgets/keyfilter.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// QLabel::font() gives back a const reference, so the font is copied, made bold and set again.
// Copying first keeps the label's own family and size.
QLabel* title(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// A framed panel with its title on top and a grid of captions and fields.
QFrame* panel(QLabel*& heading, const QString& text, QGridLayout*& fields, QWidget* parent) {
  // Hands back three things: the frame as the result, and the heading label and field grid through
  // the two reference arguments, whose old values are overwritten. The frame's children belong to
  // it, so the caller only borrows the pointers.
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(frame);
  heading = title(text, frame);
  layout->addWidget(heading);
  fields = new QGridLayout;
  fields->setColumnStretch(1, 1);
  fields->setHorizontalSpacing(10);
  layout->addLayout(fields);
  // The trailing stretch takes the spare height, so the rows stay packed under the heading when
  // panels of different length stand side by side.
  layout->addStretch(1);
  return frame;
}

// Appends one caption and field pair to a grid made by panel(). The field must already have its
// parent, because the caption is created under that same parent. The caption is returned for
// callers that need to reach it later; the others ignore it.
QLabel* row(QGridLayout* fields, const QString& caption, QWidget* field, bool mandatory = false) {
  auto* label = new QLabel(caption, field->parentWidget());
  label->setBuddy(field);
  if (mandatory) platform::markMandatory(label);
  // An empty QGridLayout already reports one row, so the first pair lands in row 1, the next in
  // row 2, and row 0 stays empty without taking height.
  const int r = fields->rowCount();
  fields->addWidget(label, r, 0);
  fields->addWidget(field, r, 1);
  return label;
}

// Width for a date box, measured in the widget's own font. The sample has 11 characters, one digit
// more than a dd.mm.yyyy date, and 16 pixels are added for the frame and margins. The result is a
// snapshot: a later font change doesn't widen the box.
int dateWidth(const QWidget* w) {
  return w->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16;
}

} // namespace

// Builds the whole card in one pass: widgets first, then the layouts that place them, then the
// signal connections. No table is opened and no field is bound here; FormShow runs later, on the
// shown signal. RegionalCandidate is read once and is false when there is no main form.
TxPrez::TxPrez(QWidget* owner, tdbengine* engine)
    : platform::Form(owner), Engine(engine), RegionalCandidate(MainForm && MainForm->RegionalCandidateFlag) {
  setObjectName(QStringLiteral("xPrez"));
  setWindowTitle(QStringLiteral("Редактирование таблицы"));
  // Left only through its two exits: no close box, and a close from the
  // window manager is ignored.
  setCloseBox(false);
  setCloseResult(platform::mrNone);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // This is the size the window returns to when it is un-maximized. expandedTo takes the larger
  // value per dimension, so an owner of 1280x700 gives 1280x720, and no owner gives 1100x720.
  resize(owner ? owner->window()->size().expandedTo(QSize(1100, 720)) : QSize(1100, 720));
  setWindowState(Qt::WindowMaximized);

  HeaderSource = new platform::DataSource(this);
  CandidateSource = new platform::DataSource(this);
  SpouseSource = new platform::DataSource(this);
  ChildrenSource = new platform::DataSource(this);

  // ---- Nomination ----
  auto* nomination = new QWidget(this);
  auto* top = new QGridLayout(nomination);
  top->setContentsMargins(0, 0, 0, 0);
  top->setHorizontalSpacing(10);
  top->setColumnStretch(1, 1);
  dbcbOPFIK = new platform::DBComboBox(nomination);
  dbcbOPFIK->setPickOnly(true);
  dbcbOPFIK->setMinimumWidth(120);
  lbOPFIK = new QLabel(QStringLiteral("Орган.-прав. форма избир. коллектива/СМ:"), nomination);
  platform::markMandatory(lbOPFIK);
  top->addWidget(lbOPFIK, 0, 0);
  top->addWidget(dbcbOPFIK, 0, 1, Qt::AlignLeft);
  dbeIK = new platform::DBEdit(nomination);
  lbIK = new QLabel(QStringLiteral("Наименование политической партии/самовыдвижение:"), nomination);
  platform::markMandatory(lbIK);
  Button1 = new QPushButton(QStringLiteral("Справочник политических партий"), nomination);
  top->addWidget(lbIK, 1, 0);
  top->addWidget(dbeIK, 1, 1);
  top->addWidget(Button1, 1, 2);
  dbeDate = new platform::DBEdit(nomination);
  dbeDate->setFixedWidth(dateWidth(dbeDate));
  Label7 = new QLabel(QStringLiteral("Дата собрания избирателей:"), nomination);
  top->addWidget(Label7, 2, 0);
  top->addWidget(dbeDate, 2, 1, Qt::AlignLeft);
  dbeCode = new platform::DBEdit(nomination);
  lbCode = new QLabel(
      QStringLiteral("Вид органа, принявшего решение о выдвижении кандидата (в род. падеже):"), nomination);
  top->addWidget(lbCode, 3, 0);
  top->addWidget(dbeCode, 3, 1);
  // An explicitly hidden widget stays hidden when its parent is shown, and the grid gives it no
  // space. Row 3 therefore collapses until other code shows both widgets.
  lbCode->hide();
  dbeCode->hide();

  // The signers: the positions in one column, the names in the other; the
  // second row is the secretary of a voters' meeting.
  auto* signers = new QGridLayout;
  signers->setHorizontalSpacing(10);
  signers->setVerticalSpacing(4);
  signers->setColumnStretch(0, 1);
  signers->setColumnStretch(1, 1);
  lbDLS = new QLabel(QStringLiteral("Должность лица,"), nomination);
  Label9 = new QLabel(QStringLiteral("подписывающего решение о выдвижении:"), nomination);
  lbNLS = new QLabel(QStringLiteral("Инициалы и фамилия лица,"), nomination);
  Label10 = new QLabel(QStringLiteral("подписывающего решение о выдвижении:"), nomination);
  dbeDLS = new platform::DBEdit(nomination);
  dbeNLS = new platform::DBEdit(nomination);
  DBEdit1 = new platform::DBEdit(nomination);
  DBEdit2 = new platform::DBEdit(nomination);
  // The second signer row starts hidden but keeps its place in the grid, so showing these two
  // edits is enough to bring it up under the first.
  DBEdit1->hide();
  DBEdit2->hide();
  signers->addWidget(lbDLS, 0, 0);
  signers->addWidget(Label9, 1, 0);
  signers->addWidget(lbNLS, 0, 1);
  signers->addWidget(Label10, 1, 1);
  signers->addWidget(dbeDLS, 2, 0);
  signers->addWidget(dbeNLS, 2, 1);
  signers->addWidget(DBEdit1, 3, 0);
  signers->addWidget(DBEdit2, 3, 1);
  // Spans all three columns, including the one with the directory button, so the two signer
  // columns share the full width.
  top->addLayout(signers, 4, 0, 1, 3);

  // ---- Candidate and genitive ----
  QLabel* heading = nullptr;
  // Both pointers are scratch variables, refilled by each panel() call. Rows must be added before
  // the next call, or they would go into the wrong panel.
  QGridLayout* fields = nullptr;
  Panel1 = panel(heading, QStringLiteral("КАНДИДАТ"), fields, this);
  dbeILastName = new platform::DBEdit(Panel1);
  dbeIFirstName = new platform::DBEdit(Panel1);
  dbeIMidName = new platform::DBEdit(Panel1);
  dbeDateBirth = new platform::DBEdit(Panel1);
  dbeDateBirth->setFixedWidth(dateWidth(dbeDateBirth));
  row(fields, QStringLiteral("Фамилия:"), dbeILastName, true);
  row(fields, QStringLiteral("Имя:"), dbeIFirstName, true);
  row(fields, QStringLiteral("Отчество:"), dbeIMidName);
  row(fields, QStringLiteral("Дата рождения:"), dbeDateBirth, true);
  // Has to follow row(), since an alignment can only be set on a widget already in the layout.
  // Without it the fixed-width box would be centred in the stretching column.
  fields->setAlignment(dbeDateBirth, Qt::AlignLeft);

  Panel2 = panel(heading, QStringLiteral("РОДИТЕЛЬНЫЙ ПАДЕЖ"), fields, this);
  dbeRLastName = new platform::DBEdit(Panel2);
  dbeRFirstName = new platform::DBEdit(Panel2);
  dbeRMidName = new platform::DBEdit(Panel2);
  row(fields, QStringLiteral("Фамилия:"), dbeRLastName, true);
  row(fields, QStringLiteral("Имя:"), dbeRFirstName, true);
  row(fields, QStringLiteral("Отчество:"), dbeRMidName);

  // ---- Spouse ----
  Panel3 = panel(Label1, QStringLiteral("СУПРУГ(А)"), fields, this);
  ComboBox1 = new QComboBox(Panel3);
  ComboBox1->addItems({QString(), QStringLiteral("муж"), QStringLiteral("жена")});
  // Adding items to an empty combo box selects the first one, so the selection is cleared again.
  // Index -1 means nothing chosen, 0 is the blank entry, 1 is "муж" and 2 is "жена".
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setMinimumWidth(100);
  lbRelation = row(fields, QStringLiteral("Родство:"), ComboBox1);
  fields->setAlignment(ComboBox1, Qt::AlignLeft);
  RadioButton1 = new QRadioButton(QStringLiteral("Муж"), Panel3);
  RadioButton2 = new QRadioButton(QStringLiteral("Жена"), Panel3);
  // Sibling radio buttons exclude each other by default, and Qt then refuses to uncheck the
  // checked one. With this off both can be cleared, but keeping them exclusive is left to the code
  // that sets them.
  RadioButton1->setAutoExclusive(false);
  RadioButton2->setAutoExclusive(false);
  RadioButton1->hide();
  RadioButton2->hide();
  dbeSLastName = new platform::DBEdit(Panel3);
  dbeSFirstName = new platform::DBEdit(Panel3);
  dbeSMidName = new platform::DBEdit(Panel3);
  dbeSDateBirth = new platform::DBEdit(Panel3);
  dbeSDateBirth->setFixedWidth(dateWidth(dbeSDateBirth));
  Label2 = row(fields, QStringLiteral("Фамилия:"), dbeSLastName, true);
  Label3 = row(fields, QStringLiteral("Имя:"), dbeSFirstName, true);
  Label4 = row(fields, QStringLiteral("Отчество:"), dbeSMidName);
  Label17 = row(fields, QStringLiteral("Дата рождения:"), dbeSDateBirth);
  fields->setAlignment(dbeSDateBirth, Qt::AlignLeft);

  // ---- Children ----
  Panel4 = new QFrame(this);
  Panel4->setFrameShape(QFrame::StyledPanel);
  auto* children = new QGridLayout(Panel4);
  Label11 = title(QStringLiteral("ДЕТИ"), Panel4);
  DBGrid1 = new platform::DBGrid(Panel4);
  DBGrid1->setReadOnly(true);
  Button2 = new QPushButton(QStringLiteral("Добавить"), Panel4);
  Button3 = new QPushButton(QStringLiteral("Редактировать"), Panel4);
  Button4 = new QPushButton(QStringLiteral("Удалить"), Panel4);
  auto* childButtons = new QVBoxLayout;
  childButtons->addWidget(Button2);
  childButtons->addWidget(Button3);
  childButtons->addWidget(Button4);
  childButtons->addStretch(1);
  children->addWidget(Label11, 0, 0);
  children->addWidget(DBGrid1, 1, 0);
  children->addLayout(childButtons, 1, 1);
  children->setRowStretch(1, 1);
  // The children block starts disabled, as does BitBtn3 below, and nothing in this constructor
  // enables it. The list type is spelled out because the pointers are of different widget classes
  // and no common type would be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{Label11, DBGrid1, Button2, Button3, Button4})
    w->setEnabled(false);

  // ---- Declarations and exits ----
  GroupBox1 = new QGroupBox(QStringLiteral("Сведения о доходах"), this);
  auto* declarations = new QVBoxLayout(GroupBox1);
  BitBtn1 = new QPushButton(QStringLiteral("Кандидата"), GroupBox1);
  BitBtn2 = new QPushButton(QStringLiteral("Супруга(и)"), GroupBox1);
  BitBtn3 = new QPushButton(QStringLiteral("Детей"), GroupBox1);
  BitBtn3->setEnabled(false);
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3})
    declarations->addWidget(button);
  btSave = new QPushButton(QStringLiteral("Выход с сохранением"), this);
  btQuit = new QPushButton(QStringLiteral("Выход без сохранения"), this);
  // In a Qt dialog push buttons are auto-default, so Enter pressed in an edit could trigger one of
  // them, even an exit. A button added to the card belongs in this list as well.
  for (QPushButton* button : {Button1, Button2, Button3, Button4, BitBtn1, BitBtn2, BitBtn3, btSave, btQuit})
    button->setAutoDefault(false);

  // Equal factors give the three person panels the same share of the width.
  auto* persons = new QHBoxLayout;
  persons->addWidget(Panel1, 3);
  persons->addWidget(Panel2, 3);
  persons->addWidget(Panel3, 3);
  auto* exits = new QVBoxLayout;
  exits->addWidget(GroupBox1);
  exits->addStretch(1);
  exits->addWidget(btSave);
  exits->addWidget(btQuit);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Panel4, 1);
  bottom->addLayout(exits);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  layout->addWidget(nomination);
  layout->addLayout(persons);
  // Only the bottom row has a stretch factor, so extra window height goes to the children's grid
  // and the exits column, not to the input fields above.
  layout->addLayout(bottom, 1);

  // ---- Wiring ----
  for (platform::DBEdit* name :
       {dbeIK, dbeILastName, dbeIFirstName, dbeIMidName, dbeRLastName, dbeRFirstName, dbeRMidName,
        dbeSLastName, dbeSFirstName, dbeSMidName, dbeDLS, dbeNLS, DBEdit1, DBEdit2})
    platform::onKeyPress(name, [](QChar& key) { EnglishLayoutGuard(key); });
  // Only the nine parts of personal names get the exit handler; the party name and the signers
  // don't. The box is captured by value because the loop variable is gone by the time the handler
  // runs.
  for (platform::DBEdit* name : {dbeILastName, dbeIFirstName, dbeIMidName, dbeSLastName, dbeSFirstName,
                                 dbeSMidName, dbeRLastName, dbeRFirstName, dbeRMidName})
    platform::onExit(name, [this, name] {
      platform::runGuarded(platform::kListsCaption, [this, name] { NameExit(name); });
    });
  connect(dbcbOPFIK, &platform::DBComboBox::changed, this, platform::guarded(this, &TxPrez::dbcbOPFIKChange));
  // The activated signal comes only from a choice made by the user, so setting the index from code
  // doesn't run ComboBox1Change. It also fires when the same entry is picked again.
  connect(ComboBox1, &QComboBox::activated, this, platform::guarded(this, &TxPrez::ComboBox1Change));
  connect(RadioButton1, &QRadioButton::clicked, this, platform::guarded(this, &TxPrez::RadioButton1Click));
  connect(RadioButton2, &QRadioButton::clicked, this, platform::guarded(this, &TxPrez::RadioButton2Click));
  // Pairs each button with its member function so that one loop can connect them all through the
  // same guard. A new button needs one more entry here.
  const std::pair<QPushButton*, void (TxPrez::*)()> buttons[] = {
      {Button1, &TxPrez::Button1Click}, {Button2, &TxPrez::Button2Click}, {Button3, &TxPrez::Button3Click},
      {Button4, &TxPrez::Button4Click}, {BitBtn1, &TxPrez::BitBtn1Click}, {BitBtn2, &TxPrez::BitBtn2Click},
      {BitBtn3, &TxPrez::BitBtn3Click}, {btSave, &TxPrez::btSaveClick},   {btQuit, &TxPrez::btQuitClick}};
  for (const auto& [button, handler] : buttons)
    connect(button, &QPushButton::clicked, this, platform::guarded(this, handler));
  connect(this, &platform::Form::shown, this, [this] {
    // Ending the form runs its close handlers: under the guard too.
    platform::runGuarded(platform::kListsCaption, [this] {
      // A table that cannot be read ends the card, nothing is
      // copied back.
      if (!platform::runGuarded(this, &TxPrez::FormShow)) setModalResult(platform::mrCancel);
    });
  });
  // This also runs after a failed FormShow, so FormClose can't assume that the tables were opened.
  connect(this, &platform::Form::closed, this, platform::guarded(this, &TxPrez::FormClose));
}

// Nothing is deleted by hand: the widgets created above sit under the form and go with it by Qt's
// parent rule.
TxPrez::~TxPrez() = default;

// A null or closed table yields an empty string, so a caller can't tell that case from an empty
// field. The field name is read as Latin-1 and must not contain Cyrillic.
QString TxPrez::fieldText(const platform::Table* table, const char* field) {
  if (!isOpen(table)) return QString();
  return table->fieldByName(QString::fromLatin1(field))->asString();
}

// The null test comes first and short-circuits, so callers may pass a pointer that was never set.
bool TxPrez::isOpen(const platform::Table* table) {
  return table && table->active();
}

// Writes a pending edit or insert to the table. A null, closed or merely browsed table is left
// alone, so the call can be repeated without effect. An error raised by post() is not caught here
// and reaches the caller.
void TxPrez::postEdits(platform::Table* table) {
  if (isOpen(table) && table->state() != platform::DataSetState::Browse) table->post();
}
