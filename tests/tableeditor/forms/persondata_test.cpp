// The person on a row of the table editor: the personal-data forms by the
// table's kind, the candidate's declaration rows copied aside and merged back,
// the details carried through the person indexes, and the identity change.
#include "tests/support/engine_tables_fixture.h"
#include "tests/support/form_driver.h"
#include "tests/support/snapshot.h"

#include "candidate/xkddata.h"
#include "engine/xdbengine.h"
#include "persons/xrename.h"
#include "persons/xsearch.h"
#include "persons/xuddata.h"
#include "platform/core/dataset.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/widgets/dbgrid.h"
#include "tableeditor/editorrules.h"
#include "tableeditor/personforms.h"
#include "tableeditor/tableeditor.h"
#include "tableeditor/xdbedit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

// Order matters: last name, first name, middle name, birth date, as in kIdentity. Tests compare
// this list with the forms' KeyValues and join it with '|' to match table rows, so kIvanovRow must
// keep the same four values.
const QStringList kIvanov = {"Иванов", "Иван", "Иванович", "01.02.1970"};
const TableRow kIvanovRow = {
    {"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"MID_NAME", "Иванович"}, {"DATE_BIRTH", "01.02.1970"}};

// A row of a declaration table: the person's identity and a marker.
struct DeclarationRow {
  // Four values in kIdentity order; declarations() reads indexes 0 to 3, so a missing middle name
  // is given as an empty string and not left out.
  QStringList identity;
  QString marker; // DATE_ACT
};

// Puts a recording opener in place of the editor's form opener: a form is built by the editor but
// handed to the test's script, whose return value stands for the way the operator closed it. Tests
// thus inspect the form, change tables as if through it, and check what the editor does with the
// result.
class PersonDataFormsTest : public EngineTablesFixture {
protected:
  void SetUp() override {
    EngineTablesFixture::SetUp();
    dialogs.verify(); // the operator's name
    // The empty clean templates must exist before a candidate's row is opened: with one of them
    // gone the editor shows a box and no form. Chopping the four characters of ".dbf" gives the
    // schema name, so "income.dbf" is built from "income".
    for (const QString& name : tdbengine::DeclarationTables())
      table(name.chopped(4), "c", name);
    // The class name is recorded before the script runs, so a script can tell from opened.size()
    // whether this is the first opening (1) or a reopening (2).
    previous = SetEditorFormOpener([this](Form& form) {
      opened << QString::fromLatin1(form.metaObject()->className());
      // With no script set, a form counts as left without saving.
      return script ? script(form) : int(mrDiscarded);
    });
  }
  void TearDown() override {
    // The member is null when a test never called open(), as in the pictures test, where
    // OpenTableEditor makes its own editor.
    if (editor) engine->CloseGrid(*editor->DBGrid1);
    // The editor holds a pointer to detailTables, a member declared after it and so destroyed
    // before it. Resetting here ends the editor while that list still exists.
    editor.reset();
    SetEditorFormOpener(previous);
  }

  // The editor over a table of the temporary folder, set up as its opener
  // does; every column visible.
  TfTEdit& open(const char* schema, const QString& name, std::initializer_list<TableRow> rows = {}) {
    // Tests with several cases call this once per case, often for the same file name, so the
    // former grid is closed and its editor destroyed before the table is written anew.
    if (editor) engine->CloseGrid(*editor->DBGrid1);
    editor.reset();
    tablePath = table(schema, "t", name, rows);
    editor = std::make_unique<TfTEdit>(nullptr, engine.get());
    editor->TableName = name;
    editor->TablePath = tablePath;
    editor->SettingsFolder = engine->ListDir();
    // The name is tested, not the schema: mlist.dbf is built from the "plist" schema too, yet gets
    // an empty list.
    detailTables = name.contains("plist") ? engine->DetailTableLines() : QStringList();
    // Passes the address, not a copy; the first test checks that TForm7 refers to this very list.
    editor->DetailTables = &detailTables;
    // A visible button makes the editor a chooser, which ends with mrChosen after a person is
    // opened. Tests of that path show it again themselves.
    editor->choose->setVisible(false);
    engine->OpenInGrid(tablePath, *editor->DBGrid1);
    return *editor;
  }
  // Valid only after open(), and the reference must be fetched again after the next open(), which
  // destroys the editor it came from.
  DataSet& data() { return *editor->Data(); }

  // Each actual declaration table with the rows given, in order.
  void declarations(const QList<DeclarationRow>& rows) {
    // Each table is created afresh, so rows left by an earlier case are gone, and the order given
    // here is the order later checks expect.
    for (const QString& name : tdbengine::DeclarationTables()) {
      const QString file = table(name.chopped(4), "a", name);
      Table t(file);
      t.open();
      for (const DeclarationRow& row : rows) {
        t.append();
        for (int i = 0; i < 4; ++i)
          t.fieldByName(kIdentity[i])->setAsString(row.identity[i]);
        t.fieldByName("DATE_ACT")->setAsString(row.marker);
        t.post();
      }
    }
  }
  // The rows of an actual table as "last|middle|marker".
  QStringList declarationRows(const QString& name) {
    // A blank middle name leaves an empty part: "Иванов||plain".
    return rows(path("a", name), {"LAST_NAME", "MID_NAME", "DATE_ACT"});
  }
  // Appends a row of the marker to the copy of the person's rows of a table.
  void addToCopy(const QString& name, const QString& marker) {
    // Copies lie in the temporary folder under the table's name with a "g" in front, income.dbf as
    // gincome.dbf, except tincome.dbf, which keeps its name. Only DATE_ACT is filled in, so a
    // merged row that reads "Иванов|Иванович|new" did not get its identity from here.
    Table t(path("t", name == "tincome.dbf" ? name : "g" + name));
    t.open();
    t.append();
    t.fieldByName("DATE_ACT")->setAsString(marker);
    t.post();
  }
  // Raw contents, for checks that a file was not touched at all; comparing rows would miss a table
  // rewritten with equal data.
  QByteArray bytes(const QString& winPath) { return files::readFile(winPath); }

  static inline const QStringList kIdentity = {"LAST_NAME", "FIRST_NAME", "MID_NAME", "DATE_BIRTH"};

  std::unique_ptr<TfTEdit> editor;
  QString tablePath;
  QStringList detailTables;
  QStringList opened; // class names of the forms shown, in order
  // Scripts capture locals by reference, often those of one loop pass, so each case assigns a new
  // one before it triggers the editor.
  std::function<int(Form&)> script;
  EditorFormOpener previous;
};

} // namespace

TEST_F(PersonDataFormsTest, TheCandidatesRowsAreCopiedAsideAndMergedBackOnlyOnASave) {
  const QStringList petrov = {"Петров", "Пётр", "Петрович", "03.04.1980"};
  struct Case {
    const char* name;
    bool withRows;
    int result;
    QStringList expected; // every table but tincome
    QStringList expectedTincome;
  };
  // The rows start as p1, i1, p2. A save takes the person's rows out and puts the copy's rows at
  // the end, giving p1, p2, i1, new; a cancel keeps the order p1, i1, p2. The changed order is
  // therefore part of what tells a merge from an untouched table.
  const Case cases[] = {
      {"saved",
       true,
       mrSaved,
       {"Петров|Петрович|p1", "Петров|Петрович|p2", "Иванов|Иванович|i1", "Иванов|Иванович|new"},
       {"Петров|Петрович|p1", "Петров|Петрович|p2", "Иванов|Иванович|i1", "Иванов|Иванович|new"}},
      {"cancelled",
       true,
       mrDiscarded,
       {"Петров|Петрович|p1", "Иванов|Иванович|i1", "Петров|Петрович|p2"},
       {"Петров|Петрович|p1", "Иванов|Иванович|i1", "Петров|Петрович|p2"}},
      {"no rows before, saved",
       false,
       mrSaved,
       {"Петров|Петрович|p1", "Петров|Петрович|p2", "Иванов|Иванович|new"},
       {"Петров|Петрович|p1", "Петров|Петрович|p2", "Иванов|Иванович|new"}},
  };
  for (const Case& c : cases) {
    // The person's row stands between two rows of another person, so that removing and appending
    // it shows in the order.
    QList<DeclarationRow> before = {{petrov, "p1"}};
    if (c.withRows) before.append({kIvanov, "i1"});
    before.append({petrov, "p2"});
    declarations(before);
    open("plist", "plist.dbf", {kIvanovRow});
    QStringList copied;
    script = [&](Form& form) {
      auto* person = qobject_cast<TForm7*>(&form);
      EXPECT_NE(person, nullptr);
      EXPECT_EQ(&person->DetailTables, &detailTables) << c.name;
      EXPECT_EQ(person->KeyValues, kIvanov);
      // Read before the loop below adds the "new" rows, so it holds just what the editor copied
      // for this person.
      copied = rows(path("t", "gincome.dbf"), {"LAST_NAME", "DATE_ACT"});
      for (const QString& name : tdbengine::DeclarationTables())
        addToCopy(name, "new");
      return c.result;
    };
    editor->DBGrid1DblClick();
    // Taking the name out also empties the record for the next case.
    EXPECT_EQ(opened.takeFirst(), "TForm7") << c.name;
    EXPECT_EQ(copied, c.withRows ? QStringList({"Иванов|i1"}) : QStringList()) << c.name;
    for (const QString& name : tdbengine::DeclarationTables())
      EXPECT_EQ(declarationRows(name), name == "tincome.dbf" ? c.expectedTincome : c.expected)
          << c.name << " " << name.toStdString();
    dialogs.verify();
  }
}

TEST_F(PersonDataFormsTest, AFailureInTheEighthTableLeavesAllElevenAsTheyWere) {
  declarations({{kIvanov, "i1"}, {{"Петров", "Пётр", "", "03.04.1980"}, "p1"}});
  // Taken before the editor opens, in the order of DeclarationTables(), which the final loop
  // relies on when it compares by index.
  QList<QByteArray> before;
  for (const QString& name : tdbengine::DeclarationTables())
    before << bytes(path("a", name));
  open("plist", "plist.dbf", {kIvanovRow});
  script = [&](Form&) {
    // The form comes back on the copies after the failure; the operator
    // leaves it.
    if (opened.size() == 2) return int(mrDiscarded);
    // Every copy gets a new row, so a table that was merged despite the failure would differ from
    // its bytes before.
    for (const QString& name : tdbengine::DeclarationTables())
      addToCopy(name, "new");
    // The eighth table the merge builds.
    drive.writeFile(path("t", "g" + tdbengine::DeclarationKinds()[7].table), QByteArray("damaged"));
    return int(mrSaved);
  };
  dialogs.ok();
  editor->DBGrid1DblClick();
  EXPECT_EQ(opened, QStringList({"TForm7", "TForm7"}));
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Сведения о доходах и имуществе не сохранены: "));
  EXPECT_TRUE(dialogs.boxes()[0].text.contains("g" + tdbengine::DeclarationKinds()[7].table))
      << dialogs.boxes()[0].text.toStdString();
  // The first seven tables matter most: their copies are sound, and equal bytes show that none of
  // them was replaced before the damaged eighth stopped the merge.
  for (int i = 0; i < tdbengine::DeclarationTables().size(); ++i)
    EXPECT_EQ(bytes(path("a", tdbengine::DeclarationTables()[i])), before[i])
        << tdbengine::DeclarationTables()[i].toStdString();
}

// A merge that fails (a folder stands where the new income table goes) opens
// the form again on the copies it was typed into; once the table can be
// replaced, the second save goes in with the row typed before. The person's
// details reach the district list only with the merge that went in.
TEST_F(PersonDataFormsTest, AFailedMergeOpensTheFormAgainOnTheSameCopies) {
  declarations({{kIvanov, "i1"}});
  table("plist", "t", "mlist.dbf",
        {{{"LAST_NAME", "Иванов"},
          {"FIRST_NAME", "Иван"},
          {"MID_NAME", "Иванович"},
          {"DATE_BIRTH", "01.02.1970"},
          {"JPOS", "инженер"}}});
  // Holds the district list with JPOS "инженер", to prove at the second opening that the failed
  // save did not carry "директор" over.
  const QByteArray districtList = bytes(path("t", "mlist.dbf"));
  open("plist", "plist.dbf", {kIvanovRow});
  const QString blocked = drive.host(path("a", "income~new.dbf"));
  ASSERT_TRUE(QDir().mkpath(blocked));
  script = [&](Form&) {
    // First opening: a declaration row goes into the copy and a new position into the person's
    // row, then the save runs into the folder in its way.
    if (opened.size() == 1) {
      addToCopy("income.dbf", "new");
      data().edit();
      data().fieldByName("JPOS")->setAsString("директор");
      data().post();
      return int(mrSaved);
    }
    // Second opening: "new" is still there beside "i1", so the copies were not made again from the
    // actual table, which would have lost the typed row.
    EXPECT_EQ(rows(path("t", "gincome.dbf"), {"DATE_ACT"}), QStringList({"i1", "new"}));
    EXPECT_EQ(bytes(path("t", "mlist.dbf")), districtList)
        << "the district list changed after a failed merge";
    // Clearing the way from inside the second opening lets the save that follows succeed without
    // another box.
    EXPECT_TRUE(QDir(blocked).removeRecursively());
    return int(mrSaved);
  };
  dialogs.ok();
  editor->DBGrid1DblClick();
  EXPECT_EQ(opened, QStringList({"TForm7", "TForm7"}));
  ASSERT_EQ(dialogs.boxes().size(), 1);
  EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("Сведения о доходах и имуществе не сохранены: "))
      << dialogs.boxes()[0].text.toStdString();
  // One "i1" and one "new": the repeated merge neither doubles nor drops a row.
  EXPECT_EQ(declarationRows("income.dbf"), QStringList({"Иванов|Иванович|i1", "Иванов|Иванович|new"}));
  EXPECT_EQ(column(path("t", "mlist.dbf"), "JPOS"), QStringList({"директор"}));
}

