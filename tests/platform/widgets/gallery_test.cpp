// Windows built from the widgets layer for looking at: they run only when the
// tests take pictures (tools/screenshot/screenshot.sh).
#include "tests/support/db_fixture.h"
#include "tests/support/snapshot.h"
#include "tests/support/temp_drive.h"

#include "platform/widgets/datepicker.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "platform/widgets/form.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/progressbar.h"
#include "platform/widgets/treeview.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;

// Builds one form by hand with a list, a tree, a date picker and a progress bar around a four-row
// grid: captions, the two lists, the count with the buttons, then the date with the progress bar.
// There are no expectations; the picture is the outcome.
TEST(Gallery, ListEditorControls) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  Form form;
  form.setWindowTitle(QStringLiteral("Ввод списка кандидатов по пропорциональной системе"));
  form.setCloseBox(false);
  // The captions are narrow UTF-8 literals, hence fromUtf8; reading them as Latin-1 would garble
  // the Cyrillic.
  for (const char* item : {"Добавить лицо", "Печать списка лиц", "Сохранить", "Отменить", "Помощь", "Выход"})
    form.menuBar()->addAction(QString::fromUtf8(item));
  auto* grid = new QGridLayout(&form);
  grid->addWidget(new QLabel(QStringLiteral("Лица, не включенные в пропорциональный список")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Список кандидатов по пропорциональной системе")), 0, 1);
  // Created without a parent. Adding it to the form's layout makes the form its owner, so it goes
  // when the form on the stack does; the other widgets here rely on the same rule.
  auto* box = new ListBox;
  for (const char* person : {"Алексеев Павел Игоревич, 12.03.1975", "Белова Анна Сергеевна, 30.11.1981",
                             "Воронин Дмитрий Олегович, 05.07.1969", "Громова Елена Викторовна, 21.01.1990"})
    box->addRow(QString::fromUtf8(person));
  box->item(1)->setSelected(true);
  grid->addWidget(box, 1, 0);
  auto* tree = new TreeView;
  QTreeWidgetItem* first = tree->addRoot(QStringLiteral("1. Центральная региональная группа"));
  tree->addChild(first, QStringLiteral("1. Смирнов Олег Павлович, 07.08.1960"));
  tree->addChild(first, QStringLiteral("2. Кузнецова Мария Ивановна, 14.02.1972"));
  QTreeWidgetItem* second = tree->addRoot(QStringLiteral("2. Северная региональная группа"));
  tree->addChild(second, QStringLiteral("1. Попов Андрей Николаевич, 19.09.1958"));
  // Both groups are opened so that the three people below them, including the selected one, show
  // in the picture.
  tree->expandAll();
  // Children count from 0, so child(1) is the second person of the first group, Кузнецова.
  tree->setSelectedNode(first->child(1));
  grid->addWidget(tree, 1, 1);
  // The count is plain text matching the four rows added above; change both together.
  grid->addWidget(new QLabel(QStringLiteral("В списке: 4 лиц")), 2, 0);
  auto* buttons = new QHBoxLayout;
  // A stretch ahead of the buttons pushes them to the right edge, while the one added last in
  // dateRow keeps the date at the left.
  buttons->addStretch();
  buttons->addWidget(new QPushButton(QStringLiteral("Развернуть")));
  buttons->addWidget(new QPushButton(QStringLiteral("Свернуть")));
  grid->addLayout(buttons, 2, 1);
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("Дата рождения")));
  auto* picker = new DatePicker;
  picker->setShowCheckBox(true);
  // A fixed date keeps the picture the same from one day to the next.
  picker->setDate(QDate(2007, 7, 22));
  dateRow->addWidget(picker);
  dateRow->addStretch();
  grid->addLayout(dateRow, 3, 0);
  auto* progress = new ProgressBar;
  progress->setPosition(40);
  grid->addWidget(progress, 3, 1);
  form.resize(820, 460);
  snapshot(form, QStringLiteral("list_editor_controls"));
}

