// The commission's "Загрузить сведения с носителя" through the main window:
// the folder chooser, the out folder and the campaign opened again.
#include "mainwindow/xdrive.h"
#include "mainwindow_fixture.h"
#include "support/form_driver.h"

#include <QPushButton>
#include <QTimer>

namespace {

class CommissionLoad : public MainWindowFixture {
protected:
  void SetUp() override {
    install(false, "1");
    QDir().mkpath(drive.host(pelvorn("out")));
    open(QStringLiteral("Петров"),
         {QStringLiteral("Внимание! Выбран уровень работы Избирательная комиссия!")});
    choose(0);
    dialogs.verify();
  }

  // Runs the command with the chooser answered by the action.
  void load(const std::function<void(TForm15&)>& act) {
    QTimer::singleShot(0, [&] {
      if (auto* chooser = activeModal<TForm15>()) {
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Выбор места загрузки"));
        act(*chooser);
      }
    });
    window->N63->trigger();
  }
  QStringList outFiles() { return platform::files::listFiles(pelvorn("out")); }
};

TEST_F(CommissionLoad, TheChosenFolderReplacesTheOutFolderAndACancelKeepsIt) {
  writeText(pelvorn("out\\old.txt"), "старый");
  writeText("c:\\Media\\kand_pr_s.txt", "1#Иванов");
  writeText("c:\\Media\\ig.txt", "1");
  QDir().mkpath(drive.host("c:\\Media\\sub"));
  load([](TForm15& chooser) { chooser.Button3->click(); });
  EXPECT_EQ(outFiles(), QStringList({"old.txt"}));
  load([](TForm15& chooser) {
    chooser.DirectoryListBox1->setDirectory("c:\\Media");
    chooser.Button2->click();
  });
  EXPECT_EQ(outFiles(), QStringList({"ig.txt", "kand_pr_s.txt"}));
  EXPECT_EQ(window->ComboBox1->currentIndex(), 0); // the campaign stays
  EXPECT_TRUE(window->N63->isVisible());
}

} // namespace
