// The list editor on the demonstration's campaign 1 as `make run` lays it out:
// the candidate and representatives lists open with their entries, a save
// and a new opening show the same trees, and pictures of each as an operator
// sees it.
#include "candidate/xkddata.h"
#include "checks/checkreport.h"
#include "engine/xdbengine.h"
#include "lists/personaldata.h"
#include "lists/xList.h"
#include "lists/xadd.h"
#include "persons/xsearch.h"
#include "persons/xuddata.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"
#include "platform/widgets/datasource.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"
#include "support/db_fixture.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class DemonstrationLists : public DemonstrationFixture {
protected:
  void SetUp() override {
    startProgram();
    enterCampaign(1);
    // The hint a shown editor opens on its first paint would wait for a reader
    // (only a real display paints).
    platform::IniFile hints(window->Engine->ListDir() + QStringLiteral("hints.ini"));
    for (const char* topic : {"p2list", "m2list", "u2list"})
      hints.writeInteger(QStringLiteral("hints"), QString::fromLatin1(topic), 0);
  }

  static QStringList shape(const platform::TreeView* tree) {
    QStringList lines;
    for (const QTreeWidgetItem* node : tree->allNodes())
      lines << (node->parent() ? ">" : "") + node->text(0);
    return lines;
  }

  // Runs a list-entry command of the main window; action drives the editor.
  void enter(void (TMainForm::*command)(), const std::function<void(TForm21&)>& action) {
    bool ran = false;
    whenModal<TForm21>([&](TForm21& modalWindow) {
      auto* form = &modalWindow;
      ran = true;
      action(*form);
    });
    (window.get()->*command)();
    EXPECT_TRUE(ran);
  }

  // Shows the personal-data form the hand-over made, as its own window rather
  // than in a loop of its own (the list editor's loop drives it), runs the
  // action, and gives the result the form ended with.
  static int showPersonalData(platform::Form& form, const std::function<void(platform::Form&)>& action) {
    form.resize(1280, 800);
    form.show();
    action(form);
    EXPECT_FALSE(form.isVisible()) << "the form did not end";
    form.hide();
    return form.modalResult();
  }

  // Adds one person through the editor's add command, which opens the person
  // entry form again after each add: the first form is filled by fill and
  // ended by its button, the second is cancelled. Each form is driven once
  // its own modal loop runs. Gives the number of forms that opened.
  static int addPerson(TForm21& editor, const std::function<QPushButton*(TForm22&)>& fill) {
    int forms = 0;
    // Set when the command ends: a poll still queued then (a form left open
    // and closed by its watch) touches nothing of this frame.
    const auto ended = std::make_shared<bool>(false);
    std::function<void()> drive = [&, ended] {
      if (*ended) return;
      auto* form = activeModal<TForm22>();
      if (!form || form->property("driven").toBool()) return void(QTimer::singleShot(10, drive));
      form->setProperty("driven", true);
      const QPointer<TForm22> ended = form;
      if (++forms > 1) {
        form->Button2->click();
        if (ended) failIfLeftOpen(ended, 10000, QStringLiteral("the person entry form's Button2"));
        return;
      }
      QPushButton* button = fill(*form);
      QTimer::singleShot(10, drive);
      button->click();
      if (ended) failIfLeftOpen(ended, 10000, QStringLiteral("the person entry form's filled button"));
    };
    QTimer::singleShot(0, drive);
    editor.N1Click();
    *ended = true;
    return forms;
  }
  static QPushButton* typeNovikova(TForm22& form, QPushButton* button) {
    form.Edit1->setText(QStringLiteral("новикова"));
    form.Edit1Exit();
    form.Edit2->setText(QStringLiteral("Анна"));
    form.Edit3->setText(QStringLiteral("Сергеевна"));
    form.DateTimePicker1->setChecked(true);
    form.DateTimePicker1->setDate(QDate(1990, 6, 5));
    return button;
  }
  // Drops the box's last row onto a root of the list tree.
  static void placeLastBoxRow(TForm21& editor, int root) {
    const int row = editor.ListView1->count() - 1;
    ASSERT_GE(row, 0);
    editor.show();
    editor.TreeView1->expandAll();
    QApplication::processEvents();
    editor.ListView1->clearSelection();
    editor.ListView1->item(row)->setSelected(true);
    editor.ListView1->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    QTreeWidgetItem* group = editor.TreeView1->topLevelItem(root);
    editor.TreeView1DragDrop(editor.ListView1, editor.TreeView1->visualItemRect(group).center());
  }

  // A tree filter on a last name set from the edit tree's menu and cleared
  // from the view tree's, each through the search form.
  static void filterTreeAndClear(TForm21& editor, const QString& lastName) {
    for (const QString& name : {lastName, QString()}) {
      whenModal<TForm19>([name](TForm19& modalWindow) {
        auto* search = &modalWindow;
        search->Edit1->setText(name);
        search->Button1Click();
      });
      (name.isEmpty() ? editor.N21 : editor.N13)->trigger();
      EXPECT_EQ(editor.TreeView3->isHidden(), name.isEmpty());
    }
  }
  static QString keyOf(TForm21& editor, int root, int entry) {
    QTreeWidgetItem* keys = editor.TreeView2->topLevelItem(root);
    return keys && keys->child(entry) ? keys->child(entry)->text(0) : QString();
  }

  // Opens, pictures and saves the list, then opens it again: the same tree.
  QStringList saveAndReopen(void (TMainForm::*command)(), const QString& picture) {
    QStringList first, second;
    enter(command, [&](TForm21& form) {
      first = shape(form.TreeView2);
      form.TreeView1->expandAll();
      form.resize(1280, 800);
      if (form.ListView1->count() > 0) form.ListView1->setCurrentRow(0);
      snapshot(form, picture);
      form.saveClick();
    });
    enter(command, [&](TForm21& form) {
      second = shape(form.TreeView2);
      form.saveClick();
    });
    EXPECT_EQ(second, first) << picture.toStdString();
    return first;
  }
};

