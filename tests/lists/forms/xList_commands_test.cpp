// The list editor's drag and drop, person commands, views, filters, finds and
// hint under the offscreen platform, with a scripted person form.
#include "lists/forms/list_editor_fixture.h"
#include "lists/personform.h"
#include "mainwindow/xhint.h"
#include "persons/xsearch.h"
#include "platform/core/ini.h"
#include "platform/widgets/qtdialogs.h"
#include "support/snapshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Drives the list editor through its handlers and menu actions, then compares the trees, the box
// and the link table rows with expected text. The setup swaps the opener of the person form for
// one that records what it was given, hands out scripted results and can change data while the
// form counts as open. A test seeds tables and ini files first, opens the editor next, and scripts
// the answers to boxes and searches before the command that asks for them, because those commands
// wait for an answer. TreeView1 and TreeView2 run in parallel, display text in one and person
// codes in the other, and so do TreeView3 and TreeView4 for the sorted or filtered view.
class ListEditorCommands : public ListEditor {
protected:
  void SetUp() override {
    ListEditor::SetUp();
    // install hands back the opener it replaces, which is kept for TearDown. The lambda captures
    // this, so it must not stay installed longer than the test object lives.
    previousOpener = PersonFormHook().install([this](QWidget*, tdbengine*, const PersonFormMembers& members) {
      opened << members;
      // With no result queued the form answers mrCancel. That ends a command which reopens the
      // form until it is cancelled, so a test that queues too few results stops instead of
      // looping.
      const int result = results.isEmpty() ? platform::mrCancel : results.takeFirst();
      // Runs before the result is returned, while the command is still waiting on the form. Rows
      // added or filters changed here are therefore already in place when the command refreshes
      // after mrOk.
      if (onOpen) onOpen(members);
      return result;
    });
  }
  void TearDown() override {
    // Goes first, so the opener that points at this object is gone before the base fixture takes
    // its own state down.
    PersonFormHook().install(previousOpener);
    ListEditor::TearDown();
  }

  // Appends persons to a persons table that already exists.
  void addPersons(const QString& tablePath, const QList<Person>& list) {
    platform::Table t(tablePath);
    t.open();
    // Code, last name and first name are the fields written; whatever else a Person carries is
    // ignored here. One append and post pair per person makes each a row of its own.
    for (const Person& person : list) {
      t.append();
      t.fieldByName("PERSONCODE")->setAsString(person.code);
      t.fieldByName("LAST_NAME")->setAsString(person.last);
      t.fieldByName("FIRST_NAME")->setAsString(person.first);
      t.post();
    }
  }

  PersonFormOpener previousOpener;
  // The members of each opening in order, so the size also tells how often a command opened the
  // form.
  QList<PersonFormMembers> opened;
  // Taken from the front, one per opening. Results left over stay queued until the test assigns a
  // new list.
  QList<int> results;
  std::function<void(const PersonFormMembers&)> onOpen;
};

// ---- Drag and drop --------------------------------------------------------------

TEST_F(ListEditorCommands, DropsKeepTheKeyTreeAndTheBoxInStep) {
  // The fixture's list: 0: A; Северная: C, F, B; Южная empty. Box: D, E.
  struct Case {
    const char* name;
    // Performs the drop on a freshly opened form. Positions passed to node are zero-based: root
    // first, then the entry within it, so (1, 1) is F in Северная.
    std::function<void(TForm21&)> drop;
    QStringList tree; // display texts, entries after ">"
    QStringList keys;
    QStringList box;
  };
  // An entry reads as its number in the group, last name, first name and patronymic, then the
  // birth date if there is one. Empty parts leave their space behind, hence the trailing blank
  // after "Алексеев Алексей ".
  const QStringList unchangedTree = {"0",
                                     ">1. Яковлев Яков , 01.01.1970",
                                     "Северная",
                                     ">1. Алексеев Алексей ",
                                     ">2. Фёдоров Фёдор ",
                                     ">3. Борисов Борис Борисович, 02.02.1971",
                                     "Южная"};
  // The same seven places as the display texts, with codes in place of names. Comparing both trees
  // after a drop catches a move made in one tree but not in the other.
  const QStringList unchangedKeys = {"0", ">A", "Северная", ">C", ">F", ">B", "Южная"};
  const QStringList unchangedBox = {"Дмитриев Дмитрий , 04.04.1973 [D]", "Евгеньев Евгений , 05.05.1974 [E]"};
  const Case cases[] = {
      {"box rows on an entry go to the end of its root",
       [](TForm21& f) {
         // D and E are dropped on F, the second of three entries, yet they are numbered 4 and 5:
         // the entry only picks the root, and rows from the box go behind B.
         selectBoxRows(f, {0, 1});
         f.TreeView1DragDrop(f.ListView1, at(f.TreeView1, node(f, 1, 1)));
       },
       {"0", ">1. Яковлев Яков , 01.01.1970", "Северная", ">1. Алексеев Алексей ", ">2. Фёдоров Фёдор ",
        ">3. Борисов Борис Борисович, 02.02.1971", ">4. Дмитриев Дмитрий , 04.04.1973",
        ">5. Евгеньев Евгений , 05.05.1974", "Южная"},
       {"0", ">A", "Северная", ">C", ">F", ">B", ">D", ">E", "Южная"},
       {}},
      {"a box row on a root",
       [](TForm21& f) {
         // Row 1 is E. Южная is empty, so the numbering there starts at 1, and D alone stays in
         // the box.
         selectBoxRows(f, {1});
         f.TreeView1DragDrop(f.ListView1, at(f.TreeView1, node(f, 2)));
       },
       unchangedTree + QStringList{">1. Евгеньев Евгений , 05.05.1974"},
       unchangedKeys + QStringList{">E"},
       {"Дмитриев Дмитрий , 04.04.1973 [D]"}},
      {"a box row on empty space",
       [](TForm21& f) {
         selectBoxRows(f, {0});
         // Three pixels above the bottom edge of the viewport, which has to lie below the last row
         // of the tree for the drop to have no target. Showing many more rows in this case would
         // put an item under the point.
         f.TreeView1DragDrop(f.ListView1, QPoint(5, f.TreeView1->viewport()->height() - 3));
       },
       unchangedTree, unchangedKeys, unchangedBox},
      {"an entry onto an entry of another root",
       [](TForm21& f) {
         // F lands in front of A, the entry it was dropped on. Both groups are renumbered: A goes
         // from 1 to 2, and B, once third in Северная, becomes 2.
         f.TreeView1->setSelectedNode(node(f, 1, 1));
         f.TreeView1DragDrop(f.TreeView1, at(f.TreeView1, node(f, 0, 0)));
       },
       {"0", ">1. Фёдоров Фёдор ", ">2. Яковлев Яков , 01.01.1970", "Северная", ">1. Алексеев Алексей ",
        ">2. Борисов Борис Борисович, 02.02.1971", "Южная"},
       {"0", ">F", ">A", "Северная", ">C", ">B", "Южная"},
       unchangedBox},
      {"an entry onto a later entry of its root",
       [](TForm21& f) {
         // C leaves place 1 and is put before B, not after it, so the group C, F, B becomes F, C,
         // B.
         f.TreeView1->setSelectedNode(node(f, 1, 0));
         f.TreeView1DragDrop(f.TreeView1, at(f.TreeView1, node(f, 1, 2)));
       },
       {"0", ">1. Яковлев Яков , 01.01.1970", "Северная", ">1. Фёдоров Фёдор ", ">2. Алексеев Алексей ",
        ">3. Борисов Борис Борисович, 02.02.1971", "Южная"},
       {"0", ">A", "Северная", ">F", ">C", ">B", "Южная"},
       unchangedBox},
      {"an entry onto its own root goes to its end",
       [](TForm21& f) {
         // Dropping on the root line means the end of the group even for an entry already in it:
         // C, F, B becomes F, B, C.
         f.TreeView1->setSelectedNode(node(f, 1, 0));
         f.TreeView1DragDrop(f.TreeView1, at(f.TreeView1, node(f, 1)));
       },
       {"0", ">1. Яковлев Яков , 01.01.1970", "Северная", ">1. Фёдоров Фёдор ",
        ">2. Борисов Борис Борисович, 02.02.1971", ">3. Алексеев Алексей ", "Южная"},
       {"0", ">A", "Северная", ">F", ">B", ">C", "Южная"},
       unchangedBox},
      {"a root dragged changes nothing",
       [](TForm21& f) {
         // Roots can be selected like entries, so the handler has to tell them apart; the target
         // here is a valid entry, which shows that the source decides.
         f.TreeView1->setSelectedNode(node(f, 2));
         f.TreeView1DragDrop(f.TreeView1, at(f.TreeView1, node(f, 1, 0)));
       },
       unchangedTree, unchangedKeys, unchangedBox},
      {"an entry onto the box",
       [](TForm21& f) {
         f.TreeView1->setSelectedNode(node(f, 1, 2));
         // The box takes drags from the edit tree and refuses those that start in the box itself.
         EXPECT_TRUE(f.ListView1DragOver(f.TreeView1, QPoint()));
         EXPECT_FALSE(f.ListView1DragOver(f.ListView1, QPoint()));
         f.ListView1DragDrop(f.TreeView1, QPoint());
         // B is appended behind D and E, which makes it row 2, and that row becomes the current
         // one.
         EXPECT_EQ(f.ListView1->currentRow(), 2);
       },
       unchangedTree.mid(0, 5) + QStringList{"Южная"},
       {"0", ">A", "Северная", ">C", ">F", "Южная"},
       unchangedBox + QStringList{"Борисов Борис Борисович, 02.02.1971 [B]"}},
  };
  for (const Case& c : cases) {
    // Tables are seeded again and a new form is opened for each case, so no case sees the moves of
    // the one before and the order of the table does not matter.
    proportional();
    auto form = shown("p2list.dbf");
    c.drop(*form);
    EXPECT_EQ(shape(form->TreeView1), c.tree) << c.name;
    EXPECT_EQ(shape(form->TreeView2), c.keys) << c.name;
    EXPECT_EQ(boxRows(*form), c.box) << c.name;
    // The counter must follow the drop without a refresh by the test: 0 after both box rows are
    // moved, 3 after B joins D and E.
    EXPECT_EQ(form->Label9->text(), QString("В списке: %1 лиц").arg(c.box.size())) << c.name;
  }
}

