// The association record of campaign 1 and the subgroup header of campaign 3
// as `make run` opens them from the input menu.
#include "support/demonstration_fixture.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include "persons/xref.h"
#include "persons/xteam.h"
#include "platform/core/files.h"
#include "platform/widgets/dbcontrols.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace {

using DemonstrationRecords = DemonstrationFixture;

// Runs the action on the modal window of type T once it is up; the action is
// to end it (whenModal).
template <class T>
void onModal(std::function<void(T&)> action, std::source_location where = std::source_location::current()) {
  whenModal<T>(action, 10000, where);
}

TEST_F(DemonstrationRecords, InputMenuOpensTheRecordsOfTheCampaigns) {
  layOut();
  firstLaunch();
  dialogs.input(QStringLiteral("Петров"));
  TMainForm window;
  ASSERT_EQ(window.ComboBox1->count(), 3);

  window.ComboBox1->setCurrentIndex(0);
  window.Button1Click();
  onModal<TForm6>([this](TForm6& f) {
    EXPECT_EQ(f.windowTitle(), "Сведения об избирательном объединении");
    EXPECT_TRUE(f.DBEdit2->text().startsWith("\"Всероссийская политическая партия"))
        << f.DBEdit2->text().toStdString();
    f.setWindowState(Qt::WindowNoState);
    f.resize(1280, 800);
    snapshot(f, QStringLiteral("demonstration_association_record"));
    dialogs.no("Сохранить?");
    f.N1->trigger();
  });
  window.N7->trigger();
  window.Button1Click();

  window.ComboBox1->setCurrentIndex(2);
  window.Button1Click();
  onModal<Txref>([this](Txref& f) {
    EXPECT_TRUE(f.DBComboBox1->isVisibleTo(&f)) << "a regional subgroup";
    EXPECT_FALSE(f.DBMemo1->text().isEmpty());
    f.setWindowState(Qt::WindowNoState);
    f.resize(1280, 800);
    snapshot(f, QStringLiteral("demonstration_subgroup_header"));
    dialogs.no("Сохранить?");
    f.N1->trigger();
  });
  window.N52->trigger();
  window.Button1Click();
  dialogs.verify();
}

// Campaign 1 is a regional party's: the form shows no group count, so saving
// the record as it stands leaves settings.ini as it was, its five groups
// included.
TEST_F(DemonstrationRecords, SavingTheAssociationRecordKeepsTheCampaignSettings) {
  startProgram();
  enterCampaign(1);
  const QString file = window->Engine->PathOf("l", "settings.ini");
  const QByteArray before = platform::files::readFile(file);
  ASSERT_TRUE(before.contains("\r\nrgq=5\r\n"));
  onModal<TForm6>([](TForm6& f) {
    EXPECT_TRUE(f.MaskEdit1->isHidden());
    f.N2->trigger();
  });
  window->N7->trigger();
  dialogs.verify();
  EXPECT_EQ(platform::files::readFile(file), before);
}

} // namespace
