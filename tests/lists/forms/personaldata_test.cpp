// The personal-data hand-over of the list editor under the offscreen
// platform, with a scripted personal-data form: the form and persons table of
// each list kind, the candidate's declaration rows taken out and merged back
// all eleven tables or none, and the commands of the trees and the box.
#include "candidate/xkddata.h"
#include "lists/forms/list_editor_fixture.h"
#include "lists/personaldata.h"
#include "lists/personrows.h"
#include "persons/xuddata.h"
#include "platform/core/dataset.h"
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/widgets/datasource.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The two columns by which the tests compare declaration tables; a row reads as "B|Борисов", so
// both the owner and the order of rows show in a failure.
const QStringList kDeclarationFields = {"PERSONCODE", "LAST_NAME"};

// Stands in for the operator at the personal-data form. A test fills the tables, sets onOpen to
// what is done in the form and result to how it is left, calls handOver, and then compares the
// tables on disk. The opener hook is what joins these: the hand-over calls it with the form it has
// prepared.
class PersonalData : public ListEditor {
protected:
  void SetUp() override {
    ListEditor::SetUp();
    proportional("zbool=1\r\nrgbool=1\r\nurovproved=1\r\n");
    dialogs.verify();
    // install returns the opener that was there before, which TearDown puts back. The lambda holds
    // this, so it must not stay installed after the fixture is gone.
    previousOpener = PersonalDataFormHook().install([this](platform::Form& form) {
      ++opened;
      // qobject_cast gives null for a form of the other type, so a test can tell which of the two
      // forms was opened.
      form7 = qobject_cast<TForm7*>(&form);
      form11 = qobject_cast<TForm11*>(&form);
      // Runs after the counter and the form pointers are set, so onOpen can use opened, form7 and
      // form11.
      if (onOpen) onOpen(form);
      // Read only after onOpen has run, so the callback can still change how this very opening
      // ends.
      return result;
    });
  }
  void TearDown() override {
    PersonalDataFormHook().install(previousOpener);
    ListEditor::TearDown();
  }

  // Every declaration table holds rows of A, B and C, B's first, A twice in
  // income; B's tincome row is his own.
  void declarations() {
    // chopped(4) takes off ".dbf" to get the template's name: "income.dbf" is made from "income".
    // A stands between B and C on purpose, so that a merge which moves A's rows can be seen in the
    // order.
    for (const QString& name : PersonRowTables())
      table(name.chopped(4), "a", name,
            {{{"PERSONCODE", "B"}, {"LAST_NAME", "Борисов"}},
             {{"PERSONCODE", "A"}, {"LAST_NAME", "Яковлев"}},
             {{"PERSONCODE", "C"}, {"LAST_NAME", "Алексеев"}}});
    addRows(path("a", "income.dbf"), {{{"PERSONCODE", "A"}, {"LAST_NAME", "Яковлев-2"}}});
  }
  // A snapshot by table name, taken before and after a hand-over, so that one comparison covers
  // every table of PersonRowTables().
  QMap<QString, QStringList> actualTables() {
    QMap<QString, QStringList> all;
    for (const QString& name : PersonRowTables()) {
      try {
        all[name] = rows(path("a", name), {});
      } catch (const platform::Error& e) {
        all[name] = QStringList{e.message()}; // a damaged table stays as damaged
      }
    }
    return all;
  }

  // Fills in the request for a list of the working folder. DetailTables points at the fixture's
  // own list, so its tag lines can be read after the call; Opener and ListForm keep their
  // defaults.
  void handOver(const QString& listName, const QString& code, const QString& label = "Яковлев Яков") {
    PersonalDataHandOver person;
    person.Engine = engine.get();
    person.PersonCode = code;
    person.LabelText = label;
    person.ListName = listName;
    person.ListPath = path("t", listName);
    person.SettingsFolder = engine->ListDir();
    person.DetailTables = &detailTables;
    HandOverPersonalData(person);
  }