TEST_F(ListEditorCommands, ABoxRowDraggedWithTheMouseLandsInTheGroup) {
  proportional();
  auto form = shown("p2list.dbf");
  // Stands in for a cut that still waits to be pasted: a remembered line and an enabled N25. The
  // drop has to cancel it, or a later paste would work on a row that has moved.
  form->CutLines = QStringList({"1"});
  form->N25->setEnabled(true);
  selectBoxRows(*form, {0});
  // Goes through a simulated mouse drag instead of calling the drop handler, so the drag start and
  // the accept check are exercised as well.
  EXPECT_TRUE(dragAndDrop(form->ListView1, form->TreeView1, at(form->TreeView1, node(*form, 2))));
  // Six items come before Южная: two roots and the entries A, C, F and B. The slice therefore
  // starts at that root and shows D as its one entry.
  EXPECT_EQ(shape(form->TreeView2).mid(6), QStringList({"Южная", ">D"}));
  EXPECT_TRUE(form->CutLines.isEmpty());
  EXPECT_FALSE(form->N25->isEnabled());
  // The view tree and other controls are no source.
  EXPECT_FALSE(form->TreeView1DragOver(form->TreeView3, QPoint(5, 5)));
}

TEST_F(ListEditorCommands, TheDistrictCapRefusesDropsOverIt) {
  districts({"1|Первый", "5|Пятый", "X1|Без номера"});
  persons("t", "persons.dbf",
          {{"A", "Иванов", "Иван", "", ""},
           {"B", "Петров", "Пётр", "", ""},
           {"C", "Сидоров", "Семён", "", ""},
           {"D", "Кузнецов", "Кузьма", "", ""}});
  links("t", "m2list.dbf", {"|1|1|A"});
  // Sets the cap of the first district to 2. The other two districts have no key, which the later
  // drops rely on.
  writeText("base1\\list\\okrugs.ini", "[omax]\r\n1_1=2\r\n");
  auto form = shown("m2list.dbf");
  const QString over2 = "Число кандидатов в округе не может превышать 2";
  // Three rows on a district holding 1 of 2: refused, nothing moves.
  dialogs.ok(over2);
  // The box holds B, C and D, while A already stands in the district. 1 + 3 = 4 exceeds 2, and the
  // whole drop is refused instead of letting one row through, so the box still counts 3.
  selectBoxRows(*form, {0, 1, 2});
  form->TreeView1DragDrop(form->ListView1, at(form->TreeView1, node(*form, 0, 0)));
  EXPECT_EQ(form->ListView1->count(), 3);
  // One row fits; the next drop is refused.
  selectBoxRows(*form, {0});
  form->TreeView1DragDrop(form->ListView1, at(form->TreeView1, node(*form, 0)));
  EXPECT_EQ(shape(form->TreeView1).mid(0, 3), QStringList({"1. Первый", ">Иванов Иван ", ">Петров Пётр "}));
  dialogs.ok(over2);
  // This selection serves two drops. The first is refused because the district already holds 2,
  // and C stays selected, so the following drop on district 5 moves C without selecting it again.
  selectBoxRows(*form, {0});
  form->TreeView1DragDrop(form->ListView1, at(form->TreeView1, node(*form, 0)));
  // No key for district 5: one candidate.
  form->TreeView1DragDrop(form->ListView1, at(form->TreeView1, node(*form, 1)));
  // District 5 now holds C, so D would make 1 + 1 = 2, over the cap of 1 that applies without a
  // key.
  dialogs.ok("Число кандидатов в округе не может превышать 1");
  selectBoxRows(*form, {0});
  form->TreeView1DragDrop(form->ListView1, at(form->TreeView1, node(*form, 1)));
  // A district number that is no number: refused with its box.
  dialogs.ok("Неверный номер округа «X1»");
  form->TreeView1DragDrop(form->ListView1, at(form->TreeView1, node(*form, 2)));
  EXPECT_EQ(shape(form->TreeView2),
            QStringList({"1. Первый", ">A", ">B", "5. Пятый", ">C", "X1. Без номера"}));
  // D was refused by the full district and by the one with the unreadable number, and it is still
  // in the box after both.
  EXPECT_EQ(boxRows(*form), QStringList({"Кузнецов Кузьма  [D]"}));
  EXPECT_EQ(dialogs.boxes().last().caption, "Внимание!");
  dialogs.verify();
  // Nothing gets a number in the district list.
  form->TreeView1->setSelectedNode(node(*form, 0, 1));
  form->TreeView1DragDrop(form->TreeView1, at(form->TreeView1, node(*form, 1)));
  EXPECT_EQ(shape(form->TreeView1).mid(2),
            QStringList({"5. Пятый", ">Сидоров Семён ", ">Петров Пётр ", "X1. Без номера"}));
}