TEST_F(PersonDataFormsTest, APersonWithoutAMiddleNameTakesOnlyTheirOwnRows) {
  // Same names and birth date as kIvanov; the empty middle name alone tells the two people apart,
  // so a blank must match only a blank.
  const QStringList plain = {"Иванов", "Иван", "", "01.02.1970"};
  declarations({{kIvanov, "full"}, {plain, "plain"}});
  open("plist", "plist.dbf",
       {kIvanovRow, {{"LAST_NAME", "Иванов"}, {"FIRST_NAME", "Иван"}, {"DATE_BIRTH", "01.02.1970"}}});
  // Moves to the second row, the person without a middle name; the double-click works on the
  // current row.
  data().last();
  QStringList copied;
  script = [&](Form&) {
    copied = rows(path("t", "gincome.dbf"), {"MID_NAME", "DATE_ACT"});
    addToCopy("income.dbf", "added");
    return int(mrSaved);
  };
  editor->DBGrid1DblClick();
  EXPECT_EQ(copied, QStringList({"|plain"}));
  EXPECT_EQ(declarationRows("income.dbf"),
            QStringList({"Иванов|Иванович|full", "Иванов||plain", "Иванов||added"}));
  // Nothing was added to this table's copy, so the save must give back the same rows, with the
  // namesake's still in place.
  EXPECT_EQ(declarationRows("carz.dbf"), QStringList({"Иванов|Иванович|full", "Иванов||plain"}));
}