  // The path a tag line of the open form names.
  QString tagPath(const QString& tag) const {
    // A line reads ">tag=path". The closing "=" belongs to the match: without it "ot" would also
    // find ">otg=". Meant to be called from onOpen, while form7 points at the open form.
    for (const QString& line : form7 ? form7->DetailTables : detailTables)
      if (line.startsWith(">" + tag + "=")) return line.mid(line.indexOf('=') + 1);
    // An unknown tag gives an empty path.
    return {};
  }
  // Asks for the tab's own visible flag, which holds whether or not the form is on screen; the
  // page's isVisible would not do.
  static bool tabShown(TForm7& form, QWidget* tab) {
    return form.PageControl1->isTabVisible(form.PageControl1->indexOf(tab));
  }
  // TabSheet1 and TabSheet3 are left out: they stay shown for a candidate who has no declaration
  // tabs.
  static QList<QWidget*> declarationTabs(TForm7& form) {
    return {form.TabSheet2, form.TabSheet4, form.TabSheet5, form.TabSheet6,
            form.TabSheet7, form.TabSheet8, form.TabSheet9, form.TabSheet10};
  }

  PersonalDataFormOpener previousOpener;
  std::function<void(platform::Form&)> onOpen;
  // The form is saved unless a test says otherwise, so a test that only sets onOpen also runs the
  // merge.
  int result = platform::mrSaved;
  // Goes up on each opening; 2 means that the form came back after a failed merge.
  int opened = 0;
  TForm7* form7 = nullptr;
  TForm11* form11 = nullptr;
  QStringList detailTables;
};

TEST_F(PersonalData, ASavedCandidateHasExactlyTheCopiesRowsAndOthersKeepTheirsInOrder) {
  declarations();
  onOpen = [this](platform::Form&) {
    ASSERT_NE(form7, nullptr);
    EXPECT_EQ(form7->Label1->text(), "Яковлев Яков");
    EXPECT_EQ(form7->BirthDate, "01.01.1970");
    EXPECT_EQ(form7->Person->fieldByName("PERSONCODE")->asString(), "A");
    // The addresses are compared, not the contents: the form must work on the caller's list
    // itself.
    EXPECT_EQ(&form7->DetailTables, &detailTables);
    // cobool is missing: the two tabs of use and obligations are hidden.
    EXPECT_FALSE(tabShown(*form7, form7->TabSheet9));
    EXPECT_FALSE(tabShown(*form7, form7->TabSheet10));
    EXPECT_TRUE(tabShown(*form7, form7->TabSheet2));
    EXPECT_EQ(rows(tagPath("itg"), {"LAST_NAME"}), QStringList({"Яковлев", "Яковлев-2"}));
    // The form adds an income row without a code, deletes the person's
    // vehicles and edits the person's own row.
    addRows(tagPath("itg"), {{{"LAST_NAME", "Новый"}}});
    // A has one vehicle row, so after open the current record is the only one and one deletion
    // empties the copy.
    platform::Table cars(tagPath("ctg"));
    cars.open();
    cars.deleteRecord();
    form7->Person->edit();
    form7->Person->fieldByName("JPOS")->setAsString("инженер");
    form7->Person->post();
  };
  handOver("p2list.dbf", "A");
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(detailTables.size(), 20);
  // These two lines are checked by position, so a change in the order of the list fails here even
  // if the tags are right.
  EXPECT_EQ(detailTables[12], ">ot=" + path("t", "obeez.dbf"));
  EXPECT_EQ(detailTables[14], ">ut=" + path("t", "usage.dbf"));
  for (const QString& name : PersonRowTables()) {
    // The tables began as B, A, C. The merge takes A's rows out and adds the copy's rows at the
    // end, which gives B, C, A; in income "Яковлев-2" follows, then "Новый", which was typed
    // without a code and has received A's.
    QStringList expected = {"B|Борисов", "C|Алексеев", "A|Яковлев"};
    if (name == QLatin1String("income.dbf"))
      expected << "A|Яковлев-2"
               << "A|Новый";
    // The only vehicle was deleted in the form, so the last expected row, A's, goes.
    if (name == QLatin1String("carz.dbf")) expected.removeLast();
    EXPECT_EQ(rows(path("a", name), kDeclarationFields), expected) << name.toStdString();
  }
  // The person's own row is edited in the working persons table, where A is the first record; it
  // does not pass through the copies.
  EXPECT_EQ(column(path("t", "persons.dbf"), "JPOS").value(0), "инженер");
}