// ---- Person commands ---------------------------------------------------------------

TEST_F(ListEditorCommands, AddOpensTheFormUntilItIsCancelled) {
  proportional();
  auto form = editor("p2list.dbf");
  // Calls the show handler directly so that the trees and the box are filled before the test works
  // on them.
  form->FormShow();
  // Only the refresh writes the link table: the first cancel leaves it alone.
  delete form->TreeView1->topLevelItem(0)->takeChild(0);
  // A is taken out of both trees at the same place, because codes are matched to entries by
  // position. takeChild gives up ownership, so the item has to be deleted here. Nothing is written
  // yet, so the table still has A's row.
  delete form->TreeView2->topLevelItem(0)->takeChild(0);
  form->N1Click();
  EXPECT_EQ(opened.size(), 1);
  // The results queue is empty, so the form was cancelled at once: the table still has its four
  // rows although the trees hold three entries.
  EXPECT_EQ(linkRows("t", "p2list.dbf").size(), 4);

  // Two persons added, each followed by a refresh with the new last row current.
  opened.clear();
  // The first two openings are accepted and the third is cancelled, which ends the loop inside the
  // command.
  results = {platform::mrOk, platform::mrOk, platform::mrCancel};
  QStringList currentAfterEach;
  int added = 0;
  onOpen = [&](const PersonFormMembers& members) {
    // The refresh for one person can be seen only at the next opening. Opening 1 records nothing
    // and adds N1, opening 2 records Новый1 and adds N2, opening 3 records Новый2 and adds nobody.
    if (added > 0) currentAfterEach << form->ListView1->currentItem()->text();
    if (members.EditMode == 0 && added < 2)
      addPersons(path("t", "persons.dbf"),
                 {{QString("N%1").arg(++added), QString("Новый%1").arg(added), "", "", ""}});
  };
  // One click covers all three openings; the command itself reopens the form after each mrOk.
  form->N5Click();
  ASSERT_EQ(opened.size(), 3);
  for (const PersonFormMembers& m : opened) {
    EXPECT_EQ(m.EditMode, 0);
    EXPECT_EQ(m.PersonCode, "");
    // The persons table and the list are passed as bare file names, while ListPath carries the
    // full path.
    EXPECT_EQ(m.PersonsTable, "persons.dbf");
    EXPECT_EQ(m.ListName, "p2list.dbf");
    EXPECT_EQ(m.ListPath, path("t", "p2list.dbf"));
    EXPECT_EQ(m.SettingsFolder, engine->ListDir());
    EXPECT_EQ(m.ListForm, form.get());
    EXPECT_EQ(m.EntryCaption, "");
  }
  EXPECT_EQ(currentAfterEach, QStringList({"Новый1  ", "Новый2  "}));
  // D and E were in the box, A came back to it when its place was gone, and N1 and N2 are new: 2 +
  // 1 + 2 = 5.
  EXPECT_EQ(form->Label9->text(), "В списке: 5 лиц"); // A left the list with the first refresh
  EXPECT_EQ(linkRows("t", "p2list.dbf"), QStringList({"1||1|C", "1||2|F", "1||3|B"}));
}

TEST_F(ListEditorCommands, EditsOpenThePersonBehindTheRowOrEntry) {
  proportional();
  persons("t", "upersons.dbf", {{"U1", "Первый", "", "", ""}});
  auto form = editor("p2list.dbf");
  form->FormShow();
  // Two openings are expected. The third result would be used up only if the click on a root
  // opened the form, and the count of openings checked below would then be 3.
  results = {platform::mrOk, platform::mrOk, platform::mrCancel};
  form->ListView1->setCurrentRow(1);
  form->N6Click();
  form->TreeView1->setSelectedNode(node(*form, 1, 1));
  form->N9Click();
  // The expected item is looked up anew after the refresh, so the check holds even when the tree
  // was rebuilt with different items at the same places.
  EXPECT_EQ(form->TreeView1->selectedNode(), node(*form, 1, 1)); // reselected after the refresh
  form->TreeView1->setSelectedNode(node(*form, 1));
  form->N9Click(); // a root: nothing
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0].PersonCode, "E");
  EXPECT_EQ(opened[0].EditMode, 1);
  // A person opened from the box has no caption; one opened from the edit tree brings the entry's
  // text with its number.
  EXPECT_EQ(opened[0].EntryCaption, "");
  EXPECT_EQ(opened[1].PersonCode, "F");
  EXPECT_EQ(opened[1].EntryCaption, "2. Фёдоров Фёдор ");

  // From the view tree: the filtered entry's own person; a view that loses
  // the person selects nothing.
  links("t", "u2list.dbf", {"||1|U1"});
  auto reps = editor("u2list.dbf");
  reps->FormShow();
  // The filter is a condition on the query's alias a. It is set directly and the view is then
  // built by hand, so no search form needs to be scripted.
  reps->TreeFilter = "a.PERSONCODE='U1'";
  reps->BuildListTreeU();
  reps->TreeView3->setSelectedNode(reps->TreeView3->topLevelItem(0)->child(0));
  results = {platform::mrOk};
  // Replaces the filter while the person form is open. The refresh after mrOk then builds a view
  // without U1, and the command has no entry to reselect.
  onOpen = [&](const PersonFormMembers&) { reps->TreeFilter = "a.PERSONCODE='NOBODY'"; };
  reps->N19Click();
  EXPECT_EQ(opened.last().PersonCode, "U1");
  EXPECT_EQ(opened.last().EntryCaption, "");
  EXPECT_EQ(reps->TreeView3->selectedNode(), nullptr);

  // The persons table follows the kind.
  auto branches = editor("ru2list.dbf");
  branches->FormShow();
  // The results are used up, so this opening is cancelled. onOpen is still set and still refers to
  // reps, which must therefore live to the end of the test.
  branches->N1Click();
  EXPECT_EQ(opened.last().PersonsTable, "rupersons.dbf");
}

