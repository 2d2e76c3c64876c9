// The list editor on the demonstration's campaign 1 as `make run` lays it out:
// the candidate and representatives lists open with their entries, a save
// and a new opening show the same trees, and pictures of each as an operator
// sees it.
#include "lists/xList.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/treeview.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QComboBox>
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

} // namespace
