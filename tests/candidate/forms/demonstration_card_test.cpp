// The candidate card of the demonstration's campaign 2 as `make run` lays it
// out: "Ввод" → "Сведения о кандидате на должность" opens the party's
// candidate with his wife and son, the candidate's declaration opens on his
// rows, and a save keeps the trusted persons' commands.
#include "candidate/xkddata.h"
#include "candidate/xpres.h"
#include "platform/core/dataset.h"
#include "platform/widgets/dbcontrols.h"
#include "platform/widgets/dbgrid.h"
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

class DemonstrationCard : public DemonstrationFixture {
protected:
  void SetUp() override {
    startProgram();
    enterCampaign(2);
  }

  // Runs the card from the menu; action drives it and ends it.
  void enter(const std::function<void(TxPrez&)>& action) {
    bool ran = false;
    whenModal<TxPrez>([&](TxPrez& modalWindow) {
      auto* card = &modalWindow;
      ran = true;
      action(*card);
    });
    window->N8->trigger();
    EXPECT_TRUE(ran);
  }
};

TEST_F(DemonstrationCard, TheGovernorsCandidateOpensWithHisFamilyAndDeclaration) {
  ASSERT_TRUE(window->N8->isVisible());
  EXPECT_TRUE(window->N9->isVisible()) << "a party's candidate has the party's trusted persons";
  enter([this](TxPrez& card) {
    EXPECT_EQ(card.windowTitle(), "Сведения о кандидате на должность");
    EXPECT_EQ(card.dbcbOPFIK->currentText(), "ПП");
    EXPECT_EQ(card.dbeILastName->text(), "Рябинин");
    EXPECT_EQ(card.ComboBox1->currentText(), "жена");
    EXPECT_EQ(card.dbeSFirstName->text(), "Екатерина");
    EXPECT_TRUE(card.DBGrid1->isEnabled()) << "a regional candidate's children";
    EXPECT_EQ(card.Children->recordCount(), 1);
    EXPECT_TRUE(card.BitBtn3->isEnabled());
    card.setWindowState(Qt::WindowNoState);
    card.resize(1280, 800);
    snapshot(card, QStringLiteral("demonstration_candidate_card"));

    int incomeRows = -1;
    card.RunPersonForm = [&incomeRows](TForm7& form) {
      QTabWidget* tabs = form.PageControl1;
      EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(form.TabSheet9))) << "cobool is on in campaign 2";
      platform::Table copy(form.Engine->PathOf("t", "gincome.dbf"));
      copy.open();
      incomeRows = copy.recordCount();
      return int(platform::mrDiscarded);
    };
    card.BitBtn1->click();
    EXPECT_GT(incomeRows, 0) << "the candidate's income rows";
    card.btSave->click();
  });
  EXPECT_TRUE(window->N9->isVisible());
  EXPECT_TRUE(window->N19->isVisible());
}

} // namespace