TEST_F(PersonDataFormsTest, AMissingTemplateOrADamagedTableIsNamedAndNoFormOpens) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    QString named;
  };
  const Case cases[] = {
      {"missing clean template", [&] { files::removeFile(path("c", "carz.dbf")); }, path("c", "carz.dbf")},
      {"damaged actual table", [&] { drive.writeFile(path("a", "property.dbf"), QByteArray("damaged")); },
       "actual\\property.dbf"}, // the Windows path the operator knows
  };
  for (const Case& c : cases) {
    // The first case deletes a template and the second damages an actual table, so the templates
    // are rebuilt here and the actual tables just below, leaving one fault per case.
    for (const QString& name : tdbengine::DeclarationTables())
      table(name.chopped(4), "c", name);
    declarations({{kIvanov, "i1"}});
    c.spoil();
    // Read after the damage is done; income.dbf is not the spoiled table in either case.
    const QByteArray before = bytes(path("a", "income.dbf"));
    open("plist", "plist.dbf", {kIvanovRow});
    dialogs.ok();
    emit editor->DBGrid1->dblClick(); // the double-click as the grid reports it
    EXPECT_TRUE(opened.isEmpty()) << c.name;
    ASSERT_EQ(dialogs.boxes().size(), 1) << c.name;
    EXPECT_TRUE(dialogs.boxes()[0].text.contains(c.named)) << dialogs.boxes()[0].text.toStdString();
    EXPECT_EQ(bytes(path("a", "income.dbf")), before) << c.name;
    dialogs.verify();
  }
}

