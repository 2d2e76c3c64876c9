// The view tree of the list editor: personal data of the person behind an
// entry, the filter changed or cleared, the sort left, and the mouse.
#include "lists/forms/list_editor_fixture.h"
#include "lists/personaldata.h"
#include "support/snapshot.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Checks the editor's view trees, where TreeView3 shows the sorted or filtered texts and TreeView4
// holds the person codes at the same places. A test opens the editor, sorts with N17 or N10 or
// filters with N13, and then asks for personal data, changes the view or moves the mouse. A hook
// installed for each test records every hand-over in handed, so no person's form opens. Answers to
// questions and searches are scripted before the click that needs them.
class ListEditorSortView : public ListEditor {
protected:
  void SetUp() override {
    ListEditor::SetUp();
    // The hook captures this fixture and must not outlive it. install returns the hook it
    // replaces, which TearDown puts back.
    previousHook = HandOverHook().install([this](const PersonalDataHandOver& person) { handed << person; });
  }
  void TearDown() override {
    HandOverHook().install(previousHook);
    ListEditor::TearDown();
  }

  // A negative child asks for the root itself. Qt returns nullptr for an index out of range, so a
  // root or child that is not there gives nullptr.
  static QTreeWidgetItem* viewNode(TForm21& form, int root, int child = -1) {
    QTreeWidgetItem* r = form.TreeView3->topLevelItem(root);
    return child < 0 || !r ? r : r->child(child);
  }
  // sendEvent delivers the event before it returns, so a test can check the effect on its next
  // line. The position is in the viewport's coordinates.
  static void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& pos,
                        Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }

  PersonalDataHandOverHook previousHook;
  QList<PersonalDataHandOver> handed;
};

