// The eight declaration tabs of the personal-data form: their controls, laid
// out, and recorded for the binding (which table tag, which field, which pick
// list, which clarification starts disabled).
#include "candidate/xkddata.h"

#include "platform/widgets/datasource.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds the controls of the eight declaration tabs and records what is needed to bind them later.
// Each tab builder makes its grid panel, then its editor, and joins the two with stack; the detail
// helpers create a control and at the same time note its table tag and field. The short tag is the
// thread through it all: "pt" names the property editor, "ptg" its grid and "ppot" its co-owners.
// No table is opened here, and the tab sheets and DataSource2 are used as they stand, so they must
// be set beforehand. Some controls are created hidden and left out of the layouts, yet still
// recorded.
const QString kClassifier = QStringLiteral("Ввести адрес с помощью классификатора адресов");
const QString kShareNumeratorHint = QStringLiteral(
    "Укажите числитель доли собственности (долю собственности нужно указать в виде обыкновенной дроби)");
const QString kShareDenominatorHint = QStringLiteral(
    "Укажите знаменатель доли собственности (долю собственности нужно указать в виде обыкновенной дроби)");
const QString kCoOwnersHint = QStringLiteral(
    "В каждую строку таблицы вносятся сведения только об одном совладельце - либо только о физическом лице "
    "(с "
    "заполнением первых трех позиций), либо только о юридическом лице - с заполнением только четвертой, "
    "последней позиции");
const QString kPercentHint = QStringLiteral(
    "Долю участия нужно указать в процентах (разрешается вводить до 10 десятичных знаков после запятой)");

QLabel* caption(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

// A form of caption and control rows.
class Rows {
public:
  // Constructing the layout with a parent installs it on that widget, so a Rows must be given a
  // widget that has no layout yet. The second column gets the spare width, and captions keep their
  // natural size.
  explicit Rows(QWidget* parent) : layout_(new QGridLayout(parent)) { layout_->setColumnStretch(1, 1); }
  // row_ is the next free row, and each call fills it and moves on, so the order of calls is the
  // order on screen. Returning the object lets the calls be chained.
  Rows& add(QLabel* label, QWidget* control) {
    layout_->addWidget(label, row_, 0);
    layout_->addWidget(control, row_, 1);
    ++row_;
    return *this;
  }
  // A control and a widget after it, each taking its share of the width.
  Rows& add(QLabel* label, QWidget* control, QWidget* beside, int controlStretch = 1, int besideStretch = 0) {
    // The line needs no parent of its own: adding it to the grid layout hands it over. With the
    // default stretches the first control takes the spare width and the second keeps its natural
    // size.
    auto* line = new QHBoxLayout;
    line->addWidget(control, controlStretch);
    line->addWidget(beside, besideStretch);
    layout_->addWidget(label, row_, 0);
    layout_->addLayout(line, row_, 1);
    ++row_;
    return *this;
  }
  // The item covers both columns, which suits grids, button rows and groups that have no caption
  // of their own.
  Rows& span(QLayout* layout) {
    layout_->addLayout(layout, row_, 0, 1, 2);
    ++row_;
    return *this;
  }
  Rows& span(QWidget* widget) {
    layout_->addWidget(widget, row_, 0, 1, 2);
    ++row_;
    return *this;
  }
  // The stretch goes to the first unused row, so the filled rows stay packed at the top when the
  // page grows. After three rows row_ is 3 and row 3 takes the slack, so this must be the last
  // call; a row added later would land in the stretching one.
  void end() { layout_->setRowStretch(row_, 1); }

private:
  QGridLayout* layout_;
  int row_ = 0;
};

// The address rows of a tab: the country, the subject with its code and
// lookup, the place with the classifier button, the street and house.
template <class Block> void addAddressRows(Rows& rows, const Block& address, QWidget* parent) {
  // The stretches 0 and 1 turn the usual split around: the short code box keeps its width and the
  // subject lookup takes the rest. Only the layout is made here; the controls must already exist
  // in the block, which addressBlock takes care of.
  rows.add(caption(QStringLiteral("Страна:"), parent), address.country)
      .add(address.subject, address.code, address.lookup, 0, 1)
      .add(caption(QStringLiteral("Регион, район, населенный пункт:"), parent), address.city,
           address.classifier)
      .add(caption(QStringLiteral("Улица, дом:"), parent), address.street);
}

QPushButton* button(const QString& text, QWidget* parent) {
  auto* result = new QPushButton(text, parent);
  // In a dialog Qt makes push buttons auto-default, so Enter in an edit box could press one of
  // them. Switching this off keeps Enter from adding or deleting a row by accident.
  result->setAutoDefault(false);
  return result;
}

// The row of the "Добавить" button, at the right.
QHBoxLayout* addButtonRow(QPushButton* add) {
  auto* line = new QHBoxLayout;
  // The stretch comes before the button and takes the free width, which pushes the button to the
  // right edge.
  line->addStretch();
  line->addWidget(add);
  return line;
}

} // namespace

// Creates the box and records it under its tag, but does not bind it: the entry in detailControls_
// is what the later binding works from. A box made without this helper is therefore not recorded.
// A maxLength of zero sets no limit, and the caller still has to put the box into a layout or hide
// it.
platform::DBEdit* TForm7::detailEdit(const char* tag, const char* field, QWidget* parent, int maxLength) {
  auto* edit = new platform::DBEdit(parent);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  detailControls_.append({QString::fromLatin1(tag), edit, QString::fromLatin1(field)});
  return edit;
}