TEST_F(PersonDataFormsTest, EachKindOfTableOpensItsForm) {
  struct Case {
    const char* schema;
    const char* table;
    const char* form; // "" for none
    int cobool;       // -1: no key
    QStringList tabs; // visible tabs of TForm7
  };
  const QStringList personal = {"Работа/Адрес", "Доп. сведения"};
  // For plist.dbf these eight tabs show both without the cobool key and with 0; the value 1 adds
  // the last two. For mlist.dbf only the two personal tabs show, even with 1.
  const QStringList declaration = {"Работа/Адрес", "Доп. сведения", "Доходы", "Недвиж.",
                                   "Транспорт",    "Ден. средства", "Акции",  "Ценные бумаги"};
  const QStringList everything = declaration + QStringList({"Недвиж. в польз.", "Прочие обяз."});
  const Case cases[] = {
      {"plist", "plist.dbf", "TForm7", -1, declaration},
      {"plist", "plist.dbf", "TForm7", 0, declaration},
      {"plist", "plist.dbf", "TForm7", 1, everything},
      {"plist", "mlist.dbf", "TForm7", 1, personal},
      {"ulist", "ulist.dbf", "TForm11", 1, {}},
      {"ulist", "rulist.dbf", "TForm11", 1, {}},
      {"ulist", "dlist.dbf", "TForm11", 1, {}},
      {"ulist", "kdlist.dbf", "TForm11", 1, {}},
      {"reflist", "rsg_reflist.dbf", "TForm11", 1, {}},
      {"reflist", "iag_reflist.dbf", "TForm11", 1, {}},
      {"jlist", "jlist.dbf", "", 1, {}},
  };
  for (const Case& c : cases) {
    // Without this the key written for one case would still be there for the case that needs it
    // absent (-1).
    files::removeFile(path("l", "settings.ini"));
    if (c.cobool >= 0) IniFile(path("l", "settings.ini")).writeInteger("defaults", "cobool", c.cobool);
    open(c.schema, c.table, {kIvanovRow});
    QStringList tabs;
    // Tabs are read while the form is in the opener's hands; a table that opens TForm11 or nothing
    // leaves the list empty, as its case expects.
    script = [&](Form& form) {
      if (auto* person = qobject_cast<TForm7*>(&form))
        for (int i = 0; i < person->PageControl1->count(); ++i)
          if (person->PageControl1->isTabVisible(i)) tabs << person->PageControl1->tabText(i);
      if (auto* person = qobject_cast<TForm11*>(&form)) {
        EXPECT_EQ(person->ListName, c.table);
        EXPECT_EQ(person->KeyValues, kIvanov);
      }
      return int(mrSaved);
    };
    editor->DBGrid1DblClick();
    EXPECT_EQ(opened, *c.form ? QStringList({c.form}) : QStringList()) << c.table;
    EXPECT_EQ(tabs, c.tabs) << c.table << " cobool " << c.cobool;
    // With the choose button hidden, even a saved person form leaves the editor itself open.
    EXPECT_EQ(editor->modalResult(), mrNone) << c.table;
    opened.clear();
  }
}

