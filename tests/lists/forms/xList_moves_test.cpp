// Cut and paste from the box, remember and move in the edit tree, and the text
// under the mouse, on the list editor under the offscreen platform.
#include "lists/forms/list_editor_fixture.h"
#include "lists/listentries.h"
#include "lists/personform.h"
#include "support/snapshot.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Drives the list editor through its handlers and checks three views that must agree: the numbered
// tree shown to the user, a parallel tree of person codes, and the box of unplaced persons with
// its own code list. The fixture fills the tables with seven named persons and ten K persons, then
// offers helpers that read those views back. A typical test opens an editor, calls FormShow,
// selects, cuts or remembers, selects a target, pastes or moves, and compares the key tree and box
// with expected lists. Tests of the hovered text use a shown form and real mouse events, because
// they need laid-out rows.
class ListEditorMoves : public ListEditor {
protected:
  // The proportional list: 0: A; Северная: C, F, B, G; Южная empty;
  // Западная: H, I. The box: K0 ... K9 in that order. The district list:
  // 1. Первый: A, B; 2. Второй: C; its box F, G, H, I, K0 ... K9.
  void lists() {
    // The tables have to be filled before an editor is created, so each test calls lists() first.
    // Every case of a loop then opens a new editor over the same unsaved tables and starts from
    // the same order.
    settings("zbool=1\r\nrgbool=1\r\nurovproved=1\r\n");
    regroups({"Северная", "Южная", "Западная"});
    // The fields are code, last name, first name, patronymic and birth date. B therefore reads
    // "Борисов Борис Борисович, 02.02.1971" on screen; several others leave parts blank.
    QList<Person> people = {{"A", "Яковлев", "Яков", "", "01.01.1970"},
                            {"B", "Борисов", "Борис", "Борисович", "02.02.1971"},
                            {"C", "Алексеев", "Алексей", "", ""},
                            {"F", "Фёдоров", "Фёдор", "", ""},
                            {"G", "Глебов", "Глеб", "", "07.07.1977"},
                            {"H", "Харитонов", "Харитон", "", ""},
                            {"I", "Ильин", "Илья", "", ""}};
    // The K names are not in alphabetical order, so the expected order K0 to K9 is the order in
    // which they are added here, not a sorted one.
    const char* names[] = {"Нулев", "Первов", "Второв",  "Третьяков", "Четвертаков",
                           "Пятов", "Шестов", "Седьмов", "Восьмов",   "Девятов"};
    for (int i = 0; i < 10; ++i)
      people << Person{QStringLiteral("K%1").arg(i), names[i], "Иван", "", ""};
    persons("t", "persons.dbf", people);
    // A row reads group, an empty field, place within the group, person code: "1||3|B" puts B
    // third in Северная. Group numbers equal root indexes in the tree, with root 0 for the entries
    // outside the three named groups. No row has group 2, which leaves Южная empty for the tests
    // that need an empty target.
    links("t", "p2list.dbf", {"0||1|A", "1||1|C", "1||2|F", "1||3|B", "1||4|G", "3||1|H", "3||2|I"});
    districts({"1|Первый", "2|Второй"});
    // Here the first field is empty and the second holds the district, so "|1|2|B" is B in second
    // place of district 1. District 1 is root 0 of the tree, one less than its number, unlike the
    // proportional list.
    links("t", "m2list.dbf", {"|1|1|A", "|1|2|B", "|2|1|C"});
  }

  // The codes run parallel to the rows of ListView1: the code at index i belongs to row i.
  static QStringList boxCodes(const TForm21& form) { return form.BoxCodes; }

  // The text of every person as the box shows it, by code.
  static QHash<QString, QString> personTexts(const TForm21& form) {
    // Call this before the command under test. It pairs texts and codes by position alone, so a
    // map taken after a faulty move would carry the fault into the expected values.
    QHash<QString, QString> texts;
    for (int i = 0; i < form.ListView1->count(); ++i)
      texts.insert(form.BoxCodes.value(i), form.ListView1->item(i)->text());
    // The shown tree gives the text and the key tree the code at the same root and child index.
    // The number is stripped because it belongs to the place and changes with a move, while the
    // rest belongs to the person.
    for (int r = 0; r < form.TreeView1->topLevelItemCount(); ++r)
      for (int k = 0; k < form.TreeView1->topLevelItem(r)->childCount(); ++k)
        texts.insert(form.TreeView2->topLevelItem(r)->child(k)->text(0),
                     StripNumber(form.TreeView1->topLevelItem(r)->child(k)->text(0)));
    return texts;
  }

