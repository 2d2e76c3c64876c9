// The regional groups editor under the offscreen platform, with the key
// dialog scripted.
#include "lists/lists_fixture.h"
#include "lists/xregroups.h"
#include "platform/core/error.h"
#include "platform/core/ini.h"
#include "platform/core/tablereplace.h"
#include "platform/widgets/checklistbox.h"
#include "support/snapshot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Drives the regional groups form against real ini and dbf files written for each test, then
// checks both the widgets and what was saved. A test writes its files and settings first, builds
// the form with editor(), scripts key answers and message boxes, and calls the form's handlers
// directly. Territories are known by their position in the subjects section, counted from 0, and
// groups by their position in the regroups section, counted from 1 in the table rows. The answers
// and asked lists carry the key dialog's replies and a log of its calls.
class RegionalGroupsEditor : public ListsFixture {
protected:
  void SetUp() override {
    ListsFixture::SetUp();
    // Subject 30 listed whole and by two parts; subject 10 by parts only.
    writeText("base1\\list\\regroups.ini",
              "[settings]\r\nup=1\r\nnonames=no\r\n"
              "[subjects]\r\nОбласть Д=30\r\nГород Д-1=30\r\nГород Д-2=30\r\nГород А=10\r\nГород Б=10\r\n"
              "За рубежом=99\r\n"
              "[regroups]\r\nСеверная=\r\nЮжная=\r\n[Северная]\r\n0=\r\n[Южная]\r\n3=\r\n"
              "[avaliable]\r\n0=\r\n3=\r\n");
    // Only the first entry for subject 30 is listed here, which makes it the whole subject and the
    // two cities its parts. Subject 10 has no such entry, so its two cities do not lock each
    // other.
    writeText("base1\\list\\subjects.ini", "[subjects]\r\nОбласть Д=30\r\n");
    settings("urovproved=2\r\nfp80=0\r\n");
  }

  // Reads the files as they stand at the call, so a test that needs other groups or settings
  // writes them before this.
  std::unique_ptr<TForm3> editor() {
    auto form = std::make_unique<TForm3>(nullptr, engine.get(), engine->ListDir());
    // Each call is logged as mode:start and uses up one answer. With no answers left it returns a
    // null string, which the form takes as Cancel. The lambda holds the fixture, so the form must
    // not outlive the test.
    form->AskGroupKey = [this](int mode, const QString& start) {
      asked << QString("%1:%2").arg(mode).arg(start);
      return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    form->resize(1280, 800);
    // The form is not shown here, so the handler that fills the entry tab is called by hand.
    form->TabSheet1Show();
    return form;
  }
  // One string per territory: x for ticked or - for not, then ! if the item is locked. A free,
  // ticked item gives "x", a locked, unticked one "-!".
  static QStringList states(const TForm3& form) {
    QStringList result;
    for (int i = 0; i < form.CheckListBox1->count(); ++i)
      result << QString("%1%2")
                    .arg(form.CheckListBox1->checked(i) ? "x" : "-")
                    .arg(form.CheckListBox1->itemEnabled(i) ? "" : "!");
    return result;
  }
  // Selects the group by its 0-based place in the list and then runs the change handler itself.
  static void choose(TForm3& form, int group) {
    form.ComboBox1->setCurrentIndex(group);
    form.ComboBox1Change();
  }
  // Opens the file anew on each call, so a check does not go through an object made before the
  // form saved.
  platform::IniFile regroups() { return platform::IniFile(path("l", "regroups.ini")); }

  QStringList answers, asked;
};

TEST_F(RegionalGroupsEditor, ChoosingANewGroupLocksWhatOtherGroupsUse) {
  auto form = editor();
  EXPECT_EQ(form->TerritoryCount, 6);
  EXPECT_EQ(form->ComboBox1->count(), 2);
  EXPECT_FALSE(form->CheckListBox1->isEnabled());
  EXPECT_FALSE(form->N5->isEnabled());
  choose(*form, 1);
  // List index 1 is shown as number 2, and its only territory, 3, is ticked.
  EXPECT_EQ(form->Edit2->text(), "2");
  EXPECT_EQ(states(*form), QStringList({"-", "-", "-", "x", "-", "-"}));
  EXPECT_TRUE(form->N5->isEnabled());

  // The whole subject is used: its parts are locked too; "Город А" is used.
  answers = {"Западная"};
  form->N1Click();
  EXPECT_EQ(asked, QStringList({"2:"}));
  EXPECT_EQ(form->EditState, 100);
  EXPECT_EQ(form->windowTitle(), "Региональные группы >> ввод новой группы: Западная");
  // Territory 0 belongs to the first group, which locks it and its parts 1 and 2; territory 3
  // belongs to the second. Only 4 and 5 remain free for the new group.
  EXPECT_EQ(states(*form), QStringList({"-!", "-!", "-!", "-!", "-", "-"}));
  form->CheckListBox1->setChecked(4, true);
  form->N6Click();
  EXPECT_EQ(form->EditState, 0);
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"Северная", "Южная", "Западная"}));
  EXPECT_EQ(regroups().readSection("Западная"), QStringList({"4"}));
  EXPECT_EQ(form->ComboBox1->count(), 3);
  EXPECT_EQ(form->windowTitle(), "Региональные группы");
}