TEST_F(PersonalData, AFormLeftWithoutSavingChangesNoTable) {
  declarations();
  const auto before = actualTables();
  // The row below is still written to the income copy; with this result it must go no further.
  result = platform::mrDiscarded;
  onOpen = [this](platform::Form&) { addRows(tagPath("itg"), {{{"LAST_NAME", "Новый"}}}); };
  handOver("p2list.dbf", "A");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(actualTables(), before);
}

TEST_F(PersonalData, AFailureInTheEighthTableLeavesAllElevenAsTheyWere) {
  declarations();
  const auto before = actualTables();
  // Guards the test's premise: index 7 is the eighth table, and its copy is the one spoilt below.
  // If the order of the tables changes, this fails first.
  EXPECT_EQ(PersonRowTables().value(7), "usage.dbf");
  onOpen = [this](platform::Form&) {
    // The form comes back on the copies after the failure; the operator
    // leaves it.
    if (opened == 2) {
      // Set from inside the second opening, and the hook returns it at once. With mrSaved the
      // damaged copy would make the merge fail again.
      result = platform::mrDiscarded;
      return;
    }
    addRows(tagPath("itg"), {{{"LAST_NAME", "Новый"}}});
    writeText("base1\\trash\\gusage.dbf", "не таблица");
  };
  dialogs.ok();
  handOver("p2list.dbf", "A");
  EXPECT_EQ(opened, 2);
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Сведения о доходах и имуществе не сохранены"))
      << dialogs.boxes()[0].text.toStdString();
  EXPECT_EQ(actualTables(), before);
}

TEST_F(PersonalData, APersonWithoutRowsGetsEmptyCopiesAndKeepsWhatTheFormAdded) {
  declarations();
  onOpen = [this](platform::Form&) {
    // Each copy must exist and be readable even with no rows, since the form adds to it; F has no
    // row in any declaration table.
    for (const char* tag : {"itg", "ptg", "ctg", "atg", "stg", "optg", "otg", "utg", "ppotg", "cpotg"})
      EXPECT_EQ(rows(tagPath(tag), {}), QStringList()) << tag;
    addRows(tagPath("ctg"), {{{"LAST_NAME", "Фёдоров"}}});
  };
  handOver("p2list.dbf", "F");
  // With no old rows of F to take out, B, A and C keep their places and the new row comes last
  // with the code F.
  EXPECT_EQ(rows(path("a", "carz.dbf"), kDeclarationFields),
            QStringList({"B|Борисов", "A|Яковлев", "C|Алексеев", "F|Фёдоров"}));
}

TEST_F(PersonalData, CoboolShowsTheTabsOfUseAndObligations) {
  // Set before the hand-over; the first test covers the same two tabs without the setting.
  settings("cobool=1\r\n");
  onOpen = [this](platform::Form&) {
    ASSERT_NE(form7, nullptr);
    EXPECT_TRUE(tabShown(*form7, form7->TabSheet9));
    EXPECT_TRUE(tabShown(*form7, form7->TabSheet10));
  };
  handOver("p2list.dbf", "B");
  EXPECT_EQ(opened, 1);
}

