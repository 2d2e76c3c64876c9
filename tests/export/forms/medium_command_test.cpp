// The copy to a medium from the main window: the check-and-export runs whole
// inside it, a cancel in the chooser copies nothing and still says it is done,
// and the progress panel of the document runs as the operator sees it.
#include "../../mainwindow/forms/mainwindow_fixture.h"
#include "checks/checkreport.h"
#include "mainwindow/xdrive.h"
#include "platform/widgets/progressbar.h"
#include "support/form_driver.h"
#include "support/snapshot.h"

#include <QLabel>

namespace {

class MediumCommand : public MainWindowFixture {
protected:
  void SetUp() override {
    install();
    QDir().mkpath(drive.host(pelvorn("out")));
    for (const char* schema : {"plist", "p2list", "jlist", "ulist", "pres", "account", "income", "opaper",
                               "stock", "property", "carz", "ppowners", "cpowners", "obeez", "usage"})
      copySchemaTemplate(schema, drive.host(pelvorn(QStringLiteral("base2\\clean\\%1.dbf").arg(schema))));
    writeText(pelvorn("base2\\list\\settings.ini"), "[defaults]\r\nvtype=0\r\nurovproved=2\r\n");
    open();
    choose(1);
    dialogs.verify();
    CheckReportWindowHook().install([](const QStringList&) { return -1; });
  }
  void TearDown() override { CheckReportWindowHook().install({}); }
};

TEST_F(MediumCommand, ACancelledChoiceCopiesNothingAndSaysDone) {
  dialogs.ok("Проверка сведений завершена");
  dialogs.yes(); // the check finds the candidate's card missing
  dialogs.ok("Копирование сведений завершено");
  window->CheckPassed = true;
  whenModal<TForm15>([](TForm15& chooser) { chooser.Button3Click(); });
  window->N13->trigger();
  dialogs.verify();
  EXPECT_TRUE(window->CheckPassed);
  EXPECT_TRUE(platform::files::fileExists(pelvorn("out\\ig.txt")));
}

TEST_F(MediumCommand, ProgressPanelPicture) {
  SKIP_UNLESS_SNAPSHOTS_WANTED();
  window->Panel2->show();
  window->Label3->setText("Подготовка сведений о доходах");
  window->ProgressBar1->setRange(0, 4);
  window->ProgressBar1->setPosition(3);
  snapshot(*window, "export_progress");
}

} // namespace