TEST_F(RegionalGroupsEditor, ATakenNameInAnyLetterCaseIsRefused) {
  auto form = editor();
  // Differs from the stored name only in its first letter's case.
  answers = {"северная"};
  dialogs.ok("Введенное имя уже используется");
  form->N1Click();
  EXPECT_EQ(form->EditState, 0);
  answers = {QString()}; // Cancel: nothing
  form->N1Click();
  dialogs.verify();
}

TEST_F(RegionalGroupsEditor, NumbersAboveTheLimitAndTakenNumbersAreRefused) {
  // Replaces the settings from SetUp: the key is now a number, and rgq is the highest one
  // accepted. 8 is over 7; 3 is within it but already a group.
  settings("urovproved=1\r\nrgq=7\r\n");
  writeText("base1\\list\\regroups.ini", "[subjects]\r\nГород А=10\r\n[regroups]\r\n3=\r\n");
  auto form = editor();
  answers = {"8", "3"};
  dialogs.ok("Введенный номер (8) превосходит максимально допустимый: 7");
  dialogs.ok("Введенный номер уже используется");
  form->N1Click();
  form->N1Click();
  dialogs.verify();
  EXPECT_EQ(form->EditState, 0);
}

TEST_F(RegionalGroupsEditor, TickingAPartLocksItsWholeSubject) {
  settings("urovproved=1\r\n");
  writeText("base1\\list\\regroups.ini",
            "[subjects]\r\nОбласть Д=30\r\nГород Д-1=30\r\nГород Д-2=30\r\n[regroups]\r\n");
  auto form = editor();
  answers = {"1"};
  form->N1Click();
  form->CheckListBox1->setChecked(1, true);
  // setChecked alone does not stand for a user's click here, so the click handler is run after it
  // to recompute the locks.
  form->CheckListBox1Click(1);
  // Ticking one part locks the whole subject at 0 but leaves the other part free. Ticking the
  // whole, further down, locks both parts.
  EXPECT_EQ(states(*form), QStringList({"-!", "x", "-"}));
  form->CheckListBox1->setChecked(1, false);
  form->CheckListBox1Click(1);
  EXPECT_EQ(states(*form), QStringList({"-", "-", "-"}));
  form->CheckListBox1->setChecked(0, true);
  form->CheckListBox1Click(0);
  EXPECT_EQ(states(*form), QStringList({"x", "-!", "-!"}));
}

TEST_F(RegionalGroupsEditor, EditSaveFreesUntickedTerritoriesAndNothingTickedAsks) {
  auto form = editor();
  choose(*form, 0);
  form->N5Click();
  EXPECT_EQ(form->EditState, 101);
  // The edited group's own territory stays free to untick, while its parts are locked by it and
  // territory 3 by the other group.
  EXPECT_EQ(states(*form), QStringList({"x", "-!", "-!", "-!", "-", "-"}));
  EXPECT_FALSE(form->PageControl1->isTabEnabled(1));
  form->CheckListBox1->setChecked(0, false);
  // Answering no keeps the edit open, so the state is still 101 and a territory can be ticked
  // before saving again.
  dialogs.no("Не выбраны территории, отменить ввод?");
  form->N6Click();
  EXPECT_EQ(form->EditState, 101);
  form->CheckListBox1->setChecked(5, true);
  form->N6Click();
  EXPECT_EQ(regroups().readSection("Северная"), QStringList({"5"}));
  // The section lists the territories in use: it held 0 and 3, the save released 0 and added 5.
  EXPECT_EQ(regroups().readSection("avaliable"), QStringList({"3", "5"}));
  dialogs.verify();
}