TEST_F(PersonDataFormsTest, TheRowIsPostedAndAnIncompleteIdentityOpensNothing) {
  // A table that is no list: not even the row is posted.
  open("obshob", "obshob.dbf", {{{"NAMOO", "Отделение"}}});
  // The row is left in an open edit on purpose: a table that is not a list must keep it in Edit,
  // neither posted nor cancelled.
  data().edit();
  data().fieldByName("NAMOO")->setAsString("Другое");
  editor->DBGrid1DblClick();
  EXPECT_EQ(data().state(), DataSetState::Edit);
  // Ends the edit by hand, so that the next open() does not close a grid with a change pending.
  data().cancel();

  // FIRST_NAME is missing. The edit to MID_NAME is still stored, since the row is posted before
  // the identity is checked, and the refusal comes after.
  open("plist", "plist.dbf", {{{"LAST_NAME", "Иванов"}, {"DATE_BIRTH", "01.02.1970"}}});
  data().edit();
  data().fieldByName("MID_NAME")->setAsString("Иванович");
  dialogs.ok("НЕ заполнены ВСЕ идентифицирующие поля (Фамилия, Имя, Дата рождения)!");
  editor->DBGrid1DblClick();
  EXPECT_EQ(data().state(), DataSetState::Browse);
  EXPECT_EQ(column(tablePath, "MID_NAME"), QStringList({"Иванович"}));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(exists("base1\\trash\\gincome.dbf")) << "nothing copied";
  EXPECT_EQ(dialogs.boxes().last().caption, "Списки БД");

  // An empty list table gains no row.
  open("ulist", "ulist.dbf");
  // On an empty table a post could leave a blank record behind; the zero count below rules that
  // out.
  dialogs.ok("НЕ заполнены ВСЕ идентифицирующие поля (Фамилия, Имя, Дата рождения)!");
  editor->DBGrid1DblClick();
  EXPECT_EQ(data().recordCount(), 0);
  EXPECT_EQ(column(tablePath, "LAST_NAME"), QStringList());
}