// Writes three small tables, opens them, puts a data source on each and binds the controls to
// those sources, so the picture shows values read from records and not text set on the widgets.
TEST(Gallery, DataAwareControls) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  // Declared first and so destroyed last, after the form, the sources and the tables that use its
  // files.
  TempDrive drive;
  // The backslashes must stay doubled: a single one before the t would turn into a tab.
  const QString persons = QStringLiteral("c:\\t\\persons.dbf");
  const QString subjects = QStringLiteral("c:\\l\\sbase.dbf");
  const QString income = QStringLiteral("c:\\t\\gincome.dbf");
  // The row lists its values in field order, one for each of the seven fields, so adding or moving
  // a field means changing the row as well.
  makeTable(persons,
            {{"JPLACE", 'C', 254},
             {"JPOS", 'C', 254},
             {"SCODE", 'C', 3},
             {"ECODE", 'C', 40},
             {"PMEMBER", 'C', 1},
             {"DTYPE", 'C', 80},
             {"UINFO", 'M'}},
            {{QStringLiteral("ООО «Северный завод»"), QStringLiteral("главный инженер"), "77",
              QStringLiteral("высшее профессиональное"), "1", QStringLiteral("паспорт гражданина РФ"),
              QStringLiteral("Член общественного объединения «Союз инженеров» с 1998 года")}});
  // SCODE has the same type and width as in the persons table. The person's "77" matches the
  // second row here, which names Москва.
  makeTable(subjects, {{"SCODE", 'C', 3}, {"SNAME", 'C', 100}},
            {{"50", QStringLiteral("Московская область")}, {"77", QStringLiteral("Москва")}});
  makeTable(income, {{"INTYPE", 'C', 60}, {"INSOURCE", 'C', 100}, {"INCOME_SUM", 'N', 16, 2}},
            {{QStringLiteral("заработная плата"), QStringLiteral("ООО «Северный завод»"), "1250000.00"},
             {QStringLiteral("пенсия"), QStringLiteral("Социальный фонд"), "312400.50"},
             {QStringLiteral("проценты по вкладам"), QStringLiteral("ПАО «Банк»"), "4120.17"}});
  Table person(persons), subject(subjects), grid(income);
  person.open();
  subject.open();
  grid.open();
  // Each source holds a pointer to its table, and the controls get pointers to the sources.
  // Declaring tables, then sources, then the form makes destruction run the other way, users
  // first.
  DataSource personSource(&person), subjectSource(&subject), gridSource(&grid);

  Form form;
  form.setWindowTitle(QStringLiteral("Персональные данные (пропорциональная система)"));
  for (const char* item : {"Сохранить", "Отменить", "Выход"})
    form.menuBar()->addAction(QString::fromUtf8(item));
  auto* layout = new QVBoxLayout(&form);
  auto* work = new QGroupBox(QStringLiteral("Работа/Адрес"));
  auto* fields = new QFormLayout(work);
  // Being generic, the lambda returns the control with its own type, so a caller can go on to
  // calls such as setListSource or setPickOnly.
  auto bind = [&](auto* control, const char* field) {
    control->setDataSource(&personSource);
    control->setDataField(QString::fromLatin1(field));
    return control;
  };
  fields->addRow(QStringLiteral("Место работы:"), bind(new DBEdit, "JPLACE"));
  fields->addRow(QStringLiteral("Занимаемая должность:"), bind(new DBEdit, "JPOS"));
  auto* region = bind(new DBLookupComboBox, "SCODE");
  // This control uses two sources: the code comes from the person's SCODE, while the choices come
  // from the subjects table. KeyField is matched with the code and ListField gives the text, so
  // "77" leads to Москва.
  region->setListSource(&subjectSource);
  region->setKeyField(QStringLiteral("SCODE"));
  region->setListField(QStringLiteral("SNAME"));
  fields->addRow(QStringLiteral("Субъект РФ:"), region);
  auto* education = bind(new DBComboBox, "ECODE");
  education->setPickOnly(true);
  // The second item repeats the text stored in ECODE, so the record's value is among the choices.
  education->addItems({QStringLiteral("среднее общее"), QStringLiteral("высшее профессиональное")});
  fields->addRow(QStringLiteral("Уровень образования"), education);
  auto* kind = bind(new DBComboBox, "DTYPE");
  kind->addItems({QStringLiteral("паспорт гражданина РФ"), QStringLiteral("военный билет")});
  fields->addRow(QStringLiteral("Вид документа:"), kind);
  // The empty label leaves the left column blank and lines the box up with the fields above; its
  // caption is its own.
  fields->addRow(QString(), bind(new DBCheckBox(QStringLiteral("Член партии")), "PMEMBER"));
  auto* memo = bind(new DBMemo, "UINFO");
  memo->setFixedHeight(60);
  fields->addRow(QStringLiteral("Сведения о принадлежности\nк общественному объединению:"), memo);
  layout->addWidget(work);
  layout->addWidget(new QLabel(QStringLiteral("Введенные сведения об источниках дохода")));
  auto* table = new DBGrid;
  table->setDataSource(&gridSource);
  // Columns count from 0 in the order of the income table's fields: INTYPE, INSOURCE, INCOME_SUM.
  table->setColumnTitle(0, QStringLiteral("Вид источника дохода"));
  table->setColumnTitle(1, QStringLiteral("Наименование"));
  table->setColumnTitle(2, QStringLiteral("Сумма дохода (руб.)"));
  // Columns 0 and 2 get the colour and column 1 does not, so the picture shows both kinds of title
  // side by side.
  table->setColumnTitleColor(0, infoBackgroundColor());
  table->setColumnTitleColor(2, infoBackgroundColor());
  table->setColumnWidth(0, 180);
  table->setColumnWidth(1, 220);
  // The widths add up to 180 + 220 + 150 = 550, which leaves room within the form's 720.
  table->setColumnWidth(2, 150);
  layout->addWidget(table);
  auto* navigator = new DBNavigator;
  // The navigator shares the grid's source, so both work on the income table and not on the
  // person's record.
  navigator->setDataSource(&gridSource);
  layout->addWidget(navigator);
  form.resize(720, 600);
  snapshot(form, QStringLiteral("data_aware_controls"));
}