TEST_F(PersonalData, ADistrictCandidateSeesNoDeclarationTabAndNoTableIsTouched) {
  // cobool is on, so tabs 9 and 10 would show for a candidate of p2list.dbf; here the kind of list
  // must hide them all the same.
  settings("cobool=1\r\n");
  declarations();
  const auto before = actualTables();
  // A marker: if the hand-over wrote tag lines for this kind of list, it would be lost.
  detailTables = QStringList{"kept"};
  onOpen = [this](platform::Form& form) {
    ASSERT_NE(form7, nullptr);
    EXPECT_EQ(form7->Person->fieldByName("PERSONCODE")->asString(), "D");
    EXPECT_TRUE(form7->DetailTables.isEmpty());
    for (QWidget* tab : declarationTabs(*form7))
      EXPECT_FALSE(tabShown(*form7, tab)) << tab->objectName().toStdString();
    EXPECT_TRUE(tabShown(*form7, form7->TabSheet1));
    EXPECT_TRUE(tabShown(*form7, form7->TabSheet3));
    (void)form;
  };
  handOver("m2list.dbf", "D");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(detailTables, QStringList{"kept"});
  EXPECT_EQ(actualTables(), before);
  // No income copy was made, so the extraction did not run at all.
  EXPECT_FALSE(platform::files::fileExists(path("t", "gincome.dbf")));
}

TEST_F(PersonalData, EachRepresentativeKindOpensItsOwnPersonsTable) {
  struct Case {
    const char* list;
    const char* persons;
  };
  const Case cases[] = {{"u2list.dbf", "upersons.dbf"},
                        {"ru2list.dbf", "rupersons.dbf"},
                        {"d2list.dbf", "dpersons.dbf"},
                        {"kd2list.dbf", "kdpersons.dbf"}};
  // Every table holds a person R, each with its own birth date.
  int n = 0;
  // The same code and name stand in all four tables, so only the birth date, 01.03.1980 to
  // 04.03.1980 in the order of the cases, tells whose row was read.
  for (const Case& c : cases)
    persons("t", c.persons, {{"R", "Романов", "Роман", "", QString("0%1.03.1980").arg(++n)}});
  // Counted again from zero in the same order, so that n is the day expected for the current case;
  // the callback reads it by reference.
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // Cleared so that the form of the case before cannot satisfy the check after the hand-over.
    form11 = nullptr;
    onOpen = [&](platform::Form&) {
      ASSERT_NE(form11, nullptr);
      EXPECT_EQ(static_cast<platform::Table*>(form11->Person)->tableName(), path("t", c.persons));
      EXPECT_EQ(form11->ListName, c.list);
      EXPECT_EQ(form11->TablePath, path("t", c.list));
      EXPECT_EQ(form11->KeyValues, QStringList{"R"});
      EXPECT_EQ(form11->Label1->text(), "1. Романов Роман");
      EXPECT_EQ(form11->BirthDate, QString("0%1.03.1980").arg(n));
    };
    ++n;
    handOver(c.list, "R", "1. Романов Роман");
    EXPECT_NE(form11, nullptr);
  }
  EXPECT_EQ(opened, 4);
}

TEST_F(PersonalData, AnEmptyCodeOrAnotherListNameDoesNothing) {
  declarations();
  // Three ways to be refused in silence: no code, a list name that is not one of the known kinds,
  // and a known name with another extension.
  handOver("p2list.dbf", "");
  handOver("plist.dbf", "A");
  handOver("p2list.txt", "A");
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(dialogs.boxes().isEmpty());
  EXPECT_FALSE(platform::files::fileExists(path("t", "gincome.dbf")));
}

TEST_F(PersonalData, ACodeNotFoundIsSaidAndNothingOpens) {
  declarations();
  // "A" would find "AB" by a prefix search: here it is not found at all.
  persons("t", "rupersons.dbf", {{"AB", "Абрамов", "Абрам", "", ""}});
  struct Case {
    const char* list;
    const char* code;
    const char* persons;
  };
  const Case cases[] = {{"p2list.dbf", "Z", "persons.dbf"},
                        {"m2list.dbf", "Z", "persons.dbf"},
                        {"ru2list.dbf", "A", "rupersons.dbf"},
                        {"kd2list.dbf", "A", "kdpersons.dbf"}};
  for (const Case& c : cases) {
    // One answer for the one message of this pass; verify at the end of the pass starts the count
    // of boxes afresh, so the size is 1 each time.
    dialogs.ok();
    handOver(c.list, c.code);
    ASSERT_EQ(dialogs.boxes().size(), 1) << c.list;
    EXPECT_TRUE(dialogs.boxes()[0].text.contains(path("t", c.persons)))
        << dialogs.boxes()[0].text.toStdString();
    dialogs.verify();
  }
  EXPECT_EQ(opened, 0);
  // The person is looked up before any rows are copied, so a code that is not found leaves no
  // income copy behind.
  EXPECT_FALSE(platform::files::fileExists(path("t", "gincome.dbf")));
  // The missing working table was made from its template with the memo file.
  EXPECT_TRUE(platform::files::fileExists(path("t", "kdpersons.dbf")));
  EXPECT_TRUE(platform::files::fileExists(path("t", "kdpersons.dbt")));
}