TEST_F(PersonDataFormsTest, TheNameColumnAtTheCursorIsCapitalisedAndAChooserEndsWithChosen) {
  // Naming LAST_NAME under "names" switches on the capitalising rule for that column; the cursor
  // must stand in it, hence setSelectedIndex below.
  IniFile(path("l", "flc.ini")).writeString("names", "LAST_NAME", "");
  open("reflist", "rsg_reflist.dbf",
       {{{"LAST_NAME", "ИВАНОВ"}, {"FIRST_NAME", "Иван"}, {"DATE_BIRTH", "01.02.1970"}}});
  editor->choose->setVisible(true);
  editor->DBGrid1->setSelectedIndex(editor->DBGrid1->columnOfField("LAST_NAME"));
  script = [&](Form& form) {
    // The form already gets "Иванов", not "ИВАНОВ": the rule runs before the key values are read
    // from the row.
    EXPECT_EQ(qobject_cast<TForm11*>(&form)->KeyValues.first(), "Иванов");
    return int(mrDiscarded);
  };
  editor->DBGrid1DblClick();
  EXPECT_EQ(column(tablePath, "LAST_NAME"), QStringList({"Иванов"}));
  EXPECT_EQ(opened, QStringList({"TForm11"}));
  // The scripted form returned mrDiscarded, so a chooser ends with mrChosen whatever became of the
  // person form.
  EXPECT_EQ(editor->modalResult(), mrChosen);
}

TEST_F(PersonDataFormsTest, DetailsComeFromTheOtherListWhenItsIndexListsThePersonAndGoBackAfterASave) {
  struct Case {
    const char* name;
    const char* table;     // edited
    const char* other;     // the other flat list
    const char* indexFile; // its index
    const char* section;
    bool listed;
    const char* ownJpos;
    int result;
    const char* jposInForm; // the row's JPOS when the form opens
    const char* otherAfter; // the other list's JPOS afterwards
  };
  // An empty own position is filled from the other list only when the index names the person:
  // "инженер" if listed, blank if not, and an own "врач" stays. After a save "директор" reaches
  // the other list even for an unlisted person; after a cancel "инженер" remains there.
  const Case cases[] = {
      {"proportional, listed", "plist.dbf", "mlist.dbf", "mlist.ini", "mlist", true, "", mrSaved, "инженер",
       "директор"},
      {"proportional, not listed", "plist.dbf", "mlist.dbf", "mlist.ini", "mlist", false, "", mrSaved, "",
       "директор"},
      {"proportional, own position", "plist.dbf", "mlist.dbf", "mlist.ini", "mlist", true, "врач", mrSaved,
       "врач", "директор"},
      {"proportional, cancelled", "plist.dbf", "mlist.dbf", "mlist.ini", "mlist", true, "", mrDiscarded,
       "инженер", "инженер"},
      {"district, listed", "mlist.dbf", "plist.dbf", "plist.ini", "plist", true, "", mrSaved, "инженер",
       "директор"},
      {"district, cancelled", "mlist.dbf", "plist.dbf", "plist.ini", "plist", true, "", mrDiscarded,
       "инженер", "инженер"},
  };
  for (const Case& c : cases) {
    // Removes the entry written by an earlier case, which would otherwise make the unlisted person
    // listed.
    files::removeFile(path("a", c.indexFile));
    if (c.listed)
      IniFile(path("a", c.indexFile)).writeString(c.section, "Иванов Иван Иванович, 01.02.1970", "1");
    TableRow other = {{"LAST_NAME", "Иванов"},      {"FIRST_NAME", "Иван"}, {"MID_NAME", "Иванович"},
                      {"DATE_BIRTH", "01.02.1970"}, {"JPOS", "инженер"},    {"DPOS", "главный"}};
    // Another person comes first, so the details must be found by identity and not by position;
    // that row's JPOS has to stay blank.
    table("plist", "t", c.other, {{{"LAST_NAME", "Петров"}}, other});
    TableRow own = {{"LAST_NAME", "Иванов"},
                    {"FIRST_NAME", "Иван"},
                    {"MID_NAME", "Иванович"},
                    {"DATE_BIRTH", "01.02.1970"},
                    {"JPOS", c.ownJpos}};
    open("plist", c.table, {own});
    QString jpos;
    script = [&](Form&) {
      // Caught before the edit below, so it shows what the editor had carried into the row by the
      // time the form opened.
      jpos = data().fieldByName("JPOS")->asString();
      data().edit();
      data().fieldByName("JPOS")->setAsString("директор");
      data().post();
      return c.result;
    };
    editor->DBGrid1DblClick();
    EXPECT_EQ(jpos, c.jposInForm) << c.name;
    EXPECT_EQ(column(path("t", c.other), "JPOS"), QStringList({"", c.otherAfter})) << c.name;
  }
}