TEST_F(RegionalGroupsEditor, DeleteActsOnlyOnAChosenGroup) {
  links("a", "p2list.dbf", {"0||1|Z", "1||1|A", "2||1|B"});
  auto form = editor();
  form->N2Click(); // nothing chosen: no question, nothing changes
  choose(*form, 0);
  dialogs.yes("Удалить региональную группу?");
  form->N2Click();
  dialogs.verify();
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"Южная"}));
  // Deleting group 1 removes its row A and moves row B from 2 to 1. Row Z, numbered 0, belongs to
  // no listed group and stays.
  EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}), QStringList({"0|Z", "1|B"}));
  EXPECT_EQ(form->ComboBox1->count(), 1);

  dialogs.yes("Удалить сведения обо всех введенных региональных группах?");
  form->N4Click();
  EXPECT_FALSE(regroups().sectionExists("regroups"));
  EXPECT_TRUE(regroups().sectionExists("subjects"));
  // Deleting all groups empties the table, including the row numbered 0 that the single delete
  // left alone.
  EXPECT_TRUE(rows(path("a", "p2list.dbf"), {"PERSONCODE"}).isEmpty());
}

TEST_F(RegionalGroupsEditor, MovesAndRenamesCarryTheRowsAndSections) {
  writeText("base1\\list\\regroups.ini",
            "[subjects]\r\nГород "
            "А=10\r\n[regroups]\r\nА=\r\nБ=\r\nВ=\r\nГ=\r\nД=\r\n[В]\r\n0=\r\n[avaliable]\r\n0=\r\n");
  links("a", "p2list.dbf", {"0||1|Z", "1||1|A", "2||1|B", "3||1|C", "4||1|D", "5||1|E"});
  auto form = editor();
  form->PageControl1->setCurrentWidget(form->TabSheet2);
  EXPECT_TRUE(form->N9->isVisible());
  EXPECT_FALSE(form->N1->isVisible());
  // The form is never shown, so isVisible would be false for the button in any case; isHidden
  // tells whether it was hidden itself.
  EXPECT_FALSE(form->Button1->isHidden());
  form->ListBox1->setCurrentRow(2);
  form->Button1Click();
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"В", "А", "Б", "Г", "Д"}));
  // The third group goes to the front: 3 becomes 1, 1 becomes 2 and 2 becomes 3. Numbers 4, 5 and
  // 0 are untouched, and the rows keep their order in the table.
  EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}),
            QStringList({"0|Z", "2|A", "3|B", "1|C", "4|D", "5|E"}));
  form->ListBox1->setCurrentRow(0);
  form->Button2Click(); // the first cannot go up
  form->ListBox1->setCurrentRow(1);
  form->Button4Click();
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"В", "Б", "Г", "Д", "А"}));
  // Group А, now number 2, goes to the end: 2 becomes 5, while 3, 4 and 5 each drop by one.
  EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}),
            QStringList({"0|Z", "5|A", "2|B", "1|C", "3|D", "4|E"}));

  // A rename keeps the group's place and territories; a taken name is refused.
  form->ListBox1->setCurrentRow(0);
  answers = {"Восточная"};
  form->N9Click();
  EXPECT_EQ(regroups().readSection("regroups").first(), "Восточная");
  EXPECT_EQ(regroups().readSection("Восточная"), QStringList({"0"}));
  EXPECT_FALSE(regroups().sectionExists("В"));
  form->ListBox1->setCurrentRow(0);
  // The group's own current name also counts as taken.
  answers = {"Восточная"};
  dialogs.ok("Введенный номер уже используется");
  form->N9Click();
  dialogs.verify();
}

