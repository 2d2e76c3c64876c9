// Windows built from the widgets layer for looking at: they run only when the
// tests take pictures (tools/screenshot/screenshot.sh).
#include "tests/support/snapshot.h"

#include "platform/widgets/datepicker.h"
#include "platform/widgets/form.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/progressbar.h"
#include "platform/widgets/treeview.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace platform;

TEST(Gallery, ListEditorControls) {
  if (!snapshotsWanted()) GTEST_SKIP() << "pictures not wanted";
  Form form;
  form.setWindowTitle(QStringLiteral("Ввод списка кандидатов по пропорциональной системе"));
  form.setCloseBox(false);
  for (const char* item : {"Добавить лицо", "Печать списка лиц", "Сохранить", "Отменить", "Помощь", "Выход"})
    form.menuBar()->addAction(QString::fromUtf8(item));
  auto* grid = new QGridLayout(&form);
  grid->addWidget(new QLabel(QStringLiteral("Лица, не включенные в пропорциональный список")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Список кандидатов по пропорциональной системе")), 0, 1);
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
  tree->expandAll();
  tree->setSelectedNode(first->child(1));
  grid->addWidget(tree, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("В списке: 4 лиц")), 2, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(new QPushButton(QStringLiteral("Развернуть")));
  buttons->addWidget(new QPushButton(QStringLiteral("Свернуть")));
  grid->addLayout(buttons, 2, 1);
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("Дата рождения")));
  auto* picker = new DatePicker;
  picker->setShowCheckBox(true);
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