TEST_F(DemonstrationLists, CandidateAndRepresentativesListsOpenSaveAndReopenAlike) {
  const QStringList proportional = saveAndReopen(&TMainForm::N28Click, "demonstration_list_proportional");
  // The general part and five groups with sixteen candidates.
  EXPECT_EQ(proportional.size(), 6 + 16) << proportional.join("\n").toStdString();
  EXPECT_EQ(proportional.first(), "0");

  const QStringList district = saveAndReopen(&TMainForm::N29Click, "demonstration_list_district");
  EXPECT_EQ(district.filter(QRegularExpression("^>")).size(), 5);

  const QStringList representatives =
      saveAndReopen(&TMainForm::N10Click, "demonstration_list_representatives");
  EXPECT_EQ(representatives.size(), 1 + 3);
}

TEST_F(DemonstrationLists, APersonAddedInTheProportionalListEditorIsPlacedAndSaved) {
  int forms = 0;
  enter(&TMainForm::N28Click, [&](TForm21& form) {
    forms = addPerson(form, [](TForm22& add) { return typeNovikova(add, add.Button1); });
    ASSERT_GT(form.ListView1->count(), 0);
    EXPECT_EQ(form.ListView1->item(form.ListView1->count() - 1)->text(),
              QStringLiteral("Новикова Анна Сергеевна, 05.06.1990"));
    placeLastBoxRow(form, 1); // the first regional group
    form.saveClick();
  });
  EXPECT_EQ(forms, 2);
  const QStringList persons = rowsInFile(QStringLiteral("c:\\Pelvorn\\base1\\actual\\persons.dbf"),
                                         {"PERSONCODE", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"});
  const QStringList mine = persons.filter(QStringLiteral("|Новикова|Анна|Сергеевна|05.06.1990"));
  ASSERT_EQ(mine.size(), 1) << persons.join("\n").toStdString();
  const QString code = mine[0].section('|', 0, 0);
  EXPECT_EQ(code.size(), 16);
  const QStringList links =
      rowsInFile(QStringLiteral("c:\\Pelvorn\\base1\\actual\\p2list.dbf"), {"RGNUM", "PERSONCODE"});
  EXPECT_TRUE(links.contains(QStringLiteral("1|") + code)) << links.join("\n").toStdString();
}

// The roads seen in campaign 1, each across a tree filter set and cleared: a
// candidate pasted into a group, one dragged to the box and then into another
// group, and one dropped on a district. Each is saved once, where she was put.
TEST_F(DemonstrationLists, PlacesMadeAcrossATreeFilterAreSavedOnce) {
  QString pasted, dragged, lastName;
  enter(&TMainForm::N28Click, [&](TForm21& form) {
    form.resize(1280, 800);
    form.show();
    form.TreeView1->expandAll();
    QApplication::processEvents();
    ASSERT_GT(form.ListView1->count(), 0);
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 6);
    pasted = form.BoxCodes.value(0);
    form.ListView1->clearSelection();
    form.ListView1->item(0)->setSelected(true);
    form.N23->trigger();
    form.TreeView1->setSelectedNode(form.TreeView1->topLevelItem(5));
    form.N25->trigger();

    dragged = keyOf(form, 3, 0);
    lastName = form.TreeView1->topLevelItem(3)->child(0)->text(0).section(' ', 1, 1);
    form.TreeView1->setSelectedNode(form.TreeView1->topLevelItem(3)->child(0));
    ASSERT_TRUE(dragAndDrop(form.TreeView1, form.ListView1, QPoint(5, 5)));

    filterTreeAndClear(form, lastName);
    form.TreeView1->expandAll();
    EXPECT_EQ(form.BoxCodes.count(dragged), 1);
    EXPECT_FALSE(form.BoxCodes.contains(pasted));
    EXPECT_EQ(keyOf(form, 5, 2), pasted);
    EXPECT_NE(keyOf(form, 3, 0), dragged);

    const int row = int(form.BoxCodes.indexOf(dragged));
    form.ListView1->clearSelection();
    form.ListView1->item(row)->setSelected(true);
    form.TreeView1->scrollToItem(form.TreeView1->topLevelItem(5));
    ASSERT_TRUE(dragAndDrop(form.ListView1, form.TreeView1,
                            form.TreeView1->visualItemRect(form.TreeView1->topLevelItem(5)).center()));
    form.save->trigger();
  });
  ASSERT_FALSE(pasted.isEmpty());
  ASSERT_FALSE(dragged.isEmpty());
  const QStringList rows =
      rowsInFile(QStringLiteral("c:\\Pelvorn\\base1\\actual\\p2list.dbf"), {"RGNUM", "PERSONCODE"});
  EXPECT_EQ(rows.size(), 17) << rows.join("\n").toStdString();
  EXPECT_EQ(rows.filter(QRegularExpression("\\|" + pasted + "$")), QStringList({"5|" + pasted}));
  EXPECT_EQ(rows.filter(QRegularExpression("\\|" + dragged + "$")), QStringList({"5|" + dragged}));

  QString placed;
  enter(&TMainForm::N29Click, [&](TForm21& form) {
    form.resize(1280, 800);
    form.show();
    form.TreeView1->expandAll();
    QApplication::processEvents();
    QTreeWidgetItem* empty = nullptr;
    for (int i = 0; !empty && i < form.TreeView1->topLevelItemCount(); ++i)
      if (form.TreeView1->topLevelItem(i)->childCount() == 0) empty = form.TreeView1->topLevelItem(i);
    ASSERT_NE(empty, nullptr);
    form.TreeView1->scrollToItem(empty);
    ASSERT_GT(form.ListView1->count(), 0);
    placed = form.BoxCodes.value(0);
    form.ListView1->clearSelection();
    form.ListView1->item(0)->setSelected(true);
    ASSERT_TRUE(dragAndDrop(form.ListView1, form.TreeView1, form.TreeView1->visualItemRect(empty).center()));
    filterTreeAndClear(form, lastName);
    EXPECT_FALSE(form.BoxCodes.contains(placed));
    form.save->trigger();
  });
  const QStringList districtRows =
      rowsInFile(QStringLiteral("c:\\Pelvorn\\base1\\actual\\m2list.dbf"), {"PERSONCODE"});
  EXPECT_EQ(districtRows.size(), 6) << districtRows.join("\n").toStdString();
  EXPECT_EQ(districtRows.count(placed), 1);
}

// The personal data of a demonstration candidate from the proportional list
// editor: an income added and saved is in the declaration once, also after
// the list is saved and the person opened again.
TEST_F(DemonstrationLists, ACandidatesIncomeAddedInThePersonalDataIsThereOnceOnReopening) {
  const QString income = QStringLiteral("123456,78");
  QString code;
  int incomes = -1;
  // The real form, shown; the action drives it.
  std::function<void(platform::Form&)> drive;
  const PersonalDataFormOpener before =
      PersonalDataFormHook().install([&](platform::Form& form) { return showPersonalData(form, drive); });
  const auto openFirstCandidate = [](TForm21& editor) {
    QTreeWidgetItem* entry = nullptr;
    for (int i = 0; !entry && i < editor.TreeView1->topLevelItemCount(); ++i)
      entry = editor.TreeView1->topLevelItem(i)->child(0);
    ASSERT_NE(entry, nullptr);
    editor.TreeView1->setSelectedNode(entry);
    editor.MenuItem5Click();
  };
  const auto incomeRows = [&](TForm7& form) {
    QStringList sums;
    platform::DataSet& rows = *form.DetailSource.value("itg")->dataSet();
    for (rows.first(); !rows.eof(); rows.next())
      sums << rows.fieldByName("INCOME_SUM")->asString();
    return sums;
  };

  drive = [&](platform::Form& shown) {
    auto* form = qobject_cast<TForm7*>(&shown);
    ASSERT_NE(form, nullptr);
    code = form->KeyValues.value(0);
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    snapshot(*form, "demonstration_personal_data_candidate");
    EXPECT_FALSE(incomeRows(*form).contains(income));
    platform::DataSet& row = *form->DetailSource.value("it")->dataSet();
    if (row.state() == platform::DataSetState::Browse) row.edit();
    row.fieldByName("INCOME_SUM")->setAsString(income);
    row.fieldByName("INTYPE")->setAsString(QStringLiteral("пенсия"));
    row.fieldByName("INSOURCE")->setAsString(QStringLiteral("Социальный фонд"));
    row.post();
    form->Button1Click();
    EXPECT_TRUE(incomeRows(*form).contains(income));
    dialogs.ok(QStringLiteral("Внимание! Сведения на закладках, не добавленные нажатием кнопки ДОБАВИТЬ, "
                              "будут потеряны. Если Вы не уверены, нажмите Отмена и проверьте закладки."));
    form->N1Click();
  };
  enter(&TMainForm::N28Click, [&](TForm21& editor) {
    openFirstCandidate(editor);
    editor.saveClick();
  });
  dialogs.verify();
  ASSERT_FALSE(code.isEmpty());

  drive = [&](platform::Form& shown) {
    auto* form = qobject_cast<TForm7*>(&shown);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->KeyValues.value(0), code);
    incomes = int(incomeRows(*form).count(income));
    form->setModalResult(platform::mrDiscarded);
  };
  enter(&TMainForm::N28Click, [&](TForm21& editor) {
    openFirstCandidate(editor);
    editor.saveClick();
  });
  PersonalDataFormHook().install(before);
  EXPECT_EQ(incomes, 1);
  platform::Table actual(window->Engine->PathOf("a", "income.dbf"));
  actual.open();
  int stored = 0;
  for (actual.first(); !actual.eof(); actual.next())
    stored += actual.fieldByName("PERSONCODE")->asString() == code &&
              actual.fieldByName("INCOME_SUM")->asString() == income;
  EXPECT_EQ(stored, 1);
}