TEST_F(ListEditorCommands, DeleteRefusesPersonsOfTheOtherCandidateList) {
  proportional();
  addPersons(path("t", "persons.dbf"), {{"G", "Гаврилов", "Гавриил", "", ""}, {"", "Безкодов", "", "", ""}});
  // G stands only in the saved district list: its working copy is stale.
  links("a", "m2list.dbf", {"|1|1|G"});
  auto form = editor("p2list.dbf");
  form->FormShow();
  ASSERT_EQ(boxRows(*form),
            QStringList({"Дмитриев Дмитрий , 04.04.1973 [D]", "Евгеньев Евгений , 05.05.1974 [E]",
                         "Гаврилов Гавриил  [G]", "Безкодов   []"}));
  // One question covers the four selected rows. The refusals then come from the last row to the
  // first: the person without a code, G, and D. E, between G and D, is removed without a box.
  dialogs.yes("Удалить лица?");
  dialogs.ok("Невозможно удалить лицо Безкодов  , т.к. у него нет кода персоны!");
  dialogs.ok("Невозможно удалить лицо Гаврилов Гавриил , т.к. оно включено в мажоритарный список!");
  dialogs.ok(
      "Невозможно удалить лицо Дмитриев Дмитрий , 04.04.1973, т.к. оно включено в мажоритарный список!");
  selectBoxRows(*form, {0, 1, 2, 3});
  form->N7Click();
  EXPECT_EQ(dialogs.boxes().last().caption, "Ошибка!");
  // Only the person really removed is recorded. The list is kept over later commands, so E is
  // still in it after the second delete.
  EXPECT_EQ(form->RemovedCodes, QStringList({"E"}));
  dialogs.verify();
  EXPECT_EQ(boxRows(*form),
            QStringList({"Дмитриев Дмитрий , 04.04.1973 [D]", "Гаврилов Гавриил  [G]", "Безкодов   []"}));
  EXPECT_EQ(form->Label9->text(), "В списке: 3 лиц");

  // Answered No: nothing removed, yet the tree is written and rebuilt.
  delete form->TreeView1->topLevelItem(0)->takeChild(0);
  // Takes A out of the code tree as well, so that the rewritten table shows whether the command
  // saved the trees.
  delete form->TreeView2->topLevelItem(0)->takeChild(0);
  dialogs.no("Удалить лица?");
  form->ListView1->setCurrentRow(0);
  form->N7Click();
  EXPECT_EQ(form->RemovedCodes, QStringList({"E"}));
  EXPECT_EQ(linkRows("t", "p2list.dbf"), QStringList({"1||1|C", "1||2|F", "1||3|B"}));
  // A lost its place when the tree was written, so the rebuilt box offers A as a free person
  // again.
  EXPECT_EQ(boxRows(*form).first(), "Яковлев Яков , 01.01.1970 [A]");
}

TEST_F(ListEditorCommands, DeleteInTheOtherListsAsksOnceAndRefusesNothing) {
  persons("t", "rupersons.dbf", {{"R1", "Первый", "", "", ""}, {"R2", "Второй", "", "", ""}});
  // R1 stands in the saved district list, a place that would block the deletion from the
  // proportional list. Here it must not, and no refusal is scripted.
  links("a", "m2list.dbf", {"|1|1|R1"});
  auto form = editor("ru2list.dbf");
  form->FormShow();
  dialogs.yes("Удалить лица?");
  selectBoxRows(*form, {0, 1});
  form->N7Click();
  dialogs.verify();
  // Rows are removed from the bottom up, so R2 is recorded before R1.
  EXPECT_EQ(form->RemovedCodes, QStringList({"R2", "R1"}));
  EXPECT_EQ(form->ListView1->count(), 0);
}

// ---- Views, filters, finds ---------------------------------------------------------

TEST_F(ListEditorCommands, GroupAndListViewsAreEnteredAndLeft) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  // The menu item acts on a group, so its popup handler shows it for a selected root and hides it
  // for an entry.
  form->TreeView1->setSelectedNode(node(*form, 1, 0));
  form->pmTEditPopup();
  EXPECT_FALSE(form->N10->isVisible()); // an entry
  form->TreeView1->setSelectedNode(node(*form, 1));
  form->pmTEditPopup();
  EXPECT_TRUE(form->N10->isVisible());

  // The answer has to be scripted before the click. No leaves the mode off, and the same item is
  // then clicked again with Yes.
  dialogs.no("Сортировать по алфавиту?");
  form->N10Click();
  EXPECT_FALSE(form->SortRootMode);
  dialogs.yes("Сортировать по алфавиту?");
  form->N10Click();
  EXPECT_TRUE(form->SortRootMode);
  // isHidden tells whether the widget itself was hidden, whereas isVisible would also depend on
  // its window being on screen. For menu actions isVisible is their own flag.
  EXPECT_FALSE(form->TreeView3->isHidden());
  // Only the selected group is sorted: C, F, B become C, B, F by last name (Алексеев, Борисов,
  // Фёдоров). The other roots keep their content.
  EXPECT_EQ(shape(form->TreeView4), QStringList({"0", ">A", "Северная", ">C", ">B", ">F", "Южная"}));
  EXPECT_TRUE(form->N10->isChecked());
  EXPECT_EQ(form->N10->text(), "Вернуться к редактированию списка");
  EXPECT_FALSE(form->Label6->isHidden());
  EXPECT_EQ(form->Label7->text(), "Включена сортировка");
  // N21 and N24 take turns in the view's menu: one for changing the filter, the other for leaving
  // a sorted view.
  EXPECT_FALSE(form->N21->isVisible());
  EXPECT_TRUE(form->N24->isVisible());

  // Leaving: No keeps the view and the menu, Yes returns to the edit tree.
  dialogs.no("Вернуться к редактированию списка?");
  form->N24Click();
  EXPECT_TRUE(form->SortRootMode);
  EXPECT_TRUE(form->N24->isVisible());
  dialogs.yes("Вернуться к редактированию списка?");
  form->N24Click();
  EXPECT_FALSE(form->SortRootMode);
  EXPECT_TRUE(form->TreeView3->isHidden());
  EXPECT_FALSE(form->N10->isChecked());
  EXPECT_EQ(form->N10->text(), "Сортировать по алфавиту в региональной группе");
  EXPECT_TRUE(form->Label6->isHidden());
  EXPECT_TRUE(form->Label7->isHidden());
  // The label is shared by the sorted and the filtered view. Its text goes back to the filter's
  // wording on leaving, although the label is hidden by then.
  EXPECT_EQ(form->Label7->text(), "Включен фильтр");
  EXPECT_TRUE(form->N21->isVisible());
  EXPECT_FALSE(form->N24->isVisible());

  dialogs.yes("Сортировать по алфавиту весь список?");
  form->N17Click();
  EXPECT_TRUE(form->SortAllMode);
  EXPECT_EQ(form->N17->text(), "Вернуться к редактированию списка");
  dialogs.yes("Вернуться к редактированию списка?");
  // N24 leaves whichever sorted view is on, the whole list here and the single group above.
  form->N24Click();
  EXPECT_FALSE(form->SortAllMode);
  EXPECT_EQ(form->N17->text(), "Сортировать по алфавиту весь список");
  dialogs.verify();
}

