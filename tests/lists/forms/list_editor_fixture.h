#pragma once
// The list editor on the lists fixture: an editor of a kind over the working
// tables, the proportional list of the fixture, and readers of its trees,
// box, link rows and journal.
#include "lists/listcommands.h"
#include "lists/lists_fixture.h"
#include "lists/xList.h"
#include "persons/xsearch.h"
#include "platform/core/tablereplace.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"
#include "support/form_driver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class ListEditor : public ListsFixture {
protected:
  void SetUp() override {
    ListsFixture::SetUp();
    QDir().mkpath(drive.host(winPath("base1\\log")));
    // No hint opens by itself unless a test asks for it.
    writeText("base1\\list\\hints.ini", "[hints]\r\np2list=0\r\nm2list=0\r\nu2list=0\r\nru2list=0\r\n"
                                        "d2list=0\r\nkd2list=0\r\n");
  }

  std::unique_ptr<TForm21> editor(const QString& listName) {
    auto form = std::make_unique<TForm21>(nullptr, engine.get());
    form->ListName = listName;
    form->ListPath = path("t", listName);
    form->SettingsFolder = engine->ListDir();
    form->resize(1280, 800);
    return form;
  }

  // Puts a folder in the actual table's place once the save has marked its
  // tables, so that the save's replacement is left to the table's next open.
  static void blockActualTableOnSave(const QString& actualHostPath) {
    platform::setReplaceHook([actualHostPath](platform::ReplaceStep step, int) {
      if (step != platform::ReplaceStep::GroupMarked) return;
      QFile::remove(actualHostPath);
      QDir().mkpath(actualHostPath + "/in the way");
    });
  }

  // The proportional list of the fixture: a general part and two groups.
  void proportional(const QString& defaults = "zbool=1\r\nrgbool=1\r\nurovproved=1\r\n") {
    settings(defaults);
    regroups({"Северная", "Южная"});
    persons("t", "persons.dbf",
            {{"A", "Яковлев", "Яков", "", "01.01.1970"},
             {"B", "Борисов", "Борис", "Борисович", "02.02.1971"},
             {"C", "Алексеев", "Алексей", "", ""},
             {"D", "Дмитриев", "Дмитрий", "", "04.04.1973"},
             {"E", "Евгеньев", "Евгений", "", "05.05.1974"},
             {"F", "Фёдоров", "Фёдор", "", ""}});
    links("t", "p2list.dbf", {"0||1|A", "1||9|B", "1||2|C", "1||5|F"});
    links("t", "m2list.dbf", {"|1|1|D"}); // on the other candidate list only
  }

  // An editor shown at 1280x800 with every root expanded.
  std::unique_ptr<TForm21> shown(const QString& listName) {
    auto form = editor(listName);
    form->show();
    QApplication::processEvents();
    form->TreeView1->expandAll();
    QApplication::processEvents();
    return form;
  }
  static QPoint at(platform::TreeView* tree, QTreeWidgetItem* node) {
    return tree->visualItemRect(node).center();
  }
  static QTreeWidgetItem* node(TForm21& form, int root, int child = -1) {
    QTreeWidgetItem* r = form.TreeView1->topLevelItem(root);
    return child < 0 ? r : r->child(child);
  }
  static void selectBoxRows(TForm21& form, const QList<int>& rows) {
    form.ListView1->clearSelection();
    for (int row : rows)
      form.ListView1->item(row)->setSelected(true);
    if (!rows.isEmpty()) form.ListView1->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
  }
  // A box row cut ("ВЫРЕЗАТЬ") and pasted ("ВСТАВИТЬ") into a group of the
  // tree, as the operator does it from the pop-up menus.
  static void cutBoxRowIntoGroup(TForm21& form, int row, int group) {
    selectBoxRows(form, {row});
    form.N23->trigger();
    form.TreeView1->setSelectedNode(node(form, group));
    form.N25->trigger();
  }
  // Runs the search form when it opens, typing a last name ("" searches with
  // every field empty), or cancels it; a form that never opens fails the test.
  void searchFor(const std::optional<QString>& lastName) {
    whenModal<TForm19>([lastName](TForm19& search) {
      if (!lastName) {
        search.Button2Click();
        return;
      }
      search.Edit1->setText(*lastName);
      search.Button1Click();
    });
  }

  // Display texts of a tree: roots, and entries after ">".
  static QStringList shape(const platform::TreeView* tree) {
    QStringList lines;
    for (const QTreeWidgetItem* node : tree->allNodes())
      lines << (node->parent() ? ">" : "") + node->text(0);
    return lines;
  }
  static QStringList boxRows(const TForm21& form) {
    QStringList rows;
    for (int i = 0; i < form.ListView1->count(); ++i)
      rows << form.ListView1->item(i)->text() + " [" + form.BoxCodes.value(i) + "]";
    return rows;
  }
  QStringList linkRows(const QString& kind, const QString& name) {
    return rows(path(kind, name), {"RGNUM", "ONUM", "LNUM", "PERSONCODE"});
  }

  // Runs the list-entry command; action drives the editor once it is up and
  // must end it: one still open within seconds fails the test at the
  // caller's line and is closed.
  void enterList(const QString& listName, const std::function<void(TForm21&)>& action,
                 std::source_location where = std::source_location::current()) {
    bool ran = false;
    // Stopped when the command ends, so a timer that never fired cannot reach
    // this frame later.
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
      const QPointer<TForm21> form = activeModal<TForm21>();
      ASSERT_NE(form, nullptr);
      ran = true;
      action(*form);
      if (form) failIfLeftOpen(form, 10000, QStringLiteral("the action on the list editor"), where);
    });
    start.start(0);
    EnterList(nullptr, *engine, listName, winPath("Main.ini"));
    EXPECT_TRUE(ran);
  }
  QStringList journal() { return rowsInFile(winPath("base1\\log\\log.dbf"), {"ACTN_CODE"}, " "); }
};