// A combo is recorded twice: once with its field, like an edit box, and once with the stem that
// names its pick list. The last value of the second entry is true for the "country" stem alone,
// which sets the country lists apart from the others. pickOnly false is passed for combos that
// should not be limited to picking from the list.
platform::DBComboBox* TForm7::detailCombo(const char* tag, const char* field, const char* stem,
                                          QWidget* parent, bool pickOnly) {
  auto* combo = new platform::DBComboBox(parent);
  combo->setPickOnly(pickOnly);
  combo->setMinimumContentsLength(30);
  const QString name = QString::fromLatin1(stem);
  detailControls_.append({QString::fromLatin1(tag), combo, QString::fromLatin1(field)});
  detailPickLists_.append({QString::fromLatin1(tag), combo, name, name == QLatin1String("country")});
  return combo;
}

// The lookup is recorded for SCODE, the same field as the code box beside it, so the two show one
// value in two ways: the operator sees SNAME while the row keeps the code. The list itself comes
// from DataSource2, which the tabs' lookups share.
platform::DBLookupComboBox* TForm7::subjectLookup(const char* tag, QWidget* parent) {
  auto* lookup = new platform::DBLookupComboBox(parent);
  lookup->setListSource(DataSource2);
  lookup->setKeyField(QStringLiteral("SCODE"));
  lookup->setListField(QStringLiteral("SNAME"));
  detailControls_.append({QString::fromLatin1(tag), lookup, QStringLiteral("SCODE")});
  return lookup;
}