// The personal data of a demonstration representative.
TEST_F(DemonstrationLists, ARepresentativesPersonalDataOpenInTheRepresentativesForm) {
  QString label;
  const PersonalDataFormOpener before = PersonalDataFormHook().install([&](platform::Form& shown) {
    return showPersonalData(shown, [&](platform::Form&) {
      auto* form = qobject_cast<TForm11*>(&shown);
      ASSERT_NE(form, nullptr);
      label = form->Label1->text();
      snapshot(*form, "demonstration_personal_data_representative");
      form->setModalResult(platform::mrDiscarded);
    });
  });
  QString entryText;
  enter(&TMainForm::N10Click, [&](TForm21& editor) {
    QTreeWidgetItem* entry = editor.TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(entry, nullptr);
    entryText = entry->text(0);
    editor.TreeView1->setSelectedNode(entry);
    editor.MenuItem5Click();
    editor.saveClick();
  });
  PersonalDataFormHook().install(before);
  EXPECT_FALSE(entryText.isEmpty());
  EXPECT_EQ(label, entryText);
}

TEST_F(DemonstrationLists, ThePowersFieldHidesWithTheCandidatesCardAtLevelOne) {
  struct Case {
    bool card; // the input menu's "Сведения о кандидате на должность"
    int urovproved;
    bool shown;
  };
  const Case cases[] = {{true, 1, false}, {true, 2, true}, {false, 1, true}, {false, 2, true}};
  for (const Case& c : cases) {
    window->N8->setVisible(c.card);
    platform::IniFile(window->Engine->ListDir() + QStringLiteral("settings.ini"))
        .writeInteger(QStringLiteral("defaults"), QStringLiteral("urovproved"), c.urovproved);
    for (const char* list : {"u2list.dbf", "d2list.dbf"}) {
      TForm22 form(nullptr, window->Engine.get());
      form.SettingsFolder = window->Engine->ListDir();
      form.ListName = QString::fromLatin1(list);
      form.PersonsTable = list == QLatin1String("u2list.dbf") ? "upersons.dbf" : "dpersons.dbf";
      emit form.shown();
      EXPECT_EQ(!form.Edit4->isHidden(), c.shown && form.PersonsTable == QLatin1String("upersons.dbf"))
          << list << " card " << c.card << " level " << c.urovproved;
    }
  }
}