TEST_F(PersonDataFormsTest, TheIdentityChangeRenamesTheRowAndAllElevenTables) {
  const QStringList plain = {"Иванов", "Иван", "", "01.02.1970"};
  struct Case {
    const char* name;
    int result;
    QStringList newIdentity;
    int answer; // 1 yes, 0 no, -1 no question
    bool renamed;
  };
  const QStringList renamed = {"Иванов-Петров", "Иван", "Иванович", "02.02.1970"};
  // The question is asked only when the form ends with mrOk and the identity differs: the same
  // values with mrOk, or new ones with mrClosed, ask nothing.
  const Case cases[] = {
      {"changed", mrOk, renamed, 1, true},
      {"answered no", mrOk, renamed, 0, false},
      {"unchanged", mrOk, kIvanov, -1, false},
      {"cancelled", mrClosed, renamed, -1, false},
  };
  for (const Case& c : cases) {
    // The second row differs from the person only by its blank middle name and must keep its
    // identity in every case.
    declarations({{kIvanov, "i1"}, {plain, "other"}});
    // Two identical rows: only the current one, the first, may be renamed in the list.
    open("plist", "plist.dbf", {kIvanovRow, kIvanovRow});
    script = [&](Form& form) {
      auto* change = qobject_cast<TForm20*>(&form);
      EXPECT_NE(change, nullptr);
      EXPECT_EQ(QStringList({change->LastName, change->FirstName, change->MidName, change->BirthDate}),
                kIvanov);
      // FirstName is not set because no case changes it; the expected row still checks that it
      // survives.
      change->LastName = c.newIdentity[0];
      change->MidName = c.newIdentity[2];
      change->BirthDate = c.newIdentity[3];
      return c.result;
    };
    if (c.answer == 1) dialogs.yes("Изменить идентифицирующие сведения?");
    if (c.answer == 0) dialogs.no("Изменить идентифицирующие сведения?");
    editor->BitBtn2Click();
    EXPECT_EQ(opened, QStringList({"TForm20"})) << c.name;
    opened.clear();
    const QString expectedFirst = (c.renamed ? renamed : kIvanov).join('|');
    EXPECT_EQ(rows(tablePath, kIdentity), QStringList({expectedFirst, kIvanov.join('|')})) << c.name;
    for (const QString& name : tdbengine::DeclarationTables())
      EXPECT_EQ(
          rows(path("a", name), {"LAST_NAME", "MID_NAME", "DATE_BIRTH", "DATE_ACT"}),
          QStringList({(c.renamed ? "Иванов-Петров|Иванович|02.02.1970|i1" : "Иванов|Иванович|01.02.1970|i1"),
                       "Иванов||01.02.1970|other"}))
          << c.name << " " << name.toStdString();
    // Catches a question that was scripted but not asked; without it the "answered no" case would
    // pass even if none came up.
    dialogs.verify();
  }
}