// The label, grid and two buttons are returned through the reference parameters, so the caller's
// members are valid only after this call. The grid is stored under its own tag, apart from the
// editor's: "itg" for the grid that goes with "it", for instance.
QWidget* TForm7::gridPanel(const QString& heading, QLabel*& label, platform::DBGrid*& grid,
                           const char* gridTag, QPushButton*& edit, QPushButton*& remove, QWidget* parent) {
  auto* panel = new QWidget(parent);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  label = new QLabel(heading, panel);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  grid = new platform::DBGrid(panel);
  // Rows are not typed in this grid; the editor below it and the buttons under it serve for
  // changes. The co-owner grids are made elsewhere without this setting.
  grid->setReadOnly(true);
  grid->setMinimumHeight(120);
  detailGrids_.insert(QString::fromLatin1(gridTag), grid);
  edit = button(QStringLiteral("Редактировать"), panel);
  remove = button(QStringLiteral("Удалить"), panel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(edit);
  buttons->addWidget(remove);
  buttons->addStretch();
  layout->addWidget(label);
  layout->addWidget(grid, 1);
  layout->addLayout(buttons);
  return panel;
}

// The grid above, the editor below; the operator may move the border.
static void stack(QWidget* tab, QWidget* gridPanel, QWidget* editor) {
  auto* splitter = new QSplitter(Qt::Vertical, tab);
  // Neither half can be dragged down to nothing, so the grid and the editor both stay reachable.
  // The stretch factors below give extra height to the grid, while the editor keeps its size.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(gridPanel);
  splitter->addWidget(editor);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(splitter);
}

// Creates and records the controls of one address but places none of them; the caller copies the
// pointers into the form's members and lays them out. The field names of the place and the street
// are parameters because the income table calls them LPLACE and LADDRESS while the other tabs use
// CITY and ADDRESS. COUNTRY and SCODE are the same for all callers.
TForm7::AddressBlock TForm7::addressBlock(const char* tag, const char* cityField, const char* streetField,
                                          QWidget* parent) {
  AddressBlock block;
  block.country = detailCombo(tag, "COUNTRY", "country", parent);
  block.subject = caption(QStringLiteral("Субъект РФ:"), parent);
  block.code = detailEdit(tag, "SCODE", parent);
  block.code->setMaximumWidth(80);
  block.lookup = subjectLookup(tag, parent);
  block.city = detailEdit(tag, cityField, parent);
  block.classifier = button(kClassifier, parent);
  block.street = detailEdit(tag, streetField, parent);
  return block;
}

// The builders run first because the code after them copies button pointers, which are set only
// while a tab is being built.
void TForm7::buildDeclarationTabs() {
  buildIncomeTab();
  buildPropertyTab();
  buildVehicleTab();
  buildAccountTab();
  buildStockTab();
  buildPaperTab();
  buildUsageTab();
  buildObligationTab();
  // The add buttons are created with an empty caption and get it here, in one place for the eight
  // tabs.
  for (QPushButton* add : {Button1, Button6, Button14, Button13, Button18, Button17, Button21, Button24})
    add->setText(QStringLiteral("Добавить"));
  // Each list is in a fixed order: the add button, the grid's edit button, the grid's delete
  // button and, for property and vehicles, the delete button of the co-owners as a fourth. A tab
  // with a new button needs it entered here as well as built.
  tabButtons_ = {{"it", {Button1, Button2, Button3}},
                 {"pt", {Button6, Button4, Button5, Button25}},
                 {"ct", {Button14, Button7, Button8, Button26}},
                 {"at", {Button13, Button9, Button10}},
                 {"st", {Button18, Button11, Button12}},
                 {"opt", {Button17, Button15, Button16}},
                 {"ut", {Button21, Button19, Button20}},
                 {"ot", {Button24, Button22, Button23}}};
}

void TForm7::buildIncomeTab() {
  QWidget* tab = TabSheet2;
  QWidget* grid = gridPanel(QStringLiteral("Введенные сведения об источниках дохода"), Label20, DBGrid1,
                            "itg", Button2, Button3, tab);
  auto* editor = new QWidget(tab);
  Rows rows(editor);
  DBEdit98 = detailEdit("it", "INCOME_SUM", editor, 16);
  DBEdit98->setMaximumWidth(220);
  rows.add(caption(QStringLiteral("Сумма дохода за отчетный период (руб.):"), editor), DBEdit98);
  DBComboBox2 = detailCombo("it", "INTYPE", "itype", editor);
  rows.add(caption(QStringLiteral("Вид источника дохода"), editor), DBComboBox2);
  Label17 = caption(QStringLiteral("Уточнение вида источника дохода:"), editor);
  DBEdit10 = detailEdit("it", "INCOMMENT", editor);
  rows.add(Label17, DBEdit10);
  // A clarification list holds a caption followed by its box, and the widgets listed are those
  // that start disabled. The combo's change rule then enables the pair when the choice calls for
  // it.
  clarifications_["it"] = {Label17, DBEdit10};

  auto* source = new QGroupBox(QStringLiteral("Источник выплаты"), editor);
  auto* sourceLayout = new QHBoxLayout(source);
  RadioButton1 = new QRadioButton(QStringLiteral("организация"), source);
  RadioButton2 = new QRadioButton(QStringLiteral("физическое лицо"), source);
  // This sets the mark only. Radio buttons under one parent exclude each other, and the enabling
  // of the matching boxes is left to the click handlers and ChooseIncomeSource.
  RadioButton1->setChecked(true);
  sourceLayout->addWidget(RadioButton1);
  sourceLayout->addWidget(RadioButton2);
  sourceLayout->addStretch();
  rows.span(source);
  Label18 = caption(QStringLiteral("Наименование:"), editor);
  DBEdit11 = detailEdit("it", "INSOURCE", editor);
  rows.add(Label18, DBEdit11);

  Label136 = caption(QStringLiteral("Фамилия:"), editor);
  Label137 = caption(QStringLiteral("Имя:"), editor);
  Label138 = caption(QStringLiteral("Отчество:"), editor);
  DBEdit31 = detailEdit("it", "ISLNAME", editor);
  DBEdit93 = detailEdit("it", "ISFNAME", editor);
  DBEdit94 = detailEdit("it", "ISMNAME", editor);
  auto* names = new QHBoxLayout;
  // Three captions and three boxes share one line across the form; the equal stretch divides the
  // free width evenly among the boxes.
  for (const auto& [label, edit] :
       {std::pair<QLabel*, QWidget*>{Label136, DBEdit31}, {Label137, DBEdit93}, {Label138, DBEdit94}}) {
    names->addWidget(label);
    names->addWidget(edit, 1);
  }
  rows.span(names);

  // The address is laid out by hand below instead of through addAddressRows, since that helper
  // makes its captions on the spot and keeps no pointer to them. Here the captions are the members
  // Label140, Label141 and Label142, which payerControls needs so that they are enabled and
  // disabled together with their boxes.
  const AddressBlock address = addressBlock("it", "LPLACE", "LADDRESS", editor);
  DBComboBox25 = address.country;
  Label139 = address.subject;
  DBEdit95 = address.code;
  DBLookupComboBox6 = address.lookup;
  DBEdit96 = address.city;
  Button32 = address.classifier;
  DBEdit97 = address.street;
  Label140 = caption(QStringLiteral("Страна:"), editor);
  Label141 = caption(QStringLiteral("Регион, район, населенный пункт:"), editor);
  Label142 = caption(QStringLiteral("Улица, дом:"), editor);
  rows.add(Label140, DBComboBox25)
      .add(Label139, DBEdit95, DBLookupComboBox6, 0, 1)
      .add(Label141, DBEdit96, Button32);
  rows.add(Label142, DBEdit97);
  DBEdit12 = detailEdit("it", "ADD", editor);
  rows.add(caption(QStringLiteral("Примечание:"), editor), DBEdit12);
  Button1 = button(QString(), editor);
  rows.span(addButtonRow(Button1));
  rows.end();

  // The total panel is a child of the editor but is in none of its layouts and is hidden. Its
  // DBEdit9 is a plain QLineEdit outside detailControls_, so it is not recorded with the fields of
  // the income row.
  Panel8 = new QFrame(editor);
  auto* total = new QHBoxLayout(Panel8);
  total->addWidget(caption(QStringLiteral("Совокупный доход (руб.)"), Panel8));
  DBEdit9 = new QLineEdit(Panel8);
  total->addWidget(DBEdit9);
  Panel8->hide();
  stack(tab, grid, editor);
}

void TForm7::buildPropertyTab() {
  QWidget* tab = TabSheet4;
  QWidget* grid = gridPanel(QStringLiteral("Введенные сведения о недвижимости"), Label50, DBGrid2, "ptg",
                            Button4, Button5, tab);
  auto* editor = new QWidget(tab);
  auto* editorLayout = new QVBoxLayout(editor);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  // The editor is divided into two pages, so the add button sits on the second one, after the
  // address. Both pages still belong to the single tag "pt" and so describe the same row.
  PageControl2 = new QTabWidget(editor);
  editorLayout->addWidget(PageControl2);
  TabSheet11 = new QWidget(PageControl2);
  TabSheet12 = new QWidget(PageControl2);
  PageControl2->addTab(TabSheet11, QStringLiteral("Вид недвижимости/Площадь"));
  PageControl2->addTab(TabSheet12, QStringLiteral("Место нахождения недвижимости/Примечание"));

  Rows kind(TabSheet11);
  DBComboBox4 = detailCombo("pt", "RTYPE", "rtype", TabSheet11);
  kind.add(caption(QStringLiteral("Вид недвижимости:"), TabSheet11), DBComboBox4);
  Label22 = caption(QStringLiteral("Уточнение вида недвижимости:"), TabSheet11);
  DBEdit13 = detailEdit("pt", "RCOM", TabSheet11);
  kind.add(Label22, DBEdit13);
  Label21 = caption(QStringLiteral("Вид земельного участка:"), TabSheet11);
  // The land kind is hidden and takes no place in the layout, but it is still recorded for LTYPE
  // and named in the clarifications. DBComboBox4Change works on it, so it has to exist even while
  // it is not shown.
  DBComboBox5 = detailCombo("pt", "LTYPE", "ltype", TabSheet11, false);
  Label21->hide();
  DBComboBox5->hide();
  DBEdit24 = detailEdit("pt", "SQUARE", TabSheet11, 15);
  DBEdit24->setMaximumWidth(220);
  kind.add(caption(QStringLiteral("Площадь (кв. м.):"), TabSheet11), DBEdit24);
  DBComboBox6 = detailCombo("pt", "PTYPE", "ptype", TabSheet11);
  // The ownership kind stays bound to PTYPE although it is hidden. ownershipKind reads its text to
  // decide on the share boxes and the co-owner grid below.
  DBComboBox6->hide();
  Label32 = caption(QStringLiteral("Доля собственности:"), TabSheet11);
  Label33 = caption(QStringLiteral("/"), TabSheet11);
  DBEdit19 = detailEdit("pt", "OPART", TabSheet11);
  DBEdit20 = detailEdit("pt", "OPARTD", TabSheet11);
  DBEdit19->setToolTip(kShareNumeratorHint);
  DBEdit20->setToolTip(kShareDenominatorHint);
  auto* share = new QHBoxLayout;
  share->addWidget(DBEdit19);
  share->addWidget(Label33);
  share->addWidget(DBEdit20);
  share->addStretch();
  // The fraction is made of three widgets, which are wrapped in one so that they fill a single
  // cell beside the caption. setLayout makes them children of the wrapper, and since the parts are
  // hidden one by one below, showing them again needs no change to the wrapper.
  auto* shareRow = new QWidget(TabSheet11);
  shareRow->setLayout(share);
  share->setContentsMargins(0, 0, 0, 0);
  kind.add(Label32, shareRow);
  // The fraction starts hidden and appears when ownershipKind meets "долевая"; the co-owner
  // widgets, hidden a few lines further on, wait for "совместная". All of them have their rows in
  // the layout already, so showing them does not disturb the order of the page.
  for (QWidget* w : std::initializer_list<QWidget*>{Label32, Label33, DBEdit19, DBEdit20})
    w->hide();
  Label30 = caption(QStringLiteral("Совладельцы:"), TabSheet11);
  DBGrid9 = new platform::DBGrid(TabSheet11);
  DBGrid9->setToolTip(kCoOwnersHint);
  DBGrid9->setMinimumHeight(90);
  // The key "ppot" must agree with the tag DBComboBox6Change passes to ownershipKind. This grid is
  // made directly rather than through gridPanel, as it has a delete button but no edit button.
  detailGrids_.insert(QStringLiteral("ppot"), DBGrid9);
  Button25 = button(QStringLiteral("Удалить"), TabSheet11);
  kind.span(Label30).span(DBGrid9);
  auto* coOwnerButtons = new QHBoxLayout;
  coOwnerButtons->addWidget(Button25);
  coOwnerButtons->addStretch();
  kind.span(coOwnerButtons);
  for (QWidget* w : std::initializer_list<QWidget*>{Label30, DBGrid9, Button25})
    w->hide();
  kind.end();
  // The list has two pairs: the clarification of the property kind and the land kind with its
  // caption. The second pair is hidden, but it goes through the same start state as the first.
  clarifications_["pt"] = {Label22, DBEdit13, Label21, DBComboBox5};

  Rows place(TabSheet12);
  const AddressBlock address = addressBlock("pt", "CITY", "ADDRESS", TabSheet12);
  DBComboBox7 = address.country;
  Label35 = address.subject;
  DBEdit28 = address.code;
  DBLookupComboBox2 = address.lookup;
  DBEdit21 = address.city;
  Button31 = address.classifier;
  DBEdit22 = address.street;
  addAddressRows(place, address, TabSheet12);
  DBEdit23 = detailEdit("pt", "ADD", TabSheet12);
  place.add(caption(QStringLiteral("Примечание:"), TabSheet12), DBEdit23);
  Button6 = button(QString(), TabSheet12);
  place.span(addButtonRow(Button6));
  place.end();
  stack(tab, grid, editor);
}

void TForm7::buildVehicleTab() {
  QWidget* tab = TabSheet5;
  QWidget* grid = gridPanel(QStringLiteral("Введенные сведения о транспортных средствах"), Label51, DBGrid3,
                            "ctg", Button7, Button8, tab);
  auto* editor = new QWidget(tab);
  Rows rows(editor);
  DBComboBox9 = detailCombo("ct", "TTYPE", "ttype", editor);
  rows.add(caption(QStringLiteral("Вид транспортного средства:"), editor), DBComboBox9);
  DBEdit27 = detailEdit("ct", "PNAME", editor);
  rows.add(caption(QStringLiteral("Марка и модель:"), editor), DBEdit27);
  // Four characters are enough for a year such as 2015. This is only a limit on length; the value
  // itself is not checked here.
  DBEdit29 = detailEdit("ct", "PYEAR", editor, 4);
  DBEdit29->setMaximumWidth(80);
  rows.add(caption(QStringLiteral("Год выпуска:"), editor), DBEdit29);
  DBEdit32 = detailEdit("ct", "ADD", editor);
  rows.add(caption(QStringLiteral("Примечание:"), editor), DBEdit32);

  // The ownership of a vehicle: a page the form keeps hidden.
  PageControl3 = new QTabWidget(editor);
  TabSheet13 = new QWidget(PageControl3);
  PageControl3->addTab(TabSheet13, QStringLiteral("Транспортное средство"));
  Rows owners(TabSheet13);
  DBComboBox8 = detailCombo("ct", "PTYPE", "ptype", TabSheet13, false);
  owners.add(caption(QStringLiteral("Вид собственности:"), TabSheet13), DBComboBox8);
  Label45 = caption(QStringLiteral("Доля собственности:"), TabSheet13);
  Label44 = caption(QStringLiteral("/"), TabSheet13);
  DBEdit25 = detailEdit("ct", "OPART", TabSheet13);
  DBEdit26 = detailEdit("ct", "OPARTD", TabSheet13);
  DBEdit25->setToolTip(kShareNumeratorHint);
  DBEdit26->setToolTip(kShareDenominatorHint);
  auto* share = new QHBoxLayout;
  share->addWidget(DBEdit25);
  share->addWidget(Label44);
  share->addWidget(DBEdit26);
  auto* shareRow = new QWidget(TabSheet13);
  shareRow->setLayout(share);
  owners.add(Label45, shareRow);
  Label47 = caption(QStringLiteral("Совладельцы:"), TabSheet13);
  DBGrid10 = new platform::DBGrid(TabSheet13);
  DBGrid10->setToolTip(kCoOwnersHint);
  // The key "cpot" is the one DBComboBox8Change uses when it drops the co-owners of a vehicle.
  detailGrids_.insert(QStringLiteral("cpot"), DBGrid10);
  Button26 = button(QStringLiteral("Удалить"), TabSheet13);
  owners.span(Label47).span(DBGrid10).span(Button26);
  // These parts are hidden one by one besides the whole page, because ownershipKind shows and
  // hides them individually and they must start in the state that goes with no ownership kind.
  for (QWidget* w :
       std::initializer_list<QWidget*>{Label45, Label44, DBEdit25, DBEdit26, Label47, DBGrid10, Button26})
    w->hide();
  PageControl3->hide();

  Button14 = button(QString(), editor);
  rows.span(addButtonRow(Button14));
  rows.end();
  stack(tab, grid, editor);
}

void TForm7::buildAccountTab() {
  QWidget* tab = TabSheet6;
  QWidget* grid = gridPanel(QStringLiteral("Введенные сведения о денежных средствах"), Label52, DBGrid4,
                            "atg", Button9, Button10, tab);
  auto* editor = new QWidget(tab);
  Rows rows(editor);
  DBEdit38 = detailEdit("at", "BANKNAME", editor);
  rows.add(caption(QStringLiteral("Наименование банка:"), editor), DBEdit38);
  // The account kind and its clarification are hidden and stay out of the layout, yet they are
  // recorded for ATYPE and ACOM. The pair is also entered in the clarifications, as
  // DBComboBox11Change enables and disables it like the visible ones on other tabs.
  DBComboBox11 = detailCombo("at", "ATYPE", "atype", editor, false);
  DBComboBox11->hide();
  Label55 = caption(QStringLiteral("Уточнение вида счета:"), editor);
  DBEdit37 = detailEdit("at", "ACOM", editor);
  Label55->hide();
  DBEdit37->hide();
  clarifications_["at"] = {Label55, DBEdit37};
  const AddressBlock address = addressBlock("at", "CITY", "ADDRESS", editor);
  DBComboBox10 = address.country;
  Label57 = address.subject;
  DBEdit33 = address.code;
  DBLookupComboBox3 = address.lookup;
  DBEdit34 = address.city;
  Button30 = address.classifier;
  DBEdit35 = address.street;
  addAddressRows(rows, address, editor);
  DBEdit40 = detailEdit("at", "AREST", editor, 15);
  DBEdit40->setMaximumWidth(220);
  rows.add(caption(QStringLiteral("Остаток (руб.):"), editor), DBEdit40);
  DBEdit92 = detailEdit("at", "ABNUM", editor, 50);
  rows.add(caption(QStringLiteral("Номер счета:"), editor), DBEdit92);
  // ADATE and ANUM also have hidden controls: they are recorded for the row, but the operator sees
  // neither on this tab.
  DBEdit39 = detailEdit("at", "ADATE", editor);
  DBEdit39->hide();
  DBComboBox12 = detailCombo("at", "ANUM", "antype", editor);
  DBComboBox12->hide();
  DBEdit36 = detailEdit("at", "ADD", editor);
  rows.add(caption(QStringLiteral("Примечание:"), editor), DBEdit36);
  Button13 = button(QString(), editor);
  rows.span(addButtonRow(Button13));
  rows.end();
  stack(tab, grid, editor);
}

void TForm7::buildStockTab() {
  QWidget* tab = TabSheet7;
  QWidget* grid = gridPanel(QStringLiteral("Введенные сведения об акциях"), Label53, DBGrid5, "stg", Button11,
                            Button12, tab);
  auto* editor = new QWidget(tab);
  auto* editorLayout = new QVBoxLayout(editor);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  PageControl4 = new QTabWidget(editor);
  editorLayout->addWidget(PageControl4);
  TabSheet15 = new QWidget(PageControl4);
  TabSheet16 = new QWidget(PageControl4);
  PageControl4->addTab(TabSheet15, QStringLiteral("Организация"));
  PageControl4->addTab(TabSheet16, QStringLiteral("Участие/Примечание"));

  Rows firm(TabSheet15);
  DBComboBox18 = detailCombo("st", "OTYPE", "otype", TabSheet15);
  firm.add(caption(QStringLiteral("Организационно-правовая форма организации:"), TabSheet15), DBComboBox18);
  Label79 = caption(QStringLiteral("Уточнение организационно-правовой формы организации:"), TabSheet15);
  DBEdit58 = detailEdit("st", "OTCOM", TabSheet15);
  firm.add(Label79, DBEdit58);
  DBEdit59 = detailEdit("st", "ONAME", TabSheet15);
  firm.add(caption(QStringLiteral("Наименование организации:"), TabSheet15), DBEdit59);
  // The organisation's address is on the first page, beside its name, while the share, the note
  // and the add button are on the second.
  const AddressBlock address = addressBlock("st", "CITY", "ADDRESS", TabSheet15);
  DBComboBox13 = address.country;
  Label69 = address.subject;
  DBEdit44 = address.code;
  DBLookupComboBox4 = address.lookup;
  DBEdit43 = address.city;
  Button29 = address.classifier;
  DBEdit42 = address.street;
  addAddressRows(firm, address, TabSheet15);
  DBEdit60 = detailEdit("st", "SMONEY", TabSheet15);
  DBEdit60->hide();
  firm.end();

  Rows part(TabSheet16);
  // Thirteen characters leave room for the ten decimals promised in the hint: 12,3456789012 is two
  // digits, the separator and ten more, 2 + 1 + 10 = 13. Which keys are accepted within that
  // length is decided in DBEdit61KeyPress.
  DBEdit61 = detailEdit("st", "APART", TabSheet16, 13);
  DBEdit61->setMaximumWidth(220);
  DBEdit61->setToolTip(kPercentHint);
  part.add(caption(QStringLiteral("Доля участия (%):"), TabSheet16), DBEdit61,
           caption(QStringLiteral("разрешается вводить до 10 десятичных знаков"), TabSheet16));
  Label95 = caption(QStringLiteral("Количество акций:"), TabSheet16);
  DBEdit62 = detailEdit("st", "SNUM", TabSheet16, 15);
  Label96 = caption(QStringLiteral("Номинальная стоимость акции (руб.):"), TabSheet16);
  DBEdit63 = detailEdit("st", "NPRICE", TabSheet16, 15);
  for (platform::DBEdit* edit : {DBEdit62, DBEdit63})
    edit->setMaximumWidth(220);
  part.add(Label95, DBEdit62).add(Label96, DBEdit63);
  // Unlike the other hidden fields of this tab, these four have rows in the layout, because
  // DBComboBox18Change shows them once the organisation's form contains "акционерное общество" and
  // hides them again for other forms.
  for (QWidget* w : std::initializer_list<QWidget*>{Label95, DBEdit62, Label96, DBEdit63})
    w->hide();
  // The reason for the holding, its clarification and the three document fields after it are
  // recorded but neither laid out nor shown. DBComboBox19Change still refers to the clarification
  // pair, so the widgets cannot simply be dropped.
  DBComboBox19 = detailCombo("st", "OREASON", "soreason", TabSheet16);
  DBComboBox19->hide();
  Label98 = caption(QStringLiteral("Уточнение основания участия:"), TabSheet16);
  DBEdit64 = detailEdit("st", "ORCOM", TabSheet16);
  Label98->hide();
  DBEdit64->hide();
  DBEdit65 = detailEdit("st", "DNAME", TabSheet16);
  DBEdit66 = detailEdit("st", "DNUMBER", TabSheet16);
  DBEdit67 = detailEdit("st", "DDATE", TabSheet16);
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit65, DBEdit66, DBEdit67})
    w->hide();
  DBEdit41 = detailEdit("st", "ADD", TabSheet16);
  part.add(caption(QStringLiteral("Примечание:"), TabSheet16), DBEdit41);
  Button18 = button(QString(), TabSheet16);
  part.span(addButtonRow(Button18));
  part.end();
  // Two pairs from different pages: the form of the organisation on the first and the hidden
  // reason for the holding on the second. The entry is made at the end, once both pairs exist.
  clarifications_["st"] = {Label79, DBEdit58, Label98, DBEdit64};
  stack(tab, grid, editor);
}

