// The list editor on the demonstration's campaign 1 as `make run` lays it out:
// the candidate and representatives lists open with their entries, a save
// and a new opening show the same trees, and pictures of each as an operator
// sees it.
#include "lists/xList.h"
#include "lists/xadd.h"
#include "platform/widgets/datepicker.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"
#include "support/db_fixture.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class DemonstrationLists : public DemonstrationFixture {
protected:
  std::unique_ptr<TMainForm> window;

  void SetUp() override {
    layOut();
    firstLaunch();
    dialogs.input(QStringLiteral("Петров"));
    window = std::make_unique<TMainForm>();
    window->ComboBox1->setCurrentIndex(0);
    window->Button1Click();
    ASSERT_EQ(window->Engine->CampaignFolder, QStringLiteral("c:\\Pelvorn\\base1\\"));
  }
  void TearDown() override { window.reset(); }

  static QStringList shape(const platform::TreeView* tree) {
    QStringList lines;
    for (const QTreeWidgetItem* node : tree->allNodes())
      lines << (node->parent() ? ">" : "") + node->text(0);
    return lines;
  }

  // Runs a list-entry command of the main window; action drives the editor.
  void enter(void (TMainForm::*command)(), const std::function<void(TForm21&)>& action) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* form = activeModal<TForm21>();
      ASSERT_NE(form, nullptr);
      ran = true;
      action(*form);
    });
    (window.get()->*command)();
    EXPECT_TRUE(ran);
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
  // The editor's add command opens the person entry form again after each
  // add: the first adds, the second is cancelled. Each is driven once its
  // own modal loop runs.
  int forms = 0;
  std::function<void()> entry = [&] {
    auto* form = activeModal<TForm22>();
    if (!form || form->property("driven").toBool()) return void(QTimer::singleShot(10, entry));
    form->setProperty("driven", true);
    if (++forms > 1) return form->Button2->click();
    form->Edit1->setText(QStringLiteral("новикова"));
    form->Edit1Exit();
    form->Edit2->setText(QStringLiteral("Анна"));
    form->Edit3->setText(QStringLiteral("Сергеевна"));
    form->DateTimePicker1->setChecked(true);
    form->DateTimePicker1->setDate(QDate(1990, 6, 5));
    form->Button1->click();
    QTimer::singleShot(10, entry);
  };
  const QString added = QStringLiteral("Новикова Анна Сергеевна, 05.06.1990");
  enter(&TMainForm::N28Click, [&](TForm21& form) {
    form.HintShown = true; // the campaign's hint page is not what this test is about
    QTimer::singleShot(0, entry);
    form.N1Click();
    ASSERT_GT(form.ListView1->count(), 0);
    const int row = form.ListView1->count() - 1;
    EXPECT_EQ(form.ListView1->item(row)->text(), added);
    // Into the first regional group.
    form.show();
    form.TreeView1->expandAll();
    QApplication::processEvents();
    form.ListView1->clearSelection();
    form.ListView1->item(row)->setSelected(true);
    form.ListView1->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    QTreeWidgetItem* group = form.TreeView1->topLevelItem(1);
    form.TreeView1DragDrop(form.ListView1, form.TreeView1->visualItemRect(group).center());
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

} // namespace