TEST_F(PersonalData, AMissingTemplateOrADamagedTableIsNamedAndNoFormOpens) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* named;
  };
  // The order matters: declarations() rebuilds a damaged stock.dbf on the next pass, but nothing
  // here rebuilds the working persons table, so that case comes last.
  const Case cases[] = {
      {"a missing template", [this] { platform::files::removeFile(path("c", "obeez.dbf")); }, "obeez.dbf"},
      {"a damaged actual table", [this] { writeText("base1\\actual\\stock.dbf", "не таблица"); },
       "stock.dbf"},
      {"a damaged persons table", [this] { writeText("base1\\trash\\persons.dbf", "не таблица"); },
       "persons.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    declarations();
    c.spoil();
    // Taken after the damage, so that the damaged table compares equal to itself through its error
    // text.
    const auto before = actualTables();
    dialogs.ok();
    handOver("p2list.dbf", "A");
    ASSERT_EQ(dialogs.boxes().size(), 1);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains(c.named)) << dialogs.boxes()[0].text.toStdString();
    dialogs.verify();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(actualTables(), before);
    // Puts back the template which the first case removed, so that the later cases fail for their
    // own reason only.
    copyTemplate("obeez", "base1\\clean\\obeez.dbf");
  }
}

TEST_F(PersonalData, SavedDeclarationRowsStayWhenTheEditorIsLeftWithoutSaving) {
  declarations();
  // A is entered in the actual tables too, because the last check reads the actual persons table.
  persons("a", "persons.dbf", {{"A", "Яковлев", "Яков", "", "01.01.1970"}});
  links("a", "p2list.dbf", {"0||1|A"});
  onOpen = [this](platform::Form&) {
    addRows(tagPath("itg"), {{{"LAST_NAME", "Новый"}}});
    form7->Person->edit();
    form7->Person->fieldByName("JPOS")->setAsString("инженер");
    form7->Person->post();
  };
  dialogs.yes("Выйти без сохранения? Все изменения будут утеряны!");
  enterList("p2list.dbf", [](TForm21& form) {
    // Root 0 is the general part, and its first entry is A.
    form.TreeView1->setSelectedNode(form.TreeView1->topLevelItem(0)->child(0));
    form.MenuItem5Click();
    form.cancelClick();
  });
  EXPECT_EQ(opened, 1);
  // Saving the personal-data form merges the declaration rows into the actual tables at once, so
  // leaving the editor does not undo them. The JPOS edit was made in the working persons table and
  // is lost with it.
  EXPECT_EQ(rows(path("a", "income.dbf"), kDeclarationFields),
            QStringList({"B|Борисов", "C|Алексеев", "A|Яковлев", "A|Яковлев-2", "A|Новый"}));
  EXPECT_EQ(column(path("a", "persons.dbf"), "JPOS"), QStringList{""});
}