void TForm7::buildPaperTab() {
  QWidget* tab = TabSheet8;
  QWidget* grid = gridPanel(QStringLiteral("Введенные сведения об акциях"), Label70, DBGrid6, "optg",
                            Button15, Button16, tab);
  auto* editor = new QWidget(tab);
  Rows rows(editor);
  DBComboBox14 = detailCombo("opt", "OPTYPE", "optype", editor);
  rows.add(caption(QStringLiteral("Вид ценной бумаги:"), editor), DBComboBox14);
  Label73 = caption(QStringLiteral("Уточнение вида ценной бумаги:"), editor);
  DBEdit46 = detailEdit("opt", "OPTCOM", editor);
  rows.add(Label73, DBEdit46);
  // One pair is enough here, as the kind of security is the only combo of this tab.
  clarifications_["opt"] = {Label73, DBEdit46};
  DBEdit47 = detailEdit("opt", "OPMAKER", editor);
  rows.add(caption(QStringLiteral("Лицо, выпустившее ценную бумагу:"), editor), DBEdit47);
  // The nominal value and the number of papers keep hidden boxes bound to OPNOMINAL and TNUM; what
  // the operator fills in is the total, TSUM.
  DBEdit48 = detailEdit("opt", "OPNOMINAL", editor);
  DBEdit49 = detailEdit("opt", "TNUM", editor);
  DBEdit48->hide();
  DBEdit49->hide();
  DBEdit50 = detailEdit("opt", "TSUM", editor, 15);
  DBEdit50->setMaximumWidth(220);
  rows.add(caption(QStringLiteral("Общая стоимость (руб.):"), editor), DBEdit50);
  DBEdit45 = detailEdit("opt", "ADD", editor);
  rows.add(caption(QStringLiteral("Примечание:"), editor), DBEdit45);
  Button17 = button(QString(), editor);
  rows.span(addButtonRow(Button17));
  rows.end();
  stack(tab, grid, editor);
}