// A restore whose groups file could not be put in place (its rename refused
// twice) leaves it to the file's next use: the editor then shows the copy's
// groups, a group renamed there is renamed in them, and the next start keeps
// the rename.
TEST_F(RegionalGroupsEditor, ARenameAfterARestoreLeftTheGroupsFileWaitingStaysAfterTheNextStart) {
  const QString copy = "base1\\backup\\2024_5_3\\manual\\";
  writeText(copy + "regroups.ini", "[subjects]\r\nГород А=10\r\n[regroups]\r\nВ=\r\nГ=\r\n[В]\r\n0=\r\n");
  writeText(copy + "p2list.ini", "[index]\r\n");
  {
    platform::setReplaceHook([](platform::ReplaceStep step, int) {
      if (step == platform::ReplaceStep::BeforeRename) throw platform::Error("Не удаётся заменить файл");
    });
    // Clears the hook on leaving the block, even after a failure, so that the editor below can
    // replace files normally.
    const auto unhook = qScopeGuard([] { platform::setReplaceHook({}); });
    dialogs.ok();
    EXPECT_TRUE(engine->RestoreDatabase(1, "2024_5_3\\manual"));
  }
  // Stops the test here if no box appeared, since last() must not be called on an empty list.
  ASSERT_FALSE(dialogs.boxes().isEmpty());
  EXPECT_TRUE(dialogs.boxes().last().text.startsWith("Изменения записаны; замена файла "))
      << dialogs.boxes().last().text.toStdString();
  dialogs.verify();
  auto form = editor();
  form->PageControl1->setCurrentWidget(form->TabSheet2);
  ASSERT_EQ(form->ListBox1->count(), 2);
  form->ListBox1->setCurrentRow(0);
  answers = {"Восточная"};
  form->N9->trigger();
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"Восточная", "Г"}));
  // The editor is gone before the folders are settled, as it would be at a real restart.
  form.reset();
  engine->SettleCampaignFolders(1); // as the next start does
  EXPECT_EQ(regroups().readSection("regroups"), QStringList({"Восточная", "Г"}));
  EXPECT_EQ(regroups().readSection("Восточная"), QStringList({"0"}));
}

// The second of five groups is moved in each case, with files rebuilt so that the cases do not
// affect each other. Row 7 keeps its number except when moving to the end, which lowers every
// number above 2 by one, so 7 becomes 6.
TEST_F(RegionalGroupsEditor, RowsPastTheLastGroupMoveOnlyWhereTheStatementsMoveThem) {
  // Group 7 of five: taken from regr.txt or an import, not from the editor.
  const struct {
    const char* button;
    void (TForm3::*click)();
    QStringList rows;
  } cases[] = {{"to the start", &TForm3::Button1Click, {"1|B", "2|A", "7|X"}},
               {"up", &TForm3::Button2Click, {"1|B", "2|A", "7|X"}},
               {"down", &TForm3::Button3Click, {"3|B", "1|A", "7|X"}},
               {"to the end", &TForm3::Button4Click, {"5|B", "1|A", "6|X"}}};
  for (const auto& c : cases) {
    writeText("base1\\list\\regroups.ini", "[regroups]\r\nА=\r\nБ=\r\nВ=\r\nГ=\r\nД=\r\n");
    links("a", "p2list.dbf", {"2||1|B", "1||1|A", "7||1|X"});
    auto form = editor();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->ListBox1->setCurrentRow(1);
    ((*form).*c.click)();
    EXPECT_EQ(rows(path("a", "p2list.dbf"), {"RGNUM", "PERSONCODE"}), c.rows) << c.button;
  }
}

TEST_F(RegionalGroupsEditor, CloseWritesTheCountAndWarns) {
  auto form = editor();
  // The fixture has two groups, below the required 7; the form warns but still writes the count.
  dialogs.ok("Количество региональных групп должно быть не меньше 7");
  form->FormClose();
  dialogs.verify();
  EXPECT_EQ(regroups().readInteger("settings", "maxrgnum", 0), 2);
  // Numbers run from 0 to the count, so two groups give three entries.
  EXPECT_EQ(regroups().readSection("rgnum"), QStringList({"0", "1", "2"}));
}

TEST_F(RegionalGroupsEditor, GroupsWithoutNamesOpenOnTheOrderTab) {
  writeText("base1\\list\\regroups.ini", "[settings]\r\nnonames=yes\r\n[regroups]\r\nА=\r\n");
  auto form = editor();
  EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
  // editor() still runs the entry tab's show handler, yet that tab stays hidden.
  EXPECT_FALSE(form->PageControl1->isTabVisible(0));
  EXPECT_TRUE(form->Button1->isHidden());
}

TEST_F(RegionalGroupsEditor, Snapshots) {
  if (!snapshotsWanted()) GTEST_SKIP();
  auto form = editor();
  form->show(); // its show fills the entry tab
  QApplication::processEvents();
  choose(*form, 0);
  form->N5Click();
  snapshot(*form, "regional_groups_entry");
  // The edit is ended first, because the save test shows a tab being disabled while one is open.
  form->N7Click();
  form->PageControl1->setCurrentWidget(form->TabSheet2);
  form->ListBox1->setCurrentRow(1);
  snapshot(*form, "regional_groups_order");
  form->PageControl1->setCurrentWidget(form->TabSheet3);
  form->ListBox2->setCurrentRow(0);
  snapshot(*form, "regional_groups_view");
}

} // namespace