TEST_F(ListEditorCommands, FiltersOfTheBoxAndTheTreeGoOnAndOff) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  // Scripts the next search before the command opens it. A text sets the filter, an empty text
  // clears it, and nullopt stands for a cancelled search.
  searchFor("Дмитриев");
  form->N12Click();
  EXPECT_EQ(boxRows(*form), QStringList({"Дмитриев Дмитрий , 04.04.1973 [D]"}));
  EXPECT_TRUE(form->N12->isChecked());
  EXPECT_EQ(form->N12->text(), "Сменить/снять фильтр");
  EXPECT_FALSE(form->Label4->isHidden());
  EXPECT_FALSE(form->Label5->isHidden());
  searchFor(std::nullopt); // cancelled: the filter stays
  form->N12Click();
  EXPECT_EQ(form->ListView1->count(), 1);
  searchFor("");
  form->N12Click();
  EXPECT_EQ(form->ListView1->count(), 2);
  EXPECT_FALSE(form->N12->isChecked());
  EXPECT_EQ(form->N12->text(), "Добавить фильтр/Искать");
  EXPECT_TRUE(form->Label4->isHidden());

  // The tree filter shows the view; the view tree's item clears it.
  searchFor("Борисов");
  form->N13Click();
  EXPECT_FALSE(form->TreeFilter.isEmpty());
  EXPECT_FALSE(form->TreeView3->isHidden());
  // The roots stay in the view even when the filter leaves them empty, so only B is found below
  // Северная.
  EXPECT_EQ(shape(form->TreeView4), QStringList({"0", "Северная", ">B", "Южная"}));
  EXPECT_TRUE(form->N13->isChecked());
  EXPECT_FALSE(form->Label6->isHidden());
  EXPECT_EQ(form->ListView1->count(), 2); // the box keeps its rows
  searchFor("");
  form->N21Click();
  EXPECT_TRUE(form->TreeFilter.isEmpty());
  EXPECT_TRUE(form->TreeView3->isHidden());
  EXPECT_FALSE(form->N13->isChecked());
  // N21 cleared the filter, yet the edit tree's item N13 must lose its mark and changed text as
  // well, since both stand for the same filter.
  EXPECT_EQ(form->N13->text(), "Добавить фильтр/Искать");
  EXPECT_TRUE(form->Label6->isHidden());
  EXPECT_TRUE(form->Label7->isHidden());
}

// A "#" typed into a search value is refused, so the box filter still names
// its fields and applies.
TEST_F(ListEditorCommands, AHashTypedIntoTheBoxFilterIsRefusedAndTheFilterApplies) {
  proportional();
  auto form = shown("p2list.dbf");
  ScriptedKeyboard keyboard("00000419");
  // Has to be registered before the trigger, which does not return until the search form is
  // closed.
  whenModal<TForm19>([this](TForm19& search) {
    dialogs.ok("Знак \"#\" в поиске недопустим!");
    // The refused character is dropped and typing goes on, so "Дми#тр" leaves "Дмитр" in the
    // field.
    typeText(search.Edit1, "Дми#тр");
    QTest::mouseClick(search.Button1, Qt::LeftButton);
  });
  form->N12->trigger();
  // A "#" separates the field name from the value in the stored filter, which is why the value
  // must not contain one.
  EXPECT_EQ(form->BoxFilter, "LAST_NAME#Дмитр");
  EXPECT_EQ(boxRows(*form), QStringList({"Дмитриев Дмитрий , 04.04.1973 [D]"}));
  EXPECT_TRUE(form->N12->isChecked());
  dialogs.verify();
}

// A box filter that names no field of the persons table (as one cut by a "#"
// in a value did) is dropped with one box: the box shows every free person
// and the next fillings say nothing.
TEST_F(ListEditorCommands, ABoxFilterThatCannotBeAppliedIsDroppedWithOneBox) {
  proportional();
  auto form = shown("p2list.dbf");
  searchFor("Дмитриев");
  form->N12->trigger();
  ASSERT_TRUE(form->N12->isChecked());
  // Splits into LAST_NAME, Дми and тр. The third part stands where a field name is expected, so
  // the box complains about a field "тр".
  form->BoxFilter = "LAST_NAME#Дми#тр";
  dialogs.ok("Фильтр не может быть применён: поле \"тр\" не найдено в persons.dbf. Фильтр снят.");
  searchFor(std::nullopt); // cancelled, after the refresh that fills the box
  form->N12->trigger();
  dialogs.verify();
  EXPECT_TRUE(form->BoxFilter.isEmpty());
  EXPECT_FALSE(form->N12->isChecked());
  EXPECT_EQ(form->N12->text(), "Добавить фильтр/Искать");
  EXPECT_TRUE(form->Label4->isHidden());
  EXPECT_TRUE(form->Label5->isHidden());
  // Without the filter both free persons, D and E, are back in the box.
  EXPECT_EQ(form->ListView1->count(), 2);
  searchFor(std::nullopt);
  form->N12->trigger(); // a box nobody scripted would fail the test
  EXPECT_EQ(form->ListView1->count(), 2);
  dialogs.verify();
}