void TForm7::buildUsageTab() {
  QWidget* tab = TabSheet9;
  QWidget* grid = gridPanel(
      QStringLiteral("Введенные сведения об объектах недвижимости, находящихся в пользовании кандидата"),
      Label88, DBGrid7, "utg", Button19, Button20, tab);
  auto* editor = new QWidget(tab);
  auto* editorLayout = new QVBoxLayout(editor);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  PageControl5 = new QTabWidget(editor);
  editorLayout->addWidget(PageControl5);
  TabSheet17 = new QWidget(PageControl5);
  TabSheet18 = new QWidget(PageControl5);
  PageControl5->addTab(TabSheet17, QStringLiteral("Вид недвижимости/Вид пользования"));
  PageControl5->addTab(TabSheet18, QStringLiteral("Место нахождения недвижимости/Примечание"));

  Rows use(TabSheet17);
  // p is the page the controls are being put on. It is pointed at the second page further down, so
  // a control moved across that assignment changes its parent as well as its place.
  QWidget* p = TabSheet17;
  DBComboBox15 = detailCombo("ut", "RTYPE", "rtype", p);
  use.add(caption(QStringLiteral("Вид недвижимости:"), p), DBComboBox15);
  Label83 = caption(QStringLiteral("Уточнение вида недвижимости:"), p);
  DBEdit52 = detailEdit("ut", "RCOM", p);
  use.add(Label83, DBEdit52);
  DBEdit56 = detailEdit("ut", "OWNER", p);
  use.add(caption(QStringLiteral("Собственник имущества:"), p), DBEdit56);
  // The term in years, months and days is recorded through hidden boxes that have no row on the
  // page.
  DBEdit72 = detailEdit("ut", "UYEAR", p);
  DBEdit73 = detailEdit("ut", "UMONTH", p);
  DBEdit74 = detailEdit("ut", "UDAY", p);
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit72, DBEdit73, DBEdit74})
    w->hide();
  DBComboBox17 = detailCombo("ut", "UTYPE", "utype", p);
  use.add(caption(QStringLiteral("Вид пользования:"), p), DBComboBox17);
  Label86 = caption(QStringLiteral("Уточнение вида пользования:"), p);
  DBEdit57 = detailEdit("ut", "UCOM", p);
  use.add(Label86, DBEdit57);
  DBComboBox20 = detailCombo("ut", "UREASON", "ureason", p);
  use.add(caption(QStringLiteral("Основание пользования:"), p), DBComboBox20);
  Label107 = caption(QStringLiteral("Уточнение основания пользования:"), p);
  DBEdit71 = detailEdit("ut", "URCOM", p);
  use.add(Label107, DBEdit71);
  DBEdit68 = detailEdit("ut", "DNAME", p);
  DBEdit69 = detailEdit("ut", "DNUMBER", p);
  // Ten characters hold a full date such as 01.02.2003. Leaving this box runs DBEdit70Exit, which
  // checks the date against today and the birth date.
  DBEdit70 = detailEdit("ut", "DDATE", p, 10);
  DBEdit88 = detailEdit("ut", "SQUARE", p, 15);
  for (platform::DBEdit* edit : {DBEdit69, DBEdit70, DBEdit88})
    edit->setMaximumWidth(220);
  use.add(caption(QStringLiteral("Наименование документа:"), p), DBEdit68)
      .add(caption(QStringLiteral("Номер документа:"), p), DBEdit69)
      .add(caption(QStringLiteral("Дата документа:"), p), DBEdit70)
      .add(caption(QStringLiteral("Площадь (кв.м.):"), p), DBEdit88);
  use.end();
  // Three combos of this tab ask for a clarification, so the list has three pairs: the kind of
  // property, the kind of use and the reason for it.
  clarifications_["ut"] = {Label83, DBEdit52, Label86, DBEdit57, Label107, DBEdit71};

  Rows place(TabSheet18);
  // From here on the controls belong to the second page. The tag stays "ut", so both pages fill
  // the same row.
  p = TabSheet18;
  const AddressBlock address = addressBlock("ut", "CITY", "ADDRESS", p);
  DBComboBox16 = address.country;
  Label87 = address.subject;
  DBEdit51 = address.code;
  DBLookupComboBox5 = address.lookup;
  DBEdit53 = address.city;
  Button33 = address.classifier;
  DBEdit54 = address.street;
  addAddressRows(place, address, p);
  DBEdit55 = detailEdit("ut", "ADD", p);
  place.add(caption(QStringLiteral("Примечание:"), p), DBEdit55);
  Button21 = button(QString(), p);
  place.span(addButtonRow(Button21));
  place.end();
  stack(tab, grid, editor);
}