TEST_F(PersonalData, ARefusedIncomeCorrectionNeverReachesTheActualTable) {
  declarations();
  // Replaces the income table by a single row of A with a sum and a source, the fields which the
  // correction is checked on.
  table("income", "a", "income.dbf",
        {{{"PERSONCODE", "A"}, {"LAST_NAME", "Яковлев"}, {"INCOME_SUM", "1000"}, {"INSOURCE", "ПФР"}}});
  onOpen = [this](platform::Form&) {
    form7->FormShow();
    form7->Button2Click(); // the row into the edit controls, corrected in place
    form7->DetailSource.value("it")->dataSet()->fieldByName("INSOURCE")->setAsString("");
    // The answer is set before the click, because the message opens inside it.
    dialogs.ok("НЕ заполнено поле Наименование организации!");
    form7->Button1Click();
    dialogs.verify();
    EXPECT_TRUE(form7->N1->isEnabled()); // "Сохранить" is there again
  };
  // result is still mrSaved, so the merge does run after the refusal. The old source "ПФР" in the
  // actual table therefore shows that the emptied field was not left in the copy.
  handOver("p2list.dbf", "A");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(rows(path("a", "income.dbf"), {"PERSONCODE", "INCOME_SUM", "INSOURCE"}),
            QStringList({"A|1000|ПФР"}));
}

// ---- The list editor's commands ----------------------------------------------

class PersonalDataCommands : public PersonalData {
protected:
  // Here the hand-over itself is replaced by a recorder, so the editor's commands can be tested
  // for what they pass on. Tests that need the real hand-over install a null hook first.
  void SetUp() override {
    PersonalData::SetUp();
    // Reads form when a command runs, not now, so it may be installed before the editor is made.
    // It also checks that the editor passes its own DetailTables and itself as the opener.
    previousHook = HandOverHook().install([this](const PersonalDataHandOver& person) {
      handed << person.PersonCode + "|" + person.LabelText + "|" + person.ListName;
      EXPECT_EQ(person.DetailTables, &form->DetailTables);
      EXPECT_EQ(person.Opener, form.get());
    });
    form = editor("p2list.dbf");
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The editor goes first, while the hook and the tables under it are still in place.
    form.reset();
    HandOverHook().install(previousHook);
    PersonalData::TearDown();
  }
  PersonalDataHandOverHook previousHook;
  // One line for each hand-over: code, label and list name, joined by "|".
  QStringList handed;
  std::unique_ptr<TForm21> form;
};

TEST_F(PersonalDataCommands, TheTreeEntryHandsOverItsKeyAndText) {
  // Roots: general part, Северная, Южная; C, F and B in the first group.
  QTreeWidgetItem* group = form->TreeView1->topLevelItem(1);
  // A group is not a person, so the command must hand over nothing.
  form->TreeView1->setSelectedNode(group);
  form->MenuItem5Click();
  EXPECT_TRUE(handed.isEmpty());
  // The entries stand by LNUM: C has 2, F has 5 and B has 9, so child 1 is F.
  form->TreeView1->setSelectedNode(group->child(1));
  form->MenuItem5Click();
  ASSERT_EQ(handed.size(), 1);
  EXPECT_EQ(handed[0], "F|" + group->child(1)->text(0) + "|p2list.dbf");
}

TEST_F(PersonalDataCommands, TheBoxHandsOverItsFocusedRow) {
  // No focused row, so nothing to hand over.
  form->ListView1->setCurrentRow(-1);
  form->N2Click();
  EXPECT_TRUE(handed.isEmpty());
  ASSERT_GE(form->ListView1->count(), 2);
  form->ListView1->item(0)->setSelected(true);
  form->ListView1->item(1)->setSelected(true);
  // NoUpdate keeps both rows selected while the focus moves to row 1. The focused row must be
  // taken, not the first selected one, and BoxCodes is read at the same index.
  form->ListView1->setCurrentRow(1, QItemSelectionModel::NoUpdate);
  form->N2Click();
  ASSERT_EQ(handed.size(), 1);
  EXPECT_EQ(handed[0], form->BoxCodes[1] + "|" + form->ListView1->item(1)->text() + "|p2list.dbf");
}