// The operator's unsaved places survive a tree filter set and cleared through
// the menus: nobody is in the box and the tree at once, and the save writes
// each person once.
TEST_F(ListEditorCommands, ATreeFilterSetAndClearedKeepsTheUnsavedPlaces) {
  districts({"1|Первый", "2|Второй"});
  struct Case {
    const char* name;
    const char* list;
    std::function<void(TForm21&)> before; // before the filter
    std::function<void(TForm21&)> after;  // once it is cleared
    // Codes in the edit tree at the end, before the save.
    QStringList keys;
    QStringList box;
    // Rows read group, district, number and code, with the part that does not apply left empty:
    // "1||2|F" is F as second in group 1, "|2|1|E" is E as first in district 2.
    QStringList saved;
  };
  const Case cases[] = {
      {"a box row pasted into a group",
       "p2list.dbf",
       [](TForm21& f) { cutBoxRowIntoGroup(f, 1, 2); },
       [](TForm21&) {},
       {"0", ">A", "Северная", ">C", ">F", ">B", "Южная", ">E"},
       {"D"},
       {"0||1|A", "1||1|C", "1||2|F", "1||3|B", "2||1|E"}},
      {"an entry dragged to the box, then into another group",
       "p2list.dbf",
       [](TForm21& f) {
         f.TreeView1->setSelectedNode(node(f, 1, 0));
         // A failed ASSERT inside a lambda leaves only the lambda. The test goes on with the case,
         // so the later checks may fail as well.
         ASSERT_TRUE(dragAndDrop(f.TreeView1, f.ListView1, QPoint(5, 5)));
       },
       [](TForm21& f) {
         // The row is looked up by code because the box was filled again after the filter and C
         // need not be where the drag put it.
         selectBoxRows(f, {int(f.BoxCodes.indexOf("C"))});
         ASSERT_TRUE(dragAndDrop(f.ListView1, f.TreeView1, at(f.TreeView1, node(f, 2))));
       },
       {"0", ">A", "Северная", ">F", ">B", "Южная", ">C"},
       {"D", "E"},
       {"0||1|A", "1||1|F", "1||2|B", "2||1|C"}},
      {"a box row dropped on a district",
       "m2list.dbf",
       [](TForm21& f) {
         selectBoxRows(f, {3});
         // Makes sure row 3 really is E, since the expected trees and saved rows depend on which
         // person is dragged.
         ASSERT_EQ(f.BoxCodes.value(3), "E");
         ASSERT_TRUE(dragAndDrop(f.ListView1, f.TreeView1, at(f.TreeView1, node(f, 1))));
       },
       [](TForm21&) {},
       {"1. Первый", ">D", "2. Второй", ">E"},
       {"A", "B", "C", "F"},
       {"|1|1|D", "|2|1|E"}},
  };
  // Collects codes found in both the box and the code tree. Entries carry a leading ">" that is
  // cut off before comparing, and roots are left out. An empty result means nobody is offered
  // twice.
  const auto inBoxAndTree = [](const TForm21& f) {
    QStringList both;
    for (const QString& key : shape(f.TreeView2))
      if (key.startsWith('>') && f.BoxCodes.contains(key.mid(1))) both << key.mid(1);
    return both;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proportional();
    auto form = shown(c.list);
    c.before(*form);
    // The filter hides most entries of the tree. Persons hidden this way still have their places
    // and must not turn up as free ones in the box.
    searchFor("Борисов");
    form->N13->trigger();
    EXPECT_FALSE(form->TreeView3->isHidden());
    searchFor("");
    form->N21->trigger();
    EXPECT_TRUE(form->TreeView3->isHidden());
    EXPECT_EQ(inBoxAndTree(*form), QStringList());
    // The next step may drag to a position in the tree, and such a position is taken from items
    // laid out on screen, so the rebuilt tree is opened fully first.
    form->TreeView1->expandAll();
    c.after(*form);
    EXPECT_EQ(shape(form->TreeView2), c.keys);
    EXPECT_EQ(form->BoxCodes, c.box);
    form->save->trigger();
    EXPECT_EQ(form->modalResult(), platform::mrOk);
    // Compares the stored table, not just the trees, so a place that was shown but lost on saving
    // would be noticed.
    EXPECT_EQ(linkRows("t", c.list), c.saved);
  }
  dialogs.verify();
}

// Qt ticks or unticks a checkable item before its command runs; the marks
// show the filters and views as they are, whatever the answer.
TEST_F(ListEditorCommands, MarksAndTheBoxCountFollowTheFiltersAndViews) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  searchFor("Дмитриев");
  form->N12->trigger();
  EXPECT_EQ(form->Label9->text(), "В списке: 1 лиц");
  EXPECT_TRUE(form->N12->isChecked());
  // Cancelling while a filter is on. The trigger has just unticked the item, and the command must
  // put the tick back.
  searchFor(std::nullopt);
  form->N12->trigger();
  EXPECT_TRUE(form->N12->isChecked());
  searchFor("");
  form->N12->trigger();
  EXPECT_EQ(form->Label9->text(), "В списке: 2 лиц");
  EXPECT_FALSE(form->N12->isChecked());
  // Cancelling with no filter set, the opposite case: the trigger ticked the item and the command
  // must take the tick away.
  searchFor(std::nullopt);
  form->N12->trigger();
  EXPECT_FALSE(form->N12->isChecked());
  EXPECT_TRUE(form->Label4->isHidden());

  searchFor(std::nullopt);
  form->N13->trigger();
  EXPECT_FALSE(form->N13->isChecked());
  EXPECT_TRUE(form->TreeView3->isHidden());
  searchFor("Борисов");
  form->N13->trigger();
  EXPECT_TRUE(form->N13->isChecked());
  // N13 and N21 belong to different menus but show the same tree filter, so both are ticked and
  // unticked together.
  EXPECT_TRUE(form->N21->isChecked());
  searchFor(std::nullopt);
  form->N21->trigger();
  EXPECT_TRUE(form->N21->isChecked());
  EXPECT_TRUE(form->N13->isChecked());
  EXPECT_FALSE(form->Label6->isHidden());
  searchFor("");
  form->N21->trigger();
  EXPECT_FALSE(form->N21->isChecked());
  EXPECT_FALSE(form->N13->isChecked());
  EXPECT_TRUE(form->Label6->isHidden());

  dialogs.no("Сортировать по алфавиту весь список?");
  form->N17->trigger();
  EXPECT_FALSE(form->N17->isChecked());
  EXPECT_FALSE(form->SortAllMode);
  dialogs.yes("Сортировать по алфавиту весь список?");
  form->N17->trigger();
  EXPECT_TRUE(form->N17->isChecked());
  EXPECT_EQ(form->N17->text(), "Вернуться к редактированию списка");
  EXPECT_FALSE(form->Label6->isHidden());
  EXPECT_EQ(form->Label7->text(), "Включена сортировка");
  EXPECT_FALSE(form->N21->isVisible());
  EXPECT_TRUE(form->N24->isVisible());
  dialogs.no("Вернуться к редактированию списка?");
  form->N24->trigger();
  // N24 is triggered from its ticked state. After No the sorted view is still on, so the tick has
  // to return.
  EXPECT_TRUE(form->N24->isChecked());
  EXPECT_TRUE(form->N17->isChecked());
  dialogs.yes("Вернуться к редактированию списка?");
  form->N24->trigger();
  EXPECT_FALSE(form->N17->isChecked());
  EXPECT_EQ(form->N17->text(), "Сортировать по алфавиту весь список");
  EXPECT_TRUE(form->Label6->isHidden());
  EXPECT_TRUE(form->N21->isVisible());
  EXPECT_FALSE(form->N24->isVisible());

  // The group sort needs a selected root, and the view left just before may have changed the
  // selection.
  form->TreeView1->setSelectedNode(node(*form, 1));
  dialogs.no("Сортировать по алфавиту?");
  form->N10->trigger();
  EXPECT_FALSE(form->N10->isChecked());
  dialogs.yes("Сортировать по алфавиту?");
  form->N10->trigger();
  EXPECT_TRUE(form->N10->isChecked());
  EXPECT_EQ(form->N10->text(), "Вернуться к редактированию списка");
  dialogs.yes("Вернуться к редактированию списка?");
  form->N24->trigger();
  EXPECT_FALSE(form->N10->isChecked());
  EXPECT_TRUE(form->TreeView3->isHidden());
  dialogs.verify();
}