// The road of a new candidate: added from the proportional list editor with
// "Персональные данные", an income entered and saved there, placed in a
// group and the list saved; check-and-export writes the income.
TEST_F(DemonstrationLists, ACandidateAddedWithPersonalDataHasTheIncomeInTheExport) {
  const QString income = QStringLiteral("98765,43");
  const PersonalDataFormOpener before = PersonalDataFormHook().install([&](platform::Form& shown) {
    return showPersonalData(shown, [&](platform::Form&) {
      auto* form = qobject_cast<TForm7*>(&shown);
      ASSERT_NE(form, nullptr);
      // The rest of her data as a demonstration candidate's, so that the
      // form's checks pass.
      platform::Table model(window->Engine->PathOf("t", "persons.dbf"));
      model.setReadOnly(true);
      model.open();
      model.first();
      const QStringList own = {"PERSONCODE", "LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"};
      platform::DataSet& person = *form->Person;
      if (person.state() == platform::DataSetState::Browse) person.edit();
      for (const QString& field : model.fieldNames())
        if (!own.contains(field))
          person.fieldByName(field)->setAsString(model.fieldByName(field)->asString());
      person.post();
      form->PageControl1->setCurrentWidget(form->TabSheet2);
      platform::DataSet& row = *form->DetailSource.value("it")->dataSet();
      if (row.state() == platform::DataSetState::Browse) row.edit();
      row.fieldByName("INCOME_SUM")->setAsString(income);
      row.fieldByName("INTYPE")->setAsString(QStringLiteral("пенсия"));
      row.fieldByName("INSOURCE")->setAsString(QStringLiteral("Социальный фонд"));
      row.post();
      form->Button1Click();
      dialogs.ok(QStringLiteral("Внимание! Сведения на закладках, не добавленные нажатием кнопки ДОБАВИТЬ, "
                                "будут потеряны. Если Вы не уверены, нажмите Отмена и проверьте закладки."));
      form->N1Click();
    });
  });
  int forms = 0;
  enter(&TMainForm::N28Click, [&](TForm21& form) {
    forms = addPerson(form, [](TForm22& add) { return typeNovikova(add, add.Button3); });
    placeLastBoxRow(form, 1);
    form.saveClick();
  });
  PersonalDataFormHook().install(before);
  EXPECT_EQ(forms, 2);
  dialogs.verify();

  CheckReportWindowHook().install([](const QStringList&) { return -1; });
  dialogs.ok(QStringLiteral("Проверка сведений завершена"));
  window->N12->trigger();
  CheckReportWindowHook().install({});
  const QString path = window->Engine->PathOf("o", "doxod.txt");
  ASSERT_TRUE(platform::files::fileExists(path));
  const QStringList lines = platform::fromCp1251(platform::files::readFile(path)).split("\r\n");
  const QStringList mine = lines.filter(QStringLiteral("Новикова#Анна#Сергеевна#05.06.1990#"));
  ASSERT_EQ(mine.size(), 1) << lines.join("\n").toStdString();
  EXPECT_TRUE(mine[0].contains(income)) << mine[0].toStdString();
}

} // namespace