TEST_F(PersonalDataCommands, TheRealHandOverFillsTheEditorsDetailTables) {
  HandOverHook().install(nullptr);
  declarations();
  // The form is left unsaved: only the extraction is tested here.
  result = platform::mrDiscarded;
  form->TreeView1->setSelectedNode(form->TreeView1->topLevelItem(0)->child(0));
  form->MenuItem5Click();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(form->DetailTables.size(), 20);
  EXPECT_EQ(rows(path("t", "gincome.dbf"), {"LAST_NAME"}), QStringList({"Яковлев", "Яковлев-2"}));
  form->DetailTables.clear();
  // Called directly for another person: the list of lines is filled again, and the income copy
  // holds B's row in place of A's two.
  form->ExtractPersonRows("B");
  EXPECT_EQ(form->DetailTables.size(), 20);
  EXPECT_EQ(rows(path("t", "gincome.dbf"), {"LAST_NAME"}), QStringList({"Борисов"}));
}

// The person entry form hands over with its own DetailTables: the rows are
// still taken out by the list editor it was opened from.
TEST_F(PersonalDataCommands, AnotherOpenerTakesTheRowsThroughItsListEditor) {
  HandOverHook().install(nullptr);
  declarations();
  result = platform::mrDiscarded;
  PersonalDataHandOver person;
  person.Engine = engine.get();
  person.PersonCode = "B";
  person.ListName = "p2list.dbf";
  person.ListPath = path("t", "p2list.dbf");
  person.SettingsFolder = engine->ListDir();
  person.DetailTables = &detailTables;
  // With ListForm set, that editor extracts the rows. Its DetailTables is filled, and the caller's
  // separate list ends up with the same lines.
  person.ListForm = form.get();
  HandOverPersonalData(person);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(form->DetailTables.size(), 20);
  EXPECT_EQ(detailTables, form->DetailTables);
  EXPECT_EQ(rows(path("t", "gincome.dbf"), {"LAST_NAME"}), QStringList({"Борисов"}));
}

// A merge that fails (a folder stands where the new income table goes) opens
// the form again on the copies it was typed into; once the table can be
// replaced, the second save goes in with the row typed before.
TEST_F(PersonalDataCommands, AFailedMergeOpensTheFormAgainOnTheSameCopies) {
  HandOverHook().install(nullptr);
  declarations();
  const QString blocked = drive.host(path("a", "income~new.dbf"));
  // A folder of this name keeps the merge from writing the new income table.
  ASSERT_TRUE(QDir().mkpath(blocked));
  onOpen = [&](platform::Form&) {
    if (opened == 1) {
      addRows(tagPath("itg"), {{{"LAST_NAME", "Новый"}}});
      return;
    }
    // The row typed at the first opening is still in the copy, so the rows were not extracted
    // anew.
    EXPECT_EQ(rows(tagPath("itg"), {"LAST_NAME"}), QStringList({"Яковлев", "Яковлев-2", "Новый"}));
    // Must happen before this opening returns: its mrSaved starts the second merge, which needs
    // the name to be free.
    EXPECT_TRUE(QDir(blocked).removeRecursively());
  };
  dialogs.ok();
  form->TreeView1->setSelectedNode(form->TreeView1->topLevelItem(0)->child(0));
  form->MenuItem5->trigger();
  EXPECT_EQ(opened, 2);
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Сведения о доходах и имуществе не сохранены"))
      << dialogs.boxes()[0].text.toStdString();
  // "Новый" stands there once, so the failed attempt left nothing behind in the actual table.
  EXPECT_EQ(rows(path("a", "income.dbf"), kDeclarationFields),
            QStringList({"B|Борисов", "C|Алексеев", "A|Яковлев", "A|Яковлев-2", "A|Новый"}));
}

TEST_F(PersonalDataCommands, SynchroniseRebuildsTheFlatListFromTheSavedTablesOnly) {
  // The working tables still hold A to F from SetUp. Only S is in the saved ones, so any other
  // code in the flat list would have come from the working tables.
  persons("a", "persons.dbf", {{"S", "Сергеев", "Сергей", "", "01.01.1960"}});
  links("a", "p2list.dbf", {"0||1|S"});
  form->N4Click();
  EXPECT_EQ(column(path("a", "plist.dbf"), "PERSONCODE"), QStringList{"S"});
}

} // namespace
