// The order an operator gives the demonstration's proportional list in the
// list editor (a filter and a sort looked at and left, persons pasted from
// the box, an entry moved) is the order the check-and-export writes.
#include "checks/checkreport.h"
#include "lists/listentries.h"
#include "lists/xList.h"
#include "persons/xsearch.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

namespace {

class DemonstrationListOrder : public DemonstrationFixture {
protected:
  void SetUp() override {
    startProgram();
    enterCampaign(1);
    // The operator has read the list's hint before.
    platform::IniFile(window->Engine->PathOf("l", "hints.ini")).writeInteger("hints", "p2list", 0);
    CheckReportWindowHook().install([](const QStringList&) { return -1; });
  }
  void TearDown() override {
    CheckReportWindowHook().install({});
    window.reset();
  }

  // The search form, when it opens, searches for the last name ("": every
  // field empty).
  static void searchFor(const QString& lastName) {
    whenModal<TForm19>([lastName](TForm19& modalWindow) {
      auto* search = &modalWindow;
      search->Edit1->setText(lastName);
      search->Button1Click();
    });
  }

  // The proportional list's editor, driven by action once it is up.
  void enterProportionalList(const std::function<void(TForm21&)>& action) {
    bool ran = false;
    whenModal<TForm21>([&](TForm21& modalWindow) {
      auto* form = &modalWindow;
      ran = true;
      action(*form);
    });
    window->N28Click();
    EXPECT_TRUE(ran);
  }
};

TEST_F(DemonstrationListOrder, TheExportWritesTheOrderGivenInTheEditor) {
  QStringList shown; // "group#place#last name" of every entry, as the tree shows it at the save
  enterProportionalList([&](TForm21& form) {
    form.resize(1280, 800);
    // A filter and a sort looked at and left again.
    searchFor("Лебедева");
    form.N13Click();
    ASSERT_FALSE(form.TreeView3->isHidden());
    searchFor("");
    form.N21Click();
    dialogs.yes("Сортировать по алфавиту весь список?").yes("Вернуться к редактированию списка?");
    form.N17Click();
    form.TreeView3->setSelectedNode(form.TreeView3->topLevelItem(1)->child(1));
    snapshot(form, "demonstration_list_sort_view");
    form.N24Click();
    ASSERT_TRUE(form.TreeView3->isHidden());

    // Орлов and Андреева from the box to the end of "3. Восточная".
    form.ListView1->clearSelection();
    for (int row : {0, 2})
      form.ListView1->item(row)->setSelected(true);
    form.N23Click();
    form.TreeView1->setSelectedNode(form.TreeView1->topLevelItem(3));
    form.N25Click();
    form.TreeView1->expandAll();
    snapshot(form, "demonstration_list_after_paste");
    // Смирнов, first of "1. Тверская городская", before its third.
    QTreeWidgetItem* group = form.TreeView1->topLevelItem(1);
    form.TreeView1->setSelectedNode(group->child(0));
    form.N26Click();
    form.TreeView1->setSelectedNode(group->child(2));
    form.N27Click();

    for (int r = 0; r < form.TreeView1->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* root = form.TreeView1->topLevelItem(r);
      for (int k = 0; k < root->childCount(); ++k)
        shown << QStringLiteral("%1#%2#%3")
                     .arg(r)
                     .arg(k + 1)
                     .arg(StripNumber(root->child(k)->text(0)).section(QLatin1Char(' '), 0, 0));
    }
    form.saveClick();
  });
  dialogs.verify();
  dialogs.ok("Проверка сведений завершена");
  window->N12->trigger();
  dialogs.verify();

  QStringList written;
  const QString text =
      platform::fromCp1251(platform::files::readFile(window->Engine->PathOf("o", "kand_pr.txt")));
  for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts))
    written << line.section(QLatin1Char('#'), 0, 2);
  EXPECT_EQ(written, shown);
  EXPECT_EQ(written.mid(3, 3), QStringList({"1#1#Федорова", "1#2#Смирнов", "1#3#Егоров"}));
  EXPECT_EQ(written.mid(9, 4), QStringList({"3#1#Павлов", "3#2#Соловьева", "3#3#Орлов", "3#4#Андреева"}));
}

} // namespace