// A tree with one person in two places is not written: one box names her and
// both places, and the editor stays with its trees until one place goes.
TEST_F(ListEditorCommands, APersonStandingTwiceIsNotSaved) {
  proportional();
  districts({"1|Первый", "2|Второй"});
  // The stored numbers 9, 2 and 5 give only the order, C, F, B. B therefore stands third, and the
  // message says number 3, not 9. Her second place is in Южная.
  links("t", "p2list.dbf", {"0||1|A", "1||9|B", "1||2|C", "1||5|F", "2||1|B"});
  links("t", "m2list.dbf", {"|1|1|D", "|2|1|D"});
  persons("t", "upersons.dbf", {{"U1", "Первый", "", "", ""}, {"U2", "Второй", "", "", ""}});
  links("t", "u2list.dbf", {"||1|U1", "||2|U2", "||3|U1"});
  const QString refused = ".\nСписок не сохранен: уберите лишнее включение.";
  const struct {
    const char* list;
    QString message;
    // What the table must still hold after the refused saves, with the gaps in its numbers
    // untouched.
    QStringList rows;
    int root, entry; // the place taken out
    QStringList saved;
  } cases[] = {
      {"p2list.dbf",
       "Лицо «Борисов Борис Борисович, 02.02.1971» включено в список более одного раза: группа «Северная», "
       "номер 3; группа «Южная», номер 1" +
           refused,
       {"0||1|A", "1||9|B", "1||2|C", "1||5|F", "2||1|B"},
       2,
       0,
       {"0||1|A", "1||1|C", "1||2|F", "1||3|B"}},
      {"m2list.dbf",
       "Лицо «Дмитриев Дмитрий , 04.04.1973» включено в список более одного раза: округ «1. Первый», "
       "номер 1; округ «2. Второй», номер 1" +
           refused,
       {"|1|1|D", "|2|1|D"},
       0,
       0,
       {"|2|1|D"}},
      {"u2list.dbf",
       "Лицо «Первый» включено в список более одного раза: номер 1; номер 3" + refused,
       {"||1|U1", "||2|U2", "||3|U1"},
       0,
       2,
       {"||1|U1", "||2|U2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    auto form = shown(c.list);
    // Taken before the refused saves, so the test can prove that neither the trees nor the box
    // changed through them.
    const QStringList keys = shape(form->TreeView2);
    const QStringList box = form->BoxCodes;
    dialogs.ok(c.message);
    form->save->trigger();
    // Leaving asks whether to save; Yes runs into the same refusal, and the editor must then stay
    // open.
    dialogs.yes("Сохранить перед выходом?").ok(c.message);
    form->exit->trigger();
    dialogs.verify();
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->modalResult(), platform::mrOk);
    EXPECT_EQ(shape(form->TreeView2), keys);
    EXPECT_EQ(linkRows("t", c.list), c.rows);

    // The place dragged back to the box: she stays in the tree only.
    form->TreeView1->setSelectedNode(node(*form, c.root, c.entry));
    ASSERT_TRUE(dragAndDrop(form->TreeView1, form->ListView1, QPoint(5, 5)));
    // The place is dropped, but the person still stands elsewhere in the tree. She must not become
    // a free row, so the box is the same as at the start.
    EXPECT_EQ(form->BoxCodes, box);
    form->save->trigger();
    EXPECT_EQ(form->modalResult(), platform::mrOk);
    // For the proportional list this also shows the renumbering: 2, 5 and 9 are written as 1, 2
    // and 3.
    EXPECT_EQ(linkRows("t", c.list), c.saved);
  }
  dialogs.verify();
}

TEST_F(ListEditorCommands, FindByNumberSelectsTheEntryThatBeginsWithIt) {
  QList<Person> reps;
  QStringList rows;
  // Twelve entries give numbers that contain others: "2" has to find entry 2 and not 12, because
  // the text must begin with it.
  for (int i = 1; i <= 12; ++i) {
    reps << Person{QString("R%1").arg(i), QString("Представитель%1").arg(i), "", "", ""};
    rows << QString("||%1|R%1").arg(i);
  }
  persons("t", "upersons.dbf", reps);
  links("t", "u2list.dbf", rows);
  auto form = editor("u2list.dbf");
  form->FormShow();
  // The find items depend on the kind of list: this one offers the search by number and hides
  // those by district and by group.
  EXPECT_TRUE(form->N14->isVisible());
  EXPECT_FALSE(form->N15->isVisible());
  EXPECT_FALSE(form->N16->isVisible());
  const struct {
    std::optional<QString> input;
    int entry; // -1: not found
  } cases[] = {{"2", 1}, {std::nullopt, 0}, {"12", 11}, {"13", -1}};
  for (const auto& c : cases) {
    // Clears the selection left by the previous case, which could otherwise pass for a hit. It
    // also lets "13" prove that a failed search selects nothing.
    form->TreeView1->setSelectedNode(nullptr);
    dialogs.input(c.input, "Введите номер в списке");
    if (c.entry < 0) dialogs.ok("Лицо не найдено!");
    form->N14Click();
    EXPECT_EQ(form->TreeView1->selectedNode(), c.entry < 0 ? nullptr : node(*form, 0, c.entry))
        << c.input.value_or("cancel").toStdString();
  }
  dialogs.verify();
}

TEST_F(ListEditorCommands, GroupFindWalksTheMatchingGroupsThenLooksForANumber) {
  settings("zbool=0\r\nrgbool=1\r\nurovproved=2\r\n");
  QStringList groups, rows;
  QList<Person> people;
  for (int g = 1; g <= 12; ++g) {
    // Counts on from the Cyrillic А, so group 1 is ГруппаБ, group 10 ГруппаК and group 11 ГруппаЛ.
    // The names hold no digits, so a search for "1" can match only the group number.
    groups << QString("Группа%1").arg(QChar(u'А' + g));
    for (int k = 1; k <= 2; ++k) {
      people << Person{QString("P%1_%2").arg(g).arg(k), QString("Кандидат%1_%2").arg(g).arg(k), "", "", ""};
      rows << QString("%1||%2|P%1_%2").arg(g).arg(k);
    }
  }
  regroups(groups);
  persons("t", "persons.dbf", people);
  links("t", "p2list.dbf", rows);
  auto form = editor("p2list.dbf");
  form->FormShow();
  EXPECT_TRUE(form->N16->isVisible());
  // "1" matches groups 1, 10, 11, 12; No at group 11 ends the walk there.
  dialogs.input("1", "Введите номер/наименование региональной группы");
  for (const char* group : {"1. ГруппаБ", "10. ГруппаК"})
    dialogs.yes(QString("Совпадение найдено: %1. Продолжить поиск региональных групп?").arg(group));
  // Group 12 would match too, but no box is scripted for it: after No the walk stops and group 11
  // is the one searched.
  dialogs.no("Совпадение найдено: 11. ГруппаЛ. Продолжить поиск региональных групп?");
  dialogs.yes("Искать по номеру в группе?");
  dialogs.input("2", "Введите номер в региональной группе");
  form->N16Click();
  // Positions count from zero: root 10 is group 11 and entry 1 is its number 2.
  EXPECT_EQ(form->TreeView1->selectedNode(), node(*form, 10, 1));
  // Group 11 has two entries: its number 3 is not found, whatever group 12's root says.
  dialogs.input("1").yes().yes().no().yes("Искать по номеру в группе?").input("3");
  // The group was found but the number was not, so the message speaks of a candidate. The next
  // search matches no group and gets the other message, with no question about a number.
  dialogs.ok("Кандидат не найден!");
  form->N16Click();
  dialogs.input("нет такой");
  dialogs.ok("Региональная группа не найдена!");
  form->N16Click();
  EXPECT_EQ(dialogs.boxes().last().caption, "Поиск по региональной группе");
  dialogs.verify();
}

TEST_F(ListEditorCommands, DistrictFindExpandsTheFirstMatchingDistrict) {
  districts({"1|Центральный", "2|Заречный"});
  auto form = editor("m2list.dbf");
  form->FormShow();
  EXPECT_TRUE(form->N15->isVisible());
  // A lower-case fragment finds "Заречный", so the search ignores case and accepts part of a name.
  dialogs.input("заре");
  form->N15Click();
  EXPECT_EQ(form->TreeView1->selectedNode(), node(*form, 1));
  EXPECT_TRUE(node(*form, 1)->isExpanded());
  dialogs.input("нет такого"); // silent
  form->N15Click();
  dialogs.verify();
}

TEST_F(ListEditorCommands, BoxSortKeepsEachRowsCode) {
  // Three of the names differ at most in case. Ignoring case they are equal and must keep the
  // order 1, 2, 4, which shows both a stable sort and codes that move with their rows.
  persons("t", "dpersons.dbf",
          {{"1", "борисов", "", "", ""},
           {"2", "Борисов", "", "", ""},
           {"3", "Алексеев", "", "", ""},
           {"4", "Борисов", "", "", ""}});
  auto form = editor("d2list.dbf");
  form->FormShow();
  form->N11Click();
  EXPECT_EQ(boxRows(*form),
            QStringList({"Алексеев   [3]", "борисов   [1]", "Борисов   [2]", "Борисов   [4]"}));
}

TEST_F(ListEditorCommands, TheHintOpensOncePerOpeningAndHelpTurnsItOn) {
  proportional();
  writeText("base1\\list\\hints.ini",
            "[hints]\r\np2list=1\r\n[p2list]\r\nПеретащите кандидатов в группы\r\n");
  int hints = 0;
  // Closes the hint window once it is up, ticking "Больше не показывать" or not.
  const auto closeHint = [&](bool stop) {
    // The hint is modal, so the code that opens it is blocked until it closes. A timer still fires
    // in the hint's own event loop, which makes it possible to close the window from here. The
    // timer outlives this call and deletes itself after its first hit.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&hints, poll, stop] {
      auto* hint = activeModal<TForm24>();
      // The hint is not up yet; the timer keeps running and looks again.
      if (!hint) return;
      poll->stop();
      poll->deleteLater();
      ++hints;
      // Clicking the button may destroy the window. The guarded pointer becomes null in that case,
      // and the check below runs only when the window still exists.
      const QPointer<TForm24> closing = hint;
      hint->CheckBox1->setChecked(stop);
      hint->Button1->click();
      if (closing) failIfLeftOpen(closing, 10000, QStringLiteral("the hint's Button1"));
    });
    poll->start();
  };
  auto form = editor("p2list.dbf");
  closeHint(true);
  form->show();
  QTRY_COMPARE(hints, 1);
  // Forces another paint and lets pending events run, so a hint tied to painting would get its
  // chance to open a second time.
  form->repaint();
  QApplication::processEvents();
  EXPECT_EQ(hints, 1);
  EXPECT_TRUE(form->HintShown);
  // The default of -1 tells a missing key from a written 0. The ticked box turned the stored 1
  // into 0.
  EXPECT_EQ(platform::IniFile(path("l", "hints.ini")).readInteger("hints", "p2list", -1), 0);

  closeHint(false);
  // Help opens the hint although the setting is now 0. The click returns only after the hint is
  // closed, so the count can be checked without waiting, and the unticked box writes 1 again.
  form->N8Click();
  EXPECT_EQ(hints, 2);
  EXPECT_EQ(platform::IniFile(path("l", "hints.ini")).readInteger("hints", "p2list", -1), 1);
}