  // Each entry of the edit tree shows the person its key node names, numbered
  // from 1 under each root unless the list is the district list; each box row
  // shows the person of its code.
  static void expectInStep(const TForm21& form, const QHash<QString, QString>& texts) {
    const bool numbered = form.ListName != "m2list.dbf";
    // A failed ASSERT leaves only this helper, and the calling test goes on. The count checks
    // stand before the loops because the indexes of one tree are used to reach into the other.
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), form.TreeView2->topLevelItemCount());
    for (int r = 0; r < form.TreeView1->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* root = form.TreeView1->topLevelItem(r);
      const QTreeWidgetItem* keys = form.TreeView2->topLevelItem(r);
      ASSERT_EQ(root->childCount(), keys->childCount()) << root->text(0).toStdString();
      for (int k = 0; k < root->childCount(); ++k) {
        // A code absent from the map gives an empty text, so an entry whose key names an unknown
        // person fails the comparison unless it is shown blank too.
        const QString text = texts.value(keys->child(k)->text(0));
        EXPECT_EQ(root->child(k)->text(0), numbered ? NumberedText(k + 1, text) : text);
      }
    }
    ASSERT_EQ(form.ListView1->count(), form.BoxCodes.size());
    for (int i = 0; i < form.ListView1->count(); ++i)
      EXPECT_EQ(form.ListView1->item(i)->text(), texts.value(form.BoxCodes.value(i)));
  }

  // The key of the entry selected in the edit tree; empty for a root or none.
  static QString selectedKey(const TForm21& form) {
    // The selection lives in the shown tree while the code lives in the key tree, so the position
    // is looked up in the first and read from the second. This relies on both trees being in step.
    QTreeWidgetItem* entry = form.TreeView1->selectedNode();
    if (!entry || !entry->parent()) return {};
    const int r = form.TreeView1->indexOfTopLevelItem(entry->parent());
    return form.TreeView2->topLevelItem(r)->child(entry->parent()->indexOfChild(entry))->text(0);
  }

  // A negative root clears the selection, and leaving out the child selects the root itself. The
  // case tables use -1 for both meanings.
  static void select(TForm21& form, int root, int child = -1) {
    form.TreeView1->setSelectedNode(root < 0 ? nullptr : node(form, root, child));
  }

  // In these lists a root stands by its own text and an entry by ">" and its person code. They are
  // the untouched state, compared against wherever a command must change nothing.
  const QStringList proportionalKeys = {"0",  ">A",    "Северная", ">C", ">F", ">B",
                                        ">G", "Южная", "Западная", ">H", ">I"};
  const QStringList districtKeys = {"1. Первый", ">A", ">B", "2. Второй", ">C"};
  const QStringList proportionalBox = {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9"};
  const QStringList districtBox = {"F",  "G",  "H",  "I",  "K0", "K1", "K2",
                                   "K3", "K4", "K5", "K6", "K7", "K8", "K9"};
};