void TForm7::buildObligationTab() {
  QWidget* tab = TabSheet10;
  QWidget* grid = gridPanel(QStringLiteral("Введенные сведения о прочих обязательствах"), Label99, DBGrid8,
                            "otg", Button22, Button23, tab);
  auto* editor = new QWidget(tab);
  auto* editorLayout = new QVBoxLayout(editor);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  PageControl6 = new QTabWidget(editor);
  editorLayout->addWidget(PageControl6);
  TabSheet19 = new QWidget(PageControl6);
  TabSheet20 = new QWidget(PageControl6);
  PageControl6->addTab(TabSheet19, QStringLiteral("Обязательство"));
  PageControl6->addTab(TabSheet20, QStringLiteral("Сумма обязательства/Примечание"));

  QWidget* p = TabSheet19;
  Rows duty(p);
  DBComboBox21 = detailCombo("ot", "OCONTENT", "ocontent", p);
  duty.add(caption(QStringLiteral("Содержание обязательства:"), p), DBComboBox21);
  Label113 = caption(QStringLiteral("Уточнение содержания обязательства:"), p);
  DBEdit75 = detailEdit("ot", "OCCOM", p);
  duty.add(Label113, DBEdit75);
  DBEdit76 = detailEdit("ot", "SSIDE", p);
  duty.add(caption(QStringLiteral("Сведения о второй стороне обязательства:"), p), DBEdit76);
  const AddressBlock address = addressBlock("ot", "CITY", "ADDRESS", p);
  DBComboBox24 = address.country;
  Label130 = address.subject;
  DBEdit89 = address.code;
  DBLookupComboBox7 = address.lookup;
  DBEdit90 = address.city;
  Button34 = address.classifier;
  DBEdit91 = address.street;
  addAddressRows(duty, address, p);
  // The reason combo is hidden on this page, while its clarification, Label117 with DBEdit77, is
  // created on the second page. DBComboBox23Change joins them through the members, so the
  // different parents do not matter to it.
  DBComboBox23 = detailCombo("ot", "OREASON", "ooreason", p);
  DBComboBox23->hide();
  duty.end();

  p = TabSheet20;
  // A separate Rows is needed for each page, because one object lays out a single widget and
  // counts its own rows from zero.
  Rows sum(p);
  DBComboBox22 = detailCombo("ot", "SSROLE", "ssrole", p);
  sum.add(caption(QStringLiteral("Роль второй стороны обязательства:"), p), DBComboBox22);
  DBEdit83 = detailEdit("ot", "OSUM", p, 16);
  DBEdit83->setMaximumWidth(220);
  sum.add(caption(QStringLiteral("Сумма обязательства (руб.):"), p), DBEdit83);
  // The document, the term and the conditions of the obligation are recorded for their fields and
  // hidden together below, along with the clarification of the reason. The visible rows of this
  // page are the other side's role, the sum and the note.
  DBEdit78 = detailEdit("ot", "DNAME", p);
  DBEdit80 = detailEdit("ot", "DNUMBER", p);
  DBEdit79 = detailEdit("ot", "DDATE", p, 10);
  DBEdit84 = detailEdit("ot", "OYEAR", p);
  DBEdit85 = detailEdit("ot", "OMONTH", p);
  DBEdit86 = detailEdit("ot", "ODAY", p);
  DBEdit82 = detailEdit("ot", "OCONDITION", p);
  Label117 = caption(QStringLiteral("Уточнение основания возникновения обязательства:"), p);
  DBEdit77 = detailEdit("ot", "ORCOM", p);
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit78, DBEdit80, DBEdit79, DBEdit84, DBEdit85,
                                                    DBEdit86, DBEdit82, Label117, DBEdit77})
    w->hide();
  DBEdit81 = detailEdit("ot", "ADD", p);
  sum.add(caption(QStringLiteral("Примечание:"), p), DBEdit81);
  Button24 = button(QString(), p);
  sum.span(addButtonRow(Button24));
  sum.end();
  // The first pair is visible on the page of the obligation and the second is hidden on the page
  // of the sum; both start disabled, and each follows its own combo's change rule.
  clarifications_["ot"] = {Label113, DBEdit75, Label117, DBEdit77};
  stack(tab, grid, editor);
}