TEST_F(ListEditorCommands, TheHiddenPageShowsTheListInTheGrid) {
  proportional();
  auto form = editor("p2list.dbf");
  form->TabSheet2Show();
  // The four records are the list's own entries A, C, F and B, without the free persons D and E.
  // The first is A, from group 0.
  EXPECT_EQ(form->Query1->recordCount(), 4);
  EXPECT_EQ(form->Query1->fieldByName("LAST_NAME")->asString(), "Яковлев");
}

TEST_F(ListEditorCommands, Snapshots) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  proportional("zbool=1\r\nrgbool=1\r\nurovproved=2\r\n");
  auto form = shown("p2list.dbf");
  form->TreeView1->setSelectedNode(node(*form, 1));
  // Accepts the next question without checking its text, since this test is about the pictures.
  dialogs.yes();
  form->N10Click();
  snapshot(*form, "list_editor_sorted_group");

  dialogs.yes();
  // The same command now leaves the sorted view, so the next picture shows the filtered box beside
  // the edit tree.
  form->N10Click();
  searchFor("Дмитриев");
  form->N12Click();
  snapshot(*form, "list_editor_filtered_box");

  districts({"1|Первый округ"});
  links("t", "m2list.dbf", {"|1|1|A"});
  auto districtsForm = shown("m2list.dbf");
  // The cap's box as the operator sees it.
  platform::QtDialogs boxes;
  // Real message boxes replace the scripted ones for this part. The scripted object is kept and
  // put back at the end, because boxes is local and must not remain installed after the test.
  platform::Dialogs* scripted = platform::setDialogs(&boxes);
  // The drop below blocks in the message box. The timer is set beforehand and fires inside the
  // box's event loop, where it takes the picture and closes the box so that the drop can return.
  QTimer::singleShot(100, [&] {
    const QPointer<QWidget> box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    snapshot(*box, "list_editor_district_cap");
    box->close();
    if (box) failIfLeftOpen(box, 10000, QStringLiteral("the box's close"));
  });
  // District 1 already holds A and no cap is written for it here, so the limit is one and a single
  // extra row is enough to raise the box.
  selectBoxRows(*districtsForm, {0});
  districtsForm->TreeView1DragDrop(districtsForm->ListView1,
                                   at(districtsForm->TreeView1, node(*districtsForm, 0)));
  platform::setDialogs(scripted);
}

} // namespace