// Coordinates are those of the viewport, which is the widget that receives mouse events in an item
// view. sendEvent delivers at once, so the result can be checked straight after the call.
void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& pos,
               Qt::MouseButton button = Qt::NoButton) {
  QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, button, Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

// ---- Cut and paste --------------------------------------------------------------

TEST_F(ListEditorMoves, PastedRowsGoToTheEndOfTheTargetRootInBoxOrder) {
  lists();
  struct Case {
    const char* name;
    const char* listName;
    QList<int> cut;
    int root, child; // the node selected in the edit tree; root -1: none
    QStringList keys;
    QStringList box;
    QString selected; // the key of the entry selected afterwards
  };
  // The rows are selected out of order, as 5, 2, 9, yet are expected as K2, K5, K9: box order
  // counts, not selection order. In the district case rows 4 and 0 are K0 and F, so F is pasted
  // before K0. The last pasted person ends up selected.
  const Case cases[] = {
      {"onto an entry of group 3",
       "p2list.dbf",
       {5, 2, 9},
       3,
       0,
       {"0", ">A", "Северная", ">C", ">F", ">B", ">G", "Южная", "Западная", ">H", ">I", ">K2", ">K5", ">K9"},
       {"K0", "K1", "K3", "K4", "K6", "K7", "K8"},
       "K9"},
      {"onto the root of group 3",
       "p2list.dbf",
       {5, 2, 9},
       3,
       -1,
       {"0", ">A", "Северная", ">C", ">F", ">B", ">G", "Южная", "Западная", ">H", ">I", ">K2", ">K5", ">K9"},
       {"K0", "K1", "K3", "K4", "K6", "K7", "K8"},
       "K9"},
      {"onto an empty group",
       "p2list.dbf",
       {0},
       2,
       -1,
       {"0", ">A", "Северная", ">C", ">F", ">B", ">G", "Южная", ">K0", "Западная", ">H", ">I"},
       {"K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9"},
       "K0"},
      {"with nothing selected", "p2list.dbf", {5, 2, 9}, -1, -1, proportionalKeys, proportionalBox, ""},
      {"the district list, without numbers",
       "m2list.dbf",
       {4, 0},
       1,
       0,
       {"1. Первый", ">A", ">B", "2. Второй", ">C", ">F", ">K0"},
       {"G", "H", "I", "K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9"},
       "K0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = editor(c.listName);
    form->FormShow();
    // Taken while both trees and the box are still as loaded, so that expectInStep can later tell
    // whether each text travelled with its code.
    const QHash<QString, QString> texts = personTexts(*form);
    EXPECT_FALSE(form->N25->isEnabled());
    selectBoxRows(*form, c.cut);
    form->N23Click();
    EXPECT_TRUE(form->N25->isEnabled());
    select(*form, c.root, c.child);
    form->N25Click();
    EXPECT_EQ(shape(form->TreeView2), c.keys);
    EXPECT_EQ(boxCodes(*form), c.box);
    expectInStep(*form, texts);
    EXPECT_EQ(selectedKey(*form), c.selected);
    // Pasted or not, the noted rows are forgotten.
    EXPECT_TRUE(form->CutLines.isEmpty());
    EXPECT_FALSE(form->N25->isEnabled());
    // The count follows the box: cutting three of ten rows and pasting them leaves 7, while the
    // case with no target keeps all 10, since a cut alone removes nothing.
    EXPECT_EQ(form->Label9->text(), QStringLiteral("В списке: %1 лиц").arg(c.box.size()));
  }
}

TEST_F(ListEditorMoves, CutNotesTheSelectedRowsHighestFirst) {
  lists();
  auto form = editor("p2list.dbf");
  form->FormShow();
  selectBoxRows(*form, {5, 2, 9});
  form->N23Click();
  // The rows are held as strings, highest first, so that 9 comes before 5 and 2. Working down from
  // the top, taking out a row does not shift the ones still to be handled.
  EXPECT_EQ(form->CutLines, QStringList({"9", "5", "2"}));
  // A new cut replaces the rows; one with no row selected still enables the
  // paste, which then does nothing and stays enabled.
  selectBoxRows(*form, {});
  form->N23Click();
  EXPECT_TRUE(form->CutLines.isEmpty());
  EXPECT_TRUE(form->N25->isEnabled());
  // The target is a valid one, so the empty cut is the only reason for nothing to be pasted.
  // Unlike a paste without a target, this one leaves the command enabled.
  select(*form, 3);
  form->N25Click();
  EXPECT_EQ(shape(form->TreeView2), proportionalKeys);
  EXPECT_EQ(boxCodes(*form), proportionalBox);
  EXPECT_TRUE(form->N25->isEnabled());
}

// ---- Remember and move --------------------------------------------------------------

TEST_F(ListEditorMoves, AMovedEntryStandsBeforeTheTargetOrAtTheEndOfTheTargetRoot) {
  lists();
  struct Case {
    const char* name;
    const char* listName;
    int fromRoot, fromChild; // the entry remembered
    int root, child;         // the target; root -1: none
    QStringList keys;
  };
  // C stands at index 0 and G at 3. Taking C out moves G to index 2, and C goes in before it,
  // which makes the third place. By the same rule F moved onto B, its next neighbour, lands where
  // it was.
  const Case cases[] = {
      {"first onto the fourth: third place",
       "p2list.dbf",
       1,
       0,
       1,
       3,
       {"0", ">A", "Северная", ">F", ">B", ">C", ">G", "Южная", "Западная", ">H", ">I"}},
      {"onto another group's root: its end",
       "p2list.dbf",
       1,
       0,
       3,
       -1,
       {"0", ">A", "Северная", ">F", ">B", ">G", "Южная", "Западная", ">H", ">I", ">C"}},
      {"onto an empty group's root",
       "p2list.dbf",
       1,
       3,
       2,
       -1,
       {"0", ">A", "Северная", ">C", ">F", ">B", "Южная", ">G", "Западная", ">H", ">I"}},
      {"onto an entry of another group: before it",
       "p2list.dbf",
       1,
       2,
       3,
       0,
       {"0", ">A", "Северная", ">C", ">F", ">G", "Южная", "Западная", ">B", ">H", ">I"}},
      {"onto its own root: the end of its group",
       "p2list.dbf",
       1,
       0,
       1,
       -1,
       {"0", ">A", "Северная", ">F", ">B", ">G", ">C", "Южная", "Западная", ">H", ">I"}},
      {"onto itself", "p2list.dbf", 1, 1, 1, 1, proportionalKeys},
      {"onto the next entry", "p2list.dbf", 1, 1, 1, 2, proportionalKeys},
      {"with nothing selected", "p2list.dbf", 1, 1, -1, -1, proportionalKeys},
      {"the district list, without numbers",
       "m2list.dbf",
       0,
       0,
       1,
       0,
       {"1. Первый", ">B", "2. Второй", ">A", ">C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = editor(c.listName);
    form->FormShow();
    const QHash<QString, QString> texts = personTexts(*form);
    const QStringList box = boxCodes(*form);
    EXPECT_FALSE(form->N27->isEnabled());
    select(*form, c.fromRoot, c.fromChild);
    form->N26Click();
    EXPECT_TRUE(form->N27->isEnabled());
    select(*form, c.root, c.child);
    // The node itself is kept, not its position, because a move can shift the target. The later
    // comparison needs the same node to be still selected, so a move must neither rebuild the
    // target nor select the moved entry instead. With no target both sides are null.
    QTreeWidgetItem* target = form->TreeView1->selectedNode();
    form->N27Click();
    EXPECT_EQ(shape(form->TreeView2), c.keys);
    EXPECT_EQ(boxCodes(*form), box);
    expectInStep(*form, texts);
    EXPECT_EQ(form->TreeView1->selectedNode(), target);
    // This holds for every case, including those that move nothing: one attempt uses up the
    // remembered entry.
    EXPECT_FALSE(form->RememberedEntry.isSet());
    EXPECT_FALSE(form->N27->isEnabled());
  }
}

TEST_F(ListEditorMoves, RememberOnARootOrOnNothingOnlyForgets) {
  lists();
  auto form = editor("p2list.dbf");
  form->FormShow();
  select(*form, 1, 0);
  form->N26Click();
  select(*form, 1);
  form->N26Click();
  EXPECT_FALSE(form->RememberedEntry.isSet());
  // The command stays enabled with nothing remembered, so the handler itself has to cope with an
  // empty memory, which the next click checks.
  EXPECT_TRUE(form->N27->isEnabled()); // keeps its state
  select(*form, 1, 3);
  form->N27Click();
  EXPECT_EQ(shape(form->TreeView2), proportionalKeys);
  // A new remember replaces the entry.
  select(*form, 1, 0);
  form->N26Click();
  select(*form, 1, 2);
  form->N26Click();
  select(*form, 1, 0);
  form->N27Click();
  // B, remembered last, goes before C. Had the earlier C survived, it would have been moved onto
  // itself and the order would be unchanged.
  EXPECT_EQ(shape(form->TreeView2),
            QStringList({"0", ">A", "Северная", ">B", ">C", ">F", ">G", "Южная", "Западная", ">H", ">I"}));
}

TEST_F(ListEditorMoves, SavingAfterPastesAndMovesWritesTheOrderShown) {
  lists();
  auto form = editor("p2list.dbf");
  form->FormShow();
  selectBoxRows(*form, {5, 2, 9});
  form->N23Click();
  select(*form, 3, 1);
  form->N25Click();
  select(*form, 1, 0);
  form->N26Click();
  select(*form, 1, 3);
  form->N27Click();
  // The moves reach no table before the save.
  EXPECT_EQ(linkRows("t", "p2list.dbf"),
            QStringList({"0||1|A", "1||1|C", "1||2|F", "1||3|B", "1||4|G", "3||1|H", "3||2|I"}));
  form->saveClick();
  EXPECT_EQ(linkRows("t", "p2list.dbf"), QStringList({"0||1|A", "1||1|F", "1||2|B", "1||3|C", "1||4|G",
                                                      "3||1|H", "3||2|I", "3||3|K2", "3||4|K5", "3||5|K9"}));

  auto districts = editor("m2list.dbf");
  districts->FormShow();
  // Row 4 of the district box is K0, after F, G, H and I. It joins district 1 as third, then A
  // leaves for district 2, so B and K0 close up to places 1 and 2.
  selectBoxRows(*districts, {4});
  districts->N23Click();
  select(*districts, 0);
  districts->N25Click();
  select(*districts, 0, 0);
  districts->N26Click();
  select(*districts, 1, 0);
  districts->N27Click();
  districts->saveClick();
  EXPECT_EQ(linkRows("t", "m2list.dbf"), QStringList({"|1|1|B", "|1|2|K0", "|2|1|A", "|2|2|C"}));
}

// ---- Places that went stale ------------------------------------------------------------

TEST_F(ListEditorMoves, WhatRefillsTheBoxOrRebuildsTheTreeForgetsTheNotedPlaces) {
  lists();
  // Each command makes row numbers or tree nodes noted earlier unreliable, by reordering,
  // refilling or rebuilding. All must leave the same cleared state, so one loop body checks them
  // all.
  struct Case {
    const char* name;
    std::function<void(TForm21&)> command;
  };
  const Case cases[] = {
      {"the box sorted", [](TForm21& f) { f.N11Click(); }},
      {"the box and the tree refilled", [](TForm21& f) { f.RefreshListEditor(); }},
      {"the box filtered",
       [this](TForm21& f) {
         searchFor("Пятов");
         f.N12Click();
       }},
      {"an entry dragged back into the box",
       [](TForm21& f) {
         // The drop concerns the entry selected in the tree, so H is selected first; the handler
         // is then called directly with the tree as the source.
         select(f, 3, 0);
         f.ListView1DragDrop(f.TreeView1, QPoint());
       }},
      {"the tree filtered and cleared again",
       [this](TForm21& f) {
         searchFor("Глебов");
         f.N13Click();
         searchFor("");
         f.N21Click();
       }},
      {"the list sorted and the sort left",
       [this](TForm21& f) {
         // The answers are prepared before the clicks because the questions come up while the
         // handlers run. One belongs to entering the sorted view, the other to going back to
         // editing.
         dialogs.yes("Сортировать по алфавиту весь список?").yes("Вернуться к редактированию списка?");
         f.N17Click();
         f.N24Click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = editor("p2list.dbf");
    form->FormShow();
    selectBoxRows(*form, {0, 1});
    form->N23Click();
    select(*form, 1, 0);
    form->N26Click();
    // Set by hand, since no mouse event is sent here and the value would otherwise be empty from
    // the start, proving nothing about the reset.
    form->LastHoveredLine = 0;
    c.command(*form);
    dialogs.verify();
    EXPECT_TRUE(form->CutLines.isEmpty());
    EXPECT_FALSE(form->RememberedEntry.isSet());
    EXPECT_FALSE(form->N25->isEnabled());
    EXPECT_FALSE(form->N27->isEnabled());
    EXPECT_FALSE(form->LastHoveredLine.has_value());
    // The stale positions paste and move nothing.
    const QStringList keys = shape(form->TreeView2);
    // The states to compare with are read after the command, because some commands change the tree
    // or the box themselves. Both handlers are then called directly, past their disabled menu
    // items, with a valid target selected.
    const QStringList box = boxCodes(*form);
    selectBoxRows(*form, {});
    select(*form, 1, 2);
    form->N25Click();
    form->N27Click();
    EXPECT_EQ(shape(form->TreeView2), keys);
    EXPECT_EQ(boxCodes(*form), box);
  }
}

TEST_F(ListEditorMoves, ARememberedEntryThatIsGoneMovesNothing) {
  lists();
  auto form = editor("p2list.dbf");
  form->FormShow();
  select(*form, 1, 0);
  form->N26Click();
  // Taken out behind the editor's back, and a new entry made in its stead.
  delete node(*form, 1, 0);
  delete form->TreeView2->topLevelItem(1)->child(0);
  // The group has four entries again, and the new node may even be given the address of the
  // deleted one. Neither the count nor a bare pointer comparison would therefore show that the
  // remembered entry is gone.
  form->TreeView1->addChild(node(*form, 1), "5. Новое");
  form->TreeView2->addChild(form->TreeView2->topLevelItem(1), "K0");
  const QStringList keys = shape(form->TreeView2);
  select(*form, 3, 0);
  form->N27Click();
  EXPECT_EQ(shape(form->TreeView2), keys);
}

TEST_F(ListEditorMoves, APlaceWithoutItsKeyNodeTakesNothing) {
  lists();
  auto form = editor("p2list.dbf");
  form->FormShow();
  // The key tree lacks the last root and the first entry of Северная.
  delete form->TreeView2->topLevelItem(3);
  delete form->TreeView2->topLevelItem(1)->child(0);
  // The shown Северная still has four entries but only three keys, so index 3 has no key, and root
  // 3 has none at all. The shown tree is compared as well, because a handler that took an entry
  // out before looking for its key place would lose it.
  const QStringList tree = shape(form->TreeView1);
  const QStringList keys = shape(form->TreeView2);
  selectBoxRows(*form, {1});
  form->N23Click();
  select(*form, 3);
  form->N25Click();
  // G, at index 3, lacks a key of its own, and so does the target root: the entry cannot be moved
  // from one side or to the other.
  select(*form, 1, 3);
  form->N26Click();
  select(*form, 3, 0);
  form->N27Click();
  // This time the remembered entry at index 1 has a key and only the target at index 3 lacks one,
  // so the target is tested by itself.
  select(*form, 1, 1);
  form->N26Click();
  select(*form, 1, 3);
  form->N27Click();
  EXPECT_EQ(shape(form->TreeView1), tree);
  EXPECT_EQ(shape(form->TreeView2), keys);
  EXPECT_EQ(boxCodes(*form), proportionalBox);
}

// ---- The text under the mouse ----------------------------------------------------------

TEST_F(ListEditorMoves, TheTextUnderTheMouseShowsInTheField) {
  lists();
  // The form has to be shown here, as row rectangles and viewport heights are needed to aim the
  // mouse.
  auto form = shown("p2list.dbf");
  QWidget* box = form->ListView1->viewport();
  const QPoint firstRow = form->ListView1->visualItemRect(form->ListView1->item(0)).center();
  EXPECT_FALSE(form->LastHoveredLine.has_value());
  sendMouse(box, QEvent::MouseMove, firstRow);
  EXPECT_EQ(form->Edit1->text(), form->ListView1->item(0)->text());
  EXPECT_EQ(form->LastHoveredLine, 0);
  // Within the same row the field is not written again.
  form->Edit1->setText("x");
  // The offset is small enough to stay in the first row. The "x" written before would be
  // overwritten if the handler did not compare the row with the last hovered one.
  sendMouse(box, QEvent::MouseMove, firstRow + QPoint(5, 1));
  EXPECT_EQ(form->Edit1->text(), "x");
  const QPoint thirdRow = form->ListView1->visualItemRect(form->ListView1->item(2)).center();
  sendMouse(box, QEvent::MouseMove, thirdRow);
  EXPECT_EQ(form->Edit1->text(), form->ListView1->item(2)->text());
  // Below the last row nothing changes.
  sendMouse(box, QEvent::MouseMove, QPoint(5, box->height() - 2));
  EXPECT_EQ(form->Edit1->text(), form->ListView1->item(2)->text());

  QWidget* tree = form->TreeView1->viewport();
  sendMouse(tree, QEvent::MouseMove, at(form->TreeView1, node(*form, 1)));
  EXPECT_EQ(form->Edit1->text(), "Северная");
  sendMouse(tree, QEvent::MouseMove, at(form->TreeView1, node(*form, 1, 2)));
  // The field takes the tree text as it stands, with its number, while a box row has none.
  EXPECT_EQ(form->Edit1->text(), "3. Борисов Борис Борисович, 02.02.1971");
  sendMouse(tree, QEvent::MouseMove, QPoint(5, tree->height() - 2));
  EXPECT_EQ(form->Edit1->text(), "3. Борисов Борис Борисович, 02.02.1971");
  // After a box row went elsewhere the same row position shows its new text.
  sendMouse(box, QEvent::MouseMove, firstRow);
  selectBoxRows(*form, {0});
  form->N23Click();
  select(*form, 2);
  form->N25Click();
  // Row 0 now holds K1, since K0 went to Южная. The row number is the same as at the last move, so
  // a hovered row still remembered after the paste would leave K0's text in the field.
  sendMouse(box, QEvent::MouseMove, firstRow);
  EXPECT_EQ(form->Edit1->text(), form->ListView1->item(0)->text());
}

// The person line keeps the text under the mouse: a person edited through the
// menu of the entry or box row under it shows there with the new name at once.
TEST_F(ListEditorMoves, AnEditedPersonShowsWithTheNewNameUnderTheMouse) {
  lists();
  auto form = shown("p2list.dbf");
  const PersonFormOpener previous =
      PersonFormHook().install([this](QWidget*, tdbengine*, const PersonFormMembers& members) {
        // Stands in for the person form: it changes the last name straight in the working table
        // and answers mrOk, as if the operator had confirmed the edit. A code that is not found
        // leaves the table unchanged.
        platform::Table persons(path("t", "persons.dbf"));
        persons.open();
        persons.first();
        if (persons.locate("PERSONCODE", {members.PersonCode})) {
          persons.edit();
          persons.fieldByName("LAST_NAME")->setAsString(QStringLiteral("Переименов"));
          persons.post();
        }
        persons.close();
        return int(platform::mrOk);
      });

  QTreeWidgetItem* entry = node(*form, 1, 2);
  sendMouse(form->TreeView1->viewport(), QEvent::MouseMove, at(form->TreeView1, entry));
  ASSERT_EQ(form->Edit1->text(), "3. Борисов Борис Борисович, 02.02.1971");
  form->TreeView1->setSelectedNode(entry);
  form->N9->trigger();
  // No mouse event comes between the edit and this check, so the editor has to refresh the field
  // by itself, keeping the entry's number 3.
  EXPECT_EQ(form->Edit1->text(), "3. Переименов Борис Борисович, 02.02.1971");

  const QPoint firstRow = form->ListView1->visualItemRect(form->ListView1->item(0)).center();
  sendMouse(form->ListView1->viewport(), QEvent::MouseMove, firstRow);
  // The code is noted before the edit because a changed last name may put the person in another
  // row; afterwards the row is looked up by code instead of assuming 0.
  const QString code = form->BoxCodes.value(0);
  form->ListView1->setCurrentRow(0);
  form->N6->trigger();
  const int row = int(form->BoxCodes.indexOf(code));
  ASSERT_GE(row, 0);
  EXPECT_TRUE(form->ListView1->item(row)->text().startsWith("Переименов"));
  EXPECT_EQ(form->Edit1->text(), form->ListView1->item(row)->text());
  // The hook outlives the test and the lambda holds this fixture, so the earlier opener is put
  // back.
  PersonFormHook().install(previous);
}

TEST_F(ListEditorMoves, Snapshots) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  lists();
  auto form = shown("p2list.dbf");
  selectBoxRows(*form, {5, 2, 9});
  form->N23Click();
  select(*form, 3, 0);
  form->N25Click();
  // Expanding makes the entries visible, so that the one selected by the paste has a place on
  // screen for the mouse to point at.
  form->TreeView1->expandAll();
  sendMouse(form->TreeView1->viewport(), QEvent::MouseMove,
            at(form->TreeView1, form->TreeView1->selectedNode()));
  snapshot(*form, "list_editor_after_paste");
}

} // namespace