TEST_F(PersonDataFormsTest, AnIdentityChangeStopsAtADamagedDeclarationTableBeforeTheRowChanges) {
  declarations({{kIvanov, "i1"}});
  // Only usage.dbf is damaged, so an untouched income.dbf shows that the change is not applied
  // table by table up to the bad one.
  drive.writeFile(path("a", "usage.dbf"), QByteArray("damaged"));
  open("plist", "plist.dbf", {kIvanovRow});
  script = [&](Form& form) {
    qobject_cast<TForm20*>(&form)->LastName = "Петров";
    return int(mrOk);
  };
  // Two boxes are scripted in order, the question and then the failure, which is why the failure
  // is read at index 1.
  dialogs.yes("Изменить идентифицирующие сведения?").ok();
  editor->N1->trigger();
  ASSERT_EQ(dialogs.boxes().size(), 2);
  EXPECT_TRUE(dialogs.boxes()[1].text.contains("usage.dbf")) << dialogs.boxes()[1].text.toStdString();
  EXPECT_EQ(column(tablePath, "LAST_NAME"), QStringList({"Иванов"}));
  EXPECT_EQ(column(path("a", "income.dbf"), "LAST_NAME"), QStringList({"Иванов"}));
}

TEST_F(PersonDataFormsTest, TheSearchShowsItsFormAndLeavesTheGridAsItWas) {
  open("plist", "plist.dbf", {kIvanovRow, {{"LAST_NAME", "Петров"}}});
  // The cursor is put on "Петров", a row the scripted filter would exclude, so a filter applied to
  // the grid would show as a lost record or a moved cursor.
  data().last();
  script = [&](Form& form) {
    auto* search = qobject_cast<TForm19*>(&form);
    EXPECT_NE(search, nullptr);
    search->FilterText = "LOWER(LAST_NAME) like 'иван%'";
    search->FilterDescriptor = "LAST_NAME#Иван";
    return int(mrOk);
  };
  editor->nFind->trigger();
  EXPECT_EQ(opened, QStringList({"TForm19"}));
  EXPECT_EQ(data().recordCount(), 2);
  EXPECT_EQ(data().fieldByName("LAST_NAME")->asString(), "Петров");
  EXPECT_FALSE(data().filtered());
}

namespace {

// The editor and the form as an operator sees them, over the installed
// dictionaries and the demonstration's representatives.
class PersonDataPicturesTest : public PersonDataFormsTest {
protected:
  void demo(const QString& name) {
    const QString to = drive.host(path("a", name));
    // QFile::copy does not overwrite an existing file, so an old copy goes first. The copy takes
    // over the source's permissions, hence the write permission set below.
    QFile::remove(to);
    // A failed ASSERT here leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ROSTERRA_BINARY_DIR "/data/demo/base1/") + name, to))
        << name.toStdString();
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  }
};

} // namespace

TEST_F(PersonDataPicturesTest, RepresentativesListAndARepresentativesData) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  for (const char* name : {"headers.ini", "ulist.ini", "flc.ini", "doc.ini", "subjects.ini", "powers.ini"})
    installListFile(name);
  installListFile("settings1.ini", "settings.ini");
  for (const char* name : {"upersons.dbf", "upersons.dbt", "u2list.dbf"})
    demo(name);
  table("ulist", "c", "ulist.dbf");
  // Needs the copied tables and the clean ulist template above in place, and must come before the
  // copy below, which takes the actual ulist files to the working folder.
  engine->RebuildRepresentativesList();
  const QString working = path("t", "ulist.dbf");
  for (const char* ext : {".dbf", ".dbt"})
    QFile::copy(drive.host(path("a", QStringLiteral("ulist") + ext)),
                drive.host(path("t", QStringLiteral("ulist") + ext)));
  script = [&](Form& form) {
    form.setWindowState(Qt::WindowNoState);
    form.resize(1280, 800);
    snapshot(form, "xdbedit_representative_data");
    form.hide();
    return int(mrDiscarded);
  };
  // Set up before OpenTableEditor, which does not return while its window is modal. The
  // double-click inside runs the script above, and btQuitClick then ends the window so that the
  // call returns.
  whenModal<TfTEdit>([&](TfTEdit& editor) {
    EXPECT_TRUE(editor.BitBtn1->isVisible());
    EXPECT_TRUE(editor.BitBtn2->isVisible());
    editor.setWindowState(Qt::WindowNoState);
    editor.resize(1280, 800);
    snapshot(editor, "xdbedit_representatives");
    editor.DBGrid1DblClick();
    editor.btQuitClick();
  });
  OpenTableEditor(nullptr, *engine, working);
  EXPECT_EQ(opened, QStringList({"TForm11"}));
}