TEST_F(ListEditorSortView, PersonalDataOpensThePersonAtTheSamePlaceOfTheKeyTree) {
  // The fixture's list: 0: A; Северная: C, F, B in list order.
  proportional();
  struct Case {
    const char* name;
    std::function<void(TForm21&)> view; // puts the view tree up
    int root, child;                    // the entry chosen in the view tree
    QString code, label;
  };
  // The group holds C, F, B on the list and C, B, F by alphabet, and each chosen place has someone
  // else in list order: place 2 is F when sorted but B on the list, place 1 is B instead of F, and
  // the filter leaves B alone at place 0, where the list has C.
  const Case cases[] = {
      {"the whole list sorted: the third of the group alphabetically",
       [this](TForm21& f) {
         dialogs.yes("Сортировать по алфавиту весь список?");
         f.N17Click();
       },
       1, 2, "F", "3. Фёдоров Фёдор "},
      {"the group sorted",
       [this](TForm21& f) {
         // N10 sorts the group selected in the edit tree, so the selection comes first.
         f.TreeView1->setSelectedNode(node(f, 1));
         dialogs.yes("Сортировать по алфавиту?");
         f.N10Click();
       },
       1, 1, "B", "2. Борисов Борис Борисович, 02.02.1971"},
      {"a filter: the filtered entry, whatever its place in the list",
       [this](TForm21& f) {
         searchFor("Борисов");
         f.N13Click();
       },
       1, 0, "B", "1. Борисов Борис Борисович, 02.02.1971"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the record of the round before, whose pointers lead to a form that is already
    // destroyed.
    handed.clear();
    auto form = editor("p2list.dbf");
    form->FormShow();
    c.view(*form);
    dialogs.verify();
    ASSERT_FALSE(form->TreeView3->isHidden());
    form->TreeView3->setSelectedNode(viewNode(*form, c.root, c.child));
    form->N20Click();
    ASSERT_EQ(handed.size(), 1);
    const PersonalDataHandOver& person = handed.first();
    EXPECT_EQ(person.PersonCode, c.code);
    EXPECT_EQ(person.LabelText, c.label);
    EXPECT_EQ(person.Opener, form.get());
    EXPECT_EQ(person.Engine, engine.get());
    EXPECT_EQ(person.ListName, "p2list.dbf");
    EXPECT_EQ(person.ListPath, form->ListPath);
    EXPECT_EQ(person.SettingsFolder, form->SettingsFolder);
    // The address of the editor's own member is handed over, so it is valid only while the form
    // lives.
    EXPECT_EQ(person.DetailTables, &form->DetailTables);
  }
}

TEST_F(ListEditorSortView, PersonalDataWithoutAPersonHandsNothingOver) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  dialogs.yes("Сортировать по алфавиту весь список?");
  form->N17Click();
  struct Case {
    const char* name;
    std::function<void(TForm21&)> choose;
  };
  // The cases share one editor and their damage adds up, so the order counts: the third needs the
  // key root that the fourth deletes.
  const Case cases[] = {
      {"nothing selected", [](TForm21& f) { f.TreeView3->setCurrentItem(nullptr); }},
      {"a root", [](TForm21& f) { f.TreeView3->setSelectedNode(viewNode(f, 1)); }},
      {"an entry whose key node is missing",
       [](TForm21& f) {
         delete f.TreeView4->topLevelItem(1)->child(2);
         f.TreeView3->setSelectedNode(viewNode(f, 1, 2));
       }},
      {"an entry whose key root is missing",
       [](TForm21& f) {
         delete f.TreeView4->topLevelItem(1);
         // After the first deletion Южная moves up to index 1, so the same statement removes it
         // too and only root 0 is left.
         delete f.TreeView4->topLevelItem(1);
         f.TreeView3->setSelectedNode(viewNode(f, 1, 0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.choose(*form);
    form->N20Click();
    EXPECT_TRUE(handed.isEmpty());
  }
}

TEST_F(ListEditorSortView, ACodeMissingFromThePersonsTableOpensNothing) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  dialogs.yes("Сортировать по алфавиту весь список?");
  form->N17Click();
  // Only the key tree changes; the view still shows the person's text. ZZ in the box proves that
  // the code comes from TreeView4.
  form->TreeView4->topLevelItem(1)->child(2)->setText(0, "ZZ");
  form->TreeView3->setSelectedNode(viewNode(*form, 1, 2));
  // An empty hook takes the recorder away so that the hand-over itself runs and looks the code up.
  // The recorder returns right after the click.
  const PersonalDataHandOverHook recording = HandOverHook().install({});
  // The hand-over's own box; the person's form does not open.
  dialogs.ok("Персона с кодом ZZ не найдена в таблице " + path("t", "persons.dbf"));
  form->N20Click();
  HandOverHook().install(recording);
  dialogs.verify();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ListEditorSortView, TheFilterIsChangedKeptOrClearedFromTheView) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  searchFor("Борисов");
  form->N13Click();
  EXPECT_EQ(shape(form->TreeView4), QStringList({"0", "Северная", ">B", "Южная"}));
  EXPECT_TRUE(form->N21->isVisible());
  EXPECT_FALSE(form->N24->isVisible());

  // The new filter replaces the old one. Narrowing the old one would leave nothing, since no entry
  // matches both names.
  searchFor("Алексеев");
  form->N21Click();
  EXPECT_EQ(shape(form->TreeView4), QStringList({"0", "Северная", ">C", "Южная"}));
  EXPECT_TRUE(form->N13->isChecked());
  EXPECT_FALSE(form->Label6->isHidden());
  searchFor(std::nullopt); // cancelled: the filter and the view stay
  form->N21Click();
  EXPECT_EQ(shape(form->TreeView4), QStringList({"0", "Северная", ">C", "Южная"}));
  EXPECT_FALSE(form->TreeView3->isHidden());

  // An empty answer clears the filter, unlike the cancelled search above.
  searchFor("");
  form->N21Click();
  EXPECT_TRUE(form->TreeFilter.isEmpty());
  EXPECT_TRUE(form->TreeView3->isHidden());
  EXPECT_EQ(shape(form->TreeView2), QStringList({"0", ">A", "Северная", ">C", ">F", ">B", "Южная"}));
  EXPECT_FALSE(form->N13->isChecked());
  EXPECT_EQ(form->N13->text(), "Добавить фильтр/Искать");
  EXPECT_TRUE(form->Label6->isHidden());
  EXPECT_TRUE(form->Label7->isHidden());
}

TEST_F(ListEditorSortView, LeavingTheSortAsksAndSwapsTheViewItemsOnlyOnYes) {
  proportional();
  auto form = editor("p2list.dbf");
  form->FormShow();
  dialogs.yes("Сортировать по алфавиту весь список?");
  form->N17Click();
  EXPECT_FALSE(form->N21->isVisible());
  EXPECT_TRUE(form->N24->isVisible());

  dialogs.no("Вернуться к редактированию списка?");
  form->N24Click();
  EXPECT_TRUE(form->SortAllMode);
  EXPECT_FALSE(form->TreeView3->isHidden());
  EXPECT_FALSE(form->N21->isVisible());
  EXPECT_TRUE(form->N24->isVisible());
  EXPECT_EQ(form->Label7->text(), "Включена сортировка");

  dialogs.yes("Вернуться к редактированию списка?");
  form->N24Click();
  EXPECT_FALSE(form->SortAllMode);
  EXPECT_TRUE(form->TreeView3->isHidden());
  // N21 and N24 trade places: N24 is offered while the list is sorted, N21 while it is edited or
  // filtered.
  EXPECT_TRUE(form->N21->isVisible());
  EXPECT_FALSE(form->N24->isVisible());
  EXPECT_TRUE(form->Label6->isHidden());
  // The sort off, the list stays in its own order.
  EXPECT_EQ(shape(form->TreeView2), QStringList({"0", ">A", "Северная", ">C", ">F", ">B", "Южная"}));
  dialogs.verify();
}

TEST_F(ListEditorSortView, APressSelectsAndAMoveShowsTheItemUnderTheMouse) {
  proportional();
  auto form = shown("p2list.dbf");
  dialogs.yes("Сортировать по алфавиту весь список?");
  form->N17Click();
  // The rectangles below are only right once the sorted tree is laid out, hence the shown window
  // and the events processed here.
  QApplication::processEvents();
  QWidget* view = form->TreeView3->viewport();
  const QPoint root = form->TreeView3->visualItemRect(viewNode(*form, 1)).center();
  const QPoint entry = form->TreeView3->visualItemRect(viewNode(*form, 1, 1)).center();
  // Relies on the short list ending above the bottom edge, so that no row lies at this point.
  const QPoint empty(5, view->height() - 2);

  // A right-button press on a root selects it; personal data then does nothing.
  form->TreeView3->setSelectedNode(viewNode(*form, 1, 0));
  sendMouse(view, QEvent::MouseButtonPress, root, Qt::RightButton);
  EXPECT_EQ(form->TreeView3->selectedNode(), viewNode(*form, 1));
  form->N20Click();
  EXPECT_TRUE(handed.isEmpty());
  // A press on empty space changes nothing.
  sendMouse(view, QEvent::MouseButtonPress, empty, Qt::RightButton);
  EXPECT_EQ(form->TreeView3->selectedNode(), viewNode(*form, 1));
  sendMouse(view, QEvent::MouseButtonPress, entry, Qt::RightButton);
  EXPECT_EQ(form->TreeView3->selectedNode(), viewNode(*form, 1, 1));

  sendMouse(view, QEvent::MouseMove, root);
  EXPECT_EQ(form->Edit1->text(), "Северная");
  sendMouse(view, QEvent::MouseMove, entry);
  EXPECT_EQ(form->Edit1->text(), "2. Борисов Борис Борисович, 02.02.1971");
  sendMouse(view, QEvent::MouseMove, empty);
  // Moving onto empty space does not clear the text; the last entry stays.
  EXPECT_EQ(form->Edit1->text(), "2. Борисов Борис Борисович, 02.02.1971");
}

TEST_F(ListEditorSortView, Snapshots) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  proportional("zbool=1\r\nrgbool=1\r\nurovproved=2\r\n");
  auto form = shown("p2list.dbf");
  dialogs.yes();
  form->N17Click();
  QApplication::processEvents();
  form->TreeView3->setSelectedNode(viewNode(*form, 1, 2));
  // Hovering over the selected entry fills Edit1 for the picture.
  sendMouse(form->TreeView3->viewport(), QEvent::MouseMove,
            form->TreeView3->visualItemRect(viewNode(*form, 1, 2)).center());
  snapshot(*form, "list_editor_sort_view");
}

} // namespace
